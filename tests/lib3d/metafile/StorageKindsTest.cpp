// The four storage kinds as media of the buffered store.
#include "MetafileFixture.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <string>
#include <unistd.h>

namespace {

// A file in the test's working folder (inside the build tree), removed afterwards.
class ScratchFile {
public:
    explicit ScratchFile(const std::string& contents) {
        path = "metafile_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
               ".tmp";
        FILE* f = std::fopen(path.c_str(), "wb");
        std::fwrite(contents.data(), 1, contents.size(), f);
        std::fclose(f);
    }
    ~ScratchFile() { std::remove(path.c_str()); }
    std::string Contents() const {
        std::string s;
        FILE* f = std::fopen(path.c_str(), "rb");
        for (int c; (c = std::fgetc(f)) != EOF;)
            s.push_back(char(c));
        std::fclose(f);
        return s;
    }
    std::string path;
};

class StorageKinds : public MetafileTest {};

TEST_F(StorageKinds, EveryKindReportsEndOfFileAfterItsLastByte) {
    const std::string hundred(100, 'q');
    ScratchFile scratch(hundred);
    const int fd = open(scratch.path.c_str(), O_RDONLY);
    FILE* stream = std::fopen(scratch.path.c_str(), "rb");
    const TVxStorageObject kinds[] = {
        EiMemoryStorage_New(reinterpret_cast<const unsigned char*>(hundred.data()), 100),
        EiWin32Storage_New(fd), EiUnixStorage_New(stream), EiUnixPathStorage_New(scratch.path.c_str())};
    for (TVxStorageObject s : kinds) {
        ASSERT_NE(s, nullptr);
        ASSERT_EQ(EiStorage_Open(s, 1), 1);
        std::string out(100, 0);
        ASSERT_EQ(EiStorage_Read(s, 100, out.data()), 1);
        EXPECT_EQ(out, hundred);
        TVxBoolean atEnd = 0;
        ASSERT_EQ(EiStorage_IsEndOfFile(s, &atEnd), 1);
        EXPECT_EQ(atEnd, 1);
        EiError_Clear();
        EXPECT_EQ(EiStorage_Read(s, 1, out.data()), 0);
        EXPECT_EQ(EiError_Get(), kVxErrorStorageIOFailed);
        EXPECT_EQ(EiStorage_Close(s), 1);
        EiObject_Dispose(s);
    }
    std::fclose(stream);
    close(fd);
}

TEST_F(StorageKinds, StorageTypesNameTheKind) {
    ScratchFile scratch("x");
    const TVxStorageObject memory = EiMemoryStorage_New(nullptr, 0);
    const TVxStorageObject fd = EiWin32Storage_New(0);
    const TVxStorageObject stream = EiUnixStorage_New(stdin);
    const TVxStorageObject path = EiUnixPathStorage_New(scratch.path.c_str());
    EXPECT_EQ(VxStorage_GetType(memory), VxFourCC("mems"));
    EXPECT_EQ(VxStorage_GetType(fd), VxFourCC("wist"));
    EXPECT_EQ(VxStorage_GetType(stream), VxFourCC("uxst"));
    EXPECT_EQ(VxStorage_GetType(path), VxFourCC("uxst"));
    EXPECT_EQ(VxMemoryStorage_GetType(memory), 0);
    EXPECT_EQ(VxUnixStorage_GetType(stream), 0);
    EXPECT_EQ(VxUnixStorage_GetType(path), VxFourCC("unix"));
    int handle = -1;
    EXPECT_EQ(VxWin32Storage_Get(fd, &handle), 1);
    EXPECT_EQ(handle, 0);
    EiError_Clear();
    EXPECT_EQ(VxWin32Storage_Get(memory, &handle), 0);
    for (TVxStorageObject s : {memory, fd, stream, path})
        EiObject_Dispose(s);
}

TEST_F(StorageKinds, MemoryGrowsFromNothingAsItIsWritten) {
    const TVxStorageObject s = VxMemoryStorage_New(nullptr, 0);
    ASSERT_EQ(EiStorage_Open(s, 2), 1);
    const std::string text(5000, 'z');
    ASSERT_EQ(EiStorage_Write(s, 5000, text.data()), 1);
    ASSERT_EQ(EiStorage_Close(s), 1);
    unsigned char* block;
    TVxUns32 valid, size;
    ASSERT_EQ(VxMemoryStorage_GetBuffer(s, &block, &valid, &size), 1);
    EXPECT_EQ(valid, 5000u);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), valid), text);
    EiObject_Dispose(s);
}

// Many writes grow the block again and again; after the close it holds
// every byte, and its size is the bytes written, as it is after one write.
TEST_F(StorageKinds, MemoryGrownByManyWritesHoldsEveryByteAndItsSize) {
    const TVxStorageObject s = VxMemoryStorage_New(nullptr, 0);
    for (const TVxUns32 piece : {1u, 999u, 4096u, 70001u}) {
        ASSERT_EQ(EiStorage_Open(s, 2), 1);
        std::string text;
        for (TVxUns32 i = 0; text.size() < 600000; ++i) {
            const std::string part(piece, char('a' + i % 26));
            ASSERT_EQ(EiStorage_Write(s, piece, part.data()), 1) << piece;
            text += part;
        }
        ASSERT_EQ(EiStorage_Close(s), 1);
        unsigned char* block;
        TVxUns32 valid, size;
        ASSERT_EQ(VxMemoryStorage_GetBuffer(s, &block, &valid, &size), 1);
        EXPECT_EQ(valid, text.size()) << piece;
        EXPECT_EQ(size, valid) << piece;
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(block), valid) == text) << piece;
    }
    EiObject_Dispose(s);
}

// Bytes that differ at every place a moved block could shift them to.
std::string LongWriting(size_t size) {
    std::string bytes(size, 0);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = char(i * 131 + (i >> 13));
    return bytes;
}

// A growing block is written as text straight from the writing, without
// the storage's buffer between; byte puts, writes of every size, seeks back
// into what is buffered and into what is written, cuts and writes after
// them give the bytes they give through a buffer, which a string follows.
TEST_F(StorageKinds, MemoryWrittenInPlaceHoldsWhatEveryWriteSeekAndCutGave) {
    // From nothing, and past a first 6 MB (the block is then one of pages).
    for (const TVxUns32 prefix : {0u, 6u << 20}) {
        const TVxStorageObject s = VxMemoryStorage_New(nullptr, 0);
        ASSERT_EQ(EiStorage_Open(s, kVxStorageMode_Write | kVxStorageMode_Text), 1);
        std::string expected = LongWriting(prefix);
        ASSERT_EQ(EiStorage_Write(s, prefix, expected.data()), 1);
        TVxUns32 at = prefix, seed = 12345;
        const auto next = [&seed](TVxUns32 below) {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 8) % below;
        };
        bool laidInPlace = false;
        for (int step = 0; step < 3000; ++step) {
            const TVxUns32 what = next(100);
            if (what < 60) {
                const TVxUns32 n = what < 30 ? 1 + next(40) : what < 55 ? 1 + next(5000) : 1 + next(20000);
                std::string bytes(n, 0);
                for (char& c : bytes)
                    c = char('a' + next(26));
                if (n == 1)
                    ASSERT_EQ(EiStorage_WriteByte(s, TVxUns8(bytes[0])), 1);
                else
                    ASSERT_EQ(EiStorage_Write(s, n, bytes.data()), 1);
                expected.replace(at, std::min<size_t>(n, expected.size() - at), bytes);
                at += n;
            } else if (what < 85) {
                // Back a little (mostly into the buffer), or anywhere.
                at = what < 80 ? at - std::min<TVxUns32>(at, next(300)) : next(TVxUns32(expected.size()) + 1);
                ASSERT_EQ(EiStorage_Seek(s, 0, at), 1);
            } else if (what < 90) {
                ASSERT_EQ(EiStorage_EndHere(s), 1);
                expected.resize(at);
            } else {
                at = TVxUns32(expected.size());
                ASSERT_EQ(EiStorage_Seek(s, 0, at), 1);
            }
            // Where the buffer is not the storage's own, it is the block at the buffer's start.
            const TVxStorageData* data = EiStorage_Private(s);
            unsigned char* block = nullptr;
            TVxUns32 valid = 0;
            ASSERT_EQ(EiMemoryStorage_GetBuffer(s, &block, &valid, nullptr), 1);
            if (data->buffer != data->ownBuffer) {
                ASSERT_EQ(data->buffer, block + data->bufferStart) << step;
                laidInPlace = true;
            }
            TVxUns32 tell = 0;
            ASSERT_EQ(EiStorage_Tell(s, &tell), 1);
            ASSERT_EQ(tell, at) << step;
        }
        EXPECT_TRUE(laidInPlace);
        ASSERT_EQ(EiStorage_Close(s), 1);
        unsigned char* block;
        TVxUns32 valid;
        ASSERT_EQ(VxMemoryStorage_GetBuffer(s, &block, &valid, nullptr), 1);
        EXPECT_EQ(valid, expected.size());
        EXPECT_TRUE(std::string(reinterpret_cast<char*>(block), valid) == expected);
        EiObject_Dispose(s);
    }
}

// Past 4 MB a growing block is one of whole system pages that doubles as it
// is written, and falls back to the heap where such a block is not given.
// Whichever allocation of a long writing fails, once or for good, each
// write either succeeds or is refused with out of memory, and the block
// holds what was accepted; a failure only at a block of pages (the move to
// pages at 4 MB, the doubling past 8 MB) leaves the writing whole.
TEST_F(StorageKinds, MemoryGrownLargeHoldsEveryByteWhicheverAllocationFails) {
    const std::string bytes = LongWriting((9u << 20) + 12345);
    constexpr size_t kPiece = 256 * 1024 + 3;
    int wholeAfterAFailure = 0;
    for (int failing = -1; failing < 24; ++failing)
        for (const bool persistent : {false, true}) {
            if (failing < 0 && persistent)
                continue;
            SCOPED_TRACE(testing::Message() << "failing " << failing << " persistent " << persistent);
            const TVxStorageObject s = VxMemoryStorage_New(nullptr, 0);
            ASSERT_EQ(EiStorage_Open(s, 2), 1);
            EiError_Clear();
            EiMem_FailAllocations(failing, persistent ? kVxTrue : kVxFalse);
            size_t written = 0;
            bool refused = false;
            while (written < bytes.size() && !refused) {
                const size_t n = std::min(kPiece, bytes.size() - written);
                refused = EiStorage_Write(s, TVxUns32(n), bytes.data() + written) == 0;
                written += refused ? 0 : n;
            }
            const bool fired = EiMem_InjectedFailureFired() != 0;
            EiMem_FailAllocations(-1, kVxFalse);
            TVxError first = kVxErrorNone;
            VxError_Get(&first);
            EXPECT_EQ(first, refused ? kVxErrorOutOfMemory : kVxErrorNone);
            EXPECT_TRUE(fired || !refused);
            const bool closed = EiStorage_Close(s) == 1;
            EXPECT_TRUE(closed || refused);
            wholeAfterAFailure += fired && !refused;
            unsigned char* block = nullptr;
            TVxUns32 valid = 0;
            ASSERT_EQ(VxMemoryStorage_GetBuffer(s, &block, &valid, nullptr), 1);
            EXPECT_GE(valid, written);
            ASSERT_LE(valid, bytes.size());
            EXPECT_TRUE(valid == 0 || std::memcmp(block, bytes.data(), valid) == 0);
            EXPECT_EQ(valid == bytes.size(), !refused);
            EiObject_Dispose(s);
        }
    EXPECT_EQ(wholeAfterAFailure, 2);
}

// A block of pages written again from its start, cut short, and replaced by
// a copy of a caller's bytes holds each time what was written last.
TEST_F(StorageKinds, MemoryOfPagesWrittenAgainCutAndSetHoldsTheLastBytes) {
    const std::string first = LongWriting(7u << 20), second = LongWriting(11u << 20).substr(3);
    const TVxStorageObject s = VxMemoryStorage_New(nullptr, 0);
    const auto holds = [s](const std::string& expected) {
        unsigned char* block = nullptr;
        TVxUns32 valid = 0;
        return VxMemoryStorage_GetBuffer(s, &block, &valid, nullptr) == 1 && valid == expected.size() &&
               std::memcmp(block, expected.data(), valid) == 0;
    };
    for (const std::string* text : {&first, &second, &first}) {
        ASSERT_EQ(EiStorage_Open(s, 2), 1);
        for (size_t at = 0; at < text->size(); at += 100000)
            ASSERT_EQ(
                EiStorage_Write(s, TVxUns32(std::min<size_t>(100000, text->size() - at)), text->data() + at),
                1);
        ASSERT_EQ(EiStorage_Close(s), 1);
        EXPECT_TRUE(holds(*text));
    }
    ASSERT_EQ(EiStorage_Open(s, 2), 1);
    ASSERT_EQ(EiStorage_Write(s, 5u << 20, second.data()), 1);
    ASSERT_EQ(EiStorage_Seek(s, 0, 3u << 20), 1);
    ASSERT_EQ(EiStorage_EndHere(s), 1);
    ASSERT_EQ(EiStorage_Close(s), 1);
    EXPECT_TRUE(holds(second.substr(0, 3u << 20)));
    ASSERT_EQ(VxMemoryStorage_Set(s, reinterpret_cast<const unsigned char*>("pages"), 5), 1);
    EXPECT_TRUE(holds("pages"));
    EiObject_Dispose(s);
}

TEST_F(StorageKinds, MemoryOverACallersBlockCannotGrow) {
    unsigned char block[100] = {};
    const TVxStorageObject s = VxMemoryStorage_NewBuffer(block, 0, 100);
    ASSERT_EQ(EiStorage_Open(s, 2), 1);
    const std::string text(150, 'w');
    ASSERT_EQ(EiStorage_Write(s, 150, text.data()), 1); // still in the buffer
    EXPECT_EQ(EiStorage_Close(s), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageIOFailed);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), 100), text.substr(0, 100));
    EiObject_Dispose(s);
}

TEST_F(StorageKinds, MemoryWriteOpenEmptiesButSetDataWritesInPlace) {
    const TVxStorageObject s = EiMemoryStorage_New(reinterpret_cast<const unsigned char*>("abcdef"), 6);
    TVxUns32 n = 0;
    ASSERT_EQ(VxStorage_SetData(s, 2, 2, reinterpret_cast<const unsigned char*>("XY"), &n), 1);
    EXPECT_EQ(n, 2u);
    unsigned char out[6];
    ASSERT_EQ(VxStorage_GetData(s, 0, 6, out, &n), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(out), n), "abXYef");
    ASSERT_EQ(EiStorage_Open(s, 2), 1);
    ASSERT_EQ(EiStorage_Close(s), 1);
    TVxUns32 size = 9;
    ASSERT_EQ(VxStorage_GetSize(s, &size), 1);
    EXPECT_EQ(size, 0u);
    EiObject_Dispose(s);
}

TEST_F(StorageKinds, MemorySeekStopsAtTheValidSize) {
    const TVxStorageObject s = EiMemoryStorage_New(reinterpret_cast<const unsigned char*>("abcdef"), 6);
    unsigned char out[2];
    TVxUns32 n = 0;
    EXPECT_EQ(EiStorage_GetData(s, 6, 1, out, &n), 1);
    EXPECT_EQ(n, 0u);
    EiError_Clear();
    EXPECT_EQ(EiStorage_GetData(s, 7, 1, out, &n), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageIOFailed);
    EiObject_Dispose(s);
}

TEST_F(StorageKinds, MemorySetRefusesAnOpenStorage) {
    const TVxStorageObject s = EiMemoryStorage_New(reinterpret_cast<const unsigned char*>("abc"), 3);
    ASSERT_EQ(EiStorage_Open(s, 1), 1);
    EiError_Clear();
    EXPECT_EQ(VxMemoryStorage_Set(s, reinterpret_cast<const unsigned char*>("x"), 1), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorStorageInUse);
    unsigned char* block;
    TVxUns32 valid;
    EXPECT_EQ(VxMemoryStorage_GetBuffer(s, &block, &valid, nullptr), 0);
    ASSERT_EQ(EiStorage_Close(s), 1);
    EXPECT_EQ(VxMemoryStorage_Set(s, reinterpret_cast<const unsigned char*>("xy"), 2), 1);
    ASSERT_EQ(VxMemoryStorage_GetBuffer(s, &block, &valid, nullptr), 1);
    EXPECT_EQ(std::string(reinterpret_cast<char*>(block), valid), "xy");
    EiObject_Dispose(s);
}

TEST_F(StorageKinds, WritingAFileOnlyRewindsIt) {
    ScratchFile scratch("abcdefgh");
    const int fd = open(scratch.path.c_str(), O_RDWR);
    const TVxStorageObject s = EiWin32Storage_New(fd);
    ASSERT_EQ(EiStorage_Open(s, 2), 1);
    ASSERT_EQ(EiStorage_Write(s, 2, "XY"), 1);
    ASSERT_EQ(EiStorage_Close(s), 1);
    close(fd);
    EXPECT_EQ(scratch.Contents(), "XYcdefgh");
    FILE* stream = std::fopen(scratch.path.c_str(), "r+b");
    EiObject_Dispose(s);
    const TVxStorageObject u = EiUnixStorage_New(stream);
    ASSERT_EQ(EiStorage_Open(u, 2), 1);
    ASSERT_EQ(EiStorage_Write(u, 1, "Q"), 1);
    ASSERT_EQ(EiStorage_Close(u), 1);
    std::fclose(stream);
    EXPECT_EQ(scratch.Contents(), "QYcdefgh");
    EiObject_Dispose(u);
}

TEST_F(StorageKinds, PathStorageOpensWritesAndReadsItsPath) {
    ScratchFile scratch("");
    const TVxStorageObject s = VxUnixPathStorage_New(scratch.path.c_str());
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(EiStorage_Open(s, 2), 1);
    ASSERT_EQ(EiStorage_Write(s, 5, "hello"), 1);
    ASSERT_EQ(EiStorage_Close(s), 1);
    EXPECT_EQ(scratch.Contents(), "hello");
    TVxUns32 size = 0;
    ASSERT_EQ(VxStorage_GetSize(s, &size), 1);
    EXPECT_EQ(size, 5u);
    ASSERT_EQ(EiStorage_Open(s, 9), 1);
    EXPECT_EQ(EiStorage_ReadByte(s), 'h');
    ASSERT_EQ(EiStorage_Reopen(s, 1), 1);
    EXPECT_EQ(EiStorage_ReadByte(s), 'h');
    ASSERT_EQ(EiStorage_Close(s), 1);
    // The medium's name is a CString, once the strings part of the library is built in.
    TVxStringObject name = nullptr;
    EXPECT_EQ(EiStorage_GetString(s, &name), EiCString_New != nullptr ? 1 : 0);
    EXPECT_EQ(name != nullptr, EiCString_New != nullptr);
    if (name != nullptr)
        EiObject_Dispose(name);
    char path[1024];
    ASSERT_EQ(VxUnixPathStorage_Get(s, path), 1);
    EXPECT_EQ(std::string(path), scratch.path);
    EiObject_Dispose(s);
}

TEST_F(StorageKinds, MissingPathIsAPostedErrorNotACrash) {
    const TVxStorageObject s = EiUnixPathStorage_New("no_such_folder/no_such_file.3dmf");
    ASSERT_NE(s, nullptr);
    TVxUns32 size = 7;
    EXPECT_EQ(VxStorage_GetSize(s, &size), 1);
    EXPECT_EQ(size, 0u);
    EiError_Clear();
    EXPECT_EQ(EiStorage_Open(s, 1), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorUnixError);
    EXPECT_EQ(EiStorage_IsOpen(s), 0);
    unsigned char byte = 1;
    TVxUns32 n;
    EiError_Clear();
    EXPECT_EQ(VxStorage_SetData(s, 0, 1, &byte, &n), 0); // update alone opens nothing
    EXPECT_EQ(EiError_Get(), kVxErrorUnixError);
    EiObject_Dispose(s);
}

TEST_F(StorageKinds, PathsMustHoldOneTo1023Characters) {
    EXPECT_EQ(EiUnixPathStorage_New(""), nullptr);
    EXPECT_EQ(EiUnixPathStorage_New(std::string(1024, 'p').c_str()), nullptr);
    const TVxStorageObject s = EiUnixPathStorage_New(std::string(1023, 'p').c_str());
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(VxUnixPathStorage_Set(s, ""), 0);
    EXPECT_EQ(VxUnixPathStorage_Set(s, "other"), 1);
    char path[1024];
    VxUnixPathStorage_Get(s, path);
    EXPECT_EQ(std::string(path), "other");
    EiObject_Dispose(s);
}
TEST_F(StorageKinds, StreamThatCannotBePositionedIsReadFromWhereItStands) {
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    ASSERT_EQ(write(ends[1], "piped", 5), 5);
    close(ends[1]);
    FILE* stream = fdopen(ends[0], "rb");
    const TVxStorageObject s = EiUnixStorage_New(stream);
    ASSERT_EQ(EiStorage_Open(s, 1), 1);
    EXPECT_EQ(EiError_Get(), kVxErrorUnixError);
    std::string out(5, 0);
    ASSERT_EQ(EiStorage_Read(s, 5, out.data()), 1);
    EXPECT_EQ(out, "piped");
    EXPECT_EQ(EiStorage_Close(s), 1);
    EiObject_Dispose(s);
    std::fclose(stream);
}

TEST_F(StorageKinds, BadDescriptorIsAPostedErrorNotACrash) {
    const TVxStorageObject s = EiWin32Storage_New(-1);
    EXPECT_EQ(EiStorage_Open(s, 1), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorWindowsError);
    EXPECT_EQ(EiStorage_IsOpen(s), 0);
    TVxUns32 size;
    EXPECT_EQ(EiStorage_GetSize(s, &size), 0);
    EiObject_Dispose(s);
}
TEST_F(StorageKinds, StreamStorageWithoutAStreamDoesNotOpen) {
    const TVxStorageObject s = VxUnixStorage_New(nullptr);
    EXPECT_EQ(EiStorage_Open(s, 1), 0);
    EXPECT_EQ(EiError_Get(), kVxErrorNullParameter);
    TVxUns32 size;
    EXPECT_EQ(EiStorage_GetSize(s, &size), 0);
    EiObject_Dispose(s);
}
} // namespace
