// The model view on a page of a headless game over the sample models: the
// turning hero body with two held items in stored frames of both pixel
// formats, and how the view keeps its tints and items.
#include "KzUiFixture.h"

#include "game/frame/KzMath.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzModelLibrary.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzModelView.h"
#include "game/ui/KzPage.h"
#include "tests/game/KzGolden.h"

#include <cstdlib>

namespace {

const KzRect kViewRect{240, 70, 400, 370};

class KzFigurePage : public KzPage {
public:
    explicit KzFigurePage(int32_t body) {
        rect = {200, 50, 440, 390};
        view = new KzModelView(body, kViewRect);
        AddElement(view);
    }
    int32_t OnCommand(KzElement*) override { return 0; }
    KzModelView* view;
};

// The hero creation page's preview of a body 10 hero of class 5: animation
// 91, one head, one chest piece, a weapon in the right hand and a shield on
// the left forearm; here also a tinted chest.
void iPoseClass5(KzModelView& view) {
    KzModelInstance& body = *view.Body();
    body.SetAnimation(91);
    const int32_t counts[][2] = {{9, 1},  {10, 0}, {14, 1}, {13, 0}, {6, 0},  {8, 1}, {7, 0},
                                 {17, 0}, {18, 1}, {19, 0}, {20, 0}, {21, 1}, {22, 0}};
    for (const auto& [part, count] : counts) {
        body.SetPartShowCount(part, count);
    }
    const double pi = KzMath::pi;
    view.SetItemModel1(223, 14, {8.0, -2.0, -12.0},
                       KzMatrix::RotationZ(-pi / 2) * KzMatrix::RotationX(pi / 2));
    view.SetItemModel2(202, 11, {0.0, 2.0, 8.0},
                       KzMatrix::RotationY(-pi / 2) * KzMatrix::RotationZ(-0.1) *
                           KzMatrix::RotationX(pi / 2));
    view.AttachPart(new KzPartTint({1.0, 0.9, 0.0}, 18, 0.0, 1.0, 0.0011, 6));
    body.SetFrame(0);
}

KzGameHooks iWithModels() {
    KzGameHooks hooks;
    hooks.factories[kKzModelLibrary] = {KzCreateModelLibrary, KzDestroyModelLibrary};
    return hooks;
}

class KzModelViewTest : public ::testing::TestWithParam<PlatPixelFormat> {
protected:
    KzModelViewTest() : world(GetParam(), KzUiWorld::kInterface, iWithModels()) {}
    const char* Format() const { return KzFormatName(GetParam()); }
    // The view's rectangle of the frame surface.
    std::vector<uint16_t> Shown() {
        std::vector<uint16_t> out;
        const KzSurfaceLock lock(world.game->surface);
        for (int32_t y = kViewRect.top; y < kViewRect.bottom; ++y) {
            const uint16_t* row = world.game->surface.pixels + y * 640;
            out.insert(out.end(), row + kViewRect.left, row + kViewRect.right);
        }
        return out;
    }
    KzUiWorld world;
};

TEST_P(KzModelViewTest, TheHeroTurnsWithItsItemsAtThreeAngles) {
    auto* page = new KzFigurePage(10);
    iPoseClass5(*page->view);
    gKzInterfaceMgr->ShowPage(page, 0);
    // The figure turns one radian a second: 0.5, 2.0 and 4.0 radians after
    // frames of 20 ms.
    const int frames[] = {25, 100, 200};
    const char* names[] = {"half", "two", "four"};
    int run = 0;
    for (int i = 0; i < 3; ++i) {
        for (; run < frames[i]; ++run) {
            world.Frame(20);
        }
        EXPECT_EQ(world.game->frameTime, 20);
        const std::vector<uint16_t> shown = Shown();
        KzExpectGolden(std::string("model-view-") + names[i] + "-" + Format(), shown.data(),
                       kViewRect.Width(), kViewRect.Height(), kViewRect.Width() * 2, GetParam());
    }
}

TEST_P(KzModelViewTest, TheWholeRectangleIsOverwrittenEachFrame) {
    auto* page = new KzFigurePage(20);
    gKzInterfaceMgr->ShowPage(page, 0);
    world.Frame(20);
    {
        const KzSurfaceLock lock(world.game->surface);
        uint16_t* pixels = world.game->surface.pixels;
        std::fill(pixels, pixels + 640 * 480, 0x5555);
    }
    world.Frame(20);
    const std::vector<uint16_t> shown = Shown();
    const uint16_t* picture = page->view->Picture();
    int differing = 0, background = 0;
    for (size_t i = 0; i < shown.size(); ++i) {
        differing += shown[i] != picture[i] ? 1 : 0;
        background += shown[i] == 0 ? 1 : 0;
    }
    EXPECT_EQ(differing, 0);
    EXPECT_GT(background, 1000); // the black around the figure is copied too
    const KzSurfaceLock lock(world.game->surface);
    EXPECT_EQ(world.game->surface.pixels[kViewRect.top * 640 + kViewRect.left - 1], 0x5555);
    EXPECT_EQ(world.game->surface.pixels[kViewRect.bottom * 640 + kViewRect.left], 0x5555);
    // The rectangle was marked dirty: the screen shows it.
    const uint16_t* screen = world.host.display->Screen();
    EXPECT_EQ(screen[(kViewRect.top + 150) * 640 + kViewRect.left + 80],
              picture[150 * kViewRect.Width() + 80]);
    EXPECT_EQ(screen[kViewRect.top * 640 + kViewRect.left], picture[0]);
}

INSTANTIATE_TEST_SUITE_P(BothFormats, KzModelViewTest,
                         ::testing::Values(PlatPixelFormat::RGB555, PlatPixelFormat::RGB565));

class KzModelViewParts : public ::testing::Test {
protected:
    KzModelViewParts() : world(PlatPixelFormat::RGB555, 0, iWithModels()), view(10, kViewRect) {}
    KzMeshPart* Part(int32_t id) { return view.Body()->FindPart(id); }
    KzUiWorld world;
    KzModelView view;
};

TEST_F(KzModelViewParts, TintedPartsHaveTablesOfTheirOwnUntilDetached) {
    const uint16_t* shared = view.BodyRenderer().table;
    uint16_t* chest = view.AttachPart(new KzPartTint({1, 1, 0}, 18, 0.0, 1.0, 0.001, 6));
    uint16_t* helmet = view.AttachPart(new KzPartTint({1, 1, 1}, 7, 0.0, 1.0, 0.001, 6));
    EXPECT_EQ(view.AttachPart(new KzPartTint({1, 1, 1}, 99, 0.0, 1.0, 0.001, 6)), nullptr);
    ASSERT_NE(chest, nullptr);
    EXPECT_EQ(Part(18)->lightTable, chest);
    EXPECT_NE(chest, shared);
    // A part shown 0 times is neither re-tinted nor drawn.
    Part(7)->showCount = 0;
    std::fill(helmet, helmet + KzMeshRenderer::kTableSize, 0x1234);
    world.game->frameTimeD = 20;
    view.Draw();
    EXPECT_EQ(helmet[300], 0x1234);
    EXPECT_EQ(Part(7)->visible, 0);
    EXPECT_NE(chest[4 * 256 + 13], shared[4 * 256 + 13]); // white, lit by the ambient and the tint
    view.DetachParts();
    EXPECT_TRUE(view.Tints().IsEmpty());
    EXPECT_EQ(Part(18)->lightTable, shared);
    EXPECT_EQ(Part(7)->lightTable, shared);
}

TEST_F(KzModelViewParts, ItemsComeAndGoWithTheirTint) {
    view.SetItemModel1(337, 14, {8, -2, -12}, KzMatrix());
    auto* blade = view.Item1()->FindPart(1);
    uint16_t* table = view.AttachItemPart(new KzPartTint({0.0, 0.3, 1.0}, 1, 0.0, 1.0, 0.001, 6));
    EXPECT_EQ(blade->lightTable, table);
    world.game->frameTimeD = 20;
    view.Draw();
    EXPECT_DOUBLE_EQ(view.ItemTint()->Value(), 0.02);
    view.ClearItemModel1(); // frees the table and deletes the tint
    EXPECT_EQ(view.Item1(), nullptr);
    EXPECT_EQ(view.ItemTint(), nullptr);
    view.SetItemModel2(202, 11, {}, KzMatrix());
    view.SetItemModel1(221, 14, {}, KzMatrix());
    // A new body lets both items go and keeps the tints for its own parts.
    view.AttachPart(new KzPartTint({1, 1, 0}, 18, 0.0, 1.0, 0.001, 6));
    view.SetBodyModel(20);
    EXPECT_EQ(view.Item1(), nullptr);
    EXPECT_EQ(view.Item2(), nullptr);
    EXPECT_NE(Part(18)->lightTable, view.BodyRenderer().table);
    view.Draw(); // an item on a part the body lacks is not drawn
    view.SetItemModel1(221, 99, {}, KzMatrix());
    view.Draw();
}

TEST_F(KzModelViewParts, HitTestAndTheMouse) {
    struct Case {
        KzPoint point;
        int32_t hit;
    };
    for (const Case& c : {Case{{240, 70}, 1}, Case{{399, 369}, 1}, Case{{400, 100}, 0}, Case{{300, 370}, 0},
                          Case{{239, 100}, 0}, Case{{-5, -5}, 0}}) {
        EXPECT_EQ(view.HitTest(c.point), c.hit) << c.point.x << "," << c.point.y;
    }
    view.MouseDown({250, 80}, 1);
    EXPECT_EQ(view.MouseUp({250, 80}), 1);
}

TEST_F(KzModelViewParts, AnOddWidthOrARectangleOffTheScreenIsCopiedSafely) {
    KzModelView odd(25, KzRect{600, 400, 651, 500});
    world.game->frameTimeD = 20;
    odd.Update();
    KzModelView none(25, KzRect{10, 10, 10, 10});
    none.Update();
}

} // namespace
