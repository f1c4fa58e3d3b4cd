// A renderer class for tests that logs every method code it receives, with
// its arguments, and does the base class's work where the base class has a
// default (object submit, group start and step, geometry submit, box
// visibility). Which codes its class answers, which state it updates and
// which geometry it draws are fixed when the class registers; what its
// methods answer can be scripted per call.
//
// TestView wraps a real view whose loops run with such a renderer.
#pragma once

#include "lib3d/core/EiError.h"
#include "lib3d/view/EiView.h"
#include "tests/lib3d/core/TestSupport.h"

#include <array>
#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

// The text of the last error or warning posted.
inline const char* TestLastErrorText() {
    return EiErrorManager_GetLastText(kEiErrorChannelError);
}
inline const char* TestLastWarningText() {
    return EiErrorManager_GetLastText(kEiErrorChannelWarning);
}

struct TestRendererCall {
    TVxMethodType code;
    TVxObjectType type = 0;          // the class's leaf type, or the updated style/attribute type
    Object* object = nullptr;        // the object, camera or draw context handed in
    const void* data = nullptr;      // the value or public data
    TVxInt64 index = 0;              // a matrix index, or the view-state depth at a push
    std::array<TVxUns32, 4> value{}; // the first bytes of an updated value
    bool hasValue = false;
    std::optional<Matrix4x4> matrix{}; // a matrix update (none when it could not be had)
};

struct TestRendererOptions {
    // Codes the class leaves unanswered (by default it answers every loop
    // and submit code, which then does the base default's work).
    std::set<TVxMethodType> without{};
    TVxUns32 matrixMask = 0; // bit i: 'rdxu' answers matrix i
    std::vector<TVxObjectType> styleUpdates{};
    std::vector<TVxObjectType> shaderUpdates{};
    std::vector<TVxAttributeType> attributeUpdates{};
    std::vector<TVxObjectType> geometries{}; // drawn by 'rdgm'; the rest decompose
    TVxBoolean interactive = kVxFalse;
    const char* nickName = nullptr; // answered by 'rdns' when given
};

class TestRenderer {
public:
    explicit TestRenderer(TestRendererOptions options = {});
    ~TestRenderer();
    TestRenderer(const TestRenderer&) = delete;
    TestRenderer& operator=(const TestRenderer&) = delete;

    // Null when the class was refused.
    ObjectClass* Class() const { return theClass; }
    TVxObjectType Type() const { return type; }
    // A new renderer of the class (the caller owns it).
    Object* New() const;

    std::vector<TVxMethodType> Codes() const;
    size_t Count(TVxMethodType code) const;
    const TestRendererCall* Last(TVxMethodType code) const;
    void Clear() { calls.clear(); }

    // What the calls answer: 'rded' takes the next scripted status (0 when
    // none is left); a code in failAfter fails once that many calls of it
    // have succeeded.
    std::deque<TVxViewStatus> endPassResults;
    std::map<TVxMethodType, int> failAfter;
    // The display-group state bit the group start needs (0: the base
    // default's drawn bit), as the pick and writing loops use their own.
    TVxDisplayGroupState groupBit = 0;
    // Called for every call as it is logged, and for each geometry that
    // 'rdgm' draws.
    std::function<void(const TestRendererCall& call)> onCall;
    std::function<void(TVxObjectType type, Object* geometry, const void* data)> onGeometry;

    std::vector<TestRendererCall> calls;
    size_t deepest = 0; // the deepest view-state depth seen at a push

    const TestRendererOptions options;

    // Records a call; false when the call is scripted to fail.
    bool Log(TestRendererCall call);

private:
    int slot = -1;
    TVxObjectType type = 0;
    ObjectClass* theClass = nullptr;
};

// A real view whose loops run with a renderer of a test renderer class.
class TestView {
public:
    explicit TestView(TestRendererOptions options = {});
    ~TestView();
    TestView(const TestView&) = delete;
    TestView& operator=(const TestView&) = delete;

    Object* Handle() const { return view; }
    TestRenderer& Recorder() { return *recorder; }

    // Ends a running loop, then starts a new one (its first pass).
    void StartPass();
    // Ends the running loop, if any, with the end-pass status 0.
    void EndLoop();
    // Replaces the renderer class (ending the loop first).
    void Use(TestRendererOptions options);
    // The view's camera (null: none); it takes effect at the next loop.
    void SetCamera(Object* camera);

    Matrix4x4 LocalToWorld();
    TVxUns32 Depth();
    bool InLoop();

private:
    Object* view = nullptr;
    std::unique_ptr<TestRenderer> recorder;
};
