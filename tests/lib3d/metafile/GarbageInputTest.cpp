// Every reader over damaged input: random bytes, cut-off fixtures and huge
// claimed counts end in a clean failure or a value, never a crash or a read
// outside the data (the test build runs under the address sanitizer).
#include "lib3d/metafile/Label.h"
#include "MetafileFixture.h"

#include <functional>
#include <random>

namespace {

// Runs one table of value readers over bad data in two ways. Each entry reads a single value,
// throws it away and passes on the status. The random test asserts nothing and only has to get
// through, while the other test first reads a good buffer whole and then demands a failure for
// each shorter length. OpenRead sets up the fixture's file and storage anew for each buffer.
struct Reader {
    const char* name;
    std::function<TVxStatus(TVxFileObject)> read;
};

std::vector<Reader> Readers() {
    // Static, because the lambdas use these buffers without capturing them and are called after
    // this function has returned.
    static unsigned char raw[64];
    static char text[kVxStringBufferSize];
    return {
        {"Uns8",
         [](TVxFileObject f) {
             TVxUns8 v;
             return EiUns8_Read(&v, f);
         }},
        {"Int16",
         [](TVxFileObject f) {
             TVxInt16 v;
             return EiInt16_Read(&v, f);
         }},
        {"Uns32",
         [](TVxFileObject f) {
             TVxUns32 v;
             return EiUns32_Read(&v, f);
         }},
        {"Int64",
         [](TVxFileObject f) {
             TVxInt64 v;
             return EiInt64_Read(&v, f);
         }},
        {"Float32",
         [](TVxFileObject f) {
             TVxFloat32 v;
             return EiFloat32_Read(&v, f);
         }},
        {"Float64",
         [](TVxFileObject f) {
             TVxFloat64 v;
             return EiFloat64_Read(&v, f);
         }},
        {"Label",
         [](TVxFileObject f) {
             TVxInt32 v;
             return EiLabel_ReadValue(19, &v, f);
         }},
        {"BitField",
         [](TVxFileObject f) {
             TVxInt32 v;
             return EiLabel_ReadValue(19 | kVxLabelType_BitField, &v, f);
         }},
        {"String", [](TVxFileObject f) { return EiString_Read(text, nullptr, f); }},
        {"RawData", [](TVxFileObject f) { return EiRawData_Read(raw, sizeof raw, f); }},
        {"Matrix4x4",
         [](TVxFileObject f) {
             Matrix4x4 m;
             return EiMatrix4x4_Read(&m, f);
         }},
        {"Tangent3D",
         [](TVxFileObject f) {
             Tangent3D t;
             return EiTangent3D_Read(&t, f);
         }},
        {"Bitmap",
         [](TVxFileObject f) {
             // Zeroed because image is freed below even when the read fails, and must not be a
             // stray pointer then.
             Bitmap b{};
             const TVxStatus ok = EiBitmap_Read(&b, f);
             EiMem_Free(b.image);
             return ok;
         }},
    };
}

using GarbageInput = MetafileTest;

TEST_F(GarbageInput, RandomBytesNeverReadOutsideTheData) {
    // The fixed seed gives the same bytes in each run, so a failure can be repeated.
    std::mt19937 random(1234);
    const std::string alphabet = "0123456789abcdefxX \t\n\r#()|\"\\-+.eE";
    for (int round = 0; round < 150; ++round) {
        std::string bytes(random() % 96, '\0');
        // Odd rounds use arbitrary bytes; even rounds use characters that numbers, strings and
        // comments are made of, which get further into the text readers.
        for (char& c : bytes)
            c = round % 2 ? char(random()) : alphabet[random() % alphabet.size()];
        for (const Reader& r : Readers()) {
            for (TVxUns32 form : {0u, 1u, 2u}) {
                // Each third round claims a huge object, so that only the end of the storage can
                // stop the reader.
                OpenRead(bytes, form, round % 3 == 0 ? 0xFFFFFFFFu : TVxUns32(bytes.size()));
                // Read until the data runs out; each value succeeds or fails cleanly.
                for (int i = 0; i < 8 && r.read(file) == 1; ++i) {
                }
            }
        }
    }
}

TEST_F(GarbageInput, EveryBinaryReaderRefusesDataCutShort) {
    // These 81 bytes have to satisfy each reader in the table, the 64 raw bytes included.
    const std::string full =
        Bytes({0, 0, 0, 8, 0, 0, 0, 4, 0, 0, 0, 1, 0, 0, 0, 1}) + std::string(64, '\x41') + '\0';
    for (const Reader& r : Readers()) {
        OpenRead(full, kVxFileForm_BinaryBig);
        ASSERT_EQ(r.read(file), 1) << r.name;
        TVxUns32 used;
        EiStorage_Tell(storage, &used);
        // Only lengths below what the reader used are sure to be too short: a reader that used 4
        // bytes is cut at 0 to 3.
        for (TVxUns32 cut = 0; cut < used; ++cut) {
            OpenRead(full.substr(0, cut), kVxFileForm_BinaryBig);
            EXPECT_EQ(r.read(file), 0) << r.name << " cut at " << cut;
            EXPECT_NE(EiError_Get(), 0) << r.name << " cut at " << cut;
            // Now the bytes are all present but the object claims fewer, so the error must be the
            // one about the object's data.
            OpenRead(full, kVxFileForm_BinaryBig, cut);
            EXPECT_EQ(r.read(file), 0) << r.name << " object of " << cut;
            EXPECT_EQ(EiError_Get(), kVxErrorReadBeyondObjectData) << r.name << " object of " << cut;
        }
    }
}
} // namespace
