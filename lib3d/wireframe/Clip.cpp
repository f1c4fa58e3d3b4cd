// Homogeneous clipping: outcodes against the six planes of a clip box, the
// Liang-Barsky clip of strips, loops and single segments in homogeneous
// coordinates, and the projection that divides by w and snaps to 1/64.
#include "lib3d/wireframe/EiClip.h"

#include <cfloat>
#include <cmath>
#include <type_traits>

namespace {

template <typename T> T* iAt(T* base, TVxUns32 stride, TVxUns32 index) {
    using Byte = std::conditional_t<std::is_const_v<T>, const TVxUns8, TVxUns8>;
    return reinterpret_cast<T*>(reinterpret_cast<Byte*>(base) + size_t{index} * stride);
}

TVxFloat32 iCoordinate(const RationalPoint4D& p, TVxUns32 axis) {
    return axis == 0 ? p.x : axis == 1 ? p.y : p.z;
}

bool iFinite(const RationalPoint4D& p) {
    return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z) && std::isfinite(p.w);
}

// The optional per-vertex attributes of the strip clipper.
struct iAttribute {
    const TVxFloat32* in;
    TVxFloat32* out;
    TVxUns32 stride;

    void Copy(TVxUns32 from, TVxUns32 to) const {
        if (in != nullptr && out != nullptr) {
            const TVxFloat32* a = iAt(in, stride, from);
            TVxFloat32* o = iAt(out, stride, to);
            o[0] = a[0];
            o[1] = a[1];
            o[2] = a[2];
        }
    }
    void Interpolate(TVxUns32 s, TVxUns32 e, double t, TVxUns32 to) const {
        if (in != nullptr && out != nullptr) {
            const TVxFloat32* a = iAt(in, stride, s);
            const TVxFloat32* b = iAt(in, stride, e);
            TVxFloat32* o = iAt(out, stride, to);
            for (int k = 0; k < 3; ++k) {
                o[k] = static_cast<TVxFloat32>(a[k] + (double{b[k]} - a[k]) * t);
            }
        }
    }
};

// The strip clipper's output run.
class iClipOutput {
public:
    iClipOutput(const RationalPoint4D* source, TVxUns32 sourceStride, RationalPoint4D* destination,
                TVxUns32 destinationStride, iAttribute a, iAttribute b, TVxUns32* flags)
        : source(source), sourceStride(sourceStride), destination(destination),
          destinationStride(destinationStride), a(a), b(b), flags(flags) {}

    const RationalPoint4D& Source(TVxUns32 i) const { return *iAt(source, sourceStride, i); }

    // Source vertex i, divided by w, with its attributes.
    void EmitVertex(TVxUns32 i, TVxUns32 flag) {
        const RationalPoint4D& p = Source(i);
        Put({p.x / p.w, p.y / p.w, p.z / p.w, 1}, flag);
        a.Copy(i, count - 1);
        b.Copy(i, count - 1);
    }
    // The point at t along source vertex s to e.
    void EmitPoint(TVxUns32 s, TVxUns32 e, double t, TVxUns32 flag) {
        const RationalPoint4D& p = Source(s);
        const RationalPoint4D& q = Source(e);
        const double u = 1 - t;
        const double w = u * p.w + t * q.w;
        Put({static_cast<TVxFloat32>((u * p.x + t * q.x) / w),
             static_cast<TVxFloat32>((u * p.y + t * q.y) / w),
             static_cast<TVxFloat32>((u * p.z + t * q.z) / w), 1},
            flag);
        a.Interpolate(s, e, t, count - 1);
        b.Interpolate(s, e, t, count - 1);
    }
    // The last vertex emitted no longer starts a drawn segment.
    void HideLast() {
        if (count > 0) {
            flags[count - 1] = 0;
        }
    }
    TVxUns32 Count() const { return count; }

private:
    void Put(const RationalPoint4D& p, TVxUns32 flag) {
        *iAt(destination, destinationStride, count) = p;
        flags[count] = flag;
        ++count;
    }

    const RationalPoint4D* source;
    TVxUns32 sourceStride;
    RationalPoint4D* destination;
    TVxUns32 destinationStride;
    iAttribute a;
    iAttribute b;
    TVxUns32* flags;
    TVxUns32 count = 0;
};

TVxUns32 iVisible(TVxUns32 segment) {
    return kEiClipVisible | (segment & kEiClipSegmentMask);
}

// One edge of a strip, from source vertex s to e; segment is the edge's
// own index, next that of the edge after e (the one a kept e starts).
void iClipEdge(iClipOutput& out, TVxUns32 s, TVxUns32 e, TVxUns32 cs, TVxUns32 ce, const TVxFloat32* bounds,
               TVxUns32 segment, TVxUns32 next, bool closing) {
    const bool sharePlane = (cs & ce & kEiClipPlanes) != 0;
    const bool unusable = ((cs | ce) & kEiClipUnusable) != 0;
    if (!sharePlane && !unusable && ((cs | ce) & kEiClipPlanes) == 0) {
        out.EmitVertex(e, iVisible(next));
        return;
    }
    double tIn = 0;
    double tOut = 1;
    bool visible = !sharePlane && !unusable;
    if (visible) {
        const RationalPoint4D& S = out.Source(s);
        const RationalPoint4D& E = out.Source(e);
        const TVxUns32 differ = cs ^ ce;
        for (TVxUns32 j = 0; j < kEiClipBoundCount && visible; ++j) {
            const TVxUns32 bit = 1u << j;
            if ((differ & bit) != 0) {
                const double dS = double{iCoordinate(S, j / 2)} - double{bounds[j]} * S.w;
                const double dE = double{iCoordinate(E, j / 2)} - double{bounds[j]} * E.w;
                const double t = dS / (dS - dE);
                if ((ce & bit) != 0) {
                    tOut = t < tOut ? t : tOut;
                } else {
                    tIn = t > tIn ? t : tIn;
                }
            } else {
                visible = (ce & bit) == 0;
            }
            visible = visible && tOut > tIn;
        }
    }
    if (!visible) {
        // A dropped edge draws nothing from its start, and an inside end
        // still starts the next segment (an edge that enters the box
        // exactly at its end, or leaves an unusable vertex).
        if (cs == 0) {
            out.HideLast();
        }
        if (ce == 0 && !closing) {
            out.EmitVertex(e, iVisible(next));
        }
        return;
    }
    if (tIn > 0) {
        out.EmitPoint(s, e, tIn, iVisible(segment));
    }
    if (tOut < 1) {
        out.EmitPoint(s, e, tOut, 0);
    } else {
        out.EmitVertex(e, iVisible(next));
    }
}

} // namespace

TVxUns32 EiClip_ComputeOutcode(const RationalPoint4D* vertex, const TVxFloat32* bounds) {
    const RationalPoint4D& p = *vertex;
    TVxUns32 code = 0;
    if (bounds[0] * p.w > p.x) {
        code |= kEiClipXMin;
    }
    if (!(p.x <= bounds[1] * p.w)) {
        code |= kEiClipXMax;
    }
    if (bounds[2] * p.w > p.y) {
        code |= kEiClipYMin;
    }
    if (!(p.y <= bounds[3] * p.w)) {
        code |= kEiClipYMax;
    }
    if (!(p.z - bounds[4] * p.w >= 0)) {
        code |= kEiClipZMin;
    } else if (p.z - bounds[5] * p.w > 0) {
        code |= kEiClipZMax;
    }
    // Dividing such a vertex would give a coordinate that is not finite.
    if (!iFinite(p) || (code == 0 && !(p.w > 0))) {
        code |= kEiClipUnusable;
    }
    return code;
}

void EiClip_ComputeOutcodes(const RationalPoint4D* vertices, TVxUns32* codes, TVxInt32 count,
                            const TVxFloat32* bounds, TVxUns32* orCodes, TVxUns32* andCodes,
                            TVxUns32 stride) {
    TVxUns32 orAll = 0;
    TVxUns32 andAll = 0;
    for (TVxInt32 i = 0; i < count; ++i) {
        const TVxUns32 code = EiClip_ComputeOutcode(iAt(vertices, stride, static_cast<TVxUns32>(i)), bounds);
        codes[i] = code;
        orAll |= code;
        andAll = i == 0 ? code : andAll & code;
    }
    *orCodes = orAll;
    *andCodes = andAll;
}

void EiClip_ClipPolyline(const RationalPoint4D* source, TVxUns32 sourceStride, RationalPoint4D* destination,
                         TVxUns32 destinationStride, const TVxFloat32* attributeAIn,
                         TVxFloat32* attributeAOut, TVxUns32 attributeAStride, const TVxFloat32* attributeBIn,
                         TVxFloat32* attributeBOut, TVxUns32 attributeBStride, const TVxUns32* sourceCodes,
                         TVxUns32* flags, TVxUns32 count, TVxUns32* outCount, const TVxFloat32* bounds,
                         TVxBoolean closed) {
    iClipOutput out(source, sourceStride, destination, destinationStride,
                    {attributeAIn, attributeAOut, attributeAStride},
                    {attributeBIn, attributeBOut, attributeBStride}, flags);
    if (count > 0 && (sourceCodes[0] & kEiClipOutside) == 0) {
        out.EmitVertex(0, iVisible(0));
    }
    for (TVxUns32 i = 1; i < count; ++i) {
        iClipEdge(out, i - 1, i, sourceCodes[i - 1], sourceCodes[i], bounds, i - 1, i, false);
    }
    // The closing edge only when it needs clipping; otherwise the caller
    // closes the loop from its last output vertex to its first.
    if (closed && count > 2 && ((sourceCodes[count - 1] | sourceCodes[0]) & kEiClipOutside) != 0) {
        iClipEdge(out, count - 1, 0, sourceCodes[count - 1], sourceCodes[0], bounds, count - 1, 0, true);
    }
    *outCount = out.Count();
}

TVxUns32 EiClip_ClipSegment(RationalPoint4D* a, RationalPoint4D* b, const TVxFloat32* bounds) {
    if (!iFinite(*a) || !iFinite(*b)) {
        return kEiClipSegmentHidden;
    }
    auto boundaries = [bounds](const RationalPoint4D& p, TVxFloat32* values) {
        values[0] = p.x - p.w * bounds[0];
        values[1] = p.w * bounds[1] - p.x;
        values[2] = p.y - p.w * bounds[2];
        values[3] = p.w * bounds[3] - p.y;
        values[4] = p.z - p.w * bounds[4];
        values[5] = p.w * bounds[5] - p.z;
    };
    TVxFloat32 ba[kEiClipBoundCount];
    TVxFloat32 bb[kEiClipBoundCount];
    boundaries(*a, ba);
    boundaries(*b, bb);
    TVxUns32 codeA = 0;
    TVxUns32 codeB = 0;
    for (TVxUns32 j = 0; j < kEiClipBoundCount; ++j) {
        codeA |= ba[j] < 0 ? 1u << j : 0;
        codeB |= bb[j] < 0 ? 1u << j : 0;
    }
    if ((codeA & codeB) != 0) {
        return kEiClipSegmentHidden;
    }
    TVxFloat32 tIn = 0;
    TVxFloat32 tOut = 1;
    for (TVxInt32 j = kEiClipBoundCount - 1; j >= 0; --j) {
        if (ba[j] >= 0 && bb[j] >= 0) {
            continue;
        }
        const TVxFloat32 t = ba[j] / (ba[j] - bb[j]);
        if (ba[j] < 0) {
            tIn = t > tIn ? t : tIn;
        } else {
            tOut = t < tOut ? t : tOut;
        }
    }
    if (!(tOut > tIn)) {
        return kEiClipSegmentHidden;
    }
    const RationalPoint4D start = *a;
    const RationalPoint4D d = {b->x - a->x, b->y - a->y, b->z - a->z, b->w - a->w};
    auto along = [&](TVxFloat32 t) {
        return RationalPoint4D{start.x + t * d.x, start.y + t * d.y, start.z + t * d.z, start.w + t * d.w};
    };
    if (tOut != 1) {
        *b = along(tOut);
    }
    if (tIn != 0) {
        *a = along(tIn);
    }
    return kEiClipSegmentVisible;
}

void EiWireFrame_ProjectAndSnap(RationalPoint4D* vertices, TVxUns32 count, TVxUns32 stride) {
    // x and y land on a grid of 64ths: the whole part, then the fraction
    // in 64ths rounded by adding a half and truncating toward zero.
    auto snap = [](TVxFloat32 s) {
        const TVxFloat32 whole = std::trunc(s);
        const auto sixtyFourths = static_cast<TVxFloat32>((s - whole) * 64.0f);
        const TVxFloat32 k = std::trunc(sixtyFourths + 0.5f);
        return static_cast<TVxFloat32>(whole + k * 0.015625f);
    };
    for (TVxUns32 i = 0; i < count; ++i) {
        RationalPoint4D& p = *iAt(vertices, stride, i);
        const TVxFloat32 r = p.w == 0 ? FLT_MAX : static_cast<TVxFloat32>(1.0 / p.w);
        p.x = snap(p.x * r);
        p.y = snap(p.y * r);
        p.z = p.z * r;
    }
}
