// Lines, polylines and points. The four segment emitters are one loop over
// the segments, instantiated for unlit or lit and flat or interpolated
// colouring; each segment is drawn as soon as its ends are coloured.
#include "irplugin/IRLine.h"

#include "irplugin/IRClip.h"
#include "irplugin/IRGeometry.h"
#include "irplugin/IRLightTerms.h"
#include "irplugin/IRLightVertex.h"
#include "irplugin/IRRenderer.h"

namespace {

IRRendererState* iState(void* rendererPrivate) {
    return static_cast<IRRendererState*>(rendererPrivate);
}

// Views the record in place without copying, which relies on both layouts agreeing in the fields
// that the drawing slots read.
const TAxShadedVertex* iShaded(const TAxTexturedVertex* v) {
    return reinterpret_cast<const TAxShadedVertex*>(v);
}

// Where an end's attributes come from, in order: the highlight style (its
// own value, or the value in effect, by variant) for what the highlight
// mask h announces, the end vertex's own set, the segment's set, the value
// in effect. The flat variants have no own set.
struct iSources {
    TVxAttributeSet highlight;
    // Zero when the segment is not highlighted or there is no highlight set, which takes the
    // highlight out of every pick.
    TVxUns32 h;
    bool highlightOwn;
    TVxAttributeSet own;
    // Stays 0 in the flat variants, so the vertex step of a pick never matches there.
    TVxUns32 ownMask;
    TVxAttributeSet segment;
    TVxUns32 m;
};

// Only the first source whose mask has the type's bit is asked. If it yields nothing, the pick
// goes straight to the value in effect and not to the next source. For example, when both the end
// vertex and the segment carry a diffuse colour, the vertex's wins; under a highlight that carries
// one as well, neither is looked at.
template <typename T> const T* iPick(const iSources& s, TVxAttributeType type, const T* inEffect) {
    const TVxUns32 bit = IRAttribute_MaskBit(type);
    const T* found = nullptr;
    if (s.h & bit) {
        found = s.highlightOwn ? IRAttribute_Find<T>(s.highlight, s.h, type) : inEffect;
    } else if (s.ownMask & bit) {
        found = IRAttribute_Find<T>(s.own, s.ownMask, type);
    } else if (s.m & bit) {
        found = IRAttribute_Find<T>(s.segment, s.m, type);
    }
    return found != nullptr ? found : inEffect;
}

// The input of one lighting (or unlit colouring) at a position.
IRLightVertexInput iInput(const IRRendererState* state, const iSources& s, const Point3D* position,
                          const Vector3D* normal, const Vector3D& view) {
    // The order must follow the fields of IRLightVertexInput. The two coefficients are copied,
    // while the colours stay pointers into the attribute sets or the state, so the input is for
    // immediate use.
    return {position,
            normal,
            view,
            *iPick(s, kVxAttributeTypeAmbientCoefficient, &state->ambientCoefficient),
            *iPick(s, kVxAttributeTypeSpecularControl, &state->specularControl),
            iPick(s, kVxAttributeTypeDiffuseColor, state->diffuseColor),
            iPick(s, kVxAttributeTypeSpecularColor, state->specularColor),
            iPick(s, kVxAttributeTypeTransparencyColor, state->transparencyColor)};
}

// A local normal in world space (not normalised).
Vector3D iToWorld(const IRRendererState* state, const Vector3D& n) {
    // The inverse transpose keeps a normal square to its surface even when the local-to-world
    // matrix scales unevenly.
    return IRNormal_Transform(state->localToWorldInverseTranspose, n);
}

// The normal of a segment without one of its own: the part of the eye
// direction e square to the segment direction d, d x (e x d), as long as
// the sine of their angle.
Vector3D iSegmentNormal(const Vector3D& d, const Vector3D& e) {
    // c is e x d. With d = (1, 0, 0) and e = (0.6, 0.8, 0), c is (0, 0, -0.8) and the result (0,
    // 0.8, 0), of length 0.8. A segment pointing straight at the eye gives a zero normal, for
    // which no light passes the facing test and only ambient light remains.
    const Vector3D c = {e.y * d.z - e.z * d.y, e.z * d.x - e.x * d.z, e.x * d.y - e.y * d.x};
    return {d.y * c.z - d.z * c.y, d.z * c.x - d.x * c.z, d.x * c.y - d.y * c.x};
}

// Position fields are left alone, so the target keeps its own place on the screen.
void iCopyColour(const TAxTexturedVertex& from, TAxTexturedVertex* to) {
    to->red = from.red, to->green = from.green, to->blue = from.blue, to->alpha = from.alpha;
}

// Expects room for n work vertices. Neighbouring segments share the work vertex between them and
// may colour it differently, so each segment has to be drawn before the next one is coloured.
template <bool kLit, bool kInterpolated>
void iEmit(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices, const TVxAttributeSet* segments) {
    auto* work = IRArray_Data<IRWorkVertex>(state->workVertices);
    IRWorkVertex_ClipCodes(state, n, vertices, work, kVxTrue);
    TAxDrawContext* context = state->currentRegionContext->drawContext;
    const IRLightVertexRoutine light = kLit ? IRLightVertex_For(state->illumination) : IRLightVertex_Unlit;
    const TVxUns32 highlightMask = IRAttribute_Mask(state->highlightSet);
    const bool points = state->fillStyle == kVxFillStylePoints;
    const Point3D& eye = state->cameraLocation;
    // Written as i + 1 < n because n is unsigned: n - 1 would wrap for an empty list. Four
    // vertices give the segments 0-1, 1-2 and 2-3.
    for (TVxUns32 i = 0; i + 1 < n; ++i) {
        IRWorkVertex& a = work[i];
        IRWorkVertex& b = work[i + 1];
        iSources s{};
        s.segment = segments != nullptr ? segments[i] : nullptr;
        s.m = IRAttribute_Mask(s.segment);
        // A highlight state in the segment's own set overrides the one in effect, in either
        // direction; only the value 1 switches the highlight on.
        const auto* own = IRAttribute_Find<TVxUns32>(s.segment, s.m, kVxAttributeTypeHighlightState);
        const bool highlighted = own != nullptr ? *own == 1 : state->highlightState == 1;
        s.highlight = state->highlightSet;
        s.h = highlighted && s.highlight != nullptr ? highlightMask : 0;
        // Only the lit interpolated variant reads values from the highlight set itself; the other
        // three use the value in effect for a highlighted type.
        s.highlightOwn = kLit && kInterpolated;

        Vector3D normal{};
        if constexpr (kLit) {
            if (const auto* given = IRAttribute_Find<Vector3D>(s.segment, s.m, kVxAttributeTypeNormal)) {
                normal = iToWorld(state, *given);
            } else {
                const Vector3D d = IRVector_Normalised(
                    {b.world.x - a.world.x, b.world.y - a.world.y, b.world.z - a.world.z});
                // The eye direction is taken at the start of the segment, and both ends share the
                // resulting normal unless a vertex brings its own.
                normal = iSegmentNormal(d, IRLight_ViewVector(eye, a.world));
            }
        }
        if constexpr (kInterpolated) {
            for (TVxUns32 k = i; k <= i + 1; ++k) {
                s.own = vertices[k].attributeSet;
                s.ownMask = IRAttribute_Mask(s.own);
                // Starts afresh from the segment's normal for each end, so a normal given by the
                // first vertex does not carry over to the second.
                Vector3D endNormal = normal;
                Vector3D view{};
                if constexpr (kLit) {
                    if (const auto* given =
                            IRAttribute_Find<Vector3D>(s.own, s.ownMask, kVxAttributeTypeNormal)) {
                        endNormal = iToWorld(state, *given);
                    }
                    // World positions are set only on the lit path, so the unlit variants must not
                    // derive a view vector from them.
                    view = IRLight_ViewVector(eye, work[k].world);
                }
                const IRLightVertexInput input = iInput(state, s, &work[k].world, &endNormal, view);
                // An inner vertex is coloured twice, as the end of one segment and the start of
                // the next, because the segment's set can change the outcome.
                light(state, &input, &work[k].device);
            }
        } else {
            const Vector3D view = kLit ? IRLight_ViewVector(eye, a.world) : Vector3D{};
            const IRLightVertexInput input = iInput(state, s, &a.world, &normal, view);
            light(state, &input, &a.device);
            // The whole segment takes the colour of its start. The next segment then overwrites
            // b's colour with its own, as b is its start.
            iCopyColour(a.device, &b.device);
        }

        // Each end is plotted or dropped by its own outcode, with no clipping. An inner vertex of
        // a polyline is plotted once for each segment it belongs to.
        if (points) {
            for (const IRWorkVertex* end : {&a, &b}) {
                if (end->outcode == 0) {
                    context->plotPoint(context, iShaded(&end->device));
                }
            }
        } else if ((a.outcode | b.outcode) == 0) {
            // The combined code is 0 only when both ends are inside. Codes 0 and 2, for instance,
            // give 2 and go to the clipper, as do segments with both ends outside, since their
            // middle may still cross the frustum.
            context->plotLine(context, iShaded(&a.device), iShaded(&b.device));
        } else {
            IRLine_DrawClipped(state, &a, &b);
        }
    }
}

// The start of the three submits: 0 with *work null when the submit fails,
// 1 with *work null when nothing is drawn.
TVxStatus iBegin(TVxViewObject view, IRRendererState* state, TVxAttributeSet set, TVxUns32 n,
                 IRWorkVertex** work) {
    *work = nullptr;
    TVxBoolean draw = kVxFalse;
    // Runs before the reservation, so a submit with no region or a cancelled one takes no memory.
    if (!IRGeometry_Begin(view, state, set, kVxFalse, &draw)) {
        return kVxFailure;
    }
    if (!draw) {
        return kVxSuccess;
    }
    // May move the array, so the work pointer is fetched only afterwards.
    if (!IRArray_Reserve(&state->workVertices, n)) {
        VxXError_Post(kVxErrorOutOfMemory);
        return kVxFailure;
    }
    *work = IRArray_Data<IRWorkVertex>(state->workVertices);
    return kVxSuccess;
}

TVxStatus iSubmitSegments(TVxViewObject view, IRRendererState* state, TVxAttributeSet set, TVxUns32 n,
                          const TVxVertex3D* vertices, const TVxAttributeSet* segments) {
    IRWorkVertex* work = nullptr;
    if (!iBegin(view, state, set, n, &work)) {
        return kVxFailure;
    }
    // A polyline of fewer than two vertices counts as success, though its attribute set has
    // already been applied by iBegin.
    if (work == nullptr || n < 2 || vertices == nullptr) {
        return kVxSuccess;
    }
    const bool interpolated = state->interpolationStyle != kVxInterpolationStyleNone;
    // Unlit colouring needs no world positions, so the transform is left to the lit branch, where
    // it must come before the emitter that reads them.
    if (state->illumination == kIRIlluminationNone) {
        (interpolated ? IRLine_EmitUnlitInterpolated : IRLine_EmitUnlitFlat)(state, n, vertices, segments);
    } else {
        IRWorkVertex_ToWorld(n, vertices, &state->localToWorld, work);
        (interpolated ? IRLine_EmitLitInterpolated : IRLine_EmitLitFlat)(state, n, vertices, segments);
    }
    return kVxSuccess;
}

} // namespace

TVxStatus IRGeometry_SubmitLine(TVxViewObject view, void* rendererPrivate, TVxObject, const void* data) {
    const auto* line = static_cast<const TVxLineData*>(data);
    // A line is a polyline of two vertices without segment sets. Its own set becomes the values in
    // effect, the last resort of every pick.
    return iSubmitSegments(view, iState(rendererPrivate), line->lineAttributeSet, 2, line->vertices, nullptr);
}

TVxStatus IRGeometry_SubmitPolyLine(TVxViewObject view, void* rendererPrivate, TVxObject, const void* data) {
    const auto* polyLine = static_cast<const TVxPolyLineData*>(data);
    return iSubmitSegments(view, iState(rendererPrivate), polyLine->polyLineAttributeSet,
                           polyLine->numVertices, polyLine->vertices, polyLine->segmentAttributeSet);
}

TVxStatus IRGeometry_SubmitPoint(TVxViewObject view, void* rendererPrivate, TVxObject, const void* data) {
    const auto* point = static_cast<const TVxPointData*>(data);
    IRRendererState* state = iState(rendererPrivate);
    IRWorkVertex* work = nullptr;
    if (!iBegin(view, state, point->pointAttributeSet, 1, &work)) {
        return kVxFailure;
    }
    if (work == nullptr) {
        return kVxSuccess;
    }
    const IRLightVertexRoutine light = IRLightVertex_For(state->illumination);
    // Wraps the bare point as a vertex record, the form that the work vertex helpers take.
    const TVxVertex3D vertex = {point->point, point->pointAttributeSet};
    IRWorkVertex_ClipCodes(state, 1, &vertex, work, kVxTrue);
    // A point cannot be partly visible, so one outside is dropped before the cost of transform and
    // lighting.
    if (work->outcode != 0) {
        return kVxSuccess;
    }
    IRWorkVertex_ToWorld(1, &vertex, &state->localToWorld, work);
    // A point faces the eye: its normal is the view vector.
    const Vector3D toEye = IRLight_ViewVector(state->cameraLocation, work->world);
    // The values in effect already include the point's own set, applied by iBegin, so no sources
    // are picked from here.
    const IRLightVertexInput input = {&work->world,
                                      &toEye,
                                      toEye,
                                      state->ambientCoefficient,
                                      state->specularControl,
                                      state->diffuseColor,
                                      state->specularColor,
                                      state->transparencyColor};
    light(state, &input, &work->device);
    TAxDrawContext* context = state->currentRegionContext->drawContext;
    context->plotPoint(context, iShaded(&work->device));
    return kVxSuccess;
}

// Vertex attribute sets are ignored here: colour comes from the highlight, the segment or the
// value in effect.
void IRLine_EmitUnlitFlat(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                          const TVxAttributeSet* segments) {
    iEmit<false, false>(state, n, vertices, segments);
}

// Vertex sets count here, so a diffuse or transparency colour on each vertex gives a blend along
// the segment.
void IRLine_EmitUnlitInterpolated(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                                  const TVxAttributeSet* segments) {
    iEmit<false, true>(state, n, vertices, segments);
}

// Light is computed once per segment, at its start, so a point or spot light near the far end does
// not brighten that end.
void IRLine_EmitLitFlat(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                        const TVxAttributeSet* segments) {
    iEmit<true, false>(state, n, vertices, segments);
}

// The costliest variant: a polyline of n vertices runs the lighting routine 2(n - 1) times, so six
// times for four vertices.
void IRLine_EmitLitInterpolated(IRRendererState* state, TVxUns32 n, const TVxVertex3D* vertices,
                                const TVxAttributeSet* segments) {
    iEmit<true, true>(state, n, vertices, segments);
}
