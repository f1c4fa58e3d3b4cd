// The box and the quadrics with their caps against hand-written files:
// defaults written as empty objects, files without ranges, caps and cap sets
// in their places, and every layout round trip in both orders and text.
#include "MetafileWriteFixture.h"

#include "lib3d/geometry/VxConic.h"

namespace {

MfBytes Be() {
    return BigEndian();
}

// The amount of red tells one set from another, so a set that ends up in the wrong place changes
// the bytes.
MfBytes Set(const MfBytes& order, float red) {
    return order.Data().Object("cntr",
                               order.Data().Object("attr").Object("kdif", order.Data().Floats({red, 0, 0})));
}

MfBytes Wrapped(const MfBytes& order, const MfBytes& object, std::initializer_list<MfBytes> children) {
    MfBytes body = order.Data().Raw(object.bytes);
    for (const MfBytes& child : children)
        body.Raw(child.bytes);
    return order.Data().Object("cntr", body);
}

// The array reference takes exactly four letters and the terminating zero, so a type name of
// another length doesn't compile.
MfBytes CapSet(const MfBytes& order, const char (&type)[5], float red) {
    return Wrapped(order, order.Data().Object(type), {Set(order, red)});
}

// Three axes and the origin (1, 2, 3), twelve floats in all, then four range values unless ranges
// is false.
MfBytes Solid(const MfBytes& o, bool ranges = true) {
    MfBytes data = o.Data();
    data.Floats({0, 0, 2, 1, 0, 0, 0, 1, 0, 1, 2, 3});
    if (ranges)
        data.Floats({0, 0.5f, 0, 1});
    return data;
}

// One example per layout, in the byte order of o. Other tests pick entries by index, the cylinder
// as 2 and the disk as 7, so new entries belong at the end.
std::vector<MfBytes> Layouts(const MfBytes& o) {
    const MfBytes d = o.Data();
    std::vector<MfBytes> layouts;
    MfBytes box = d.Data();
    box.Floats({2, 0, 0, 0, 1, 0, 0, 0, 1, 1, 1, 1});
    MfBytes faces = d.Data();
    faces.U32(6).U32(0).U32(2).U32(1).U32(4);
    layouts.push_back(Wrapped(o, d.Data().Object("box ", box),
                              {d.Data().Object("fasl", faces), Set(o, 1), Set(o, 0.5f), Set(o, 0.25f)}));
    layouts.push_back(d.Data().Object("box "));
    // The caps object comes first, then the four cap sets and finally the solid's own set. The
    // round trip compares bytes, so this has to be the order in which the writer puts them.
    layouts.push_back(
        Wrapped(o, d.Data().Object("cyln", Solid(o)),
                {d.Data().Object("caps", d.Data().U32(3)), CapSet(o, "icas", 1), CapSet(o, "tcas", 0.5f),
                 CapSet(o, "fcas", 0.25f), CapSet(o, "bcas", 0.125f), Set(o, 0.75f)}));
    layouts.push_back(Wrapped(o, d.Data().Object("cone", Solid(o)),
                              {d.Data().Object("caps", d.Data().U32(2)), CapSet(o, "bcas", 1)}));
    layouts.push_back(d.Data().Object("elpd", Solid(o)));
    MfBytes torus = d.Data();
    // The torus has one float more than the other solids, 0.5, between the origin and the four
    // range values.
    torus.Floats({0, 0, 2, 1, 0, 0, 0, 1, 0, 1, 2, 3, 0.5f, 0, 1, 0, 1});
    layouts.push_back(Wrapped(o, d.Data().Object("tors", torus), {d.Data().Object("caps", d.Data().U32(4))}));
    MfBytes ellipse = d.Data();
    ellipse.Floats({2, 0, 0, 0, 1, 0, 1, 1, 1, 0, 0.75f});
    layouts.push_back(d.Data().Object("elps", ellipse));
    MfBytes disk = d.Data();
    disk.Floats({2, 0, 0, 0, 1, 0, 1, 1, 1, 0, 1, 0, 0.5f});
    layouts.push_back(d.Data().Object("disk", disk));
    return layouts;
}

class ConicFormats : public MetafileWrite {
public:
    // Also requires that reading raised no error, so an object that was skipped with an error
    // can't pass unnoticed.
    std::string Rewrite(const std::string& bytes, TVxUns32 mode = kVxFileModeNormal) {
        EXPECT_NE(Open(bytes), nullptr);
        const std::vector<TVxObject> objects = ReadAll();
        EXPECT_EQ(VxError_Get(nullptr), 0) << ErrorText();
        return Write(mode, [&](TVxViewObject v) {
            for (TVxObject object : objects)
                if (!VxObject_Submit(object, v))
                    return 0;
            return 1;
        });
    }
    static std::string FileOf(const MfBytes& order, const MfBytes& object, uint16_t minor = 5) {
        MfBytes file = order.Data();
        file.Object("3DMF", order.Data().U16(1).U16(minor).U32(0).U32(0).U32(0));
        return file.Raw(object.bytes).bytes;
    }
    // Reads the first object of a big-endian file. A file that can't be opened gives null.
    TVxObject ReadOne(const MfBytes& object, uint16_t minor = 5) {
        if (Open(FileOf(Be(), object, minor)) == nullptr)
            return nullptr;
        return Keep(VxFile_ReadObject(file));
    }
};

TEST_F(ConicFormats, EachLayoutRoundTripsInBothByteOrdersAndThroughText) {
    // Both lists come from the same function, so equal indices mean the same object in the two
    // byte orders.
    const std::vector<MfBytes> big = Layouts(Be()), little = Layouts(LittleEndian());
    for (size_t i = 0; i < big.size(); ++i) {
        const std::string bytes = FileOf(Be(), big[i]);
        EXPECT_EQ(Rewrite(bytes), bytes) << i;
        EXPECT_EQ(Rewrite(FileOf(LittleEndian(), little[i])), bytes) << i;
        const std::string text = Rewrite(bytes, kVxFileModeText);
        EXPECT_EQ(Rewrite(text), bytes) << i << "\n" << text;
    }
}

TEST_F(ConicFormats, DefaultsAreWrittenEmptyAndRangesTakeTheirDefaultsInOldFiles) {
    // These are the default values, with a -0.0f among them: negative zero compares equal to zero
    // and must not force the data to be written.
    TVxBoxData box{{0, -0.0f, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, nullptr, nullptr};
    TVxObject object = Keep(VxBox_New(&box));
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(object, v); }),
              Be().Object("box ").bytes);
    // The next float above 1 already counts as different, so the comparison with the default has
    // no tolerance. The full object takes 8 bytes of type and size and 12 * 4 = 48 of data.
    box.orientation.x = 1.0000001f;
    object = Keep(VxBox_New(&box));
    EXPECT_EQ(WriteObjects([&](TVxViewObject v) { return VxObject_Submit(object, v); }).size(), 8 + 48u);

    TVxBoxData read{};
    // The other direction: a box without data is read with the default axes.
    ASSERT_EQ(VxBox_GetData(ReadOne(Be().Object("box ")), &read), 1);
    EXPECT_EQ(read.orientation.x, 1.0f);
    EXPECT_EQ(read.minorAxis.z, 1.0f);
    VxBox_EmptyData(&read);

    TVxCylinderData cylinder{};
    // A version 1.0 file whose cylinder ends after the origin. The range ends become 1, and the
    // fields that are present are still read in their places.
    ASSERT_EQ(VxCylinder_GetData(ReadOne(Be().Object("cyln", Solid(Be(), false)), 0), &cylinder), 1);
    EXPECT_EQ(cylinder.uMax, 1.0f);
    EXPECT_EQ(cylinder.vMax, 1.0f);
    EXPECT_EQ(cylinder.origin.z, 3.0f);
    VxCylinder_EmptyData(&cylinder);

    // Entry 2 is the cylinder with caps 3, which text spells as two names joined by a bar. Entry 7
    // below is the disk.
    const std::string text = Rewrite(FileOf(Be(), Layouts(Be())[2]), kVxFileModeText);
    EXPECT_NE(text.find("Caps ( Top | Bottom"), std::string::npos) << text;
    EXPECT_NE(Rewrite(FileOf(Be(), Layouts(Be())[7]), kVxFileModeText).find("# major radius"),
              std::string::npos);
    // Caps 0 write no Caps object.
    EXPECT_EQ(Rewrite(FileOf(Be(), Be().Object("elpd", Solid(Be())))).find("caps"), std::string::npos);
}

TEST_F(ConicFormats, CapElementsGoOnlyWhereTheyBelong) {
    // A top cap set doesn't belong to a cone. It is skipped with a warning and the cone is still
    // read.
    EXPECT_NE(ReadOne(Wrapped(Be(), Be().Object("cone", Solid(Be())), {CapSet(Be(), "tcas", 1)})), nullptr);
    EXPECT_EQ(WarningText(), "Skipped for safety");
    EXPECT_NE(ReadOne(Wrapped(Be(), Be().Object("disk"), {Be().Object("caps", Be().U32(1))})), nullptr);
    // Two interior cap sets, the second with an rset before its attributes. The duplicate raises a
    // warning, and the later one wins: red is 0.5 and not 1.
    TVxObject cylinder =
        ReadOne(Wrapped(Be(), Be().Object("cyln", Solid(Be())),
                        {CapSet(Be(), "icas", 1),
                         Wrapped(Be(), Be().Object("icas"), {Be().Object("rset"), Set(Be(), 0.5f)})}));
    EXPECT_EQ(WarningText(), "Duplicate CapAttributeSet");
    TVxCylinderData data{};
    ASSERT_EQ(VxCylinder_GetData(cylinder, &data), 1);
    ColorRGB colour{};
    EXPECT_EQ(VxAttributeSet_Get(data.interiorAttributeSet, kVxAttributeTypeDiffuseColor, &colour), 1);
    EXPECT_EQ(colour.r, 0.5f);
    VxCylinder_EmptyData(&data);
    for (const MfBytes& layout : Layouts(Be())) {
        const std::string bytes = FileOf(Be(), layout);
        // Cuts at every third byte to keep the number of reads down. Nothing is asserted about the
        // truncated files, and what was read is released before the next cut.
        for (size_t cut = 0; cut < bytes.size(); cut += 3) {
            if (Open(bytes.substr(0, cut)) != nullptr)
                ReadAll();
            Release();
        }
    }
}

} // namespace
