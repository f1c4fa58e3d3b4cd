// The file-backed storages and the primitives above them on a failing
// medium: each read or write of the medium fails in turn, once or for good,
// outright or after half its bytes. Nothing crashes or leaks, a failed write
// is never reported as done, and a value read is never a wrong one.
#include "MetafileBytes.h"
#include "MetafileFixture.h"
#include "MetafileScene.h"

#include "lib3d/metafile/ClassIO.h"
#include "lib3d/metafile/VxFile.h"
#include "lib3d/metafile/Writer.h"
#include "lib3d/view/VxView.h"
#include "platform/fdio/PlatFd.h"

#include <sys/mman.h>
#include <unistd.h>

#include <fcntl.h>

#include <cstdio>
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace {

// A stream over memory whose transfers meet the platform's armed fault, as
// the descriptor's do: the medium of the stream storage in these tests.
struct FaultyStream {
    // The position may lie beyond the end of the bytes after a seek. Reads then find nothing, and
    // a write fills the gap with zeros.
    std::vector<char> bytes;
    size_t position = 0;

    // The stream keeps a pointer to this object, so the object must neither move nor go away
    // before the stream is closed. No close function is set, so closing leaves the bytes in place.
    FILE* Open() {
        cookie_io_functions_t io{};
        io.read = [](void* self, char* out, size_t count) -> ssize_t {
            auto* s = static_cast<FaultyStream*>(self);
            // The armed fault decides how many of the requested bytes may pass: all, half or none.
            const size_t allowed = PlatFd_FaultAllows(PlatIoKind::Read, uint32_t(count));
            // Clamping the position first keeps the unsigned subtraction from wrapping. With 10
            // bytes and position 12 it gives 10 - 10 = 0 instead of a huge count.
            const size_t n = std::min(allowed, s->bytes.size() - std::min(s->position, s->bytes.size()));
            if (n > 0) {
                std::memcpy(out, s->bytes.data() + s->position, n);
            }
            s->position += n;
            // An error is told apart from the end of the data by what the fault allowed, not by
            // what was copied. At the end n is 0 while allowed is not, so 0 is returned and stdio
            // sees the end of the file.
            return allowed == 0 && count > 0 ? -1 : ssize_t(n);
        };
        io.write = [](void* self, const char* in, size_t count) -> ssize_t {
            auto* s = static_cast<FaultyStream*>(self);
            const size_t allowed = PlatFd_FaultAllows(PlatIoKind::Write, uint32_t(count));
            // Grows to the end of what may be written and never shrinks, so writing over the front
            // of longer contents keeps their tail until the storage cuts it off.
            if (s->position + allowed > s->bytes.size()) {
                s->bytes.resize(s->position + allowed);
            }
            if (allowed > 0) {
                std::memcpy(s->bytes.data() + s->position, in, allowed);
            }
            // After a short transfer the position stands behind the half that was taken, as it
            // would on a descriptor.
            s->position += allowed;
            return allowed == 0 && count > 0 ? -1 : ssize_t(allowed);
        };
        io.seek = [](void* self, off64_t* offset, int whence) -> int {
            auto* s = static_cast<FaultyStream*>(self);
            const off64_t base = whence == SEEK_SET   ? 0
                                 : whence == SEEK_CUR ? off64_t(s->position)
                                                      : off64_t(s->bytes.size());
            // A target before the start is refused and the position is left as it was.
            if (base + *offset < 0) {
                return -1;
            }
            // A target beyond the end is allowed. The resulting position also goes back through
            // offset, which stdio relies on to know where the stream stands.
            s->position = size_t(base + *offset);
            *offset = off64_t(s->position);
            return 0;
        };
        // One stream serves both directions, since the same medium is written first and read back
        // afterwards.
        return fopencookie(this, "w+", io);
    }
};

// What the tests write and expect back: numbers, a string and raw data
// enough to fill the store's buffer several times.
constexpr int kNumbers = 3000;
// Built once, on the first call, and shared by the writer and the reader. The values wrap at 256,
// so index 37 gives 259 - 256 = 3. As 7 is odd, the pattern repeats only after 256 bytes, and data
// that moved by a few bytes is noticed.
const std::vector<unsigned char>& Raw() {
    static const std::vector<unsigned char> raw = [] {
        std::vector<unsigned char> r(9000);
        for (size_t i = 0; i < r.size(); ++i) {
            r[i] = static_cast<unsigned char>(i * 7);
        }
        return r;
    }();
    return raw;
}

// WriteAll and ReadAll go through the same sequence of numbers, string and raw data. A change to
// one has to be made in the other, or intact files would fail to compare.
class IoFaults : public MetafileTest {
protected:
    // Writes everything; true when every call reported success.
    bool WriteAll(TVxStorageObject medium, TVxUns32 form) {
        if (!OpenOn(medium, form, true)) {
            return false;
        }
        bool ok = true;
        for (int i = 0; i < kNumbers && ok; ++i) {
            // The product wraps modulo 2^32, so i = 2 gives 1013904226. The factor is odd, so no
            // two indices share a value, and a number read from the wrong place cannot pass for
            // the right one.
            ok = EiUns32_Write(TVxUns32(i * 2654435761u), file) == 1;
        }
        // Once a call has failed, the rest is skipped, so a later success cannot hide the failure.
        ok = ok && EiString_Write("the end of the numbers", file) == 1;
        ok = ok && EiRawData_Write(Raw().data(), TVxUns32(Raw().size()), file) == 1;
        // The close stands on the left of the && so that it runs after a failure too. It also
        // counts towards the result, because bytes still in the store's buffer may reach the
        // medium, and fail there, as late as this.
        ok = EiStorage_Close(storage) == 1 && ok;
        return ok;
    }

    // Reads everything back; true when every call succeeded. A value that
    // was read must be the one written.
    bool ReadAll(TVxStorageObject medium, TVxUns32 form) {
        if (!OpenOn(medium, form, false)) {
            return false;
        }
        bool ok = true;
        for (int i = 0; i < kNumbers && ok; ++i) {
            TVxUns32 v = 0;
            ok = EiUns32_Read(&v, file) == 1;
            // The value is compared only when the read claims success. A failed read promises
            // nothing about v.
            if (ok) {
                EXPECT_EQ(v, TVxUns32(i * 2654435761u)) << "number " << i;
            }
        }
        char text[kVxStringBufferSize] = {};
        TVxUns32 length = 0;
        // The inner assignment stores the outcome of the comparison in ok, so a failed string read
        // also skips the raw data below.
        if (ok && (ok = EiString_Read(text, &length, file) == 1)) {
            EXPECT_STREQ(text, "the end of the numbers");
        }
        std::vector<unsigned char> raw(Raw().size());
        if (ok && (ok = EiRawData_Read(raw.data(), TVxUns32(raw.size()), file) == 1)) {
            EXPECT_EQ(raw, Raw());
        }
        // The status of the close is not part of the result: the values have been checked by now,
        // and the close is needed just to let go of the storage.
        EiStorage_Close(storage);
        return ok;
    }
};

// A medium of each file-backed kind: the descriptor storage over a
// memory-backed file, the stream storage over a faulty stream.
struct Medium {
    // The bytes live in the medium and not in the storages made over it, so one storage can write
    // them and a second one read them back. The virtual destructor is needed because media are
    // deleted through this base.
    virtual ~Medium() = default;
    virtual TVxStorageObject NewStorage() = 0;
};
struct DescriptorMedium : Medium {
    // The medium owns the descriptor. Storages made one after another use it, and it is closed
    // once, in the destructor.
    int fd = memfd_create("medium", MFD_CLOEXEC);
    ~DescriptorMedium() override { close(fd); }
    TVxStorageObject NewStorage() override { return EiWin32Storage_New(fd); }
};
struct StreamMedium : Medium {
    // Must stay declared before the stream, whose initialiser calls Open on it. It also outlives
    // fclose, which may still flush into these bytes.
    FaultyStream contents;
    FILE* stream = contents.Open();
    ~StreamMedium() override { std::fclose(stream); }
    TVxStorageObject NewStorage() override { return EiUnixStorage_New(stream); }
};

TEST_F(IoFaults, FileBackedStoragesNeverReportAFailedTransferAsDone) {
    // Two storages, three forms, two directions, two fault modes and full or short transfers make
    // 48 combinations. Each is run again with the fault one transfer later until the fault is no
    // longer reached.
    for (const bool descriptor : {true, false}) {
        for (const TVxUns32 form : {kVxFileForm_BinaryLittle, kVxFileForm_Text, kVxFileForm_BinaryBig}) {
            for (const PlatIoKind kind : {PlatIoKind::Write, PlatIoKind::Read}) {
                for (const PlatFaultMode mode : {PlatFaultMode::Transient, PlatFaultMode::Persistent}) {
                    for (const bool shortTransfer : {false, true}) {
                        // No bound is given because the number of transfers depends on form and
                        // storage. The loop ends at the first nth that the run does not reach.
                        for (int64_t nth = 0;; ++nth) {
                            SCOPED_TRACE(testing::Message()
                                         << (descriptor ? "descriptor" : "stream") << " form " << form
                                         << (kind == PlatIoKind::Read ? " read " : " write ") << nth
                                         << (mode == PlatFaultMode::Persistent ? " and after" : "")
                                         << (shortTransfer ? " short" : ""));
                            // A new medium for each run keeps bytes that an earlier run left
                            // behind from being taken for this run's.
                            std::unique_ptr<Medium> medium;
                            if (descriptor) {
                                medium = std::make_unique<DescriptorMedium>();
                            } else {
                                medium = std::make_unique<StreamMedium>();
                            }
                            if (kind == PlatIoKind::Read) {
                                // What is to be read must be written before the fault is armed, so
                                // that only the reading meets it.
                                ASSERT_TRUE(WriteAll(medium->NewStorage(), form));
                            }
                            PlatFd_InjectFault(kind, nth, mode, shortTransfer);
                            const bool done = kind == PlatIoKind::Write ? WriteAll(medium->NewStorage(), form)
                                                                        : ReadAll(medium->NewStorage(), form);
                            // Disarms the fault as well as telling whether it was met, so the
                            // check that reads the data back below runs on a sound medium.
                            const bool fired = PlatFd_ClearFault();
                            if (kind == PlatIoKind::Write && done) {
                                EXPECT_TRUE(
                                    ReadAll(medium->NewStorage(), form)); // all that was done is there
                            }
                            Release();
                            EiError_Clear();
                            // A fault that was not met means that nth has passed the last
                            // transfer. Such a run must succeed, and it ends the sweep for this
                            // combination.
                            if (!fired) {
                                EXPECT_TRUE(done);
                                // Guards against a sweep that tests nothing: at least the faults
                                // at 0, 1 and 2 must have been met.
                                EXPECT_GT(nth, 2); // the medium was asked several times
                                break;
                            }
                            // A write that met the fault has to report it. A read may still
                            // recover and succeed, and ReadAll then checks that its values are the
                            // right ones.
                            if (kind == PlatIoKind::Write) {
                                EXPECT_FALSE(done);
                            }
                        }
                    }
                }
            }
        }
    }
}

// A class whose objects declare 4000 bytes and fail after writing half of
// them: a top-level write that fails half-way, whatever the medium.
ObjectClass* gHalfWayClass = nullptr;

TVxStatus iHalfWay_New(TVxObject, void*, const void*) {
    return 1;
}
const void* iHalfWay_Peek(TVxObject object) {
    // The lookup goes through the global class pointer, so the class must be registered before an
    // object of it is used.
    return EiObject_GetPrivate(object, gHalfWayClass);
}
TVxStatus iHalfWay_Traverse(TVxObject, const void* data, TVxObject view) {
    // The declared 4000 bytes are what the writer plans for. The write method below delivers
    // fewer.
    return EiView_SubmitWriteData(view, 4000, data, nullptr);
}
TVxStatus iHalfWay_Write(const void*, TVxFileObject file) {
    // 500 numbers of 4 bytes make 2000, half of what was declared. The method then returns 0 even
    // though each number may have been written, so the failure is the object's and not the
    // medium's.
    for (int i = 0; i < 500; ++i)
        if (!EiUns32_Write(0xDEADBEEFu, file))
            return 0;
    return 0;
}
TVxFunctionPointer iHalfWay_MetaHandler(TVxMethodType method) {
    switch (method) {
    case kVxXMethodTypeObjectNew:
        return EiMethod_From(iHalfWay_New);
    case kVxXMethodTypeObjectPeek:
        return EiMethod_From(iHalfWay_Peek);
    case kEiMethodTypeTraverse:
        return EiMethod_From(iHalfWay_Traverse);
    case kEiMethodTypeWrite:
        return EiMethod_From(iHalfWay_Write);
    default:
        return nullptr;
    }
}

// A long file is written over with fewer objects, one of which fails half
// way: what is left is exactly what was written, in every file-backed
// storage and in memory, and reads as the new objects only.
TEST_F(IoFaults, AWriteThatFailsHalfWayOverALongerFileLeavesOnlyWhatWasWritten) {
    TVxObjectType type = 0;
    gHalfWayClass = VxXObjectHierarchy_RegisterClass(kVxObjectTypeShared, &type, "HalfWay",
                                                     iHalfWay_MetaHandler, nullptr, 0, 4);
    ASSERT_NE(gHalfWayClass, nullptr);
    // Meshes are made by reading them from bytes. Each gets its own x, so that a mesh left over
    // from the old file could be told from a new one. The caller owns the result.
    const auto mesh = [](float x) {
        bool ok = false;
        std::vector<TVxObject> read =
            MfRoundTrip::Read(BigEndian().Header().bytes + MfMesh(BigEndian(), 200, 100, true, x).bytes,
                              kVxReadGroupWhole, 1, &ok);
        EXPECT_TRUE(ok);
        return read.empty() ? nullptr : read[0];
    };
    std::vector<TVxObject> old;
    for (int i = 0; i < 6; ++i)
        old.push_back(mesh(float(i)));
    TVxObject failing = EiObjectHierarchy_NewObject(gHalfWayClass, nullptr);
    ASSERT_NE(failing, nullptr);
    // The new file keeps two of the six meshes, so it ends well before the old one did, and
    // leftover bytes would show.
    const std::vector<TVxObject> kept = {old[0], old[1]};
    bool ok = false;
    // The yardstick is a file of the two good meshes alone, as if the failing object had never
    // been submitted.
    const std::string expected = MfRoundTrip::Write(kept, kVxFileModeNormal, &ok);
    ASSERT_TRUE(ok);

    // Each medium: a storage over it, and the bytes it holds.
    char path[] = "/tmp/vx3d-truncateXXXXXX";
    const int pathFd = mkstemp(path);
    ASSERT_GE(pathFd, 0);
    // mkstemp is used for the name and the empty file behind it. The path storage opens the file
    // by that name, so this descriptor is not needed.
    close(pathFd);
    const int memory = memfd_create("longer", MFD_CLOEXEC);
    FILE* stream = std::tmpfile();
    ASSERT_NE(stream, nullptr);
    const auto bytesOf = [](int fd) {
        std::string bytes;
        char chunk[4096];
        // The storage has moved the offset of the shared descriptor, so reading has to begin with
        // a rewind.
        lseek(fd, 0, SEEK_SET);
        for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;)
            bytes.append(chunk, size_t(n));
        return bytes;
    };
    TVxStorageObject memoryStorage = EiMemoryStorage_New(nullptr, 0);
    // Every call of storage gives a storage over the same contents, which is how the second write
    // comes to lie over the first. The functions capture locals by reference and must not outlive
    // this test.
    const struct {
        const char* name;
        std::function<TVxStorageObject()> storage;
        std::function<std::string()> bytes;
    } media[] = {
        {"descriptor", [&] { return EiWin32Storage_New(memory); }, [&] { return bytesOf(memory); }},
        {"stream", [&] { return EiUnixStorage_New(stream); },
         [&] {
             // Bytes still in the stream's buffer cannot be seen through the descriptor, so they
             // are flushed first.
             std::fflush(stream);
             return bytesOf(fileno(stream));
         }},
        {"path", [&] { return EiUnixPathStorage_New(path); },
         [&] {
             const int fd = open(path, O_RDONLY);
             std::string bytes = bytesOf(fd);
             close(fd);
             return bytes;
         }},
        {"memory", [&] { return EiShared_GetReference(memoryStorage); },
         [&] {
             unsigned char* block = nullptr;
             TVxUns32 size = 0;
             // The block belongs to the storage, so its bytes are copied into a string before the
             // storage is used again.
             EiMemoryStorage_GetBuffer(memoryStorage, &block, &size, nullptr);
             return std::string(reinterpret_cast<const char*>(block), size);
         }},
    };
    for (const auto& medium : media) {
        SCOPED_TRACE(medium.name);
        for (const bool text : {false, true}) {
            const TVxUns32 mode = text ? kVxFileModeText : kVxFileModeNormal;
            // The storage is set before the file is opened, and the view starts after that. The
            // pass must end before the file is closed, since objects that waited for its end are
            // written then.
            const auto writeOn = [&](const std::vector<TVxObject>& objects, bool* allWritten) {
                TVxFileObject file = VxFile_New();
                TVxStorageObject storage = medium.storage();
                TVxViewObject view = VxView_New();
                EXPECT_EQ(VxFile_SetStorage(file, storage), 1);
                // The file holds on to the storage by now, so the reference made here is given up.
                VxObject_Dispose(storage);
                EXPECT_EQ(VxFile_OpenWrite(file, mode), 1);
                EXPECT_EQ(VxView_StartWriting(view, file), 1);
                *allWritten = true;
                // The submit stands on the left of the && so that objects behind a failed one are
                // still submitted. The second mesh must reach the file although the object before
                // it fails.
                for (TVxObject object : objects)
                    *allWritten = VxObject_Submit(object, view) == 1 && *allWritten;
                // A failure shows in the submit or, where the object waited
                // for the pass to end, in the end of the pass.
                *allWritten = VxView_EndWriting(view) == kVxViewStatusDone && *allWritten;
                // The failed object must not keep the file from closing properly.
                EXPECT_EQ(VxFile_Close(file), 1);
                VxObject_Dispose(view);
                VxObject_Dispose(file);
            };
            bool all = false;
            writeOn(old, &all);
            ASSERT_TRUE(all);
            const size_t longer = medium.bytes().size();
            // The failing object stands between two good ones, so its 2000 bytes have to be taken
            // back before the second mesh is written in their place.
            writeOn({old[0], failing, old[1]}, &all);
            EXPECT_FALSE(all);
            // The expected failure is cleared, so that it is not taken for one of the reads that
            // follow.
            EiError_Clear();
            const std::string left = medium.bytes();
            EXPECT_LT(left.size(), longer);
            // The yardstick was written in binary, so bytes are compared for that form alone. Text
            // is judged by the scene it reads as.
            if (!text)
                EXPECT_TRUE(left == expected)
                    << left.size() << " bytes left, " << expected.size() << " written";
            std::vector<TVxObject> read = MfRoundTrip::Read(left, kVxReadGroupWhole, 100, &ok);
            EXPECT_TRUE(ok);
            EXPECT_EQ(MfSceneText::Of(read), MfSceneText::Of(kept));
            MfRoundTrip::Release(&read);
        }
    }
    // The storages made in the loop are gone by now, so the stream and the descriptor under them
    // can be closed.
    VxObject_Dispose(memoryStorage);
    std::fclose(stream);
    close(memory);
    unlink(path);
    VxObject_Dispose(failing);
    for (TVxObject object : old)
        VxObject_Dispose(object);
}

} // namespace
