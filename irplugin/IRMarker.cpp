// Markers and pixmap markers.
#include "irplugin/IRMarker.h"

#include "irplugin/IRGeometry.h"
#include "irplugin/IRMemory.h"
#include "irplugin/IRRenderer.h"

#include "lib3d/metafile/StorageKinds.h"

#include <cstring>

namespace {

IRRendererState* iState(void* rendererPrivate) {
    return static_cast<IRRendererState*>(rendererPrivate);
}

// Where the marker's image goes: the work vertex at the position, projected
// even off to the side of the region (the rasteriser cuts the image), moved
// by the offsets, in the colour c with the transparency's alpha. Null when
// nothing is drawn: before the hither or beyond the yon plane, or at a
// position whose device coordinates are not finite.
IRWorkVertex* iAnchor(IRRendererState* state, const Point3D& position, TVxInt32 xOffset, TVxInt32 yOffset,
                      const ColorRGB& c) {
    auto* work = IRArray_Data<IRWorkVertex>(state->workVertices);
    const TVxVertex3D vertex = {position, nullptr};
    IRWorkVertex_ClipCodes(state, 1, &vertex, work, kVxTrue);
    if ((work->outcode & (kIRClipHither | kIRClipYon | kIRClipUnclippable)) != 0) {
        return nullptr;
    }
    TAxTexturedVertex& d = work->device;
    if (work->outcode != 0) {
        // Unheld: an anchor beyond a side plane stays where it projects.
        const TVxFloat32 invW = 1.0f / work->w;
        d.x = (work->x * invW + 1.0f) * state->currentRegionContext->scaleX;
        d.y = (work->y * invW - 1.0f) * state->currentRegionContext->scaleY;
        d.z = IRPipeline_Hold(-(work->z * invW), 1.0f);
        d.wInverse = invW;
    }
    d.x += static_cast<TVxFloat32>(xOffset);
    d.y += static_cast<TVxFloat32>(yOffset);
    if (!(d.x - d.x == 0.0f && d.y - d.y == 0.0f)) {
        return nullptr;
    }
    // Held to [0, 1]: a one-bit bitmap's colour goes into one byte a channel.
    d.red = IRPipeline_Hold(c.r, 1.0f), d.green = IRPipeline_Hold(c.g, 1.0f),
    d.blue = IRPipeline_Hold(c.b, 1.0f);
    const ColorRGB& t = *state->transparencyColor;
    d.alpha = IRPipeline_Hold(static_cast<TVxFloat32>(0.33 * t.r + 0.33 * t.g + 0.34 * t.b), 1.0f);
    return work;
}

// Makes the rasteriser bitmap, draws it at the anchor and deletes it.
TVxStatus iBlit(IRRendererState* state, const IRWorkVertex* anchor, TVxUns32 pixelType,
                const TAxImage& image) {
    TAxEngine* engine = state->currentEngineEntry != nullptr ? state->currentEngineEntry->engine : nullptr;
    TAxBitmap bitmap = nullptr;
    if (engine == nullptr || AxBitmapNew(engine, 0, pixelType, &image, &bitmap) != kAxErr_None) {
        VxXError_Post(kVxErrorOutOfMemory);
        return kVxFailure;
    }
    TAxDrawContext* context = state->currentRegionContext->drawContext;
    context->blitBitmap(context, reinterpret_cast<const TAxShadedVertex*>(&anchor->device), bitmap);
    AxBitmapDelete(engine, bitmap);
    return kVxSuccess;
}

// The start both submits share: the region, the idle report, the one work
// vertex and the attribute update. 0 with *draw unset on failure.
TVxStatus iBegin(TVxViewObject view, IRRendererState* state, TVxAttributeSet set, TVxBoolean* draw) {
    if (!IRGeometry_Begin(view, state, set, kVxFalse, draw)) {
        return kVxFailure;
    }
    if (*draw && !IRArray_Reserve(&state->workVertices, 1)) {
        VxXError_Post(kVxErrorOutOfMemory);
        return kVxFailure;
    }
    return kVxSuccess;
}

// The rasteriser pixel type of a pixmap's, and its bytes a pixel; 0 for
// a type that is not drawn.
TVxUns32 iPixelType(TVxPixelType type, TVxUns32* bytes) {
    *bytes = type <= kVxPixelTypeARGB32 ? 4 : 2;
    switch (type) {
    case kVxPixelTypeRGB32:
        return kAxPixel_RGB32;
    case kVxPixelTypeARGB32:
        return kAxPixel_ARGB32;
    case kVxPixelTypeRGB16:
        return kAxPixel_RGB555;
    case kVxPixelTypeARGB16:
        return kAxPixel_ARGB1555;
    default:
        return 0;
    }
}

// The image in the highlight colour: every pixel that is not transparent
// (alpha type) becomes the colour, rows of rowBytes over height rows.
void iRecolour(TVxPixelType type, const ColorRGB& c, TVxUns32 rowBytes, TVxUns32 height,
               const unsigned char* from, unsigned char* to) {
    const auto channel = [](TVxFloat32 v, TVxFloat32 scale) {
        const TVxFloat32 s = v * scale;
        return s > 0.0f ? static_cast<TVxUns32>(s < scale ? s : scale) : 0u;
    };
    if (type == kVxPixelTypeRGB32 || type == kVxPixelTypeARGB32) {
        const TVxUns32 colour = channel(c.r, 255) << 16 | channel(c.g, 255) << 8 | channel(c.b, 255);
        for (size_t row = 0; row < height; ++row) {
            for (size_t i = 0; i < rowBytes / 4; ++i) {
                const size_t at = row * rowBytes + i * 4;
                TVxUns32 source;
                memcpy(&source, from + at, 4);
                const TVxUns32 out =
                    colour | (type == kVxPixelTypeRGB32 ? 0xFF000000u : source & 0xFF000000u);
                memcpy(to + at, &out, 4);
            }
        }
    } else {
        const auto colour =
            static_cast<TVxUns16>(channel(c.r, 31) << 10 | channel(c.g, 31) << 5 | channel(c.b, 31));
        for (size_t row = 0; row < height; ++row) {
            for (size_t i = 0; i < rowBytes / 2; ++i) {
                const size_t at = row * rowBytes + i * 2;
                TVxUns16 source;
                memcpy(&source, from + at, 2);
                const bool opaque = type == kVxPixelTypeRGB16 || (source & 0x8000) != 0;
                const auto out = static_cast<TVxUns16>(opaque ? colour | 0x8000 : colour);
                memcpy(to + at, &out, 2);
            }
        }
    }
}

} // namespace

TVxStatus IRGeometry_SubmitMarker(TVxViewObject view, void* rendererPrivate, TVxObject, const void* data) {
    const auto* marker = static_cast<const TVxMarkerData*>(data);
    IRRendererState* state = iState(rendererPrivate);
    TVxBoolean draw = kVxFalse;
    if (!iBegin(view, state, marker->markerAttributeSet, &draw)) {
        return kVxFailure;
    }
    const IRWorkVertex* anchor =
        draw ? iAnchor(state, marker->location, marker->xOffset, marker->yOffset, *state->diffuseColor)
             : nullptr;
    if (anchor == nullptr) {
        return kVxSuccess;
    }
    const Bitmap& b = marker->bitmap;
    if ((b.image == nullptr && b.width != 0 && b.height != 0) || b.rowBytes < (TVxUns64{b.width} + 7) / 8 ||
        b.width > INT32_MAX || b.height > INT32_MAX || b.rowBytes > INT32_MAX) {
        VxXError_Post(kVxErrorInternalError);
        return kVxFailure;
    }
    const TAxImage image = {static_cast<int32_t>(b.width), static_cast<int32_t>(b.height),
                            static_cast<int32_t>(b.rowBytes), b.image};
    return iBlit(state, anchor, 0, image);
}

TVxStatus IRGeometry_SubmitPixmapMarker(TVxViewObject view, void* rendererPrivate, TVxObject,
                                        const void* data) {
    const auto* marker = static_cast<const TVxPixmapMarkerData*>(data);
    IRRendererState* state = iState(rendererPrivate);
    TVxBoolean draw = kVxFalse;
    if (!iBegin(view, state, marker->pixmapMarkerAttributeSet, &draw)) {
        return kVxFailure;
    }
    if (!draw) {
        return kVxSuccess;
    }
    const StoragePixmap& pixmap = marker->pixmap;
    const bool highlighted = state->highlightState == 1;
    const ColorRGB* highlight = highlighted && state->highlightSet != nullptr
                                    ? static_cast<const ColorRGB*>(VxXAttributeSet_GetPointer(
                                          state->highlightSet, kVxAttributeTypeDiffuseColor))
                                    : nullptr;
    const ColorRGB colour = highlight != nullptr ? *highlight : *state->diffuseColor;
    const IRWorkVertex* anchor = iAnchor(state, marker->position, marker->xOffset, marker->yOffset, colour);
    if (anchor == nullptr) {
        return kVxSuccess;
    }
    // Every row the rasteriser reads lies inside the storage.
    unsigned char* buffer = nullptr;
    TVxUns32 validSize = 0;
    TVxUns32 pixelBytes = 0;
    const TVxUns32 pixelType = iPixelType(pixmap.pixelType, &pixelBytes);
    if (pixmap.image == nullptr || pixelType == 0 ||
        !VxMemoryStorage_GetBuffer(pixmap.image, &buffer, &validSize, nullptr) || buffer == nullptr ||
        TVxUns64{pixmap.height} * pixmap.rowBytes > validSize ||
        TVxUns64{pixmap.width} * pixelBytes > pixmap.rowBytes || pixmap.rowBytes > INT32_MAX ||
        pixmap.width > INT32_MAX || pixmap.height > INT32_MAX) {
        VxXError_Post(kVxErrorInternalError);
        return kVxFailure;
    }
    TAxImage image = {static_cast<int32_t>(pixmap.width), static_cast<int32_t>(pixmap.height),
                      static_cast<int32_t>(pixmap.rowBytes), buffer};
    if (!highlighted) {
        return iBlit(state, anchor, pixelType, image);
    }
    auto* copy = static_cast<unsigned char*>(IRMem_Allocate(size_t{pixmap.height} * pixmap.rowBytes));
    if (copy == nullptr) {
        VxXError_Post(kVxErrorOutOfMemory);
        return kVxFailure;
    }
    iRecolour(pixmap.pixelType, colour, pixmap.rowBytes, pixmap.height, buffer, copy);
    image.pixels = copy;
    const TVxStatus drawn = iBlit(state, anchor, pixelType, image);
    IRMem_Free(copy);
    return drawn;
}
