// The six mesh draw routines: one triangle body (vertex fetch, back-face and
// eye-plane tests, sort, edges, spans) with a small pixel rule per mode.
//
// Fixed point: edge x and light values are 16.16, depth values carry 14
// fraction bits. The limits that keep every shift and product inside int32:
// screen positions within +-kScreenLimit (16383 << 16 and the difference of
// two such positions << 16 both fit), depth values below kDepthLimit (131072
// << 14 fits), light values 0..4096. Vertices beyond them are marked with
// depth 0, so that the eye-plane test drops their triangles.
#include "game/frame/KzPixel.h"
#include "game/scene/KzMeshRenderer.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzModelLibrary.h"

#include <algorithm>
#include <cmath>
#include <utility>

namespace {

using iBlendRow = const uint8_t*;

// What every triangle of one draw shares.
struct iFrame {
    KzMeshRenderer& renderer;
    double scale;    // S = (width / 2) x focal factor
    int32_t w2, h2;  // half the target's size, rounded down
    uint8_t* colour; // the target's pixel (0, 0) of centre-relative coordinates
    uint8_t* depth;  // the same place in the depth map
    int32_t pitch;   // bytes per row of both
    const uint8_t (*blend)[32];
};

struct iCorner {
    int32_t x, y, d, light;
    double u, v;
};

// One side of a triangle: values at the current row and their steps per row.
struct iEdge {
    int32_t x, d, light;
    double u, v;
    int32_t dx, dd, dlight;
    double du, dv;

    void Start(const iCorner& a, const iCorner& b) {
        const int32_t dy = b.y - a.y;
        x = a.x * 65536;
        d = a.d * 16384;
        light = a.light * 65536;
        u = a.u;
        v = a.v;
        dx = (b.x - a.x) * 65536 / dy;
        dd = (b.d - a.d) * 16384 / dy;
        dlight = (b.light - a.light) * 65536 / dy;
        du = (b.u - a.u) / dy;
        dv = (b.v - a.v) / dy;
    }
    void Step() {
        x += dx;
        d += dd;
        light += dlight;
        u += du;
        v += dv;
    }
    // k rows on at once; k never exceeds the edge's height, so the products
    // stay within the edge's own range.
    void Skip(int32_t k) {
        x += dx * k;
        d += dd * k;
        light += dlight * k;
        u += du * k;
        v += dv * k;
    }
};

// The pixel rules. Each gets the pixel and its depth entry (already known to
// pass the test), the new depth, the interpolated light and the texel.
struct iFlatRule {
    static constexpr bool kSmooth = false;
    const uint16_t* table;
    int32_t level = 0; // row offset of the triangle's light level
    void Pixel(uint16_t* pixel, uint16_t* depth, int32_t newDepth, int32_t, int t) const {
        *pixel = table[level + t];
        *depth = static_cast<uint16_t>(newDepth);
    }
};

// The level bits of an interpolated light value, as a row offset (level x 256).
inline int32_t iLevelOffset(int32_t light) {
    return (light >> 16) & 0x1F00;
}

struct iSmoothRule {
    static constexpr bool kSmooth = true;
    const uint16_t* table;
    void Pixel(uint16_t* pixel, uint16_t* depth, int32_t newDepth, int32_t light, int t) const {
        *pixel = table[iLevelOffset(light) + t];
        *depth = static_cast<uint16_t>(newDepth);
    }
};

// Per channel: weightA of colour a plus weightB of colour b, the weights
// adding up to 31, so channels never carry into each other.
template <typename F> inline uint16_t iMix(uint16_t a, iBlendRow weightA, uint16_t b, iBlendRow weightB) {
    return KzPackPixel<F>(weightA[KzRedOf<F>(a)] + weightB[KzRedOf<F>(b)],
                          weightA[KzGreenOf<F>(a)] + weightB[KzGreenOf<F>(b)],
                          weightA[KzBlueOf(a)] + weightB[KzBlueOf(b)]);
}

template <typename F> struct iBlendRule {
    static constexpr bool kSmooth = true;
    const uint16_t* table;
    iBlendRow model; // T[31 - a]
    iBlendRow frame; // T[a]
    void Pixel(uint16_t* pixel, uint16_t*, int32_t, int32_t light, int t) const {
        *pixel = iMix<F>(table[iLevelOffset(light) + t], model, *pixel, frame);
    }
};

template <typename F> struct iTexelAlphaRule {
    static constexpr bool kSmooth = false;
    const uint16_t* table;
    const uint8_t (*blend)[32];
    void Pixel(uint16_t* pixel, uint16_t*, int32_t, int32_t, int t) const {
        const int g = std::min(t >> 1, 31);
        *pixel = iMix<F>(table[t], blend[g], *pixel, blend[31 - g]);
    }
};

// Fills a vertex's cache entry for this draw.
template <bool kSmooth>
const KzVertexCacheEntry& iFetch(const iFrame& frame, const KzMeshPart& part, int32_t index) {
    KzVertexCacheEntry& e = part.cache[index];
    const uint32_t stamp = frame.renderer.stamp;
    if (e.stamp == stamp) {
        return e;
    }
    const KzModelVertex& v = part.mesh->vertices[index];
    const KzVector p = part.cameraMatrix.Transform(KzVector{v.x, v.y, v.z}).Add(part.cameraOrigin);
    e.cx = p.x;
    e.cy = p.y;
    e.cz = p.z;
    e.depth = 0;
    if (p.z > 0.0) {
        const double k = frame.scale / p.z;
        const double sx = p.x * k, sy = p.y * k, d = frame.renderer.depthScale * p.z;
        constexpr double kLimit = KzMeshRenderer::kScreenLimit;
        if (std::fabs(sx) <= kLimit && std::fabs(sy) <= kLimit && d < KzMeshRenderer::kDepthLimit) {
            e.x = static_cast<int32_t>(sx);
            e.y = static_cast<int32_t>(sy);
            e.depth = static_cast<int32_t>(d);
        }
    }
    if constexpr (kSmooth) {
        const KzModelNormal& n = part.mesh->normals[index];
        const int64_t dot = static_cast<int64_t>(part.light[0]) * n.x +
                            static_cast<int64_t>(part.light[1]) * n.y +
                            static_cast<int64_t>(part.light[2]) * n.z;
        e.light = static_cast<int32_t>(std::clamp<int64_t>((dot + 4096) >> 1, 0, 4096));
    }
    e.stamp = stamp;
    return e;
}

template <typename Rule>
void iSpan(const iFrame& frame, const KzMeshPart& part, const KzModelTexture& texture, const Rule& rule,
           int32_t y, const iEdge& left, const iEdge& right) {
    const int32_t xl = left.x >> 16;
    const int32_t xr = right.x >> 16;
    const int32_t x0 = std::max(xl, part.bounds.left);
    const int32_t x1 = std::min(xr, part.bounds.right);
    if (x1 <= x0) {
        return;
    }
    const int32_t n = xr - xl;
    const int32_t dd = (right.d - left.d) / n;
    const int32_t dlight = Rule::kSmooth ? (right.light - left.light) / n : 0;
    const double inverse = 1.0 / n;
    const double du = (right.u - left.u) * inverse;
    const double dv = (right.v - left.v) * inverse;
    const int32_t k = x0 - xl;
    int32_t d = left.d + dd * k;
    int32_t light = left.light + dlight * k;
    double u = left.u + du * k;
    double v = left.v + dv * k;
    const size_t row = static_cast<size_t>(frame.h2 + y) * frame.pitch;
    auto* pixel = reinterpret_cast<uint16_t*>(frame.colour + row) + frame.w2 + x0;
    auto* stored = reinterpret_cast<uint16_t*>(frame.depth + row) + frame.w2 + x0;
    const uint8_t* texels = texture.texels;
    const int32_t shift = texture.rowShift, uMask = texture.uMask, vMask = texture.vMask;
    for (int32_t x = x0; x < x1; ++x, ++pixel, ++stored) {
        const int32_t newDepth = d >> 14;
        if (*stored > newDepth) {
            const int t =
                texels[((static_cast<int32_t>(v) & vMask) << shift) | (static_cast<int32_t>(u) & uMask)];
            rule.Pixel(pixel, stored, newDepth, light, t);
        }
        d += dd;
        if constexpr (Rule::kSmooth) {
            light += dlight;
        }
        u += du;
        v += dv;
    }
}

template <typename Rule>
void iTriangle(const iFrame& frame, const KzMeshPart& part, const KzModelTriangle& tri,
               const KzModelTexture& texture, Rule& rule) {
    const KzVertexCacheEntry& e0 = iFetch<Rule::kSmooth>(frame, part, tri.vertex[0]);
    // Back faces: the face normal against the eye-to-vertex vector in part
    // coordinates.
    const KzVector w = part.cameraInverse.Transform(KzVector{e0.cx, e0.cy, e0.cz});
    if (tri.normal[0] * w.x + tri.normal[1] * w.y + tri.normal[2] * w.z >= 0.0) {
        return;
    }
    const KzVertexCacheEntry& e1 = iFetch<Rule::kSmooth>(frame, part, tri.vertex[1]);
    const KzVertexCacheEntry& e2 = iFetch<Rule::kSmooth>(frame, part, tri.vertex[2]);
    if (e0.depth <= 0 || e1.depth <= 0 || e2.depth <= 0) {
        return;
    }
    const KzVertexCacheEntry* e[3] = {&e0, &e1, &e2};
    iCorner c[3];
    for (int i = 0; i < 3; ++i) {
        const KzModelTexCoord& uv = part.mesh->texCoords[tri.texCoord[i]];
        c[i] = {e[i]->x, e[i]->y, e[i]->depth, e[i]->light, texture.uScale * uv.u, texture.vScale * uv.v};
    }
    if (c[1].y < c[0].y) {
        std::swap(c[0], c[1]);
    }
    if (c[2].y < c[1].y) {
        std::swap(c[1], c[2]);
        if (c[1].y < c[0].y) {
            std::swap(c[0], c[1]);
        }
    }
    const iCorner &top = c[0], &mid = c[1], &bottom = c[2];
    if (bottom.y <= top.y || bottom.y <= part.bounds.top || top.y >= part.bounds.bottom) {
        return;
    }
    if constexpr (std::is_same_v<Rule, iFlatRule>) {
        const int32_t* l = part.light;
        const int32_t dot = l[0] * tri.normal64[0] + l[1] * tri.normal64[1] + l[2] * tri.normal64[2];
        rule.level = std::clamp((dot + 4096) >> 9, 0, 16) << 8;
    }
    iEdge longEdge;
    longEdge.Start(top, bottom);
    const int32_t longAtMid = top.x + (mid.y - top.y) * (bottom.x - top.x) / (bottom.y - top.y);
    const bool midOnLeft = mid.x < longAtMid;
    // The two halves: top to middle, then middle to bottom; the long edge
    // runs through both.
    const iCorner* halves[2][2] = {{&top, &mid}, {&mid, &bottom}};
    for (const auto& half : halves) {
        const int32_t y0 = half[0]->y, y1 = half[1]->y;
        if (y1 <= y0) {
            continue;
        }
        iEdge shortEdge;
        shortEdge.Start(*half[0], *half[1]);
        const iEdge& left = midOnLeft ? shortEdge : longEdge;
        const iEdge& right = midOnLeft ? longEdge : shortEdge;
        const int32_t first = std::max(y0, part.bounds.top);
        const int32_t end = std::min(y1, part.bounds.bottom);
        if (first >= y1) {
            longEdge.Skip(y1 - y0);
            continue;
        }
        shortEdge.Skip(first - y0);
        longEdge.Skip(first - y0);
        for (int32_t y = first; y < end; ++y) {
            iSpan(frame, part, texture, rule, y, left, right);
            shortEdge.Step();
            longEdge.Step();
        }
        if (end < y1) {
            return; // the part's bottom bound: nothing further down is drawn
        }
    }
}

template <typename Rule, typename MakeRule> void iDraw(KzMeshRenderer& renderer, MakeRule makeRule) {
    ++renderer.stamp;
    KzDrawTarget* target = renderer.target;
    KzDrawTarget* depth = renderer.depth;
    if (renderer.instance == nullptr || target == nullptr || depth == nullptr || target->pixels == nullptr ||
        depth->pixels == nullptr || gKzModelLibrary == nullptr) {
        return;
    }
    const int32_t w2 = target->width / 2, h2 = target->height / 2;
    const iFrame frame{renderer,
                       w2 * renderer.focal,
                       w2,
                       h2,
                       reinterpret_cast<uint8_t*>(target->pixels),
                       reinterpret_cast<uint8_t*>(depth->pixels),
                       target->pitch,
                       gKzModelLibrary->blend};
    const KzModelInstance& instance = *renderer.instance;
    const auto& textures = instance.Data().textures;
    KzForEachPart(instance, [&](KzMeshPart* part) {
        if (part->visible == 0 || part->lightTable == nullptr) {
            return;
        }
        Rule rule = makeRule(frame, *part);
        for (const KzModelTriangle& tri : part->mesh->triangles) {
            iTriangle(frame, *part, tri, textures[tri.texture], rule);
        }
    });
}

// The blend rows of a part's translucency: a = trunc(translucency x 31),
// held to 0..31.
int iAlpha(const KzMeshPart& part) {
    const double a = part.translucency * 31.0;
    return a > 0.0 ? static_cast<int>(std::min(a, 31.0)) : 0;
}

template <typename F> void iDrawBlended(KzMeshRenderer& renderer) {
    iDraw<iBlendRule<F>>(renderer, [](const iFrame& frame, const KzMeshPart& part) {
        const int a = iAlpha(part);
        return iBlendRule<F>{part.lightTable, frame.blend[31 - a], frame.blend[a]};
    });
}

template <typename F> void iDrawTexelAlpha(KzMeshRenderer& renderer) {
    iDraw<iTexelAlphaRule<F>>(renderer, [](const iFrame& frame, const KzMeshPart& part) {
        return iTexelAlphaRule<F>{part.lightTable, frame.blend};
    });
}

} // namespace

void DrawTexturedFlat(KzMeshRenderer& renderer) {
    iDraw<iFlatRule>(renderer,
                     [](const iFrame&, const KzMeshPart& part) { return iFlatRule{part.lightTable}; });
}

void DrawTexturedSmooth(KzMeshRenderer& renderer) {
    iDraw<iSmoothRule>(renderer,
                       [](const iFrame&, const KzMeshPart& part) { return iSmoothRule{part.lightTable}; });
}

void DrawBlended555(KzMeshRenderer& renderer) {
    iDrawBlended<KzPixel555>(renderer);
}

void DrawBlended565(KzMeshRenderer& renderer) {
    iDrawBlended<KzPixel565>(renderer);
}

void DrawTexelAlpha555(KzMeshRenderer& renderer) {
    iDrawTexelAlpha<KzPixel555>(renderer);
}

void DrawTexelAlpha565(KzMeshRenderer& renderer) {
    iDrawTexelAlpha<KzPixel565>(renderer);
}
