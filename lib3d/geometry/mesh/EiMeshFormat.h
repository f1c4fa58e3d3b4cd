// The Mesh's metafile side and its decompositions, as the class reaches them.
#pragma once

#include "lib3d/geometry/mesh/EiMesh.h"

// The class's metafile methods ('read', 'trvs', 'writ'), or null.
TVxFunctionPointer EiMeshFormat_GetMethod(TVxMethodType method);
// Frees what a read left (when the mesh goes before its container ends).
void EiMesh_FreeReadContext(EiMeshPrivate* mesh);
// Registers MeshCorners and MeshEdges.
TVxStatus EiMesh_RegisterMetafileClasses();

// The 'gdcp' method: the cached TriMesh when the renderer draws TriMesh and
// it can be made, otherwise every face in immediate mode.
TVxStatus EiMesh_DecomposeAndSubmit(Object* mesh, const void* privateData, Object* view);
