// The recording view: strong definitions of the view services that the
// library's weak stand-ins answer otherwise.
#include "RecordingView.h"

#include "lib3d/core/EiShared.h"
#include "lib3d/core/math/EiMath.h"

namespace {

// The handle passed around as the view is the recorder itself, so the cast holds only for handles
// made from a VxRecordingView. A null handle stays null, and EiView_SubmitGeometry relies on that.
VxRecordingView* iRecorder(Object* view) {
    return reinterpret_cast<VxRecordingView*>(view);
}

template <typename T> std::optional<std::array<float, 3>> iTriple(Object* set, TVxAttributeType type) {
    T value;
    // Contains is asked first and a failed Get also gives nullopt, so value is read only after Get
    // has filled it.
    if (!EiAttributeSet_Contains(set, type) || !EiAttributeSet_Get(set, type, &value)) {
        return std::nullopt;
    }
    return VxArray(value);
}

// data is read by the leaf type of geometryClass. A type other than triangle, line or point is
// still recorded, but with no vertices and so without a chance of a hit.
void iRecord(VxRecordingView* recorder, ObjectClass* geometryClass, Object* geometry, const void* data) {
    VxReceived received{EiObjectClass_GetLeafType(geometryClass), geometry != nullptr, {}, {}};
    const auto vertices = [&](const TVxVertex3D* list, TVxUns32 count, Object* set) {
        // Snapshots hold values instead of set pointers, so a record stays readable after the
        // submitted sets have changed or gone.
        for (TVxUns32 i = 0; i < count; ++i) {
            received.vertices.push_back({VxArray(list[i].point), VxSnapshot(list[i].attributeSet)});
        }
        received.set = VxSnapshot(set);
    };
    if (received.type == kVxGeometryTypeTriangle) {
        const auto* triangle = static_cast<const TVxTriangleData*>(data);
        vertices(triangle->vertices, 3, triangle->triangleAttributeSet);
    } else if (received.type == kVxGeometryTypeLine) {
        const auto* line = static_cast<const TVxLineData*>(data);
        vertices(line->vertices, 2, line->lineAttributeSet);
    } else if (received.type == kVxGeometryTypePoint) {
        const auto* point = static_cast<const TVxPointData*>(data);
        const TVxVertex3D vertex{point->point, nullptr};
        vertices(&vertex, 1, point->pointAttributeSet);
    }
    // Only the first vertex decides, and a piece adds at most one hit: with hitBelowX at 2, a
    // triangle starting at x = 1 counts even if its other corners lie at 5.
    if (!received.vertices.empty() && received.vertices[0].point[0] < recorder->hitBelowX) {
        ++recorder->hits;
    }
    recorder->received.push_back(received);
}

} // namespace

// The order of the tests matters: a bounding view gathers points even for types in drawn and
// records nothing. A type that is not drawn is decomposed, and its pieces reach received only by
// being submitted through here again.
TVxStatus EiView_SubmitGeometry(Object* view, ObjectClass* geometryClass, Object* geometry,
                                const void* data) {
    VxRecordingView* recorder = iRecorder(view);
    if (recorder == nullptr) {
        EiError_Post(kVxErrorViewNotInLoop, "EiView_SubmitGeometry");
        return kVxFailure;
    }
    if (recorder->bounding) {
        return EiGeometry_AddBoundingBox(geometryClass, geometry, data, view);
    }
    if (recorder->drawn.count(EiObjectClass_GetLeafType(geometryClass)) != 0) {
        iRecord(recorder, geometryClass, geometry, data);
        return kVxSuccess;
    }
    return EiGeometry_SubmitDecomposition(geometryClass, geometry, data, view);
}

TVxStatus EiView_AddBoundingPoints(Object* view, TVxUns32 count, const Point3D* points, TVxUns32 stride) {
    VxRecordingView* recorder = iRecorder(view);
    for (TVxUns32 i = 0; i < count; ++i) {
        // stride counts bytes, so points can sit inside larger records: with a stride of 24, point
        // 2 is read at byte 48. Widening stride first keeps the product in size_t.
        const auto* point =
            reinterpret_cast<const Point3D*>(reinterpret_cast<const char*>(points) + size_t{stride} * i);
        EiBoundingBox_UnionPoint3D(&recorder->box, point, &recorder->box);
        ++recorder->boundPoints;
    }
    return kVxSuccess;
}

TVxStatus EiView_GetPick(Object* view, Object** pick) {
    *pick = iRecorder(view)->pick;
    return kVxSuccess;
}

// Every test's pick belongs to its own recording view; the hits live there.
namespace {
// EiPick_GetNumHits gets no view, so the current one is kept here as a plain pointer; it must be
// replaced or cleared before that view is destroyed.
VxRecordingView* gPickingView = nullptr;
}

void VxSetPickingView(VxRecordingView* view) {
    gPickingView = view;
}

TVxStatus EiPick_GetNumHits(Object* /*pick*/, TVxUns32* count) {
    *count = gPickingView != nullptr ? gPickingView->hits : 0;
    return kVxSuccess;
}

TVxBoolean EiView_RendererSupportsGeometry(Object* view, ObjectClass* geometryClass) {
    return iRecorder(view)->drawn.count(EiObjectClass_GetLeafType(geometryClass)) != 0 ? kVxTrue : kVxFalse;
}

// exists separates a null set from a set without attributes: both leave the optionals empty, but
// only the second sets exists.
VxSetSnapshot VxSnapshot(Object* set) {
    VxSetSnapshot snapshot;
    if (set == nullptr) {
        return snapshot;
    }
    snapshot.exists = true;
    snapshot.diffuse = iTriple<ColorRGB>(set, kVxAttributeTypeDiffuseColor);
    snapshot.normal = iTriple<Vector3D>(set, kVxAttributeTypeNormal);
    snapshot.transparency = iTriple<ColorRGB>(set, kVxAttributeTypeTransparencyColor);
    float ambient = 0;
    if (EiAttributeSet_Contains(set, kVxAttributeTypeAmbientCoefficient) &&
        EiAttributeSet_Get(set, kVxAttributeTypeAmbientCoefficient, &ambient)) {
        snapshot.ambient = ambient;
    }
    return snapshot;
}

TVxStatus VxSubmitObject(Object* geometry, VxRecordingView& view) {
    EiAPIGuard guard;
    return guard ? EiGeometry_SubmitObject(geometry, view.View()) : kVxFailure;
}

BoundingBox VxBoundObject(Object* geometry) {
    VxRecordingView view({}, true);
    VxSubmitObject(geometry, view);
    return view.box;
}

Object* VxNewSet(const VxSetValues& values) {
    Object* set = VxAttributeSet_New();
    if (values.diffuse) {
        VxAttributeSet_Add(set, kVxAttributeTypeDiffuseColor, &*values.diffuse);
    }
    if (values.normal) {
        VxAttributeSet_Add(set, kVxAttributeTypeNormal, &*values.normal);
    }
    if (values.transparency) {
        VxAttributeSet_Add(set, kVxAttributeTypeTransparencyColor, &*values.transparency);
    }
    if (values.ambient) {
        VxAttributeSet_Add(set, kVxAttributeTypeAmbientCoefficient, &*values.ambient);
    }
    return set;
}

// Reads the count without taking a reference, so the measurement does not change it.
TVxInt32 VxReferenceCount(Object* object) {
    return EiShared_GetData(object)->referenceCount;
}
