// The last pass of the patch tessellation: each cell's ring is cut by lines
// of constant u into strips, each strip is triangulated as a polygon
// monotone in v, and every triangle goes to the view at once with a Normal,
// a SurfaceUV (the knot values) and a ShadingUV (0 to 1 over the domain) at
// each vertex. The triangles keep the ring's counter-clockwise turn in
// (u, v).
#include "lib3d/core/EiError.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/core/EiSet.h"
#include "lib3d/geometry/nurb/EiNURBPatchTess.h"

#include <algorithm>
#include <cmath>

namespace {

// Lines and the points on them are spread by this factor, so that they fall
// just past the ring points of sides divided alike.
constexpr TVxFloat32 kiSpread = 1.0001f;
// Vertices whose v differ by less than this share of the polygon's first
// rise count as level.
constexpr TVxFloat32 kiLevelTolerance = 0.0005f;

// An interior line of a cell: its points from the lowest up, and the last
// ring point before it on the lower and on the upper part of the ring.
struct iLine {
    EiNURBTessChain* chain;
    EiNURBTessIterator lower;
    EiNURBTessIterator upper;
};

// The triangle being emitted: its positions and, per vertex, a normal and
// (u, v). One for the library, as only one tessellation runs at a time.
struct iScratchVertex {
    Vector3D normal;
    Param2D uv;
};
struct iScratchTriangle {
    Point3D positions[3];
    iScratchVertex vertices[3];
};
iScratchTriangle gScratch;

TVxStatus iInternalFault(const char* what) {
    EiError_Post(kVxErrorInternalError, EiError_Format("EiNURBPatch_Tesselate: %s", what));
    return kVxFailure;
}

// ---------------------------------------------------------------------------
// Triangle output

// A new set with the Normal, SurfaceUV and ShadingUV of scratch vertex k.
Object* iNewVertexSet(EiNURBPatchTessState* state, TVxUns32 k) {
    const Param2D& uv = gScratch.vertices[k].uv;
    const Param2D shading{(uv.u - state->uMin) / (state->uMax - state->uMin),
                          (uv.v - state->vMin) / (state->vMax - state->vMin)};
    Object* set = EiAttributeSet_New();
    if (set != nullptr && !(EiAttributeSet_Add(set, kVxAttributeTypeNormal, &gScratch.vertices[k].normal) &&
                            EiAttributeSet_Add(set, kVxAttributeTypeSurfaceUV, &uv) &&
                            EiAttributeSet_Add(set, kVxAttributeTypeShadingUV, &shading))) {
        EiObject_Dispose(set);
        return nullptr;
    }
    return set;
}

// The set of scratch vertex k with a new reference: the one made for its
// normal index when that was made at the same (u, v), else a new one, kept
// for the index when it has none yet.
Object* iVertexSet(EiNURBPatchTessState* state, TVxUns32 k, TVxInt32 normal) {
    const Param2D& uv = gScratch.vertices[k].uv;
    const auto index = TVxUns32(normal);
    if (index < state->vertexSetCapacity) {
        const EiNURBVertexSet& held = state->vertexSets[index];
        if (held.set != nullptr && held.u == uv.u && held.v == uv.v) {
            return EiShared_ShareOrNull(held.set);
        }
    } else {
        const TVxUns32 capacity = std::max(index + 1, 2 * state->vertexSetCapacity);
        auto* grown = static_cast<EiNURBVertexSet*>(
            EiMem_Reallocate(state->vertexSets, sizeof(EiNURBVertexSet) * size_t{capacity}));
        if (grown == nullptr) {
            return nullptr;
        }
        std::fill(grown + state->vertexSetCapacity, grown + capacity, EiNURBVertexSet{});
        state->vertexSets = grown;
        state->vertexSetCapacity = capacity;
    }
    Object* set = iNewVertexSet(state, k);
    EiNURBVertexSet& slot = state->vertexSets[index];
    if (set != nullptr && slot.set == nullptr) {
        slot = {EiShared_ShareOrNull(set), uv.u, uv.v};
    }
    return set;
}

// The scratch triangle as Triangle data with the vertices' sets and a new
// reference on the patch's set, handed to the view.
TVxStatus iSubmitTriangle(EiNURBPatchTessState* state, const TVxInt32 normals[3]) {
    TVxTriangleData triangle{};
    bool ok = EiAttributeSet_Share(state->data->patchAttributeSet, &triangle.triangleAttributeSet) != 0;
    for (TVxUns32 k = 0; ok && k < 3; ++k) {
        triangle.vertices[k].point = gScratch.positions[k];
        ok = (triangle.vertices[k].attributeSet = iVertexSet(state, k, normals[k])) != nullptr;
    }
    ok = ok && EiTriangle_Submit(state->view, &triangle);
    EiTriangle_EmptyData(&triangle);
    return ok ? kVxSuccess : kVxFailure;
}

// The triangle (a, b, c), its vertices in this order.
TVxStatus iEmit(EiNURBPatchTessState* state, const EiNURBTessPoint& a, const EiNURBTessPoint& b,
                const EiNURBTessPoint& c) {
    const EiNURBTessPoint* points[3] = {&a, &b, &c};
    for (TVxUns32 k = 0; k < 3; ++k) {
        const TVxFloat32* position = EiNURBVectorCache_GetPosition(points[k]->position, &state->caches);
        const TVxFloat32* normal = EiNURBVectorCache_GetNormal(points[k]->normal, &state->caches);
        if (position == nullptr || normal == nullptr) {
            return iInternalFault("a vertex was not evaluated");
        }
        gScratch.positions[k] = {position[0], position[1], position[2]};
        gScratch.vertices[k].normal = {normal[0], normal[1], normal[2]};
        gScratch.vertices[k].uv = {points[k]->u, points[k]->v};
    }
    const TVxInt32 normals[3] = {a.normal, b.normal, c.normal};
    return iSubmitTriangle(state, normals);
}

// ---------------------------------------------------------------------------
// Monotone polygons

TVxFloat32 iCross2D(const EiNURBTessPoint& p1, const EiNURBTessPoint& p2, const EiNURBTessPoint& p3) {
    return (p1.u - p2.u) * (p3.v - p2.v) - (p1.v - p2.v) * (p3.u - p2.u);
}

void iRingClear(EiNURBPatchTessState* state) {
    EiNURBRingBuilder& ring = state->ring;
    ring.first = ring.last = ring.start = nullptr;
    ring.count = 0;
}

TVxStatus iRingAdd(EiNURBPatchTessState* state, const EiNURBTessPoint& point) {
    auto* vertex = static_cast<EiNURBRingVertex*>(EiNURBTessPool_Take(&state->vertices));
    if (vertex == nullptr) {
        return kVxFailure;
    }
    EiNURBRingBuilder& ring = state->ring;
    *vertex = {point, nullptr, ring.last, nullptr};
    (ring.last != nullptr ? ring.last->next : ring.first) = vertex;
    ring.last = vertex;
    ++ring.count;
    const EiNURBRingVertex* start = ring.start;
    if (start == nullptr || point.v < start->point.v ||
        (point.v == start->point.v && point.u > start->point.u)) {
        ring.start = vertex;
    }
    return kVxSuccess;
}

void iFree(EiNURBPatchTessState* state, EiNURBRingVertex* vertex) {
    EiNURBTessPool_Give(&state->vertices, vertex);
}

// Triangulates the polygon built, monotone in v, sweeping up from its
// lowest vertex with a stack of the vertices not yet cut off. Every
// triangle follows the polygon's order.
TVxStatus iRingTriangulate(EiNURBPatchTessState* state) {
    EiNURBRingBuilder& ring = state->ring;
    if (ring.count < 3) {
        for (EiNURBRingVertex* v = ring.first; v != nullptr;) {
            EiNURBRingVertex* next = v->next;
            iFree(state, v);
            v = next;
        }
        iRingClear(state);
        return kVxSuccess;
    }
    ring.last->next = ring.first;
    ring.first->previous = ring.last;
    EiNURBRingVertex* s = ring.start;
    s->stack = nullptr;
    EiNURBRingVertex* n = s->next;
    EiNURBRingVertex* p = s->previous;
    EiNURBRingVertex* top = nullptr;
    if (p->point.v <= n->point.v) {
        top = p;
        p = p->previous;
    } else {
        top = n;
        n = n->next;
    }
    top->stack = s;
    EiNURBRingVertex* bottom = s;
    ring.tieFlag ^= 1;
    TVxInt32 flag = ring.tieFlag;
    const TVxFloat32 tolerance = (top->point.v - s->point.v) * kiLevelTolerance;
    const TVxUns32 count = ring.count;
    iRingClear(state);

    const auto emit = [&](const EiNURBRingVertex* a, const EiNURBRingVertex* b, const EiNURBRingVertex* c) {
        return iEmit(state, a->point, b->point, c->point);
    };
    for (TVxUns32 taken = 2; taken < count; ++taken) {
        // The next vertex up, from either chain; level ones alternate.
        EiNURBRingVertex* c = nullptr;
        const TVxFloat32 d = n->point.v - p->point.v;
        bool takeN = false;
        if (std::fabs(d) < tolerance) {
            takeN = (flag & 1) != 0;
            flag ^= 1;
        } else {
            takeN = !(d >= -tolerance);
        }
        if (takeN) {
            c = n;
            n = n->next;
        } else {
            c = p;
            p = p->previous;
        }

        if (c->next != bottom && c->previous != bottom) {
            // On the chain of the stack's top: cut off what C sees.
            if (c->next == top) {
                while (top != bottom && iCross2D(top->stack->point, top->point, c->point) > 0) {
                    if (!emit(c, top, top->stack)) {
                        return kVxFailure;
                    }
                    EiNURBRingVertex* below = top->stack;
                    c->next = below;
                    below->previous = c;
                    iFree(state, top);
                    top = below;
                }
            } else if (c->previous == top) {
                while (top != bottom && iCross2D(c->point, top->point, top->stack->point) > 0) {
                    if (!emit(c, top->stack, top)) {
                        return kVxFailure;
                    }
                    EiNURBRingVertex* below = top->stack;
                    c->previous = below;
                    below->next = c;
                    iFree(state, top);
                    top = below;
                }
            } else {
                return iInternalFault("a strip is not monotone");
            }
            c->stack = top;
            top = c;
            continue;
        }
        if (c->next == top || c->previous == top) {
            // The last vertex: a fan over the whole stack.
            const bool nextIsTop = c->next == top;
            while (top != bottom) {
                if (!(nextIsTop ? emit(c, top, top->stack) : emit(c, top->stack, top))) {
                    return kVxFailure;
                }
                EiNURBRingVertex* below = top->stack;
                iFree(state, top);
                top = below;
            }
            iFree(state, bottom);
            iFree(state, c);
            return kVxSuccess;
        }
        // On the other chain: a fan from C over the whole stack, whose old
        // top becomes the new bottom.
        if (c->next == bottom) {
            while (bottom != top) {
                bottom = bottom->next;
                if (!emit(bottom, c, bottom->previous)) {
                    return kVxFailure;
                }
                iFree(state, bottom->previous);
            }
            c->next = top;
            top->previous = c;
        } else {
            while (bottom != top) {
                bottom = bottom->previous;
                if (!emit(bottom, bottom->next, c)) {
                    return kVxFailure;
                }
                iFree(state, bottom->next);
            }
            c->previous = top;
            top->next = c;
        }
        bottom = top;
        bottom->stack = nullptr;
        c->stack = top;
        top = c;
    }
    return iInternalFault("a strip did not close");
}

// ---------------------------------------------------------------------------
// Lines and strips

const EiNURBTessPoint& iAt(const EiNURBTessIterator& at) {
    return *EiNURBTessIterator_Point(&at);
}
EiNURBTessIterator iAfter(EiNURBTessIterator at) {
    EiNURBTessIterator_Next(&at);
    return at;
}
EiNURBTessIterator iBefore(EiNURBTessIterator at) {
    EiNURBTessIterator_Previous(&at);
    return at;
}

// Where the segment from first to second crosses u = U: U may be first's u
// but not second's.
bool iCrossLineU(const EiNURBTessPoint& first, const EiNURBTessPoint& second, TVxFloat32 U, TVxFloat32* v) {
    if (first.u == second.u) {
        return false;
    }
    const TVxFloat32 f = (second.u - U) / (second.u - first.u);
    if (!(f > 0) || 1 - f < 0) {
        return false;
    }
    *v = f * first.v + (1 - f) * second.v;
    return true;
}

// The lines of constant u across the ring, n - 1 of them for n u steps,
// each with its points evaluated.
TVxStatus iMakeLines(EiNURBPatchTessState* state, const EiNURBPatchPiece* piece, const EiNURBTessChain* ring,
                     TVxFloat32 uStep, TVxFloat32 vStep, iLine* lines, TVxUns32* lineCount) {
    *lineCount = 0;
    const TVxInt32 points = EiNURBTessChain_CountPoints(ring);
    // The first points of least and of greatest u.
    EiNURBTessIterator at;
    EiNURBTessIterator_Begin(&at, ring);
    EiNURBTessIterator least = at;
    EiNURBTessIterator most = at;
    for (TVxInt32 k = 1; k < points; ++k) {
        EiNURBTessIterator_Next(&at);
        const TVxFloat32 u = EiNURBTessIterator_Point(&at)->u;
        least = u < iAt(least).u ? at : least;
        most = u > iAt(most).u ? at : most;
    }
    const TVxFloat32 uLeast = iAt(least).u;
    const TVxFloat32 uMost = iAt(most).u;
    const TVxFloat32 span = uMost - uLeast;
    const TVxUns32 n = EiNURBTess_Divisions(span, uStep);
    if (n == 1) {
        return kVxSuccess;
    }
    const TVxFloat32 du = span / TVxFloat32(n) * kiSpread;
    EiNURBTessIterator upper = least;
    EiNURBTessIterator lower = least;
    for (TVxFloat32 U = uLeast + du; U < uMost && *lineCount < kEiNURBMostCellSteps - 1; U += du) {
        // The upper walker goes back from the least u over the top, the
        // lower one forward over the bottom, each stopping at the last
        // ring point before the line.
        TVxFloat32 vA = 0;
        TVxFloat32 vB = 0;
        bool upperCrossed = false;
        bool lowerCrossed = false;
        for (TVxInt32 k = 0; !upperCrossed && k < points; ++k) {
            const EiNURBTessIterator previous = iBefore(upper);
            upperCrossed = iCrossLineU(iAt(previous), iAt(upper), U, &vA);
            upper = upperCrossed ? upper : previous;
        }
        for (TVxInt32 k = 0; !lowerCrossed && k < points; ++k) {
            const EiNURBTessIterator next = iAfter(lower);
            lowerCrossed = iCrossLineU(iAt(lower), iAt(next), U, &vB);
            lower = lowerCrossed ? lower : next;
        }
        if (!upperCrossed || !lowerCrossed) {
            return iInternalFault("a line does not cross its cell");
        }
        if (!EiNURBPointAccumulator_Start(&state->arena)) {
            return kVxFailure;
        }
        const TVxUns32 c = EiNURBTess_Divisions(vA - vB, vStep);
        bool any = false;
        if (c > 1) {
            const TVxFloat32 dv = (vA - vB) / TVxFloat32(c) * kiSpread;
            // At most c - 1 points, also where a step is lost to rounding.
            TVxFloat32 v = vB + dv;
            for (TVxUns32 k = 1; k < c && v < vA; ++k, v += dv) {
                if (!EiNURBPointAccumulator_Add(U, v, &state->arena)) {
                    return kVxFailure;
                }
                any = true;
            }
        }
        if (!any && !EiNURBPointAccumulator_Add(U, (vA + vB) / 2, &state->arena)) {
            return kVxFailure;
        }
        EiNURBTessChain* chain = EiNURBPointAccumulator_Finish(&state->arena);
        if (chain == nullptr) {
            return kVxFailure;
        }
        lines[(*lineCount)++] = {chain, lower, upper};
        if (!EiNURBTess_EvaluateChainAlongV(state, piece, chain)) {
            return kVxFailure;
        }
    }
    return kVxSuccess;
}

// Ring points from one iterator forward to another, both included.
TVxStatus iAddRingPoints(EiNURBPatchTessState* state, EiNURBTessIterator from, const EiNURBTessIterator& to,
                         TVxInt32 points) {
    for (TVxInt32 k = 0; k < points; ++k) {
        if (!iRingAdd(state, *EiNURBTessIterator_Point(&from))) {
            return kVxFailure;
        }
        if (EiNURBTessIterator_Equal(from, to)) {
            return kVxSuccess;
        }
        EiNURBTessIterator_Next(&from);
    }
    return iInternalFault("a strip runs around its ring");
}

// A line's points, upwards or downwards.
TVxStatus iAddLinePoints(EiNURBPatchTessState* state, const iLine& line, bool upwards) {
    EiNURBTessIterator at;
    if (upwards) {
        EiNURBTessIterator_Begin(&at, line.chain);
    } else {
        EiNURBTessIterator_End(&at, line.chain);
    }
    do {
        if (!iRingAdd(state, *EiNURBTessIterator_Point(&at))) {
            return kVxFailure;
        }
    } while ((upwards ? EiNURBTessIterator_Next(&at) : EiNURBTessIterator_Previous(&at)) != nullptr);
    return kVxSuccess;
}

const EiNURBTessPoint& iFirst(const iLine& line) {
    return line.chain->first->points[0];
}
const EiNURBTessPoint& iLast(const iLine& line) {
    return line.chain->last->points[line.chain->last->count - 1];
}
// The strip on the least-u side of the first line.
TVxStatus iFirstStrip(EiNURBPatchTessState* state, const iLine& line, TVxInt32 points) {
    iRingClear(state);
    return iAddRingPoints(state, line.upper, line.lower, points) && iAddLinePoints(state, line, true) &&
           iRingTriangulate(state);
}

// The strip between lines l and r.
TVxStatus iMiddleStrip(EiNURBPatchTessState* state, const iLine& l, const iLine& r, TVxInt32 points) {
    iRingClear(state);
    if (EiNURBTessIterator_Equal(r.lower, l.lower)) {
        if (!iEmit(state, iAt(l.lower), iFirst(r), iFirst(l))) {
            return kVxFailure;
        }
    } else {
        const EiNURBTessIterator p = iAfter(l.lower);
        if (!iEmit(state, iAt(l.lower), iAt(p), iFirst(l)) || !iAddRingPoints(state, p, r.lower, points)) {
            return kVxFailure;
        }
    }
    if (!iAddLinePoints(state, r, true)) {
        return kVxFailure;
    }
    if (EiNURBTessIterator_Equal(r.upper, l.upper)) {
        if (!iEmit(state, iAt(l.upper), iLast(l), iLast(r))) {
            return kVxFailure;
        }
    } else {
        const EiNURBTessIterator q = iBefore(l.upper);
        if (!iEmit(state, iAt(l.upper), iLast(l), iAt(q)) || !iAddRingPoints(state, r.upper, q, points)) {
            return kVxFailure;
        }
    }
    return iAddLinePoints(state, l, false) && iRingTriangulate(state);
}

// The strip on the greatest-u side of the last line.
TVxStatus iLastStrip(EiNURBPatchTessState* state, const iLine& line, TVxInt32 points) {
    iRingClear(state);
    const EiNURBTessIterator q = iBefore(line.upper);
    const EiNURBTessIterator p = iAfter(line.lower);
    return iEmit(state, iAt(line.upper), iLast(line), iAt(q)) && iAddLinePoints(state, line, false) &&
           iEmit(state, iAt(line.lower), iAt(p), iFirst(line)) && iAddRingPoints(state, p, q, points) &&
           iRingTriangulate(state);
}

// A ring without lines as one polygon.
TVxStatus iWholeRing(EiNURBPatchTessState* state, const EiNURBTessChain* ring, TVxInt32 points) {
    iRingClear(state);
    EiNURBTessIterator at;
    EiNURBTessIterator_Begin(&at, ring);
    return iAddRingPoints(state, at, iBefore(at), points) && iRingTriangulate(state);
}

} // namespace

void EiNURBPatchTess_FreeVertexSets(EiNURBPatchTessState* state) {
    for (TVxUns32 i = 0; i < state->vertexSetCapacity; ++i) {
        if (state->vertexSets[i].set != nullptr) {
            EiObject_Dispose(state->vertexSets[i].set);
        }
    }
    EiMem_Free(state->vertexSets);
    state->vertexSets = nullptr;
    state->vertexSetCapacity = 0;
}

TVxStatus EiNURBPatchCell_Triangulate(EiNURBPatchTessState* state, TVxUns32 i, TVxUns32 j) {
    EiNURBPatchCell* cell = EiNURBPatchGrid_Cell(state, i, j);
    EiNURBTessChain* ring = cell->ring;
    if (ring == nullptr) {
        return kVxSuccess;
    }
    const EiNURBPatchPiece piece = EiNURBPatchCell_Piece(state, i, j);
    iLine lines[kEiNURBMostCellSteps - 1];
    TVxUns32 count = 0;
    // Points copied across a knot line where the surface may jump or crease
    // are evaluated again on this side.
    if (!EiNURBTess_EvaluateChain(state, &piece, ring) ||
        !iMakeLines(state, &piece, ring, cell->uStep, cell->vStep, lines, &count)) {
        return kVxFailure;
    }
    const TVxInt32 points = EiNURBTessChain_CountPoints(ring);
    TVxStatus status = kVxSuccess;
    if (count == 0) {
        status = iWholeRing(state, ring, points);
    } else {
        status = iFirstStrip(state, lines[0], points);
        for (TVxUns32 k = 0; status && k + 1 < count; ++k) {
            status = iMiddleStrip(state, lines[k], lines[k + 1], points);
        }
        status = status && iLastStrip(state, lines[count - 1], points);
    }
    for (TVxUns32 k = 0; k < count; ++k) {
        EiNURBTessChain_Free(lines[k].chain, &state->arena);
    }
    EiNURBTessChain_Free(ring, &state->arena);
    cell->ring = nullptr;
    return status;
}
