// Renders the game's eight text styles from outline fonts through FreeType.
// Only the tools use FreeType; the game reads the resulting font resources.
#pragma once

#include "game/frame/KzFontFormat.h"

#include <string>

struct TvxFontStyle {
    const char* file; // a font file of the DejaVu family
    int pixelSize;
};

// The outline font and pixel size of each style 0-7.
const TvxFontStyle& TvxFontStyleOf(int style);

// Renders characters 32-255 (Latin-1) of a font file at a pixel size.
bool TvxRenderFont(const std::string& fontFile, int pixelSize, KzFontData& out, std::string& error);

// Renders every style from the fonts in fontFolder and writes them as
// "<outFolder>/FNT/00000N.FNT".
bool TvxGenerateFonts(const std::string& fontFolder, const std::string& outFolder, std::string& error);
