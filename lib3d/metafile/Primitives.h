// The primitive readers and writers of metafile values, in the three forms of
// a File: binary little-endian, text and binary big-endian. Every value takes
// its binary size from the bytes left in the current object, in every form.
#pragma once

#include "lib3d/metafile/File.h"
#include "lib3d/metafile/MfMath.h"

// Text tokens, formatted output, line ends and comments.
TVxUns8 EiText_SkipBlanks(TVxStorageObject storage);
TVxStatus EiText_ReadToken(TVxFileObject file, const char* format, void* destination);
// The quick path of a number token, with only blanks before it and its end
// in the storage's buffer: a plain decimal integer of at most 18 digits
// (with its sign), or a decimal float, read as EiText_ReadToken reads it.
// False, with nothing taken, for anything else.
struct TVxStorageData;
bool EiText_ReadBufferedInteger(TVxStorageData* data, int64_t* value);
template <typename T> bool EiText_ReadBufferedFloat(TVxStorageData* data, T* value);
// The powers of ten that a double holds exactly.
inline constexpr double kEiExactPowersOfTen[23] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
// The powers of ten a 64-bit integer arithmetic of digits needs, up to 10^12.
inline constexpr uint64_t kEiPowersOfTen[13] = {
    1,        10,        100,        1000,        10000,        100000,       1000000,
    10000000, 100000000, 1000000000, 10000000000, 100000000000, 1000000000000};
// The float nearest to digits times ten to the scale, where one exact
// rounding gives it (see TextToken.cpp); false for every other decimal.
bool EiText_ExactDecimal(uint64_t digits, int scale, float* value);
TVxStatus EiText_WriteFormatted(TVxFileObject file, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
TVxStatus EiText_WriteNewLine(TVxFileObject file);
TVxStatus EiComment_Write(const char* text, TVxFileObject file);
TVxUns32 EiSize_Pad(TVxUns32 size);
// The same for sizes taken from a file, which may not fit 32 bits once padded.
inline uint64_t EiSize_Pad64(uint64_t size) {
    return (size + 3u) & ~uint64_t(3);
}
// The blanks of the text form: space, tab, line feed, vertical tab, form feed, carriage return.
inline bool EiText_IsBlank(TVxUns8 c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}
// Padding: up to 3 zero bytes written, or read and dropped.
TVxStatus EiStorage_WritePadding(TVxStorageObject storage, TVxUns32 count);
TVxStatus EiStorage_SkipPadding(TVxStorageObject storage, TVxUns32 count);

// Numbers.
TVxStatus EiUns8_Read(TVxUns8* value, TVxFileObject file);
TVxStatus EiUns8_Write(TVxUns8 value, TVxFileObject file);
TVxStatus EiInt8_Read(TVxInt8* value, TVxFileObject file);
TVxStatus EiInt8_Write(TVxInt8 value, TVxFileObject file);
TVxStatus EiUns16_Read(TVxUns16* value, TVxFileObject file);
TVxStatus EiUns16_Write(TVxUns16 value, TVxFileObject file);
TVxStatus EiInt16_Read(TVxInt16* value, TVxFileObject file);
TVxStatus EiInt16_Write(TVxInt16 value, TVxFileObject file);
TVxStatus EiUns32_Read(TVxUns32* value, TVxFileObject file);
TVxStatus EiUns32_Write(TVxUns32 value, TVxFileObject file);
TVxStatus EiInt32_Read(TVxInt32* value, TVxFileObject file);
TVxStatus EiInt32_Write(TVxInt32 value, TVxFileObject file);
TVxStatus EiUns64_Read(TVxUns64* value, TVxFileObject file);
TVxStatus EiUns64_Write(TVxUns64 value, TVxFileObject file);
TVxStatus EiInt64_Read(TVxInt64* value, TVxFileObject file);
TVxStatus EiInt64_Write(TVxInt64 value, TVxFileObject file);
TVxStatus EiFloat32_Read(TVxFloat32* value, TVxFileObject file);
TVxStatus EiFloat32_Write(TVxFloat32 value, TVxFileObject file);
TVxStatus EiFloat64_Read(TVxFloat64* value, TVxFileObject file);
TVxStatus EiFloat64_Write(TVxFloat64 value, TVxFileObject file);

// Arrays of count numbers, read or written as count values one after the
// other (in text too, without line ends); binary moves them in blocks.
// Whether bytes can be read at once: a binary form, an object that holds
// them, and (when its size is known) a storage that does too.
bool EiFile_HoldsWhole(TVxFileObject file, uint64_t bytes);
TVxStatus EiUns8Array_Read(TVxUns32 count, TVxUns8* values, TVxFileObject file);
TVxStatus EiUns16Array_Read(TVxUns32 count, TVxUns16* values, TVxFileObject file);
TVxStatus EiUns32Array_Read(TVxUns32 count, TVxUns32* values, TVxFileObject file);
TVxStatus EiFloat32Array_Read(TVxUns32 count, TVxFloat32* values, TVxFileObject file);
// count values read in turn as EiUns32_Read reads them, each handed to accept
// before the next is read; stops at the first that accept refuses (accept
// posts why). Text takes the values straight from the storage's buffer.
TVxStatus EiUns32Array_ReadEach(TVxUns32 count, TVxUns32* values, TVxFileObject file,
                                TVxStatus (*accept)(TVxUns32 value, const void* context),
                                const void* context);
TVxStatus EiUns8Array_Write(TVxUns32 count, const TVxUns8* values, TVxFileObject file);
TVxStatus EiUns16Array_Write(TVxUns32 count, const TVxUns16* values, TVxFileObject file);
TVxStatus EiUns32Array_Write(TVxUns32 count, const TVxUns32* values, TVxFileObject file);
TVxStatus EiFloat32Array_Write(TVxUns32 count, const TVxFloat32* values, TVxFileObject file);
// At most 12 numbers and a line end, as count one-value writes and
// EiText_WriteNewLine write them (in text at once).
TVxStatus EiUns8Line_Write(TVxUns32 count, const TVxUns8* values, TVxFileObject file);
TVxStatus EiUns16Line_Write(TVxUns32 count, const TVxUns16* values, TVxFileObject file);
TVxStatus EiUns32Line_Write(TVxUns32 count, const TVxUns32* values, TVxFileObject file);
TVxStatus EiFloat32Line_Write(TVxUns32 count, const TVxFloat32* values, TVxFileObject file);

// Enumerated and bit-field values, written as labels in text.
TVxStatus EiLabel_ReadValue(TVxUns32 labelType, TVxInt32* value, TVxFileObject file);
TVxStatus EiLabel_WriteValue(TVxUns32 labelType, TVxInt32 value, TVxFileObject file);

// Strings: at most 1023 characters and the NUL in a buffer of 1024 bytes.
constexpr TVxUns32 kVxStringBufferSize = 1024;
TVxStatus EiString_Read(char* buffer, TVxUns32* length, TVxFileObject file);
TVxStatus EiString_ReadBinary(char* buffer, TVxUns32* length, TVxFileObject file);
// A binary string of any length the object's bytes hold, into a new block
// the caller frees with EiMem_Free; length receives its characters.
TVxStatus EiString_ReadBinaryWhole(char** string, TVxUns32* length, TVxFileObject file);
TVxStatus EiString_ReadText(char* buffer, TVxUns32* length, TVxFileObject file);
// A quoted text string however long, into a block of its own (to be freed
// with EiMem_Free); no string buffer bounds it.
TVxStatus EiString_ReadTextWhole(char** string, TVxUns32* length, TVxFileObject file);
TVxStatus EiString_Write(const char* string, TVxFileObject file);
TVxStatus EiString_WriteBinary(const char* string, TVxFileObject file);
TVxStatus EiString_WriteText(const char* string, TVxFileObject file);
TVxStatus EiString_WriteWhole(const char* string, TVxFileObject file);
TVxStatus EiString_WriteTextUnbounded(const char* string, TVxBoolean withQuotes, TVxFileObject file);
TVxStatus EiString_GetSize(const char* string, TVxUns32* size);
TVxStatus EiString_GetSizeOfLength(TVxUns32 length, TVxUns32* size);
TVxStatus EiString_GetSizeWithExtra(const char* string, TVxUns32* size, TVxUns32 extra);

// Raw data: binary padded to a multiple of 4, text as hexadecimal groups.
TVxStatus EiRawData_Read(unsigned char* buffer, TVxUns32 count, TVxFileObject file);
TVxStatus EiRawData_Write(const unsigned char* buffer, TVxUns32 count, TVxFileObject file);
TVxStatus EiRawData_ReadHex(unsigned char* buffer, TVxUns32 count, TVxFileObject file);
TVxStatus EiRawData_WriteHex(const unsigned char* buffer, TVxUns32 count, TVxFileObject file);
// Whether count bytes of raw data can still be in the file; a reader asks before it
// allocates for a count it read. Posts kVxErrorReadBeyondObjectData when they cannot.
TVxStatus EiRawData_CheckSize(uint64_t count, TVxFileObject file);

// Composites: fixed groups of Float32.
TVxStatus EiPoint2D_Read(Point2D* value, TVxFileObject file);
TVxStatus EiPoint2D_Write(const Point2D* value, TVxFileObject file);
TVxStatus EiVector2D_Read(Vector2D* value, TVxFileObject file);
TVxStatus EiVector2D_Write(const Vector2D* value, TVxFileObject file);
TVxStatus EiPoint3D_Read(Point3D* value, TVxFileObject file);
TVxStatus EiPoint3D_Write(const Point3D* value, TVxFileObject file);
TVxStatus EiVector3D_Read(Vector3D* value, TVxFileObject file);
TVxStatus EiVector3D_Write(const Vector3D* value, TVxFileObject file);
TVxStatus EiRationalPoint3D_Read(RationalPoint3D* value, TVxFileObject file);
TVxStatus EiRationalPoint3D_Write(const RationalPoint3D* value, TVxFileObject file);
TVxStatus EiRationalPoint4D_Read(RationalPoint4D* value, TVxFileObject file);
TVxStatus EiRationalPoint4D_Write(const RationalPoint4D* value, TVxFileObject file);
TVxStatus EiColorRGB_Read(ColorRGB* value, TVxFileObject file);
TVxStatus EiColorRGB_Write(const ColorRGB* value, TVxFileObject file);
TVxStatus EiColorARGB_Read(ColorARGB* value, TVxFileObject file);
TVxStatus EiColorARGB_Write(const ColorARGB* value, TVxFileObject file);
TVxStatus EiQuaternion_Read(Quaternion* value, TVxFileObject file);
TVxStatus EiQuaternion_Write(const Quaternion* value, TVxFileObject file);
TVxStatus EiMatrix3x3_Read(Matrix3x3* value, TVxFileObject file);
TVxStatus EiMatrix3x3_Write(const Matrix3x3* value, TVxFileObject file);
TVxStatus EiMatrix4x4_Read(Matrix4x4* value, TVxFileObject file);
TVxStatus EiMatrix4x4_Write(const Matrix4x4* value, TVxFileObject file);
TVxStatus EiTangent2D_Read(Tangent2D* value, TVxFileObject file);
TVxStatus EiTangent2D_Write(const Tangent2D* value, TVxFileObject file);
TVxStatus EiTangent3D_Read(Tangent3D* value, TVxFileObject file);
TVxStatus EiTangent3D_Write(const Tangent3D* value, TVxFileObject file);

// Bitmaps: width, height, rowBytes, bitOrder and the image bytes.
TVxStatus EiBitmap_Read(Bitmap* bitmap, TVxFileObject file);
TVxStatus EiBitmap_Write(const Bitmap* bitmap, TVxFileObject file);

VX_API TVxStatus VxComment_Write(const char* text, TVxFileObject file);
VX_API TVxStatus VxNewLine_Write(TVxFileObject file);
VX_API TVxUns32 VxSize_Pad(TVxUns32 size);
VX_API TVxStatus VxUns8_Read(TVxUns8* value, TVxFileObject file);
VX_API TVxStatus VxUns8_Write(TVxUns8 value, TVxFileObject file);
VX_API TVxStatus VxInt8_Read(TVxInt8* value, TVxFileObject file);
VX_API TVxStatus VxInt8_Write(TVxInt8 value, TVxFileObject file);
VX_API TVxStatus VxUns16_Read(TVxUns16* value, TVxFileObject file);
VX_API TVxStatus VxUns16_Write(TVxUns16 value, TVxFileObject file);
VX_API TVxStatus VxInt16_Read(TVxInt16* value, TVxFileObject file);
VX_API TVxStatus VxInt16_Write(TVxInt16 value, TVxFileObject file);
VX_API TVxStatus VxUns32_Read(TVxUns32* value, TVxFileObject file);
VX_API TVxStatus VxUns32_Write(TVxUns32 value, TVxFileObject file);
VX_API TVxStatus VxInt32_Read(TVxInt32* value, TVxFileObject file);
VX_API TVxStatus VxInt32_Write(TVxInt32 value, TVxFileObject file);
VX_API TVxStatus VxUns64_Read(TVxUns64* value, TVxFileObject file);
VX_API TVxStatus VxUns64_Write(TVxUns64 value, TVxFileObject file);
VX_API TVxStatus VxInt64_Read(TVxInt64* value, TVxFileObject file);
VX_API TVxStatus VxInt64_Write(TVxInt64 value, TVxFileObject file);
VX_API TVxStatus VxFloat32_Read(TVxFloat32* value, TVxFileObject file);
VX_API TVxStatus VxFloat32_Write(TVxFloat32 value, TVxFileObject file);
VX_API TVxStatus VxFloat64_Read(TVxFloat64* value, TVxFileObject file);
VX_API TVxStatus VxFloat64_Write(TVxFloat64 value, TVxFileObject file);
VX_API TVxStatus VxString_Read(char* buffer, TVxUns32* length, TVxFileObject file);
VX_API TVxStatus VxString_Write(const char* string, TVxFileObject file);
VX_API TVxStatus VxRawData_Read(unsigned char* buffer, TVxUns32 count, TVxFileObject file);
VX_API TVxStatus VxRawData_Write(const unsigned char* buffer, TVxUns32 count, TVxFileObject file);
VX_API TVxStatus VxPoint2D_Read(Point2D* value, TVxFileObject file);
VX_API TVxStatus VxPoint2D_Write(const Point2D* value, TVxFileObject file);
VX_API TVxStatus VxVector2D_Read(Vector2D* value, TVxFileObject file);
VX_API TVxStatus VxVector2D_Write(const Vector2D* value, TVxFileObject file);
VX_API TVxStatus VxPoint3D_Read(Point3D* value, TVxFileObject file);
VX_API TVxStatus VxPoint3D_Write(const Point3D* value, TVxFileObject file);
VX_API TVxStatus VxVector3D_Read(Vector3D* value, TVxFileObject file);
VX_API TVxStatus VxVector3D_Write(const Vector3D* value, TVxFileObject file);
VX_API TVxStatus VxRationalPoint3D_Read(RationalPoint3D* value, TVxFileObject file);
VX_API TVxStatus VxRationalPoint3D_Write(const RationalPoint3D* value, TVxFileObject file);
VX_API TVxStatus VxRationalPoint4D_Read(RationalPoint4D* value, TVxFileObject file);
VX_API TVxStatus VxRationalPoint4D_Write(const RationalPoint4D* value, TVxFileObject file);
VX_API TVxStatus VxMatrix4x4_Read(Matrix4x4* value, TVxFileObject file);
VX_API TVxStatus VxMatrix4x4_Write(const Matrix4x4* value, TVxFileObject file);
VX_API TVxStatus VxTangent2D_Read(Tangent2D* value, TVxFileObject file);
VX_API TVxStatus VxTangent2D_Write(const Tangent2D* value, TVxFileObject file);
VX_API TVxStatus VxTangent3D_Read(Tangent3D* value, TVxFileObject file);
VX_API TVxStatus VxTangent3D_Write(const Tangent3D* value, TVxFileObject file);
