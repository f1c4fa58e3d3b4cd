// Fixture of the scene leaf and group tests: a running library and a
// recording view in a pass.
#pragma once

#include "tests/lib3d/core/VxTestSupport.h"
#include "tests/lib3d/core/groups/RecordingView.h"

#include "lib3d/core/EiSceneSeams.h"

#include "lib3d/core/VxX.h"

#include <cmath>

class SceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        view.StartPass();
    }

    // p x local-to-world of the view.
    Point3D Placed(Point3D p) {
        const Matrix4x4 m = view.LocalToWorld();
        Point3D out;
        VxPoint3D_Transform(&p, &m, &out);
        return out;
    }

    VxLibrary library;
    RecordingView view;
};

// The projected (x/w, y/w, z/w) of a world point.
inline Point3D VxProject(const Matrix4x4& m, Point3D p) {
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
