// Decomposing a Mesh for the view.
#include "lib3d/geometry/mesh/EiMeshFormat.h"

TVxStatus EiMesh_DecomposeAndSubmit(Object* /*mesh*/, const void* /*privateData*/, Object* /*view*/) {
    return kVxSuccess;
}
