// The 3DMF reader over a Memory storage: the input is a whole metafile, in
// either binary byte order or in text (the reader finds the form), read to
// its end once with whole groups and once with the objects of groups one by
// one. What the whole reading gives goes round again, in binary and in text:
// written, read back and written once more.
//
// The binary round trip is checked (TVX_FUZZ_ROUND_TRIP=0 in the
// environment leaves it out, =2 checks the text round trip too, the text
// form carrying the shortest digits of a 32-bit number): the second reading
// must succeed and describe the same scene as the first, and the second
// writing must be the bytes of the first, so that a writer making a file
// its reader refuses or reads differently fails here. Scenes holding a
// display group whose state says it is not written, which the writer leaves
// out, are not compared.
#include "tests/lib3d/metafile/MetafileScene.h"

#include <cstdio>
#include <cstdlib>

namespace {

// Enough objects for every seed; a file of more is read no further.
constexpr size_t kMaxObjects = 2000;
// The major version of the files this library writes.
constexpr TVxUns32 kMajorVersion = 1;

int gCheck = 1; // 0 none, 1 the binary round trip, 2 both forms

// Whether a group among the objects, at any depth of groups, is a display
// group whose state says it is not written: the writer leaves it out with
// its members, so the file written holds another scene.
bool HoldsGroupNotWritten(TVxObject object, int depth = 0) {
    if (object == nullptr || depth > 64 || !EiObjectClass_IsType(object->theClass, kVxShapeTypeGroup))
        return false;
    TVxDisplayGroupState state = 0;
    if (EiObjectClass_IsType(object->theClass, kVxGroupTypeDisplay) &&
        VxDisplayGroup_GetState(object, &state) == 1 && !(state & kVxDisplayGroupStateMaskIsWritten))
        return true;
    bool found = false;
    TVxGroupPosition position = nullptr;
    VxGroup_GetFirstPosition(object, &position);
    while (position != nullptr && !found) {
        TVxObject member = nullptr;
        if (VxGroup_GetPositionObject(object, position, &member) == 1) {
            found = HoldsGroupNotWritten(member, depth + 1);
            VxObject_Dispose(member);
        }
        VxGroup_GetNextPosition(object, &position);
    }
    return found;
}

[[noreturn]] void Mismatch(const char* what, const std::string& first, const std::string& second) {
    std::fprintf(stderr, "3DMF round trip: %s\n--- first\n%s\n--- second\n%s\n", what, first.c_str(),
                 second.c_str());
    std::abort();
}

void RoundTrip(const std::vector<TVxObject>& objects, TVxUns32 mode, bool compare) {
    // The scene as read, before a writer marks what it writes.
    const bool text = (mode & kVxFileModeText) != 0;
    const std::string before = compare ? MfSceneText::Of(objects, text) : std::string();
    for (size_t i = 0; compare && i < objects.size(); ++i)
        compare = !HoldsGroupNotWritten(objects[i]);
    bool wrote = false;
    const std::string bytes = MfRoundTrip::Write(objects, mode, &wrote);
    // What the writer refuses is not a file; there is nothing to read back.
    if (!wrote)
        return;
    bool read = false;
    std::vector<TVxObject> again = MfRoundTrip::Read(bytes, kVxReadGroupWhole, kMaxObjects, &read);
    if (!compare) {
        MfRoundTrip::Release(&again);
        return;
    }
    const std::string after = MfSceneText::Of(again, text);
    if (!read)
        Mismatch("the file written does not read", before, after);
    if (before != after)
        Mismatch("the file written reads as another scene", before, after);
    bool rewrote = false;
    const std::string bytesAgain = MfRoundTrip::Write(again, mode, &rewrote);
    MfRoundTrip::Release(&again);
    if (!rewrote || bytesAgain != bytes)
        Mismatch(rewrote ? "the scene read back writes other bytes" : "the scene read back cannot be written",
                 before, after);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    if (const char* check = std::getenv("TVX_FUZZ_ROUND_TRIP"))
        gCheck = std::atoi(check);
    return VxInitialize() == 1 ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    bool ok = false;
    std::vector<TVxObject> objects = MfRoundTrip::Read(input, kVxReadGroupOneByOne, kMaxObjects, &ok);
    MfRoundTrip::Release(&objects);
    TVxUns32 version = 0;
    objects = MfRoundTrip::Read(input, kVxReadGroupWhole, kMaxObjects, &ok, &version);
    // The objects of a file of another major version are all unknown ones;
    // written under this version they are read as what their types name.
    const bool comparable = version >> 16 == kMajorVersion;
    RoundTrip(objects, kVxFileModeNormal, comparable && gCheck >= 1);
    RoundTrip(objects, kVxFileModeText, comparable && gCheck >= 2);
    MfRoundTrip::Release(&objects);
    return 0;
}
