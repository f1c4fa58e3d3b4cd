// The texture, bitmap and colour-table exports. They forward to the engine
// that made each object; the layer remembers which registration made which
// handle, so an object is always used and freed by its own engine's code, an
// unknown or already deleted handle never reaches an engine, and an engine file
// stays loaded while any of its objects lives.
#include "raster/layer/AxEngineRecord.h"

#include <unordered_map>

namespace {

enum class iKind : uint8_t { Texture, Bitmap, ColorTable };

struct iOwner {
    AxEngineMaker* maker;
    iKind kind;
};

std::unordered_map<const void*, iOwner>& iHandles() {
    // Lives for the whole process, like the engines themselves.
    static auto* handles = new std::unordered_map<const void*, iOwner>();
    return *handles;
}

void iRemember(TAxEngine* engine, const void* handle, iKind kind) {
    if (handle != nullptr) {
        iHandles()[handle] = {engine->maker, kind};
        AxLayerObjectMade(engine->maker);
    }
}

// The registration that made `handle` of the given kind, or null when the layer never handed it out.
AxEngineMaker* iMakerOf(TAxEngine* engine, const void* handle, iKind kind) {
    if (engine == nullptr || handle == nullptr) {
        return nullptr;
    }
    const auto it = iHandles().find(handle);
    if (it == iHandles().end() || it->second.kind != kind || it->second.maker->record != engine) {
        return nullptr;
    }
    return it->second.maker;
}

void iForget(const void* handle) {
    const auto it = iHandles().find(handle);
    if (it != iHandles().end()) {
        AxEngineMaker* maker = it->second.maker;
        iHandles().erase(it);
        AxLayerObjectGone(maker);
    }
}

bool iIsIndexed(uint32_t pixelType) {
    return pixelType == kAxPixel_Indexed4 || pixelType == kAxPixel_Indexed8;
}

bool iUsable(const TAxEngine* engine) {
    return engine != nullptr && engine->maker != nullptr;
}

// Creation through the engine's current method; the new handle is remembered.
template <typename Handle, typename Create>
TAxErr iCreate(TAxEngine* engine, bool available, iKind kind, Handle* out, Create create) {
    if (!iUsable(engine) || out == nullptr) {
        return kAxErr_BadParameter;
    }
    if (!available) {
        return kAxErr_Unsupported;
    }
    const TAxErr err = create();
    if (err == kAxErr_None) {
        iRemember(engine, *out, kind);
    }
    return err;
}

// Detach and delete go to the registration that made the handle.
template <typename Handle, typename Method>
TAxErr iDetach(TAxEngine* engine, Handle handle, iKind kind, Method AxEngineMethods::*method) {
    AxEngineMaker* maker = iMakerOf(engine, handle, kind);
    if (maker == nullptr || maker->methods.*method == nullptr) {
        return kAxErr_BadParameter;
    }
    return (maker->methods.*method)(handle);
}

template <typename Handle, typename Method>
void iDelete(TAxEngine* engine, Handle handle, iKind kind, Method AxEngineMethods::*method) {
    if (AxEngineMaker* maker = iMakerOf(engine, handle, kind);
        maker != nullptr && maker->methods.*method != nullptr) {
        (maker->methods.*method)(handle);
        iForget(handle);
    }
}

// A colour table binds only to an object of the registration that made the table.
template <typename Handle, typename Method>
TAxErr iBind(TAxEngine* engine, Handle handle, TAxColorTable table, iKind kind,
             Method AxEngineMethods::*method) {
    if (engine != nullptr && engine->methods.*method == nullptr) {
        return kAxErr_Unsupported;
    }
    AxEngineMaker* maker = iMakerOf(engine, handle, kind);
    if (maker == nullptr || iMakerOf(engine, table, iKind::ColorTable) != maker) {
        return kAxErr_BadParameter;
    }
    if (maker->methods.*method == nullptr) {
        return kAxErr_Unsupported;
    }
    return (maker->methods.*method)(handle, table);
}

} // namespace

AX_API TAxErr AxColorTableNew(TAxEngine* engine, uint32_t kind, const uint32_t* entries,
                              int32_t transparentFirst, TAxColorTable* table) {
    return iCreate(engine, iUsable(engine) && engine->methods.colorTableNew != nullptr, iKind::ColorTable,
                   table,
                   [&] { return engine->methods.colorTableNew(kind, entries, transparentFirst, table); });
}

AX_API void AxColorTableDelete(TAxEngine* engine, TAxColorTable table) {
    iDelete(engine, table, iKind::ColorTable, &AxEngineMethods::colorTableDelete);
}

AX_API TAxErr AxTextureNew(TAxEngine* engine, uint32_t flags, uint32_t pixelType, const TAxImage* levels,
                           TAxTexture* texture) {
    if (iUsable(engine) && texture != nullptr && iIsIndexed(pixelType) &&
        engine->methods.colorTableNew == nullptr) {
        *texture = nullptr;
        return kAxErr_Unsupported;
    }
    return iCreate(engine, iUsable(engine) && engine->methods.textureNew != nullptr, iKind::Texture, texture,
                   [&] { return engine->methods.textureNew(flags, pixelType, levels, texture); });
}

AX_API TAxErr AxTextureDetach(TAxEngine* engine, TAxTexture texture) {
    return iDetach(engine, texture, iKind::Texture, &AxEngineMethods::textureDetach);
}

AX_API void AxTextureDelete(TAxEngine* engine, TAxTexture texture) {
    iDelete(engine, texture, iKind::Texture, &AxEngineMethods::textureDelete);
}

AX_API TAxErr AxTextureBindColorTable(TAxEngine* engine, TAxTexture texture, TAxColorTable table) {
    return iBind(engine, texture, table, iKind::Texture, &AxEngineMethods::textureBindColorTable);
}

AX_API TAxErr AxBitmapNew(TAxEngine* engine, uint32_t flags, uint32_t pixelType, const TAxImage* image,
                          TAxBitmap* bitmap) {
    // An engine without colour tables leaves the out handle as it was for indexed bitmaps.
    const bool available = iUsable(engine) && engine->methods.bitmapNew != nullptr &&
                           !(iIsIndexed(pixelType) && engine->methods.colorTableNew == nullptr);
    return iCreate(engine, available, iKind::Bitmap, bitmap,
                   [&] { return engine->methods.bitmapNew(flags, pixelType, image, bitmap); });
}

AX_API TAxErr AxBitmapDetach(TAxEngine* engine, TAxBitmap bitmap) {
    return iDetach(engine, bitmap, iKind::Bitmap, &AxEngineMethods::bitmapDetach);
}

AX_API void AxBitmapDelete(TAxEngine* engine, TAxBitmap bitmap) {
    iDelete(engine, bitmap, iKind::Bitmap, &AxEngineMethods::bitmapDelete);
}

AX_API TAxErr AxBitmapBindColorTable(TAxEngine* engine, TAxBitmap bitmap, TAxColorTable table) {
    return iBind(engine, bitmap, table, iKind::Bitmap, &AxEngineMethods::bitmapBindColorTable);
}
