// The hand-made renderer record of the pipeline tests.
#include "tests/irplugin/PipelineRig.h"

#include "irplugin/IRScene.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

// Builds a renderer record that the stages can run on without a view. The constructor makes a
// pixel buffer, a drawing context and a region, then fills the record with identity matrices and
// plain lighting values. SetMesh and the attribute calls store copies of the test's data, and
// Relink points the current mesh at those copies. The record holds pointers into the rig itself,
// so the rig must outlive every use of its state.
constexpr Matrix4x4 kIdentity = {{{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {0, 0, 0, 1}}};

} // namespace

PipelineRig::PipelineRig(int32_t width, int32_t height, uint32_t features)
    : PipelineRig(width, height, features, 0) {}

std::unique_ptr<PipelineRig> PipelineRig::Software(int32_t width, int32_t height, uint32_t pixelType) {
    // Plain new is used because the constructor taking a pixel type is private and out of reach of
    // make_unique.
    std::unique_ptr<PipelineRig> rig(new PipelineRig(width, height, 0x1E003, pixelType));
    // A failed context is reported without stopping the test, so the pointer can be null here.
    if (rig->context != nullptr) {
        rig->context->beginFrame(rig->context, nullptr, nullptr);
    }
    return rig;
}

// Pixel type 0: the spy engine's 32-bit pixels.
PipelineRig::PipelineRig(int32_t width, int32_t height, uint32_t features, uint32_t pixelType)
    : state(std::make_unique<IRRendererState>()), pixels(size_t(width) * height) {
    const bool spy = pixelType == 0;
    if (spy) {
        SpyEngines::AcceptMemory(0);
    }
    // The buffer has 32 bits per pixel whatever the format. At 16 bits a row of 100 pixels takes
    // 200 bytes, not 400, so rows are packed into the first half and a reader must step by the
    // real row length.
    const int32_t bytes = spy || pixelType == kAxPixel_RGB32 || pixelType == kAxPixel_ARGB32 ? 4 : 2;
    TAxDevice device{};
    device.kind = kAxDevice_Memory;
    device.memory = {width * bytes, spy ? kAxPixel_ARGB32 : pixelType, width, height, pixels.data()};
    const TAxRect rect{0, width, 0, height};
    TAxEngine* engine = spy ? SpyEngines::Engine(0) : AxDeviceGetFirstEngine(&device);
    // EXPECT and not ASSERT, because a constructor cannot return early the way ASSERT does. On
    // failure context stays null, which the destructor checks.
    EXPECT_EQ(AxDrawContextNew(&device, &rect, nullptr, engine, 0, &context), kAxErr_None);
    // Drops what making the context recorded, so a test sees just the calls it causes.
    SpyEngines::ClearCalls();
    IRScene_New(state.get());
    // Half the size less 0.01 keeps the far edge inside the last pixel: for 100 pixels the scale
    // is 49.995 and X / W = 1 lands on 99.99. The y scale is negative because device rows run
    // downwards.
    region = {context, (float(width) - 0.01f) * 0.5f, (float(height) - 0.01f) * -0.5f, features};
    IRRendererState& s = *state;
    s.currentRegionContext = &region;
    s.localToWorld = s.localToWorldInverseTranspose = s.localToFrustum = s.worldToFrustum = kIdentity;
    s.perspective = kVxTrue;
    s.cameraLocation = {0, 0, 0};
    s.illumination = kIRIlluminationLambert;
    // The colour pointers refer to the record's own fallback fields, so a test changes a colour by
    // writing the field or by redirecting the pointer.
    s.diffuseColor = &s.fallbackDiffuseColor;
    s.specularColor = &s.fallbackSpecularColor;
    s.transparencyColor = &s.fallbackTransparencyColor;
    s.ambientCoefficient = 1.0f;
    s.specularControl = 4.0f;
}

PipelineRig::~PipelineRig() {
    IRScene_Delete(state.get());
    if (context != nullptr) {
        AxDrawContextDelete(context);
    }
}

// Call this before adding attributes. Attributes already added stay attached, so they must still
// have one value per point or triangle of the new mesh.
void PipelineRig::SetMesh(const std::vector<Point3D>& p, const std::vector<TVxTriMeshTriangleData>& t) {
    points = p;
    triangles = t;
    IRRendererState& s = *state;
    const auto n = static_cast<TVxUns32>(points.size());
    const auto tn = static_cast<TVxUns32>(triangles.size());
    for (IRArray* array :
         {&s.worldVertices, &s.clipVertices, &s.clipCodes, &s.vertexSlots, &s.deviceVertices,
          &s.texturedVertices, &s.shadedVertices, &s.texturedClipVertices, &s.shadedClipVertices}) {
        // The extra element gives even an empty mesh real memory to clear. Zeroed clip codes mean
        // that every point counts as inside until a test or a stage says otherwise.
        ASSERT_TRUE(IRArray_Reserve(array, n + 1));
        memset(array->data, 0, size_t{n + 1} * array->elementSize);
        array->count = 0;
    }
    for (IRArray* array : {&s.faceNormals, &s.faceClasses, &s.triangles}) {
        ASSERT_TRUE(IRArray_Reserve(array, tn + 1));
        memset(array->data, 0, size_t{tn + 1} * array->elementSize);
        array->count = 0;
    }
    s.clipVertices.count = s.clipCodes.count = s.vertexSlots.count = n;
    Relink();
}

void PipelineRig::AddAttribute(std::vector<Attribute>* list, TVxAttributeType type, const void* data,
                               size_t bytes) {
    Attribute a{type, std::vector<unsigned char>(bytes)};
    memcpy(a.bytes.data(), data, bytes);
    list->push_back(std::move(a));
    // The list has grown and may have moved its elements, so the mesh's pointers are made again.
    Relink();
}

// Rebuilds the mesh from nothing, which discards fields a test has set through Mesh(). Such fields
// have to be set after the last SetMesh or attribute call.
void PipelineRig::Relink() {
    vertexEntries.clear();
    for (Attribute& a : vertexAttributes) {
        vertexEntries.push_back({a.type, a.bytes.data(), nullptr});
    }
    triangleEntries.clear();
    for (Attribute& a : triangleAttributes) {
        triangleEntries.push_back({a.type, a.bytes.data(), nullptr});
    }
    mesh = {};
    mesh.numPoints = static_cast<TVxUns32>(points.size());
    mesh.points = points.data();
    mesh.numTriangles = static_cast<TVxUns32>(triangles.size());
    mesh.triangles = triangles.data();
    mesh.numVertexAttributeTypes = static_cast<TVxUns32>(vertexEntries.size());
    mesh.vertexAttributeTypes = vertexEntries.data();
    mesh.numTriangleAttributeTypes = static_cast<TVxUns32>(triangleEntries.size());
    mesh.triangleAttributeTypes = triangleEntries.data();
    state->currentMesh = &mesh;
}

IRWorkVertex PipelineRig::Work(float x, float y, float z, float w, float r) const {
    IRWorkVertex v{};
    v.x = x, v.y = y, v.z = z, v.w = w;
    const IRClipCodes codes = IRClip_Codes(x, y, z, w);
    v.outcode = codes.outcode;
    v.onPlane = codes.onPlane;
    v.device.red = r;
    // A vertex outside any plane keeps a device record of zeros apart from its red, since it has
    // no place in the region until it is clipped.
    if (v.outcode == 0) {
        IRWorkVertex_Project(&v, region.scaleX, region.scaleY);
    }
    return v;
}

void PipelineRig::SetLights(const std::vector<IRLightRecord>& lights, ColorRGB ambient) {
    IRRendererState& s = *state;
    // One more than needed, so that an empty list of lights also has memory behind it.
    ASSERT_TRUE(IRArray_Reserve(&s.lightList, static_cast<TVxUns32>(lights.size()) + 1));
    std::copy(lights.begin(), lights.end(), IRArray_Data<IRLightRecord>(s.lightList));
    s.lightList.count = static_cast<TVxUns32>(lights.size());
    s.ambientColor = ambient;
}

// Returns copies, which remain usable after the spies' shared record is cleared, as making another
// rig does.
std::vector<SpyCall> SpyTriangles() {
    std::vector<SpyCall> found;
    for (const SpyCall& call : SpyEngines::calls) {
        if (call.slot == kAxSlot_FillShadedTriangle || call.slot == kAxSlot_FillTexturedTriangle) {
            found.push_back(call);
        }
    }
    return found;
}
