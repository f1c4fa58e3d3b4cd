// The probe that tells a 16-bit display's layout: a 256 x 5 picture of
// ramps (red, green, blue, grey, and alternating black and white), made into
// a bitmap of the display's own format and read back, then tested as 5-5-5
// and as 5-6-5.
#pragma once

#include "platform/gdi/PlatGdi.h"

#include <cstdint>

enum : int32_t { kPlatProbeBytes = 2560 }; // 256 x 5 pixels of 16 bits

// Reads the probe picture back, rows top first, into buffer; the bytes read,
// 0 when a call fails (CreateDIBitmap's failure is written as a debug text)
// or the bitmap does not fit.
int32_t PlatProbeReadBack(PlatDC* dc, uint8_t* buffer, int32_t bufferBytes);
// Whether exactly kPlatProbeBytes were read and they hold the picture in
// 5-5-5 (each value may be one step up, bit 15 is ignored) or exactly in 5-6-5.
bool PlatProbeIs555(const uint8_t* buffer, int32_t bytes);
bool PlatProbeIs565(const uint8_t* buffer, int32_t bytes);
