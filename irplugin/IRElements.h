// The custom attribute and element classes of the interactive renderer and
// their metafile forms: the CSG object id attribute, and the five settings
// written as elements after the renderer object in a metafile. The classes
// whose names begin with Interactive are read only (older files); writing
// always uses those whose names begin with IR_.
#pragma once

#include "lib3d/core/VxX.h"

// Registers the ten classes in order; 0 at the first one refused.
TVxStatus IRElements_Register();

// The renderer's own metafile methods ('read', 'trvs'), or null.
TVxFunctionPointer IRElements_RendererMethod(TVxMethodType code);
