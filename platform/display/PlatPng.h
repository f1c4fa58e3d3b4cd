// PNG files of 16-bit frames and of window frames, for frame dumps and the
// stored images of tests.
#pragma once

#include "PlatDisplay.h"

#include <cstdint>
#include <string>
#include <vector>

// Writes width x height 16-bit pixels (pitch in bytes) as an 8-bit RGB PNG,
// each channel widened to 8 bits by repeating its top bits.
bool PlatWritePng(const std::string& hostPath, const uint16_t* pixels, int width, int height, int pitchBytes,
                  PlatPixelFormat format);

// Writes width x height 0x00RRGGBB words, rows one after the other, as an
// 8-bit RGB PNG (a window's frame, read out of its bitmap). Both writers
// replace the file in one step.
bool PlatWriteRgbPng(const std::string& hostPath, const uint32_t* rgb, int width, int height);

// Reads an 8-bit RGB or RGBA PNG of at most kPlatPngMaxFileSize bytes into
// 0x00RRGGBB words. False for anything else, a damaged file or one that is
// no regular file.
constexpr int64_t kPlatPngMaxFileSize = int64_t{256} << 20;
bool PlatReadPng(const std::string& hostPath, std::vector<uint32_t>& rgb, int& width, int& height);

// The 0x00RRGGBB colour of a 16-bit pixel, widened as PlatWritePng does.
uint32_t PlatPixelToRgb(uint16_t pixel, PlatPixelFormat format);
