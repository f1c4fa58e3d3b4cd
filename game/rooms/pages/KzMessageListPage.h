// The message list: a browsable, collapsible list of message texts. Opening
// walks the message trees of a mode depth first and turns every message into
// an entry with its depth; a click on an entry opens or closes its branch, a
// scroll bar moves through the shown entries, a hint tells that a closed
// entry has more under it, and a search brings the next entry holding a word
// to the top. Modes: 0 the game menu's list (files 162 and 163), 1 to 3 the
// casino's (file 257), 4 the weekly account (file 285).
//
// There is one list page at a time; it owns the trees it loaded, whose texts
// its entries point into.
#pragma once

#include "game/ui/KzKitPage.h"
#include "game/ui/KzPageKit.h"

#include <cstdint>
#include <memory>

class KzLabel;
class KzMessageTree;
class KzPicture;
class KzScrollBar;
class KzTextBox;
class KzTextField;
struct KzMessage;

class KzMessageListPage : public KzKitPage {
public:
    static constexpr int32_t kMaxEntries = 400; // the end entry included
    static constexpr int32_t kRows = 13;
    static constexpr int32_t kSearchLength = 20; // the terminator included

    struct Entry {
        int32_t depth = 0;
        uint8_t shown = 0;
        const char* text = nullptr; // none: the end entry
        const char* second = nullptr;
        const char* third = nullptr;
    };

    // Builds the list of the mode and shows the page; none when a message
    // file of the mode is missing or damaged, or a list page is open already.
    static KzMessageListPage* Open(int32_t mode);
    // The page kit's handler: the command of the element with that number.
    static void Command(int32_t element);

    ~KzMessageListPage() override;

    // Draws, updates the elements, then the hover hint.
    void Update() override;
    // Esc closes; Enter runs an open search or closes; the rest as a page.
    void OnKey(int32_t key) override;
    // A press on no element clicks the row under it; elements go to Command.
    int32_t OnCommand(KzElement* element) override;

    // Counts the shown entries; with scrollTo >= 0 the first shown entry
    // becomes that shown entry. The scroll bar follows.
    void Recount(int32_t scrollTo);
    // Fills the rows from the first shown entry (only when it moved, unless
    // forced).
    void LayOut(bool force);
    // Opens or closes the branch of the entry drawn on the row under point.
    void ClickRow(const KzPoint& point);
    // Opens the search field, or runs the search with its text.
    void Search();
    void Close();

    // The page's state.
    Entry entries[kMaxEntries];
    int32_t entryCount = 0; // the end entry included
    int32_t firstShown = 0;
    int32_t shownCount = 0; // the shown entries before the end entry
    int32_t rowMap[kRows] = {};
    int32_t hoverRow = -1;
    int32_t hoverCount = 0;
    int32_t searchOpen = 0;
    char searchText[kSearchLength] = {};
    int32_t listContinues = 0; // the rows filled up or a text was cut at the last layout
    int32_t rowHeight = 0;
    int32_t hintLineHeight = 0;
    int32_t hintWidth = 0;
    const char* hint = nullptr;

    // Elements by group and row: group 0 the row geometry, 1 the text, 2 and
    // 3 the second and third column.
    KzTextBox* rowBoxes[4][kRows] = {};
    KzScrollBar* scrollBar = nullptr;
    KzPicture* searchFrame = nullptr;
    KzTextField* searchField = nullptr;
    KzLabel* searchCaption = nullptr;
    KzLabel* subtitle = nullptr;

    // The open list page, or none.
    static KzMessageListPage* open;

private:
    KzMessageListPage();

    // Loads the trees of the mode and walks them into the entries.
    void Build(int32_t mode);
    // Appends the message at depth and, depth first, what it refers to,
    // while there is room before the end entry.
    void Add(KzMessageTree& tree, int32_t key, const KzMessage* message, int32_t depth);
    void AddRoot(KzMessageTree& tree, int32_t key, int32_t noun, int32_t condition);
    // The column texts of a message tree from entry `first` on.
    void AddColumn(KzMessageTree& tree, int32_t noun, int32_t condition, int32_t first, int32_t column);
    void MakeElements(int32_t mode);
    // Shows the entry on a row, its text cut at a word to the rows left
    // (cut set then); the rows its whole text needs.
    int32_t ShowEntry(const Entry& entry, int32_t row, bool& cut);
    int32_t RowAt(const KzPoint& point) const;
    void DrawHint(int32_t row);

    std::unique_ptr<KzMessageTree> trees[2]; // file 162, and the mode's own
    KzPageKit kit;
    int32_t laidOutFirst = -1;
    int32_t numbers[8] = {}; // element numbers of the commands
};
