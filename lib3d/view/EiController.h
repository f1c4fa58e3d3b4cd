// The library layer of controllers and trackers that other parts of this
// folder call: each answers 1, or 0 after posting its error.
#pragma once

#include "lib3d/view/CrCore.h"

TVxStatus EiController_GetChannelCount(CrController* controller, TVxUns32* count);
TVxStatus EiController_GetChannel(CrController* controller, TVxUns32 channel, void* data, TVxUns32* size);
TVxStatus EiController_SetChannel(CrController* controller, TVxUns32 channel, const void* data,
                                  TVxUns32 size);
// Takes over the caller's reference to the Tracker object (none: the cursor
// tracker) and releases the one the controller held.
TVxStatus EiController_SetTracker(CrController* controller, Object* tracker);

// The core tracker of a Tracker object.
CrTracker* EiTracker_GetCoreTracker(Object* tracker);
