/*
 * Turns linked messages into a flat list of entries that can be folded, scrolled and searched on a
 * page of 13 text rows. Open loads the trees, builds the elements, then counts and draws. The
 * folding state lives in each entry's shown flag and depth, the scroll position in firstShown. A
 * click, a scroll or a search changes these, with Recount keeping the scroll bar in line and
 * LayOut refilling the rows after it. LayOut also writes rowMap, through which a mouse position
 * finds its entry again.
 */
#include "game/rooms/pages/KzMessageListPage.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzMessageTree.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzTextBox.h"
#include "game/ui/KzTextField.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>
#include <utility>

KzMessageListPage* KzMessageListPage::open = nullptr;

namespace {

constexpr int32_t kListFile = 162;
constexpr int32_t kChoiceVerb = 8;
constexpr int32_t kRowStyle = 2;
constexpr int32_t kHintStyle = 5;
constexpr int32_t kRowColour = 9;
constexpr int32_t kHintFrameColour = 0;

// The list area: rows from y 143, boxes down to 356 and up to x 519; the
// text moves right by 15 for each level.
constexpr int32_t kListLeft = 107;
constexpr int32_t kListTop = 143;
constexpr int32_t kListRight = 519;
constexpr int32_t kListBottom = 356;
constexpr int32_t kIndent = 15;
// Groups 0 and 1 both start at the list's left edge. ShowEntry then indents group 1 by depth,
// while the second and third columns keep the fixed places 280 and 380.
constexpr int32_t kColumnLeft[4] = {kListLeft, kListLeft, 280, 380};
// Where a press or the mouse counts as on the list.
constexpr KzRect kClickArea{kListLeft, kListTop, 519, 356};

constexpr int32_t kHintUpdates = 25;
constexpr int32_t kPressSound = 60347;
constexpr int32_t kReleaseSound = 60346;

// The element numbers the commands need, in the numbers array.
enum : int32_t { kScrollNumber, kSearchNumber, kCloseNumber };

// Entries shown when the game menu's list opens: {source key, condition}.
constexpr std::pair<int32_t, int32_t> kSticky[] = {
    {162, 128},  {162, 2},    {162, 62},   {162, 69},   {162, 85},  {162, 87},   {162, 89},   {162, 90},
    {162, 92},   {162, 122},  {162, 124},  {162, 130},  {162, 131}, {162, 140},  {162, 141},  {162, 151},
    {162, 152},  {162, 154},  {162, 156},  {162, 158},  {162, 225}, {162, 233},  {163, 98},   {163, 1},
    {2570, 88},  {2570, 89},  {2570, 92},  {2570, 97},  {2571, 65}, {2571, 115}, {2571, 116}, {2571, 117},
    {2571, 118}, {2571, 119}, {2571, 120}, {2571, 121}, {2572, 53}, {2572, 68},  {2572, 71},  {2572, 155},
    {285, 52},   {285, 78},   {285, 72},   {285, 73},   {285, 80},  {285, 74},   {285, 75},
};

// The noun plays no part here. In modes 1 to 4 Build shows all entries afterwards, so the answer
// matters in mode 0 alone.
bool iSticky(int32_t key, int32_t condition) {
    return std::any_of(std::begin(kSticky), std::end(kSticky),
                       [&](const auto& pair) { return pair.first == key && pair.second == condition; });
}

// The mode's own file, source key, root and subtitle (noun, condition).
struct iMode {
    int32_t file;
    // Tells apart lists that share a file, such as the three from file 257; it serves the lookup
    // in kSticky.
    int32_t key;
    int32_t rootNoun, rootCondition;
    int32_t subtitleNoun, subtitleCondition;
};
// The index is the mode number given to Open, so the rows cannot change places without changing
// the callers. The root of row 0 is not read, since Build names the roots of mode 0 itself.
constexpr iMode kModes[] = {
    {163, 163, 1, 98, 1, 247}, // the game menu's; its subtitle comes from file 162
    {257, 2570, 1, 88, 1, 83},  {257, 2571, 1, 65, 1, 114},
    {257, 2572, 1, 53, 1, 108}, {285, 285, 20, 52, 20, 79},
};

// The elements in table order: picture, title, subtitle, scroll bar, the
// 4 x 13 row boxes, then the search button, frame, field, caption and the
// close button.
constexpr int32_t kBoxCount = 4 * KzMessageListPage::kRows;
// This comes to 1 + 4 + 52 + 5 + 1 = 63, the last being the end mark. An element added in
// MakeElements has to be counted here too, or the writes run past the table.
constexpr int32_t kTableSize = 1 + 4 + kBoxCount + 5 + 1;

// A visible, centred element of a style at an absolute place, its text
// (noun, 0, 0) of a tree when one is given.
KzKitElement iCentred(int32_t type, int32_t x, int32_t y, int32_t style, KzMessageTree** tree, int16_t noun) {
    return KzKitElement{.type = type,
                        .placed = 1,
                        .x = x,
                        .y = y,
                        .visible = 1,
                        .style = style,
                        .alignment = 1,
                        .tree = tree,
                        .noun = noun};
}

} // namespace

KzMessageListPage::KzMessageListPage() : KzKitPage(Command), kit(gKzRoomServices) {
    // Minus one marks a row without an entry; the zeros from the declaration would mean entry 0.
    std::fill(std::begin(rowMap), std::end(rowMap), -1);
}

KzMessageListPage::~KzMessageListPage() {
    // A page deleted on Open's failure path was never stored in open, so the pointer is cleared
    // for the registered page alone.
    if (open == this) {
        open = nullptr;
    }
}

KzMessageListPage* KzMessageListPage::Open(int32_t mode) {
    KzRoomServices* services = gKzRoomServices;
    // A mode outside 0 to 4 is turned down here, because Build uses it as an index unchecked.
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || mode < 0 ||
        mode >= static_cast<int32_t>(std::size(kModes))) {
        return nullptr;
    }
    auto* page = new KzMessageListPage;
    // open is still null while the trees load, so after a failure a later call can try again.
    try {
        page->Build(mode);
        page->MakeElements(mode);
    } catch (const Kz::ResNotFound&) {
        delete page;
        return nullptr;
    } catch (const Kz::Fatal&) {
        delete page;
        return nullptr;
    }
    open = page;
    // Needs the scroll bar, so it follows MakeElements. Position 0 moves firstShown to the first
    // shown entry, from which LayOut then draws.
    page->Recount(0);
    page->LayOut(true);
    services->ShowPage(page);
    return page;
}

void KzMessageListPage::Build(int32_t mode) {
    const iMode& m = kModes[mode];
    // File 162 is loaded in every mode, as the hint and the search caption come from it even when
    // the entries do not.
    trees[0] = std::make_unique<KzMessageTree>(kListFile);
    trees[1] = std::make_unique<KzMessageTree>(m.file);
    KzMessageTree& list = *trees[0];
    KzMessageTree& own = *trees[1];
    hint = list.GetText(2, kChoiceVerb, 249, 1);
    // At least 1, so that the rows keep distinct tops even if the font reports no height.
    rowHeight = std::max(1, kit.services->FontLineHeight(kRowStyle));
    hintLineHeight = kit.services->FontLineHeight(kHintStyle);
    hintWidth = hint != nullptr ? kit.services->TextWidth(hint, kHintStyle) : 0;
    entryCount = 0;
    firstShown = 0;
    if (mode == 0) {
        AddRoot(list, kListFile, 1, 128);
        AddRoot(own, m.key, 1, 98);
        // The order of these calls is the order on the page. A root missing from its tree adds no
        // entry.
        for (const int32_t c : {89, 130, 151, 225, 233}) {
            AddRoot(list, kListFile, 1, c);
        }
        // The column texts start beside this root and run on over the entries after it. With 40
        // entries before it, the column's root text goes to entry 40 and that of its first
        // reference to entry 41.
        const int32_t first = entryCount;
        AddRoot(own, m.key, 1, 1);
        AddColumn(own, 1, 24, first, 2);
        AddColumn(own, 1, 26, first, 3);
    } else {
        AddRoot(own, m.key, m.rootNoun, m.rootCondition);
    }
    // Appended after the columns, so no column text can land in it. Its text is null, which is why
    // the loops over the entries stop at entryCount - 1.
    entries[entryCount++] = Entry{0, 1, nullptr, nullptr, nullptr};
    if (mode != 0) {
        for (int32_t i = 0; i < entryCount; ++i) {
            entries[i].shown = 1;
        }
    }
}

void KzMessageListPage::AddRoot(KzMessageTree& tree, int32_t key, int32_t noun, int32_t condition) {
    if (const KzMessage* message = tree.Find(noun, kChoiceVerb, condition, 1)) {
        Add(tree, key, message, 0);
    }
}

// A message is stored before what it refers to, so an entry's branch is the run of deeper entries
// right after it; ClickRow relies on this. A root with two references, the first having one of its
// own, gives the depths 0, 1, 2, 1.
void KzMessageListPage::Add(KzMessageTree& tree, int32_t key, const KzMessage* message, int32_t depth) {
    if (entryCount >= kMaxEntries - 1) {
        return; // the last place is the end entry's; a cycle ends here too
    }
    // A message without text gets an empty string, as Search hands the text to strstr without a
    // null test.
    entries[entryCount++] = Entry{depth, static_cast<uint8_t>(iSticky(key, message->condition) ? 1 : 0),
                                  message->text != nullptr ? message->text : "", nullptr, nullptr};
    for (int32_t r = 0; r < message->referenceCount && entryCount < kMaxEntries - 1; ++r) {
        if (const KzMessage* child =
                tree.FindByName(message->references + static_cast<size_t>(r) * kKzReferenceSize)) {
            Add(tree, key, child, depth + 1);
        }
    }
}

// Where two messages meet on one entry, the one placed last wins. From entry 10, a root's first
// child goes to 11 and that child's own first child to 12; the root's second child then goes to 12
// as well and replaces it.
void KzMessageListPage::AddColumn(KzMessageTree& tree, int32_t noun, int32_t condition, int32_t first,
                                  int32_t column) {
    const KzMessage* root = tree.Find(noun, kChoiceVerb, condition, 1);
    if (root == nullptr) {
        return;
    }
    // The n-th reference of the message placed at entry k goes to k + n.
    // Placing a message at an entry gives the same every time, so each pair
    // is walked once: trees that refer back to themselves end.
    std::set<std::pair<int32_t, int32_t>> placed;
    std::vector<std::pair<const KzMessage*, int32_t>> work{{root, first}};
    while (!work.empty()) {
        const auto [message, k] = work.back();
        work.pop_back();
        // Each step down raises k by at least 1, so a chain of references also ends by running off
        // the list.
        if (k >= entryCount || !placed.insert({message->index, k}).second) {
            continue; // beyond the list: not stored
        }
        const char* text = message->text != nullptr ? message->text : "";
        (column == 2 ? entries[k].second : entries[k].third) = text;
        // Pushed from last to first, so that the first reference is popped first.
        for (int32_t r = message->referenceCount - 1; r >= 0; --r) {
            if (const KzMessage* child =
                    tree.FindByName(message->references + static_cast<size_t>(r) * kKzReferenceSize)) {
                work.emplace_back(child, k + r + 1);
            }
        }
    }
}

void KzMessageListPage::MakeElements(int32_t mode) {
    KzMessageTree** const ui = &gKzInterfaceMgr->uiTree;
    kit.interfaceTree = *ui;
    KzKitElement table[kTableSize];
    int32_t n = 0;
    table[n++] = KzKitElement{.picture = 120030};
    table[n++] =
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 106, .y = 95, .visible = 1, .picture = 120026};
    table[n++] = iCentred(kKzKitLabel, 320, 116, 1, ui, 172);
    // Left without text here, because it depends on the mode; it is set once the label exists.
    table[n++] = iCentred(kKzKitLabel, 320, 134, 1, nullptr, 0); // the subtitle
    table[n++] = KzKitElement{.type = kKzKitScrollBar,
                              .placed = 1,
                              .x = 523,
                              .y = 176,
                              .visible = 1,
                              .numberOut = &numbers[kScrollNumber],
                              .picture = 120035};
    const int32_t firstBox = n;
    for (int32_t group = 0; group < 4; ++group) {
        for (int32_t row = 0; row < kRows; ++row) {
            // The boxes of one row share a top in all four groups, which puts the column texts
            // beside the first line of their entry.
            const int32_t top = kListTop + row * rowHeight;
            table[n++] = KzKitElement{.type = kKzKitTextBox,
                                      .placed = 1,
                                      .x = kColumnLeft[group],
                                      .y = top,
                                      .visible = 1,
                                      .style = kRowStyle,
                                      .colour = kRowColour,
                                      .left = kColumnLeft[group],
                                      .top = top,
                                      .right = kListRight,
                                      .bottom = kListBottom};
        }
    }
    table[n] = iCentred(kKzKitButton, 106, 356, 3, ui, 67);
    table[n].picture = 120000;
    table[n++].numberOut = &numbers[kSearchNumber];
    // Frame and field are not marked visible. Search shows them, and hides the caption, while a
    // word is typed.
    const int32_t frame = n;
    table[n++] = KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 250, .y = 356, .picture = 120020};
    // The field takes its rectangle from the frame before it.
    table[n++] = KzKitElement{.type = kKzKitTextField, .placed = 1, .style = 6, .alignment = 1, .colour = 11};
    table[n] = iCentred(kKzKitLabel, 320, 373, 6, nullptr, 0);
    table[n].colour = kRowColour;
    table[n++].text.text = trees[0]->GetText(2, kChoiceVerb, 248, 1);
    table[n] = iCentred(kKzKitButton, 446, 356, 3, ui, 154);
    table[n].picture = 120000;
    table[n++].numberOut = &numbers[kCloseNumber];
    table[n++].type = kKzKitEnd;

    KzPage* self = this;
    kit.Build(&self, table, Command, 0);
    // Build has filled in the element pointers. The widgets are found by position alone, the
    // subtitle at 3 and the scroll bar at 4, so moving an entry of the table means changing these
    // lines too.
    scrollBar = static_cast<KzScrollBar*>(table[4].element);
    for (int32_t i = 0; i < kBoxCount; ++i) {
        // Undoes the nested loops above: with 13 rows, box 27 is group 2, row 1.
        rowBoxes[i / kRows][i % kRows] = static_cast<KzTextBox*>(table[firstBox + i].element);
    }
    searchFrame = static_cast<KzPicture*>(table[frame].element);
    searchField = static_cast<KzTextField*>(table[frame + 1].element);
    searchCaption = static_cast<KzLabel*>(table[frame + 2].element);
    subtitle = static_cast<KzLabel*>(table[3].element);
    const iMode& m = kModes[mode];
    KzMessageTree& titles = mode == 0 ? *trees[0] : *trees[1];
    const char* text = titles.GetText(m.subtitleNoun, kChoiceVerb, m.subtitleCondition, 1);
    subtitle->SetLabelText(text != nullptr ? text : "");
}

namespace {

// Cuts the text to the box's own buffer, leaving room for the terminator, so text must not be null
// but may be of any length.
void iSetBoxText(KzTextBox* box, const char* text) {
    const size_t n = std::min(std::strlen(text), sizeof box->text - 1);
    std::memcpy(box->text, text, n);
    box->text[n] = '\0';
}

} // namespace

void KzMessageListPage::Command(int32_t element) {
    // The handler is static and finds its page through open; with no page open a command does
    // nothing.
    KzMessageListPage* const page = open;
    if (page == nullptr) {
        return;
    }
    if (element == page->numbers[kScrollNumber]) {
        // The bar's value is a rank among the shown entries, not an index into entries; Recount
        // turns the one into the other.
        page->Recount(page->scrollBar->value);
        page->LayOut(false);
    } else if (element == page->numbers[kSearchNumber]) {
        page->Search();
    } else if (element == page->numbers[kCloseNumber]) {
        page->Close(); // gone from here on
    }
}

// With entries 0, 3 and 5 shown and firstShown at 3, Recount(-1) keeps the place and sets the bar
// to 1 of 2, while Recount(2) moves firstShown to 5. The -1 is for callers that have changed the
// flags or firstShown themselves.
void KzMessageListPage::Recount(int32_t scrollTo) {
    const int32_t end = entryCount - 1;
    int32_t count = 0;
    int32_t rank = 0; // of the first shown entry among the shown ones
    int32_t chosen = -1;
    for (int32_t i = 0; i < end; ++i) {
        if (entries[i].shown == 0) {
            continue;
        }
        if (i < firstShown) {
            ++rank;
        }
        if (count == scrollTo) {
            chosen = i;
        }
        ++count;
    }
    if (scrollTo >= 0) {
        // With no shown entry at that rank, the view starts at the end entry and stays empty.
        firstShown = chosen >= 0 ? chosen : end;
        rank = chosen >= 0 ? scrollTo : count;
    }
    shownCount = count;
    scrollBar->maximum = std::max(count - 1, 0);
    scrollBar->value = std::min(rank, scrollBar->maximum);
}

int32_t KzMessageListPage::ShowEntry(const Entry& entry, int32_t row, bool& cut) {
    // The indent is set anew for each entry, as a box serves entries of different depths: depth 2
    // starts at 107 + 30 = 137.
    KzTextBox* const box = rowBoxes[1][row];
    // Deep levels stop moving right before the box has no width left.
    box->rect.left = std::min(kListLeft + kIndent * entry.depth, kListRight - kIndent);
    const int32_t width = box->rect.right - box->rect.left;
    KzRoomServices* const services = kit.services;
    // Counted on the whole text, so an entry that does not fit returns more rows than are left and
    // ends LayOut's loop: 4 lines from row 11 give 15, past the 13 rows. Its column texts then
    // stay blank.
    const int32_t lines = std::max(1, services->CountTextLines(entry.text, width, kRowStyle));
    iSetBoxText(box, entry.text);
    if (row + lines <= kRows) {
        iSetBoxText(rowBoxes[2][row], entry.second != nullptr ? entry.second : "");
        iSetBoxText(rowBoxes[3][row], entry.third != nullptr ? entry.third : "");
        return lines;
    }
    cut = true;
    // Too long for the rows left: drop whole words from the end, never
    // going before the start of the text.
    size_t end = std::strlen(box->text);
    // The text "one two three" becomes "one two", then "one". A text without a space is emptied
    // altogether.
    while (end > 0 && services->CountTextLines(box->text, width, kRowStyle) > kRows - row) {
        while (end > 0 && box->text[end - 1] != ' ') {
            --end;
        }
        while (end > 0 && box->text[end - 1] == ' ') {
            --end;
        }
        box->text[end] = '\0';
    }
    return lines;
}

void KzMessageListPage::LayOut(bool force) {
    // Only a move of firstShown is noticed here, so a caller that changed shown flags has to force
    // the layout.
    if (!force && firstShown == laidOutFirst) {
        return;
    }
    laidOutFirst = firstShown;
    std::fill(std::begin(rowMap), std::end(rowMap), -1);
    for (auto& group : rowBoxes) {
        for (KzTextBox* box : group) {
            box->text[0] = '\0';
        }
    }
    const int32_t end = entryCount - 1;
    int32_t row = 0;
    bool cut = false;
    int32_t i = firstShown;
    for (; i < end && row < kRows; ++i) {
        if (entries[i].shown == 0) {
            continue;
        }
        rowMap[row] = i;
        // An entry of two lines on row 0 takes rows 0 and 1, row 2 stays blank and the next entry
        // starts on row 3. Rows 1 and 2 keep -1 in rowMap.
        row += ShowEntry(entries[i], row, cut);
        if (row < kRows) {
            ++row; // a blank row after every entry
        }
    }
    bool more = false;
    // i stands at the first entry not yet looked at, so this finds whether a shown one is left
    // below the page.
    for (; i < end && !more; ++i) {
        more = entries[i].shown != 0;
    }
    listContinues = cut || more ? 1 : 0;
    // The bar also stays when the rest fits but the view starts at entry 2 or later, so that one
    // can scroll back up.
    scrollBar->visible = firstShown >= 2 || listContinues != 0 ? 1 : 0;
    Draw();
}

int32_t KzMessageListPage::RowAt(const KzPoint& point) const {
    for (int32_t r = 0; r < kRows; ++r) {
        const int32_t top = kListTop + r * rowHeight;
        // Both edges count, so a point on the border of two rows goes to the upper one: with a row
        // height of 16, y 159 is row 0.
        if (top <= point.y && point.y <= top + rowHeight) {
            return r;
        }
    }
    return -1;
}

void KzMessageListPage::ClickRow(const KzPoint& point) {
    if (!kClickArea.Contains(point)) {
        return;
    }
    int32_t row = RowAt(point);
    while (row >= 0 && rowMap[row] == -1) {
        --row; // a continued or blank row belongs to the entry above
    }
    if (row < 0) {
        return;
    }
    const int32_t clicked = rowMap[row];
    const int32_t depth = entries[clicked].depth;
    const int32_t end = entryCount - 1;
    // The flag of the next entry stands for the state of the branch. For an entry with nothing
    // deeper after it the loop below does not run, whatever this says.
    const bool opening = clicked + 1 < end && entries[clicked + 1].shown == 0;
    // Opening shows the next level and leaves the flags of deeper ones alone. Closing hides the
    // whole branch, so opening it again starts with its direct children.
    for (int32_t i = clicked + 1; i < end && entries[i].depth > depth; ++i) {
        if (opening) {
            entries[i].shown = entries[i].depth == depth + 1 ? 1 : entries[i].shown;
        } else {
            entries[i].shown = 0;
        }
    }
    // The clicked entry and those above it keep their flags, so firstShown stays valid. As it did
    // not move, the layout is forced.
    Recount(-1);
    LayOut(true);
}

void KzMessageListPage::Search() {
    // One button does two steps: the first call shows the field with the last word in it, the
    // second takes the word, hides the field and looks for it.
    if (searchOpen == 0) {
        searchOpen = 1;
        searchFrame->visible = 1;
        searchField->visible = 1;
        searchField->SetText(searchText);
        focus = searchField;
        searchField->SetFocus(1);
        searchCaption->visible = 0;
        Draw();
        return;
    }
    searchOpen = 0;
    searchFrame->visible = 0;
    searchField->visible = 0;
    const size_t n = std::min(std::strlen(searchField->text), sizeof searchText - 1);
    std::memcpy(searchText, searchField->text, n);
    searchText[n] = '\0';
    searchField->SetFocus(0);
    focus = nullptr;
    searchCaption->visible = 1;
    const int32_t end = entryCount - 1;
    int32_t found = -1;
    // Starts below the top entry and does not wrap round, so repeating a search goes on to the
    // next match. Hidden entries are searched too. The word may be any part of the text, in the
    // same case; an empty one finds nothing.
    for (int32_t i = firstShown + 1; searchText[0] != '\0' && i < end && found < 0; ++i) {
        if (std::strstr(entries[i].text, searchText) != nullptr) {
            found = i;
        }
    }
    if (found < 0) {
        Draw();
        return;
    }
    firstShown = found;
    // A hit in a closed branch is shown with the hidden entries right above it, up to the nearest
    // shown one: with 4 shown and 5 to 7 hidden, a hit on 7 shows 5, 6 and 7.
    for (int32_t i = found; i >= 0 && entries[i].shown == 0; --i) {
        entries[i].shown = 1;
    }
    Recount(-1);
    // found lies beyond the old firstShown, so LayOut sees the move without being forced.
    LayOut(false);
}

void KzMessageListPage::Close() {
    gKzInterfaceMgr->ClosePage(this); // the trees go with the page
}

void KzMessageListPage::DrawHint(int32_t row) {
    if (hint == nullptr) {
        return;
    }
    // With row 0, a row height of 16 and a hint 100 wide and 12 high, base is 156 and the box runs
    // from 80, 160 to 186, 176, three pixels wider than the text on each side.
    const int32_t base = kListTop + row * rowHeight + rowHeight - 3;
    const KzRect box{80, base + 4, hintWidth + 86, base + hintLineHeight + 8};
    KzRoomServices* const services = kit.services;
    services->FillRect(box, KzPageKit::Colour(kRowColour));
    services->FrameRect(box, KzPageKit::Colour(kHintFrameColour));
    KzPage::DrawText(hint, kHintStyle, KzPoint{83, base + hintLineHeight + 4},
                     KzPageKit::Colour(kHintFrameColour), 0);
}

void KzMessageListPage::Update() {
    // The hint comes after these two calls so that it lies over the page, and is drawn again on
    // each update while it lasts.
    Draw();
    KzPage::Update();
    const KzPoint at = gKzInterfaceMgr->mousePos;
    if (!kClickArea.Contains(at)) {
        hoverRow = -1;
        hoverCount = 0;
        return;
    }
    const int32_t row = RowAt(at);
    if (row < 0) {
        return;
    }
    if (row != hoverRow) {
        hoverRow = row;
        hoverCount = 0;
    } else {
        ++hoverCount;
    }
    const int32_t entry = rowMap[row];
    // The first update on a row sets the count to 0, so the hint comes with the 26th. rowMap is
    // read without stepping up as in ClickRow, so continued and blank rows give no hint.
    if (hoverCount >= kHintUpdates && entry >= 0 && entry + 1 < entryCount - 1 &&
        entries[entry + 1].shown == 0) {
        DrawHint(row);
    }
}

void KzMessageListPage::OnKey(int32_t key) {
    switch (key & 0xFF) {
    case 27:
        Close();
        break;
    case 13:
        KzElement::PlaySound(kPressSound);
        if (searchOpen != 0) {
            Search();
        } else {
            Close();
        }
        // Called through the class, as the page may have been closed just before.
        KzElement::PlaySound(kReleaseSound);
        break;
    default:
        KzPage::OnKey(key);
        break;
    }
}

int32_t KzMessageListPage::OnCommand(KzElement* element) {
    if (element == KzNoElement()) {
        ClickRow(gKzInterfaceMgr->mousePos);
        return 1;
    }
    return KzKitPage::OnCommand(element);
}
