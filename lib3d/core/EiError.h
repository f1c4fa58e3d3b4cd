// Internal side of the error manager and of the guard that every exported
// function runs: the six channels, posting, formatting and the API nesting.
#pragma once

#include "lib3d/core/Vx.h"

// Channels of the error manager.
enum EiErrorChannelIndex : TVxInt32 {
    kEiErrorChannelError = 0,
    kEiErrorChannelWarning = 1,
    kEiErrorChannelNotice = 2,
    kEiErrorChannelUnix = 3,
    kEiErrorChannelReserved = 4,
    kEiErrorChannelWin32 = 5,
    kEiErrorChannelCount = 6,
};

// Entry guards: 1 when the call may go on, 0 after posting why not.
// Every successful guard is matched by one EiAPI_Exit.
TVxStatus EiAPI_Enter();
TVxStatus EiAPI_EnterExtension();
TVxStatus EiAPI_EnterErrorAPI();
void EiAPI_Exit();
// The nesting depth of library calls (0 outside any call).
TVxUns32 EiAPI_GetDepth();
void EiAPI_ResetDepth();
// Runs after the outermost call's work, before its handlers are called.
void EiAPI_SetOutermostExitHook(void (*hook)());

// Posting. The text is used only during the post and may be null.
TVxBoolean EiError_Post(TVxError code, const char* text);
void EiWarning_Post(TVxWarning code, const char* text);
void EiUnixError_Post(TVxInt32 errnoValue, const char* text);
void EiWin32Error_Post(TVxInt32 windowsError, const char* text);

// Formats into the library's one message buffer (512 bytes, always
// terminated; longer texts are cut at the buffer's end). "%.4s" given a
// TVxObjectType prints the type's four characters.
const char* EiError_Format(const char* format, ...) __attribute__((format(printf, 1, 2)));
// The four characters of a type code in memory order, for "%.4s".
struct EiTypeText {
    char text[5];
};
EiTypeText EiType_ToText(TVxObjectType type);

TVxError EiError_Get();
void EiError_Clear();
TVxWarning EiWarning_Get();
void EiWarning_Clear();
TVxBoolean EiError_IsFatal(TVxError code);

// Channel-level operations.
void EiErrorManager_Post(TVxInt32 channel, TVxInt32 code, const char* text);
TVxInt32 EiErrorManager_Get(TVxInt32 channel, TVxInt32* firstCode);
TVxInt32 EiErrorManager_GetLast(TVxInt32 channel);
// The text of the channel's last post ("" without one), for tests and logs;
// it lasts until the channel is cleared or posted to again.
enum : TVxUns32 { kEiErrorTextSize = 512 };
const char* EiErrorManager_GetLastText(TVxInt32 channel);
void EiErrorManager_Clear(TVxInt32 channel);
TVxStatus EiErrorManager_SetHandler(TVxInt32 channel, TVxErrorMethod handler, TVxInt32 handlerData);
void EiErrorManager_BeginCall();
void EiErrorManager_EndCall();
void EiErrorManager_Reset();

// Withdrawing a post: a container that can do without a rearrangement takes
// back the out-of-memory error that the failed attempt posted.
struct EiErrorChannelSnapshot {
    TVxInt32 firstCode;
    TVxInt32 lastCode;
    TVxUns32 bits; // posted, read and pending bits of the channel
};
EiErrorChannelSnapshot EiErrorManager_Save(TVxInt32 channel);
void EiErrorManager_Restore(TVxInt32 channel, const EiErrorChannelSnapshot& snapshot);

// The error channel's handler, without any guard.
VX_API TVxStatus EiErrorClient_GetPostMethod(TVxErrorMethod* handler, TVxInt32* handlerData);
VX_API TVxStatus EiDevelopmentError_Register(void);
VX_API TVxStatus EiDevelopmentWarning_Register(void);
VX_API TVxStatus EiDevelopmentNotice_Register(void);

// Scope form of the guard for exported functions:
//   EiAPIGuard guard; if (!guard) return 0;
class EiAPIGuard {
public:
    enum Kind { kCall, kExtension, kErrorAPI };
    explicit EiAPIGuard(Kind kind = kCall)
        : entered(kind == kCall        ? EiAPI_Enter()
                  : kind == kExtension ? EiAPI_EnterExtension()
                                       : EiAPI_EnterErrorAPI()) {}
    ~EiAPIGuard() {
        if (entered) {
            EiAPI_Exit();
        }
    }
    EiAPIGuard(const EiAPIGuard&) = delete;
    EiAPIGuard& operator=(const EiAPIGuard&) = delete;
    explicit operator bool() const { return entered != 0; }

private:
    TVxStatus entered;
};
