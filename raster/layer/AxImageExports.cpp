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

bool iIsIndexed(uint32_t pixelType) { return pixelType == kAxPixel_Indexed4 || pixelType == kAxPixel_Indexed8; }

} // namespace

AX_API TAxErr AxColorTableNew(TAxEngine* engine, uint32_t kind, const uint32_t* entries, int32_t transparentFirst,
                              TAxColorTable* table) {
    if (engine == nullptr || engine->maker == nullptr || table == nullptr) {
        return kAxErr_BadParameter;
    }
    if (engine->methods.colorTableNew == nullptr) {
        return kAxErr_Unsupported;
    }
    const TAxErr err = engine->methods.colorTableNew(kind, entries, transparentFirst, table);
    if (err == kAxErr_None) {
        iRemember(engine, *table, iKind::ColorTable);
    }
    return err;
}

AX_API void AxColorTableDelete(TAxEngine* engine, TAxColorTable table) {
    if (AxEngineMaker* maker = iMakerOf(engine, table, iKind::ColorTable);
        maker != nullptr && maker->methods.colorTableDelete != nullptr) {
        maker->methods.colorTableDelete(table);
        iForget(table);
    }
}

AX_API TAxErr AxTextureNew(TAxEngine* engine, uint32_t flags, uint32_t pixelType, const TAxImage* levels,
                           TAxTexture* texture) {
    if (engine == nullptr || engine->maker == nullptr || texture == nullptr) {
        return kAxErr_BadParameter;
    }
    if (iIsIndexed(pixelType) && engine->methods.colorTableNew == nullptr) {
        *texture = nullptr;
        return kAxErr_Unsupported;
    }
    if (engine->methods.textureNew == nullptr) {
        return kAxErr_Unsupported;
    }
    const TAxErr err = engine->methods.textureNew(flags, pixelType, levels, texture);
    if (err == kAxErr_None) {
        iRemember(engine, *texture, iKind::Texture);
    }
    return err;
}

AX_API TAxErr AxTextureDetach(TAxEngine* engine, TAxTexture texture) {
    AxEngineMaker* maker = iMakerOf(engine, texture, iKind::Texture);
    if (maker == nullptr) {
        return kAxErr_BadParameter;
    }
    return maker->methods.textureDetach(texture);
}

AX_API void AxTextureDelete(TAxEngine* engine, TAxTexture texture) {
    if (AxEngineMaker* maker = iMakerOf(engine, texture, iKind::Texture); maker != nullptr) {
        maker->methods.textureDelete(texture);
        iForget(texture);
    }
}

AX_API TAxErr AxTextureBindColorTable(TAxEngine* engine, TAxTexture texture, TAxColorTable table) {
    AxEngineMaker* maker = iMakerOf(engine, texture, iKind::Texture);
    if (engine != nullptr && engine->methods.textureBindColorTable == nullptr) {
        return kAxErr_Unsupported;
    }
    if (maker == nullptr || iMakerOf(engine, table, iKind::ColorTable) != maker) {
        return kAxErr_BadParameter;
    }
    if (maker->methods.textureBindColorTable == nullptr) {
        return kAxErr_Unsupported;
    }
    return maker->methods.textureBindColorTable(texture, table);
}

AX_API TAxErr AxBitmapNew(TAxEngine* engine, uint32_t flags, uint32_t pixelType, const TAxImage* image,
                          TAxBitmap* bitmap) {
    if (engine == nullptr || engine->maker == nullptr || bitmap == nullptr) {
        return kAxErr_BadParameter;
    }
    if (iIsIndexed(pixelType) && engine->methods.colorTableNew == nullptr) {
        return kAxErr_Unsupported;
    }
    if (engine->methods.bitmapNew == nullptr) {
        return kAxErr_Unsupported;
    }
    const TAxErr err = engine->methods.bitmapNew(flags, pixelType, image, bitmap);
    if (err == kAxErr_None) {
        iRemember(engine, *bitmap, iKind::Bitmap);
    }
    return err;
}

AX_API TAxErr AxBitmapDetach(TAxEngine* engine, TAxBitmap bitmap) {
    AxEngineMaker* maker = iMakerOf(engine, bitmap, iKind::Bitmap);
    if (maker == nullptr) {
        return kAxErr_BadParameter;
    }
    return maker->methods.bitmapDetach(bitmap);
}

AX_API void AxBitmapDelete(TAxEngine* engine, TAxBitmap bitmap) {
    if (AxEngineMaker* maker = iMakerOf(engine, bitmap, iKind::Bitmap); maker != nullptr) {
        maker->methods.bitmapDelete(bitmap);
        iForget(bitmap);
    }
}

AX_API TAxErr AxBitmapBindColorTable(TAxEngine* engine, TAxBitmap bitmap, TAxColorTable table) {
    AxEngineMaker* maker = iMakerOf(engine, bitmap, iKind::Bitmap);
    if (engine != nullptr && engine->methods.bitmapBindColorTable == nullptr) {
        return kAxErr_Unsupported;
    }
    if (maker == nullptr || iMakerOf(engine, table, iKind::ColorTable) != maker) {
        return kAxErr_BadParameter;
    }
    if (maker->methods.bitmapBindColorTable == nullptr) {
        return kAxErr_Unsupported;
    }
    return maker->methods.bitmapBindColorTable(bitmap, table);
}
