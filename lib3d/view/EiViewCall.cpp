/*
 * Turns a core operation's integer result into this layer's status: 0 passes without a post, and
 * any other value, negative or positive, posts the caller's code with both operation names and
 * answers failure.
 */
#include "lib3d/view/EiViewCall.h"

TVxStatus EiCore_Check(TVxError code, const char* layerPrefix, const char* corePrefix, const char* operation,
                       TVxInt32 result) {
    if (result == 0) {
        return kVxSuccess;
    }
    EiError_Post(code, EiError_Format("%s%s: %s%s failed.", layerPrefix, operation, corePrefix, operation));
    return kVxFailure;
}

TVxStatus EiCore_CheckNamed(TVxError code, const char* layerOperation, const char* coreOperation,
                            TVxInt32 result) {
    if (result == 0) {
        return kVxSuccess;
    }
    EiError_Post(code, EiError_Format("%s: %s failed.", layerOperation, coreOperation));
    return kVxFailure;
}
