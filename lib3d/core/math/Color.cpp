// Colours: setting, channel arithmetic without clamping, clamping, blending
// and luminance.
#include "lib3d/core/math/EiMath.h"

namespace {

// Channels arrive by value, so they are all read before the colour is written. This is what lets
// the functions below store into one of their own inputs.
ColorRGB* iSetRGB(ColorRGB* color, TVxFloat32 r, TVxFloat32 g, TVxFloat32 b) {
    *color = {r, g, b};
    return color;
}

// NaN fails both comparisons and so lands on 0.
TVxFloat32 iClampChannel(TVxFloat32 value) {
    return value > 1.0f ? 1.0f : value >= 0.0f ? value : 0.0f;
}

} // namespace

ColorRGB* EiColorRGB_Set(ColorRGB* color, TVxFloat32 r, TVxFloat32 g, TVxFloat32 b) {
    return iSetRGB(color, r, g, b);
}

VX_API ColorRGB* VxColorRGB_Set(ColorRGB* color, TVxFloat32 r, TVxFloat32 g, TVxFloat32 b) {
    return iSetRGB(color, r, g, b);
}

// Alpha comes first, and all four arguments are plain floats, so a call in r, g, b, a order would
// compile and mix up the channels.
VX_API ColorARGB* VxColorARGB_Set(ColorARGB* color, TVxFloat32 a, TVxFloat32 r, TVxFloat32 g, TVxFloat32 b) {
    *color = {a, r, g, b};
    return color;
}

VX_API ColorRGB* VxColorRGB_Add(const ColorRGB* c1, const ColorRGB* c2, ColorRGB* result) {
    return iSetRGB(result, c1->r + c2->r, c1->g + c2->g, c1->b + c2->b);
}

VX_API ColorRGB* VxColorRGB_Subtract(const ColorRGB* c1, const ColorRGB* c2, ColorRGB* result) {
    return iSetRGB(result, c1->r - c2->r, c1->g - c2->g, c1->b - c2->b);
}

VX_API ColorRGB* VxColorRGB_Scale(const ColorRGB* color, TVxFloat32 scale, ColorRGB* result) {
    return iSetRGB(result, color->r * scale, color->g * scale, color->b * scale);
}

VX_API ColorRGB* VxColorRGB_Clamp(const ColorRGB* color, ColorRGB* result) {
    return iSetRGB(result, iClampChannel(color->r), iClampChannel(color->g), iClampChannel(color->b));
}

// The factor t is not limited: 0.25 between 0.2 and 0.6 gives 0.3, while values outside 0 to 1 run
// past the two colours.
VX_API ColorRGB* VxColorRGB_Lerp(const ColorRGB* c1, const ColorRGB* c2, TVxFloat32 t, ColorRGB* result) {
    return iSetRGB(result, EiFloat_Lerp(c1->r, c2->r, t), EiFloat_Lerp(c1->g, c2->g, t),
                   EiFloat_Lerp(c1->b, c2->b, t));
}

VX_API ColorRGB* VxColorRGB_Accumulate(const ColorRGB* color, ColorRGB* accumulator) {
    // The accumulator is input and result at once. Sums may pass 1, so clamp after the last
    // addition, not between them.
    return VxColorRGB_Add(color, accumulator, accumulator);
}

// The weights are 77, 151 and 28 parts of 256 and add up to exactly 1, so a grey keeps its own
// value and white gives 1.
VX_API TVxFloat32* VxColorRGB_Luminance(const ColorRGB* color, TVxFloat32* luminance) {
    *luminance = 0.30078125f * color->r + 0.58984375f * color->g + 0.109375f * color->b;
    return luminance;
}
