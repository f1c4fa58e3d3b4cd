// What the plug-in's benchmarks share: the frustum of an eye at the origin,
// the identity, and a draw context whose drawing slots do nothing, so that
// a figure measures the plug-in alone.
#pragma once

#include "lib3d/core/Vx.h"
#include "raster/Ax.h"

// A perspective frustum from the eye at the origin: W = -z, Z = z + 1.
inline constexpr Matrix4x4 kBenchPerspective = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, -1}, {0, 0, 1, 0}}};
inline constexpr Matrix4x4 kBenchIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

inline TAxDrawContext BenchNoDrawContext() {
    TAxDrawContext context{};
    context.plotPoint = [](TAxDrawContext*, const TAxShadedVertex*) {};
    context.plotLine = [](TAxDrawContext*, const TAxShadedVertex*, const TAxShadedVertex*) {};
    context.fillShadedTriangle = [](TAxDrawContext*, const TAxShadedVertex*, const TAxShadedVertex*,
                                    const TAxShadedVertex*, uint32_t) {};
    context.fillTexturedTriangle = [](TAxDrawContext*, const TAxTexturedVertex*, const TAxTexturedVertex*,
                                      const TAxTexturedVertex*, uint32_t) {};
    context.bindShadedVertices = [](TAxDrawContext*, uint32_t, const TAxShadedVertex*) {};
    context.bindTexturedVertices = [](TAxDrawContext*, uint32_t, const TAxTexturedVertex*) {};
    context.fillShadedMesh = [](TAxDrawContext*, uint32_t, const TAxIndexedTriangle*) {};
    context.fillTexturedMesh = [](TAxDrawContext*, uint32_t, const TAxIndexedTriangle*) {};
    return context;
}
