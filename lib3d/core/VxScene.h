// The scene leaves and groups of the public interface. They hold value
// types, so they are read after VxMath.h has declared those: VxMath.h
// brings this header in at its end, whichever of Vx.h and VxMath.h a file
// includes first; included first itself, it reads Vx.h, which brings it in.
#include "lib3d/core/Vx.h"

#ifdef VX_MATH_RECORDS_DEFINED
#ifndef VX_SCENE_H
#define VX_SCENE_H

#include "lib3d/core/VxCamera.h"
#include "lib3d/core/VxGroup.h"
#include "lib3d/core/VxLight.h"
#include "lib3d/core/VxTransform.h"

#endif
#endif
