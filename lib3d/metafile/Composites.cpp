// Composite values: fixed groups of Float32 read and written one by one, with
// the line breaks and comments that the text form lays them out with.
#include "lib3d/metafile/Primitives.h"

namespace {

// Fills the floats in memory order, so T must consist of floats alone. A failure stops at once and
// leaves the floats already read in the value.
template <typename T> TVxStatus iFloats_Read(T* value, TVxFileObject file) {
    // The cast below treats T as an array of floats, so a type whose size leaves a remainder must
    // not compile.
    static_assert(sizeof(T) % sizeof(float) == 0);
    auto* floats = reinterpret_cast<float*>(value);
    for (size_t i = 0; i < sizeof(T) / sizeof(float); ++i)
        if (EiFloat32_Read(&floats[i], file) == 0)
            return 0;
    return 1;
}

// perLine 0 keeps every value on the current line; otherwise a line ends after
// every perLine values except the last group.
template <typename T> TVxStatus iFloats_Write(const T* value, TVxFileObject file, size_t perLine = 0) {
    constexpr size_t count = sizeof(T) / sizeof(float);
    const auto* floats = reinterpret_cast<const float*>(value);
    for (size_t i = 0; i < count; ++i) {
        if (EiFloat32_Write(floats[i], file) == 0)
            return 0;
        // With 9 values and perLine 3, breaks follow the third and sixth value; after the ninth, i
        // + 1 equals count and no break is written.
        if (perLine != 0 && (i + 1) % perLine == 0 && i + 1 < count && EiText_WriteNewLine(file) == 0)
            return 0;
    }
    return 1;
}

// Indexed by the position of the vector within the tangent, so the order counts and T may hold no
// more than three vectors.
const char* const kTangentNames[] = {"u tangent", "v tangent", "w tangent"};

// Each vector is followed by its own name as a comment, which is why tangents do not go through
// iFloats_Write.
template <typename T> TVxStatus iTangent_Write(const T* value, TVxFileObject file) {
    const auto* vectors = reinterpret_cast<const Vector3D*>(value);
    for (size_t i = 0; i < sizeof(T) / sizeof(Vector3D); ++i)
        if (!EiVector3D_Write(&vectors[i], file) || !EiComment_Write(kTangentNames[i], file))
            return 0;
    return 1;
}

} // namespace

// The variable part is pasted straight after file and must bring its own comma. The empty argument
// in the matrix lines does this: ", , 3" becomes "file , 3".
#define iCOMPOSITE(Name, Type, ...)                                                                          \
    TVxStatus Ei##Name##_Read(Type* value, TVxFileObject file) {                                             \
        return iFloats_Read(value, file);                                                                    \
    }                                                                                                        \
    TVxStatus Ei##Name##_Write(const Type* value, TVxFileObject file) {                                      \
        return iFloats_Write(value, file __VA_ARGS__);                                                       \
    }

// The matrices break their lines after each row of 3 or 4 values; the other types stay on one
// line.
iCOMPOSITE(Point2D, Point2D) iCOMPOSITE(Vector2D, Vector2D) iCOMPOSITE(Point3D, Point3D)
    iCOMPOSITE(Vector3D, Vector3D) iCOMPOSITE(RationalPoint3D, RationalPoint3D)
        iCOMPOSITE(RationalPoint4D, RationalPoint4D) iCOMPOSITE(ColorRGB, ColorRGB)
            iCOMPOSITE(ColorARGB, ColorARGB) iCOMPOSITE(Quaternion, Quaternion)
                iCOMPOSITE(Matrix3x3, Matrix3x3, , 3) iCOMPOSITE(Matrix4x4, Matrix4x4, , 4)

                    TVxStatus EiTangent2D_Read(Tangent2D* value, TVxFileObject file) {
    // Reading takes all floats in one run and has no step for the comments that the writer puts
    // between vectors.
    return iFloats_Read(value, file);
}
TVxStatus EiTangent2D_Write(const Tangent2D* value, TVxFileObject file) {
    return iTangent_Write(value, file);
}
TVxStatus EiTangent3D_Read(Tangent3D* value, TVxFileObject file) {
    return iFloats_Read(value, file);
}
TVxStatus EiTangent3D_Write(const Tangent3D* value, TVxFileObject file) {
    return iTangent_Write(value, file);
}
