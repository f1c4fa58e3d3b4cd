// The software engine's states and notices, and the choice of the triangle
// methods in slots 8 and 9 from the pixel type, the no-dither flag, the depth
// test and the texture mode.
#include "raster/sw/AxSwEngine.h"
#include "raster/sw/AxSwTriangles.h"

#include <bit>
#include <iterator>

namespace {

// Keeps a context's states and notice callbacks in arrays and turns two of the states into drawing
// methods. State setters and getters check the tag first: one out of range is ignored on write and
// reads as zero or null. Storing an integer state also hands its tag to the installer, which
// answers a change of depth test or texture mode by picking a table row from the pixel type and
// registering one shaded and one textured triangle method from it. Notices live in their own two
// arrays and report an error code for a bad index.
bool iStored(int32_t tag) {
    return static_cast<uint32_t>(tag) < static_cast<uint32_t>(kAxSwStateCount);
}
// Going through unsigned lets one comparison reject both ends: -1 becomes 0xFFFFFFFF, far above
// the count.
bool iNotice(int32_t notice) {
    return static_cast<uint32_t>(notice) < static_cast<uint32_t>(kAxSwNoticeCount);
}

// The eight candidates of one row of the selection: shaded, lit, plain and
// cutout, each with and without depth.
struct iTriangleRow {
    // AX_SW_ROW fills these by position. The members of a pair share one type, so swapping a Z
    // with its NoZ would still compile and install the wrong method.
    TAxShadedTriangleMethod shadedZ, shadedNoZ;
    TAxTexturedTriangleMethod litZ, litNoZ, plainZ, plainNoZ, cutoutZ, cutoutNoZ;
};

// Pastes the two arguments into eight method names. They are separate because a row's shaded and
// textured families can differ, as in kRow8Nd.
#define AX_SW_ROW(shaded, textured)                                                                          \
    {                                                                                                        \
        &AxSwShaded##shaded##Z, &AxSwShaded##shaded##NoZ, &AxSwLitTex##textured##Z,                          \
            &AxSwLitTex##textured##NoZ, &AxSwTex##textured##Z, &AxSwTex##textured##NoZ,                      \
            &AxSwCutoutTex##textured##Z, &AxSwCutoutTex##textured##NoZ                                       \
    }

const iTriangleRow kRow555 = AX_SW_ROW(Tri555, Tri555);
const iTriangleRow kRow555Nd = AX_SW_ROW(Tri555Nd, Tri555Nd);
const iTriangleRow kRow32 = AX_SW_ROW(Tri32, Tri32);
const iTriangleRow kRow8 = AX_SW_ROW(Tri8, Tri8);
const iTriangleRow kRow8Nd = AX_SW_ROW(Tri8Nd, Tri8); // only the shaded pair has an undithered form
const iTriangleRow kRow565 = AX_SW_ROW(Tri565, Tri565);
const iTriangleRow kRow565Nd = AX_SW_ROW(Tri565Nd, Tri565Nd);
const iTriangleRow kRow24 = AX_SW_ROW(Tri24, Tri24);

#undef AX_SW_ROW

// Rows by pixel type (index), dithered and undithered; pixel types without a row change nothing.
struct iRowPair {
    const iTriangleRow* dithered;
    const iTriangleRow* undithered;
};
// The pixel type is the index, so the order is fixed. The 24- and 32-bit entries name one row
// twice, which makes the no-dither flag irrelevant there.
const iRowPair kRows[] = {
    {nullptr, nullptr},     // 0
    {&kRow555, &kRow555Nd}, // 1 RGB555
    {&kRow555, &kRow555Nd}, // 2 ARGB1555
    {&kRow32, &kRow32},     // 3 RGB32
    {&kRow32, &kRow32},     // 4 ARGB32
    {nullptr, nullptr},     // 5 Indexed4
    {&kRow8, &kRow8Nd},     // 6 Indexed8
    {&kRow565, &kRow565Nd}, // 7 RGB565
    {&kRow24, &kRow24},     // 8 RGB24
};

} // namespace

// Chooses from the states as stored, so a setter must store the new value before calling this.
// Tags other than the two tested return at once and leave the registered methods alone.
void AxSwInstallTriangleMethods(TAxDrawContext* context, int32_t tag) {
    if (tag != kAxState_DepthTest && tag != kAxState_TextureMode) {
        return;
    }
    const AxSwContext* sw = AxSwContextOf(context);
    // The size test must come first, as it guards the index in the second test.
    if (sw->pixelType >= std::size(kRows) || kRows[sw->pixelType].dithered == nullptr) {
        return;
    }
    const iTriangleRow& row = (sw->flags & kAxContext_NoDither) != 0 ? *kRows[sw->pixelType].undithered
                                                                     : *kRows[sw->pixelType].dithered;
    const bool depth = AxSwStateInt(sw, kAxState_DepthTest) != 0;
    // The inset bit does not affect the choice: a mode holding only that bit becomes 0 and selects
    // the plain method.
    const uint32_t mode = AxSwStateInt(sw, kAxState_TextureMode) & ~kAxTextureMode_Inset;
    TAxTexturedTriangleMethod textured = nullptr;
    if (mode == 0) {
        textured = depth ? row.plainZ : row.plainNoZ;
    } else if ((mode & kAxTextureMode_Cutout) != 0) {
        // Cutout wins over whatever other mode bits are set; a non-zero mode without it is drawn
        // by the lit method.
        textured = depth ? row.cutoutZ : row.cutoutNoZ;
    } else {
        textured = depth ? row.litZ : row.litNoZ;
    }
    // Both slots are registered together, so shaded and textured triangles always agree on whether
    // depth is used.
    AxRegisterDrawMethod(context, kAxSlot_FillShadedTriangle,
                         reinterpret_cast<TAxMethod>(depth ? row.shadedZ : row.shadedNoZ));
    AxRegisterDrawMethod(context, kAxSlot_FillTexturedTriangle, reinterpret_cast<TAxMethod>(textured));
}

void AxSwSetFloatState(TAxDrawContext* context, int32_t tag, float value) {
    if (iStored(tag)) {
        // Stores the bit pattern, not a converted number: 1.0f goes in as 0x3F800000.
        AxSwContextOf(context)->state[tag] = std::bit_cast<uint32_t>(value);
    }
}

void AxSwSetIntState(TAxDrawContext* context, int32_t tag, uint32_t value) {
    if (iStored(tag)) {
        AxSwContextOf(context)->state[tag] = value;
        AxSwInstallTriangleMethods(context, tag);
    }
}

void AxSwSetPointerState(TAxDrawContext* context, int32_t tag, void* value) {
    if (iStored(tag)) {
        AxSwContextOf(context)->state[tag] = reinterpret_cast<uintptr_t>(value);
    }
}

float AxSwGetFloatState(TAxDrawContext* context, int32_t tag) {
    return iStored(tag) ? AxSwStateFloat(AxSwContextOf(context), tag) : 0.0f;
}

uint32_t AxSwGetIntState(TAxDrawContext* context, int32_t tag) {
    return iStored(tag) ? AxSwStateInt(AxSwContextOf(context), tag) : 0u;
}

void* AxSwGetPointerState(TAxDrawContext* context, int32_t tag) {
    return iStored(tag) ? reinterpret_cast<void*>(AxSwContextOf(context)->state[tag]) : nullptr;
}

TAxErr AxSwSetNotice(TAxDrawContext* context, int32_t notice, TAxNoticeMethod callback, void* userData) {
    if (!iNotice(notice)) {
        return kAxErr_BadParameter;
    }
    // Tested after the range check, so an index out of range reports a bad parameter even where
    // this notice is unsupported.
    if (notice == kAxNotice_Rebuild1 && !AxSwNotice1Supported()) {
        return kAxErr_Unsupported;
    }
    AxSwContext* sw = AxSwContextOf(context);
    // A null callback is stored like any other, which clears the notice's earlier entry.
    sw->noticeMethod[notice] = callback;
    sw->noticeData[notice] = userData;
    return kAxErr_None;
}

TAxErr AxSwGetNotice(TAxDrawContext* context, int32_t notice, TAxNoticeMethod* callback, void** userData) {
    // On failure neither output is written, so the caller's variables keep their old contents.
    if (!iNotice(notice) || callback == nullptr || userData == nullptr) {
        return kAxErr_BadParameter;
    }
    const AxSwContext* sw = AxSwContextOf(context);
    *callback = sw->noticeMethod[notice];
    *userData = sw->noticeData[notice];
    return kAxErr_None;
}
