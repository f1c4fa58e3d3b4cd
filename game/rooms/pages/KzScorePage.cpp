/*
 * Shows the hero's score as figures and, on the same page, lists of achieved and open score texts
 * and the players' names. Open takes the figures, reads the best score from a file and builds the
 * elements for all views at once. ToggleLists, ToggleListKind and TogglePlayers then change
 * listsShown, openListShown and playersShown, and ShowSummary turns these into what is visible. A
 * function in done marks the end of the game: a higher score is then stored, and closing leads
 * through a question and perhaps the file page to Finish, which calls done with the score.
 */
#include "game/rooms/pages/KzScorePage.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzText.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/world/KzHero.h"
#include "game/world/KzHeroStats.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzPlayerCharacter.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstring>

KzScorePage* KzScorePage::open = nullptr;

namespace {

constexpr int32_t kFile = 161;
constexpr int16_t kNoun = 1;
constexpr int32_t kWhite = 11;
constexpr int32_t kInterfaceFile = 160;
constexpr int32_t kOpenListFlag = 142;
constexpr int32_t kRandomBytes = 5;

// Titles and captions (texts of the page's file).
constexpr int32_t kPlainTitle = 10, kEndTitle = 203, kAchievedTitle = 2, kOpenTitle = 3, kPlayersTitle = 8;
constexpr int32_t kListsCaption = 1, kSummaryCaption = 10, kToggleToOpen = 11, kToggleToAchieved = 1;
constexpr int32_t kNoAchieved = 14, kNoneOpen = 13;

constexpr int32_t kSummaryY[KzScorePage::kSummaryRows] = {196, 242, 288, 334};
constexpr int16_t kSummaryText[KzScorePage::kSummaryRows] = {5, 9, 12, 6};
constexpr int32_t kPlayerY[KzScorePage::kPlayerRows] = {196, 265, 334};

// The amount must lie between 1 and 7; the callers use 1 to 4. The cast cuts the bits shifted past
// bit 7, which the other shift brings in at the far end.
uint8_t iRotate(uint8_t b, int32_t amount, bool right) {
    const unsigned v = b;
    return static_cast<uint8_t>(right ? (v >> amount | v << (8 - amount))
                                      : (v << amount | v >> (8 - amount)));
}

// Writing turns byte k by k + 1, odd amounts right and even ones left;
// reading turns them back.
bool iTurnsRight(int32_t k, bool writing) {
    return ((k + 1) % 2 == 1) == writing;
}

} // namespace

// The value goes low byte first, each byte turned by its own amount. For 300, which is 0x12C, the
// bytes are 0x2C, 0x01, 0 and 0; the first turned right by 1 is 0x16, the second turned left by 2
// is 0x04, so 16 04 00 00 is stored. DecodeBest must stay the exact inverse, or files already
// written read as other scores.
std::array<uint8_t, 4> KzScorePage::EncodeBest(int32_t value) {
    const auto u = static_cast<uint32_t>(value);
    std::array<uint8_t, 4> bytes{};
    for (int32_t k = 0; k < 4; ++k) {
        bytes[static_cast<size_t>(k)] =
            iRotate(static_cast<uint8_t>(u >> (8 * k)), k + 1, iTurnsRight(k, true));
    }
    return bytes;
}

// Turns 16 04 00 00 back into 0x2C, 0x01, 0 and 0, and so into 300. bytes must point to at least
// four bytes.
int32_t KzScorePage::DecodeBest(const uint8_t* bytes) {
    uint32_t u = 0;
    for (int32_t k = 0; k < 4; ++k) {
        u |= static_cast<uint32_t>(iRotate(bytes[k], k + 1, iTurnsRight(k, false))) << (8 * k);
    }
    return static_cast<int32_t>(u);
}

// Gives 0 when the file cannot be opened, has the wrong size or cannot be read, and then leaves
// bytes as the caller set them, which in Open is all zeros.
int32_t KzScorePage::ReadBest(std::array<uint8_t, kBestSize>* bytes) {
    KzFile file;
    if (file.Open(kBestFile, 0, 0) != 0) {
        return 0;
    }
    std::array<uint8_t, kBestSize> read{};
    // Any other size counts as no file at all.
    const bool whole =
        file.Seek(0, 2) == kBestSize && file.Seek(0, 0) == 0 && file.Read(kBestSize, read.data()) == 0;
    file.Close();
    if (!whole) {
        return 0;
    }
    if (bytes != nullptr) {
        *bytes = read;
    }
    return DecodeBest(read.data() + kBestAt);
}

// bytes is a copy of the old file's content: what lies outside the random head and the score goes
// back as it was read. The result is true only when the replacement was written.
bool KzScorePage::WriteBest(std::array<uint8_t, kBestSize> bytes, int32_t value) {
    for (int32_t i = 0; i < kRandomBytes; ++i) {
        bytes[static_cast<size_t>(i)] = static_cast<uint8_t>(gKzGame != nullptr ? gKzGame->Random(256) : 0);
    }
    const std::array<uint8_t, 4> stored = EncodeBest(value);
    std::copy(stored.begin(), stored.end(), bytes.begin() + kBestAt);
    return KzReplaceFile(kBestFile, [&](KzFile& file) { return file.Write(kBestSize, bytes.data()); }) ==
           KzReplaceResult::Written;
}

void KzSortScoreTexts(std::vector<std::string>& texts) {
    // Passes of neighbour exchanges end in the stable order of this
    // comparison, which is what a stable sort gives.
    std::stable_sort(texts.begin(), texts.end(), [](const std::string& a, const std::string& b) {
        // Bytes compare as signed, so one from 0x80 up counts as negative and sorts before the
        // ASCII letters: 0xC4 is -60 and comes before A, which is 65. When one text begins the
        // other, the shorter comes first.
        const size_t n = std::min(a.size(), b.size());
        for (size_t i = 0; i < n; ++i) {
            const auto ca = static_cast<signed char>(a[i]);
            const auto cb = static_cast<signed char>(b[i]);
            if (ca != cb) {
                return ca < cb;
            }
        }
        return a.size() < b.size();
    });
}

KzScorePage::KzScorePage() : KzRoomPage(Command, kFile, kNoun) {}

KzScorePage::~KzScorePage() {
    if (open == this) {
        open = nullptr;
    }
}

KzScorePage* KzScorePage::Open(KzCallbackFn done) {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || gKzGame == nullptr) {
        return nullptr;
    }
    KzScorePage* page = Make<KzScorePage>();
    if (page == nullptr) {
        return nullptr;
    }
    open = page;
    page->done = done;
    if (const KzHero* hero = gKzGame->hero) {
        page->training = hero->stats.trainingPoints;
        page->points = hero->stats.ScorePoints();
    }
    page->score = page->training + page->points;
    std::array<uint8_t, kBestSize> bytes{};
    // best is read before the file is written, so a game that beats it still shows the old best
    // beside its score. An equal score is not written, nor is one shown without a done function.
    page->best = ReadBest(&bytes);
    if (done != nullptr && page->best < page->score) {
        WriteBest(bytes, page->score);
    }
    // open already points to the page here; the destructor clears it, so a failed build leaves the
    // way free for another call. The best score has been stored by then.
    try {
        page->MakeElements();
    } catch (const Kz::ResNotFound&) {
        delete page;
        return nullptr;
    } catch (const Kz::Fatal&) {
        delete page;
        return nullptr;
    }
    page->ShowSummary(true);
    services->ShowPage(page);
    return page;
}

void KzScorePage::MakeElements() {
    // One slot for each record below: background, frame and title, three for each summary row, the
    // player rows, list frame and scroll bar, the list rows, four buttons, the cover and the end
    // mark. A new record needs a larger kSize, and the indexes saved along the way find the
    // elements again after the build.
    constexpr int32_t kSize = 3 + kSummaryRows * 3 + kPlayerRows + 2 + kListRows + 4 + 1 + 1;
    KzKitElement table[kSize];
    int32_t n = 0;
    table[n++] = KzKitElement{.picture = 120044};
    table[n++] =
        KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 106, .y = 107, .visible = 1, .picture = 120026};
    table[n++] = TextRecord(kKzKitLabel, 214, 29, 0, 1, 1, 0, done != nullptr ? kEndTitle : kPlainTitle);
    // The number records below hold the addresses of these members, not copies, so the figures are
    // set first.
    summaryValues[0] = training;
    summaryValues[1] = points;
    summaryValues[2] = score;
    summaryValues[3] = best;
    const int32_t firstSummary = n;
    for (int32_t r = 0; r < kSummaryRows; ++r) {
        table[n++] = TextRecord(kKzKitLabel, 370, kSummaryY[r], 1, 1, 2, 0, kSummaryText[r]);
        table[n++] = KzKitElement{.type = kKzKitPicture, .x = 5, .y = -20, .visible = 1, .picture = 120012};
        table[n] = KzKitElement{.type = kKzKitNumberLabel,
                                .x = 46,
                                .y = 20,
                                .visible = 1,
                                .style = 3,
                                .alignment = 1,
                                .colour = kWhite};
        table[n++].text.number = &summaryValues[r];
    }
    // Other players are named without a figure: the game keeps none for them.
    const int32_t firstPlayer = n;
    for (int32_t r = 0; r < kPlayerRows; ++r) {
        table[n] = KzKitElement{
            .type = kKzKitLabel, .placed = 1, .x = 370, .y = kPlayerY[r], .style = 1, .alignment = 2};
        table[n++].text.text = "";
    }
    table[n++] = KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 149, .y = 169, .picture = 120032};
    table[n++] = KzKitElement{.type = kKzKitScrollBar, .placed = 1, .x = 453, .y = 181, .picture = 120035};
    const int32_t firstRowAt = n;
    for (int32_t r = 0; r < kListRows; ++r) {
        table[n] = KzKitElement{
            .type = kKzKitLabel, .placed = 1, .x = 164, .y = 193 + 20 * r, .style = 3, .colour = kWhite};
        table[n++].text.text = "";
    }
    const int32_t firstButton = n;
    const int32_t buttonX[] = {106, 201, 324, 446};
    const int16_t buttonText[] = {kListsCaption, kToggleToOpen, 7, 4};
    int32_t* buttonNumbers[] = {&numbers.lists, &numbers.toggle, &numbers.players, &numbers.close};
    for (int32_t b = 0; b < 4; ++b) {
        table[n] = ButtonRecord(buttonX[b], 362, 1, buttonText[b]);
        table[n++].numberOut = buttonNumbers[b];
    }
    // Hidden until Close shows it, where it also marks that the question is being asked.
    table[n++] = KzKitElement{.type = kKzKitPicture, .placed = 1, .x = 80, .y = 80, .picture = 120058};
    table[n++].type = kKzKitEnd;
    BuildTable(table);

    title = static_cast<KzLabel*>(table[2].element);
    for (int32_t i = 0; i < kSummaryRows * 3; ++i) {
        summary[i] = table[firstSummary + i].element;
    }
    for (int32_t r = 0; r < kPlayerRows; ++r) {
        playerNames[r] = static_cast<KzLabel*>(table[firstPlayer + r].element);
    }
    listFrame = static_cast<KzPicture*>(table[firstPlayer + kPlayerRows].element);
    scrollBar = static_cast<KzScrollBar*>(table[firstPlayer + kPlayerRows + 1].element);
    for (int32_t r = 0; r < kListRows; ++r) {
        listRows[r] = static_cast<KzLabel*>(table[firstRowAt + r].element);
    }
    listsButton = static_cast<KzButton*>(table[firstButton].element);
    toggleButton = static_cast<KzButton*>(table[firstButton + 1].element);
    playersButton = static_cast<KzButton*>(table[firstButton + 2].element);
    closeButton = static_cast<KzButton*>(table[firstButton + 3].element);
    cover = static_cast<KzPicture*>(table[firstButton + 4].element);
    if (scrollBar != nullptr) {
        scrollBar->change = ScrollMoved;
    }

    const bool network = KzNetworkGame();
    if (network) {
        // Players beyond the rows are left out, and rows beyond the players stay empty.
        std::vector<const KzPlayerCharacter*> heroes;
        gKzNetMgr->ForEachPlayer([&heroes](const KzPlayerCharacter* hero) { heroes.push_back(hero); });
        for (int32_t r = 0; r < kPlayerRows; ++r) {
            const bool named =
                r < static_cast<int32_t>(heroes.size()) && heroes[static_cast<size_t>(r)] != nullptr;
            if (playerNames[r] != nullptr) {
                playerNames[r]->SetLabelText(named ? heroes[static_cast<size_t>(r)]->name.c_str() : "");
            }
        }
    }
    if (playersButton != nullptr) {
        playersButton->visible = network ? 1 : 0;
    }
}

void KzScorePage::SetTitle(int32_t c) {
    if (title != nullptr) {
        title->SetLabelText(Text(c));
    }
}

void KzScorePage::SetCaption(KzButton* button, int32_t c) {
    if (button != nullptr) {
        CopyText(Text(c), button->name, sizeof button->name);
    }
}

// The summary, or (not shown) the rows of the lists or the players.
void KzScorePage::ShowSummary(bool shown) {
    for (KzElement* element : summary) {
        if (element != nullptr) {
            element->visible = shown ? 1 : 0;
        }
    }
    // The callers set listsShown and playersShown before the call, since with shown false these
    // decide which rows appear.
    const int32_t lists = !shown && listsShown ? 1 : 0;
    for (KzLabel* row : listRows) {
        if (row != nullptr) {
            row->visible = lists;
        }
    }
    if (listFrame != nullptr) {
        listFrame->visible = lists;
    }
    // The bar is only hidden here; FillRows, which runs next when the lists open, shows it if the
    // list is longer than the rows.
    if (scrollBar != nullptr && lists == 0) {
        scrollBar->visible = 0;
    }
    if (toggleButton != nullptr) {
        toggleButton->visible = lists != 0 && gKzGame->gameState->Flag(kOpenListFlag) ? 1 : 0;
    }
    for (KzLabel* name : playerNames) {
        if (name != nullptr) {
            name->visible = !shown && playersShown ? 1 : 0;
        }
    }
}

// Runs once for each page, when the lists are first opened, so a score gained later is not added
// while the page is open. The walk starts with a null entry and 1, then goes on from the last
// entry with 0; each step gives the number of the entry's text and whether it is set. An empty
// list gets one line saying so, which leaves both lists with at least one text.
void KzScorePage::BuildLists() {
    listsBuilt = true;
    const KzHero* hero = gKzGame->hero;
    const KzHeroStats* stats = hero != nullptr ? &hero->stats : nullptr;
    int32_t condition = 0;
    int32_t isSet = 0;
    for (const KzScoreEntry* entry = stats != nullptr ? stats->NextScoreEntry(nullptr, 1, &condition, &isSet)
                                                      : nullptr;
         entry != nullptr; entry = stats->NextScoreEntry(entry, 0, &condition, &isSet)) {
        (isSet != 0 ? achieved : pending).emplace_back(Text(condition));
    }
    if (achieved.empty()) {
        achieved.emplace_back(Text(kNoAchieved));
    }
    if (pending.empty()) {
        pending.emplace_back(Text(kNoneOpen));
    }
    KzSortScoreTexts(achieved);
    KzSortScoreTexts(pending);
}

// Each list keeps its own first row, and first is a reference, so the clamp corrects the stored
// value too. With three texts more than rows, most is 3 and a stored 5 becomes 3; with fewer texts
// than rows, most is 0 and the rows left over are emptied.
void KzScorePage::FillRows() {
    const std::vector<std::string>& list = ShownList();
    const auto count = static_cast<int32_t>(list.size());
    const int32_t most = std::max(count - kListRows, 0);
    int32_t& first = firstRow[openListShown ? 1 : 0];
    first = std::clamp(first, 0, most);
    if (scrollBar != nullptr) {
        scrollBar->visible = count > kListRows ? 1 : 0;
        scrollBar->maximum = most;
        scrollBar->SetValue(first);
    }
    for (int32_t r = 0; r < kListRows; ++r) {
        if (listRows[r] != nullptr) {
            const int32_t at = first + r;
            listRows[r]->SetLabelText(at < count ? list[static_cast<size_t>(at)].c_str() : "");
        }
    }
}

// The lists replace either the summary or the players. openListShown and firstRow are left alone
// on the way out, so the lists come back as they were left.
void KzScorePage::ToggleLists() {
    if (listsShown) {
        listsShown = false;
        SetTitle(kPlainTitle);
        SetCaption(listsButton, kListsCaption);
        ShowSummary(true);
    } else {
        if (!listsBuilt) {
            BuildLists();
        }
        listsShown = true;
        playersShown = false;
        SetTitle(openListShown ? kOpenTitle : kAchievedTitle);
        SetCaption(listsButton, kSummaryCaption);
        ShowSummary(false);
        FillRows();
        // TogglePlayers holds this button, so opening the lists has to release it.
        if (toggleButton != nullptr) {
            toggleButton->Release();
        }
    }
    Draw();
}

void KzScorePage::ToggleListKind() {
    if (!listsShown) {
        return;
    }
    openListShown = !openListShown;
    SetTitle(openListShown ? kOpenTitle : kAchievedTitle);
    // The title names the list shown, the button the one it leads to.
    SetCaption(toggleButton, openListShown ? kToggleToAchieved : kToggleToOpen);
    FillRows();
    Draw();
}

// Players and lists exclude each other, and leaving the players leads to the summary even when
// they were opened from the lists.
void KzScorePage::TogglePlayers() {
    if (playersShown) {
        playersShown = false;
        SetTitle(kPlainTitle);
        ShowSummary(true);
    } else {
        playersShown = true;
        listsShown = false;
        SetTitle(kPlayersTitle);
        ShowSummary(false);
        if (toggleButton != nullptr) {
            toggleButton->Hold();
        }
    }
    Draw();
}

// The callback carries only the slider, so the page is found through open and the slider checked
// against its bar. FillRows clamps the value taken here and writes it back to the bar.
void KzScorePage::ScrollMoved(KzSlider* slider) {
    KzScorePage* const page = open;
    if (page != nullptr && page->listsShown && slider == page->scrollBar) {
        page->firstRow[page->openListShown ? 1 : 0] = slider->value;
        page->FillRows();
        page->Draw();
    }
}

// Without done the page just closes. With it the page stays open under the message box until
// Answered, or after it Saved, calls Finish; if no box can be made, Finish runs at once, so that
// done still gets its call.
void KzScorePage::Close() {
    KzScorePage* const page = open;
    if (page == nullptr) {
        return;
    }
    if (page->done == nullptr) {
        gKzInterfaceMgr->ClosePage(page);
        return;
    }
    if (page->cover != nullptr) {
        if (page->cover->visible != 0) {
            return; // the question is being asked
        }
        page->cover->visible = 1;
    }
    page->Draw();
    KzInterfaceMgr& ui = *gKzInterfaceMgr;
    KzMessageTree* texts = ui.uiTree;
    const char* question = texts != nullptr ? texts->GetText(175, kVerb, 119, 1) : nullptr;
    KzPage* box = page->kit.services->ShowMessageBox3(question != nullptr ? question : "", ui.UiText(134),
                                                      ui.UiText(133), nullptr, Answered, 0);
    if (box == nullptr) {
        page->Finish();
    }
}

void KzScorePage::Answered(void* source, KzCallbackArg) {
    KzScorePage* const page = open;
    if (page == nullptr) {
        return;
    }
    const auto* box = static_cast<KzMessageBoxPage*>(source);
    // Result 2 opens the file page for saving, whose callback Saved then finishes. Any other
    // result, or a file page that cannot open, finishes here.
    if (box != nullptr && box->result == 2 && KzFilePage::Open(KzFilePage::kEndSave, Saved, 0) != nullptr) {
        return; // the file page ends it
    }
    page->Finish();
}

void KzScorePage::Saved(KzFilePage* filePage, KzCallbackArg) {
    KzScorePage* const page = open;
    // With chosen at 0 nothing is saved, but the page finishes all the same.
    if (filePage != nullptr && filePage->chosen != 0 && gKzGame != nullptr) {
        KzSaveGameAt(*gKzGame, *filePage);
    }
    if (page != nullptr) {
        page->Finish();
    }
}

void KzScorePage::Finish() {
    // Both are copied first, because ClosePage may take the page and its members with it.
    const KzCallbackFn function = done;
    const int32_t final = score;
    gKzInterfaceMgr->ClosePage(this);
    if (function != nullptr) {
        function(nullptr, final);
    }
}

void KzScorePage::Command(int32_t element) {
    KzScorePage* const page = open;
    if (page == nullptr) {
        return;
    }
    if (element == page->numbers.lists) {
        page->ToggleLists();
    } else if (element == page->numbers.toggle) {
        page->ToggleListKind();
    } else if (element == page->numbers.players) {
        page->TogglePlayers();
    } else if (element == page->numbers.close) {
        Close();
    }
}

// Escape and Enter both close, Enter between the press and release sounds.
void KzScorePage::OnKey(int32_t key) {
    KeyCommands(key, Close, Close);
}
