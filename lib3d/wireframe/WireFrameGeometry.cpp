// The geometry draw methods of the wireframe renderer, by geometry type:
// points, lines and polylines as strips or pixels, polygons, triangles and
// general polygons as culled outlines or vertex pixels, in the geometry's
// colour or its highlight colour, and bitmap and pixmap markers. TriMesh and
// Polyhedron are drawn by WireFrameMesh.cpp; other types go to their class's
// decomposition.
#include "lib3d/core/EiAttributeSet.h"
#include "lib3d/core/EiMemory.h"
#include "lib3d/geometry/EiGeometry.h"
#include "lib3d/wireframe/EiWireFrameDraw.h"

namespace {

TVxWireFramePrivate* iPrivate(void* rendererPrivate) {
    return static_cast<TVxWireFramePrivate*>(rendererPrivate);
}

// A run's colour: the set's DiffuseColor, replaced by the highlight
// style's when the set (or else the renderer) is highlighted.
TVxWireFramePrimitive iPrimitive(TVxWireFramePrivate* wireFrame, Object* set) {
    // The primitive only borrows the renderer's shared buffers, so just one can be in use at a
    // time. It must be built after EiWireFrame_Prologue, whose reservation may replace the arrays
    // it points to.
    TVxWireFrameVertexBuffers& buffers = wireFrame->buffers;
    TVxWireFramePrimitive primitive = {0,       buffers.points4D, buffers.outcodes,
                                       nullptr, &buffers.plane,   &buffers.color};
    TVxUns32 highlight = wireFrame->highlightState;
    if (set != nullptr) {
        // The flag marks buffers.color as valid for this run. Without it EiWireFrame_RunColor
        // falls back to the renderer's current colour, and whatever an earlier primitive left in
        // the buffer is ignored.
        if (EiAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &buffers.color)) {
            primitive.flags |= kEiWireFramePrimitiveColor;
        }
        EiAttributeSet_Get(set, kVxAttributeTypeHighlightState, &highlight);
    }
    // Comes last so that the highlight colour overwrites the set's own colour.
    if (EiWireFrame_HighlightColor(wireFrame, highlight, &buffers.color)) {
        primitive.flags |= kEiWireFramePrimitiveColor;
    }
    return primitive;
}

// Lines, polylines and points turn culling off until the next
// BackfacingStyle reaches the renderer.
void iStopCulling(TVxWireFramePrivate* wireFrame) {
    wireFrame->state.flags &= ~kEiWireFrameCullMask;
}

// A strip in the fill style: segments (Filled, Edges) or pixels (Points).
void iDrawStrip(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive, const TVxVertex3D* vertices,
                TVxUns32 count) {
    // Only the positions are passed on. The stride of a whole TVxVertex3D steps over the other
    // data kept with each vertex. A fill style other than these three draws nothing.
    if (wireFrame->fillStyle == kVxFillStyleFilled || wireFrame->fillStyle == kVxFillStyleEdges) {
        EiWireFrame_DrawLineStrip(wireFrame, primitive, &vertices[0].point, count, sizeof(TVxVertex3D));
    } else if (wireFrame->fillStyle == kVxFillStylePoints) {
        EiWireFrame_DrawPointList(wireFrame, primitive, &vertices[0].point, count, sizeof(TVxVertex3D));
    }
}

// The fill style plays no part for a single point. With kEiWireFrameClipCheckPoint, a point in a
// fully clipped region returns failure, where the other checked geometries return success.
TVxStatus iDrawPoint(TVxViewObject view, void* rendererPrivate, TVxObject, const void* publicData) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    const auto* data = static_cast<const TVxPointData*>(publicData);
    TVxStatus result = kVxSuccess;
    if (!EiWireFrame_Prologue(view, wireFrame, kEiWireFrameClipCheckPoint, 1, &result)) {
        return result;
    }
    TVxWireFramePrimitive primitive = iPrimitive(wireFrame, data->pointAttributeSet);
    iStopCulling(wireFrame);
    EiWireFrame_DrawPointList(wireFrame, &primitive, &data->point, 1, sizeof(Point3D));
    return kVxSuccess;
}

TVxStatus iDrawLine(TVxViewObject view, void* rendererPrivate, TVxObject, const void* publicData) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    const auto* data = static_cast<const TVxLineData*>(publicData);
    TVxStatus result = kVxSuccess;
    if (!EiWireFrame_Prologue(view, wireFrame, kEiWireFrameClipCheck, 2, &result)) {
        return result;
    }
    TVxWireFramePrimitive primitive = iPrimitive(wireFrame, data->lineAttributeSet);
    iStopCulling(wireFrame);
    iDrawStrip(wireFrame, &primitive, data->vertices, 2);
    return kVxSuccess;
}

TVxStatus iDrawPolyLine(TVxViewObject view, void* rendererPrivate, TVxObject, const void* publicData) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    const auto* data = static_cast<const TVxPolyLineData*>(publicData);
    const TVxUns32 count = data->numVertices;
    TVxStatus result = kVxSuccess;
    if (!EiWireFrame_Prologue(view, wireFrame, kEiWireFrameClipCheck, count, &result)) {
        return result;
    }
    TVxWireFramePrimitive primitive = iPrimitive(wireFrame, data->polyLineAttributeSet);
    iStopCulling(wireFrame);
    ColorRGB* segmentColors = nullptr;
    // The count test also guards the subtraction: with no vertices, count - 1 would wrap to a huge
    // unsigned number. Four vertices give three segment colours.
    if (data->segmentAttributeSet != nullptr && count > 1) {
        segmentColors = static_cast<ColorRGB*>(EiMem_Allocate(size_t{count - 1} * sizeof(ColorRGB)));
        if (segmentColors == nullptr) {
            return kVxFailure;
        }
        // Each segment: the polyline's colour, its own set's DiffuseColor,
        // or the highlight colour when either is highlighted.
        TVxUns32 polyLineHighlight = wireFrame->highlightState;
        if (data->polyLineAttributeSet != nullptr) {
            EiAttributeSet_Get(data->polyLineAttributeSet, kVxAttributeTypeHighlightState,
                               &polyLineHighlight);
        }
        for (TVxUns32 i = 0; i + 1 < count; ++i) {
            ColorRGB& color = segmentColors[i];
            // Starts from the colour iPrimitive settled on, which is already the highlight colour
            // for a highlighted polyline. A segment whose set only switches highlighting off
            // therefore still gets that colour, while one with a DiffuseColor of its own shows it.
            color = *EiWireFrame_RunColor(wireFrame, &primitive);
            TVxUns32 highlight = polyLineHighlight;
            if (Object* set = data->segmentAttributeSet[i]; set != nullptr) {
                EiAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &color);
                EiAttributeSet_Get(set, kVxAttributeTypeHighlightState, &highlight);
            }
            // Applied after the segment's own colour so that highlighting wins over it.
            EiWireFrame_HighlightColor(wireFrame, highlight, &color);
        }
        primitive.segmentColors = segmentColors;
    }
    iDrawStrip(wireFrame, &primitive, data->vertices, count);
    // The primitive still points to this array, so it can be freed only once the strip has been
    // drawn.
    EiMem_Free(segmentColors);
    return kVxSuccess;
}

// A face in the fill style: an outline (Filled, Edges) or its vertices as
// pixels (Points), culled by its plane when that is known.
void iDrawFace(TVxWireFramePrivate* wireFrame, TVxWireFramePrimitive* primitive, const TVxVertex3D* vertices,
               TVxUns32 count) {
    // Unlike iDrawStrip, this draws a closed loop, so the last vertex is joined to the first. Both
    // calls receive the primitive with its plane, which the caller must have set up beforehand.
    if (wireFrame->fillStyle == kVxFillStyleFilled || wireFrame->fillStyle == kVxFillStyleEdges) {
        EiWireFrame_DrawLoop(wireFrame, primitive, &vertices[0].point, count, sizeof(TVxVertex3D));
    } else if (wireFrame->fillStyle == kVxFillStylePoints) {
        EiWireFrame_DrawLoopPoints(wireFrame, primitive, &vertices[0].point, count, sizeof(TVxVertex3D));
    }
}

TVxStatus iDrawPolygon(TVxViewObject view, void* rendererPrivate, TVxObject object, const void* publicData) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    const auto* data = static_cast<const TVxPolygonData*>(publicData);
    TVxStatus result = kVxSuccess;
    if (!EiWireFrame_Prologue(view, wireFrame, kEiWireFrameClipCheck, data->numVertices, &result)) {
        return result;
    }
    TVxWireFramePrimitive primitive = iPrimitive(wireFrame, data->polygonAttributeSet);
    // The equation goes into the shared buffer that primitive.plane points to. The flag is set
    // only on success, because otherwise the buffer may still hold the plane of an earlier face.
    if (EiPolygon_GetPlaneEquation(object, data, &wireFrame->buffers.plane)) {
        primitive.flags |= kEiWireFramePrimitivePlane;
    }
    iDrawFace(wireFrame, &primitive, data->vertices, data->numVertices);
    return kVxSuccess;
}

TVxStatus iDrawTriangle(TVxViewObject view, void* rendererPrivate, TVxObject object, const void* publicData) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    const auto* data = static_cast<const TVxTriangleData*>(publicData);
    TVxStatus result = kVxSuccess;
    // The vertex count is fixed, so it is reserved as 3 here and passed as 3 again below; the two
    // must match.
    if (!EiWireFrame_Prologue(view, wireFrame, kEiWireFrameClipCheck, 3, &result)) {
        return result;
    }
    TVxWireFramePrimitive primitive = iPrimitive(wireFrame, data->triangleAttributeSet);
    if (EiTriangle_GetPlaneEquation(object, data, &wireFrame->buffers.plane)) {
        primitive.flags |= kEiWireFramePrimitivePlane;
    }
    iDrawFace(wireFrame, &primitive, data->vertices, 3);
    return kVxSuccess;
}

// Each contour is a face of its own against the polygon's one plane.
TVxStatus iDrawGeneralPolygon(TVxViewObject view, void* rendererPrivate, TVxObject object,
                              const void* publicData) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    const auto* data = static_cast<const TVxGeneralPolygonData*>(publicData);
    TVxStatus result = kVxSuccess;
    // A count of 0 reserves nothing, as the room needed is found contour by contour in the loop
    // below.
    if (!EiWireFrame_Prologue(view, wireFrame, kEiWireFrameClipCheck, 0, &result)) {
        return result;
    }
    TVxWireFramePrimitive primitive = iPrimitive(wireFrame, data->generalPolygonAttributeSet);
    if (EiGeneralPolygon_GetPlaneEquation(object, data, &wireFrame->buffers.plane)) {
        primitive.flags |= kEiWireFramePrimitivePlane;
    }
    for (TVxUns32 c = 0; c < data->numContours; ++c) {
        const TVxGeneralPolygonContourData& contour = data->contours[c];
        // Reserving replaces only the point and outcode arrays, so the plane and colour set up
        // before the loop hold for all contours. When a reservation fails, the contours before it
        // have already been drawn.
        if (!EiWireFrame_ReserveVertexBuffers(&wireFrame->buffers, contour.numVertices)) {
            return kVxFailure;
        }
        // A larger contour may have moved the buffers, so the pointers copied into the primitive
        // are refreshed before each face.
        primitive.points4D = wireFrame->buffers.points4D;
        primitive.outcodes = wireFrame->buffers.outcodes;
        iDrawFace(wireFrame, &primitive, contour.vertices, contour.numVertices);
    }
    return kVxSuccess;
}

// A marker in its set's colour, or the highlight colour; the renderer's
// current colour stays as it is.
TVxStatus iDrawMarker(TVxViewObject view, void* rendererPrivate, TVxObject, const void* publicData) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    const auto* data = static_cast<const TVxMarkerData*>(publicData);
    TVxStatus result = kVxSuccess;
    // No clip check is needed to keep a marker out of a fully clipped region: iStartRegion gave
    // that region the empty routines, so the marker routine called below draws nothing.
    if (!EiWireFrame_Prologue(view, wireFrame, kEiWireFrameClipNoCheck, 1, &result)) {
        return result;
    }
    ColorRGB color = wireFrame->currentColor;
    TVxUns32 highlight = wireFrame->highlightState;
    if (Object* set = data->markerAttributeSet; set != nullptr) {
        EiAttributeSet_Get(set, kVxAttributeTypeDiffuseColor, &color);
        EiAttributeSet_Get(set, kVxAttributeTypeHighlightState, &highlight);
    }
    EiWireFrame_HighlightColor(wireFrame, highlight, &color);
    TVxWireFrameState* state = &wireFrame->state;
    // The routine is read from the state at the moment of drawing, because it changes with the
    // pixel type and clipping of each region.
    EiWireFrame_PlaceMarker(state, &data->location, data->xOffset, data->yOffset, data->bitmap.width,
                            data->bitmap.height, &data->bitmap, state->routines->bitmapMarker, &color);
    return kVxSuccess;
}

// A pixmap marker in its own pixels' colours; highlighted, in the highlight
// colour, red when there is none.
TVxStatus iDrawPixmapMarker(TVxViewObject view, void* rendererPrivate, TVxObject, const void* publicData) {
    TVxWireFramePrivate* wireFrame = iPrivate(rendererPrivate);
    const auto* data = static_cast<const TVxPixmapMarkerData*>(publicData);
    TVxStatus result = kVxSuccess;
    if (!EiWireFrame_Prologue(view, wireFrame, kEiWireFrameClipNoCheck, 1, &result)) {
        return result;
    }
    ColorRGB& color = wireFrame->buffers.color;
    // Red is stored first, and EiWireFrame_HighlightColor replaces it only when the highlight
    // style supplies a colour.
    color = {1, 0, 0};
    TVxUns32 highlight = wireFrame->highlightState;
    if (Object* set = data->pixmapMarkerAttributeSet; set != nullptr) {
        EiAttributeSet_Get(set, kVxAttributeTypeHighlightState, &highlight);
    }
    EiWireFrame_HighlightColor(wireFrame, highlight, &color);
    TVxWireFrameState* state = &wireFrame->state;
    // A null colour means that the pixmap's own pixels are used. Only a highlight value of exactly
    // 1 counts as highlighted, the same test as in EiWireFrame_HighlightColor, so a value of 2
    // keeps the pixmap's colours.
    EiWireFrame_PlaceMarker(state, &data->position, data->xOffset, data->yOffset, data->pixmap.width,
                            data->pixmap.height, &data->pixmap, state->routines->pixmapMarker,
                            highlight == 1 ? &color : nullptr);
    return kVxSuccess;
}

} // namespace

TVxBoolean EiWireFrame_Prologue(Object* view, TVxWireFramePrivate* wireFrame, EiWireFrameClipCheck check,
                                TVxUns32 count, TVxStatus* result) {
    *result = kVxSuccess;
    // False together with success means there is nothing to draw, either because the view's idle
    // check said stop or because no region is current. Callers return the stored result at once.
    // The idle check comes first, so geometry without a region still counts towards the interval.
    if (!EiWireFrame_IdleCheck(view, wireFrame) || wireFrame->state.region == nullptr) {
        return kVxFalse;
    }
    if (check != kEiWireFrameClipNoCheck &&
        EiDrawRegion_GetClipFlags(wireFrame->state.region) == kVxXDrawRegionClipAll) {
        *result = check == kEiWireFrameClipCheckPoint ? kVxFailure : kVxSuccess;
        return kVxFalse;
    }
    // From here on the shared arrays have room for count vertices, and stay in place until a
    // larger reservation.
    if (!EiWireFrame_ReserveVertexBuffers(&wireFrame->buffers, count)) {
        *result = kVxFailure;
        return kVxFalse;
    }
    return kVxTrue;
}

// Leaves the colour alone unless it returns true, so callers put their ordinary colour in first
// and may ignore the result.
TVxBoolean EiWireFrame_HighlightColor(const TVxWireFramePrivate* wireFrame, TVxUns32 highlight,
                                      ColorRGB* color) {
    return highlight == 1 && wireFrame->highlightStyle != nullptr &&
                   EiAttributeSet_Get(wireFrame->highlightStyle, kVxAttributeTypeDiffuseColor, color)
               ? kVxTrue
               : kVxFalse;
}

// Returns a pointer and not a copy, so the colour is valid only until the shared buffer or the
// renderer's current colour is next written.
const ColorRGB* EiWireFrame_RunColor(const TVxWireFramePrivate* wireFrame,
                                     const TVxWireFramePrimitive* primitive) {
    return (primitive->flags & kEiWireFramePrimitiveColor) != 0 ? primitive->color : &wireFrame->currentColor;
}

TVxFunctionPointer EiWireFrame_GeometryMetaHandler(TVxMethodType geometryType) {
    switch (geometryType) {
    case kVxGeometryTypePoint:
        return EiMethod_From(&iDrawPoint);
    case kVxGeometryTypeLine:
        return EiMethod_From(&iDrawLine);
    case kVxGeometryTypePolyLine:
        return EiMethod_From(&iDrawPolyLine);
    case kVxGeometryTypePolygon:
        return EiMethod_From(&iDrawPolygon);
    case kVxGeometryTypeTriangle:
        return EiMethod_From(&iDrawTriangle);
    case kVxGeometryTypeGeneralPolygon:
        return EiMethod_From(&iDrawGeneralPolygon);
    case kVxGeometryTypeMarker:
        return EiMethod_From(&iDrawMarker);
    case kVxGeometryTypePixmapMarker:
        return EiMethod_From(&iDrawPixmapMarker);
    case kVxGeometryTypeTriMesh:
        return EiMethod_From(&EiWireFrame_DrawTriMesh);
    case kVxGeometryTypePolyhedron:
        return EiMethod_From(&EiWireFrame_DrawPolyhedron);
    // A type added above needs a draw method that calls EiWireFrame_Prologue before using the
    // region or the vertex buffers, since neither is sure to exist until then.
    default:
        return nullptr;
    }
}
