// The primitive readers of the metafile layer driven over a File on any
// storage: the first byte of an input picks the form (binary little-endian,
// text, binary big-endian; the top bit: binary values bounded by the object's
// size) and the second the order of the readers; the readers then run until
// one fails. Shared by the harnesses of every storage kind.
#pragma once

#include "lib3d/metafile/File.h"
#include "lib3d/metafile/Label.h"
#include "lib3d/metafile/Primitives.h"
#include "lib3d/metafile/Storage.h"
#include "lib3d/metafile/StorageKinds.h"

#include <cstdlib>
#include <iterator>

inline TVxStatus ReadOne(int which, TVxFileObject f) {
    static unsigned char raw[300];
    static char text[kVxStringBufferSize];
    switch (which) {
    case 0: {
        TVxUns8 v;
        return EiUns8_Read(&v, f);
    }
    case 1: {
        TVxInt16 v;
        return EiInt16_Read(&v, f);
    }
    case 2: {
        TVxUns32 v;
        return EiUns32_Read(&v, f);
    }
    case 3: {
        TVxInt64 v;
        return EiInt64_Read(&v, f);
    }
    case 4: {
        TVxFloat32 v;
        return EiFloat32_Read(&v, f);
    }
    case 5: {
        TVxFloat64 v;
        return EiFloat64_Read(&v, f);
    }
    case 6: {
        TVxInt32 v;
        return EiLabel_ReadValue(19, &v, f);
    }
    case 7: {
        TVxInt32 v;
        return EiLabel_ReadValue(19 | kVxLabelType_BitField, &v, f);
    }
    case 8: {
        TVxUns32 n = 0;
        return EiString_Read(text, &n, f);
    }
    case 9:
        return EiRawData_Read(raw, 7, f);
    case 10:
        return EiRawData_Read(raw, sizeof raw, f);
    case 11: {
        Matrix4x4 m;
        return EiMatrix4x4_Read(&m, f);
    }
    case 12: {
        Tangent3D t;
        return EiTangent3D_Read(&t, f);
    }
    case 13: {
        ColorARGB c;
        return EiColorARGB_Read(&c, f);
    }
    case 14: {
        RationalPoint4D p;
        return EiRationalPoint4D_Read(&p, f);
    }
    case 15: {
        TVxUns16 v;
        return EiUns16_Read(&v, f);
    }
    default: {
        Bitmap b{};
        const TVxStatus ok = EiBitmap_Read(&b, f);
        EiMem_Free(b.image);
        return ok;
    }
    }
}

// The order in which the seed writer wrote its values.
inline constexpr int kSeedOrder[] = {0, 1, 2, 3, 4, 5, 8, 9, 11, 16};

// Reads the storage through a new File in the form the header bytes pick;
// contentSize is what the storage holds. The File takes the storage's
// creation reference and disposes it.
inline void ReadThroughFile(TVxStorageObject storage, uint8_t formByte, uint8_t order, TVxUns32 contentSize) {
    const TVxUns32 form = formByte % 3;
    TVxFileObject file = EiFile_New();
    if (storage == nullptr || file == nullptr || EiStorage_AttachFile(storage, file) != 1) {
        std::abort();
    }
    TVxFileData* fd = EiFile_Private(file);
    fd->storage = storage;
    fd->form = form;
    fd->bytesLeft = (formByte & 0x80) ? contentSize : 0xFFFFFFFFu;
    if (EiStorage_Open(storage, form == kVxFileForm_Text ? 9 : 1) == 1) {
        for (unsigned i = 0; i < 64; ++i) {
            EiError_Clear();
            const int which =
                order == 0 ? kSeedOrder[i % std::size(kSeedOrder)] : int((order * 7 + i * (order | 1)) % 17);
            if (ReadOne(which, file) != 1) {
                break;
            }
        }
    }
    EiError_Clear();
    EiWarning_Clear();
    EiObject_Dispose(file);
}
