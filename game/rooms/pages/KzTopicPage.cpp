/*
 * Shows a reader of story texts as three views of one page: four category pictures, the list of a
 * category's open entries, and the text of one entry. Opening it works out from the game's flags
 * which entries are open, then builds the elements of the three views at once; moving between
 * views hides some and shows others. Open entries and the current entry live in static category
 * tables that are refilled at each opening, while read marks go into the state slots. A second
 * page runs the same code from another plan, with its own table, flags and pictures.
 */
#include "game/rooms/pages/KzTopicPage.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzStateSlots.h"
#include "game/frame/KzText.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzTextBox.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstring>

KzTopicPage* KzTopicPage::open = nullptr;

// The third number is the last entry, matching the highest index that Availability fills: 8, 17, 8
// and 11. Category 2 has zeroes next because its entry 0 is not opened in either kind of game.
KzTopicCategory KzTopicPage::categories[kCategories] = {
    {12, 43, 8, 33, 39, kNone, {}},
    {10, 41, 17, 19, 37, kNone, {}},
    {9, 40, 8, 0, 0, kNone, {}},
    {11, 42, 11, 18, 38, kNone, {}},
};

namespace {

constexpr int32_t kWhite = 11, kReadColour = 10, kUnreadColour = 0;
constexpr int32_t kLineStyle = 2, kHeadingStyle = 0;
constexpr double kOverlayBlend[KzTopicPage::kCategories] = {0.1, 0.8, 0.8, 0.8};
constexpr int32_t kReadLeft = 155; // the rows' column less 35 on the left
constexpr int32_t kReadTop = 92;
// The list label at y 70 and the reading frame at y 40 reach into this band, above the page
// pictures that start at y 80. Its pixels are therefore saved once and put back on the way to the
// categories.
constexpr KzRect kStrip{80, 0, 560, 80};

// Entries 1 to 8 of categories 0 and 2: the story so far.
void iStory(const GameStateBlock& s, int32_t* a, bool fifthWithoutNetwork) {
    // Flags become 0 or 1, so that |, & and 1 - f work as or, and, not, and the result can be
    // stored as it is.
    auto f = [&](int32_t n) { return s.Flag(n) ? 1 : 0; };
    // Entries 1 and 2 trade places on flag 394, so exactly one of them is open.
    a[1] = 1 - f(394);
    a[2] = f(394);
    a[3] = f(395) | f(411);
    a[4] = f(406) | f(412);
    // Flag 386 opens this entry only where the caller allows it: for category 0, which is filled
    // this way outside network games, and for category 2 when there is no network.
    a[5] = f(407) | (fifthWithoutNetwork ? f(386) : 0);
    a[6] = f(387) | f(382);
    a[7] = f(383) | f(403);
    a[8] = f(401) | f(404);
}

// Takes off one line break, a "\r\n" pair counting as one, so that Read alone decides the spacing
// before the next paragraph. A text ending in two breaks keeps the first.
void iRemoveTrailingBreak(std::string& text) {
    if (text.size() >= 2 && text.compare(text.size() - 2, 2, "\r\n") == 0) {
        text.resize(text.size() - 2);
    } else if (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
}

bool iBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

} // namespace

// Refills the table for one opening: clears it, sets the open entries from flags, then points
// current at the highest open entry of each category. It must run before Mark, ChooseCategory or
// Read, which trust these values.
void KzTopicPage::Availability(const GameStateBlock& s, bool network, KzTopicCategory* c) {
    auto f = [&](int32_t n) { return s.Flag(n) ? 1 : 0; };
    // The table is static and still holds the entries of the last opening, which may belong to
    // another saved state.
    for (int32_t k = 0; k < kCategories; ++k) {
        std::fill(std::begin(c[k].available), std::end(c[k].available), 0);
    }
    // In a network game categories 0, 1 and 3 offer only entry 0.
    if (network) {
        c[0].available[0] = c[1].available[0] = c[3].available[0] = 1;
    } else {
        iStory(s, c[0].available, true);
        int32_t* a = c[1].available;
        a[1] = 1 - f(394);
        a[2] = f(394);
        int32_t j = 3;
        // The eight flags fill entries 3 to 10 in this order, so j ends at 11, where the single
        // assignments go on. Adding a flag here would collide with entry 11.
        for (const int32_t flag : {245, 234, 515, 246, 235, 516, 312, 333}) {
            a[j++] = f(flag);
        }
        a[11] = f(395) | f(411);
        a[12] = f(157);
        // Entries 13 to 16 close again once the story moves on. Flag 406 opens entry 13 until flag
        // 225 is set; entry 16 gives way to entry 17 when flag 401 is set.
        a[13] = (f(406) | f(412)) & (1 - f(225));
        a[14] = (f(407) | f(386)) & (1 - f(382));
        a[15] = (f(387) | f(382)) & (1 - f(403));
        a[16] = (f(383) | f(403)) & (1 - f(401));
        a[17] = f(401) | f(404);
        a = c[3].available;
        a[1] = 1;
        a[2] = f(314) & (1 - f(27));
        a[3] = f(314) & f(27);
        a[4] = f(58);
        const int32_t guests = f(395) & f(346);
        a[5] = guests & f(546);
        a[6] = guests & f(550);
        // Entries 7 to 10 follow one another: 7 and 8 need flag 379 and end with flag 451, which
        // opens 9, and flag 438 replaces 9 with 10.
        const int32_t watch = f(379) & (1 - f(451));
        a[7] = watch & f(380);
        a[8] = watch & f(381);
        a[9] = f(451) & (1 - f(438));
        a[10] = f(438);
        a[11] = f(59);
    }
    iStory(s, c[2].available, !network);
    for (int32_t k = 0; k < kCategories; ++k) {
        c[k].current = kNone;
        // Searches downwards, so the latest open entry wins: with just entries 2 and 3 open,
        // current becomes 3. With none open it stays kNone, which makes Read return at once. The
        // minimum keeps the index inside the array.
        for (int32_t e = std::min<int32_t>(c[k].last, kEntries - 1); e >= 0; --e) {
            if (c[k].available[e] != 0) {
                c[k].current = static_cast<uint16_t>(e);
                break;
            }
        }
    }
}

// Gives the numbers of the extra texts that Read appends to an entry of category 0, in reading
// order. Entries 0 and 1 have none, entry 2 a fixed list, and later ones start from the list for
// entry 3 and reshape it step by step.
std::vector<int16_t> KzTopicPage::Paragraphs(const GameStateBlock& s, int32_t entry) {
    auto f = [&](int32_t n) { return s.Flag(n); };
    std::vector<int16_t> list;
    if (entry <= 1) {
        return list;
    }
    if (entry == 2) {
        list = {36, 24, 23, 25, 22};
    } else if (f(399)) {
        list = {22, 20, 23, 25, 24};
    } else if (f(398)) {
        list = {21, 25, 22};
        const bool a = f(234), b = f(515);
        using Tail = std::vector<int16_t>;
        // The third test is reached only with flag 515 clear, so the four cases cover both flags.
        // With 234 set and 515 clear the tail is 23, 20, 24 and the whole list 21, 25, 22, 23, 20,
        // 24.
        const Tail tail = a && b    ? Tail{23, 24}
                          : !a && b ? Tail{24, 20, 23}
                          : !a      ? Tail{20, 23, 24}
                                    : Tail{23, 20, 24};
        list.insert(list.end(), tail.begin(), tail.end());
    } else {
        list = {25};
        using Tail = std::vector<int16_t>;
        const Tail tail = f(392) ? Tail{23, 22, 24} : f(393) ? Tail{23, 24, 22} : Tail{22, 23, 24};
        list.insert(list.end(), tail.begin(), tail.end());
    }
    // Later entries keep the three threads of the story, the one that
    // matters most moved forward, and the chapter's opening in front.
    auto keep = [&] {
        // Keeps 22, 23 and 25 in their present order. Openings such as 29 or 31 are dropped as
        // well, which is why a later chapter replaces the opening of the one before instead of
        // adding to it.
        std::vector<int16_t> kept;
        for (const int16_t c : list) {
            if (c == 22 || c == 23 || c == 25) {
                kept.push_back(c);
            }
        }
        kept.resize(3, 0);
        list = kept;
    };
    // Moves a number one place towards the front, not to the front itself: 22 in 25, 23, 22 gives
    // 25, 22, 23. A number that is absent or already first changes nothing.
    auto forward = [&](int16_t m) {
        const auto at = std::find(list.begin(), list.end(), m);
        if (at != list.end() && at != list.begin()) {
            std::iter_swap(at, at - 1);
        }
    };
    // The order matters: the old opening has to go before the move, or it would count as a place,
    // and the new one goes in last so that it stays in front. From 25, 22, 23, 24, chapter(22, 29)
    // makes 25, 22, 23, then 22, 25, 23, then 29, 22, 25, 23.
    auto chapter = [&](int16_t m, int16_t opening) {
        keep();
        forward(m);
        list.insert(list.begin(), opening);
    };
    // These steps build on each other: entry 6 runs those for 4, 5 and 6 in turn, so an earlier
    // choice still shows in the order of the threads. An else here would change the later lists.
    if (entry >= 4) {
        chapter(22, 29);
    }
    if (entry >= 5) {
        // Flag 410 outranks 409. With both clear, 29, 22, 25, 23 from the step before becomes 31,
        // 22, 23, 25.
        f(410) ? chapter(22, 29) : f(409) ? chapter(25, 30) : chapter(23, 31);
    }
    if (entry >= 6) {
        f(389) ? chapter(22, 29) : chapter(23, 31);
    }
    if (entry >= 7) {
        f(385) ? chapter(22, 29) : chapter(23, 31);
    }
    if (entry == 8) {
        // Entry 8 loses the opening of entry 7 and gets 29 only with flag 405.
        keep();
        if (f(405)) {
            forward(22);
            list.insert(list.begin(), 29);
        }
        // Flag 438 ends the thread of 25 and closes the list with 32. With flag 405 clear, 22, 23,
        // 25 becomes 22, 23, 32.
        if (f(438)) {
            forward(22);
            const auto at = std::find(list.begin(), list.end(), int16_t{25});
            if (at != list.end()) {
                list.erase(at);
            }
            list.push_back(32);
        }
    }
    // Zeroes are the padding from keep and name no text, so Read must not see them.
    list.erase(std::remove(list.begin(), list.end(), int16_t{0}), list.end());
    return list;
}

// Replaces "%s" or "%S" wherever it stands and copies other percent signs as they are, since the
// text is not used as a format string. "%s waits" with the name "Hero" gives "Hero waits". Neither
// argument may be null; callers pass "" when there is no hero.
std::string KzTopicPage::WithName(const char* text, const char* name) {
    // Into a new text of the size it needs: names come from imported
    // character files and may be long.
    std::string out;
    for (const char* p = text; *p != '\0'; ++p) {
        if (p[0] == '%' && (p[1] == 's' || p[1] == 'S')) {
            out += name;
            ++p;
        } else {
            out += *p;
        }
    }
    return out;
}

// Cuts a text into lines that fit the width in the line style and reports the greatest line width
// if widest is given. Blanks at a line's end are trimmed after measuring. An empty text gives no
// lines and a width of 0.
std::vector<std::string> KzTopicPage::CutLines(const std::string& text, int32_t width, int32_t* widest) {
    KzRoomServices& services = *gKzRoomServices;
    std::vector<std::string> lines;
    int32_t most = 0;
    size_t at = 0;
    while (at < text.size()) {
        const auto left = static_cast<int32_t>(text.size() - at);
        // At least one character is taken, even if none fits, so the loop ends; at most what is
        // left is taken, so the position stays inside the text.
        const int32_t fit = std::clamp(services.TextFitLength(text.c_str() + at, width, kLineStyle), 1, left);
        std::string line = text.substr(at, static_cast<size_t>(fit));
        at += static_cast<size_t>(fit);
        most = std::max(most, services.TextWidth(line.c_str(), kLineStyle));
        bool gap = false;
        // A break character followed by another blank at the line's end asks for an empty line
        // after it: "abc\r\n" gives "abc" and an empty line, "abc\n" just "abc". Place relies on
        // that empty line to recognise a heading.
        while (!line.empty() && iBlank(line.back())) {
            const size_t n = line.size();
            gap = gap || (n >= 2 && (line[n - 2] == '\r' || line[n - 2] == '\n'));
            line.pop_back();
        }
        lines.push_back(line);
        if (gap) {
            lines.emplace_back();
        }
    }
    if (widest != nullptr) {
        *widest = most;
    }
    return lines;
}

// Spreads the lines over the reading rows, centred from top to bottom, and works out the shift
// that centres the block sideways. A row's text goes either to its heading box or to its line box;
// the other stays empty.
KzTopicPage::Placement KzTopicPage::Place(const std::vector<std::string>& lines, int32_t widest,
                                          int32_t readingWidth) {
    Placement placed;
    const auto n = static_cast<int32_t>(lines.size());
    // Division rounds towards zero. With one line too many the offset is 0 and the last line drops
    // off; with three too many it is -1, losing one line at the top and two at the bottom.
    const int32_t offset = (kReadRows - n) / 2; // a long text shows its middle lines
    bool first = true;
    for (int32_t i = 0; i < n; ++i) {
        const int32_t row = i + offset;
        if (row < 0 || row >= kReadRows) {
            continue;
        }
        const std::string& line = lines[static_cast<size_t>(i)];
        // The first line shown counts as a heading when an empty line follows it. It was cut to
        // fit in the line style, so in the heading style it may be too wide and wrap; it then
        // starts one row higher, and its second row falls where the heading would have stood. Row
        // 0 has no row above it.
        if (first && i + 1 < n && lines[static_cast<size_t>(i) + 1].empty()) {
            const bool wide = gKzRoomServices->TextWidth(line.c_str(), kHeadingStyle) > readingWidth;
            placed.headings[wide && row > 0 ? row - 1 : row] = line;
        } else {
            placed.lines[row] = line;
        }
        first = false;
    }
    // With a reading width of 340 and a widest line of 300, the lines move 20 to the right and
    // stay aligned on the left.
    placed.shift = (readingWidth - widest) / 2;
    return placed;
}

// Entry 0 is a real entry in this plan, so "nothing open" needs kNone instead of 0. The empty
// owned list means that no graphics are created for the page itself; its categories use the
// overlay picture.
const KzTopicPlan KzTopicPage::kPlan = {
    .file = 227,
    .textNoun = 1,
    .entryNoun = 1,
    .firstEntry = 0,
    .none = KzTopicPage::kNone,
    .categories = KzTopicPage::categories,
    .availability = KzTopicPage::Availability,
    .withNames = true,
    .header = {{120044, 80, 80}, {120023, 119, 113}},
    .title = 4,
    .titleAt = {201, 26},
    .category = {{120054, 125, 237}, {120054, 223, 165}, {120054, 321, 220}, {120054, 419, 160}},
    .categoryText = {8, 6, 5, 7},
    .titleLines = {4, 3, 4, 3},
    .overlay = 120055,
    .owned = {},
    .ownedBlend = 0.0,
    .listParts = {{120058, 80, 80}, {120067, 209, 84}, {}, {}, {}},
    .listLabel = 44,
    .listTitle = {200, 100, 440, 192},
    .listTitleRows = 0,
    .firstRow = {320, 200},
    .previousText = 3,
    .nextText = 2,
    .backText = 1,
    .previousX = 142,
    .nextX = 246,
    .backX = 445,
};

// Inside the initialisers plan is the parameter, so the base can read the file and noun from it
// before the member is set.
KzTopicPage::KzTopicPage(const KzTopicPlan& plan, KzKitCommandFn command)
    : KzRoomPage(command, plan.file, plan.textNoun), plan(plan) {}

// The owned graphics were created with new in MakeElements and are not part of the element table,
// so they are freed here; unused places are null. The open pointer is cleared only by the page it
// names, because a KzTopicPage2 also runs this destructor.
KzTopicPage::~KzTopicPage() {
    for (KzGraphic* graphic : owned) {
        delete graphic;
    }
    if (open == this) {
        open = nullptr;
    }
}

// Returns null when this reader is already open or when a service it needs is absent. The open
// pointer is set before Show, since Command ignores elements while it is null.
KzTopicPage* KzTopicPage::Open() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || gKzGame == nullptr) {
        return nullptr;
    }
    gKzInterfaceMgr->EraseNarration();
    KzTopicPage* page = Make<KzTopicPage>();
    if (page == nullptr) {
        return nullptr;
    }
    open = page;
    Show(page);
    return page;
}

// The steps depend on each other: Mark reads the open entries and sets pictures that MakeElements
// created. The strip is copied last, after ShowPage and before a list or a text can draw over it.
void KzTopicPage::Show(KzTopicPage* page) {
    const KzTopicPlan& plan = page->plan;
    plan.availability(*gKzGame->gameState, KzNetworkGame(), plan.categories);
    page->MakeElements();
    page->Mark();
    page->kit.services->ShowPage(page);
    page->SaveStrip();
}

// Builds one table for the three views and remembers where each group starts, because the finished
// elements are read back by index after BuildTable. Moving a record means moving the index that
// reads it.
void KzTopicPage::MakeElements() {
    // In order: background, two header pictures and title; two records a category; five list
    // parts, label and list title; the rows; the reading frame; heading and line boxes; five
    // buttons; the end mark. The sum must grow with a new record, or the table is overrun.
    constexpr int32_t kSize = 4 + 2 * kCategories + 7 + kListRows + 1 + 2 * kReadRows + 5 + 1;
    KzKitElement table[kSize];
    int32_t n = 0;
    table[n++] = KzKitElement{.picture = 120058};
    for (const KzTopicPlan::At& at : plan.header) {
        table[n++] = KzKitElement{
            .type = kKzKitPicture, .placed = 1, .x = at.x, .y = at.y, .visible = 1, .picture = at.picture};
    }
    table[n++] = TextRecord(kKzKitLabel, plan.titleAt.x, plan.titleAt.y, 0, 1, 1, 0, plan.title);
    // A category takes two records even in a plan without an overlay, where the second is an empty
    // label. That keeps picture k at firstCategory + 2 * k.
    const int32_t firstCategory = n;
    for (int32_t k = 0; k < kCategories; ++k) {
        const KzTopicPlan::At& at = plan.category[k];
        table[n] = KzKitElement{.type = kKzKitPicture,
                                .placed = 1,
                                .x = at.x,
                                .y = at.y,
                                .visible = 1,
                                .numberOut = &numbers.pictures[k],
                                .picture = at.picture,
                                .hoverAnchor = 4,
                                .hoverTree = &tree,
                                .hoverNoun = plan.textNoun,
                                .hoverVerb = kVerb,
                                .hoverCondition = plan.categoryText[k]};
        ++n;
        // Drawn blended by the page itself; a press on it is one on the picture.
        table[n++] = KzKitElement{.type = plan.overlay != 0 ? kKzKitPicture : kKzKitLabel,
                                  .placed = 1,
                                  .x = at.x,
                                  .y = at.y,
                                  .numberOut = &numbers.overlays[k],
                                  .picture = plan.overlay};
        table[n - 1].text.text = "";
    }
    // Parts without a picture become empty labels for the same reason: the label is then at offset
    // 5 and the title box at offset 6 in both plans.
    const int32_t firstListPart = n;
    for (const KzTopicPlan::At& at : plan.listParts) {
        table[n] = KzKitElement{.type = at.picture != 0 ? kKzKitPicture : kKzKitLabel,
                                .placed = 1,
                                .x = at.x,
                                .y = at.y,
                                .picture = at.picture};
        table[n++].text.text = "";
    }
    table[n++] = TextRecord(kKzKitLabel, 320, 70, 1, 1, 1, kWhite, plan.listLabel);
    table[n - 1].visible = 0;
    table[n] = KzKitElement{.type = kKzKitTextBox,
                            .placed = 1,
                            .style = kLineStyle,
                            .alignment = 1,
                            .left = plan.listTitle.left,
                            .top = plan.listTitle.top,
                            .right = plan.listTitle.right,
                            .bottom = plan.listTitle.bottom};
    table[n++].text.text = "";
    const int32_t firstRow = n;
    for (int32_t r = 0; r < kListRows; ++r) {
        // The spacing of 13 is provisional; ChooseCategory places the rows again by the height of
        // the font.
        table[n] = KzKitElement{.type = kKzKitLabel,
                                .placed = 1,
                                .x = plan.firstRow.x,
                                .y = plan.firstRow.y + 13 * r,
                                .numberOut = &numbers.rows[r],
                                .style = kLineStyle,
                                .alignment = 1};
        table[n++].text.text = "";
    }
    const int32_t readingAt = n;
    table[n++] = KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 80, .y = 40, .picture = 120071};
    const int32_t lineHeight = std::max(1, kit.services->FontLineHeight(kLineStyle));
    // The unshifted left edge is kept so that Read can apply a new shift to it each time instead
    // of adding to the last one.
    lineBoxLeft = kReadLeft;
    // The first pass makes the heading boxes, the second the line boxes over the same rows. Place
    // fills at most one of the two for a row.
    for (int32_t pass = 0; pass < 2; ++pass) {
        for (int32_t r = 0; r < kReadRows; ++r) {
            const int32_t top = kReadTop + r * lineHeight;
            // A heading box reaches down a row, for a heading that wraps.
            table[n] = KzKitElement{.type = kKzKitTextBox,
                                    .placed = 1,
                                    .style = pass == 0 ? kHeadingStyle : kLineStyle,
                                    .alignment = pass == 0 ? 1 : 0,
                                    .left = kReadLeft,
                                    .top = top,
                                    .right = kReadLeft + kReadingWidth,
                                    .bottom = top + (pass == 0 ? 2 : 1) * lineHeight};
            table[n++].text.text = "";
        }
    }
    const int32_t firstButton = n;
    int32_t* buttonNumbers[] = {&numbers.previous, &numbers.next, &numbers.close, &numbers.backFromList,
                                &numbers.backFromReading};
    // The last three buttons share one place, and the view decides which of them shows. At the
    // start that is the close button, number 2, because the page opens on the categories.
    const int32_t buttonX[] = {plan.previousX, plan.nextX, plan.backX, plan.backX, plan.backX};
    const int16_t buttonText[] = {plan.previousText, plan.nextText, plan.backText, plan.backText,
                                  plan.backText};
    for (int32_t b = 0; b < 5; ++b) {
        table[n] = ButtonRecord(buttonX[b], 362, 1, buttonText[b]);
        table[n].visible = b == 2 ? 1 : 0;
        table[n++].numberOut = buttonNumbers[b];
    }
    table[n++].type = kKzKitEnd;
    BuildTable(table);

    for (int32_t k = 0; k < kCategories; ++k) {
        pictures[k] = static_cast<KzPicture*>(table[firstCategory + 2 * k].element);
        // Without an overlay the element is a label, so it must not be cast to a picture; null
        // also tells Draw and OnElement to pass over it.
        overlays[k] =
            plan.overlay != 0 ? static_cast<KzPicture*>(table[firstCategory + 2 * k + 1].element) : nullptr;
        if (plan.owned[k].picture != 0) {
            owned[k] = new KzGraphic(plan.owned[k].picture);
            owned[k]->x = plan.owned[k].x;
            owned[k]->y = plan.owned[k].y;
        }
    }
    // Six elements: the five parts and the label after them.
    for (int32_t i = 0; i < 6; ++i) {
        listParts[i] = table[firstListPart + i].element;
    }
    listTitle = static_cast<KzTextBox*>(table[firstListPart + 6].element);
    for (int32_t r = 0; r < kListRows; ++r) {
        listRows[r] = static_cast<KzLabel*>(table[firstRow + r].element);
    }
    readingFrame = table[readingAt].element;
    for (int32_t r = 0; r < kReadRows; ++r) {
        headingBoxes[r] = static_cast<KzTextBox*>(table[readingAt + 1 + r].element);
        lineBoxes[r] = static_cast<KzTextBox*>(table[readingAt + 1 + kReadRows + r].element);
    }
    previousButton = static_cast<KzButton*>(table[firstButton].element);
    nextButton = static_cast<KzButton*>(table[firstButton + 1].element);
    closeButton = static_cast<KzButton*>(table[firstButton + 2].element);
    backFromListButton = static_cast<KzButton*>(table[firstButton + 3].element);
    backFromReadingButton = static_cast<KzButton*>(table[firstButton + 4].element);
    ShowList(false);
    ShowReading(false);
}

// An entry counts as read once Read has set chosen in its state. Without a message, slots or state
// it counts as unread.
bool KzTopicPage::IsRead(const KzMessage* message) const {
    if (message == nullptr || gKzStateSlots == nullptr || tree == nullptr) {
        return false;
    }
    const KzStateEntry* state = tree->State(*gKzStateSlots, *message);
    return state != nullptr && state->chosen != 0;
}

// Entry 0 has a noun of its own and is looked up there as number 1; other entries share the
// category's noun and use their own number. A plan that starts at entry 1 does not take the first
// way.
KzMessage* KzTopicPage::EntryText(int32_t k, int32_t entry) {
    const KzTopicCategory& c = plan.categories[k];
    return entry == 0 && plan.firstEntry == 0 ? tree->Find(plan.entryNoun, kVerb, c.entry0Noun, 1)
                                              : tree->Find(plan.entryNoun, kVerb, c.entryNoun, entry);
}

// Shows cel 1 for a category when its open entries have all been read, and cel 0 otherwise. With
// no entry open, nothing is unread and cel 1 is shown; an open entry whose text is not found keeps
// cel 0.
void KzTopicPage::Mark() {
    for (int32_t k = 0; k < kCategories; ++k) {
        bool all = true;
        const KzTopicCategory& c = plan.categories[k];
        for (int32_t e = plan.firstEntry; e <= c.last && e < kEntries; ++e) {
            all = all && (c.available[e] == 0 || IsRead(EntryText(k, e)));
        }
        if (pictures[k] != nullptr) {
            // The cel's own place would replace the picture's.
            KzGraphic& g = *pictures[k]->graphic;
            const KzPoint at{g.x, g.y};
            g.SetCel(0, all ? 1 : 0);
            g.x = at.x;
            g.y = at.y;
        }
    }
}

// The flag also steers Draw, which blends the overlays only in this view, and OnKey, which closes
// the page from here but goes back from elsewhere.
void KzTopicPage::ShowCategories(bool shown) {
    categoriesShown = shown;
    for (KzPicture* picture : pictures) {
        if (picture != nullptr) {
            picture->visible = shown ? 1 : 0;
        }
    }
    if (closeButton != nullptr) {
        closeButton->visible = shown ? 1 : 0;
    }
}

// Rows without text stay hidden, so the labels have to be filled before the list is shown.
void KzTopicPage::ShowList(bool shown) {
    for (KzElement* part : listParts) {
        if (part != nullptr) {
            part->visible = shown ? 1 : 0;
        }
    }
    if (listTitle != nullptr) {
        listTitle->visible = shown ? 1 : 0;
    }
    for (int32_t r = 0; r < kListRows; ++r) {
        if (listRows[r] != nullptr) {
            listRows[r]->visible = shown && listRows[r]->text[0] != '\0' ? 1 : 0;
        }
    }
    if (backFromListButton != nullptr) {
        backFromListButton->visible = shown ? 1 : 0;
    }
}

void KzTopicPage::ShowReading(bool shown) {
    reading = shown;
    for (KzElement* element : {static_cast<KzElement*>(previousButton), static_cast<KzElement*>(nextButton),
                               static_cast<KzElement*>(backFromReadingButton), readingFrame}) {
        if (element != nullptr) {
            element->visible = shown ? 1 : 0;
        }
    }
    for (int32_t r = 0; r < kReadRows; ++r) {
        for (KzTextBox* box : {headingBoxes[r], lineBoxes[r]}) {
            if (box != nullptr) {
                box->visible = shown ? 1 : 0;
            }
        }
    }
}

// Fills the list view for one category and switches to it. The category is remembered because
// ReadRow and Read get no category of their own.
void KzTopicPage::ChooseCategory(int32_t k) {
    category = k;
    ShowCategories(false);
    const int32_t lineHeight = kit.services->FontLineHeight(listTitle->style);
    CopyText(Text(plan.categoryText[k]), listTitle->text, sizeof listTitle->text);
    const KzRect& box = plan.listTitle;
    // The title's lower edge is fixed and its height grows upwards. In the second plan, with a
    // line height of 13, the edge is 140 + 4 * 13 = 192, and a title of five lines starts at 127.
    const int32_t bottom = plan.listTitleRows != 0 ? box.top + plan.listTitleRows * lineHeight : box.bottom;
    listTitle->rect = KzRect{box.left, bottom - plan.titleLines[k] * lineHeight, box.right, bottom};
    const KzTopicCategory& c = plan.categories[k];
    const int32_t rowHeight = kit.services->FontLineHeight(kLineStyle);
    int32_t row = 0;
    // Open entries are packed without gaps, and rowEntry remembers which entry a row stands for.
    // With entries 1, 4 and 5 open, row 1 stands for entry 4. Entries beyond the last row are left
    // out.
    for (int32_t e = plan.firstEntry; e <= c.last && e < kEntries && row < kListRows; ++e) {
        if (c.available[e] == 0) {
            continue;
        }
        const char* title = e == 0 && plan.firstEntry == 0
                                ? tree->GetText(plan.entryNoun, kVerb, c.entry0Title, 1)
                                : tree->GetText(plan.entryNoun, kVerb, c.titleNoun, e);
        KzLabel* label = listRows[row];
        label->anchor = KzPoint{plan.firstRow.x, plan.firstRow.y + row * rowHeight};
        label->SetLabelText(title != nullptr ? title : "");
        label->colour = KzPageKit::Colour(IsRead(EntryText(k, e)) ? kReadColour : kUnreadColour);
        rowEntry[row++] = e;
    }
    // Left-over rows may still hold titles of another category; the empty text hides them and -1
    // makes ReadRow refuse them.
    for (; row < kListRows; ++row) {
        listRows[row]->SetLabelText("");
        rowEntry[row] = -1;
    }
    ShowList(true);
    Draw();
}

// Shows the text of an entry and marks it read. A step of 0 shows the current entry; 1 or -1 looks
// for the next open one in that direction and stays where it is if there is none. With 2 and 5
// open and 2 current, a step of 1 lands on 5.
void KzTopicPage::Read(int32_t step) {
    KzTopicCategory& c = plan.categories[category];
    if (c.current == plan.none) {
        return;
    }
    const int32_t last = std::min<int32_t>(c.last, kEntries - 1);
    for (int32_t e = c.current + step; step != 0 && e >= plan.firstEntry && e <= last; e += step) {
        if (c.available[e] != 0) {
            c.current = static_cast<uint16_t>(e);
            break;
        }
    }
    const int32_t entry = c.current;
    KzMessage* message = EntryText(category, entry);
    std::string text;
    if (message != nullptr && message->text != nullptr) {
        if (entry != 0 && plan.withNames) {
            // The name goes into the tree's text, so later lookups find it.
            const KzHero* hero = gKzGame->hero;
            KzMessageTree::SetText(
                *message, WithName(message->text, hero != nullptr ? hero->name.c_str() : "").c_str());
        }
        text = message->text;
        // This mark is what IsRead looks for, so it must be set before the call of Mark below.
        if (gKzStateSlots != nullptr) {
            if (KzStateEntry* state = tree->State(*gKzStateSlots, *message)) {
                state->chosen = 1;
            }
        }
    }
    // Category 0 goes on with the paragraphs for the present state. They are joined to a copy and
    // not to the tree's text, so reading the entry again does not add them twice.
    if (plan.withNames && category == 0 && entry != 0) {
        for (const int16_t p : Paragraphs(*gKzGame->gameState, entry)) {
            iRemoveTrailingBreak(text);
            // The threads and number 36 follow on a new line, indented by three blanks; other
            // numbers, such as the openings, are set off by an empty line.
            text += p == 22 || p == 23 || p == 24 || p == 25 || p == 36 ? "\r\n   " : "\r\n\r\n";
            text += Text(p);
        }
        const KzHero* hero = gKzGame->hero;
        // A second pass, because the appended paragraphs may contain the name mark too.
        text = WithName(text.c_str(), hero != nullptr ? hero->name.c_str() : "");
    }
    int32_t widest = 0;
    const std::vector<std::string> lines = CutLines(text, kReadingWidth, &widest);
    const Placement placed = Place(lines, widest, kReadingWidth);
    // Rows without a line are written as well, which removes what the last entry left there. The
    // shift moves both edges, so a box keeps its width.
    for (int32_t r = 0; r < kReadRows; ++r) {
        CopyText(placed.headings[r].c_str(), headingBoxes[r]->text, sizeof headingBoxes[r]->text);
        CopyText(placed.lines[r].c_str(), lineBoxes[r]->text, sizeof lineBoxes[r]->text);
        KzRect& rect = lineBoxes[r]->rect;
        const int32_t width = rect.right - rect.left;
        rect.left = lineBoxLeft + placed.shift;
        rect.right = rect.left + width;
    }
    // A button is held when no open entry lies on its side, so at the first and last open entry
    // one direction is blocked.
    bool below = false, above = false;
    for (int32_t e = plan.firstEntry; e <= last; ++e) {
        below = below || (e < entry && c.available[e] != 0);
        above = above || (e > entry && c.available[e] != 0);
    }
    below ? previousButton->Release() : previousButton->Hold();
    above ? nextButton->Release() : nextButton->Hold();
    Mark();
    Draw();
}

// Rows without an entry are ignored. The current entry is set before Read(0), which shows it
// without a step.
void KzTopicPage::ReadRow(int32_t row) {
    if (row < 0 || row >= kListRows || rowEntry[row] < 0) {
        return;
    }
    ShowList(false);
    ShowReading(true);
    plan.categories[category].current = static_cast<uint16_t>(rowEntry[row]);
    Read(0);
}

// Copies the band from the game's surface into a packed buffer of 480 pixels a row. If the surface
// has no pixels the buffer stays empty, and RestoreStrip then does nothing because the size does
// not match.
void KzTopicPage::SaveStrip() {
    KzSurface& surface = gKzGame->surface;
    KzSurfaceLock lock(surface);
    if (surface.pixels == nullptr) {
        return;
    }
    const int32_t w = kStrip.right - kStrip.left;
    strip.resize(static_cast<size_t>(w) * (kStrip.bottom - kStrip.top));
    for (int32_t y = kStrip.top; y < kStrip.bottom; ++y) {
        // The pitch counts bytes, so the row is found with a byte pointer and only then read as
        // 16-bit pixels.
        const auto* row = reinterpret_cast<const uint16_t*>(reinterpret_cast<const uint8_t*>(surface.pixels) +
                                                            static_cast<ptrdiff_t>(y) * surface.pitch);
        std::copy_n(row + kStrip.left, w, strip.begin() + static_cast<ptrdiff_t>(y - kStrip.top) * w);
    }
}

void KzTopicPage::RestoreStrip() {
    KzSurface& surface = gKzGame->surface;
    KzSurfaceLock lock(surface);
    const int32_t w = kStrip.right - kStrip.left;
    if (surface.pixels == nullptr || strip.size() != static_cast<size_t>(w) * (kStrip.bottom - kStrip.top)) {
        return;
    }
    for (int32_t y = kStrip.top; y < kStrip.bottom; ++y) {
        auto* row = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(surface.pixels) +
                                                static_cast<ptrdiff_t>(y) * surface.pitch);
        std::copy_n(strip.begin() + static_cast<ptrdiff_t>(y - kStrip.top) * w, w, row + kStrip.left);
    }
    // The pixels were written straight to the surface, so the game has to be told that this area
    // changed.
    gKzGame->AddDirtyRect(kStrip);
}

// The strip goes back before Draw, so that the page is drawn over the restored pixels and not
// under them.
void KzTopicPage::BackFromList() {
    ShowList(false);
    ShowCategories(true);
    RestoreStrip();
    Mark();
    Draw();
}

// Leads to the categories, not to the list the entry was chosen from.
void KzTopicPage::BackFromReading() {
    ShowReading(false);
    RestoreStrip();
    BackFromList();
}

// The blended graphics go on after the base has drawn the pictures they lie on, and only in the
// category view.
void KzTopicPage::Draw() {
    KzRoomPage::Draw();
    if (categoriesShown) {
        for (int32_t k = 0; k < kCategories; ++k) {
            if (overlays[k] != nullptr) {
                DrawGraphicBlended(overlays[k]->graphic, kOverlayBlend[k]);
            }
            if (owned[k] != nullptr) {
                DrawGraphicBlended(owned[k], plan.ownedBlend);
            }
        }
    }
}

void KzTopicPage::Close() {
    gKzInterfaceMgr->ClosePage(this); // the tree goes with it
}

void KzTopicPage::Command(int32_t element) {
    if (open != nullptr) {
        open->OnElement(element);
    }
}

// Matches the number against those stored in numbers when the table was built. Closing comes last
// and nothing follows it, because the page is gone afterwards.
void KzTopicPage::OnElement(int32_t element) {
    const Numbers& n = numbers;
    for (int32_t k = 0; k < kCategories; ++k) {
        if (element == n.pictures[k] || (overlays[k] != nullptr && element == n.overlays[k])) {
            ChooseCategory(k);
            return;
        }
    }
    for (int32_t r = 0; r < kListRows; ++r) {
        if (element == n.rows[r]) {
            ReadRow(r);
            return;
        }
    }
    if (element == n.previous) {
        Read(-1);
    } else if (element == n.next) {
        Read(1);
    } else if (element == n.backFromList) {
        BackFromList();
    } else if (element == n.backFromReading) {
        BackFromReading();
    } else if (element == n.close) {
        Close();
    }
}

// The low byte holds the key's character: 27 is Esc, 13 is Enter. Enter goes back one stage from a
// list or a text and closes the page only from the categories.
void KzTopicPage::OnKey(int32_t key) {
    switch (key & 0xFF) {
    case 27: // always closes, through the categories
        if (!categoriesShown) {
            // This serves the list view too, since BackFromReading ends in BackFromList and hides
            // both.
            BackFromReading();
        }
        Close();
        break;
    case 13:
        KzElement::PlaySound(kPressSound);
        if (categoriesShown) {
            Close(); // the page is gone; only the sound follows
        } else {
            BackFromReading();
        }
        KzElement::PlaySound(kReleaseSound);
        break;
    default:
        KzPage::OnKey(key);
        break;
    }
}

// The second reader.

KzTopicPage2* KzTopicPage2::open = nullptr;

// Entries count from 1 here, so 0 can stand for "nothing open". The last entries, 4, 12, 3 and 11,
// again match what Availability fills.
KzTopicCategory KzTopicPage2::categories[kCategories] = {
    {2, 21, 4, 0, 0, 0, {}},
    {4, 23, 12, 0, 0, 0, {}},
    {1, 20, 3, 0, 0, 0, {}},
    {3, 22, 11, 0, 0, 0, {}},
};

// This plan has no overlay but a graphic of its own over each category picture, at the same place,
// which the page frees itself. The list title's top and bottom are equal because its lower edge is
// computed from listTitleRows.
const KzTopicPlan KzTopicPage2::kPlan = {
    .file = 387,
    .textNoun = 6,
    .entryNoun = 2,
    .firstEntry = 1,
    .none = 0,
    .categories = KzTopicPage2::categories,
    .availability = KzTopicPage2::Availability,
    .withNames = false,
    .header = {{120064, 80, 80}, {120019, 87, 79}},
    .title = 8,
    .titleAt = {233, 45},
    .category = {{120056, 110, 170}, {120072, 223, 170}, {120052, 303, 212}, {120054, 430, 200}},
    .categoryText = {10, 12, 9, 11},
    .titleLines = {5, 5, 3, 3},
    .overlay = 0,
    .owned = {{120057, 110, 170}, {120073, 223, 170}, {120053, 303, 212}, {120055, 430, 200}},
    .ownedBlend = 0.6,
    .listParts =
        {{120058, 80, 80}, {120070, 231, 81}, {120069, 214, 82}, {120068, 214, 80}, {120067, 209, 84}},
    .listLabel = 24,
    .listTitle = {238, 140, 407, 140},
    .listTitleRows = 4,
    .firstRow = {320, 220},
    .previousText = 5,
    .nextText = 6,
    .backText = 7,
    .previousX = 122,
    .nextX = 246,
    .backX = 435,
};

// Does the same work as the first reader's function for entries from 1 on; the plan carries it to
// Show. Some entries need a network game, others need its absence.
void KzTopicPage2::Availability(const GameStateBlock& s, bool network, KzTopicCategory* c) {
    auto f = [&](int32_t n) { return s.Flag(n) ? 1 : 0; };
    const int32_t net = network ? 1 : 0;
    for (int32_t k = 0; k < kCategories; ++k) {
        std::fill(std::begin(c[k].available), std::end(c[k].available), 0);
    }
    int32_t* a = c[0].available;
    a[1] = 1;
    a[2] = net & f(180);
    a[3] = net & f(187);
    a[4] = net & f(183);
    a = c[1].available;
    a[1] = 1; // the only one in a network game
    if (!network) {
        // Pairs such as 2 and 3 share a first flag and are split by a second, so at most one of
        // the two is open. With flag 395 set, flag 396 chooses entry 2 over entry 3.
        a[2] = f(395) & f(396);
        a[3] = f(395) & (1 - f(396));
        a[4] = f(412);
        a[5] = f(407) & f(410);
        const int32_t alone = f(407) & (1 - f(410));
        a[6] = alone & f(408);
        a[7] = alone & (1 - f(408));
        a[8] = f(387) & f(389);
        a[9] = f(387) & (1 - f(389));
        a[10] = f(383) & (1 - f(385));
        a[11] = f(383) & f(385);
        a[12] = f(404);
    }
    a = c[2].available;
    // In a network game this category offers entry 3 alone; otherwise entry 1 is open, with 2 and
    // 3 depending on flags 177 and 181.
    a[1] = 1 - net;
    a[2] = f(177) & (1 - net);
    a[3] = f(181) | net;
    a = c[3].available;
    a[1] = 1;
    a[2] = f(395) & (1 - net);
    int32_t j = 3;
    // The nine flags fill entries 3 to 11, the last one of this category.
    for (const int32_t flag : {550, 546, 412, 381, 380, 407, 387, 383, 404}) {
        a[j++] = f(flag);
    }
    for (int32_t k = 0; k < kCategories; ++k) {
        c[k].current = 0;
        // The search stops at entry 1, and current stays 0 if nothing is open, which is this
        // plan's value for none.
        for (int32_t e = std::min<int32_t>(c[k].last, kEntries2 - 1); e >= 1; --e) {
            if (c[k].available[e] != 0) {
                c[k].current = static_cast<uint16_t>(e);
                break;
            }
        }
    }
}

// Clears this class's own pointer; the base destructor, which runs next, frees the owned graphics.
KzTopicPage2::~KzTopicPage2() {
    if (open == this) {
        open = nullptr;
    }
}

// Follows the first reader's order of steps, but leaves the narration alone. Show needs no version
// of its own because it works from the page's plan.
KzTopicPage2* KzTopicPage2::Open() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || gKzGame == nullptr) {
        return nullptr;
    }
    KzTopicPage2* page = Make<KzTopicPage2>();
    if (page == nullptr) {
        return nullptr;
    }
    open = page;
    Show(page);
    return page;
}

// Needed beside the base's function of the same name, which looks at the first reader's open
// pointer; the handling in OnElement is shared.
void KzTopicPage2::Command(int32_t element) {
    if (open != nullptr) {
        open->OnElement(element);
    }
}
