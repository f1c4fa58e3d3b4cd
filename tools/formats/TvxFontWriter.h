// Writes font resources (docs/formats/font.md).
#pragma once

#include "game/frame/KzFontFormat.h"

#include <cstdint>
#include <vector>

std::vector<uint8_t> TvxWriteFont(const KzFontData& font);
