// Per-point lighting of mesh points: one generic loop over the output
// record, the access to it, the illumination, the material source and the
// blending of the engine, instantiated for every combination an entry
// point can choose, so that its inner loop holds no test but a slot kind.
#include "irplugin/IRVertexLight.h"

#include "irplugin/IRLightTerms.h"
#include "irplugin/IRPipeline.h"
#include "irplugin/IRRenderer.h"

#include <bit>
#include <cstring>
#include <type_traits>

namespace {

// These tags are template arguments, so each one compiles to its own loop. OneLight is Lambert
// narrowed to the first light of the list. Phong alone works out a highlight, and Unlit passes the
// diffuse colour through without any light.
enum class iIllumination { Unlit, Phong, OneLight, Lambert };

// A material value: the attribute in effect for every point, or, for the
// vertex-material members, element i of the mesh's data of its type where
// the mesh has it (a stride of 0 repeats the value in effect).
template <typename T> struct iSource {
    const unsigned char* base;
    size_t stride;
    // The copy through memcpy reads a value from raw bytes without asking for alignment of T. With
    // a stride of 12, point 5 is read at byte 60; with a stride of 0 every point reads byte 0, so
    // the caller needs no separate path for a constant value.
    T At(TVxUns32 i) const {
        T value;
        memcpy(&value, base + i * stride, sizeof value);
        return value;
    }
};

// The result only borrows its address, either from the mesh's data or from the state, so both must
// stay in place while the loop runs. With perPoint false the mesh is not searched at all.
template <typename T>
iSource<T> iFind(const IRRendererState* state, TVxAttributeType type, const T* inEffect, bool perPoint) {
    const TVxTriMeshAttributeData* entry =
        perPoint ? IRTriMesh_FindVertexAttribute(state->currentMesh, type) : nullptr;
    // The stride of sizeof(T) requires the mesh data to be a packed array of T with an element for
    // each point that is lit.
    return entry != nullptr ? iSource<T>{static_cast<const unsigned char*>(entry->data), sizeof(T)}
                            : iSource<T>{reinterpret_cast<const unsigned char*>(inEffect), 0};
}

// Which material values a member takes per point.
struct iMaterial {
    iSource<ColorRGB> diffuse, specular, transparency;
    iSource<TVxFloat32> ambient, control;
};

// A lookup is switched off where the member has no use for the per-point value: specular colour
// and control matter to Phong alone, the ambient coefficient to lit members. Diffuse and
// transparency stay per point for all of them, because iNoLights reads these two whatever the
// illumination.
iMaterial iMaterialOf(const IRRendererState* state, iIllumination illumination, bool perPoint) {
    const bool lit = illumination != iIllumination::Unlit;
    const bool phong = illumination == iIllumination::Phong;
    return {iFind(state, kVxAttributeTypeDiffuseColor, state->diffuseColor, perPoint),
            iFind(state, kVxAttributeTypeSpecularColor, state->specularColor, perPoint && phong),
            iFind(state, kVxAttributeTypeTransparencyColor, state->transparencyColor, perPoint),
            iFind(state, kVxAttributeTypeAmbientCoefficient, &state->ambientCoefficient, perPoint && lit),
            iFind(state, kVxAttributeTypeSpecularControl, &state->specularControl, perPoint && phong)};
}

void iSetColor(TAxShadedVertex& record, const ColorRGB& c) {
    record.red = c.r, record.green = c.g, record.blue = c.b;
}
void iSetColor(TAxTexturedVertex& record, const ColorRGB& c) {
    record.red = c.r, record.green = c.g, record.blue = c.b;
}
// The factors are kept apart from the record's own red, green and blue, which this leaves
// untouched.
void iSetFactors(TAxTexturedVertex& record, const ColorRGB& diffuse, const ColorRGB& highlight) {
    record.diffuseRed = diffuse.r, record.diffuseGreen = diffuse.g, record.diffuseBlue = diffuse.b;
    record.highlightRed = highlight.r, record.highlightGreen = highlight.g,
    record.highlightBlue = highlight.b;
}

template <typename Record> constexpr bool kiTextured = std::is_same_v<Record, TAxTexturedVertex>;

// The output record of point i: record i of the emit array, or the record
// its slot names (null for a point without one).
template <typename Record, bool kList> struct iOutput {
    Record* emit;
    Record* clip;
    const IRVertexSlot* slots;
    // In list mode the point number and the record number differ: if point 7 has a clip slot with
    // index 2, its result goes to clip + 2. In range mode slots is not read and point 7 is simply
    // emit + 7.
    Record* At(TVxUns32 i) const {
        if constexpr (kList) {
            const IRVertexSlot slot = slots[i];
            switch (IRSlot_Kind(slot)) {
            case kIRSlotEmit:
                return emit + IRSlot_Index(slot);
            case kIRSlotClip:
                return clip + IRSlot_Index(slot);
            default:
                return nullptr;
            }
        } else {
            return emit + i;
        }
    }
};

// The array addresses are taken once per call, so nothing may grow or move these arrays until the
// loop has ended.
template <typename Record, bool kList> iOutput<Record, kList> iOutputOf(const IRRendererState* state) {
    const IRVertexSlot* slots = IRArray_Data<IRVertexSlot>(state->vertexSlots);
    if constexpr (kiTextured<Record>) {
        return {IRArray_Data<Record>(state->texturedVertices),
                IRArray_Data<Record>(state->texturedClipVertices), slots};
    } else {
        return {IRArray_Data<Record>(state->shadedVertices), IRArray_Data<Record>(state->shadedClipVertices),
                slots};
    }
}

// The light list is empty: the ambient light alone, without the ambient
// coefficient, and alpha written whatever the engine.
template <typename Record, bool kList>
void iNoLights(IRRendererState* state, TVxUns32 first, TVxUns32 count, const iMaterial& material) {
    const iOutput<Record, kList> out = iOutputOf<Record, kList>(state);
    const ColorRGB ambient = state->ambientColor;
    // A count of 0 writes nothing. The sum is unsigned 32-bit arithmetic, so first + count has to
    // fit in that range.
    for (TVxUns32 i = first; i < first + count; ++i) {
        Record* record = out.At(i);
        if (record == nullptr) {
            continue;
        }
        record->alpha = IRColor_Alpha(material.transparency.At(i));
        // A diffuse colour of (0.5, 1, 0) under an ambient light of (0.2, 0.2, 0.2) gives (0.1,
        // 0.2, 0).
        const ColorRGB lit = IRColor_Times(material.diffuse.At(i), ambient);
        // A textured record receives the product as its diffuse factor with a black highlight, and
        // its own colour is not written here.
        if constexpr (kiTextured<Record>) {
            iSetFactors(*record, lit, {0, 0, 0});
        } else {
            iSetColor(*record, lit);
        }
    }
}

// At least one light.
template <typename Record, bool kList, iIllumination kIllumination, bool kBlend>
void iLights(IRRendererState* state, TVxUns32 first, TVxUns32 count, const iMaterial& material) {
    constexpr bool kTextured = kiTextured<Record>;
    constexpr bool kPhong = kIllumination == iIllumination::Phong;
    const iOutput<Record, kList> out = iOutputOf<Record, kList>(state);
    const IRWorldVertex* world = IRArray_Data<IRWorldVertex>(state->worldVertices);
    const ColorRGB ambient = state->ambientColor;
    const Point3D eye = state->cameraLocation;
    const auto* lights = IRArray_Data<IRLightRecord>(state->lightList);
    const TVxUns32 lightCount = state->lightList.count;
    // The single directional light is read once.
    const Vector3D toLight = lights[0].vector;
    // Element 0 exists because iMember comes here only with a non-empty list. Only OneLight uses
    // these two copies; Phong and Lambert hand the whole array to IRLight_Sum.
    const ColorRGB lightColor = lights[0].color;
    for (TVxUns32 i = first; i < first + count; ++i) {
        Record* record = out.At(i);
        if (record == nullptr) {
            continue;
        }
        const ColorRGB diffuse = material.diffuse.At(i);
        // Without blending the record's alpha is not written and keeps what it held before.
        TVxFloat32 alpha = 1.0f;
        if constexpr (kBlend) {
            alpha = IRColor_Alpha(material.transparency.At(i));
            record->alpha = alpha;
        }
        // Unlit ignores the ambient light, and its diffuse colour is not scaled by alpha even when
        // blending.
        if constexpr (kIllumination == iIllumination::Unlit) {
            if constexpr (kTextured) {
                iSetFactors(*record, diffuse, {0, 0, 0});
            } else {
                iSetColor(*record, diffuse);
            }
            continue;
        } else {
            const Point3D& p = world[i].position;
            const Vector3D& n = world[i].normal;
            // The diffuse sum starts from the ambient part: a light of 0.3 with a coefficient of
            // 0.5 gives 0.15.
            ColorRGB id = IRColor_Scale(ambient, material.ambient.At(i));
            ColorRGB is = {0, 0, 0};
            if constexpr (kIllumination == iIllumination::OneLight) {
                const TVxFloat32 d = IRVector_Dot(n, toLight);
                // A light behind the surface has a negative dot product and would darken the
                // ambient part, so it is skipped. With d = 0.5 and a light of 0.8, 0.4 is added
                // and 0.15 becomes 0.55. Using d directly as the cosine relies on unit normals.
                if (d > 0.0f) {
                    id = IRColor_Plus(id, IRColor_Scale(lightColor, d));
                }
            } else {
                // Only Phong needs the view direction, so Lambert passes a zero vector and saves
                // that work for each point.
                const Vector3D rn = kPhong ? IRLight_Reflection(n, IRLight_ViewVector(eye, p)) : Vector3D{};
                IRLight_Sum<kPhong>(lights, lightCount, p, n, rn, material.control.At(i), &id, &is);
            }
            // Blending weakens the diffuse light but not the highlight: with alpha 0.25, 0.55
            // becomes 0.1375 while the specular part keeps its full strength. This must come
            // before either record form uses id.
            if constexpr (kBlend) {
                id = IRColor_Scale(id, alpha);
            }
            const ColorRGB highlight =
                kPhong ? IRColor_Times(material.specular.At(i), is) : ColorRGB{0, 0, 0};
            // For lit textured points the diffuse factor is light alone, without the material's
            // diffuse colour. Phong also stores the fully shaded colour in the record; Lambert and
            // OneLight leave that colour as it was.
            if constexpr (kTextured) {
                iSetFactors(*record, id, highlight);
                if constexpr (kPhong) {
                    iSetColor(*record, IRColor_Plus(IRColor_Times(diffuse, id), highlight));
                }
            } else {
                // The sum is not limited here: a diffuse 1 under a light of 1.4 stays 1.4 until
                // IRColor_ClampShaded is run over the records.
                iSetColor(*record, IRColor_Plus(IRColor_Times(diffuse, id), highlight));
            }
        }
    }
}

// Turns the remaining run-time choices, an empty list and blending, into one call of a specialised
// loop. The empty list is tested first because iLights reads the first light before its loop
// begins.
template <typename Record, bool kList, iIllumination kIllumination>
void iMember(IRRendererState* state, TVxUns32 first, TVxUns32 count, bool perPoint) {
    const iMaterial material = iMaterialOf(state, kIllumination, perPoint);
    if (state->lightList.count == 0) {
        iNoLights<Record, kList>(state, first, count, material);
    } else if (IRLight_Blends(state->currentRegionContext->engineFeatures)) {
        iLights<Record, kList, kIllumination, true>(state, first, count, material);
    } else {
        iLights<Record, kList, kIllumination, false>(state, first, count, material);
    }
}

// The member of an entry point: per-point material unless highlighted (the
// highlight style's values then hold for every point), and the single
// directional light only without it.
template <typename Record, bool kList> void iEntry(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    // Only the exact value 1 counts as highlighted; with it, the mesh's own material data is
    // ignored.
    const bool perPoint = state->vertexMaterialAttributes && state->highlightState != 1;
    switch (state->illumination) {
    case kIRIlluminationNone:
        iMember<Record, kList, iIllumination::Unlit>(state, first, count, perPoint);
        break;
    case kIRIlluminationPhong:
        iMember<Record, kList, iIllumination::Phong>(state, first, count, perPoint);
        break;
    // An illumination value other than none or Phong is lit as Lambert. OneLight is taken only
    // when the material is constant as well; with per-point material a single directional light
    // still goes through the general sum.
    default:
        if (!perPoint && state->singleDirectional) {
            iMember<Record, kList, iIllumination::OneLight>(state, first, count, false);
        } else {
            iMember<Record, kList, iIllumination::Lambert>(state, first, count, perPoint);
        }
        break;
    }
}

} // namespace

// Point i is written to emit record i, so the emit array must already reach first + count records.
void IRVertexLight_TexturedRange(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iEntry<TAxTexturedVertex, false>(state, first, count);
}

// The slots of these points must be filled in before the call, since they decide which array and
// record each point is written to.
void IRVertexLight_TexturedList(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iEntry<TAxTexturedVertex, true>(state, first, count);
}

void IRVertexLight_ShadedRange(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iEntry<TAxShadedVertex, false>(state, first, count);
}

void IRVertexLight_ShadedList(IRRendererState* state, TVxUns32 first, TVxUns32 count) {
    iEntry<TAxShadedVertex, true>(state, first, count);
}

// Non-negative floats sort in the same order as their bits read as unsigned integers, so one
// comparison with the pattern of 1.0 also catches infinity and not-a-number. For example 0.5 is
// 0x3F000000 and passes unchanged, while 1.25 is 0x3FA00000 and is replaced. The sign bit has to
// be tested first, because a set sign bit would make negative values look large.
TVxFloat32 IRColor_Clamp(TVxFloat32 value) {
    const auto bits = std::bit_cast<TVxUns32>(value);
    if (bits & 0x80000000u) {
        return 0.0f;
    }
    return bits >= 0x3F800000u ? kIRColorClampMax : value;
}

void IRColor_ClampShaded(TAxShadedVertex* records, TVxUns32 count) {
    for (TVxUns32 i = 0; i < count; ++i) {
        records[i].red = IRColor_Clamp(records[i].red);
        records[i].green = IRColor_Clamp(records[i].green);
        records[i].blue = IRColor_Clamp(records[i].blue);
    }
}

// Works in place on one run of consecutive records, so emit and clip records, being separate
// arrays, take a call each.
void IRColor_ClampTextured(TAxTexturedVertex* records, TVxUns32 count) {
    for (TVxUns32 i = 0; i < count; ++i) {
        TAxTexturedVertex& r = records[i];
        r.diffuseRed = IRColor_Clamp(r.diffuseRed);
        r.diffuseGreen = IRColor_Clamp(r.diffuseGreen);
        r.diffuseBlue = IRColor_Clamp(r.diffuseBlue);
        r.highlightRed = IRColor_Clamp(r.highlightRed);
        r.highlightGreen = IRColor_Clamp(r.highlightGreen);
        r.highlightBlue = IRColor_Clamp(r.highlightBlue);
    }
}
