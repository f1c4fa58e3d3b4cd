// The two triangle-by-triangle roads of a mesh. The general path
// transforms the mesh's points once into per-point arrays, tests every
// triangle for facing, lights the corners (once per point when colours can
// be shared) and draws each triangle on its own; the by-triangle path
// needs no array at all, transforming, lighting and texturing every corner
// of every triangle anew, and so also takes the meshes whose arrays cannot
// grow. Both draw a triangle by one table: the triangle slots inside the
// frustum, the clippers across it or across a clamped texture's square,
// lines or points for the edge fill styles.
#include "irplugin/IRClip.h"
#include "irplugin/IRCornerLight.h"
#include "irplugin/IRPolygon.h"
#include "irplugin/IRRenderer.h"
#include "irplugin/IRTriMesh.h"

namespace {

// Lets one array of textured records serve the shaded, line and point calls too; it relies on both
// record types starting with the same fields.
const TAxShadedVertex* iShaded(const TAxTexturedVertex* v) {
    return reinterpret_cast<const TAxShadedVertex*>(v);
}

// The data of an attribute entry, or null.
const void* iData(const TVxTriMeshAttributeData* entry) {
    // An absent entry and an entry without data look alike to the callers, who need one null test.
    return entry != nullptr ? entry->data : nullptr;
}

// The texture coordinates of a mesh's points: ShadingUV over SurfaceUV.
const void* iUVData(const TVxTriMeshData* mesh) {
    // A ShadingUV entry without data does not block the search: SurfaceUV is still tried.
    const void* shading = iData(IRTriMesh_FindVertexAttribute(mesh, kVxAttributeTypeShadingUV));
    return shading != nullptr ? shading
                              : iData(IRTriMesh_FindVertexAttribute(mesh, kVxAttributeTypeSurfaceUV));
}

// (u, v) by the uv transform when one is in effect.
Param2D iTransformUV(const IRRendererState* state, const Param2D& uv) {
    if (!state->uvTransformInEffect) {
        return uv;
    }
    // The pair is a row vector with an implied third component of 1, so the offset sits in row 2.
    // With m[0][0] = 2, m[1][0] = 0 and m[2][0] = 0.5, a u of 0.25 becomes 1.0.
    const auto& m = state->uvTransform.value;
    return {uv.u * m[0][0] + uv.v * m[1][0] + m[2][0], uv.u * m[0][1] + uv.v * m[1][1] + m[2][1]};
}

// What both roads light a mesh's corners with, gathered once a mesh.
struct iLighting {
    IRMeshMaterial material;
    IRMaterial highlight;          // for triangles whose HighlightState is 1
    const void* triangleHighlight; // per-triangle HighlightState, or null
    bool blend;
    bool unlit;
};

iLighting iLightingOf(const IRRendererState* state, const TVxTriMeshData* mesh, bool flat) {
    // A highlighted geometry takes the values in effect, which are the
    // highlight's, for every part.
    const bool own = state->highlightState != 1;
    // Per-point values are asked for when the mesh is neither flat nor highlighted, per-triangle
    // values whenever it is not highlighted. The initialisers must follow the order of the fields.
    return {IRMeshMaterial_Of(state, mesh, own && !flat, own), IRMaterial_Highlight(state),
            own ? iData(IRTriMesh_FindTriangleAttribute(mesh, kVxAttributeTypeHighlightState)) : nullptr,
            IRLight_Blends(state->currentRegionContext->engineFeatures),
            state->illumination == kIRIlluminationNone};
}

// The colours of a corner of triangle i at point p into its record.
void iLightCorner(const IRRendererState* state, const iLighting& l, TVxUns32 p, TVxUns32 i, const Point3D& at,
                  const Vector3D& n, bool textured, TAxTexturedVertex* out) {
    // The flag belongs to the triangle, so all its corners take the highlight material, whatever
    // the point or the triangle gives otherwise.
    const bool highlighted =
        l.triangleHighlight != nullptr && IRMesh_Read<TVxUns32>(l.triangleHighlight, i) == 1;
    const IRMaterial m = highlighted ? l.highlight : l.material.At(p, i);
    if (l.unlit) {
        // Neither position nor normal is used here, so callers may pass a normal that was not
        // prepared when there is no illumination.
        IRLight_UnlitCorner(m, l.blend, out);
    } else {
        IRLight_Corner(state, at, n, m, textured, l.blend, out);
    }
}

// The draw table of one triangle: records are its corners' device
// records; work() gives the three work vertices for the clippers and the
// line clipper, filled on demand.
template <typename Work>
void iDrawTriangle(IRRendererState* state, const TAxTexturedVertex* const (&records)[3],
                   const TVxUns8 (&outcode)[3], bool textured, TVxUns8 uvOr, TVxUns32 flags, Work work) {
    TAxDrawContext* context = state->currentRegionContext->drawContext;
    // Zero means all three corners are inside. The callers have already dropped triangles whose
    // corners share an outside plane.
    const TVxUns8 outOr = outcode[0] | outcode[1] | outcode[2];
    switch (state->fillStyle) {
    case kVxFillStyleEdges:
        for (TVxUns32 k = 0; k < 3; ++k) {
            // The pairs are 0-1, 1-2 and 2-0. An edge shared by two drawn triangles is drawn once
            // for each.
            const TVxUns32 next = (k + 1) % 3;
            // The test is made per edge, so a crossing triangle still sends its wholly inside
            // edges straight to the line call. work() can be called for more than one edge of a
            // triangle and must give the same vertices each time.
            if ((outcode[k] | outcode[next]) != 0) {
                const IRWorkVertex* w = work();
                IRLine_DrawClipped(state, &w[k], &w[next]);
            } else {
                context->plotLine(context, iShaded(records[k]), iShaded(records[next]));
            }
        }
        return;
    case kVxFillStylePoints:
        for (TVxUns32 k = 0; k < 3; ++k) {
            if (outcode[k] == 0) {
                context->plotPoint(context, iShaded(records[k]));
            }
        }
        return;
    default:
        break;
    }
    // This test comes before the frustum's, so a triangle that crosses both the texture's square
    // and the frustum goes to the textured clipper, not to the next branch.
    if (textured && uvOr != 0) {
        const IRWorkVertex* w = work();
        IRClip_DrawTexturedTriangle(state, &w[0], &w[1], &w[2], flags);
    } else if (outOr != 0) {
        const IRWorkVertex* w = work();
        IRClip_DrawTriangle(state, &w[0], &w[1], &w[2], flags, textured ? kVxTrue : kVxFalse);
    } else if (textured) {
        // The direct fills read the records alone; work() is not called, which spares a wholly
        // inside triangle the filling of its work vertices.
        context->fillTexturedTriangle(context, records[0], records[1], records[2], flags);
    } else {
        context->fillShadedTriangle(context, iShaded(records[0]), iShaded(records[1]), iShaded(records[2]),
                                    flags);
    }
}

// Clip coordinates, codes and the projection of every used point, and with
// a texture its coordinates over W and their codes against the texture's
// square (also for points outside the frustum).
void iClipCodesWithUV(IRRendererState* state, const TVxTriMeshData* mesh, const void* uvs,
                      const IRTextureEntry* texture) {
    const Matrix4x4 toFrustum = state->localToFrustum;
    const auto& m = toFrustum.value;
    const TVxFloat32 sx = state->currentRegionContext->scaleX;
    const TVxFloat32 sy = state->currentRegionContext->scaleY;
    const IRVertexSlot* slots = IRArray_Data<IRVertexSlot>(state->vertexSlots);
    auto* clip = IRArray_Data<IRClipVertex>(state->clipVertices);
    auto* codes = IRArray_Data<IRClipCodes>(state->clipCodes);
    auto* records = IRArray_Data<TAxTexturedVertex>(state->texturedVertices);
    for (TVxUns32 i = 0; i < mesh->numPoints; ++i) {
        // The general path sets every slot to none and runs the cull stage before this loop. A
        // point still at none gets no coordinates, codes or projection, and its entries keep
        // whatever the arrays held.
        if (IRSlot_Kind(slots[i]) == kIRSlotNone) {
            continue;
        }
        const Point3D& p = mesh->points[i];
        IRClipVertex& c = clip[i];
        // Row vector times matrix, with the translation in row 3; w is kept for the codes and the
        // later division.
        c.x = p.x * m[0][0] + p.y * m[1][0] + p.z * m[2][0] + m[3][0];
        c.y = p.x * m[0][1] + p.y * m[1][1] + p.z * m[2][1] + m[3][1];
        c.z = p.x * m[0][2] + p.y * m[1][2] + p.z * m[2][2] + m[3][2];
        c.w = p.x * m[0][3] + p.y * m[1][3] + p.z * m[2][3] + m[3][3];
        codes[i] = IRClip_Codes(c.x, c.y, c.z, c.w);
        // A point outside gets no device position here. A triangle using it has a nonzero outcode
        // and is drawn from its clip coordinates by the clippers, so that gap is not read by the
        // direct fills.
        if (codes[i].outcode == 0) {
            IRProject_Placed(c.x, c.y, c.z, c.w, codes[i].onPlane, sx, sy, &records[i].x);
        }
        // A texture implies coordinates: the caller clears the texture when the mesh has none, so
        // uvs is not null in this branch.
        if (texture != nullptr) {
            const Param2D uv = iTransformUV(state, IRMesh_Read<Param2D>(uvs, i));
            // The clip vertex keeps the plain coordinates, while the record holds them divided by
            // W.
            c.u = uv.u, c.v = uv.v;
            const IRUVCodes made = IRUV_Codes(texture, uv.u, uv.v, 1.0f / c.w);
            codes[i].uvOutcode = made.outcode;
            codes[i].uvOnEdge = made.onEdge;
            records[i].uDivW = made.uDivW;
            records[i].vDivW = made.vDivW;
        }
    }
}

} // namespace

TVxStatus IRTriMesh_DrawGeneral(IRRendererState* state, const TVxTriMeshData* mesh) {
    const TVxUns32 p = mesh->numPoints, t = mesh->numTriangles;
    // Every array is reserved before anything is drawn, so a failure can hand the whole mesh to
    // the other path without a triangle appearing twice.
    if (!IRArray_Reserve(&state->workVertices, 3) || !IRArray_Reserve(&state->vertexSlots, p) ||
        !IRArray_Reserve(&state->faceClasses, t) || !IRArray_Reserve(&state->faceNormals, t) ||
        !IRArray_Reserve(&state->clipVertices, p) || !IRArray_Reserve(&state->texturedVertices, p) ||
        !IRArray_Reserve(&state->worldVertices, p) || !IRArray_Reserve(&state->clipCodes, p)) {
        return IRTriMesh_DrawByTriangle(state, mesh);
    }
    IRVertexSlot* slots = IRArray_Data<IRVertexSlot>(state->vertexSlots);
    // The slots may still hold kinds from earlier use; they must be none before the cull stage, as
    // the kinds left after it decide which points are processed.
    for (TVxUns32 i = 0; i < p; ++i) {
        slots[i] = IRSlot_WithKind(slots[i], kIRSlotNone);
    }
    const IRTextureEntry* texture = state->highlightState == 0 ? state->currentTexture : nullptr;
    const void* uvs = iUVData(mesh);
    texture = uvs != nullptr ? texture : nullptr;
    const bool flat = state->interpolationStyle == kVxInterpolationStyleNone || state->highlightState == 1;
    const bool vertexNormals = !flat && state->vertexNormals;
    const bool flipped = state->backfacingStyle == kVxBackfacingStyleFlipped;
    // A point's colours can be reused when they depend on the point alone. Face materials, face
    // normals and flipped back faces would each make them differ between the triangles around it.
    const bool sharing = !flat && !state->faceMaterialAttributes && vertexNormals && !flipped;
    const iLighting lighting = iLightingOf(state, mesh, flat);

    // Without illumination the world normals are left unmade. The loop below may still pick one
    // up, but the unlit branch of iLightCorner ignores it.
    if (state->illumination != kIRIlluminationNone && vertexNormals) {
        IRXform_PositionsNormals(state, 0, p);
    } else {
        IRXform_Positions(state, 0, p);
    }
    IRStage_FaceNormalsCull(state, 0, t);
    // Must follow the cull stage, whose slot kinds it reads, and come before the triangle loop,
    // which reads its codes and projected records.
    iClipCodesWithUV(state, mesh, uvs, texture);

    const auto* classes = IRArray_Data<TVxUns8>(state->faceClasses);
    const auto* faceNormals = IRArray_Data<Vector3D>(state->faceNormals);
    const auto* world = IRArray_Data<IRWorldVertex>(state->worldVertices);
    const auto* clip = IRArray_Data<IRClipVertex>(state->clipVertices);
    const auto* codes = IRArray_Data<IRClipCodes>(state->clipCodes);
    auto* records = IRArray_Data<TAxTexturedVertex>(state->texturedVertices);
    auto* work = IRArray_Data<IRWorkVertex>(state->workVertices);
    for (TVxUns32 i = 0; i < t; ++i) {
        const TVxUns8 cls = classes[i];
        // The test comes before any read of the codes, because the corners of a discarded triangle
        // may have none.
        if (cls & kIRFaceDiscard) {
            continue;
        }
        const TVxUns32* corner = mesh->triangles[i].pointIndices;
        const TVxUns8 outcode[3] = {codes[corner[0]].outcode, codes[corner[1]].outcode,
                                    codes[corner[2]].outcode};
        if ((outcode[0] & outcode[1] & outcode[2]) != 0) {
            continue;
        }
        const bool flip = flipped && (cls & kIRFaceBack) != 0;
        const TVxUns8 uvAnd =
            codes[corner[0]].uvOutcode & codes[corner[1]].uvOutcode & codes[corner[2]].uvOutcode;
        const TVxUns8 uvOr =
            codes[corner[0]].uvOutcode | codes[corner[1]].uvOutcode | codes[corner[2]].uvOutcode;
        // A triangle wholly beyond one line of the texture's square is drawn
        // untextured with its lit colours.
        const bool textured = texture != nullptr && uvAnd == 0;
        for (TVxUns32 k = 0; k < (flat ? 1u : 3u); ++k) {
            const TVxUns32 point = corner[k];
            // While colours are shared, a slot at none now means already lit. If point 7 belongs
            // to triangles 0 and 1, triangle 0 lights it and sets none, and triangle 1 uses the
            // record as it stands. Without sharing the slot is not consulted and each triangle
            // lights its corners again.
            if (sharing && IRSlot_Kind(slots[point]) == kIRSlotNone) {
                continue;
            }
            slots[point] = IRSlot_WithKind(slots[point], kIRSlotNone);
            Vector3D n = vertexNormals ? world[point].normal : faceNormals[i];
            n = flip ? IRVector_Negated(n) : n;
            // The choice goes by the mesh's texture and not by this triangle's: with sharing, one
            // record may serve both a textured triangle and one that falls beyond the texture's
            // square.
            iLightCorner(state, lighting, point, i, world[point].position, n, texture != nullptr,
                         &records[point]);
        }
        if (flat) {
            // The copies overwrite records that neighbouring triangles also use. This works
            // because each triangle is drawn before the next one is lit.
            IRCorner_CopyColours(records[corner[0]], &records[corner[1]]);
            IRCorner_CopyColours(records[corner[0]], &records[corner[2]]);
        }
        const TAxTexturedVertex* const corners[3] = {&records[corner[0]], &records[corner[1]],
                                                     &records[corner[2]]};
        iDrawTriangle(state, corners, outcode, textured, uvOr, (cls & kIRFaceBack) != 0 ? 1u : 0u, [&] {
            // Filled after the lighting, since the device record copied here carries the corner's
            // colours. The same three work vertices are reused for every triangle.
            for (TVxUns32 k = 0; k < 3; ++k) {
                const TVxUns32 point = corner[k];
                IRWorkVertex& w = work[k];
                w.world = world[point].position;
                w.normal = world[point].normal;
                w.x = clip[point].x, w.y = clip[point].y, w.z = clip[point].z, w.w = clip[point].w;
                w.u = clip[point].u, w.v = clip[point].v;
                w.device = records[point];
                w.outcode = codes[point].outcode;
                w.onPlane = codes[point].onPlane;
                w.uvOutcode = codes[point].uvOutcode;
                w.uvOnEdge = codes[point].uvOnEdge;
            }
            return static_cast<const IRWorkVertex*>(work);
        });
    }
    return kVxSuccess;
}

TVxStatus IRTriMesh_DrawByTriangle(IRRendererState* state, const TVxTriMeshData* mesh) {
    const void* uvs = iUVData(mesh);
    const TVxShaderObject geometryShader = state->highlightState == 0 ? state->activeTextureShader : nullptr;
    const void* faceShaders = iData(IRTriMesh_FindTriangleAttribute(mesh, kVxAttributeTypeSurfaceShader));
    const IRTextureEntry* texture = geometryShader != nullptr ? state->currentTexture : nullptr;
    const bool flat = state->interpolationStyle == kVxInterpolationStyleNone;
    const iLighting lighting = iLightingOf(state, mesh, flat);
    // Left null for a flat mesh, so that its one lit corner takes the face normal.
    const Vector3D* vertexNormals = flat ? nullptr
                                         : static_cast<const Vector3D*>(iData(
                                               IRTriMesh_FindVertexAttribute(mesh, kVxAttributeTypeNormal)));
    const auto* triangleNormals =
        static_cast<const Vector3D*>(iData(IRTriMesh_FindTriangleAttribute(mesh, kVxAttributeTypeNormal)));
    const Matrix4x4& normalMatrix = state->localToWorldInverseTranspose;
    const bool clockwise = state->orientationStyle == kVxOrientationStyleClockwise;

    // Three vertices on the stack take the place of the per-point arrays. They carry over from one
    // triangle to the next, so whatever a triangle reads must be set anew.
    IRWorkVertex work[3]{};
    for (TVxUns32 i = 0; i < mesh->numTriangles; ++i) {
        const TVxUns32* corner = mesh->triangles[i].pointIndices;
        const TVxVertex3D vertices[3] = {{mesh->points[corner[0]], nullptr},
                                         {mesh->points[corner[1]], nullptr},
                                         {mesh->points[corner[2]], nullptr}};
        Vector3D face;
        // A normal from the mesh is taken as given. A computed one depends on the order of the
        // points and is turned for clockwise meshes.
        if (triangleNormals != nullptr) {
            face = IRMesh_Read<Vector3D>(triangleNormals, i);
        } else {
            VxPoint3D_CrossProductTri(&vertices[0].point, &vertices[1].point, &vertices[2].point, &face);
            face = IRVector_Normalised(face);
            face = clockwise ? IRVector_Negated(face) : face;
        }
        // The transform can change the length, so the normal is normalised again before the
        // lighting uses it.
        face = IRVector_Normalised(IRNormal_Transform(normalMatrix, face));
        IRWorkVertex_ToWorld(3, vertices, &state->localToWorld, work);
        const Point3D& p0 = work[0].world;
        // In perspective the vector from the corner to the eye decides, otherwise the view
        // direction. With the view along (0, 0, -1) and a face of (0, 0, 1) the product is -1, so
        // the face is towards the viewer; a product of 0 also counts as that.
        const bool away =
            state->perspective
                ? IRVector_Dot(face, {state->cameraLocation.x - p0.x, state->cameraLocation.y - p0.y,
                                      state->cameraLocation.z - p0.z}) < 0.0f
                : IRVector_Dot(face, state->viewDirection) > 0.0f;
        if (away && state->backfacingStyle == kVxBackfacingStyleCulled) {
            continue;
        }
        const bool flip = away && state->backfacingStyle == kVxBackfacingStyleFlipped;
        IRWorkVertex_ClipCodes(state, 3, vertices, work, kVxTrue);
        const TVxUns8 outcode[3] = {work[0].outcode, work[1].outcode, work[2].outcode};
        if ((outcode[0] & outcode[1] & outcode[2]) != 0) {
            continue;
        }

        // The triangle's texture: its own shader, else the geometry's. A
        // shader that cannot be drawn with leaves the triangle untextured,
        // as it leaves a geometry, and the rest of the mesh is drawn.
        const IRTextureEntry* entry = texture;
        if (faceShaders != nullptr) {
            const auto shader = IRMesh_Read<TVxShaderObject>(faceShaders, i);
            // A triangle whose own shader is null falls back on the geometry's, which is bound
            // again because an earlier triangle may have bound another.
            const TVxShaderObject bind = shader != nullptr ? shader : geometryShader;
            // The texture is read after the bind, in the order the conditional guarantees, since
            // binding is what sets the current one.
            entry = bind != nullptr && IRTexture_BindShader(state, bind) ? state->currentTexture : nullptr;
        }
        entry = uvs != nullptr ? entry : nullptr;
        // The starting values are neutral for the two operations. Codes 1, 3 and 1 give uvAnd 1
        // and uvOr 3: all corners lie beyond one common line, so the triangle is drawn untextured.
        TVxUns8 uvAnd = 0xFF, uvOr = 0;
        for (TVxUns32 k = 0; k < 3; ++k) {
            // Cleared for every triangle, or an untextured one would keep the codes of the
            // triangle before it.
            work[k].uvOutcode = work[k].uvOnEdge = 0;
            if (entry != nullptr) {
                const Param2D uv = iTransformUV(state, IRMesh_Read<Param2D>(uvs, corner[k]));
                IRWorkVertex_SetUV(&work[k], entry, uv.u, uv.v);
            }
            uvAnd &= work[k].uvOutcode;
            uvOr |= work[k].uvOutcode;
        }
        const bool textured = entry != nullptr && uvAnd == 0;

        for (TVxUns32 k = 0; k < (flat ? 1u : 3u); ++k) {
            Vector3D n = face;
            // Point normals are transformed anew for each corner, so a point shared by six drawn
            // triangles is transformed six times; that is the price of keeping no array.
            if (vertexNormals != nullptr) {
                n = IRVector_Normalised(
                    IRNormal_Transform(normalMatrix, IRMesh_Read<Vector3D>(vertexNormals, corner[k])));
            }
            n = flip ? IRVector_Negated(n) : n;
            work[k].normal = n;
            // The test is on entry rather than textured, so a triangle beyond the texture's square
            // is lit in the same way as its textured neighbours.
            iLightCorner(state, lighting, corner[k], i, work[k].world, n, entry != nullptr, &work[k].device);
        }
        if (flat) {
            IRCorner_CopyColours(work[0].device, &work[1].device);
            IRCorner_CopyColours(work[0].device, &work[2].device);
        }
        const TAxTexturedVertex* const records[3] = {&work[0].device, &work[1].device, &work[2].device};
        // The work vertices are already complete, so the callback just returns them. The back-face
        // flag follows the facing itself and stays 1 when the normals were flipped.
        iDrawTriangle(state, records, outcode, textured, uvOr, away ? 1u : 0u,
                      [&] { return static_cast<const IRWorkVertex*>(work); });
    }
    return kVxSuccess;
}
