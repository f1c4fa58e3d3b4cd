// The formats of the box and the quadrics, and the cap element classes.
#pragma once

#include "lib3d/metafile/File.h"

TVxFunctionPointer EiConicFormat_GetMethod(TVxObjectType type, TVxMethodType method);
TVxStatus EiCaps_RegisterClasses();
