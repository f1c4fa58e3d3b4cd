// The page kit: numbering, placement and rectangles of a table, number
// formatting, the three-answer question, and a kit page that the test module
// builds through the engine interface, clicked and compared with stored
// frames in both pixel formats.
#include "tests/scenes/framework/KzTestModule.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/rooms/host/KzRoomsWiring.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzPageKit.h"
#include "tests/game/KzGolden.h"
#include "tests/game/ui/KzUiFixture.h"
#include "tools/formats/TvxMessageCompiler.h"

#include <climits>
#include <memory>

namespace {

// The interface's managers, fonts and pictures of the sample data, and the
// engine interface over them.
struct KzKitWorld {
    explicit KzKitWorld(PlatPixelFormat format = PlatPixelFormat::RGB565)
        : world(format, KzUiWorld::kFonts | KzUiWorld::kInterface, Hooks()) {}
    // Registers the pair that creates and destroys the room services, so that the world sets them
    // up and takes them down with its other managers.
    static KzGameHooks Hooks() {
        KzGameHooks hooks;
        hooks.factories[kKzRoomServices] = {KzCreateRoomServices, KzDestroyRoomServices};
        return hooks;
    }
    KzUiWorld world;
    // Members are initialised in the order they are declared. The world must stand above this one,
    // since building it is what sets gKzRoomServices.
    KzRoomServices* services = gKzRoomServices;
    std::unique_ptr<KzMessageTree> interfaceTree{new KzMessageTree(160)};
};

// Makes a visible record of style 2 with all other fields zero. With placed 1, x and y are page
// coordinates; with 0 they are offsets from the element before.
KzKitElement iRecord(int32_t type, int32_t placed, int32_t x, int32_t y, const char* text = "",
                     int32_t* numberOut = nullptr) {
    KzKitElement r{};
    r.type = type;
    r.placed = placed;
    r.x = x;
    r.y = y;
    r.visible = 1;
    r.text.text = text;
    r.numberOut = numberOut;
    r.style = 2;
    return r;
}

// Does nothing, but Build makes no page for a null handler, so tests that need a page pass this
// one.
void iCommand(int32_t) {}

TEST(KzPageKit, NumbersEveryElementRecordAndBuildsNothingWithoutAHandler) {
    int32_t second = 0, third = 0;
    // The blank record at index 0 opens the table and gets no number, so an element's number
    // equals its index.
    KzKitElement table[] = {KzKitElement{}, iRecord(kKzKitLabel, 1, 10, 10),
                            iRecord(kKzKitLabel, 0, 0, 0, "", &second),
                            iRecord(kKzKitButton, 0, 0, 0, "", &third), KzKitElement{.type = kKzKitEnd}};
    KzKitWorld w;
    KzPageKit kit(w.services);
    KzPage* page = nullptr;
    // The numbers are written even though the null handler stops the building, so a caller can
    // learn them without a page.
    kit.Build(&page, table, nullptr, 0);
    EXPECT_EQ(second, 2) << "the first record counts without a place for its number";
    EXPECT_EQ(third, 3);
    EXPECT_EQ(page, nullptr);
    EXPECT_EQ(table[1].element, nullptr) << "nothing built";
}

TEST(KzPageKit, PlacesRelativeRecordsFromTheLastElementAndMeasuresThem) {
    KzKitElement table[] = {
        KzKitElement{},
        iRecord(kKzKitLabel, 1, 100, 50, "Title"),
        iRecord(kKzKitLabel, 0, 20, 30, "Next"),
        iRecord(kKzKitCheckBox, 0, 5, 5, "Check"),
        iRecord(kKzKitButton, 1, 300, 200, "Press"),
        iRecord(kKzKitTextField, 0, 0, 0),
        KzKitElement{.type = kKzKitEnd},
    };
    table[4].picture = 120000;
    table[4].style = 3;
    KzKitWorld w;
    KzPageKit kit(w.services);
    KzPage* page = nullptr;
    kit.Build(&page, table, iCommand, 0);
    ASSERT_NE(page, nullptr);
    // 100 + 20 and 50 + 30. The check box then counts from this label and not from the title: 120
    // + 5 and 80 + 5.
    EXPECT_EQ(table[2].x, 120);
    EXPECT_EQ(table[2].y, 80);
    EXPECT_EQ(table[3].x, 125);
    EXPECT_EQ(table[3].y, 85);
    for (int i = 1; i <= 5; ++i) {
        // Build writes the page coordinates back into the table and marks the record as placed, so
        // x and y are no longer offsets afterwards.
        EXPECT_EQ(table[i].placed, 1) << i;
        ASSERT_NE(table[i].element, nullptr) << i;
        EXPECT_EQ(table[i].element->number, i) << "numbered by the page in table order";
    }
    // Style 2 is what iRecord gives the labels, so the expected sizes are measured in the same
    // font.
    const int32_t h = w.services->FontLineHeight(2);
    const int32_t titleWidth = w.services->TextWidth("Title", 2);
    EXPECT_EQ(table[1].left, 100);
    EXPECT_EQ(table[1].right, 100 + titleWidth);
    EXPECT_EQ(table[1].bottom, 50) << "the baseline";
    EXPECT_EQ(table[1].top, 50 - h);
    EXPECT_EQ(table[3].left, 125 - 12) << "the box left of a check box's text";
    // The button's rectangle is its picture's; the text field under it takes
    // that rectangle shrunk.
    const KzRect button{table[4].left, table[4].top, table[4].right, table[4].bottom};
    EXPECT_EQ(button.left, 300);
    EXPECT_EQ(button.Width(), 100);
    // The field has no offset of its own and lies on the button, 9 in from the sides and 5 from
    // top and bottom. With the button from 300 to 400 it runs from 309 to 391.
    EXPECT_EQ(table[5].left, button.left + 9);
    EXPECT_EQ(table[5].right, button.right - 9);
    EXPECT_EQ(table[5].top, button.top + 5);
    EXPECT_EQ(table[5].bottom, button.bottom - 5);
    // The page belongs to the caller of Build.
    delete page;
}

TEST(KzPageKit, FormatNumberGroupsDigitsAndPads) {
    struct Case {
        int32_t value;
        int32_t width;
        const char* want;
    };
    // A positive width pads with spaces on the left, a negative one with zeros, and 0 not at all.
    // INT_MIN is among the values because it has no positive counterpart in 32 bits, so simply
    // negating it would overflow.
    const Case cases[] = {
        {1234567, 0, "1,234,567"},
        {-1234, 0, "-1,234"},
        {-123, 0, "-123"},
        {42, 6, "    42"},
        {42, -6, "000042"},
        {0, 0, "0"},
        {999, 0, "999"},
        {1000, 0, "1,000"},
        {INT_MIN, 0, "-2,147,483,648"},
        {7, 2, " 7"},
        {123456, 3, "123,456"}, // no cutting to the width
    };
    KzKitWorld w;
    KzPageKit kit(w.services, w.interfaceTree.get());
    for (const Case& c : cases) {
        char out[64];
        kit.FormatNumber(c.value, c.width, out, sizeof out);
        EXPECT_STREQ(out, c.want) << c.value << " width " << c.width;
    }
    // The width is held to the buffer; the output to its capacity.
    char wide[80];
    // The caller's buffer has room for 79 characters, so the 63 come from a limit inside
    // FormatNumber. The digit stays at the right end, at index 62.
    kit.FormatNumber(5, 1000, wide, sizeof wide);
    EXPECT_EQ(std::strlen(wide), 63u);
    EXPECT_EQ(wide[62], '5');
    // INT_MIN as a width cannot be negated either, and must come out at the same limit.
    kit.FormatNumber(-5, INT_MIN, wide, sizeof wide);
    EXPECT_EQ(std::strlen(wide), 63u);
    char small[4];
    // Four bytes hold three characters and the terminating zero, so the text is cut from the
    // right.
    kit.FormatNumber(1234567, 0, small, sizeof small);
    EXPECT_STREQ(small, "1,2");
    // Without the interface's texts there is no separator.
    KzPageKit plain(w.services);
    // The separator comes from the message tree given to the kit. This kit has none, so the digits
    // run together.
    char out[64];
    plain.FormatNumber(1234567, 0, out, sizeof out);
    EXPECT_STREQ(out, "1234567");
}

// An engine interface that keeps the questions asked.
class KzQuestionServices : public KzRoomServices {
public:
    KzPage* ShowMessageBox3(const char* text, const char* b1, const char* b2, const char* b3, KzCallbackFn,
                            KzCallbackArg) override {
        // Joins the prompt and the three buttons with bars and writes a dash for a null button, so
        // one string comparison covers the whole question.
        asked.push_back(std::string(text) + "|" + (b1 ? b1 : "-") + "|" + (b2 ? b2 : "-") + "|" +
                        (b3 ? b3 : "-"));
        return nullptr;
    }
    std::vector<std::string> asked;
};

TEST(KzPageKit, AQuestionWithoutItsPromptShowsNothing) {
    KzUiWorld world(PlatPixelFormat::RGB565, KzUiWorld::kFonts);
    // A tree of one question: (5, 8, 1) with answers (5, 8, 2) and (5, 8, 3).
    const char* source = "@file 33\n5\t8\t1\t1\t0\t0\t0\t-\t-\tGo in?\n5\t8\t2\t1\t0\t0\t0\t-\t-\tYes\n"
                         "5\t8\t3\t1\t0\t0\t0\t-\t-\tNo\n";
    std::vector<uint8_t> bytes;
    std::string error;
    int file = 0;
    ASSERT_TRUE(TvxCompileMessages(source, bytes, file, error)) << error;
    KzMessageTree tree(33, bytes.data(), bytes.size());
    KzQuestionServices services;
    KzPageKit kit(&services);
    // There is no message (5, 9, 1)-style prompt under number 9 in the tree, so the services must
    // not be asked at all.
    kit.ShowMessageChoice(&tree, 5, 9, 2, 3, 4, nullptr, 0);
    EXPECT_TRUE(services.asked.empty());
    kit.ShowMessageChoice(&tree, 5, 1, 2, 3, 4, nullptr, 0);
    // Message 4 does not exist either, but a missing answer only leaves its button out, here the
    // third.
    EXPECT_EQ(services.asked, std::vector<std::string>{"Go in?|Yes|No|-"});
}

TEST(KzPageKit, NumberLabelsShowTheirValueAgain) {
    int32_t gold = 1500;
    KzKitElement table[] = {KzKitElement{}, iRecord(kKzKitNumberLabel, 1, 200, 200),
                            KzKitElement{.type = kKzKitEnd}};
    // A number label takes the address of its value where other records take a string.
    table[1].text.number = &gold;
    KzKitWorld w;
    KzPageKit kit(w.services, w.interfaceTree.get());
    KzPage* page = nullptr;
    kit.Build(&page, table, iCommand, 0);
    auto* label = static_cast<KzLabel*>(table[1].element);
    EXPECT_STREQ(label->text, "1,500");
    kit.SetNumberText(&table[1], -25000);
    EXPECT_STREQ(label->text, "-25,000");
    delete page;
}

TEST(KzPageKit, AModuleBuildsAKitPageWhoseButtonReachesItsHandler) {
    for (const PlatPixelFormat format : {PlatPixelFormat::RGB555, PlatPixelFormat::RGB565}) {
        SCOPED_TRACE(format == PlatPixelFormat::RGB555 ? "5-5-5" : "5-6-5");
        // Each format gets its own world and module. The module is declared second, so it goes
        // before the services it was constructed with.
        KzKitWorld w(format);
        KzTestModule m;
        m.Construct(w.services);
        auto* page = reinterpret_cast<KzPage*>(m.Ask(kKzTestBuildKitPage).result);
        ASSERT_NE(page, nullptr);
        EXPECT_EQ(gKzInterfaceMgr->currentPage, page);
        EXPECT_EQ(page->viewFlag, 1);
        w.world.Frame();
        w.world.Frame();
        // Both formats use two bytes a pixel, so a row of 640 pixels is 1280 bytes.
        KzExpectGolden(std::string("kit-page-") + KzFormatName(format), w.world.host.display->Screen(), 640,
                       480, 1280, format);
        // A click on the button: element 2 of the page.
        auto* second = static_cast<KzElement*>(page->elements.First()->Next());
        ASSERT_NE(second, nullptr);
        const KzRect button = static_cast<KzButton*>(second)->hitRect;
        // The middle of the hit rectangle, so that the click does not depend on how its edges are
        // counted.
        const KzPoint at{(button.left + button.right) / 2, (button.top + button.bottom) / 2};
        w.world.game->OnMouseDown(at);
        // A frame runs between press and release, as it would with a real click.
        w.world.Frame();
        w.world.game->OnMouseUp(at);
        // The handler receives the element's number in the page, 2 for the second element.
        EXPECT_EQ(m.Ask(kKzTestLastCommand).result, 2);
        EXPECT_NE(m.Log().find("Command(2);"), std::string::npos);
        // The page calls a handler inside the module, so it is closed before the module goes at
        // the end of the loop body.
        gKzInterfaceMgr->CloseAllPages();
    }
}

} // namespace
