// The interactive renderer: the class "InteractiveRenderer" ('irnd' under
// Renderer) that the plug-in registers with the scene library, its method
// table, and the record every renderer object carries as its private data.
// The library reaches the renderer only through the method codes its
// metahandler answers; the record's layout is the plug-in's own.
#pragma once

#include "irplugin/IRArray.h"
#include "irplugin/IRDrawRegion.h"
#include "irplugin/IRPipeline.h"
#include "irplugin/IRScene.h"
#include "irplugin/IRState.h"
#include "irplugin/IRTextureCache.h"

#include "lib3d/core/VxX.h"

struct IRRendererState {
    // Texture binding.
    IRArray textureCache; // IRTextureEntry
    Matrix3x3 uvTransform;
    TVxBoolean uvTransformInEffect;
    IRTextureEntry* currentTexture;

    // Settings and rasteriser contexts.
    TVxBoolean doubleBufferBypass;
    IRRegionContext* currentRegionContext;
    IREngineEntry* currentEngineEntry;
    TVxInt32 preferredVendorId; // -1: no preference
    TVxInt32 preferredEngineId;
    TVxUns32 contextHints; // the draw flags of every new rasteriser context
    TVxUns32 textureFilter;
    TVxBoolean rebuildRequested;
    IRArray engines; // IREngineEntry
    TVxDrawRegion currentDrawRegion;
    TVxUns32 currentRegionPrivate; // the current region's word
    ColorARGB clearColor;
    TVxViewObject currentView;
    // The draw context the contexts were made for (compared, never used):
    // the words on another context's regions name contexts of this one.
    TVxDrawContextObject contextsOwner;

    // Lights.
    IRArray lightList; // IRLightRecord
    ColorRGB ambientColor;
    TVxBoolean singleDirectional;
    TVxBoolean hasNegativeLight;

    // Vertex pipeline: the stage table, and the working arrays, grown on
    // demand and reused.
    IRStage stageTable[kIRStageCount];
    IRArray worldVertices;
    IRArray clipVertices;
    IRArray clipCodes;
    IRArray vertexSlots;
    IRArray faceNormals;
    IRArray faceClasses;
    IRArray texturedVertices;
    IRArray texturedClipVertices;
    IRArray shadedVertices;
    IRArray shadedClipVertices;
    IRArray deviceVertices;
    IRArray triangles;
    IRArray workVertices;

    // Camera.
    TVxBoolean perspective;
    Matrix4x4 worldToFrustum;
    Vector3D viewDirection; // orthographic cameras: where every eye ray runs
    Point3D cameraLocation;
    TVxUns32 cameraEditIndex;

    // Matrices.
    Matrix4x4 localToFrustum;
    Matrix4x4 localToWorld;
    Matrix4x4 localToWorldInverseTranspose;

    // Attributes in effect for the current geometry.
    TVxFloat32 ambientCoefficient;
    TVxFloat32 specularControl;
    const ColorRGB* diffuseColor;
    const ColorRGB* specularColor;
    const ColorRGB* transparencyColor;
    TVxShaderObject geometryTextureShader; // a reference
    TVxUns32 highlightState;
    TVxFloat32 highlightAmbientCoefficient;
    TVxFloat32 highlightSpecularControl;
    const ColorRGB* highlightDiffuseColor;
    const ColorRGB* highlightSpecularColor;
    const ColorRGB* highlightTransparencyColor;
    TVxShaderObject highlightTextureShader; // a reference

    // Styles.
    TVxBackfacingStyle backfacingStyle;
    TVxOrientationStyle orientationStyle;
    TVxInterpolationStyle interpolationStyle;
    TVxFillStyle fillStyle;
    const AntiAliasStyleData* antiAliasStyle; // the view's own, or null

    // View attribute state and shaders.
    TVxUns32 csgObjectId;                 // kIRNoCSGObject: none
    TVxAttributeSet highlightSet;         // a reference
    TVxShaderObject surfaceTextureShader; // a reference
    TVxUns32 illumination;
    TVxShaderObject activeTextureShader; // not counted
    TVxUns32 csgEquation;
    TVxUns32 dirtyFlags;
    TVxBoolean csgEnabled;
    TVxFloat32 viewAmbientCoefficient;
    TVxFloat32 viewSpecularControl;
    const ColorRGB* viewDiffuseColor;
    const ColorRGB* viewSpecularColor;
    const ColorRGB* viewTransparencyColor;
    TVxShaderObject attributeTextureShader; // a reference
    TVxUns32 viewHighlightState;
    ColorRGB fallbackDiffuseColor;
    ColorRGB fallbackSpecularColor;
    ColorRGB fallbackTransparencyColor;

    // Triangle-mesh submission: the mesh being drawn and what the stages
    // read of it, and the counts the stages leave.
    const TVxTriMeshData* currentMesh;
    const TVxTriMeshAttributeData* meshUV; // ShadingUV, else SurfaceUV, else null
    TVxBoolean textured;                   // drawn into the textured arrays
    TVxBoolean textureClamps;              // the bound texture clamps u or v
    TVxBoolean faceMaterialAttributes;     // per-triangle material colours or coefficients
    TVxBoolean vertexMaterialAttributes;   // per-point material colours or coefficients
    TVxBoolean vertexNormals;              // a vertex Normal attribute
    TVxBoolean highlightHasShader;
    TVxUns32 insideTriangleCount;
    TVxUns32 crossingTriangleCount;
    TVxUns32 emitVertexCount;
    TVxUns32 clipVertexCount;

    // Progress.
    TVxInt32 idleCountdown;
};

enum : TVxUns32 { kIRNoCSGObject = 0xFFFFFFFFu };

// Registers the renderer class and the element and attribute classes; the
// library calls it once after it has loaded the plug-ins of its folder.
TVxStatus IRRenderer_Register();
TVxObjectClass IRRenderer_GetClass();
// The record of a renderer object, or null (-28474 posted) for an object
// without one.
IRRendererState* IRRenderer_GetState(TVxRendererObject renderer);

TVxFunctionPointer IRRenderer_MetaHandler(TVxMethodType code);

// Copies the nickname text into the buffer as 'rdns' does: at most size - 1
// bytes and a zero, the length copied reported; no text posts -28385.
TVxStatus IRRenderer_CopyNickname(const char* text, unsigned char* buffer, TVxUns32 size, TVxUns32* length);
