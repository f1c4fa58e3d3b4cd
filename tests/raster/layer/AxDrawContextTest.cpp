/*
 * Tests drawing contexts, mostly on an engine that fills no slot, so that calls reach the layer's
 * own defaults. The fixture makes one context per test. Record then puts recorders in the four
 * basic drawing slots, and list and mesh calls are judged by the basic calls they break into,
 * gathered in the shared vector calls. The last tests cover the chain of contexts, deletion and an
 * engine that refuses.
 */
#include "LayerTestSupport.h"

#include <dlfcn.h>

#include <array>
#include <vector>

namespace {

// The file engine (devices of kind 1) fills no slot, so its contexts show the layer's defaults.
class AxDrawContextDefaults : public testing::Test {
protected:
    void SetUp() override {
        UseFreshPreferences();
        engine = AxDeviceGetFirstEngine(&device);
        // Stops the test if another engine was chosen, since one that fills slots would hide the
        // defaults.
        ASSERT_EQ(IdsOf(engine), kFileEngineIds);
        ASSERT_EQ(AxDrawContextNew(&device, &rect, nullptr, engine, 0, &context), kAxErr_None);
        // The vector is static and would otherwise still hold the calls of the test before.
        calls.clear();
    }
    void TearDown() override { AxDrawContextDelete(context); }

    const TAxDevice device = Kind1Device();
    const TAxRect rect{0, 8, 0, 8};
    TAxEngine* engine = nullptr;
    TAxDrawContext* context = nullptr;

    // One recorded call. Vertices are compared by address and not by content, so the zeroed arrays
    // in the tests still tell their elements apart; places a call does not use are null.
    struct Call {
        int slot;
        std::array<const void*, 3> vertices;
        uint32_t flags;
        bool operator==(const Call&) const = default;
    };
    // Static because slot methods are plain functions that get the context but no pointer to the
    // fixture.
    static inline std::vector<Call> calls;

    static void Point(TAxDrawContext*, const TAxShadedVertex* a) {
        // Each recorder writes a number of its own, 6 to 9, so a call that lands in the wrong slot
        // shows up.
        calls.push_back({6, {a, nullptr, nullptr}, 0});
    }
    static void Line(TAxDrawContext*, const TAxShadedVertex* a, const TAxShadedVertex* b) {
        calls.push_back({7, {a, b, nullptr}, 0});
    }
    static void Shaded(TAxDrawContext*, const TAxShadedVertex* a, const TAxShadedVertex* b,
                       const TAxShadedVertex* c, uint32_t f) {
        calls.push_back({8, {a, b, c}, f});
    }
    static void Textured(TAxDrawContext*, const TAxTexturedVertex* a, const TAxTexturedVertex* b,
                         const TAxTexturedVertex* c, uint32_t f) {
        calls.push_back({9, {a, b, c}, f});
    }
    // Replaces only the four basic slots; the list and mesh methods remain the layer's defaults
    // and call whatever these slots hold. The casts are needed because the four signatures differ
    // while registration takes one common type.
    void Record() {
        ASSERT_EQ(AxRegisterDrawMethod(context, kAxSlot_PlotPoint, reinterpret_cast<TAxMethod>(&Point)),
                  kAxErr_None);
        ASSERT_EQ(AxRegisterDrawMethod(context, kAxSlot_PlotLine, reinterpret_cast<TAxMethod>(&Line)),
                  kAxErr_None);
        ASSERT_EQ(
            AxRegisterDrawMethod(context, kAxSlot_FillShadedTriangle, reinterpret_cast<TAxMethod>(&Shaded)),
            kAxErr_None);
        ASSERT_EQ(AxRegisterDrawMethod(context, kAxSlot_FillTexturedTriangle,
                                       reinterpret_cast<TAxMethod>(&Textured)),
                  kAxErr_None);
    }
};

TEST_F(AxDrawContextDefaults, EverySlotIsCallableWhenTheEngineFillsNone) {
    EXPECT_EQ(context->version, 3u);
    EXPECT_EQ(context->engine, engine);
    EXPECT_EQ(context->shadedVertexBase, nullptr);
    EXPECT_EQ(context->texturedVertexBase, nullptr);
    TAxShadedVertex v{};
    TAxTexturedVertex t{};
    context->setFloatState(context, 1, 0.5f);
    context->setIntState(context, 0, 1);
    context->setPointerState(context, 13, &v);
    // The defaults keep no state: 0.5 was set just above, yet zero comes back.
    EXPECT_EQ(context->getFloatState(context, 1), 0.0f);
    EXPECT_EQ(context->getIntState(context, 0), 0u);
    EXPECT_EQ(context->getPointerState(context, 13), nullptr);
    context->plotPoint(context, &v);
    context->plotLine(context, &v, &v);
    context->fillShadedTriangle(context, &v, &v, &v, 0);
    context->fillTexturedTriangle(context, &t, &t, &t, 0);
    context->blitBitmap(context, &v, nullptr);
    // Frame calls without an engine method report success, so a caller can go through a whole
    // frame. Notices are reported as unsupported instead.
    EXPECT_EQ(context->beginFrame(context, nullptr, nullptr), kAxErr_None);
    EXPECT_EQ(context->finishFrame(context, nullptr), kAxErr_None);
    EXPECT_EQ(context->abandonFrame(context), kAxErr_None);
    EXPECT_EQ(context->presentNow(context), kAxErr_None);
    EXPECT_EQ(context->waitIdle(context), kAxErr_None);
    TAxNoticeMethod callback = nullptr;
    void* data = nullptr;
    EXPECT_EQ(context->setNotice(context, 0, nullptr, nullptr), kAxErr_Unsupported);
    EXPECT_EQ(context->getNotice(context, 0, &callback, &data), kAxErr_Unsupported);
    context->drawShadedVertexList(context, 1, kAxVertexMode_Points, &v, nullptr);
    context->drawTexturedVertexList(context, 3, kAxVertexMode_Triangles, &t, nullptr);
}

TEST_F(AxDrawContextDefaults, VertexListsBreakIntoSlotCalls) {
    Record();
    TAxShadedVertex v[7]{};
    // One word per triangle, not per vertex; with a null pointer each call gets zero.
    const uint32_t flags[3] = {0x11, 0x22, 0x33};
    struct Case {
        const char* what;
        uint32_t count;
        uint32_t mode;
        const uint32_t* flags;
        std::vector<Call> expected;
    };
    // Incomplete shapes are dropped: 7 vertices in triangle mode give 0-1-2 and 3-4-5, and vertex
    // 6 is left out. Strips and fans of 5 both give three triangles; the fan keeps vertex 0 in
    // each, and the strip does not swap vertices in every second one. An unknown mode draws
    // nothing.
    const std::vector<Case> cases = {
        {"points", 2, kAxVertexMode_Points, nullptr, {{6, {&v[0]}, 0}, {6, {&v[1]}, 0}}},
        {"lines, odd vertex left out",
         5,
         kAxVertexMode_Lines,
         nullptr,
         {{7, {&v[0], &v[1]}, 0}, {7, {&v[2], &v[3]}, 0}}},
        {"polyline of one vertex", 1, kAxVertexMode_Polyline, nullptr, {}},
        {"polyline", 3, kAxVertexMode_Polyline, nullptr, {{7, {&v[0], &v[1]}, 0}, {7, {&v[1], &v[2]}, 0}}},
        {"triangles, flags per triangle",
         7,
         kAxVertexMode_Triangles,
         flags,
         {{8, {&v[0], &v[1], &v[2]}, 0x11}, {8, {&v[3], &v[4], &v[5]}, 0x22}}},
        {"strip keeps the vertex order",
         5,
         kAxVertexMode_Strip,
         nullptr,
         {{8, {&v[0], &v[1], &v[2]}, 0}, {8, {&v[1], &v[2], &v[3]}, 0}, {8, {&v[2], &v[3], &v[4]}, 0}}},
        {"fan",
         5,
         kAxVertexMode_Fan,
         flags,
         {{8, {&v[0], &v[1], &v[2]}, 0x11},
          {8, {&v[0], &v[2], &v[3]}, 0x22},
          {8, {&v[0], &v[3], &v[4]}, 0x33}}},
        {"strip of two", 2, kAxVertexMode_Strip, nullptr, {}},
        {"unknown mode", 5, 6, nullptr, {}},
    };
    for (const Case& c : cases) {
        // The recorders only append, so each case has to start from an empty list.
        calls.clear();
        context->drawShadedVertexList(context, c.count, c.mode, v, c.flags);
        EXPECT_EQ(calls, c.expected) << c.what;
    }
}

TEST_F(AxDrawContextDefaults, TexturedListsDrawOnlyTriangles) {
    Record();
    TAxTexturedVertex t[4]{};
    // Points and lines have no textured form, so these modes are dropped without falling back to
    // the shaded slots.
    for (const uint32_t mode : {kAxVertexMode_Points, kAxVertexMode_Lines, kAxVertexMode_Polyline}) {
        context->drawTexturedVertexList(context, 4, mode, t, nullptr);
    }
    EXPECT_TRUE(calls.empty());
    context->drawTexturedVertexList(context, 4, kAxVertexMode_Fan, t, nullptr);
    // Four vertices in a fan give two triangles, and the 9 shows that both went through the
    // textured slot.
    EXPECT_EQ(calls, (std::vector<Call>{{9, {&t[0], &t[1], &t[2]}, 0}, {9, {&t[0], &t[2], &t[3]}, 0}}));
}

TEST_F(AxDrawContextDefaults, MeshesUseTheBoundVertices) {
    Record();
    // Each entry holds the flags and then three vertex indexes, so {0x1, 2, 0, 1} must arrive as
    // vertices 2, 0, 1 with flags 1.
    const TAxIndexedTriangle triangles[2] = {{0x1, 2, 0, 1}, {0x0, 1, 2, 3}};
    context->fillShadedMesh(context, 2, triangles); // nothing bound yet
    context->fillTexturedMesh(context, 2, triangles);
    EXPECT_TRUE(calls.empty());
    TAxShadedVertex s[4]{};
    TAxTexturedVertex t[4]{};
    // Binding keeps the caller's pointer and makes no copy, as the next checks show, so the array
    // must live until the last mesh is drawn.
    context->bindShadedVertices(context, 4, s);
    context->bindTexturedVertices(context, 4, t);
    EXPECT_EQ(context->shadedVertexBase, s);
    EXPECT_EQ(context->texturedVertexBase, t);
    context->fillShadedMesh(context, 2, triangles);
    // Asks for one of the two triangles, so the count and not the array decides. Shaded and
    // textured bindings stand side by side.
    context->fillTexturedMesh(context, 1, triangles);
    EXPECT_EQ(calls, (std::vector<Call>{{8, {&s[2], &s[0], &s[1]}, 1},
                                        {8, {&s[1], &s[2], &s[3]}, 0},
                                        {9, {&t[2], &t[0], &t[1]}, 1}}));
}

TEST_F(AxDrawContextDefaults, SlotIndexOutsideTheTableIsRefused) {
    // Kept to show that a refused registration has not overwritten this slot.
    const auto before = context->setFloatState;
    for (const int32_t slot : {-1, 24, 1000}) {
        EXPECT_EQ(AxRegisterDrawMethod(context, slot, reinterpret_cast<TAxMethod>(&Point)),
                  kAxErr_BadParameter);
    }
    EXPECT_EQ(context->setFloatState, before);
    // Holds unless the context is linked to itself, which would make a walk along the chain
    // endless.
    EXPECT_EQ(context->next == nullptr || context->next != context, true);
}

TEST(AxDrawContext, DeletingTwiceDeletesOnce) {
    UseFreshPreferences();
    const TAxDevice device = Kind1Device();
    TAxEngine* engine = AxDeviceGetFirstEngine(&device);
    const TAxRect rect{0, 2, 0, 2};
    TAxDrawContext* a = nullptr;
    TAxDrawContext* b = nullptr;
    ASSERT_EQ(AxDrawContextNew(&device, &rect, nullptr, engine, 0, &a), kAxErr_None);
    ASSERT_EQ(AxDrawContextNew(&device, &rect, nullptr, engine, 0, &b), kAxErr_None);
    EXPECT_EQ(b->next, a); // newest first
    // RTLD_NOLOAD gives a handle only if the engine file is already loaded, so the counter read
    // here is the one the live engine uses. The handle still counts as a reference, hence the
    // dlclose at the end.
    void* file = dlopen((std::string(TVX_RUNTIME_DIR) + "/TESTENG.VLT").c_str(), RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(file, nullptr);
    const auto live = reinterpret_cast<int (*)()>(dlsym(file, "TestEngineLiveContexts"));
    // Later counts are compared with this one, so contexts alive from elsewhere do not matter.
    const int before = live();
    // Being older, a stands behind b in the chain, so this deletes an entry that is not the
    // newest.
    AxDrawContextDelete(a);
    EXPECT_EQ(live(), before - 1);
    // The second call must find that the context is gone and leave the engine's count alone.
    AxDrawContextDelete(a);
    EXPECT_EQ(live(), before - 1);
    AxDrawContextDelete(b);
    EXPECT_EQ(live(), before - 2);
    dlclose(file);
}

TEST(AxDrawContext, EngineRefusalGivesItsCodeAndNoContext) {
    UseFreshPreferences();
    uint32_t pixels[4];
    const TAxDevice bad = MemoryDevice(kAxPixel_Indexed4, pixels, 2, 2, 8);
    TAxEngine* engine = AxDeviceGetFirstEngine(nullptr);
    // Asking without a device gives the software engine, which is then handed a device it does not
    // accept.
    ASSERT_EQ(IdsOf(engine), kSoftwareIds);
    const TAxRect rect{0, 2, 0, 2};
    // Starts as a non-null value so that the last check proves a refused creation clears it.
    TAxDrawContext* context = reinterpret_cast<TAxDrawContext*>(&pixels);
    // The engine's own code must reach the caller unchanged.
    EXPECT_EQ(AxDrawContextNew(&bad, &rect, nullptr, engine, 0, &context), kAxErr_BadParameter);
    EXPECT_EQ(context, nullptr);
}

} // namespace
