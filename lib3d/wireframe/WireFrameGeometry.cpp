// The geometry draw methods of the wireframe renderer, by geometry type.
// No type has one yet: every geometry goes to its class's decomposition.
#include "lib3d/wireframe/EiWireFrame.h"

TVxFunctionPointer EiWireFrame_GeometryMetaHandler(TVxMethodType /*geometryType*/) {
    return nullptr;
}
