// NURB curves and patches against hand-written files: round trips in both
// byte orders and text, and orders and sizes the classes cannot draw
// refused with their reasons.
#include "MetafileWriteFixture.h"

namespace {

MfBytes Be() {
    return BigEndian();
}

// The knots are clamped: order zeros, even steps between, then order ones. Order 3 with 4 points
// gives 0 0 0 0.5 1 1 1. The stepped branch is reached only where order <= k < points, so its
// divisor is at least 2, even though a refused case has fewer points than its order.
MfBytes Curve(const MfBytes& o, uint32_t order, uint32_t points) {
    MfBytes data = o.Data();
    data.U32(order).U32(points);
    for (uint32_t i = 0; i < points; ++i)
        data.Floats({float(i), float(i % 2), 0, 1});
    for (uint32_t k = 0; k < points + order; ++k)
        data.F32(k < order ? 0.0f : k >= points ? 1.0f : float(k - order + 1) / float(points - order + 1));
    return o.Data().Object("nrbc", data);
}

// Columns go with the u order and rows with the v order, and the points lie row by row. The knots
// have no inner steps: orders 2 and 3 with 3 rows of 2 points give 0 0 1 1 for u and 0 0 0 1 1 1
// for v.
MfBytes Patch(const MfBytes& o, uint32_t uOrder, uint32_t vOrder, uint32_t rows, uint32_t columns) {
    MfBytes data = o.Data();
    data.U32(uOrder).U32(vOrder).U32(rows).U32(columns);
    for (uint32_t r = 0; r < rows; ++r)
        for (uint32_t c = 0; c < columns; ++c)
            data.Floats({float(c), float(r), 0, 1});
    for (uint32_t k = 0; k < columns + uOrder; ++k)
        data.F32(k < uOrder ? 0.0f : 1.0f);
    for (uint32_t k = 0; k < rows + vOrder; ++k)
        data.F32(k < vOrder ? 0.0f : 1.0f);
    return o.Data().Object("nrbp", data);
}

class NURBFormats : public MetafileWrite {
public:
    // Write releases the read file before its first pass, so the objects have to outlive that
    // file. The function runs once per pass and submits the same objects each time; the first one
    // refused ends that pass with 0.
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
    static std::string FileOf(const MfBytes& order, const MfBytes& object) {
        MfBytes file = order.Data();
        return file.Header().Raw(object.bytes).bytes;
    }
};

TEST_F(NURBFormats, CurvesAndPatchesRoundTripInBothByteOrdersAndThroughText) {
    // The plus turns each lambda into a plain function pointer, which gives the list a single
    // element type.
    for (const auto make : {+[](const MfBytes& o) { return Curve(o, 3, 4); },
                            +[](const MfBytes& o) { return Patch(o, 2, 3, 3, 2); }}) {
        const std::string bytes = FileOf(Be(), make(Be()));
        EXPECT_EQ(Rewrite(bytes), bytes);
        // Little-endian input comes out as the same big-endian bytes, since the normal mode writes
        // one byte order whatever was read.
        EXPECT_EQ(Rewrite(FileOf(LittleEndian(), make(LittleEndian()))), bytes);
        const std::string text = Rewrite(bytes, kVxFileModeText);
        EXPECT_EQ(Rewrite(text), bytes) << text;
    }
    const std::string text = Rewrite(FileOf(Be(), Patch(Be(), 2, 2, 2, 2)), kVxFileModeText);
    EXPECT_NE(text.find("# uOrder, vOrder"), std::string::npos);
    EXPECT_NE(text.find("# vKnots"), std::string::npos);
}

TEST_F(NURBFormats, OrdersAndSizesTheClassesCannotDrawAreRefused) {
    // The counts 0x10000 by 0x10000 multiply to 2^32, which is 0 in 32 bits, so a size check must
    // not rest on the wrapped product; that object holds nothing but its orders and counts.
    const struct {
        const char* name;
        MfBytes object;
    } cases[] = {
        {"curve of order 1", Curve(Be(), 1, 4)},
        {"curve of one point", Curve(Be(), 2, 1)},
        {"curve of order 40", Curve(Be(), 40, 41)},
        {"patch of one row", Patch(Be(), 2, 2, 1, 3)},
        {"patch of order 40", Patch(Be(), 40, 2, 2, 40)},
        {"counts beyond the object", Be().Object("nrbp", Be().U32(2).U32(2).U32(0x10000).U32(0x10000))},
        {"curve point of weight 0",
         Be().Object("nrbc", Be().U32(2).U32(2).Floats({0, 0, 0, 1, 1, 0, 0, 0}).Floats({0, 0, 1, 1}))},
        {"patch point of weight 0", Be().Object("nrbp", Be().U32(2)
                                                            .U32(2)
                                                            .U32(2)
                                                            .U32(2)
                                                            .Floats({0, 0, 0, 1, 1, 0, 0, 1})
                                                            .Floats({0, 1, 0, 1, 1, 1, 0, 0})
                                                            .Floats({0, 0, 1, 1, 0, 0, 1, 1}))},
    };
    for (const auto& c : cases) {
        ASSERT_NE(Open(FileOf(Be(), c.object)), nullptr) << c.name;
        EXPECT_EQ(VxFile_ReadObject(file), nullptr) << c.name;
    }
    // The refusal is a damaged object: passed over, and the next one read.
    ASSERT_NE(Open(FileOf(Be(), Be().Raw(Curve(Be(), 1, 4).bytes).Object("rset"))), nullptr);
    // A single read call answers with the second object, so the refused curve is passed over
    // inside that call.
    EXPECT_NE(Keep(VxFile_ReadObject(file)), nullptr);
    EXPECT_EQ(WarningText(), "Skipped for safety");
    const std::string bytes = FileOf(Be(), Patch(Be(), 2, 3, 3, 2));
    // Where the shortened file still opens, it is read as far as it goes. No result is compared;
    // the loop only asks that reading returns at every cut.
    for (size_t cut = 0; cut < bytes.size(); cut += 3) {
        if (Open(bytes.substr(0, cut)) != nullptr)
            ReadAll();
        Release();
    }
}

} // namespace
