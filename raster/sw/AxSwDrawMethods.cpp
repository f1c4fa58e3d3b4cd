// The draw-context methods of the software engine's points, lines, bitmaps and
// triangles: each takes its context's drawing view and the caller's records
// and hands them to the routine that draws them.
#include <cstring>
#include <type_traits>

#include "raster/sw/AxSwContext.h"
#include "raster/sw/AxSwDrawRoutines16.h"
#include "raster/sw/AxSwImages.h"
#include "raster/sw/AxSwTriangles.h"

namespace {

// Gives the drawing routines one level of a texture without showing them the texture record. It is
// stored in the view as a callback together with that record. The level number is not checked
// here, so it must lie from 0 up to the view's level count. The pixels are borrowed, not copied.
AxSwImageView iLevel(const void* record, int32_t k) {
    const TAxImage& img = static_cast<const AxSwTexture*>(record)->levels[k];
    return {img.width, img.height, img.rowBytes, static_cast<const uint8_t*>(img.pixels)};
}

// The drawing view of a context; false while it has no pixels to draw into.
bool iView(const TAxDrawContext* context, AxSwRaster& r, AxSwTexView* tex) {
    const AxSwContext* sw = context ? AxSwContextOf(context) : nullptr;
    // Returning before any field is written means a caller must not use the view after false.
    if (sw == nullptr || !AxSwCanDraw(sw))
        return false;
    r.pixels = sw->pixels;
    r.rowBytes = sw->rowBytes;
    r.width = sw->width;
    r.height = sw->height;
    r.pixelBytes = sw->pixelBytes;
    r.pixelType = static_cast<int32_t>(sw->pixelType);
    r.depthBuffer = sw->depthBuffer;
    // Without a buffer the depth size reads 0, whatever the context stores, so the two fields
    // agree.
    r.depthBytes = sw->depthBuffer ? sw->depthBytes : 0;
    r.depthTest = AxSwStateInt(sw, kAxState_DepthTest);
    r.textureMode = AxSwStateInt(sw, kAxState_TextureMode);
    r.palettised = sw->palettised;
    // The map travels as plain bytes, which ties the routines to the field order of
    // AxSwInverseMap.
    r.inverseMap = reinterpret_cast<const uint8_t*>(sw->inverseMap);
    const AxSwTexture* t = AxSwStateTexture(sw);
    // The texture is attached only if the caller passed a place for it and the bound texture is
    // live and has levels. The raster then points into the caller's tex, so tex must live as long
    // as r.
    if (tex != nullptr && t != nullptr && AxSwTextureIsLive(t) && t->levels != nullptr) {
        *tex = {t->flags, t->log2Width, t->log2Height, t->levelCount, static_cast<int32_t>(t->pixelType),
                t,        iLevel};
        r.texture = tex;
    }
    return true;
}

// Widens a shorter vertex to the routines' record with zeros in the remaining fields. The
// assertion stops a larger vertex from overrunning the copy.
template <class Vertex> AxSwVertexIn iVertex(const Vertex* v) {
    static_assert(sizeof(Vertex) <= sizeof(AxSwVertexIn));
    AxSwVertexIn in{};
    std::memcpy(&in, v, sizeof(Vertex));
    return in;
}

// A triangle's corners as the routines read them. A shaded corner fills the
// first eight floats only: the shaded routines read no others and sample no
// texture, so neither the rest of the record nor the texture's view is made.
template <AxSwRasterTriFn Fn, class Vertex>
void iTriangle(TAxDrawContext* context, const Vertex* a, const Vertex* b, const Vertex* c, uint32_t flags) {
    constexpr bool kShaded = std::is_same_v<Vertex, TAxShadedVertex>;
    // A textured vertex must fill the whole record, because the corners below are not cleared
    // first.
    static_assert(kShaded || sizeof(Vertex) == sizeof(AxSwVertexIn));
    AxSwRaster r;
    AxSwTexView tex;
    // The view is built last, after the cheap null checks. Shaded triangles pass no texture place,
    // so iView skips the texture.
    if (a == nullptr || b == nullptr || c == nullptr || !iView(context, r, kShaded ? nullptr : &tex))
        return;
    // Left uninitialised on purpose of speed or not, the tail of a shaded corner holds no defined
    // values, so a shaded routine must not start reading beyond the copied part.
    AxSwVertexIn in[3];
    std::memcpy(&in[0], a, sizeof(Vertex));
    std::memcpy(&in[1], b, sizeof(Vertex));
    std::memcpy(&in[2], c, sizeof(Vertex));
    // The routine is a template argument, so each method gets its own copy of this function with a
    // direct call.
    Fn(r, in[0], in[1], in[2], flags);
}

} // namespace

// Pastes one name into both functions: ShadedTri32Z defines AxSwShadedTri32Z, which calls
// AxSwRasterShadedTri32Z. A new member therefore needs its routine declared under the matching
// name.
#define AX_SW_SHADED_METHOD(name)                                                                            \
    void AxSw##name(TAxDrawContext* context, const TAxShadedVertex* v0, const TAxShadedVertex* v1,           \
                    const TAxShadedVertex* v2, uint32_t triangleFlags) {                                     \
        iTriangle<AxSwRaster##name>(context, v0, v1, v2, triangleFlags);                                     \
    }
#define AX_SW_TEXTURED_METHOD(name)                                                                          \
    void AxSw##name(TAxDrawContext* context, const TAxTexturedVertex* v0, const TAxTexturedVertex* v1,       \
                    const TAxTexturedVertex* v2, uint32_t triangleFlags) {                                   \
        iTriangle<AxSwRaster##name>(context, v0, v1, v2, triangleFlags);                                     \
    }

// No semicolons follow these lines, since each expands to a complete function definition. The
// 16-bit members come from the shared lists at the end, so a name added there is declared and
// defined together.
AX_SW_SHADED_METHOD(ShadedTri32Z)
AX_SW_SHADED_METHOD(ShadedTri32NoZ)
AX_SW_SHADED_METHOD(ShadedTri24Z)
AX_SW_SHADED_METHOD(ShadedTri24NoZ)
AX_SW_SHADED_METHOD(ShadedTri8Z)
AX_SW_SHADED_METHOD(ShadedTri8NoZ)
AX_SW_SHADED_METHOD(ShadedTri8NdZ)
AX_SW_SHADED_METHOD(ShadedTri8NdNoZ)

AX_SW_TEXTURED_METHOD(TexTri32Z)
AX_SW_TEXTURED_METHOD(TexTri32NoZ)
AX_SW_TEXTURED_METHOD(TexTri24Z)
AX_SW_TEXTURED_METHOD(TexTri24NoZ)
AX_SW_TEXTURED_METHOD(TexTri8Z)
AX_SW_TEXTURED_METHOD(TexTri8NoZ)
AX_SW_TEXTURED_METHOD(LitTexTri32Z)
AX_SW_TEXTURED_METHOD(LitTexTri32NoZ)
AX_SW_TEXTURED_METHOD(LitTexTri24Z)
AX_SW_TEXTURED_METHOD(LitTexTri24NoZ)
AX_SW_TEXTURED_METHOD(LitTexTri8Z)
AX_SW_TEXTURED_METHOD(LitTexTri8NoZ)
AX_SW_TEXTURED_METHOD(CutoutTexTri32Z)
AX_SW_TEXTURED_METHOD(CutoutTexTri32NoZ)
AX_SW_TEXTURED_METHOD(CutoutTexTri24Z)
AX_SW_TEXTURED_METHOD(CutoutTexTri24NoZ)
AX_SW_TEXTURED_METHOD(CutoutTexTri8Z)
AX_SW_TEXTURED_METHOD(CutoutTexTri8NoZ)
AX_SW_SHADED16(AX_SW_SHADED_METHOD)
AX_SW_TEXTURED16(AX_SW_TEXTURED_METHOD)

void AxSwPlotPoint(TAxDrawContext* context, const TAxShadedVertex* vertex) {
    AxSwRaster r;
    // The null test must come first, as iVertex copies from the pointer without checking it.
    if (vertex != nullptr && iView(context, r, nullptr))
        AxSwRasterPlotPoint(r, iVertex(vertex));
}

void AxSwPlotLine(TAxDrawContext* context, const TAxShadedVertex* v0, const TAxShadedVertex* v1) {
    AxSwRaster r;
    if (v0 != nullptr && v1 != nullptr && iView(context, r, nullptr))
        AxSwRasterPlotLine(r, iVertex(v0), iVertex(v1));
}

void AxSwBlitBitmap(TAxDrawContext* context, const TAxShadedVertex* position, TAxBitmap bitmap) {
    AxSwRaster r;
    const AxSwBitmap* b = AxSwBitmapOf(bitmap);
    // A missing position or bitmap, or a context that cannot draw, makes the call do nothing; the
    // method has no error to return.
    if (position == nullptr || b == nullptr || !iView(context, r, nullptr))
        return;
    // The view borrows the bitmap's pixels for the length of the call, so the bitmap must stay
    // alive until the routine returns.
    const AxSwBitmapView view{
        static_cast<int32_t>(b->pixelType),
        {b->image.width, b->image.height, b->image.rowBytes, static_cast<const uint8_t*>(b->image.pixels)}};
    AxSwRasterBlitBitmap(r, iVertex(position), view);
}
