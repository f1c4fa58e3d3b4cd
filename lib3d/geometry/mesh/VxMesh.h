// Public interface of the Mesh geometry class: an editable polygonal surface
// of vertices, faces with any number of contours (holes), edges shared
// between faces, corners (a vertex's own attribute set inside one face) and
// connected components. Included by VxGeometry.h.
//
// A Mesh has no public data record: it is built and read only through the
// functions below. Vertices, faces, edges, contours and components are
// opaque handles that stay valid until the element is deleted or the mesh
// disposed. A face is glued to the edges of its neighbours wherever that
// keeps the surface a surface; otherwise it gets edges of its own. Edits are
// gathered between VxMesh_DelayUpdates and VxMesh_ResumeUpdates, so that
// components are rebuilt once at the outermost resume.
//
// Walks: each First function fills the caller's iterator and returns the
// first item, each Next the following one; both return null when the walk
// is over. Editing the mesh during a walk ends the walk's validity, and two
// edge walks over one component at a time disturb each other. Getters of
// attribute sets hand out a new reference (or null) that the caller
// releases; setters take their own reference.
#include "lib3d/geometry/VxGeometry.h" // when read first, the parent reads this header in its place

#ifndef VX_MESH_H
#define VX_MESH_H

typedef struct VxMeshComponentRecord* TVxMeshComponent;
typedef struct VxMeshFaceRecord* TVxMeshFace;
typedef struct VxMeshEdgeRecord* TVxMeshEdge;
typedef struct VxMeshVertexRecord* TVxMeshVertex;
typedef struct VxMeshContourRecord* TVxMeshContour;

// A vertex to create: its position and attribute set (or null).
typedef TVxVertex3D TVxMeshVertexData;

// The position of a walk; filled by the First functions.
typedef struct TVxMeshIterator {
    void* component;
    void* element;
    void* ring;
    struct {
        void* edge;
        TVxUns8 rotation;
        TVxUns8 flip;
    } edgeRef;
} TVxMeshIterator;

VX_API TVxGeometryObject VxMesh_New(void);
VX_API TVxMeshVertex VxMesh_VertexNew(TVxGeometryObject mesh, const TVxMeshVertexData* vertex);
// Repeated neighbouring vertices are dropped (a triangle that repeats one is
// built with edges of its own instead); null for no vertex or for a vertex
// of another mesh.
VX_API TVxMeshFace VxMesh_FaceNew(TVxGeometryObject mesh, TVxUns32 numVertices, const TVxMeshVertex* vertices,
                                  TVxAttributeSet attributeSet);
// Deleting a vertex deletes the faces around it; deleting a face keeps its
// vertices and removes the edges no other face uses.
VX_API TVxStatus VxMesh_VertexDelete(TVxGeometryObject mesh, TVxMeshVertex vertex);
VX_API TVxStatus VxMesh_FaceDelete(TVxGeometryObject mesh, TVxMeshFace face);
VX_API TVxStatus VxMesh_DelayUpdates(TVxGeometryObject mesh);
VX_API TVxStatus VxMesh_ResumeUpdates(TVxGeometryObject mesh);
// Turns the face into holes of the container; its first contour, or null.
VX_API TVxMeshContour VxMesh_FaceToContour(TVxGeometryObject mesh, TVxMeshFace containerFace,
                                           TVxMeshFace face);
VX_API TVxMeshFace VxMesh_ContourToFace(TVxGeometryObject mesh, TVxMeshContour contour);

VX_API TVxStatus VxMesh_GetNumComponents(TVxGeometryObject mesh, TVxUns32* numComponents);
VX_API TVxStatus VxMesh_GetNumEdges(TVxGeometryObject mesh, TVxUns32* numEdges);
VX_API TVxStatus VxMesh_GetNumVertices(TVxGeometryObject mesh, TVxUns32* numVertices);
VX_API TVxStatus VxMesh_GetNumFaces(TVxGeometryObject mesh, TVxUns32* numFaces);
VX_API TVxStatus VxMesh_GetNumCorners(TVxGeometryObject mesh, TVxUns32* numCorners);
VX_API TVxStatus VxMesh_GetOrientable(TVxGeometryObject mesh, TVxBoolean* orientable);

VX_API TVxStatus VxMesh_GetComponentNumVertices(TVxGeometryObject mesh, TVxMeshComponent component,
                                                TVxUns32* numVertices);
VX_API TVxStatus VxMesh_GetComponentNumEdges(TVxGeometryObject mesh, TVxMeshComponent component,
                                             TVxUns32* numEdges);
// The box of the component's vertices as of its last rebuild.
VX_API TVxStatus VxMesh_GetComponentBoundingBox(TVxGeometryObject mesh, TVxMeshComponent component,
                                                BoundingBox* boundingBox);
VX_API TVxStatus VxMesh_GetComponentOrientable(TVxGeometryObject mesh, TVxMeshComponent component,
                                               TVxBoolean* orientable);

VX_API TVxStatus VxMesh_GetVertexCoordinates(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                             Point3D* coordinates);
// Indices are dense (0, 1, 2, ... in walk order) whenever they are reported.
VX_API TVxStatus VxMesh_GetVertexIndex(TVxGeometryObject mesh, TVxMeshVertex vertex, TVxUns32* index);
VX_API TVxStatus VxMesh_GetVertexOnBoundary(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                            TVxBoolean* onBoundary);
VX_API TVxStatus VxMesh_GetVertexComponent(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                           TVxMeshComponent* component);
VX_API TVxStatus VxMesh_GetVertexAttributeSet(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                              TVxAttributeSet* attributeSet);
VX_API TVxStatus VxMesh_SetVertexCoordinates(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                             const Point3D* coordinates);
VX_API TVxStatus VxMesh_SetVertexAttributeSet(TVxGeometryObject mesh, TVxMeshVertex vertex,
                                              TVxAttributeSet attributeSet);

VX_API TVxStatus VxMesh_GetFaceNumVertices(TVxGeometryObject mesh, TVxMeshFace face, TVxUns32* numVertices);
VX_API TVxStatus VxMesh_GetFacePlaneEquation(TVxGeometryObject mesh, TVxMeshFace face,
                                             TVxPlaneEquation* planeEquation);
VX_API TVxStatus VxMesh_GetFaceNumContours(TVxGeometryObject mesh, TVxMeshFace face, TVxUns32* numContours);
VX_API TVxStatus VxMesh_GetFaceIndex(TVxGeometryObject mesh, TVxMeshFace face, TVxUns32* index);
VX_API TVxStatus VxMesh_GetFaceComponent(TVxGeometryObject mesh, TVxMeshFace face,
                                         TVxMeshComponent* component);
VX_API TVxStatus VxMesh_GetFaceAttributeSet(TVxGeometryObject mesh, TVxMeshFace face,
                                            TVxAttributeSet* attributeSet);
VX_API TVxStatus VxMesh_SetFaceAttributeSet(TVxGeometryObject mesh, TVxMeshFace face,
                                            TVxAttributeSet attributeSet);

VX_API TVxStatus VxMesh_GetEdgeVertices(TVxGeometryObject mesh, TVxMeshEdge edge, TVxMeshVertex* vertex1,
                                        TVxMeshVertex* vertex2);
// A side without a face gives null.
VX_API TVxStatus VxMesh_GetEdgeFaces(TVxGeometryObject mesh, TVxMeshEdge edge, TVxMeshFace* face1,
                                     TVxMeshFace* face2);
VX_API TVxStatus VxMesh_GetEdgeOnBoundary(TVxGeometryObject mesh, TVxMeshEdge edge, TVxBoolean* onBoundary);
VX_API TVxStatus VxMesh_GetEdgeComponent(TVxGeometryObject mesh, TVxMeshEdge edge,
                                         TVxMeshComponent* component);
VX_API TVxStatus VxMesh_GetEdgeAttributeSet(TVxGeometryObject mesh, TVxMeshEdge edge,
                                            TVxAttributeSet* attributeSet);
VX_API TVxStatus VxMesh_SetEdgeAttributeSet(TVxGeometryObject mesh, TVxMeshEdge edge,
                                            TVxAttributeSet attributeSet);

VX_API TVxStatus VxMesh_GetContourFace(TVxGeometryObject mesh, TVxMeshContour contour, TVxMeshFace* face);
VX_API TVxStatus VxMesh_GetContourNumVertices(TVxGeometryObject mesh, TVxMeshContour contour,
                                              TVxUns32* numVertices);

// 0 when the face is not around the vertex.
VX_API TVxStatus VxMesh_GetCornerAttributeSet(TVxGeometryObject mesh, TVxMeshVertex vertex, TVxMeshFace face,
                                              TVxAttributeSet* attributeSet);
// Corners of one vertex given the same set share one record; null clears.
VX_API TVxStatus VxMesh_SetCornerAttributeSet(TVxGeometryObject mesh, TVxMeshVertex vertex, TVxMeshFace face,
                                              TVxAttributeSet attributeSet);

VX_API TVxMeshComponent VxMesh_FirstMeshComponent(TVxGeometryObject mesh, TVxMeshIterator* iterator);
VX_API TVxMeshComponent VxMesh_NextMeshComponent(TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_FirstComponentVertex(TVxMeshComponent component, TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_NextComponentVertex(TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_FirstComponentEdge(TVxMeshComponent component, TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_NextComponentEdge(TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_FirstMeshVertex(TVxGeometryObject mesh, TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_NextMeshVertex(TVxMeshIterator* iterator);
VX_API TVxMeshFace VxMesh_FirstMeshFace(TVxGeometryObject mesh, TVxMeshIterator* iterator);
VX_API TVxMeshFace VxMesh_NextMeshFace(TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_FirstMeshEdge(TVxGeometryObject mesh, TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_NextMeshEdge(TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_FirstVertexEdge(TVxMeshVertex vertex, TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_NextVertexEdge(TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_FirstVertexVertex(TVxMeshVertex vertex, TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_NextVertexVertex(TVxMeshIterator* iterator);
VX_API TVxMeshFace VxMesh_FirstVertexFace(TVxMeshVertex vertex, TVxMeshIterator* iterator);
VX_API TVxMeshFace VxMesh_NextVertexFace(TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_FirstFaceEdge(TVxMeshFace face, TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_NextFaceEdge(TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_FirstFaceVertex(TVxMeshFace face, TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_NextFaceVertex(TVxMeshIterator* iterator);
// A neighbour across several edges is returned once per edge.
VX_API TVxMeshFace VxMesh_FirstFaceFace(TVxMeshFace face, TVxMeshIterator* iterator);
VX_API TVxMeshFace VxMesh_NextFaceFace(TVxMeshIterator* iterator);
VX_API TVxMeshContour VxMesh_FirstFaceContour(TVxMeshFace face, TVxMeshIterator* iterator);
VX_API TVxMeshContour VxMesh_NextFaceContour(TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_FirstContourEdge(TVxMeshContour contour, TVxMeshIterator* iterator);
VX_API TVxMeshEdge VxMesh_NextContourEdge(TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_FirstContourVertex(TVxMeshContour contour, TVxMeshIterator* iterator);
VX_API TVxMeshVertex VxMesh_NextContourVertex(TVxMeshIterator* iterator);
VX_API TVxMeshFace VxMesh_FirstContourFace(TVxMeshContour contour, TVxMeshIterator* iterator);
VX_API TVxMeshFace VxMesh_NextContourFace(TVxMeshIterator* iterator);

#endif
