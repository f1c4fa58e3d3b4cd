// Services of the view and of the memory storage that the core's leaf
// classes (attribute sets, shaders, textures, styles) call. The view part
// and the metafile layer define them.
#pragma once

#include "lib3d/core/EiObject.h"

// Submits in the running view loop; each keeps the class's view-state slot.
TVxStatus EiView_SubmitShader(Object* view, ObjectClass* shaderClass, Object* shader, const void* shaderData);
TVxStatus EiView_SubmitStyle(Object* view, ObjectClass* styleClass, Object* style, const void* styleData);
TVxStatus EiView_SubmitAttributeSet(Object* view, ObjectClass* setClass, Object* set, const void* setData);
// The current value of a class's view-state slot (through its 'spsg').
TVxStatus EiView_GetState(Object* view, ObjectClass* stateClass, void* destination);
// The renderer's bit mask of the attribute slots it wants, with its bit count.
const TVxUns32* EiView_GetAttributeUpdateMask(Object* view, TVxUns32* count);
TVxStatus EiView_UpdateAttribute(Object* view, TVxUns32 slot, const void* value);

// Memory storage: the block it holds, and a new storage with a copy of bytes.
TVxStatus EiMemoryStorage_GetBuffer(Object* storage, unsigned char** block, TVxUns32* validSize,
                                    TVxUns32* blockSize);
Object* EiMemoryStorage_New(const unsigned char* block, TVxUns32 validSize);
