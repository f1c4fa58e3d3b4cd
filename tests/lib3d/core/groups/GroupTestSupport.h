// Fixture of the scene leaf and group tests: a running library and a view in
// the first pass of a loop with a test renderer.
#pragma once

#include "tests/lib3d/core/TestSupport.h"
#include "tests/lib3d/view/RecordingRenderer.h"

#include "lib3d/core/EiSceneLeaf.h"
#include "lib3d/core/EiSceneSeams.h"

#include "lib3d/core/VxX.h"

#include <cmath>

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        view.StartPass();
        view.Recorder().Clear(); // the pass start's default attribute set
    }

    // p x local-to-world of the view.
    Point3D Placed(Point3D p) {
        const Matrix4x4 m = view.LocalToWorld();
        Point3D out;
        VxPoint3D_Transform(&p, &m, &out);
        return out;
    }

    size_t Pushes() { return view.Recorder().Count(kVxXMethodTypeRendererPush); }
    size_t Pops() { return view.Recorder().Count(kVxXMethodTypeRendererPop); }
    // The objects other than groups that reached the renderer's object submit.
    std::vector<Object*> Submitted() {
        std::vector<Object*> objects;
        for (const TestRendererCall& call : view.Recorder().calls) {
            if (call.code == kVxXMethodTypeRendererSubmitObject &&
                EiClass_TypeAt(call.object->theClass, 2) != kVxShapeTypeGroup) {
                objects.push_back(call.object);
            }
        }
        return objects;
    }
    // The objects handed to one of the renderer's submit methods.
    std::vector<Object*> HandedTo(TVxMethodType code) {
        std::vector<Object*> objects;
        for (const TestRendererCall& call : view.Recorder().calls) {
            if (call.code == code) {
                objects.push_back(call.object);
            }
        }
        return objects;
    }
    EiTransformState* TransformState() {
        return static_cast<EiTransformState*>(EiView_GetStatePointer(view.Handle(), EiTransform_GetClass()));
    }

    TestLibrary library;
    TestView view;
};

// The projected (x/w, y/w, z/w) of a world point.
inline Point3D TestProject(const Matrix4x4& m, Point3D p) {
    const RationalPoint4D in = {p.x, p.y, p.z, 1};
    RationalPoint4D out;
    VxRationalPoint4D_Transform(&in, &m, &out);
    return {out.x / out.w, out.y / out.w, out.z / out.w};
}

#define EXPECT_POINT_NEAR(actual, ex, ey, ez)                                                                \
    do {                                                                                                     \
        const Point3D vxActual = (actual);                                                                   \
        EXPECT_NEAR(vxActual.x, (ex), 1e-5);                                                                 \
        EXPECT_NEAR(vxActual.y, (ey), 1e-5);                                                                 \
        EXPECT_NEAR(vxActual.z, (ez), 1e-5);                                                                 \
    } while (0)
