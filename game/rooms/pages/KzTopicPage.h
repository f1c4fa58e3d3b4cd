// The topic reader of room 220: the texts of message file 227 in four
// categories of up to 18 entries, made available by game flags when the
// page opens. The player picks a category from four pictures, an entry from
// its list, and reads it, moving to the previous or next available entry
// with two arrows. Reading marks the entry's message read in the message
// state, which is saved with the game; nothing else changes.
#pragma once

#include "game/frame/KzRect.h"
#include "game/rooms/pages/KzRoomPage.h"

#include <cstdint>
#include <string>
#include <vector>

class KzButton;
class KzGraphic;
class KzLabel;
class KzPicture;
class KzTextBox;
struct GameStateBlock;
struct KzMessage;

struct KzTopicCategory {
    uint16_t entryNoun;   // (1, 8, entryNoun, j): the text of entry j from 1
    uint16_t titleNoun;   // (1, 8, titleNoun, j): its list title
    uint16_t last;        // the highest entry
    uint16_t entry0Noun;  // (1, 8, entry0Noun, 1): the text of entry 0
    uint16_t entry0Title; // (1, 8, entry0Title, 1): its list title
    uint16_t current;     // the entry shown or to be shown; kNone when none is available
    int32_t available[18];
};

// What sets the two topic readers apart: their file and keys, their
// categories and the offer of entries, and their pictures and buttons.
struct KzTopicPlan {
    struct At {
        int32_t picture, x, y;
    };
    int32_t file;
    int16_t textNoun;  // the page's own texts (textNoun, 8, c, 1)
    int16_t entryNoun; // entries and titles (entryNoun, 8, condition, j)
    int32_t firstEntry;
    uint16_t none; // the current entry of a category without entries
    KzTopicCategory* categories;
    void (*availability)(const GameStateBlock& state, bool network, KzTopicCategory* categories);
    bool withNames; // the hero's name and the journey's paragraphs (the first reader)
    At header[2];
    int16_t title;
    KzPoint titleAt; // from the header's last picture
    At category[4];
    int16_t categoryText[4];
    int32_t titleLines[4];
    int32_t overlay; // a picture over each category picture (0: none)
    At owned[4];     // pictures of the page drawn blended after it (0: none)
    double ownedBlend;
    At listParts[5]; // shown with the list (0: none)
    int16_t listLabel;
    KzRect listTitle;      // its bottom stays; its top follows the lines
    int32_t listTitleRows; // when not 0, the bottom lies this many lines below the top
    KzPoint firstRow;
    int16_t previousText, nextText, backText;
    int32_t previousX, nextX, backX;
};

class KzTopicPage : public KzRoomPage {
public:
    static constexpr int32_t kCategories = 4;
    static constexpr int32_t kEntries = 18;
    static constexpr uint16_t kNone = 1000;
    static constexpr int32_t kListRows = 17;
    static constexpr int32_t kReadRows = 16;
    static constexpr int32_t kReadingWidth = 330;

    // The reading view's rows: a heading and a line each.
    struct Placement {
        std::string headings[kReadRows];
        std::string lines[kReadRows];
        int32_t shift = 0; // the line boxes move right by this
    };

    static KzTopicPage* Open();
    static void Command(int32_t element);
    // The command of an element of this page.
    void OnElement(int32_t element);

    // Which entries each category offers for the game state, and each one's
    // current entry: its highest available one.
    static void Availability(const GameStateBlock& state, bool network, KzTopicCategory* categories);
    // The paragraphs (conditions) appended to entry j of category 0.
    static std::vector<int16_t> Paragraphs(const GameStateBlock& state, int32_t entry);
    // Every "%s" and "%S" of the text replaced by the name.
    static std::string WithName(const char* text, const char* name);
    // The text cut into lines at the width (font style 2), with an empty line
    // after a line that ended in a line break; the widest line as cut.
    static std::vector<std::string> CutLines(const std::string& text, int32_t width, int32_t* widest);
    // The lines in the 16 rows, centred; the first shown is a heading when an
    // empty line follows it.
    static Placement Place(const std::vector<std::string>& lines, int32_t widest, int32_t readingWidth);

    ~KzTopicPage() override;
    void OnKey(int32_t key) override;
    void Draw() override;

    void ChooseCategory(int32_t category);
    // Reads an entry of the current category: step -1 the previous available
    // one, +1 the next, 0 the current.
    void Read(int32_t step);
    // A list row: the list goes, the reading view shows the row's entry.
    void ReadRow(int32_t row);
    void BackFromList();
    void BackFromReading();
    void Close();

    // The read flag of a message of the page's tree.
    bool IsRead(const KzMessage* message) const;
    KzMessage* EntryText(int32_t category, int32_t entry);

    int32_t category = 0;
    bool categoriesShown = true;
    bool reading = false;
    int32_t rowEntry[kListRows] = {};
    KzPicture* pictures[kCategories] = {};
    KzPicture* overlays[kCategories] = {};
    KzTextBox* listTitle = nullptr;
    KzLabel* listRows[kListRows] = {};
    KzTextBox* headingBoxes[kReadRows] = {};
    KzTextBox* lineBoxes[kReadRows] = {};
    KzElement* listParts[6] = {}; // the pictures and the label shown with the list
    KzElement* readingFrame = nullptr;
    KzButton* previousButton = nullptr;
    KzButton* nextButton = nullptr;
    KzButton* closeButton = nullptr;
    KzButton* backFromListButton = nullptr;
    KzButton* backFromReadingButton = nullptr;
    KzGraphic* owned[kCategories] = {}; // the plan's own pictures, not elements
    const KzTopicPlan& plan;

    static KzTopicCategory categories[kCategories];
    static const KzTopicPlan kPlan;
    static KzTopicPage* open;

protected:
    KzTopicPage(const KzTopicPlan& plan, KzKitCommandFn command);
    // Shows the page made for the plan.
    static void Show(KzTopicPage* page);

private:
    friend class KzRoomPage; // Make
    KzTopicPage() : KzTopicPage(kPlan, Command) {}
    void MakeElements();
    void Mark();
    void ShowCategories(bool shown);
    void ShowList(bool shown);
    void ShowReading(bool shown);
    void SaveStrip();
    void RestoreStrip();

    std::vector<uint16_t> strip; // the frame's strip above the page
    int32_t lineBoxLeft = 0;
    struct Numbers {
        int32_t pictures[kCategories], overlays[kCategories], rows[kListRows];
        int32_t previous, next, close, backFromList, backFromReading;
    };
    Numbers numbers{};
};

// The second topic reader, of room 380: the same plan over message file 387,
// entries from 1, no names and no composed texts, and four pictures of its
// own drawn blended over the categories.
class KzTopicPage2 : public KzTopicPage {
public:
    static constexpr int32_t kEntries2 = 13;

    static KzTopicPage2* Open();
    static void Command(int32_t element);
    static void Availability(const GameStateBlock& state, bool network, KzTopicCategory* categories);

    ~KzTopicPage2() override;

    static KzTopicCategory categories[kCategories];
    static const KzTopicPlan kPlan;
    static KzTopicPage2* open;

private:
    friend class KzRoomPage; // Make
    KzTopicPage2() : KzTopicPage(kPlan, Command) {}
};
