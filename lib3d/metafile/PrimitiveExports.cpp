// The exported primitives: each runs the entry check and exit step around the
// internal routine of the same name, for a File that is open on a storage.
#include "lib3d/metafile/Primitives.h"

namespace {

// Turns internal Ei routines into exported Vx functions that share one path. An export wraps its
// Ei call in a lambda and passes it here, where EiFile_CheckOpen must succeed inside
// EiAPI_WithObject before the lambda runs. The macros below generate most exports from a name, a
// parameter list and an argument list. VxSize_Pad has no File, so it goes through EiAPI_Guard
// instead.
template <typename F> TVxStatus iPrimitive(TVxFileObject file, F body) {
    return EiAPI_WithObject<TVxStatus>(0, file, kVxObjectTypeFile,
                                       [&]() -> TVxStatus { return EiFile_CheckOpen(file) && body(); });
}

} // namespace

// Params and Args carry their own parentheses, so that their commas do not split the macro's
// arguments. Params must call its File parameter file, because the generated body uses that
// identifier.
#define iEXPORT(Name, Params, Args)                                                                          \
    VX_API TVxStatus Vx##Name Params {                                                                       \
        return iPrimitive(file, [&] { return Ei##Name Args; });                                              \
    }

// Uns8 becomes VxUns8_Read, which calls EiUns8_Read(value, file), and VxUns8_Write, which takes
// the number by value.
#define iEXPORT_VALUE(Name, Type)                                                                            \
    iEXPORT(Name##_Read, (Type * value, TVxFileObject file), (value, file))                                  \
        iEXPORT(Name##_Write, (Type value, TVxFileObject file), (value, file))

// Differs from iEXPORT_VALUE only in Write, which takes a const pointer, as the Ei writers of
// composites do.
#define iEXPORT_COMPOSITE(Name, Type)                                                                        \
    iEXPORT(Name##_Read, (Type * value, TVxFileObject file), (value, file))                                  \
        iEXPORT(Name##_Write, (const Type* value, TVxFileObject file), (value, file))

// clang-format off
iEXPORT(Comment_Write, (const char* text, TVxFileObject file), (text, file))
iEXPORT(String_Read, (char* buffer, TVxUns32* length, TVxFileObject file), (buffer, length, file))
iEXPORT(String_Write, (const char* string, TVxFileObject file), (string, file))
iEXPORT(RawData_Read, (unsigned char* buffer, TVxUns32 count, TVxFileObject file), (buffer, count, file))
iEXPORT(RawData_Write, (const unsigned char* buffer, TVxUns32 count, TVxFileObject file), (buffer, count, file))
iEXPORT_VALUE(Uns8, TVxUns8)
iEXPORT_VALUE(Int8, TVxInt8)
iEXPORT_VALUE(Uns16, TVxUns16)
iEXPORT_VALUE(Int16, TVxInt16)
iEXPORT_VALUE(Uns32, TVxUns32)
iEXPORT_VALUE(Int32, TVxInt32)
iEXPORT_VALUE(Uns64, TVxUns64)
iEXPORT_VALUE(Int64, TVxInt64)
iEXPORT_VALUE(Float32, TVxFloat32)
iEXPORT_VALUE(Float64, TVxFloat64)
iEXPORT_COMPOSITE(Point2D, Point2D)
iEXPORT_COMPOSITE(Vector2D, Vector2D)
iEXPORT_COMPOSITE(Point3D, Point3D)
iEXPORT_COMPOSITE(Vector3D, Vector3D)
iEXPORT_COMPOSITE(RationalPoint3D, RationalPoint3D)
iEXPORT_COMPOSITE(RationalPoint4D, RationalPoint4D)
iEXPORT_COMPOSITE(Matrix4x4, Matrix4x4)
iEXPORT_COMPOSITE(Tangent2D, Tangent2D)
iEXPORT_COMPOSITE(Tangent3D, Tangent3D)
    // clang-format on

    VX_API TVxStatus VxNewLine_Write(TVxFileObject file) {
    // Written out by hand because iEXPORT would paste the name EiNewLine_Write, while the internal
    // routine is EiText_WriteNewLine.
    return iPrimitive(file, [&] { return EiText_WriteNewLine(file); });
}

VX_API TVxUns32 VxSize_Pad(TVxUns32 size) {
    return EiAPI_Guard<TVxUns32>(0, [&] { return EiSize_Pad(size); });
}
