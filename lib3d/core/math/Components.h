// Private helpers of the value mathematics: a record seen as its run of
// float components, so that one generic body serves every record shape, and
// strided access into caller arrays.
#pragma once

#include "lib3d/core/math/VxMath.h"

#include <array>
#include <bit>
#include <cstddef>

template <class T> inline constexpr std::size_t kiComponentCount = sizeof(T) / sizeof(TVxFloat32);

template <class T> using iComponents = std::array<TVxFloat32, kiComponentCount<T>>;

// Reads the whole record first, so that the caller may store into the same
// record it read from.
template <class T> inline iComponents<T> iLoad(const T* record) {
    static_assert(sizeof(iComponents<T>) == sizeof(T));
    return std::bit_cast<iComponents<T>>(*record);
}

template <class T> inline T* iStore(T* record, const iComponents<T>& components) {
    *record = std::bit_cast<T>(components);
    return record;
}

// Strides count whole 32-bit words: the two low bits are ignored.
inline constexpr TVxUns32 iWordStride(TVxUns32 stride) {
    return stride & ~3u;
}

template <class T> inline const T* iElementAt(const T* first, TVxUns32 index, TVxUns32 stride) {
    return reinterpret_cast<const T*>(reinterpret_cast<const char*>(first) +
                                      static_cast<std::size_t>(index) * iWordStride(stride));
}

template <class T> inline T* iElementAt(T* first, TVxUns32 index, TVxUns32 stride) {
    return reinterpret_cast<T*>(reinterpret_cast<char*>(first) +
                                static_cast<std::size_t>(index) * iWordStride(stride));
}

// Below this length a vector has no direction.
inline constexpr TVxFloat32 kiMinimumLength = 1.1920929e-7f;
// 2 pi and pi as 32-bit floats.
inline constexpr TVxFloat32 kiTwoPi = 6.2831855f;
inline constexpr TVxFloat32 kiPi = 3.1415927f;

inline Vector3D iVector(const Point3D& point) {
    return {point.x, point.y, point.z};
}

// (x, y, z) times 1/w.
inline Point3D iDividedByW(const RationalPoint4D& point) {
    const TVxFloat32 inverseW = 1.0f / point.w;
    return {point.x * inverseW, point.y * inverseW, point.z * inverseW};
}

// The coordinate axis along the smallest component of v (earlier axes win
// ties), made perpendicular to v and of unit length: a turning axis for two
// opposite vectors.
Vector3D EiVector3D_PerpendicularAxis(const Vector3D& v);
