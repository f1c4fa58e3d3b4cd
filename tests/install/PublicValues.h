// Values that a C host and a C++ host of the public headers must see alike,
// each with the number it has to be: record sizes, enum constants and
// four-character codes. Both PublicValuesC.c and PublicValuesTest.cpp assert
// every one at compile time.
#pragma once

#include "lib3d/core/Vx.h"
#include "lib3d/core/VxX.h"
#include "platform/gdi/PlatShell.h"
#include "platform/gdi/PlatToolbar.h"
#include "raster/Ax.h"
#include "viewer/VxWinViewer.h"

// Each entry hands X an expression and its number, so the C and the C++ file expand the same
// table. Nothing separates the entries, so X must bring its own semicolon. An offset is listed
// beside a size because reordered fields can leave the size unchanged: isEmpty has to start at
// byte 24 of 28. Every line but the last needs its backslash, or the table ends early.
#define TVX_PUBLIC_VALUES(X)                                                                                 \
    X(sizeof(TVxSubClassData), 16)                                                                           \
    X(sizeof(BoundingBox), 28)                                                                               \
    X(offsetof(BoundingBox, isEmpty), 24)                                                                    \
    X(sizeof(TVxCameraData), 60)                                                                             \
    X(sizeof(TAxDrawContext), 240)                                                                           \
    X(offsetof(TAxDrawContext, next), 208)                                                                   \
    X(sizeof(PlatCreateStruct), 64)                                                                          \
    X(sizeof(PlatPaint), 32)                                                                                 \
    X(sizeof(TVxWinViewerNotice), 32)                                                                        \
    X(sizeof(PlatToolTipText), 112)                                                                          \
    X(kVxSuccess, 1)                                                                                         \
    X(kVxErrorInternalError, -28500)                                                                         \
    X(kVxObjectTypeView, 0x76696577)                                                                         \
    X(kVxShapeTypeGroup, 0x67727570)                                                                         \
    X(kVxXMethodTypeUpdateWorldToFrustum, 0x75776678)                                                        \
    X(kVxXDrawContextValidationAll, 0xFFFFFFFFu)                                                             \
    X(kVxWinViewerFlagDefaults, 0x8000)                                                                      \
    X(kVxWinViewerNotifyStripShown, 20486)                                                                   \
    X(kAxSlotCount, 24)                                                                                      \
    X(kPlatWs_Popup, 0x80000000u)                                                                            \
    X(kPlatColor_Invalid, 0xFFFFFFFFu)                                                                       \
    X(kPlatMsg_DropFiles, 0x0233)                                                                            \
    X(kPlatNotify_NeedText, -520)                                                                            \
    X(kPlatTbStyle_CheckGroup, 6)

// Widening both sides keeps the sign in the comparison. A constant of -1 would equal 0xFFFFFFFFu
// in 32-bit arithmetic, but as long long it is -1 against 4294967295 and the assertion fails.
#define TVX_ASSERT_PUBLIC_VALUE(expr, expected)                                                              \
    static_assert((long long)(expr) == (long long)(expected), #expr " differs");

// The size and alignment of a record as one language sees it.
typedef struct TvxRecordLayout {
    // Lets the test confirm that the same index means the same record in both arrays before it
    // compares the numbers.
    const char* name;
    size_t size;
    // Kept apart from the size because two records of 16 bytes can still differ in alignment,
    // which shifts them inside an enclosing record.
    size_t align;
} TvxRecordLayout;

#ifdef __cplusplus
// The trailing comma lets a list of records expand straight into an array initializer.
#define TVX_RECORD_LAYOUT(record) {#record, sizeof(record), alignof(record)},
extern "C" {
#else
// C11 spells the operator _Alignof; the order of the fields must match the C++ form.
#define TVX_RECORD_LAYOUT(record) {#record, sizeof(record), _Alignof(record)},
#endif
// Every record of the public headers as C lays it out (PublicValuesC.c).
extern const TvxRecordLayout tvxRecordsInC[];
// The array is declared without a bound, so sizeof cannot give its length to an includer. The test
// checks this count against its own before it indexes the array.
extern const size_t tvxRecordCountInC;
#ifdef __cplusplus
}
#endif
