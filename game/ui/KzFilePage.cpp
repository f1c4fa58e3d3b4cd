/*
 * Lists the file names of a mode's folders, takes one by click or typing, and hands the result to
 * a callback. Open builds the page, fills it through FillList and shows it; clicks and keys then
 * go through OnCommand and OnKey, and both ways of leaving meet in End. The text of the name field
 * is the one record of the choice: ShowRows colours the row that matches it and BuildPath turns it
 * into a path. KzSaveGameAt and KzLoadGameFrom are meant for the callback, while the page still
 * exists.
 */
#include "game/ui/KzFilePage.h"

#include "game/frame/KzCharacterFile.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSaveGame.h"
#include "game/frame/KzText.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScrollBar.h"
#include "game/ui/KzTextField.h"

#include "platform/files/PlatFileSystem.h"

#include <algorithm>

namespace {

constexpr KzVector kBlack{0.0, 0.0, 0.0};
constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr KzVector kRowColour{0.25, 0.18, 0.1};
constexpr KzVector kChosenColour{0.7, 0.1, 0.05};
constexpr int32_t kRowStyle = 2;
constexpr KzRect kListArea{140, 130, 500, 320};
constexpr int32_t kRowHeight = 19;

// The folders of a mode in the order a name is looked for, and the
// extension of their files.
struct iFolders {
    const char* first;
    const char* second; // may be null
    const char* extension;
};

// Two folders mean a search order as well as a listing order: FillList lists both, and BuildPath
// tries the first before the second. A mode outside the four would get the saved-game folder here,
// so callers test iKnownMode first.
iFolders iFoldersOf(int32_t mode) {
    if (mode == KzFilePage::kImport) {
        return {"Imports", "Characters", ".CH5"};
    }
    return {"Saved Games", nullptr, ".SAV"};
}

bool iKnownMode(int32_t mode) {
    return mode == KzFilePage::kEndSave || mode == KzFilePage::kSave || mode == KzFilePage::kRestore ||
           mode == KzFilePage::kImport;
}

// The title of a mode: save, restore, import.
int32_t iTitleText(int32_t mode) {
    return mode == KzFilePage::kRestore ? 27 : mode == KzFilePage::kImport ? 75 : 135;
}

// A name without the extension the folder gives it (any case).
std::string iWithoutExtension(const std::string& name, const char* extension) {
    // The name must be longer than the extension, so a file called just ".SAV" keeps its name
    // instead of becoming empty. "hero.SAV" has 8 characters and loses the last 4, leaving "hero".
    const size_t n = std::char_traits<char>::length(extension);
    if (name.size() > n && PlatMatchPattern(std::string("*") + extension, name)) {
        return name.substr(0, name.size() - n);
    }
    return name;
}

std::string iPathIn(const char* folder, const std::string& plain, const char* extension) {
    return std::string(folder) + "\\" + plain + extension;
}

void iScrolled(KzSlider* bar) {
    auto* page = static_cast<KzFilePage*>(bar->page);
    page->firstRow = bar->value;
    page->Draw();
}

} // namespace

KzFilePage::KzFilePage() {
    LoadBackground(101000);
    AddElement(new KzPicture(KzPoint{120, 81}, 120016));
    for (int32_t row = 0; row < kRows; ++row) {
        // The y is 4 above the lower edge of the row: row 0 covers 130 to 149 and its label is
        // placed at 145. OnCommand works out rows from the same top and height, so both places
        // change together.
        rowLabels[row] = new KzLabel(KzPoint{kListArea.left + 4, kListArea.top + kRowHeight * (row + 1) - 4},
                                     "", kRowStyle, kRowColour, 0);
        AddElement(rowLabels[row]);
    }
    scrollBar = new KzScrollBar(KzPoint{kListArea.right + 4, kListArea.top}, 0, 120009);
    scrollBar->change = iScrolled;
    AddElement(scrollBar);
    nameField = new KzTextField(KzRect{kListArea.left, 334, kListArea.right, 353}, kMostName, 0, 2, kWhite);
    nameField->borderColour = KzVector{0.9, 0.65, 0.4};
    AddElement(nameField);
    okButton = new KzButton(KzPoint{439, 368}, gKzInterfaceMgr->UiText(1), 120000, 0, 3);
    cancelButton = new KzButton(KzPoint{339, 368}, gKzInterfaceMgr->UiText(2), 120000, 0, 3);
    AddElement(okButton);
    AddElement(cancelButton);
    focus = nameField;
    nameField->SetFocus(1);
}

// Adds a title label on each call, so a page is filled once, as Open does. The scroll position is
// set back before ShowRows reads it.
void KzFilePage::FillList(int32_t newMode, DoneFn function, KzCallbackArg argument) {
    mode = newMode;
    done = function;
    doneArgument = argument;
    names.clear();
    if (iKnownMode(mode)) {
        const iFolders folders = iFoldersOf(mode);
        const std::string pattern = std::string("*") + folders.extension;
        for (const char* folder : {folders.first, folders.second}) {
            if (folder == nullptr) {
                continue;
            }
            for (const std::string& file : PlatFileSystem::Current().List(folder, pattern)) {
                names.push_back(iWithoutExtension(file, folders.extension));
            }
        }
        std::sort(names.begin(), names.end());
        // A name present in both import folders is listed once; std::unique drops neighbours only,
        // hence the sort before it. BuildPath later decides which of the two files is meant.
        names.erase(std::unique(names.begin(), names.end()), names.end());
    }
    AddElement(new KzLabel(KzPoint{320, 103}, gKzInterfaceMgr->UiText(iTitleText(mode)), 1, kBlack, 1));
    firstRow = 0;
    // The highest first row that still fills the list: 14 names give 14 - 10 = 4. With ten names
    // or fewer it is 0 and the bar is hidden.
    scrollBar->maximum = std::max<int32_t>(static_cast<int32_t>(names.size()) - kRows, 0);
    scrollBar->value = 0;
    scrollBar->visible = scrollBar->maximum > 0 ? 1 : 0;
    ShowRows();
}

KzFilePage* KzFilePage::Open(int32_t mode, DoneFn function, KzCallbackArg argument) {
    auto* page = new KzFilePage();
    page->FillList(mode, function, argument);
    gKzInterfaceMgr->ShowPage(page, 1);
    return page;
}

void KzFilePage::ShowRows() {
    for (int32_t row = 0; row < kRows; ++row) {
        const size_t index = static_cast<size_t>(firstRow + row);
        const char* text = index < names.size() ? names[index].c_str() : "";
        rowLabels[row]->SetLabelText(text);
        // The test for empty text comes first because rows past the end of the list get "" and
        // names[index] must not be read for them.
        rowLabels[row]->colour =
            text[0] != '\0' && names[index] == nameField->text ? kChosenColour : kRowColour;
    }
}

int32_t KzFilePage::BuildPath(char* out, size_t size) const {
    if (out == nullptr || size == 0) {
        return 0;
    }
    // Ends the string before the remaining checks, so a caller that gets 0 after this point holds
    // an empty path and not old bytes.
    out[0] = '\0';
    if (chosen == 0 || !iKnownMode(mode)) {
        return 0;
    }
    const iFolders folders = iFoldersOf(mode);
    // The extension is taken off and put back by iPathIn, so typing "hero" or "hero.SAV" leads to
    // the same file. The name is reduced to a plain one before any folder is joined to it.
    const std::string plain = PlatPlainName(iWithoutExtension(nameField->text, folders.extension));
    if (plain.empty()) {
        return 0;
    }
    std::string path = iPathIn(folders.first, plain, folders.extension);
    // The second folder wins only when the first has no such file and the second has one. If
    // neither has it, the path stays in the first folder and opening it is left to fail.
    if (folders.second != nullptr && PlatFileSystem::Current().FindForRead(path).empty()) {
        const std::string other = iPathIn(folders.second, plain, folders.extension);
        if (!PlatFileSystem::Current().FindForRead(other).empty()) {
            path = other;
        }
    }
    // The terminator needs a place too: a 260-byte buffer takes a path of at most 259 characters.
    if (path.size() >= size) {
        return 0;
    }
    CopyText(path.c_str(), out, size);
    return 1;
}

void KzFilePage::OnKey(int32_t key) {
    const int32_t low = key & 0xFF;
    if (low == 13) {
        // This can end in End, which deletes the page, so nothing after it may touch a member.
        OnCommand(okButton);
    } else if (low == 27) {
        End(0);
    } else {
        KzPage::OnKey(key);
        ShowRows();
    }
}

int32_t KzFilePage::OnCommand(KzElement* element) {
    if (element == okButton) {
        if (nameField->text[0] != '\0') {
            End(1);
        }
        return 1;
    }
    if (element == cancelButton) {
        End(0);
        return 1;
    }
    const KzPoint at = gKzInterfaceMgr->mousePos;
    // The row is found from the mouse position and not from the label, so a click beside a short
    // name, which hits no element, still counts.
    const bool onRow = element == KzNoElement() ||
                       std::find(std::begin(rowLabels), std::end(rowLabels), element) != std::end(rowLabels);
    if (!onRow || !kListArea.Contains(at)) {
        return 0;
    }
    // A click at y 170 with firstRow 4 gives 4 + (170 - 130) / 19 = 6, the seventh name. Blank
    // rows below the last name are turned away by the next test.
    const size_t index = static_cast<size_t>(firstRow + (at.y - kListArea.top) / kRowHeight);
    if (index >= names.size()) {
        return 0;
    }
    nameField->SetText(names[index].c_str());
    if (gKzInterfaceMgr->doubleClick != 0) {
        End(1);
        return 1;
    }
    ShowRows();
    Draw();
    return 1;
}

// The order matters: chosen is set first because BuildPath refuses while it is 0, and the deletion
// comes last because the callback still reads the page. Callers must return without using the
// page.
void KzFilePage::End(int32_t ok) {
    chosen = ok;
    gKzInterfaceMgr->RemovePage(this);
    if (done != nullptr) {
        done(this, doneArgument);
    }
    delete this;
}

// A cancelled page also gives 1, since BuildPath then yields no path; no file is touched in that
// case.
int32_t KzSaveGameAt(KzGame& game, const KzFilePage& page) {
    char path[KzFilePage::kPathSize];
    if (page.BuildPath(path, sizeof path) == 0) {
        return 1;
    }
    const auto save = [&game](KzFile& file) { return game.SaveGame(file); };
    return KzReplaceFile(path, save) == KzReplaceResult::Written ? 0 : 1;
}

int32_t KzLoadGameFrom(KzGame& game, const KzFilePage& page) {
    char path[KzFilePage::kPathSize];
    KzFile file;
    // BuildPath is tested first, so the file is opened only with a path that was really built.
    if (page.BuildPath(path, sizeof path) == 0 || file.Open(path, 0, 0) != 0) {
        return 1;
    }
    return game.LoadGame(file);
}
