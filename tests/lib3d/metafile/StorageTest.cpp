// The buffered byte store over a recording medium that notes every transfer.
#include "MetafileFixture.h"

#include <cstring>
#include <vector>

namespace {

struct Medium {
    std::string bytes;
    TVxUns32 position = 0;
    std::vector<TVxUns32> reads;
    std::vector<std::string> writes;
    int seeks = 0;
};

ObjectClass* gRecordingClass = nullptr;

Medium* MediumOf(TVxStorageObject s) {
    return *static_cast<Medium**>(EiObject_GetPrivate(s, gRecordingClass));
}

TVxStatus RecNew(TVxObject, void* data, const void* init) {
    *static_cast<Medium**>(data) = static_cast<Medium*>(const_cast<void*>(init));
    return 1;
}
TVxStatus RecOpen(TVxStorageObject s, TVxUns32) {
    MediumOf(s)->position = 0;
    return 1;
}
TVxStatus RecSeek(TVxStorageObject s, TVxUns32, TVxUns32 offset) {
    ++MediumOf(s)->seeks;
    MediumOf(s)->position = offset;
    return 1;
}
TVxUns32 RecRead(TVxStorageObject s, TVxUns32 count, void* out) {
    Medium* m = MediumOf(s);
    m->reads.push_back(count);
    const TVxUns32 left = TVxUns32(m->bytes.size()) - m->position;
    if (count >= left) {
        EiStorage_MarkEndOfMedium(s);
        count = left;
    }
    std::memcpy(out, m->bytes.data() + m->position, count);
    m->position += count;
    return count;
}
TVxUns32 RecWrite(TVxStorageObject s, TVxUns32 count, const void* in) {
    Medium* m = MediumOf(s);
    m->writes.emplace_back(static_cast<const char*>(in), count);
    return count;
}
TVxStatus RecSize(TVxStorageObject s, TVxUns32* size) {
    *size = TVxUns32(MediumOf(s)->bytes.size());
    return 1;
}

const TVxMethodEntry kRecMethods[] = {
    {VxFourCC("newo"), EiMethod_From(RecNew)},   {VxFourCC("stop"), EiMethod_From(RecOpen)},
    {VxFourCC("stsk"), EiMethod_From(RecSeek)},  {VxFourCC("strd"), EiMethod_From(RecRead)},
    {VxFourCC("stwr"), EiMethod_From(RecWrite)}, {VxFourCC("stsz"), EiMethod_From(RecSize)}};

TVxFunctionPointer RecMetaHandler(TVxMethodType code) {
    return EiMethodTable_Find(kRecMethods, code);
}

class Storage : public MetafileTest {
protected:
    void SetUp() override {
        MetafileTest::SetUp();
        gRecordingClass =
            EiObjectHierarchy_RegisterClassByType(VxFourCC("strg"), VxFourCC("Trec"), "RecordingStorage",
                                                  RecMetaHandler, nullptr, 0, sizeof(Medium*));
        ASSERT_NE(gRecordingClass, nullptr);
        medium.bytes = std::string(10000, 'a');
        for (size_t i = 0; i < medium.bytes.size(); ++i)
            medium.bytes[i] = char('a' + i % 26);
        rec = EiObjectHierarchy_NewObject(gRecordingClass, &medium);
        ASSERT_NE(rec, nullptr);
        EiError_Clear();
    }
    void TearDown() override {
        EiObject_Dispose(rec);
        MetafileTest::TearDown();
    }
    Medium medium;
    TVxStorageObject rec = nullptr;
};

TEST_F(Storage, OpenAcceptsOnlyOneDirectionAndKnownBits) {
    for (TVxUns32 mode : {3u, 0u, 4u, 0x20u, 0x1du}) {
        EiError_Clear();
        EXPECT_EQ(EiStorage_Open(rec, mode), 0) << mode;
        EXPECT_EQ(EiError_Get(), kVxErrorInvalidParameter) << mode;
    }
    for (TVxUns32 mode : {1u, 9u, 2u, 0x12u}) {
        EXPECT_EQ(EiStorage_Open(rec, mode), 1) << mode;
        EXPECT_EQ(EiStorage_Close(rec), 1);
    }
    ASSERT_EQ(EiStorage_Open(rec, 1), 1);
    EXPECT_EQ(EiStorage_Open(rec, 1), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageAlreadyOpen);
}

TEST_F(Storage, ReadOfBufferSizeWithEmptyBufferGoesStraightToMedium) {
    ASSERT_EQ(EiStorage_Open(rec, 1), 1);
    std::string out(4096, 0);
    ASSERT_EQ(EiStorage_Read(rec, 4096, out.data()), 1);
    ASSERT_EQ(EiStorage_Read(rec, 4096, out.data()), 1);
    EXPECT_EQ(medium.reads, (std::vector<TVxUns32>{4096, 4096}));
    EXPECT_EQ(out, medium.bytes.substr(4096, 4096));
    ASSERT_EQ(EiStorage_Read(rec, 10, out.data()), 1);
    EXPECT_EQ(medium.reads.back(), 4096u);
    EXPECT_EQ(out.substr(0, 10), medium.bytes.substr(8192, 10));
}

TEST_F(Storage, WriteRemainderOfBufferSizeGoesThroughBuffer) {
    ASSERT_EQ(EiStorage_Open(rec, 2), 1);
    const std::string data = medium.bytes.substr(0, 8193);
    ASSERT_EQ(EiStorage_Write(rec, 8192, data.data()), 1);
    EXPECT_EQ(medium.writes.size(), 1u);
    ASSERT_EQ(EiStorage_Close(rec), 1);
    ASSERT_EQ(medium.writes.size(), 2u);
    EXPECT_EQ(medium.writes[0].size(), 4096u);
    EXPECT_EQ(medium.writes[1].size(), 4096u);
    medium.writes.clear();
    ASSERT_EQ(EiStorage_Open(rec, 2), 1);
    ASSERT_EQ(EiStorage_Write(rec, 8193, data.data()), 1);
    ASSERT_EQ(medium.writes.size(), 2u);
    EXPECT_EQ(medium.writes[1].size(), 4097u);
    EXPECT_EQ(medium.writes[0] + medium.writes[1], data);
}

TEST_F(Storage, ShortBackwardSeekAfterRefillStaysInBuffer) {
    ASSERT_EQ(EiStorage_Open(rec, 1), 1);
    std::string out(4096, 0);
    ASSERT_EQ(EiStorage_Read(rec, 4095, out.data()), 1);
    ASSERT_EQ(EiStorage_Read(rec, 2, out.data()), 1); // refills, keeping the last 16 bytes
    EXPECT_EQ(medium.reads.size(), 2u);
    ASSERT_EQ(EiStorage_Seek(rec, 1, TVxUns32(-16)), 1);
    EXPECT_EQ(medium.seeks, 0);
    TVxUns32 at;
    EiStorage_Tell(rec, &at);
    EXPECT_EQ(at, 4097u - 16);
    ASSERT_EQ(EiStorage_Read(rec, 1, out.data()), 1);
    EXPECT_EQ(out[0], medium.bytes[4081]);
    ASSERT_EQ(EiStorage_Seek(rec, 0, 100), 1); // far back: the medium moves
    EXPECT_EQ(medium.seeks, 1);
}

TEST_F(Storage, WriteSeekBackWriteHandsOneTransfer) {
    ASSERT_EQ(EiStorage_Open(rec, 2), 1);
    ASSERT_EQ(EiStorage_Write(rec, 10, "0123456789"), 1);
    ASSERT_EQ(EiStorage_Seek(rec, 0, 2), 1);
    ASSERT_EQ(EiStorage_WriteByte(rec, 'X'), 1);
    ASSERT_EQ(EiStorage_Close(rec), 1);
    EXPECT_EQ(medium.writes, (std::vector<std::string>{"01X3456789"}));
    EXPECT_EQ(medium.seeks, 0);
}

TEST_F(Storage, ClosingWithNothingWrittenTouchesNoMedium) {
    ASSERT_EQ(EiStorage_Open(rec, 2), 1);
    ASSERT_EQ(EiStorage_Close(rec), 1);
    EXPECT_TRUE(medium.writes.empty());
    EXPECT_EQ(EiStorage_Close(rec), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageNotOpen);
}

TEST_F(Storage, GetDataRefusesAnOpenStorageAndLeavesItOpen) {
    ASSERT_EQ(EiStorage_Open(rec, 1), 1);
    unsigned char out[4];
    TVxUns32 got = 77;
    EXPECT_EQ(EiStorage_GetData(rec, 0, 4, out, &got), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageDataUnavailable);
    EXPECT_EQ(got, 77u);
    EXPECT_EQ(EiStorage_IsOpen(rec), 1);
    EXPECT_EQ(EiStorage_ReadByte(rec), 'a');
    ASSERT_EQ(EiStorage_Close(rec), 1);
    EXPECT_EQ(EiStorage_GetData(rec, 27, 3, out, &got), 1);
    EXPECT_EQ(got, 3u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), 3), "bcd");
    EXPECT_EQ(EiStorage_IsOpen(rec), 0);
}

TEST_F(Storage, ReadingPastTheEndFailsAndLeavesTheStorageUsable) {
    medium.bytes.resize(100);
    ASSERT_EQ(EiStorage_Open(rec, 1), 1);
    std::string out(200, 0);
    EXPECT_EQ(EiStorage_Read(rec, 150, out.data()), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageIOFailed);
    EXPECT_EQ(out.substr(0, 100), medium.bytes);
    ASSERT_EQ(EiStorage_Seek(rec, 0, 98), 1);
    EXPECT_EQ(EiStorage_ReadByte(rec), TVxUns8(medium.bytes[98]));
}

TEST_F(Storage, AttachingASecondFileIsRefused) {
    TVxFileObject a = EiFile_New();
    TVxFileObject b = EiFile_New();
    EXPECT_EQ(EiStorage_AttachFile(rec, a), 1);
    EXPECT_EQ(EiStorage_AttachFile(rec, b), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageDataUnavailable);
    EXPECT_EQ(EiStorage_DetachFile(rec, b), 0);
    EXPECT_EQ(EiStorage_DetachFile(rec, a), 1);
    EiObject_Dispose(a);
    EiObject_Dispose(b);
}

TEST_F(Storage, IdleMethodCancelsTheReadAtTheNextRefill) {
    TVxFileObject f = EiFile_New();
    ASSERT_EQ(EiStorage_AttachFile(rec, f), 1);
    EiFile_Private(f)->idleMethod = [](TVxFileObject, TVxUns32) -> TVxStatus { return 0; };
    EXPECT_EQ(EiStorage_Open(rec, 1), 0); // the opening fill already asks
    EXPECT_EQ(EiFile_Private(f)->cancelled, 1);
    EiStorage_Abandon(rec);
    EiStorage_DetachFile(rec, f);
    EiObject_Dispose(f);
}
TEST_F(Storage, ReopenForTextReadsFromTheStartAgain) {
    ASSERT_EQ(EiStorage_Open(rec, 1), 1);
    std::string out(5000, 0);
    ASSERT_EQ(EiStorage_Read(rec, 5000, out.data()), 1);
    ASSERT_EQ(EiStorage_Reopen(rec, 9), 1);
    EXPECT_EQ(EiStorage_Private(rec)->mode, 9u);
    EXPECT_EQ(EiStorage_ReadByte(rec), 'a');
    TVxUns32 at;
    EiStorage_Tell(rec, &at);
    EXPECT_EQ(at, 1u);
}

TEST_F(Storage, ReopenForWritingDropsWhatWaitsInTheBuffer) {
    ASSERT_EQ(EiStorage_Open(rec, 2), 1);
    ASSERT_EQ(EiStorage_Write(rec, 3, "old"), 1);
    ASSERT_EQ(EiStorage_Reopen(rec, 2), 1);
    ASSERT_EQ(EiStorage_Write(rec, 3, "new"), 1);
    ASSERT_EQ(EiStorage_Close(rec), 1);
    EXPECT_EQ(medium.writes, (std::vector<std::string>{"new"}));
}

TEST_F(Storage, AbandonWritesNothingAndClosesTheStorage) {
    ASSERT_EQ(EiStorage_Open(rec, 2), 1);
    ASSERT_EQ(EiStorage_Write(rec, 6, "header"), 1);
    EXPECT_EQ(EiStorage_Abandon(rec), 1);
    EXPECT_TRUE(medium.writes.empty());
    EXPECT_EQ(EiStorage_IsOpen(rec), 0);
    EXPECT_EQ(EiStorage_Abandon(rec), 1);
    EXPECT_EQ(EiStorage_Abandon(nullptr), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorFileCannotOpen);
}

TEST_F(Storage, EndOfFileWhileWritingIsTheWrittenEnd) {
    TVxBoolean atEnd = 9;
    EXPECT_EQ(EiStorage_IsEndOfFile(rec, &atEnd), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageNotOpen);
    ASSERT_EQ(EiStorage_Open(rec, 2), 1);
    ASSERT_EQ(EiStorage_Write(rec, 4, "abcd"), 1);
    ASSERT_EQ(EiStorage_IsEndOfFile(rec, &atEnd), 1);
    EXPECT_EQ(atEnd, 1);
    ASSERT_EQ(EiStorage_Seek(rec, 0, 1), 1);
    ASSERT_EQ(EiStorage_IsEndOfFile(rec, &atEnd), 1);
    EXPECT_EQ(atEnd, 0);
}

TEST_F(Storage, SeekFromTheEndUsesTheMediumSize) {
    ASSERT_EQ(EiStorage_Open(rec, 1), 1);
    ASSERT_EQ(EiStorage_Seek(rec, 2, TVxUns32(-3)), 1);
    EXPECT_EQ(medium.seeks, 1);
    EXPECT_EQ(EiStorage_ReadByte(rec), TVxUns8(medium.bytes[9997]));
}
} // namespace
