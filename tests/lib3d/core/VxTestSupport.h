// Helpers shared by the tests of the scene library's core.
#pragma once

#include "lib3d/core/EiMemory.h"
#include "lib3d/core/VxX.h"

#include <gtest/gtest.h>

#include <vector>

// One VxInitialize for the life of a test, matched by VxExit.
class VxLibrary {
public:
    VxLibrary() { initialized = VxInitialize() == kVxSuccess; }
    ~VxLibrary() {
        if (initialized) {
            VxExit();
        }
    }
    VxLibrary(const VxLibrary&) = delete;
    VxLibrary& operator=(const VxLibrary&) = delete;
    bool Ok() const { return initialized; }

private:
    bool initialized = false;
};

// Records every handler call of a channel.
struct VxHandlerCall {
    TVxInt32 first;
    TVxInt32 last;
    TVxInt32 data;
    bool operator==(const VxHandlerCall&) const = default;
};

inline std::vector<VxHandlerCall>& VxErrorCalls() {
    static std::vector<VxHandlerCall> calls;
    return calls;
}
inline std::vector<VxHandlerCall>& VxWarningCalls() {
    static std::vector<VxHandlerCall> calls;
    return calls;
}
inline void VxRecordError(TVxInt32 first, TVxInt32 last, TVxInt32 data) {
    VxErrorCalls().push_back({first, last, data});
}
inline void VxRecordWarning(TVxInt32 first, TVxInt32 last, TVxInt32 data) {
    VxWarningCalls().push_back({first, last, data});
}

inline TVxError VxLastError() {
    return VxError_Get(nullptr);
}
inline TVxWarning VxLastWarning() {
    return VxWarning_Get(nullptr);
}

// Fails each allocation of a piece of work in turn, from there on
// (persistent) and then only once (transient); every run must end in a clean
// success or a clean failure, after which check() must hold, and nothing may
// leak. Only the last run, which meets no failure, may change anything for
// good.
template <typename Work, typename Check> void VxSweepAllocationFailures(Work work, Check check) {
    for (TVxInt32 n = 0; n < 1000; ++n) {
        for (const TVxBoolean persistent : {kVxTrue, kVxFalse}) {
            EiMem_FailAllocations(n, persistent);
            const bool done = work();
            const bool fired = EiMem_InjectedFailureFired() != 0;
            EiMem_FailAllocations(-1, kVxFalse);
            if (!fired) {
                EXPECT_TRUE(done) << "allocation " << n;
                return;
            }
            check(done);
        }
    }
    ADD_FAILURE() << "the work never finished without an injected failure";
}
template <typename Work> void VxSweepAllocationFailures(Work work) {
    VxSweepAllocationFailures(work, [](bool) {});
}
