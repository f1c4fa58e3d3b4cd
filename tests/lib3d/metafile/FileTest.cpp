// The File object's states: opening, closing, cancelling, the idle check,
// the write pass and the storage it holds.
#include "MetafileReadFixture.h"

#include "lib3d/metafile/File.h"

#include <functional>

namespace {

// Drives the File object through its public calls and checks the status each call returns together
// with the error it leaves. OpenForWriting makes a File over growing memory and Bytes copies out
// what was written. The inherited members file and opened carry the File between the helpers, the
// case lambdas and Release. After a successful VxFile_Close a test clears opened itself, since the
// fixture does not see that call.
class FileState : public MetafileRead {
public:
    // A File open for writing in a mode over a Memory storage that grows.
    TVxFileObject OpenForWriting(TVxUns32 mode) {
        // A test may call this helper twice, and file is overwritten below, so the earlier File
        // has to go first.
        Release();
        TVxStorageObject storage = VxMemoryStorage_New(nullptr, 0);
        file = VxFile_New();
        EXPECT_EQ(VxFile_SetStorage(file, storage), 1);
        // The File keeps its own hold on the storage, which Bytes later asks it for, so the local
        // reference can go.
        VxObject_Dispose(storage);
        opened = VxFile_OpenWrite(file, mode) == 1;
        return opened ? file : nullptr;
    }

    // Every byte of the closed file.
    std::string Bytes() {
        TVxStorageObject storage = nullptr;
        VxFile_GetStorage(file, &storage);
        unsigned char* block = nullptr;
        TVxUns32 size = 0;
        EXPECT_EQ(VxMemoryStorage_GetBuffer(storage, &block, &size, nullptr), 1);
        // VxFile_GetStorage handed out a reference of its own. The block is still read after it is
        // dropped, because the File continues to hold the storage.
        VxObject_Dispose(storage);
        // The explicit size matters: a binary file contains zero bytes, at which a plain C string
        // would end.
        return std::string(reinterpret_cast<const char*>(block), size);
    }
};

const std::string kEmptyFile = BigEndian().Header().bytes;

int gIdleCalls = 0;
// Answering 0 is what cancels the read; the counter lets the test see how often the File asked.
TVxStatus Refuse(TVxFileObject, TVxUns32) {
    ++gIdleCalls;
    return 0;
}

TEST_F(FileState, StatesRefuseWhatTheyCannotDo) {
    // Each lambda brings the File into one state and returns the status of the call under test.
    const struct {
        const char* name;
        std::function<TVxStatus(FileState&)> call;
        TVxStatus result;
        TVxError error;
    } cases[] = {
        {"read without storage",
         [](FileState& t) {
             t.file = VxFile_New();
             return VxFile_OpenRead(t.file, nullptr);
         },
         0, kVxErrorFileCannotOpen},
        {"write without storage",
         [](FileState& t) {
             t.file = VxFile_New();
             return VxFile_OpenWrite(t.file, 0);
         },
         0, kVxErrorFileCannotOpen},
        {"close twice",
         [](FileState& t) {
             t.Open(kEmptyFile);
             EXPECT_EQ(VxFile_Close(t.file), 1);
             t.opened = false;
             return VxFile_Close(t.file);
         },
         0, kVxErrorStorageNotOpen},
        {"open twice",
         [](FileState& t) {
             t.Open(kEmptyFile + BigEndian().Object("rset").bytes);
             // The status is kept while one more object is read, which shows that the refused
             // second open leaves the first one usable.
             const TVxStatus again = VxFile_OpenRead(t.file, nullptr);
             EXPECT_EQ(VxError_Get(nullptr), kVxErrorStorageAlreadyOpen);
             TVxObject reset = t.Keep(VxFile_ReadObject(t.file));
             EXPECT_NE(reset, nullptr);
             return again;
         },
         0, 0},
        {"mode when closed",
         [](FileState& t) {
             t.file = VxFile_New();
             TVxUns32 mode;
             return VxFile_GetMode(t.file, &mode);
         },
         0, kVxErrorFileNotOpen},
        {"version when closed",
         [](FileState& t) {
             t.file = VxFile_New();
             TVxUns32 version;
             return VxFile_GetVersion(t.file, &version);
         },
         0, kVxErrorFileNotOpen},
        {"end of data outside a read method",
         [](FileState& t) {
             t.Open(kEmptyFile);
             // The answer is 1 although an error is set, so a loop that runs until the end of data
             // stops here too.
             return VxFile_IsEndOfData(t.file);
         },
         1, kVxErrorNotInReadMethod},
        {"end of file when closed",
         [](FileState& t) {
             t.file = VxFile_New();
             return VxFile_IsEndOfFile(t.file);
         },
         1, kVxErrorFileNotOpen},
        {"a string is no file",
         [](FileState& t) {
             TVxObject text = t.Keep(VxCString_New("x"));
             return VxFile_OpenRead(text, nullptr);
         },
         0, kVxErrorInvalidObjectClass},
        {"end of write pass after cancel",
         [](FileState& t) {
             t.OpenForWriting(kVxFileModeNormal);
             EXPECT_EQ(VxFile_StartWrite(t.file), 1);
             EXPECT_EQ(VxFile_StartWrite(t.file), 0);
             EXPECT_EQ(VxFile_Cancel(t.file), 1);
             // VxFile_EndWrite answers with more than success or failure: 3 here after a cancel, 2
             // without a start, 0 after the refused close.
             return TVxStatus(VxFile_EndWrite(t.file));
         },
         3, kVxErrorWriteLoopInProgress},
        {"end of write pass without start",
         [](FileState& t) {
             t.OpenForWriting(kVxFileModeNormal);
             return TVxStatus(VxFile_EndWrite(t.file));
         },
         2, kVxErrorWriteLoopNotStarted},
        {"write pass on a file read",
         [](FileState& t) {
             t.Open(kEmptyFile);
             return VxFile_StartWrite(t.file);
         },
         0, kVxErrorFileNotOpenForWriting},
        {"close during a write pass",
         [](FileState& t) {
             t.OpenForWriting(kVxFileModeNormal);
             VxFile_StartWrite(t.file);
             const TVxStatus closed = VxFile_Close(t.file);
             // Checked inside the case because VxFile_EndWrite still has to run before the status
             // is returned.
             EXPECT_EQ(VxError_Get(nullptr), kVxErrorFileClosedInWriteLoop);
             EXPECT_EQ(VxFile_EndWrite(t.file), 0);
             return closed;
         },
         0, 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.call(*this), c.result) << c.name;
        if (c.error == kVxErrorFileCannotOpen) {
            EXPECT_EQ(ErrorText(), "ErFile_Open") << c.name;
        }
        // An error of 0 means the lambda has already checked the error itself, before its later
        // calls.
        if (c.error != 0) {
            EXPECT_EQ(VxError_Get(nullptr), c.error) << c.name;
        }
        // The next case assigns file anew, so this case's File must be let go first.
        Release();
    }
}

TEST_F(FileState, AnIdleMethodAnsweringZeroCancelsTheRead) {
    MfBytes many = BigEndian();
    many.Header();
    for (int i = 0; i < 1000; ++i)
        many.Object("rset");
    ASSERT_NE(Open(many.bytes), nullptr);
    // Zeroed after Open, so that only calls made while objects are read are counted.
    gIdleCalls = 0;
    VxFile_SetIdleMethod(file, Refuse, 0);
    std::vector<TVxObject> read;
    while (TVxObject object = VxFile_ReadObject(file))
        read.push_back(Keep(object));
    EXPECT_EQ(ErrorText(), "File cancelled");
    // The exact number read is left open; it only has to stop before the 1000 objects run out.
    EXPECT_LT(read.size(), 1000u);
    EXPECT_EQ(gIdleCalls, 1);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorFileCancelled);
    EXPECT_EQ(VxFile_Cancel(file), 1);
    EXPECT_EQ(VxError_Get(nullptr), 0);
    // A cancelled File gives no more objects and does not ask the idle method again, so the count
    // stays at 1.
    EXPECT_EQ(VxFile_ReadObject(file), nullptr);
    EXPECT_EQ(gIdleCalls, 1);
}

TEST_F(FileState, TheModeOfATextFileHasTheTextBitAndTheHeaderFlags) {
    ASSERT_NE(Open("3DMetafile ( 1 5 Database toc> )"), nullptr);
    TVxUns32 mode = 0;
    ASSERT_EQ(VxFile_GetMode(file, &mode), 1);
    EXPECT_EQ(mode, kVxFileModeText | kVxFileModeDatabase);
}

TEST_F(FileState, AStreamFileLeavesTheHeadersPointerZero) {
    ASSERT_NE(OpenForWriting(kVxFileModeStream), nullptr);
    ASSERT_EQ(VxFile_Close(file), 1);
    opened = false;
    EXPECT_EQ(Bytes(), BigEndian().Header(kVxFileModeStream).bytes);
    ASSERT_NE(OpenForWriting(kVxFileModeText), nullptr);
    ASSERT_EQ(VxFile_Close(file), 1);
    opened = false;
    // These 24 characters end just after the flag word: text mode itself has no word in the
    // header, which says Normal.
    EXPECT_EQ(Bytes().substr(0, 24), "3DMetafile ( 1 5 Normal ");
}

TEST_F(FileState, TheStorageOfAnotherFileIsRefused) {
    TVxStorageObject first = Keep(VxMemoryStorage_New(nullptr, 0));
    TVxStorageObject second = Keep(VxMemoryStorage_New(nullptr, 0));
    TVxFileObject other = Keep(VxFile_New());
    file = VxFile_New();
    ASSERT_EQ(VxFile_SetStorage(other, first), 1);
    ASSERT_EQ(VxFile_SetStorage(file, second), 1);
    // A storage belongs to one File at a time. The refusal must also leave the File with the
    // storage it had, as checked below.
    EXPECT_EQ(VxFile_SetStorage(file, first), 0);
    EXPECT_EQ(VxError_Get(nullptr), kVxErrorStorageDataUnavailable);
    TVxStorageObject held = nullptr;
    VxFile_GetStorage(file, &held);
    EXPECT_EQ(held, second);
    VxObject_Dispose(held);
    // Setting null detaches the storage from its File, after which the same call that failed above
    // succeeds and replaces second.
    EXPECT_EQ(VxFile_SetStorage(other, nullptr), 1);
    EXPECT_EQ(VxFile_SetStorage(file, first), 1);
}

} // namespace
