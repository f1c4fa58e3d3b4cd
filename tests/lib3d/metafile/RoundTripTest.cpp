// Round trips: hand-written files read and written back give the same
// bytes, from either byte order, and through the text form.
#include "MetafileWriteFixture.h"

#include "tests/lib3d/core/TestSupport.h"

namespace {

MfBytes Be() {
    return BigEndian();
}

// A file of every kind of object whose format this library writes, in the
// order and layout the writer gives them (elements in ascending type order).
MfBytes Scene(const MfBytes& order) {
    // d itself stays empty: each d.Data() starts a separate payload in the same byte order, so
    // this one description serves for both encodings.
    const MfBytes d = order.Data();
    MfBytes set = order.Data();
    // set is a finished container, ready to be nested with Raw in two places below; every holds
    // only a container's contents and gets its wrapper where it joins the scene.
    set.Object("cntr", d.Data()
                           .Object("attr")
                           .Object("nrml", d.Data().Floats({0, 0, 1}))
                           .Object("kdif", d.Data().Floats({0.5f, 0.25f, 1})));
    MfBytes every = order.Data();
    every.Object("attr")
        .Object("sruv", d.Data().Floats({0.5f, 1}))
        .Object("shuv", d.Data().Floats({0.25f, 0}))
        .Object("nrml", d.Data().Floats({1, 0, 0}))
        .Object("camb", d.Data().F32(0.75f))
        .Object("kdif", d.Data().Floats({1, 0.5f, 0}))
        .Object("kspc", d.Data().Floats({1, 1, 1}))
        .Object("cspc", d.Data().F32(8))
        .Object("kxpr", d.Data().Floats({0.5f, 0.5f, 0.5f}))
        .Object("srtn", d.Data().Floats({1, 0, 0, 0, 1, 0}))
        .Object("hlst", d.Data().U32(1));
    MfBytes scene = order.Data();
    scene.Header();
    scene.Object("bgng", d.Data().Object("dspg").Object("dgst", d.Data().U32(17)));
    scene.Object("rott", d.Data().U32(1).F32(1.5f));
    scene.Object("trns", d.Data().Floats({1, 2, 3}));
    // The same type appears in two sizes: 12 bytes when a 0 is followed by two integers, 8 bytes
    // when a 1 is followed by one float.
    scene.Object("sbdv", d.Data().U32(0).U32(10).U32(12));
    scene.Object("sbdv", d.Data().U32(1).F32(0.5f));
    scene.Object("pkid", d.Data().U32(7)).Object("pkpt", d.Data().U32(1));
    scene.Object("anti", d.Data().U32(1).U32(3).F32(0.5f));
    scene.Object("bckf", d.Data().U32(2)).Object("fist", d.Data().U32(1)).Object("intp", d.Data().U32(2));
    scene.Object("ofdr", d.Data().U32(1)).Object("rcsh", d.Data().U32(0));
    scene.Object("cntr", d.Data().Raw(MfMesh(order, 4, 2, true).bytes).Raw(set.bytes));
    scene.Object("cntr", d.Data().Object("high").Raw(set.bytes));
    scene.Object("endg");
    scene.Object("rset");
    scene.Object("mtrx", d.Data().Floats({1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 5, 6, 7, 1}));
    scene.Object("rtap", d.Data().U32(2).F32(0.5f).Floats({1, 2, 3}));
    scene.Object("rtaa", d.Data().Floats({0, 0, 0, 0, 0, 1}).F32(2));
    scene.Object("scal", d.Data().Floats({2, 2, 2})).Object("qtrn", d.Data().Floats({1, 0, 0, 0}));
    scene.Object("cntr", every);
    // The explicit length 8 keeps the three zero bytes; without it the string would end at the
    // first zero and hold only the 5 letters.
    scene.Object("strc", d.Data().Raw(std::string("hello\0\0\0", 8)));
    scene.Object("bgng", d.Data().Object("grup")).Raw(MfMesh(order, 3, 1, false).bytes).Object("endg");
    scene.Raw(MfMesh(order, 255, 255, true).bytes);
    return scene;
}

class RoundTrip : public MetafileWrite {
public:
    // The objects of a file written again in binary, without the header.
    std::string Rewrite(const std::string& bytes, TVxUns32 mode = kVxFileModeNormal) {
        EXPECT_NE(Open(bytes), nullptr);
        const std::vector<TVxObject> objects = ReadAll();
        // Checked before writing starts, so an error or warning found here comes from opening or
        // reading the input.
        EXPECT_EQ(VxError_Get(nullptr), 0);
        EXPECT_EQ(VxWarning_Get(nullptr), 0);
        // Objects are submitted in the order they were read, and the callback gives up with 0 at
        // the first one refused.
        const std::string written = Write(mode, [&](TVxViewObject v) {
            for (TVxObject object : objects)
                if (!VxObject_Submit(object, v))
                    return 0;
            return 1;
        });
        EXPECT_EQ(submitted, 1);
        return written;
    }
};

TEST_F(RoundTrip, ABinaryFileIsWrittenBackByteForByte) {
    const std::string big = Scene(BigEndian()).bytes;
    EXPECT_EQ(Rewrite(big), big);
    // Normal mode writes big-endian whatever the input's order: the 17 in dgst arrives as 11 00 00
    // 00 and must leave as 00 00 00 11.
    EXPECT_EQ(Rewrite(Scene(LittleEndian()).bytes), big);
}

TEST_F(RoundTrip, TheTextFormReadsBackToTheSameObjects) {
    const std::string big = Scene(BigEndian()).bytes;
    const std::string text = Rewrite(big, kVxFileModeText);
    // The text is judged by turning it back into binary, so a value lost or rounded in the text
    // form shows up as differing bytes.
    EXPECT_EQ(Rewrite(text), big) << text;
    // The same text again, but for the name the header's pointer is given.
    const auto body = [](const std::string& t) { return t.substr(t.find('\n')); };
    // body cuts at the first newline, leaving out the header line; a text with no newline would
    // make substr throw.
    EXPECT_EQ(body(Rewrite(text, kVxFileModeText)), body(text));
}

} // namespace

namespace {

// Writing under failing allocations ends cleanly each time and leaks nothing.
TEST_F(RoundTrip, WritingFailsCleanlyWhenAllocationsFail) {
    ASSERT_NE(Open(Scene(BigEndian()).bytes), nullptr);
    const std::vector<TVxObject> objects = ReadAll();
    // Reading is finished before the sweep, so the allocations made to fail belong to writing
    // alone, and the objects must remain usable without their file.
    ReleaseFile();
    TestSweepAllocationFailures([&] {
        TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
        TVxFileObject out = VxFile_New();
        TVxViewObject writer = VxView_New();
        bool done = storage != nullptr && out != nullptr && writer != nullptr &&
                    VxFile_SetStorage(out, storage) == 1 && VxFile_OpenWrite(out, kVxFileModeNormal) == 1;
        if (done && VxView_StartWriting(writer, out) == 1) {
            // The submit stands to the left of && so that it still runs after an earlier failure;
            // done can only go from true to false.
            for (TVxObject object : objects)
                done = VxObject_Submit(object, writer) == 1 && done;
            // Likewise called first, so a pass that was started is ended even when a submit
            // failed.
            done = VxView_EndWriting(writer) == kVxViewStatusDone && done;
        } else {
            // done is still true here if only VxView_StartWriting failed, so it has to be cleared.
            done = false;
        }
        // Closing is tried whenever the file object exists, even if it was never opened; by then
        // done is already false, so the result of that close changes nothing.
        if (out != nullptr)
            done = VxFile_Close(out) == 1 && done;
        // Any of the three may be null after a failed allocation, and those that exist are
        // released on every path.
        for (TVxObject object : {storage, out, writer})
            if (object != nullptr)
                VxObject_Dispose(object);
        return done;
    });
}

// A write cancelled through the view writes nothing more and ends the pass
// as cancelled; what was written stays in the storage.
TEST_F(RoundTrip, ACancelledWriteEndsAsCancelled) {
    ASSERT_NE(Open(Scene(BigEndian()).bytes), nullptr);
    const std::vector<TVxObject> objects = ReadAll();
    ReleaseFile();
    const std::string written = Write(kVxFileModeNormal, [&](TVxViewObject v) {
        VxObject_Submit(objects[0], v);
        EXPECT_EQ(VxView_Cancel(v), 1);
        // Submitting after the cancel still reports 1, so the caller learns of it from the final
        // status and not from these calls.
        for (size_t i = 1; i < objects.size(); ++i)
            EXPECT_EQ(VxObject_Submit(objects[i], v), 1);
        return 1;
    });
    EXPECT_EQ(status, kVxViewStatusCancelled);
    const std::string whole = Scene(BigEndian()).bytes;
    // Strictly shorter shows that later objects were left out; the prefix check shows that what
    // did get written matches the full file byte for byte.
    EXPECT_LT(written.size(), whole.size());
    EXPECT_EQ(whole.substr(0, written.size()), written);
}

} // namespace
