// Hero creation: the player picks a class (shown on a turning figure), types
// a name, spends a pool of points on fourteen statistics while the three
// pools follow, may import a hero from a character file, and accepts. Finish
// builds the hero with its statistics, spells and starting items and starts
// the game (mode 0), or goes on to the network host (1) or join (2) page.
//
// Remarks on refused changes are messages (1, 8, n, 1) of the engine's
// default texts; the help texts of the statistics come from file 162.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/frame/KzVector.h"
#include "game/ui/KzPage.h"

#include <cstdint>

class KzButton;
class KzFilePage;
class KzHero;
class KzLabel;
class KzMessageTree;
class KzModelView;
class KzNumberField;
class KzTextField;
class Sound;

class KzHeroCreatePage : public KzPage {
public:
    static constexpr int32_t kStats = 19;
    static constexpr int32_t kEditableRows = 14;
    static constexpr int32_t kLayoutRows = 18;
    static constexpr int32_t kClasses = 6;
    static constexpr int32_t kImportRow = 5; // the value row of an imported hero
    static constexpr int32_t kSpells = 29;
    static constexpr int32_t kMostImportedItems = 100; // pairs, with the closing one
    static constexpr int32_t kStartingPoints = 150;
    static constexpr int32_t kMostName = 10;
    static constexpr int32_t kMusic = 70110;

    // One row of the statistic layout: column 0 left, 1 right, 2 bottom (-1
    // ends the table), the statistic and the colour of its field.
    struct LayoutRow {
        int32_t column;
        int32_t statistic;
        KzVector colour;
    };
    static const LayoutRow kLayout[kLayoutRows + 1];

    // mode 0 a single game, 1 host, 2 join a network game. The caller shows
    // the page.
    explicit KzHeroCreatePage(int32_t mode);
    ~KzHeroCreatePage() override;

    int32_t PageType() override { return kKzPageHeroCreation; }
    // Tab and Shift+Tab move between the statistics, Enter accepts, Esc
    // cancels, up and down are plus and minus; other keys go to the name.
    void OnKey(int32_t key) override;
    int32_t OnCommand(KzElement* element) override;

    // The preview shows a body model posed for the class shown.
    void SetupPreview(int32_t bodyModel);
    // The fields from a value row; the points left are 150 (0 for a hero of
    // our own format imported).
    void SetClassStats(int32_t row);
    // The three pools from the statistics.
    void UpdateDerived();
    // The row (0-13) that edits a statistic; 0 when none does.
    static int32_t LayoutRowOfStat(int32_t statistic);
    // Builds the hero and starts the game (or its network session).
    void Finish();

    // The question of accepting with points left: the second button
    // finishes.
    static void OnQuestionAnswered(void* box, KzCallbackArg page);
    // The file page's end: a character file read into the page.
    static void OnImportChosen(KzFilePage* filePage, KzCallbackArg page);

    // The value of a statistic's field (0 for one not shown).
    int32_t FieldValue(int32_t statistic) const;

    KzMessageTree* helpTree = nullptr;
    KzButton* acceptButton = nullptr;
    KzButton* cancelButton = nullptr;
    KzButton* importButton = nullptr;
    int32_t importStatus = 0;
    KzTextField* nameField = nullptr;
    KzModelView* preview = nullptr;
    KzButton* previousClassButton = nullptr;
    KzButton* nextClassButton = nullptr;
    KzLabel* classLabel = nullptr;
    KzNumberField* pointsField = nullptr;
    KzButton* plusButton = nullptr;
    KzButton* minusButton = nullptr;
    KzNumberField* derivedFields[3] = {};   // statistics 16, 17 and 18
    KzNumberField* statFields[kStats] = {}; // by layout row
    KzLabel* statLabels[kStats] = {};
    int32_t focusRow = 0;
    int32_t valueRow = 0;
    int32_t classShown = 0;
    int32_t mode = 0;
    Sound* music = nullptr;
    int32_t importedItems[2 * kMostImportedItems] = {}; // {item, quantity} pairs ended by item 0
    // Row 5 of the starting values and the spell values of an import.
    int32_t importValues[kStats] = {};
    int32_t importSpells[kSpells] = {};

private:
    void Plus();
    void Minus();
    void StepClass(int32_t direction);
    void FocusOn(int32_t row);
    // The starting value of a statistic in the value row.
    int32_t StartingValue(int32_t statistic) const;
    // A remark (1, 8, n, 1) of the default texts.
    static void Remark(int32_t n);
    // The class list of the situation.
    const int32_t* OfferedClasses() const;
    void GiveStartingItems();
    void GiveSpells(KzHero& hero, int32_t classFlags);
};

// A new hero creation page of a mode, shown over the view.
void KzShowHeroCreation(int32_t mode);
