// Placeholders for the start-up steps and class families of the other parts
// of the library, so that start-up runs before those parts exist. A part
// that supplies one of these deletes its placeholder here.
#include "lib3d/core/EiClassSeams.h"

TVxStatus EiUnknown_RegisterClasses() {
    return kVxSuccess;
}
TVxStatus EiViewHints_RegisterClasses() {
    return kVxSuccess;
}

// The shape families that Shape registers besides cameras, geometry,
// groups, lights, styles, transforms, shaders and textures.
TVxStatus EiReference_RegisterClass() {
    return kVxSuccess;
}
TVxStatus EiExternalReference_RegisterClass() {
    return kVxSuccess;
}
