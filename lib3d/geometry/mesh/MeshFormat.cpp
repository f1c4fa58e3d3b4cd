// The Mesh's metafile layouts.
#include "lib3d/geometry/mesh/EiMeshFormat.h"

TVxFunctionPointer EiMeshFormat_GetMethod(TVxMethodType /*method*/) {
    return nullptr;
}

TVxStatus EiMesh_RegisterMetafileClasses() {
    return kVxSuccess;
}
