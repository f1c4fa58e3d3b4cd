// The recursive clipper. A triangle whose vertices all lie inside (or on)
// every plane is accepted; one whose vertices all lie on or beyond one
// plane is dropped; otherwise the highest plane some vertex lies beyond is
// cut by the case table and each piece goes round again. Each level cuts
// one plane, and the new vertices lie exactly on it, so the depth is
// bounded by the planes; a depth limit keeps rounding from ever making it
// deeper.
#include "irplugin/IRClip.h"

#include "irplugin/IRRenderer.h"
#include "irplugin/IRVertexLight.h"

#include <array>
#include <bit>
#include <type_traits>

namespace {

// Deeper than the planes (six, or four texture lines) ever need.
constexpr unsigned kiDepthLimit = 16;

// ---------------------------------------------------------------------------
// The case table

// A vertex's state for the plane being cut.
enum : TVxUns8 { kiIn = 0, kiOn = 1, kiOut = 2 };

// Vertices of a case: 0 P, 1 Q, 2 R, 3 N and 4 M, the new ones. N on A-B is
// where the edge from A (t = 0, the vertex inside) to B meets the plane.
struct iCase {
    TVxUns8 newCount;
    TVxUns8 edges[2][2];
    TVxUns8 pieceCount;
    TVxUns8 pieces[2][3];
};

// By 9 x state of P + 3 x state of Q + state of R; the cases not listed
// have no vertex beyond the plane or are dropped before they are looked up.
constexpr std::array<iCase, 27> kiCases = [] {
    std::array<iCase, 27> cases{};
    cases[2] = {2, {{0, 2}, {1, 2}}, 2, {{1, 3, 4}, {0, 1, 3}}};  // IN IN OUT
    cases[5] = {1, {{0, 2}}, 1, {{0, 1, 3}}};                     // IN ON OUT
    cases[6] = {2, {{0, 1}, {2, 1}}, 2, {{2, 3, 4}, {0, 2, 3}}};  // IN OUT IN
    cases[7] = {1, {{0, 1}}, 1, {{0, 2, 3}}};                     // IN OUT ON
    cases[8] = {2, {{0, 1}, {0, 2}}, 1, {{0, 3, 4}}};             // IN OUT OUT
    cases[11] = {1, {{1, 2}}, 1, {{1, 0, 3}}};                    // ON IN OUT
    cases[15] = {1, {{2, 1}}, 1, {{2, 0, 3}}};                    // ON OUT IN
    cases[18] = {2, {{1, 0}, {2, 0}}, 2, {{2, 3, 4}, {1, 2, 3}}}; // OUT IN IN
    cases[19] = {1, {{1, 0}}, 1, {{1, 2, 3}}};                    // OUT IN ON
    cases[20] = {2, {{1, 0}, {1, 2}}, 1, {{1, 3, 4}}};            // OUT IN OUT
    cases[21] = {1, {{2, 0}}, 1, {{2, 1, 3}}};                    // OUT ON IN
    cases[24] = {2, {{2, 0}, {2, 1}}, 1, {{2, 3, 4}}};            // OUT OUT IN
    return cases;
}();

TVxUns8 iState(TVxUns8 outcode, TVxUns8 onPlane, TVxUns8 g) {
    return (outcode & g) ? kiOut : (onPlane & g) ? kiOn : kiIn;
}

// The same vertex seen from the other side of the plane.
TVxUns8 iSwapped(TVxUns8 state) {
    return state == kiIn ? kiOut : state == kiOut ? kiIn : kiOn;
}

// The recursion over a form, which says what a vertex's codes are, what
// becomes of a triangle inside and of one beyond a plane, and how a new
// vertex is made; Form::kPlanes are the bits it can cut. The frustum forms
// keep the pieces inside a plane; a form with kBothSides (the texture
// split) also goes on with those beyond it. 0 when the form failed (the
// mesh form's growth), and the recursion stops there.
template <class Form>
TVxStatus iClip(Form& form, typename Form::Vertex p, typename Form::Vertex q, typename Form::Vertex r,
                unsigned depth) {
    const typename Form::Vertex v[3] = {p, q, r};
    TVxUns8 out[3];
    TVxUns8 on[3];
    for (int k = 0; k < 3; ++k) {
        form.Codes(v[k], &out[k], &on[k]);
    }
    const auto beyond = static_cast<TVxUns8>((out[0] & ~on[0]) | (out[1] & ~on[1]) | (out[2] & ~on[2]));
    if (beyond == 0) {
        return form.Inside(p, q, r);
    }
    if (((out[0] | on[0]) & (out[1] | on[1]) & (out[2] | on[2])) != 0) {
        return form.Outside(p, q, r);
    }
    const auto g = std::bit_floor(beyond);
    if ((g & Form::kPlanes) == 0 || depth >= kiDepthLimit) {
        return kVxSuccess; // a vertex no plane can cut, or rounding that would not end
    }
    const TVxUns8 state[3] = {iState(out[0], on[0], g), iState(out[1], on[1], g), iState(out[2], on[2], g)};
    const iCase& c = kiCases[9 * state[0] + 3 * state[1] + state[2]];
    typename Form::Vertex all[5] = {p, q, r, p, p};
    typename Form::Scratch scratch[2];
    for (TVxUns8 e = 0; e < c.newCount; ++e) {
        if (!form.Edge(g, all[c.edges[e][0]], all[c.edges[e][1]], &scratch[e], &all[3 + e])) {
            return kVxFailure;
        }
    }
    for (TVxUns8 k = 0; k < c.pieceCount; ++k) {
        const TVxUns8* piece = c.pieces[k];
        if (!iClip(form, all[piece[0]], all[piece[1]], all[piece[2]], depth + 1)) {
            return kVxFailure;
        }
    }
    if constexpr (Form::kBothSides) {
        // The pieces beyond the line: the case with the sides swapped cuts
        // the same edges in the same order, so its new vertices are these.
        const iCase& beyondCase =
            kiCases[9 * iSwapped(state[0]) + 3 * iSwapped(state[1]) + iSwapped(state[2])];
        for (TVxUns8 k = 0; k < beyondCase.pieceCount; ++k) {
            const TVxUns8* piece = beyondCase.pieces[k];
            if (!iClip(form, all[piece[0]], all[piece[1]], all[piece[2]], depth + 1)) {
                return kVxFailure;
            }
        }
    }
    return kVxSuccess;
}

// ---------------------------------------------------------------------------
// New vertices on a frustum plane

struct iCoordinates {
    TVxFloat32 x, y, z, w;
};

// The parameter of plane g along F-S.
TVxFloat32 iParameter(TVxUns8 g, const iCoordinates& f, const iCoordinates& s) {
    switch (g) {
    case kIRClipRight:
        return IRClip_PositiveParameter(f.x, s.x, f.w, s.w);
    case kIRClipLeft:
        return IRClip_NegativeParameter(f.x, s.x, f.w, s.w);
    case kIRClipTop:
        return IRClip_PositiveParameter(f.y, s.y, f.w, s.w);
    case kIRClipBottom:
        return IRClip_NegativeParameter(f.y, s.y, f.w, s.w);
    case kIRClipHither:
        return IRClip_HitherParameter(f.z, s.z);
    default:
        return IRClip_NegativeParameter(f.z, s.z, f.w, s.w);
    }
}

// The coordinate of plane g set exactly on it.
void iOnPlane(TVxUns8 g, iCoordinates* c) {
    switch (g) {
    case kIRClipRight:
        c->x = c->w;
        break;
    case kIRClipLeft:
        c->x = -c->w;
        break;
    case kIRClipTop:
        c->y = c->w;
        break;
    case kIRClipBottom:
        c->y = -c->w;
        break;
    case kIRClipHither:
        c->z = 0.0f;
        break;
    default:
        c->z = -c->w;
        break;
    }
}

// A new vertex where F-S meets plane g: its coordinates, its codes (the
// plane itself, and the planes both ends lie on, set exactly and never
// counted as outside), and its parameter.
struct iCut {
    iCoordinates at;
    TVxUns8 outcode;
    TVxUns8 onPlane;
    TVxFloat32 t;
};

iCut iCutEdge(TVxUns8 g, const iCoordinates& f, TVxUns8 fOn, const iCoordinates& s, TVxUns8 sOn) {
    iCut cut;
    const TVxFloat32 t = iParameter(g, f, s);
    const TVxFloat32 u = 1.0f - t;
    cut.t = t;
    cut.at = {s.x * t + f.x * u, s.y * t + f.y * u, s.z * t + f.z * u, s.w * t + f.w * u};
    iOnPlane(g, &cut.at);
    const auto common = static_cast<TVxUns8>(fOn & sOn);
    for (const TVxUns8 plane :
         {kIRClipTop, kIRClipBottom, kIRClipRight, kIRClipLeft, kIRClipHither, kIRClipYon}) {
        if (common & plane) {
            iOnPlane(plane, &cut.at);
        }
    }
    if (cut.at.w == 0.0f) {
        cut.at = {0.0f, 0.0f, 0.0f, 1.0f};
    }
    const IRClipCodes codes = IRClip_Codes(cut.at.x, cut.at.y, cut.at.z, cut.at.w);
    cut.outcode = static_cast<TVxUns8>(codes.outcode & ~g & ~common);
    cut.onPlane = static_cast<TVxUns8>(g | codes.onPlane);
    return cut;
}

iCoordinates iCoordinatesOf(const IRWorkVertex& v) {
    return {v.x, v.y, v.z, v.w};
}

TVxFloat32 iLerp(TVxFloat32 a, TVxFloat32 b, TVxFloat32 t) {
    return a * (1.0f - t) + b * t;
}

// Colour and alpha, and with the textured flag the diffuse and highlight
// factors, between two records.
void iLerpColours(const TAxShadedVertex& a, const TAxShadedVertex& b, TVxFloat32 t, TAxShadedVertex* out) {
    out->red = iLerp(a.red, b.red, t);
    out->green = iLerp(a.green, b.green, t);
    out->blue = iLerp(a.blue, b.blue, t);
    out->alpha = iLerp(a.alpha, b.alpha, t);
}
void iLerpFactors(const TAxTexturedVertex& a, const TAxTexturedVertex& b, TVxFloat32 t,
                  TAxTexturedVertex* out) {
    out->diffuseRed = iLerp(a.diffuseRed, b.diffuseRed, t);
    out->diffuseGreen = iLerp(a.diffuseGreen, b.diffuseGreen, t);
    out->diffuseBlue = iLerp(a.diffuseBlue, b.diffuseBlue, t);
    out->highlightRed = iLerp(a.highlightRed, b.highlightRed, t);
    out->highlightGreen = iLerp(a.highlightGreen, b.highlightGreen, t);
    out->highlightBlue = iLerp(a.highlightBlue, b.highlightBlue, t);
}

const TAxShadedVertex* iShaded(const TAxTexturedVertex* v) {
    return reinterpret_cast<const TAxShadedVertex*>(v);
}
TAxShadedVertex* iShaded(TAxTexturedVertex* v) {
    return reinterpret_cast<TAxShadedVertex*>(v);
}

// ---------------------------------------------------------------------------
// The draw form

// What a draw-form call draws with.
struct iDrawing {
    TAxDrawContext* context;
    TVxUns32 flags;
    TVxFloat32 sx, sy;
    const IRTextureEntry* texture;
};

iDrawing iDrawingOf(const IRRendererState* state, TVxUns32 flags) {
    const IRRegionContext* region = state->currentRegionContext;
    return {region->drawContext, flags, region->scaleX, region->scaleY, state->currentTexture};
}

void iDraw(const iDrawing& d, const IRWorkVertex* p, const IRWorkVertex* q, const IRWorkVertex* r,
           bool textured) {
    if (textured) {
        d.context->fillTexturedTriangle(d.context, &p->device, &q->device, &r->device, d.flags);
    } else {
        d.context->fillShadedTriangle(d.context, iShaded(&p->device), iShaded(&q->device),
                                      iShaded(&r->device), d.flags);
    }
}

// The new scratch vertex where A-B meets plane g: clip coordinates, codes
// and colours, with the textured flag the factors and the texture
// coordinates, and the device position when it lies inside.
void iCutWork(TVxUns8 g, const IRWorkVertex& a, const IRWorkVertex& b, bool textured, const iDrawing& d,
              IRWorkVertex* n) {
    const iCut cut = iCutEdge(g, iCoordinatesOf(a), a.onPlane, iCoordinatesOf(b), b.onPlane);
    n->x = cut.at.x, n->y = cut.at.y, n->z = cut.at.z, n->w = cut.at.w;
    n->outcode = cut.outcode;
    n->onPlane = cut.onPlane;
    iLerpColours(*iShaded(&a.device), *iShaded(&b.device), cut.t, iShaded(&n->device));
    if (textured) {
        // Texture coordinates go linearly in clip space: u = (u/w) x W,
        // which an end on the eye plane has lost (0 then).
        const TVxFloat32 invW = 1.0f / cut.at.w;
        n->device.wInverse = invW;
        n->device.uDivW = IRPipeline_Finite(
            iLerp(IRPipeline_Finite(a.device.uDivW * a.w), IRPipeline_Finite(b.device.uDivW * b.w), cut.t) *
            invW);
        n->device.vDivW = IRPipeline_Finite(
            iLerp(IRPipeline_Finite(a.device.vDivW * a.w), IRPipeline_Finite(b.device.vDivW * b.w), cut.t) *
            invW);
        iLerpFactors(a.device, b.device, cut.t, &n->device);
    }
    if (n->outcode == 0) {
        IRWorkVertex_Project(n, d.sx, d.sy);
    }
}

struct iFrustumForm {
    typedef const IRWorkVertex* Vertex;
    typedef IRWorkVertex Scratch;
    static constexpr TVxUns8 kPlanes = kIRClipPlanes;
    static constexpr bool kBothSides = false;
    const iDrawing& drawing;
    bool textured;

    void Codes(Vertex v, TVxUns8* out, TVxUns8* on) const {
        *out = v->outcode;
        *on = v->onPlane;
    }
    TVxStatus Inside(Vertex p, Vertex q, Vertex r) const {
        iDraw(drawing, p, q, r, textured);
        return kVxSuccess;
    }
    TVxStatus Outside(Vertex, Vertex, Vertex) const { return kVxSuccess; }
    TVxStatus Edge(TVxUns8 g, Vertex a, Vertex b, Scratch* n, Vertex* made) const {
        iCutWork(g, *a, *b, textured, drawing, n);
        *made = n;
        return kVxSuccess;
    }
};

// A new vertex on a texture line g between A (inside the square) and B.
void iUVEdge(const iDrawing& d, TVxUns8 g, const IRWorkVertex& a, const IRWorkVertex& b, IRWorkVertex* n) {
    const IRTextureEntry& e = *d.texture;
    TVxFloat32 t;
    switch (g) {
    case kIRUVAboveU:
        t = (e.uMax - a.u) / (b.u - a.u);
        n->u = e.uMax, n->v = iLerp(a.v, b.v, t);
        break;
    case kIRUVBelowU:
        t = (a.u - e.uMin) / (a.u - b.u);
        n->u = e.uMin, n->v = iLerp(a.v, b.v, t);
        break;
    case kIRUVAboveV:
        t = (e.vMax - a.v) / (b.v - a.v);
        n->v = e.vMax, n->u = iLerp(a.u, b.u, t);
        break;
    default:
        t = (a.v - e.vMin) / (a.v - b.v);
        n->v = e.vMin, n->u = iLerp(a.u, b.u, t);
        break;
    }
    n->x = iLerp(a.x, b.x, t), n->y = iLerp(a.y, b.y, t), n->z = iLerp(a.z, b.z, t),
    n->w = iLerp(a.w, b.w, t);
    iLerpColours(*iShaded(&a.device), *iShaded(&b.device), t, iShaded(&n->device));
    iLerpFactors(a.device, b.device, t, &n->device);
    const IRClipCodes codes = IRClip_Codes(n->x, n->y, n->z, n->w);
    n->outcode = codes.outcode;
    n->onPlane = codes.onPlane;
    TVxUns8 uvOut = 0;
    auto uvOn = static_cast<TVxUns8>(g);
    if (e.uBoundary == kVxShaderUVBoundaryClamp) {
        uvOut |= n->u > e.uMax ? kIRUVAboveU : n->u < e.uMin ? kIRUVBelowU : 0;
        uvOn |= n->u == e.uMax ? kIRUVAboveU : n->u == e.uMin ? kIRUVBelowU : 0;
    }
    if (e.vBoundary == kVxShaderUVBoundaryClamp) {
        uvOut |= n->v > e.vMax ? kIRUVAboveV : n->v < e.vMin ? kIRUVBelowV : 0;
        uvOn |= n->v == e.vMax ? kIRUVAboveV : n->v == e.vMin ? kIRUVBelowV : 0;
    }
    n->uvOutcode = uvOut;
    n->uvOnEdge = uvOn;
    const TVxFloat32 invW = 1.0f / n->w;
    if (n->outcode == 0) {
        IRWorkVertex_Project(n, d.sx, d.sy);
    }
    if (uvOut == 0) {
        n->device.uDivW = IRPipeline_Finite(n->u * invW);
        n->device.vDivW = IRPipeline_Finite(n->v * invW);
        n->device.wInverse = invW;
    }
}

// The texture split: pieces inside the square are drawn textured, those
// beyond one of its lines shaded, each through the frustum clipping when
// some vertex of it lies beyond a plane.
struct iTextureForm {
    typedef const IRWorkVertex* Vertex;
    typedef IRWorkVertex Scratch;
    static constexpr TVxUns8 kPlanes = kIRUVAboveU | kIRUVBelowU | kIRUVAboveV | kIRUVBelowV;
    static constexpr bool kBothSides = true;
    const iDrawing& drawing;

    void Codes(Vertex v, TVxUns8* out, TVxUns8* on) const {
        *out = v->uvOutcode;
        *on = v->uvOnEdge;
    }
    TVxStatus Draw(Vertex p, Vertex q, Vertex r, bool textured) const {
        const bool crossing =
            ((p->outcode & ~p->onPlane) | (q->outcode & ~q->onPlane) | (r->outcode & ~r->onPlane)) != 0;
        if (crossing) {
            iFrustumForm frustum{drawing, textured};
            return iClip(frustum, p, q, r, 0);
        }
        iDraw(drawing, p, q, r, textured);
        return kVxSuccess;
    }
    TVxStatus Inside(Vertex p, Vertex q, Vertex r) const { return Draw(p, q, r, true); }
    TVxStatus Outside(Vertex p, Vertex q, Vertex r) const { return Draw(p, q, r, false); }
    TVxStatus Edge(TVxUns8 g, Vertex a, Vertex b, Scratch* n, Vertex* made) const {
        iUVEdge(drawing, g, *a, *b, n);
        *made = n;
        return kVxSuccess;
    }
};

// ---------------------------------------------------------------------------
// The mesh form

template <typename Record> struct iMeshForm {
    typedef TVxUns32 Vertex;
    typedef TVxUns32 Scratch;
    static constexpr TVxUns8 kPlanes = kIRClipPlanes;
    static constexpr bool kBothSides = false;
    static constexpr bool kTextured = std::is_same_v<Record, TAxTexturedVertex>;
    IRRendererState* state;
    TVxUns32 flags;

    IRArray& EmitArray() const { return kTextured ? state->texturedVertices : state->shadedVertices; }
    IRArray& ClipArray() const { return kTextured ? state->texturedClipVertices : state->shadedClipVertices; }
    IRVertexSlot Slot(Vertex v) const { return IRArray_Data<IRVertexSlot>(state->vertexSlots)[v]; }

    void Codes(Vertex v, TVxUns8* out, TVxUns8* on) const {
        const IRClipCodes& codes = IRArray_Data<IRClipCodes>(state->clipCodes)[v];
        *out = codes.outcode;
        *on = codes.onPlane;
    }
    // The device record of a point, or null for a point without one.
    const Record* RecordOf(Vertex v) const {
        const IRVertexSlot slot = Slot(v);
        switch (IRSlot_Kind(slot)) {
        case kIRSlotEmit:
            return IRArray_Find<Record>(EmitArray(), IRSlot_Index(slot));
        case kIRSlotClip:
            return IRArray_Find<Record>(ClipArray(), IRSlot_Index(slot));
        default:
            return nullptr;
        }
    }
    // An accepted piece refers to emit records only: a piece that would
    // name another kind is not drawn.
    TVxStatus Inside(Vertex p, Vertex q, Vertex r) const {
        for (const Vertex v : {p, q, r}) {
            if (IRSlot_Kind(Slot(v)) != kIRSlotEmit) {
                return kVxSuccess;
            }
        }
        IRArray& list = state->triangles;
        if (list.count == list.capacity && !IRPipeline_Reserve(&list, TVxUns64{list.count} + 20)) {
            return kVxFailure;
        }
        IRArray_Data<TAxIndexedTriangle>(list)[list.count++] = {flags, IRSlot_Index(Slot(p)),
                                                                IRSlot_Index(Slot(q)), IRSlot_Index(Slot(r))};
        return kVxSuccess;
    }
    TVxStatus Outside(Vertex, Vertex, Vertex) const { return kVxSuccess; }
    TVxStatus Edge(TVxUns8 g, Vertex a, Vertex b, Scratch*, Vertex* made) const {
        IRArray& clip = state->clipVertices;
        IRArray& codes = state->clipCodes;
        IRArray& slots = state->vertexSlots;
        const TVxUns64 n = clip.count;
        if (n >= codes.capacity || n >= clip.capacity || n >= slots.capacity) {
            if (!IRPipeline_Reserve(&codes, n + 20) || !IRPipeline_Reserve(&clip, n + 20) ||
                !IRPipeline_Reserve(&slots, n + 20)) {
                return kVxFailure;
            }
        }
        const IRClipVertex& ca = IRArray_Data<IRClipVertex>(clip)[a];
        const IRClipVertex& cb = IRArray_Data<IRClipVertex>(clip)[b];
        const iCut cut = iCutEdge(g, {ca.x, ca.y, ca.z, ca.w}, IRArray_Data<IRClipCodes>(codes)[a].onPlane,
                                  {cb.x, cb.y, cb.z, cb.w}, IRArray_Data<IRClipCodes>(codes)[b].onPlane);
        // A point inside gets an emit record, one outside a clip record
        // that only carries colours on to further cuts.
        IRArray& records = cut.outcode != 0 ? ClipArray() : EmitArray();
        const TVxUns32 index = records.count;
        if (index > kIRSlotIndexLimit ||
            (index == records.capacity && !IRPipeline_Reserve(&records, TVxUns64{index} + 20))) {
            return kVxFailure;
        }
        const auto point = static_cast<TVxUns32>(n);
        IRClipVertex& clipped = IRArray_Data<IRClipVertex>(clip)[point];
        clipped.x = cut.at.x, clipped.y = cut.at.y, clipped.z = cut.at.z, clipped.w = cut.at.w;
        IRArray_Data<IRClipCodes>(codes)[point] = {cut.outcode, cut.onPlane, 0, 0};
        IRArray_Data<IRVertexSlot>(slots)[point] =
            IRSlot_Make(cut.outcode != 0 ? kIRSlotClip : kIRSlotEmit, index);
        clip.count = codes.count = slots.count = point + 1;
        ++records.count;
        Record& record = IRArray_Data<Record>(records)[index];
        const Record zero{};
        const Record* ra = RecordOf(a);
        const Record* rb = RecordOf(b);
        ra = ra != nullptr ? ra : &zero;
        rb = rb != nullptr ? rb : &zero;
        if constexpr (kTextured) {
            iLerpColours(*iShaded(ra), *iShaded(rb), cut.t, iShaded(&record));
            iLerpFactors(*ra, *rb, cut.t, &record);
            const IRClipVertex& ua = IRArray_Data<IRClipVertex>(clip)[a];
            const IRClipVertex& ub = IRArray_Data<IRClipVertex>(clip)[b];
            clipped.u = iLerp(ua.u, ub.u, cut.t);
            clipped.v = iLerp(ua.v, ub.v, cut.t);
        } else {
            iLerpColours(*ra, *rb, cut.t, &record);
        }
        if (cut.outcode == 0) {
            IRProject_Placed(cut.at.x, cut.at.y, cut.at.z, cut.at.w, cut.onPlane,
                             state->currentRegionContext->scaleX, state->currentRegionContext->scaleY,
                             &record.x);
            if constexpr (kTextured) {
                const auto& m = state->uvTransform.value;
                TVxFloat32 u = clipped.u;
                TVxFloat32 v = clipped.v;
                if (state->uvTransformInEffect) {
                    u = clipped.u * m[0][0] + clipped.v * m[1][0] + m[2][0];
                    v = clipped.u * m[0][1] + clipped.v * m[1][1] + m[2][1];
                }
                record.uDivW = IRPipeline_Finite(u * record.wInverse);
                record.vDivW = IRPipeline_Finite(v * record.wInverse);
            }
        }
        *made = point;
        return kVxSuccess;
    }
};

// The line recursion: both ends inside drawn, both on or beyond one plane
// dropped, else cut at the highest plane an end lies beyond.
void iClipLine(const iDrawing& d, const IRWorkVertex* a, const IRWorkVertex* b, unsigned depth) {
    const auto beyondA = static_cast<TVxUns8>(a->outcode & ~a->onPlane);
    const auto beyondB = static_cast<TVxUns8>(b->outcode & ~b->onPlane);
    if ((beyondA | beyondB) == 0) {
        d.context->plotLine(d.context, iShaded(&a->device), iShaded(&b->device));
        return;
    }
    if (((a->outcode | a->onPlane) & (b->outcode | b->onPlane)) != 0) {
        return;
    }
    const auto g = std::bit_floor(static_cast<TVxUns8>(beyondA | beyondB));
    if ((g & kIRClipPlanes) == 0 || depth >= kiDepthLimit) {
        return;
    }
    // From the end inside the plane towards the one beyond it.
    const IRWorkVertex* f = (beyondA & g) ? b : a;
    const IRWorkVertex* s = (beyondA & g) ? a : b;
    IRWorkVertex n;
    iCutWork(g, *f, *s, false, d, &n);
    iClipLine(d, a, &n, depth + 1);
    iClipLine(d, b, &n, depth + 1);
}

} // namespace

// ---------------------------------------------------------------------------
// Parameters

TVxFloat32 IRClip_PositiveParameter(TVxFloat32 cF, TVxFloat32 cS, TVxFloat32 wF, TVxFloat32 wS) {
    const double e = double{wF} - cF;
    if (!(e != 0.0)) {
        return 0.0f;
    }
    const double f = (double{cS} - wS) + e;
    return f != 0.0 && f == f ? static_cast<TVxFloat32>(e / f) : 0.0f;
}

TVxFloat32 IRClip_NegativeParameter(TVxFloat32 cF, TVxFloat32 cS, TVxFloat32 wF, TVxFloat32 wS) {
    const double e = double{wF} + cF;
    if (!(e != 0.0)) {
        return 0.0f;
    }
    const double f = e - (double{wS} + cS);
    return f != 0.0 && f == f ? static_cast<TVxFloat32>(e / f) : 0.0f;
}

TVxFloat32 IRClip_HitherParameter(TVxFloat32 zF, TVxFloat32 zS) {
    const double d = double{zS} - zF;
    return d != 0.0 && d == d ? static_cast<TVxFloat32>(-(zF / d)) : 0.0f;
}

// ---------------------------------------------------------------------------
// Entries

void IRStage_ClipCrossing(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    const TVxUns8* classes = IRArray_Data<TVxUns8>(state->faceClasses);
    const TVxTriMeshTriangleData* triangles = state->currentMesh->triangles;
    for (TVxUns32 i = first; i < first + count; ++i) {
        if ((classes[i] & kIRFaceCrossing) == 0) {
            continue;
        }
        const TVxUns32* corner = triangles[i].pointIndices;
        if (!IRClip_MeshTriangle(state, corner[0], corner[1], corner[2],
                                 (classes[i] & kIRFaceBack) ? 1u : 0u)) {
            return;
        }
    }
}

TVxStatus IRClip_MeshTriangle(IRRendererState* state, TVxUns32 a, TVxUns32 b, TVxUns32 c, TVxUns32 flags) {
    if (state->textured) {
        iMeshForm<TAxTexturedVertex> form{state, flags};
        return iClip(form, a, b, c, 0);
    }
    iMeshForm<TAxShadedVertex> form{state, flags};
    return iClip(form, a, b, c, 0);
}

void IRClip_DrawTriangle(IRRendererState* state, const IRWorkVertex* p, const IRWorkVertex* q,
                         const IRWorkVertex* r, TVxUns32 flags, TVxBoolean textured) {
    const iDrawing drawing = iDrawingOf(state, flags);
    iFrustumForm form{drawing, textured != 0};
    iClip(form, p, q, r, 0);
}

void IRClip_DrawTexturedTriangle(IRRendererState* state, const IRWorkVertex* p, const IRWorkVertex* q,
                                 const IRWorkVertex* r, TVxUns32 flags) {
    const iDrawing drawing = iDrawingOf(state, flags);
    if (drawing.texture == nullptr) {
        iFrustumForm form{drawing, false};
        iClip(form, p, q, r, 0);
        return;
    }
    iTextureForm form{drawing};
    iClip(form, p, q, r, 0);
}

TVxStatus IRClip_EmitTriangle(IRRendererState* state, TVxUns32 a, TVxUns32 b, TVxUns32 c, const void* recordA,
                              const void* recordB, const void* recordC, TVxBoolean textured, TVxUns32 flags) {
    const IRClipVertex* clip = IRArray_Data<IRClipVertex>(state->clipVertices);
    const IRClipCodes* codes = IRArray_Data<IRClipCodes>(state->clipCodes);
    const TVxUns32 points[3] = {a, b, c};
    const void* records[3] = {recordA, recordB, recordC};
    IRWorkVertex work[3]{};
    for (int k = 0; k < 3; ++k) {
        IRWorkVertex& w = work[k];
        const IRClipVertex& v = clip[points[k]];
        w.x = v.x, w.y = v.y, w.z = v.z, w.w = v.w;
        w.outcode = codes[points[k]].outcode;
        w.onPlane = codes[points[k]].onPlane;
        const auto* shaded = static_cast<const TAxShadedVertex*>(records[k]);
        TAxShadedVertex* device = iShaded(&w.device);
        device->x = shaded->x, device->y = shaded->y, device->z = shaded->z,
        device->wInverse = shaded->wInverse;
        device->red = IRColor_Clamp(shaded->red);
        device->green = IRColor_Clamp(shaded->green);
        device->blue = IRColor_Clamp(shaded->blue);
        device->alpha = IRColor_Clamp(shaded->alpha);
        if (textured) {
            const auto* s = static_cast<const TAxTexturedVertex*>(records[k]);
            w.u = v.u, w.v = v.v;
            w.device.uDivW = s->uDivW, w.device.vDivW = s->vDivW;
            w.device.diffuseRed = IRColor_Clamp(s->diffuseRed);
            w.device.diffuseGreen = IRColor_Clamp(s->diffuseGreen);
            w.device.diffuseBlue = IRColor_Clamp(s->diffuseBlue);
            w.device.highlightRed = IRColor_Clamp(s->highlightRed);
            w.device.highlightGreen = IRColor_Clamp(s->highlightGreen);
            w.device.highlightBlue = IRColor_Clamp(s->highlightBlue);
        }
    }
    IRClip_DrawTriangle(state, &work[0], &work[1], &work[2], flags, textured);
    return kVxSuccess;
}

void IRLine_DrawClipped(IRRendererState* state, const IRWorkVertex* a, const IRWorkVertex* b) {
    iClipLine(iDrawingOf(state, 0), a, b, 0);
}
