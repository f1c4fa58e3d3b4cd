// The error manager: six channels that record the first and the last code
// posted since they were last cleared, and the host's handlers, which run
// once when the outermost library call returns.
#include "lib3d/core/EiError.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

namespace {

// The codes and the text count only while the channel's bit in postedMask is set. The handler and
// its data are kept when the codes are cleared.
struct EiErrorChannel {
    TVxInt32 firstCode;
    TVxInt32 lastCode;
    TVxErrorMethod handler;
    // Handed back to the handler as it was registered; nothing here interprets it.
    TVxInt32 handlerData;
    char lastText[kEiErrorTextSize]; // the text of the last post, cut to fit
};

// Bit n of each mask belongs to channel n. Posted means a code is recorded, read means Get has
// returned it, handler means one is registered, and pending means that handler still has to hear
// of a post.
struct EiErrorState {
    EiErrorChannel channels[kEiErrorChannelCount];
    TVxUns32 postedMask;
    TVxUns32 readMask;
    TVxUns32 handlerMask;
    TVxUns32 pendingMask;
    // Reset and EndCall set this, BeginCall clears it. A post made while it is true opens and
    // closes a call of its own.
    bool idle; // no library call in progress
};

EiErrorState gErrors = {};
char gMessageBuffer[512];

// Channel 0 gives 1 and channel 3 gives 8. Callers check the range first, since a shift by a
// negative count is undefined.
TVxUns32 iBit(TVxInt32 channel) {
    return 1u << channel;
}

bool iValidChannel(TVxInt32 channel) {
    return channel >= 0 && channel < kEiErrorChannelCount;
}

} // namespace

// Drops the codes that Get has handed out. A code nobody has read stays recorded from call to
// call.
void EiErrorManager_BeginCall() {
    gErrors.idle = false;
    for (TVxInt32 n = 0; n < kEiErrorChannelCount; ++n) {
        if (gErrors.readMask & iBit(n)) {
            EiErrorManager_Clear(n);
        }
    }
}

void EiErrorManager_EndCall() {
    gErrors.idle = true;
    if (gErrors.pendingMask == 0) {
        return;
    }
    // The mask is copied and emptied before any handler runs, so a handler that calls back and
    // reaches EndCall again does not get the same posts twice.
    const TVxUns32 pending = gErrors.pendingMask;
    gErrors.pendingMask = 0;
    for (TVxInt32 n = 0; n < kEiErrorChannelCount; ++n) {
        const EiErrorChannel& channel = gErrors.channels[n];
        if ((pending & iBit(n)) && channel.handler != nullptr) {
            // Several posts make one handler call: 5, 7 and 9 posted on an empty channel arrive as
            // first 5 and last 9.
            channel.handler(channel.firstCode, channel.lastCode, channel.handlerData);
        }
    }
}

// Records the code and marks the handler as pending; the handler itself runs in EndCall.
void EiErrorManager_Post(TVxInt32 channel, TVxInt32 code, const char* text) {
    if (!iValidChannel(channel)) {
        return;
    }
    // Outside a library call no outer EndCall would deliver the post, so it brackets itself.
    // BeginCall must come before the recording, because it may clear this very channel.
    const bool ownCall = gErrors.idle;
    if (ownCall) {
        EiErrorManager_BeginCall();
    }
    EiErrorChannel& record = gErrors.channels[channel];
    // The handler has to be registered at the time of the post; one registered later is not told
    // of it.
    if (gErrors.handlerMask & iBit(channel)) {
        gErrors.pendingMask |= iBit(channel);
    }
    if ((gErrors.postedMask & iBit(channel)) == 0) {
        gErrors.postedMask |= iBit(channel);
        record.firstCode = code;
    }
    record.lastCode = code;
    // A null text is stored as an empty one, and a long text is cut so that its terminator still
    // fits.
    snprintf(record.lastText, sizeof(record.lastText), "%s", text != nullptr ? text : "");
    if (ownCall) {
        EiErrorManager_EndCall();
    }
}

// Gives the last code and, on request, the first. An invalid or empty channel gives 0 for both.
TVxInt32 EiErrorManager_Get(TVxInt32 channel, TVxInt32* firstCode) {
    if (!iValidChannel(channel) || (gErrors.postedMask & iBit(channel)) == 0) {
        if (firstCode != nullptr) {
            *firstCode = 0;
        }
        return 0;
    }
    // From here on the code is used up: the next BeginCall clears the channel.
    gErrors.readMask |= iBit(channel);
    // The host has now seen the code, so the handler is not called for it as well.
    gErrors.pendingMask &= ~iBit(channel);
    if (firstCode != nullptr) {
        *firstCode = gErrors.channels[channel].firstCode;
    }
    return gErrors.channels[channel].lastCode;
}

// Clear leaves the old text in the record, so the posted bit decides whether it counts. The
// pointer leads into the record, and the next post on the channel overwrites the text.
const char* EiErrorManager_GetLastText(TVxInt32 channel) {
    if (!iValidChannel(channel) || (gErrors.postedMask & iBit(channel)) == 0) {
        return "";
    }
    return gErrors.channels[channel].lastText;
}

// Unlike Get, this leaves the read and pending bits alone, so asking does not change when the code
// is cleared or delivered.
TVxInt32 EiErrorManager_GetLast(TVxInt32 channel) {
    if (!iValidChannel(channel) || (gErrors.postedMask & iBit(channel)) == 0) {
        return 0;
    }
    return gErrors.channels[channel].lastCode;
}

// Forgets the codes and the state bits but keeps the handler registered.
void EiErrorManager_Clear(TVxInt32 channel) {
    if (!iValidChannel(channel) || (gErrors.postedMask & iBit(channel)) == 0) {
        return;
    }
    EiErrorChannel& record = gErrors.channels[channel];
    if (channel == kEiErrorChannelError) {
        // An error that carries a detail code on a companion channel takes
        // that detail with it.
        switch (record.firstCode) {
        // The first code decides which companion goes. The nested call is for another channel, so
        // it does not enter this switch again.
        case kVxErrorUnixError:
            EiErrorManager_Clear(kEiErrorChannelUnix);
            break;
        case kVxErrorReservedChannel:
            EiErrorManager_Clear(kEiErrorChannelReserved);
            break;
        case kVxErrorWindowsError:
            EiErrorManager_Clear(kEiErrorChannelWin32);
            break;
        default:
            break;
        }
    }
    gErrors.postedMask &= ~iBit(channel);
    gErrors.readMask &= ~iBit(channel);
    gErrors.pendingMask &= ~iBit(channel);
    record.firstCode = 0;
    record.lastCode = 0;
}

// The mask bit and the pointer change together, as Post tests the bit and EndCall the pointer.
TVxStatus EiErrorManager_SetHandler(TVxInt32 channel, TVxErrorMethod handler, TVxInt32 handlerData) {
    if (!iValidChannel(channel)) {
        return kVxFailure;
    }
    if (handler != nullptr) {
        gErrors.handlerMask |= iBit(channel);
    } else {
        gErrors.handlerMask &= ~iBit(channel);
        // Otherwise a handler registered later in the same call would be told of posts made for
        // the one removed.
        gErrors.pendingMask &= ~iBit(channel);
    }
    gErrors.channels[channel].handler = handler;
    gErrors.channels[channel].handlerData = handlerData;
    return kVxSuccess;
}

void EiErrorManager_Reset() {
    gErrors = EiErrorState{};
    // The value-initialised state has idle false, which would leave later posts waiting for an
    // EndCall.
    gErrors.idle = true;
}

// Lets a caller put a channel back with Restore after work that may post on it. An invalid channel
// gives an all-zero snapshot.
EiErrorChannelSnapshot EiErrorManager_Save(TVxInt32 channel) {
    EiErrorChannelSnapshot snapshot{};
    if (iValidChannel(channel)) {
        const TVxUns32 bit = iBit(channel);
        snapshot.firstCode = gErrors.channels[channel].firstCode;
        snapshot.lastCode = gErrors.channels[channel].lastCode;
        // Posted counts 1, read 2 and pending 4, so an unread code that waits for its handler
        // gives 1 + 4 = 5.
        snapshot.bits = ((gErrors.postedMask & bit) ? 1u : 0u) | ((gErrors.readMask & bit) ? 2u : 0u) |
                        ((gErrors.pendingMask & bit) ? 4u : 0u);
    }
    return snapshot;
}

void EiErrorManager_Restore(TVxInt32 channel, const EiErrorChannelSnapshot& snapshot) {
    if (!iValidChannel(channel)) {
        return;
    }
    const TVxUns32 bit = iBit(channel);
    gErrors.channels[channel].firstCode = snapshot.firstCode;
    gErrors.channels[channel].lastCode = snapshot.lastCode;
    // Each mask is set or cleared in this channel's bit alone. Bits of 5 set posted and pending
    // and clear read.
    gErrors.postedMask = (snapshot.bits & 1u) ? (gErrors.postedMask | bit) : (gErrors.postedMask & ~bit);
    gErrors.readMask = (snapshot.bits & 2u) ? (gErrors.readMask | bit) : (gErrors.readMask & ~bit);
    gErrors.pendingMask = (snapshot.bits & 4u) ? (gErrors.pendingMask | bit) : (gErrors.pendingMask & ~bit);
}

TVxBoolean EiError_IsFatal(TVxError code) {
    // The conditional binds weaker than the comparisons and the or, so the whole test selects the
    // value.
    return code == kVxErrorInternalError || code == kVxErrorUnsupportedCase ? kVxTrue : kVxFalse;
}

// Returns whether the code is fatal, so a caller can post and decide in one step.
TVxBoolean EiError_Post(TVxError code, const char* text) {
    EiErrorManager_Post(kEiErrorChannelError, code, text);
    return EiError_IsFatal(code);
}

void EiWarning_Post(TVxWarning code, const char* text) {
    EiErrorManager_Post(kEiErrorChannelWarning, code, text);
    // An extension can ask for a warning to be heard at once, in the middle
    // of the call, besides the delivery at the outermost exit.
    const EiErrorChannel& channel = gErrors.channels[kEiErrorChannelWarning];
    // The post's pending bit stays set, so the handler runs now and once more in EndCall.
    if (code == kVxWarningImmediate && channel.handler != nullptr && EiAPI_GetDepth() > 0) {
        channel.handler(channel.firstCode, channel.lastCode, channel.handlerData);
    }
}

// The detail is posted first, so it is already recorded when the handler for the error channel
// runs.
void EiUnixError_Post(TVxInt32 errnoValue, const char* text) {
    EiErrorManager_Post(kEiErrorChannelUnix, errnoValue, text);
    EiError_Post(kVxErrorUnixError, text);
}

// Keeps the order of EiUnixError_Post, with the Win32 channel holding the detail.
void EiWin32Error_Post(TVxInt32 windowsError, const char* text) {
    EiErrorManager_Post(kEiErrorChannelWin32, windowsError, text);
    EiError_Post(kVxErrorWindowsError, text);
}

// The result lives in one shared buffer and lasts until the next call. Post copies its text, so
// the result can be handed straight to it.
const char* EiError_Format(const char* format, ...) {
    va_list args;
    va_start(args, format);
    // vsnprintf bounds the text to the buffer and always terminates it.
    const int written = vsnprintf(gMessageBuffer, sizeof gMessageBuffer, format, args);
    va_end(args);
    if (written < 0) {
        gMessageBuffer[0] = '\0';
    }
    return gMessageBuffer;
}

// Takes the most significant byte first: 0x73686170 becomes "shap".
EiTypeText EiType_ToText(TVxObjectType type) {
    EiTypeText result{};
    const TVxUns32 code = static_cast<TVxUns32>(type);
    result.text[0] = static_cast<char>(code >> 24);
    result.text[1] = static_cast<char>(code >> 16);
    result.text[2] = static_cast<char>(code >> 8);
    result.text[3] = static_cast<char>(code);
    result.text[4] = '\0';
    return result;
}

TVxError EiError_Get() {
    return EiErrorManager_GetLast(kEiErrorChannelError);
}
void EiError_Clear() {
    EiErrorManager_Clear(kEiErrorChannelError);
}
TVxWarning EiWarning_Get() {
    return EiErrorManager_GetLast(kEiErrorChannelWarning);
}
void EiWarning_Clear() {
    EiErrorManager_Clear(kEiErrorChannelWarning);
}

// ---------------------------------------------------------------------------
// Exported error interface

namespace {

TVxStatus iRegister(TVxInt32 channel, TVxErrorMethod handler, TVxInt32 handlerData) {
    EiAPIGuard guard(EiAPIGuard::kErrorAPI);
    if (!guard) {
        return kVxFailure;
    }
    return EiErrorManager_SetHandler(channel, handler, handlerData);
}

TVxInt32 iGet(TVxInt32 channel, TVxInt32* firstCode) {
    EiAPIGuard guard(EiAPIGuard::kErrorAPI);
    if (!guard) {
        if (firstCode != nullptr) {
            *firstCode = 0;
        }
        // Without initialisation only the error channel reports, and what it
        // reports is the -28490 that the guard has just posted.
        return channel == kEiErrorChannelError ? EiErrorManager_GetLast(kEiErrorChannelError) : 0;
    }
    // This is the reading that marks the code as read, unlike the GetLast used on the path above.
    return EiErrorManager_Get(channel, firstCode);
}

} // namespace

VX_API TVxStatus VxError_Register(TVxErrorMethod handler, TVxInt32 handlerData) {
    return iRegister(kEiErrorChannelError, handler, handlerData);
}
VX_API TVxStatus VxWarning_Register(TVxWarningMethod handler, TVxInt32 handlerData) {
    return iRegister(kEiErrorChannelWarning, handler, handlerData);
}
VX_API TVxStatus VxNotice_Register(TVxNoticeMethod handler, TVxInt32 handlerData) {
    return iRegister(kEiErrorChannelNotice, handler, handlerData);
}
VX_API TVxError VxError_Get(TVxError* firstCode) {
    return iGet(kEiErrorChannelError, firstCode);
}
VX_API TVxWarning VxWarning_Get(TVxWarning* firstCode) {
    return iGet(kEiErrorChannelWarning, firstCode);
}
VX_API TVxNotice VxNotice_Get(TVxNotice* firstCode) {
    return iGet(kEiErrorChannelNotice, firstCode);
}

VX_API TVxBoolean VxError_IsFatalError(TVxError code) {
    EiAPIGuard guard(EiAPIGuard::kErrorAPI);
    return guard ? EiError_IsFatal(code) : kVxFalse;
}

VX_API const char* VxError_GetText(void) {
    EiAPIGuard guard(EiAPIGuard::kErrorAPI);
    return guard ? EiErrorManager_GetLastText(kEiErrorChannelError) : "";
}

VX_API const char* VxWarning_GetText(void) {
    EiAPIGuard guard(EiAPIGuard::kErrorAPI);
    return guard ? EiErrorManager_GetLastText(kEiErrorChannelWarning) : "";
}

VX_API void VxWarning_Post(TVxWarning code, const char* text) {
    EiAPIGuard guard;
    if (guard) {
        EiWarning_Post(code, text);
    }
}

VX_API void VxXError_Post(TVxError code) {
    EiAPIGuard guard(EiAPIGuard::kExtension);
    if (guard) {
        EiError_Post(code, "VxXError_Post: Extension");
    }
}

VX_API void VxXWarning_Post(TVxWarning code) {
    EiAPIGuard guard(EiAPIGuard::kExtension);
    if (guard) {
        EiWarning_Post(code, "VxXWarning_Post: Extension");
    }
}

VX_API void VxXNotice_Post(TVxNotice /*code*/) {
    // Notices have no codes; the call only checks that it comes from an
    // extension.
    EiAPIGuard guard(EiAPIGuard::kExtension);
}

// Reads the error channel's handler without a guard. Either output may be null and is then
// skipped.
VX_API TVxStatus EiErrorClient_GetPostMethod(TVxErrorMethod* handler, TVxInt32* handlerData) {
    if (handler != nullptr) {
        *handler = gErrors.channels[kEiErrorChannelError].handler;
    }
    if (handlerData != nullptr) {
        *handlerData = gErrors.channels[kEiErrorChannelError].handlerData;
    }
    return kVxSuccess;
}

// Accepts the call and registers nothing, as do the two functions below.
VX_API TVxStatus EiDevelopmentError_Register(void) {
    return kVxSuccess;
}
VX_API TVxStatus EiDevelopmentWarning_Register(void) {
    return kVxSuccess;
}
VX_API TVxStatus EiDevelopmentNotice_Register(void) {
    return kVxSuccess;
}
