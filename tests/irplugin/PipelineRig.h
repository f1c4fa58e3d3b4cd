// A renderer record set up by hand for the pipeline's stages, kernels and
// clippers, without a view: identity matrices, a perspective camera at the
// origin, no lights, and a region drawing into a spy engine's context of
// the given size. Tests set the fields they need on State().
#pragma once

#include "irplugin/IRRenderer.h"
#include "tests/irplugin/SpyEngine.h"

#include <memory>
#include <vector>

class PipelineRig {
public:
    explicit PipelineRig(int32_t width = 100, int32_t height = 100, uint32_t features = 0x1E003);
    // A rig drawing into the software engine's pixels of a pixel type
    // (16 or 32 bits) with a depth buffer, its frame begun.
    static std::unique_ptr<PipelineRig> Software(int32_t width, int32_t height, uint32_t pixelType);
    ~PipelineRig();
    PipelineRig(const PipelineRig&) = delete;
    PipelineRig& operator=(const PipelineRig&) = delete;

    IRRendererState* State() const { return state.get(); }
    TAxDrawContext* Context() const { return context; }
    // The colour buffer (rows of width pixels of the pixel type).
    const std::vector<uint32_t>& Pixels() const { return pixels; }

    // The mesh of these points and triangles becomes the current mesh, with
    // every per-point and per-triangle array reserved for it (the emit and
    // clip arrays for the points, the list for the triangles) and counted as
    // a draw mode counts them before clipping.
    void SetMesh(const std::vector<Point3D>& points,
                 const std::vector<TVxTriMeshTriangleData>& triangles = {});
    // A vertex attribute of the current mesh (values one per point).
    template <typename T> void AddVertexAttribute(TVxAttributeType type, const std::vector<T>& values) {
        AddAttribute(&vertexAttributes, type, values.data(), values.size() * sizeof(T));
    }
    template <typename T> void AddTriangleAttribute(TVxAttributeType type, const std::vector<T>& values) {
        AddAttribute(&triangleAttributes, type, values.data(), values.size() * sizeof(T));
    }
    TVxTriMeshData& Mesh() { return mesh; }

    // A work vertex at clip coordinates, with its codes and, inside, its
    // device record projected; its colour is red r.
    IRWorkVertex Work(float x, float y, float z, float w = 1, float r = 0) const;

    // The lights the scene component would have made.
    void SetLights(const std::vector<IRLightRecord>& lights, ColorRGB ambient = {0, 0, 0});

private:
    PipelineRig(int32_t width, int32_t height, uint32_t features, uint32_t pixelType);
    struct Attribute {
        TVxAttributeType type;
        std::vector<unsigned char> bytes;
    };
    void AddAttribute(std::vector<Attribute>* list, TVxAttributeType type, const void* data, size_t bytes);
    void Relink();

    std::unique_ptr<IRRendererState> state;
    IRRegionContext region{};
    TAxDrawContext* context = nullptr;
    std::vector<uint32_t> pixels;
    TVxTriMeshData mesh{};
    std::vector<Point3D> points;
    std::vector<TVxTriMeshTriangleData> triangles;
    std::vector<Attribute> vertexAttributes, triangleAttributes;
    std::vector<TVxTriMeshAttributeData> vertexEntries, triangleEntries;
};

// The triangle calls of the spies (slots 8 and 9), in order.
std::vector<SpyCall> SpyTriangles();
