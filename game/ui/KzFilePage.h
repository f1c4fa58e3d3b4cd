// The file page through which games are saved and restored and characters
// imported: the names of the files of its folder (under the user root, then
// the install root), a field in which a name is typed or shows the one
// clicked, OK and Cancel. Modes: 3 save and 0 the end-of-game save
// ("Saved Games", ".SAV"), 6 restore (the same folder), 7 character import
// ("Imports", then "Characters", ".CH5").
//
// Whichever way the page ends, it leaves the page stack and then calls its
// function with itself, so that the function finds the name with BuildPath;
// after an OK BuildPath gives a path, after Cancel none. The page is deleted
// after the function has run.
//
// A name is outside input: BuildPath reduces it to a plain name inside the
// mode's folder (no separator, no "..", no drive), whatever was typed.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzPage.h"

#include <cstddef>
#include <string>
#include <vector>

class KzButton;
class KzGame;
class KzLabel;
class KzScrollBar;
class KzTextField;

class KzFilePage : public KzPage {
public:
    using DoneFn = void (*)(KzFilePage* page, KzCallbackArg argument);

    enum Mode : int32_t { kEndSave = 0, kSave = 3, kRestore = 6, kImport = 7 };
    static constexpr int32_t kRows = 10;
    static constexpr int32_t kMostName = 31;
    static constexpr size_t kPathSize = 260;

    KzFilePage();

    // Lists the folder of the mode and keeps the function that the page's
    // end calls. A mode outside the four lists nothing.
    void FillList(int32_t mode, DoneFn function, KzCallbackArg argument);
    // The path of the chosen or typed name ("Saved Games\name.SAV", for an
    // import the folder that holds it) into out with its terminator; non-zero
    // when there is one that fits size.
    int32_t BuildPath(char* out, size_t size) const;

    // A new page of the mode, filled and shown.
    static KzFilePage* Open(int32_t mode, DoneFn function, KzCallbackArg argument);

    // Enter is OK, Esc Cancel; other keys go into the name field.
    void OnKey(int32_t key) override;
    // A row puts its name into the field (a double click also takes it); OK
    // takes a name that is not empty; Cancel ends with none.
    int32_t OnCommand(KzElement* element) override;

    int32_t mode = kRestore;
    std::vector<std::string> names; // listed, without their extension
    int32_t firstRow = 0;           // the scroll position
    int32_t chosen = 0;             // the page ended with OK
    KzTextField* nameField = nullptr;
    KzLabel* rowLabels[kRows] = {};
    KzScrollBar* scrollBar = nullptr;
    KzButton* okButton = nullptr;
    KzButton* cancelButton = nullptr;

private:
    void ShowRows();
    // Leaves the stack, calls the function, and deletes the page.
    void End(int32_t ok);

    DoneFn done = nullptr;
    KzCallbackArg doneArgument = 0;
};

// Saves the running game to the page's path through a temporary file renamed
// over the old one; 0 when written.
int32_t KzSaveGameAt(KzGame& game, const KzFilePage& page);
// Loads the saved game at the page's path; 0 when loaded (a refused file
// changes nothing).
int32_t KzLoadGameFrom(KzGame& game, const KzFilePage& page);
