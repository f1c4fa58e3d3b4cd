// Lights and cameras against hand-written files: the shared light data and
// camera parts written only when they differ from their defaults, the
// attenuation vectors, and round trips in both byte orders and text.
#include "MetafileWriteFixture.h"

#include <cstring>

#include "lib3d/core/VxCamera.h"
#include "lib3d/core/VxLight.h"

#include <array>
#include <utility>

namespace {

MfBytes Be() {
    return BigEndian();
}

// The object comes first in the container and so becomes its root, with the parts behind it.
// Data() starts an empty builder in the same byte order, so neither byte order needs its own
// version.
MfBytes Wrapped(const MfBytes& order, const MfBytes& object, std::initializer_list<MfBytes> children) {
    MfBytes body = order.Data().Raw(object.bytes);
    for (const MfBytes& child : children)
        body.Raw(child.bytes);
    return order.Data().Object("cntr", body);
}

// The same objects in the byte order of o. Parts are present just where they differ from the
// defaults, otherwise writing an object back would not give the same bytes. The round trip test
// picks entry 4 by its index, so new entries belong at the end.
std::vector<MfBytes> Layouts(const MfBytes& o) {
    const MfBytes d = o.Data();
    std::vector<MfBytes> layouts;
    layouts.push_back(d.Data().Object("pntl", d.Data().Floats({1, 2, 3, 1, 0, 0}).U32(1)));
    layouts.push_back(Wrapped(o, d.Data().Object("pntl", d.Data().Floats({1, 2, 3, 0, 1, 0}).U32(0)),
                              {d.Data().Object("lght", d.Data().U32(1).Floats({0.5f, 1, 0.5f, 0.25f}))}));
    // All but the first number equal the defaults, so a single differing value is enough for the
    // light data to be written.
    layouts.push_back(
        Wrapped(o, d.Data().Object("ambn"), {d.Data().Object("lght", d.Data().U32(0).Floats({1, 1, 1, 1}))}));
    layouts.push_back(d.Data().Object("drct", d.Data().Floats({0, 0, -1}).U32(0)));
    layouts.push_back(d.Data().Object(
        "spot", d.Data().Floats({0, 0, 5, 0, 0, -1}).U32(1).Floats({0, 0, 0, 0.5f, 0.75f}).U32(3)));
    layouts.push_back(d.Data().Object("vana", d.Data().Floats({1, 1.5f})));
    // The parts stand in the order in which the library writes them. Another order would read the
    // same but fail the comparison of bytes.
    layouts.push_back(Wrapped(o, d.Data().Object("orth", d.Data().Floats({-1, 1, 1, -1})),
                              {d.Data().Object("cmpl", d.Data().Floats({0, 0, 5, 0, 0, 0, 0, 1, 0})),
                               d.Data().Object("cmrg", d.Data().Floats({0.001f, 100})),
                               d.Data().Object("cmvp", d.Data().Floats({-1, 1, 2, 1}))}));
    layouts.push_back(d.Data().Object("vwpl", d.Data().Floats({1, 2, 3, 4, 5})));
    // A fall-off of no kind the labels name, kept as a binary file gives it.
    layouts.push_back(d.Data().Object(
        "spot", d.Data().Floats({0, 0, 5, 0, 0, -1}).U32(0).Floats({0, 1, 0, 0.5f, 0.75f}).U32(0xD1D1D1D1u)));
    return layouts;
}

class LightCameraFormats : public MetafileWrite {
public:
    // Reads all objects of a file and writes them in the same order, so that the result can be
    // compared with the input byte for byte.
    std::string Rewrite(const std::string& bytes, TVxUns32 mode = kVxFileModeNormal) {
        EXPECT_NE(Open(bytes), nullptr);
        const std::vector<TVxObject> objects = ReadAll();
        EXPECT_EQ(VxError_Get(nullptr), 0) << ErrorText();
        // The first refused submit ends the pass with 0, so an object that cannot be written is
        // not passed over in silence.
        return Write(mode, [&](TVxViewObject v) {
            for (TVxObject object : objects)
                if (!VxObject_Submit(object, v))
                    return 0;
            return 1;
        });
    }
    static std::string FileOf(const MfBytes& order, const MfBytes& object) {
        MfBytes file = order.Data();
        return file.Header().Raw(object.bytes).bytes;
    }
    TVxObject ReadOne(const MfBytes& object) {
        if (Open(FileOf(Be(), object)) == nullptr)
            return nullptr;
        return Keep(VxFile_ReadObject(file));
    }
};

TEST_F(LightCameraFormats, EachLayoutRoundTripsInBothByteOrdersAndThroughText) {
    const std::vector<MfBytes> big = Layouts(Be()), little = Layouts(LittleEndian());
    for (size_t i = 0; i < big.size(); ++i) {
        const std::string bytes = FileOf(Be(), big[i]);
        EXPECT_EQ(Rewrite(bytes), bytes) << i;
        // The little-endian file is compared with the big-endian bytes, since objects do not
        // remember the byte order they came in.
        EXPECT_EQ(Rewrite(FileOf(LittleEndian(), little[i])), bytes) << i;
        const std::string text = Rewrite(bytes, kVxFileModeText);
        // Going through text and back must give the binary file again, which shows that the text
        // form loses no value, not even in the floats.
        EXPECT_EQ(Rewrite(text), bytes) << i << "\n" << text;
    }
    EXPECT_NE(Rewrite(FileOf(Be(), big[4]), kVxFileModeText).find("# castsShadowns"), std::string::npos);
}

TEST_F(LightCameraFormats, SharedPartsAreWrittenOnlyWhenTheyDifferFromTheDefaults) {
    // The light data here equals the defaults, so the light is written without a container.
    TVxPointLightData point{{kVxTrue, 1, {1, 1, 1}}, kVxFalse, kVxAttenuationTypeNone, {0, 0, 0}};
    TVxObject light = Keep(VxPointLight_New(&point));
    // 8 bytes for type and size, then six floats and one integer: 7 * 4 = 28.
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(light, v); }).size(), 8 + 28u);
    point.lightData.brightness = 0.5f;
    light = Keep(VxPointLight_New(&point));
    const std::string bright = WriteObjects([&](TVxViewObject v) { return VxObject_Submit(light, v); });
    // One differing value brings in the container (8) and the light data (8 + 20, an integer and
    // four floats) around the unchanged 8 + 28 of the light.
    EXPECT_EQ(bright.size(), 8 + 8 + 28 + 8 + 20u);
    // The part starts behind the container's 8 bytes and the light's 8 + 28 = 36, at offset 44.
    EXPECT_EQ(bright.substr(8 + 36, 8), Be().Type("lght").U32(20).bytes);

    // The kind of attenuation is worked out from the vector. A second term beside a constant one
    // still gives inverse distance, and -0.0 counts as zero although its bits differ.
    for (const auto& [vector, kind] :
         {std::pair{std::array<float, 3>{0.25f, 3, 0}, kVxAttenuationTypeInverseDistance},
          {{0, 0, 2}, kVxAttenuationTypeInverseDistanceSquared},
          {{-0.0f, 0, 0}, kVxAttenuationTypeNone}}) {
        MfBytes data = Be();
        data.Floats({1, 2, 3, vector[0], vector[1], vector[2]}).U32(0);
        TVxPointLightData read{};
        ASSERT_EQ(VxPointLight_GetData(ReadOne(Be().Object("pntl", data)), &read), 1);
        EXPECT_EQ(read.attenuation, kind);
        // The file has no light data, so the brightness must be the default and not 0.
        EXPECT_EQ(read.lightData.brightness, 1.0f);
    }

    TVxViewAngleAspectCameraData camera{};
    // The file gives two numbers and nothing else, so the camera values checked below are all
    // defaults filled in by the reader.
    TVxObject read = ReadOne(Be().Object("vana", Be().Floats({1, 2})));
    ASSERT_EQ(VxViewAngleAspectCamera_GetData(read, &camera), 1);
    EXPECT_EQ(camera.cameraData.placement.cameraLocation.z, 1.0f);
    EXPECT_EQ(camera.cameraData.placement.upVector.y, 1.0f);
    // The divisor is 2^23, so the value is exact in a float and can be compared with ==. The far
    // limit below is the largest finite float.
    EXPECT_EQ(camera.cameraData.range.hither, 1.0f / 8388608.0f);
    EXPECT_EQ(camera.cameraData.range.yon, 3.40282347e+38f);
    EXPECT_EQ(camera.cameraData.viewPort.origin.x, -1.0f);
    EXPECT_EQ(camera.cameraData.viewPort.width, 2.0f);
    // Defaults filled in while reading must not turn into parts when writing: 8 bytes of type and
    // size and two floats are all that is left.
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(read, v); }).size(), 8 + 8u);
    camera.cameraData.range.hither = 0.001f;
    TVxObject near = Keep(VxViewAngleAspectCamera_New(&camera));
    const std::string ranged = WriteObjects([&](TVxViewObject v) { return VxObject_Submit(near, v); });
    EXPECT_NE(ranged.find("cmrg"), std::string::npos);
    // With a negative near limit no range part is written, and the file has the same 16 bytes as
    // with the defaults.
    camera.cameraData.range.hither = -1;
    near = Keep(VxViewAngleAspectCamera_New(&camera));
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(near, v); }).size(), 8 + 8u);
}

// A camera without a CameraViewPort shows the whole view, as a camera made
// by the library does; another view port, (-1, -1) among them, goes into
// the file and comes back.
TEST_F(LightCameraFormats, ACameraWithoutAViewPortShowsTheWholeView) {
    // The height runs down from the origin: the middle is at y = 1 - 2 / 2 = 0. From (-1, -1) it
    // would be at y = -2, so the sign of the origin matters.
    const TVxCameraViewPort whole{{-1, 1}, 2, 2};
    TVxCameraViewPort port{};
    TVxObject read = ReadOne(Be().Object("vana", Be().Floats({1, 2})));
    ASSERT_EQ(VxCamera_GetViewPort(read, &port), 1);
    EXPECT_EQ(std::memcmp(&port, &whole, sizeof port), 0);
    // The origin reaches the middle of the picture.
    Matrix4x4 toFrustum{};
    ASSERT_EQ(VxCamera_GetWorldToFrustum(read, &toFrustum), 1);
    Point3D centre{};
    // Lies on the line of sight of the default camera, so a view port that is off centre would
    // move x or y away from 0.
    const Point3D ahead{0, 0, -1};
    VxPoint3D_Transform(&ahead, &toFrustum, &centre);
    EXPECT_NEAR(centre.x, 0, 1e-6);
    EXPECT_NEAR(centre.y, 0, 1e-6);
    TVxViewAngleAspectCameraData camera{};
    ASSERT_EQ(VxViewAngleAspectCamera_GetData(read, &camera), 1);
    for (const TVxCameraViewPort& other :
         {TVxCameraViewPort{{-1, -1}, 2, 2}, TVxCameraViewPort{{0, 1}, 1, 1}}) {
        camera.cameraData.viewPort = other;
        TVxObject made = Keep(VxViewAngleAspectCamera_New(&camera));
        const std::string bytes = WriteObjects([&](TVxViewObject v) { return VxObject_Submit(made, v); });
        EXPECT_NE(bytes.find("cmvp"), std::string::npos);
        // WriteObjects gives the objects without the file header, so one is put in front before
        // reading them back.
        ASSERT_NE(Open(BigEndian().Header().bytes + bytes), nullptr);
        TVxObject back = Keep(VxFile_ReadObject(file));
        ASSERT_EQ(VxCamera_GetViewPort(back, &port), 1);
        EXPECT_EQ(std::memcmp(&port, &other, sizeof port), 0);
    }
}

TEST_F(LightCameraFormats, PartsOutsideTheirFamilyAreRefused) {
    // A camera range inside a light's container is dropped with a warning, while the light itself
    // is still read.
    EXPECT_NE(ReadOne(Wrapped(Be(), Be().Object("drct", Be().Floats({0, 0, 1}).U32(0)),
                              {Be().Object("cmrg", Be().Floats({1, 2}))})),
              nullptr);
    EXPECT_EQ(WarningText(), "Skipped for safety");
    for (const MfBytes& layout : Layouts(Be())) {
        const std::string bytes = FileOf(Be(), layout);
        // Every third offset is tried, from the empty file on. No result is checked: the calls
        // have to return without reading outside the data.
        for (size_t cut = 0; cut < bytes.size(); cut += 3) {
            if (Open(bytes.substr(0, cut)) != nullptr)
                ReadAll();
            Release();
        }
    }
}

} // namespace
