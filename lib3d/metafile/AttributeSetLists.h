// Attribute-set lists: the per-vertex, per-face and per-segment sets of a
// geometry travel as a list object naming the entries that carry a set
// (Include) or that do not (Exclude), followed in the geometry's container by
// the AttributeSet objects, in entry order.
#pragma once

#include "lib3d/geometry/VxGeometry.h"
#include "lib3d/metafile/File.h"

enum : TVxObjectType {
    kEiTypeGeometryAttributeSetList = VxFourCC("gasl"),
    kEiTypeFaceAttributeSetList = VxFourCC("fasl"),
    kEiTypeVertexAttributeSetList = VxFourCC("vasl"),
};

TVxStatus EiAttributeSetList_RegisterClasses();

// Submits a list over count entries whose sets lie stride bytes apart from
// first (a set field of a record): nothing when no entry carries a set.
TVxStatus EiAttributeSetList_SubmitWrite(TVxObjectType listType, TVxUns32 count, const void* first,
                                         TVxUns32 stride, Object* view);
inline TVxStatus EiVertexAttributeSetList_SubmitWrite(TVxUns32 count, const TVxVertex3D* vertices,
                                                      Object* view) {
    return EiAttributeSetList_SubmitWrite(kEiTypeVertexAttributeSetList, count,
                                          vertices != nullptr ? &vertices->attributeSet : nullptr,
                                          sizeof(TVxVertex3D), view);
}
// The vertices of a general polygon, numbered contour after contour.
TVxStatus EiGeneralPolygonAttributeSetList_SubmitWrite(const TVxGeneralPolygonData* polygon, Object* view);

// The sets of the children read in a geometry's container after a list go
// to its entries; the geometry's attach method hands them here first. 1
// when the child was taken.
TVxStatus EiAttributeSetList_TakeChild(Object* child, Object* parent);
// A geometry whose container ended: what its list still expected is noted.
void EiAttributeSetList_EndOfParent(Object* parent);
