// The geometry test view, and stand-ins for the picking services that the
// geometry bundle's pick calls.
#include "GeometryTestSupport.h"

#include "lib3d/core/EiShared.h"
#include "lib3d/core/math/EiMath.h"

namespace {

template <typename T> std::optional<std::array<float, 3>> iTriple(Object* set, TVxAttributeType type) {
    T value;
    if (!EiAttributeSet_Contains(set, type) || !EiAttributeSet_Get(set, type, &value)) {
        return std::nullopt;
    }
    return TestArray(value);
}

void iRecord(TestGeometryView* recorder, TVxObjectType type, Object* geometry, const void* data) {
    if (recorder->inspect) {
        recorder->inspect(type, geometry, data);
    }
    TestReceived received{type, geometry != nullptr, {}, {}};
    const auto vertices = [&](const TVxVertex3D* list, TVxUns32 count, Object* set) {
        for (TVxUns32 i = 0; i < count; ++i) {
            received.vertices.push_back({TestArray(list[i].point), TestSnapshot(list[i].attributeSet)});
        }
        received.set = TestSnapshot(set);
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
    if (!received.vertices.empty() && received.vertices[0].point[0] < recorder->hitBelowX) {
        ++recorder->hits;
    }
    recorder->received.push_back(received);
}

} // namespace

TestGeometryView::TestGeometryView(std::initializer_list<TVxObjectType> drawn)
    : view(TestRendererOptions{.geometries = drawn}) {
    view.Recorder().onGeometry = [this](TVxObjectType type, Object* geometry, const void* data) {
        iRecord(this, type, geometry, data);
    };
    view.StartPass();
}

// Every test's pick belongs to its own view; the hits live there.
namespace {
TestGeometryView* gPickingView = nullptr;
}

TVxStatus EiView_GetPick(Object*, Object** pick) {
    *pick = gPickingView != nullptr ? gPickingView->pick : nullptr;
    return kVxSuccess;
}

void TestSetPickingView(TestGeometryView* view) {
    gPickingView = view;
}

TVxStatus EiPick_GetNumHits(Object* /*pick*/, TVxUns32* count) {
    *count = gPickingView != nullptr ? gPickingView->hits : 0;
    return kVxSuccess;
}

TestSetSnapshot TestSnapshot(Object* set) {
    TestSetSnapshot snapshot;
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

TVxStatus TestSubmitObject(Object* geometry, TestGeometryView& view) {
    EiAPIGuard guard;
    return guard ? EiGeometry_SubmitObject(geometry, view.View()) : kVxFailure;
}

BoundingBox TestBoundObject(Object* geometry) {
    EiAPIGuard guard;
    BoundingBox box{{0, 0, 0}, {0, 0, 0}, kVxTrue};
    Object* view = EiObjectHierarchy_NewObject(EiView_GetClass(), nullptr);
    if (view != nullptr && EiView_StartBoundingBox(view, kVxComputeBoundsExact)) {
        EiGeometry_SubmitObject(geometry, view);
        EXPECT_EQ(EiView_EndBoundingBox(view, &box), kVxViewStatusDone);
    }
    if (view != nullptr) {
        EiObject_Dispose(view);
    }
    return box;
}

Object* TestNewSet(const TestSetValues& values) {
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

TVxInt32 TestReferenceCount(Object* object) {
    return EiShared_GetData(object)->referenceCount;
}
