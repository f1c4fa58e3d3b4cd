// Helpers shared by the tests of the scene library's core.
#pragma once

#include "lib3d/core/EiMemory.h"
#include "lib3d/core/VxX.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>
#include <vector>

// One VxInitialize for the life of a test, matched by VxExit.
class TestLibrary {
public:
    TestLibrary() { initialized = VxInitialize() == kVxSuccess; }
    ~TestLibrary() {
        if (initialized) {
            VxExit();
        }
    }
    TestLibrary(const TestLibrary&) = delete;
    TestLibrary& operator=(const TestLibrary&) = delete;
    bool Ok() const { return initialized; }

private:
    bool initialized = false;
};

// Records every handler call of a channel.
struct TestHandlerCall {
    TVxInt32 first;
    TVxInt32 last;
    TVxInt32 data;
    bool operator==(const TestHandlerCall&) const = default;
};

inline std::vector<TestHandlerCall>& TestErrorCalls() {
    static std::vector<TestHandlerCall> calls;
    return calls;
}
inline std::vector<TestHandlerCall>& TestWarningCalls() {
    static std::vector<TestHandlerCall> calls;
    return calls;
}
inline void TestRecordError(TVxInt32 first, TVxInt32 last, TVxInt32 data) {
    TestErrorCalls().push_back({first, last, data});
}
inline void TestRecordWarning(TVxInt32 first, TVxInt32 last, TVxInt32 data) {
    TestWarningCalls().push_back({first, last, data});
}

inline TVxError TestLastError() {
    return VxError_Get(nullptr);
}
inline TVxWarning TestLastWarning() {
    return VxWarning_Get(nullptr);
}

// Fails each allocation of a piece of work in turn, from there on
// (persistent) and then only once (transient); every run must end in a clean
// success or a clean failure, after which check() must hold, and nothing may
// leak. Only the last run, which meets no failure, may change anything for
// good.
template <typename Work, typename Check> void TestSweepAllocationFailures(Work work, Check check) {
    for (TVxInt32 n = 0; n < 10000; ++n) {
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
template <typename Work> void TestSweepAllocationFailures(Work work) {
    TestSweepAllocationFailures(work, [](bool) {});
}

// A file beside the loaded library, where the library looks for its plug-ins,
// whatever the working directory of the test.
inline std::string TestPathBesideLibrary(const char* name) {
    Dl_info info{};
    const std::string library =
        dladdr(reinterpret_cast<void*>(&VxInitialize), &info) != 0 && info.dli_fname != nullptr
            ? info.dli_fname
            : "./";
    return library.substr(0, library.find_last_of('/') + 1) + name;
}

// Whether the module at path is loaded in this process.
inline bool TestModuleLoaded(const std::string& path) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    dlclose(handle);
    return true;
}
