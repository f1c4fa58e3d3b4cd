// Support of the view tests: a draw context class that counts what the view
// asks of it, pixmaps with guard bytes, and a camera.
#pragma once

#include "tests/lib3d/view/RecordingRenderer.h"

#include "lib3d/view/EiDrawContext.h"

#include <cstring>
#include <string>
#include <vector>

// A draw context whose class answers 'dcup', 'dcvl', 'dcsy' and 'dcef' by
// counting; each can be told to fail. It holds one active region without
// image memory.
struct TestDrawContextCounts {
    int update = 0;
    int validate = 0;
    int sync = 0;
    int endFrame = 0;
    bool failUpdate = false;
    bool failValidate = false;
};

class TestDrawContextClass {
public:
    TestDrawContextClass();
    ~TestDrawContextClass();
    // A new context (the caller owns it).
    Object* New();
    TestDrawContextCounts counts;

private:
    ObjectClass* theClass = nullptr;
};

// A pixmap in memory with guard bytes on either side.
class TestPixmap {
public:
    TestPixmap(TVxUns32 width, TVxUns32 height, TVxPixelType type, TVxUns32 pixelSize, TVxUns32 rowBytes = 0);
    Pixmap Record() { return {memory.data() + kGuard, width, height, rowBytes, pixelSize, type, 1, 1}; }
    TVxUns8* Row(TVxUns32 y) { return memory.data() + kGuard + size_t{y} * rowBytes; }
    // Whether the guard bytes still hold their pattern.
    bool GuardsIntact() const;
    // A pixmap draw context over it (clear method and colour as given).
    Object* NewDrawContext(const DrawContextData& data);

    static constexpr size_t kGuard = 64;
    TVxUns32 width, height, rowBytes, pixelSize;
    TVxPixelType type;
    std::vector<TVxUns8> memory;
};

// Draw-context data clearing with a colour, without pane or mask.
inline DrawContextData TestDrawContextData(ColorARGB color = {1, 0, 0, 0},
                                           TVxDrawContextClearImageMethod method = kVxClearMethodWithColor) {
    DrawContextData data{};
    data.clearImageMethod = method;
    data.clearImageColor = color;
    return data;
}

// A camera at (0, 0, 10) looking at the origin, a quarter turn of view.
Object* TestNewCamera();

// Whether the last error posted has this code and text.
inline ::testing::AssertionResult TestLastErrorIs(TVxError code, const char* text) {
    const TVxError last = TestLastError();
    const std::string posted = TestLastErrorText();
    if (last == code && posted == text) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure() << "the last error is " << last << " \"" << posted << "\"";
}
