// The formats of the geometries whose layouts the metafile layer keeps:
// the vertex-based classes and their point arrays.
#pragma once

#include "lib3d/geometry/VxGeometry.h"
#include "lib3d/metafile/File.h"

// count points into vertex records, each record's set none; and back.
TVxStatus EiPoint3DArray_Read(TVxUns32 count, TVxVertex3D* vertices, TVxFileObject file);
TVxStatus EiPoint3DArray_Write(TVxUns32 count, const TVxVertex3D* vertices, TVxFileObject file);

TVxFunctionPointer EiVertexGeometryFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxFunctionPointer EiNURBFormat_GetMethod(TVxObjectType type, TVxMethodType method);
// The shape-hint labels and the GeneralPolygonHint class.
TVxStatus EiGeneralPolygonHint_RegisterClass();

// The AttributeArray class, and the end of a TriMesh read: its attribute
// types that no AttributeArray filled are dropped.
TVxStatus EiAttributeArray_RegisterClass();
void EiTriMesh_EndOfRead(Object* object);
