// The bodies the exports of this folder share: the entry guard with a check
// that an object is of the class the call is for, and the library layer's
// check of a core operation's result.
#pragma once

#include "lib3d/core/EiError.h"
#include "lib3d/core/EiObject.h"

// The entry guard, then a check that the handle is alive (-28474 otherwise)
// and that its class is `type` or below it (-28473 "Invalid Object Class"
// otherwise), so that no call reads another class's data.
template <typename R, typename F> R EiClassCall(R failure, Object* object, TVxObjectType type, F body) {
    EiAPIGuard guard;
    if (!guard || !EiObject_CheckHandle(object)) {
        return failure;
    }
    if (!EiObjectClass_IsType(object->theClass, type)) {
        EiError_Post(kVxErrorInvalidObjectClass, "Invalid Object Class");
        return failure;
    }
    return body();
}

// 1 when a core operation answered 0; otherwise posts `code` with a text that
// names both layers' operations ("EiTracker_GetPosition: CrTracker_GetPosition
// failed.") and answers 0.
TVxStatus EiCore_Check(TVxError code, const char* layerPrefix, const char* corePrefix, const char* operation,
                       TVxInt32 result);
// The same where the library operation calls a core operation of another name.
TVxStatus EiCore_CheckNamed(TVxError code, const char* layerOperation, const char* coreOperation,
                            TVxInt32 result);
