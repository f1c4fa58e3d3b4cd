/*
 * Builds the page's widgets from tables and keeps the hero being made in the number fields
 * themselves, which Finish later reads back. The keys handled here and element commands meet in
 * OnCommand, which goes on to FocusOn, Plus, Minus, StepClass or Finish; the message box and the
 * file page answer through static callbacks carrying the page pointer. valueRow picks the starting
 * values, while classShown picks name, pose, flags and items; the two agree after an arrow step
 * but can differ after an import. Changes of statistics end in UpdateDerived, and Finish may not
 * touch the page once it is closed.
 */
#include "game/ui/KzHeroCreatePage.h"

#include "game/frame/KzCharacterFile.h"
#include "game/frame/KzFile.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMath.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzText.h"
#include "game/scene/KzModelInstance.h"
#include "game/scene/KzSceneModel.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzFilePage.h"
#include "game/ui/KzHeldSound.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/ui/KzModelView.h"
#include "game/ui/KzNumberField.h"
#include "game/ui/KzPicture.h"
#include "game/ui/KzScreenPage.h"
#include "game/ui/KzTextField.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzWorldMgr.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr KzVector kBlack{0.0, 0.0, 0.0};
constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr KzVector kGrey{0.7, 0.7, 0.7};
constexpr int32_t kHelpFile = 162;
constexpr int32_t kSelectSound = 60870;
constexpr int32_t kEnterReleaseSound = 60346;
constexpr int32_t kButtonPicture = 120000;
constexpr int32_t kPointsCaption = 214; // interface text of the points box
constexpr int32_t kMoney = 101191;

// Help texts (1, 8, h, 1) of file 162 by statistic.
constexpr int32_t kHelpTexts[KzHeroCreatePage::kStats] = {9,  11, 13, 15, 17,  19, 22,  27,  29, 35,
                                                          37, 33, 31, 39, 240, 41, 253, 254, 255};

// Indexed by classShown. Finish hands flags to the hero's statistics and to GiveSpells, and takes
// body as the hero's model when the game has none yet; StepClass passes body to SetupPreview,
// whose branches know 10, 20 and 25.
struct iClass {
    int32_t nameCondition; // interface message (100, 0, c, 1)
    int32_t flags;
    int32_t body;
};
constexpr iClass kClassTable[KzHeroCreatePage::kClasses] = {{2, 1, 10},  {3, 2, 10},  {4, 4, 10},
                                                            {5, 20, 20}, {6, 33, 25}, {94, 8, 10}};

// The starting values of statistics 0-18 of classes 0-4 (row 5 is an
// import's, kept by the page).
constexpr int32_t kStartingValues[5][KzHeroCreatePage::kStats] = {
    {350, 300, 320, 320, 300, 300, 350, 350, 0, 300, 0, 300, 0, 0, 0, 0, 330, 320, 0},
    {250, 350, 300, 300, 300, 300, 300, 300, 350, 0, 0, 0, 0, 0, 0, 0, 296, 310, 350},
    {250, 300, 350, 250, 300, 250, 300, 320, 0, 350, 300, 300, 300, 300, 0, 0, 313, 335, 0},
    {320, 320, 320, 300, 300, 300, 320, 320, 0, 320, 300, 0, 300, 300, 0, 0, 320, 320, 0},
    {370, 270, 300, 350, 300, 300, 350, 320, 0, 300, 0, 350, 0, 0, 0, 0, 336, 310, 0},
};

// The classes the arrows step through, by situation (-1 skipped): without
// and with a network session, each without and with an imported hero.
constexpr int32_t kOffered[4][KzHeroCreatePage::kClasses] = {
    {0, 1, 2, -1, -1, -1}, {0, 1, 2, 3, 4, -1}, {0, 1, 2, -1, -1, 5}, {0, 1, 2, 3, 4, 5}};

// Starting items: id, count and the quick slot it goes into (-1 none).
struct iItem {
    int32_t id;
    int32_t count;
    int32_t quickSlot;
};
// Id 0 stops the loop in GiveStartingItems. The longest row, class 3, has five items and this
// entry, which fills all six places, so a sixth item needs a wider table.
constexpr iItem kEnd{0, 0, -1};
constexpr iItem kClassItems[KzHeroCreatePage::kClasses][6] = {
    {{101121, 1, 0}, {101101, 1, -1}, {101104, 1, -1}, kEnd},
    {{101110, 1, 0}, kEnd},
    {{101110, 1, 0}, {101106, 1, -1}, kEnd},
    {{101116, 20, 0}, {101160, 1, 1}, {101121, 1, -1}, {101114, 1, -1}, {101106, 1, -1}, kEnd},
    {{101117, 1, 0}, {101118, 5, 1}, {101101, 1, -1}, {101104, 1, -1}, {101108, 1, -1}, kEnd},
    {{101123, 1, 0}, {101102, 1, -1}, {101104, 1, -1}, kEnd},
};
constexpr int32_t kLockpicks = 101160;

// Spell values 0-28 of heroes with class flag 2, and of the others.
constexpr int32_t kMageSpells[KzHeroCreatePage::kSpells] = {250, 200, 200, 250, 300, 200, 250, 200, 200, 200,
                                                            0,   300, 200, 200, 200, 200, 200, 200, 0,   300,
                                                            0,   0,   0,   0,   0,   0,   0,   0,   0};
constexpr int32_t kOtherSpells[KzHeroCreatePage::kSpells] = {
    0, 0, 0, 200, 200, 150, 150, 0, 100, 0, 0, 200, 0, 0, 150, 0, 150, 0, 0, 200, 0, 0, 0, 0, 0, 0, 0, 0, 0};
constexpr int32_t kMageQuickSpells[3] = {101504, 101514, 101511};

// Never returns null, so the result can go straight into a label or box: a missing tree or text
// gives an empty string. The interface manager itself must exist.
const char* iUi(int32_t noun, int32_t verb, int32_t condition) {
    const char* text = gKzInterfaceMgr->uiTree != nullptr
                           ? gKzInterfaceMgr->uiTree->GetText(noun, verb, condition, 1)
                           : nullptr;
    return text != nullptr ? text : "";
}

// Where the row of a statistic stands: its picture, label and field.
struct iRowPlace {
    KzPoint picture;
    KzPoint label;
    int32_t labelAlignment;
    int32_t labelStyle;
    KzPoint help;
    KzRect field;
};

// Turns a place within a column into screen positions. The side columns step 28 pixels down and
// the bottom one 58 to the right: index 2 of column 0 has y = 139 + 56 = 195 and its field spans
// 184 to 195; index 1 of column 2 has x = 194.
iRowPlace iPlaceOf(int32_t column, int32_t index) {
    if (column == 0) {
        const int32_t y = 139 + 28 * index;
        return {{317, y - 17}, {313, y}, 2, 2, {266, y + 3}, {322, y - 11, 349, y}};
    }
    if (column == 1) {
        const int32_t y = 139 + 28 * index;
        return {{406, y - 17}, {448, y}, 0, 2, {498, y + 3}, {411, y - 13, 438, y}};
    }
    const int32_t x = 136 + 58 * index;
    return {{x - 24, 320}, {x, 362}, 1, 3, {x, 372}, {x - 13, 327, x + 14, 340}};
}

// The hero's entry of an item, or null.
KzInventoryItem* iEntry(int32_t id) {
    return gKzInventoryMgr != nullptr ? gKzInventoryMgr->Find(id, KzInventoryMgr::kHero) : nullptr;
}

// Does nothing without an inventory manager or for an id that is no item. The entry goes in
// through Merge under the hero's owner constant, so this works before the KzHero object exists, as
// Finish needs.
void iGive(int32_t id, int32_t count, int32_t enchanted = 0) {
    if (gKzInventoryMgr == nullptr || !KzInventoryMgr::IsItem(id)) {
        return;
    }
    auto* entry = new KzInventoryItem(id, count, KzInventoryMgr::kHero);
    entry->enchanted = enchanted;
    gKzInventoryMgr->Merge(entry, 0);
}

// Works only on an item the hero already has, so the item must be given first; otherwise the slot
// is left as it was.
void iIntoQuickSlot(int32_t slot, int32_t id) {
    if (KzInventoryItem* entry = iEntry(id)) {
        gKzInterfaceMgr->SetQuickSlot(slot, entry);
    }
}

} // namespace

void KzShowHeroCreation(int32_t mode) {
    gKzInterfaceMgr->ShowPage(new KzHeroCreatePage(mode), 1);
}

// The statistics shown: fourteen editable in two columns, then the three
// pools and statistic 5.
const KzHeroCreatePage::LayoutRow KzHeroCreatePage::kLayout[kLayoutRows + 1] = {
    {0, 0, kGrey},
    {0, 1, kGrey},
    {0, 2, kGrey},
    {0, 3, kGrey},
    {0, 4, kGrey},
    {0, 8, kGrey},
    {0, 15, kGrey},
    {1, 6, kGrey},
    {1, 7, kGrey},
    {1, 9, kGrey},
    {1, 10, kGrey},
    {1, 11, kGrey},
    {1, 12, kGrey},
    {1, 13, kGrey},
    {2, 16, {1.0, 0.6, 0.6}},
    {2, 17, {0.6, 1.0, 0.6}},
    {2, 18, {0.6, 0.6, 1.0}},
    {2, 5, {1.0, 0.6, 0.6}},
    {-1, 0, kBlack},
};

KzHeroCreatePage::KzHeroCreatePage(int32_t creationMode) : mode(creationMode) {
    helpTree = new KzMessageTree(kHelpFile);
    LoadBackground(101000);
    // Used for the plain interface texts; iUi serves those that need a noun, verb and condition.
    const auto ui = [](int32_t n) { return gKzInterfaceMgr->UiText(n); };
    AddElement(new KzPicture(KzPoint{120, 81}, 120016));
    AddElement(new KzLabel(KzPoint{320, 103}, ui(90), 1, kBlack, 1));
    AddElement(new KzPicture(KzPoint{118, 122}, 120048));
    AddElement(new KzPicture(KzPoint{134, 295}, 120025));
    previousClassButton = new KzButton(KzPoint{108, 292}, nullptr, 120006, 0, 3);
    nextClassButton = new KzButton(KzPoint{199, 292}, nullptr, 120007, 0, 3);
    AddElement(previousClassButton);
    AddElement(nextClassButton);
    classLabel = new KzLabel(KzPoint{168, 307}, iUi(100, 0, kClassTable[0].nameCondition), 2, kBlack, 1);
    AddElement(classLabel);
    preview = new KzModelView(10, KzRect{128, 131, 208, 286});
    AddElement(preview);
    importButton = new KzButton(KzPoint{125, 368}, ui(75), kButtonPicture, 0, 3);
    acceptButton = new KzButton(KzPoint{437, 368}, ui(92), kButtonPicture, 0, 3);
    cancelButton = new KzButton(KzPoint{281, 368}, ui(2), kButtonPicture, 0, 3);
    AddElement(importButton);
    AddElement(acceptButton);
    AddElement(cancelButton);
    AddElement(new KzLabel(KzPoint{408, 347}, ui(56), 3, kBlack, 2));
    nameField = new KzTextField(KzRect{414, 332, 514, 351}, kMostName, 0, 2, kWhite);
    nameField->borderColour = KzVector{0.9, 0.65, 0.4};
    AddElement(nameField);
    nameField->SetText(ui(102));
    // The name field holds the page's focus from the start, separately from focusRow, which marks
    // the statistic that plus and minus change.
    focus = nameField;
    nameField->SetFocus(1);
    AddElement(new KzPicture(KzPoint{355, 203}, 120046));
    pointsField = new KzNumberField(KzRect{366, 210, 393, 223}, kStartingPoints, 2, kWhite, 1);
    AddElement(pointsField);
    plusButton = new KzButton(KzPoint{366, 161}, nullptr, 120004, 0, 3);
    minusButton = new KzButton(KzPoint{366, 236}, nullptr, 120005, 0, 3);
    AddElement(plusButton);
    AddElement(minusButton);
    // Counts the rows placed so far in each column, so the order within kLayout decides the place
    // on screen. Statistic 8 is the sixth row of column 0 and gets index 5, y = 279.
    int32_t inColumn[3] = {0, 0, 0};
    for (int32_t row = 0; kLayout[row].column >= 0; ++row) {
        const LayoutRow& layout = kLayout[row];
        const iRowPlace place = iPlaceOf(layout.column, inColumn[layout.column]++);
        AddElement(new KzPicture(place.picture, layout.column == 2 ? 120046 : 120028));
        statLabels[row] = new KzLabel(place.label, iUi(101, 0, 8 + layout.statistic), place.labelStyle,
                                      kBlack, place.labelAlignment);
        AddElement(statLabels[row]);
        const char* help = helpTree->GetText(1, 8, kHelpTexts[layout.statistic], 1);
        // A statistic without a help text still gets its label, only without the help.
        if (help != nullptr) {
            statLabels[row]->SetText(help, place.help, 0, 1);
        }
        statFields[row] =
            new KzNumberField(place.field, kStartingValues[0][layout.statistic], 2, layout.colour, 1);
        AddElement(statFields[row]);
        // The pools' fields stand in both arrays: UpdateDerived writes them through derivedFields,
        // and Finish reads them by layout row like the others.
        if (layout.statistic >= KzStats::kHealth) {
            derivedFields[layout.statistic - KzStats::kHealth] = statFields[row];
        }
    }
    // Marks row 0 as chosen, matching the initial focusRow of 0; FocusOn takes these colours back
    // when another row is picked.
    statFields[0]->colour = kWhite;
    statLabels[0]->colour = kWhite;
    // The box of the points left between the columns says what it holds.
    AddElement(new KzLabel(KzPoint{379, 199}, ui(kPointsCaption), 3, kBlack, 1));
    // Body 10 is that of class 0, which classShown and valueRow start with. The fields were filled
    // from the same row above, whose pool values already equal what UpdateDerived would compute:
    // (350 + 2 * 320) / 3 = 330, 320 and 0.
    SetupPreview(10);
    music = KzStartHeldSound(kMusic, 1, -1, 0);
}

KzHeroCreatePage::~KzHeroCreatePage() {
    delete helpTree;
    KzFadeOutHeldSound(music, 250);
}

// Searches only the first fourteen rows, so kLayout must keep its editable rows in front. A result
// of 0 is also the true row of statistic 0, so it does not tell the caller that nothing was found.
int32_t KzHeroCreatePage::LayoutRowOfStat(int32_t statistic) {
    for (int32_t row = 0; row < kEditableRows; ++row) {
        if (kLayout[row].statistic == statistic) {
            return row;
        }
    }
    return 0;
}

// Reads the value now on the page, with points spent, unlike StartingValue. Statistic 14 has no
// row in kLayout and therefore reads as 0.
int32_t KzHeroCreatePage::FieldValue(int32_t statistic) const {
    for (int32_t row = 0; kLayout[row].column >= 0; ++row) {
        if (kLayout[row].statistic == statistic) {
            return statFields[row]->value;
        }
    }
    return 0;
}

int32_t KzHeroCreatePage::StartingValue(int32_t statistic) const {
    // kStartingValues has rows 0 to 4 only, so row 5 must be answered from importValues and never
    // reach the table.
    return valueRow == kImportRow ? importValues[statistic] : kStartingValues[valueRow][statistic];
}

// Divisions drop the remainder. With statistic 8 at 0 the third pool stays 0 whatever statistic 1
// is; once 8 is bought at 100 with statistic 1 at 300, the pool becomes (300 + 200) / 3 = 166.
void KzHeroCreatePage::UpdateDerived() {
    const int32_t s8 = FieldValue(8);
    derivedFields[0]->SetValue((FieldValue(0) + 2 * FieldValue(3)) / 3);
    derivedFields[1]->SetValue((FieldValue(2) + FieldValue(3)) / 2);
    derivedFields[2]->SetValue(s8 != 0 ? (FieldValue(1) + 2 * s8) / 3 : 0);
}

// Refills every field, so points already spent are undone. For an import, importValues and
// importStatus must be set beforehand, since both are read here.
void KzHeroCreatePage::SetClassStats(int32_t row) {
    valueRow = row;
    for (int32_t r = 0; kLayout[r].column >= 0; ++r) {
        statFields[r]->SetValue(StartingValue(kLayout[r].statistic));
    }
    // Must follow the loop, as it replaces the pool values just copied from the row: class 1 lists
    // 296 for statistic 16, but the field ends at (250 + 2 * 300) / 3 = 283.
    UpdateDerived();
    // With 0 points an import of our own format stays as it came: Plus lacks points and Minus
    // finds each value at its floor. Accepting it then asks no question.
    pointsField->SetValue(row == kImportRow && importStatus == kKzImportOwnFormat ? 0 : kStartingPoints);
}

void KzHeroCreatePage::Remark(int32_t n) {
    KzRules().ShowMessage(1, 8, n, 1, 0);
}

const int32_t* KzHeroCreatePage::OfferedClasses() const {
    // Adds 1 for a network game and 2 once an import has succeeded: an imported hero in a single
    // game gives index 2, the row {0, 1, 2, -1, -1, 5}.
    return kOffered[(KzNetworkGame() ? 1 : 0) + (importStatus != 0 ? 2 : 0)];
}

// For body 10 the pose comes from classShown, so callers set that first. Without a body model the
// view is left unposed.
void KzHeroCreatePage::SetupPreview(int32_t body) {
    preview->DetachParts();
    preview->SetBodyModel(body);
    KzModelInstance* const instance = preview->Body();
    if (instance == nullptr) {
        return;
    }
    struct iPose {
        int32_t animation;
        // Pairs of a part number and the show count given to it; 0 hides the part.
        int32_t counts[13][2];
        int32_t item1;
        int32_t item2;
        bool tinted;
    };
    static const iPose kFighter{91,
                                {{9, 1},
                                 {10, 0},
                                 {14, 1},
                                 {13, 0},
                                 {6, 0},
                                 {8, 1},
                                 {7, 0},
                                 {17, 0},
                                 {18, 1},
                                 {19, 0},
                                 {20, 0},
                                 {21, 1},
                                 {22, 0}},
                                221,
                                0,
                                false};
    static const iPose kMage{90,
                             {{9, 0},
                              {10, 1},
                              {14, 1},
                              {13, 0},
                              {6, 1},
                              {8, 0},
                              {7, 0},
                              {17, 1},
                              {18, 0},
                              {19, 0},
                              {20, 1},
                              {21, 0},
                              {22, 0}},
                             337,
                             0,
                             true};
    static const iPose kThief{92,
                              {{9, 0},
                               {10, 1},
                               {14, 1},
                               {13, 0},
                               {6, 1},
                               {8, 0},
                               {7, 0},
                               {17, 0},
                               {18, 0},
                               {19, 1},
                               {20, 0},
                               {21, 0},
                               {22, 1}},
                              210,
                              0,
                              false};
    const double pi = KzMath::pi;
    if (body == 10) {
        // A copy, because the poses are shared constants and class 5 changes its items below.
        // Classes other than 1 and 2 stand in the fighter's pose.
        iPose pose = classShown == 1 ? kMage : classShown == 2 ? kThief : kFighter;
        if (classShown == 5) {
            pose.item1 = 223;
            pose.item2 = 202;
        }
        instance->SetAnimation(pose.animation);
        // Hides and shows the parts by the pairs of the pose, so one body model serves classes 0,
        // 1, 2 and 5 with different looks.
        for (const auto& [part, count] : pose.counts) {
            instance->SetPartShowCount(part, count);
        }
        preview->SetItemModel1(pose.item1, 14, KzVector{8.0, -2.0, -12.0},
                               KzMatrix::RotationZ(-pi / 2) * KzMatrix::RotationX(pi / 2));
        if (pose.item2 != 0) {
            preview->SetItemModel2(pose.item2, 11, KzVector{0.0, 2.0, 8.0},
                                   KzMatrix::RotationY(-pi / 2) * KzMatrix::RotationZ(-0.1) *
                                       KzMatrix::RotationX(pi / 2));
        }
        if (pose.tinted) {
            preview->AttachItemPart(new KzPartTint(KzVector{0.0, 0.3, 1.0}, 1, 0.0, 1.0, 0.001, 6));
        }
    } else if (body == 20 || body == 25) {
        // Both bodies use the fighter's animation and hold no item; the parts listed are hidden
        // and the others are left alone.
        instance->SetAnimation(91);
        static const int32_t kHidden20[] = {10, 16, 8, 7, 22, 23};
        static const int32_t kHidden25[] = {7, 8, 16, 17};
        if (body == 20) {
            for (const int32_t part : kHidden20) {
                instance->SetPartShowCount(part, 0);
            }
        } else {
            for (const int32_t part : kHidden25) {
                instance->SetPartShowCount(part, 0);
            }
        }
    }
    instance->SetFrame(0);
}

void KzHeroCreatePage::FocusOn(int32_t row) {
    KzElement::PlaySound(kSelectSound);
    // The old row is reset before the new one is lit, so choosing the row that already has the
    // focus leaves it lit. Grey is right for the reset because only editable rows get the focus
    // and kLayout gives all of those grey fields.
    statFields[focusRow]->colour = kGrey;
    statLabels[focusRow]->colour = kBlack;
    statFields[row]->colour = kWhite;
    statLabels[row]->colour = kWhite;
    focusRow = row;
    Draw();
}

// A step costs 10 points and adds 10. A statistic at 0 cannot creep up: its first step costs 100
// and gives 100, so of 150 points 50 remain, enough for five more steps to 150.
void KzHeroCreatePage::Plus() {
    const int32_t statistic = kLayout[focusRow].statistic;
    KzNumberField* const field = statFields[focusRow];
    const int32_t v = field->value;
    const int32_t p = pointsField->value;
    // Checked before the upper limit, so with no points left the remark is 35 even for a statistic
    // at its maximum.
    if (p < 10) {
        Remark(35);
        return;
    }
    // The last step allowed is from 390 to 400.
    if (v > 390) {
        Remark(33);
        return;
    }
    if (v == 0) {
        if (p < 100) {
            Remark(32);
            return;
        }
        // An imported hero who takes up magic starts with the spells of
        // heroes without class flag 2.
        if (valueRow == kImportRow && statistic == KzStats::kMagicSkill) {
            std::copy(std::begin(kOtherSpells), std::end(kOtherSpells), importSpells);
            importSpells[10] = 0;
        }
        // Shown together with the change, unlike the other remarks here, which come with a
        // refusal.
        Remark(31);
        field->SetValue(100);
        pointsField->SetValue(p - 100);
    } else {
        field->SetValue(v + 10);
        pointsField->SetValue(p - 10);
    }
    UpdateDerived();
}

// Undoes Plus step by step and returns its price, but never goes below the starting value. A
// statistic that starts at 350 and was raised to 370 can be lowered twice, then gets remark 34.
void KzHeroCreatePage::Minus() {
    KzNumberField* const field = statFields[focusRow];
    const int32_t v = field->value;
    const int32_t b = StartingValue(kLayout[focusRow].statistic);
    const int32_t p = pointsField->value;
    if (v <= b) {
        Remark(34);
        return;
    }
    // The way back over the 100-point purchase: from 110 a step leads to 100, the next straight to
    // 0 with 100 points returned. A statistic that starts above 0 takes the ordinary step at 100.
    if (v == 100 && b == 0) {
        field->SetValue(0);
        pointsField->SetValue(p + 100);
    } else {
        field->SetValue(v - 10);
        pointsField->SetValue(p + 10);
    }
    UpdateDerived();
}

void KzHeroCreatePage::StepClass(int32_t direction) {
    const int32_t* offered = OfferedClasses();
    int32_t at = -1;
    for (int32_t i = 0; i < kClasses; ++i) {
        // Looks for valueRow and not classShown, since after an import the row is 5 while the
        // class shown may be 0, 1 or 2.
        if (offered[i] == valueRow) {
            at = i;
        }
    }
    int32_t chosen = 0;
    if (at >= 0) {
        do {
            // Adding kClasses keeps the remainder from going negative: from 0 backwards it is (0 -
            // 1 + 6) % 6 = 5. The loop always ends, because the entry it started from is itself
            // offered.
            at = (at + direction + kClasses) % kClasses;
        } while (offered[at] < 0);
        chosen = offered[at];
    }
    // Set before SetupPreview, which reads it for the pose.
    classShown = chosen;
    SetClassStats(chosen);
    // Clearing the first pair empties the whole list, as Finish stops at item 0. Items of an
    // import are thus dropped as soon as the class is changed by the arrows, even on a return to
    // row 5.
    importedItems[0] = 0;
    importedItems[1] = 0;
    SetupPreview(kClassTable[chosen].body);
    classLabel->SetLabelText(iUi(100, 0, kClassTable[chosen].nameCondition));
    Draw();
}

void KzHeroCreatePage::OnKey(int32_t key) {
    const int32_t low = key & 0xFF;
    switch (low) {
    case 9: {
        const bool back = (gKzGame->modifiers & 1) != 0;
        // Going back adds 13 and wraps at 14: from row 5 to 4, from row 0 to 13. The step runs
        // through OnCommand, so it acts just like choosing the field itself.
        const int32_t row = (focusRow + (back ? kEditableRows - 1 : 1)) % kEditableRows;
        OnCommand(statFields[row]);
        break;
    }
    case 13:
        if (acceptButton->held == 0) {
            KzElement::PlaySound(kEnterReleaseSound);
            OnCommand(acceptButton); // the page may be gone afterwards
        }
        break;
    case 27:
        OnCommand(cancelButton);
        break;
    case 30:
        OnCommand(plusButton);
        break;
    case 31:
        OnCommand(minusButton);
        break;
    default:
        // Gets the whole key, not only the low byte tested above.
        KzPage::OnKey(key);
        break;
    }
}

// Returns 1 when the element was one of the page's own controls and 0 otherwise. After accept or
// cancel the page may be gone, so callers must not use it without care for that.
int32_t KzHeroCreatePage::OnCommand(KzElement* element) {
    if (element == nullptr || element == KzNoElement()) {
        return 0;
    }
    gKzInterfaceMgr->EraseNarration();
    if (element == acceptButton) {
        if (pointsField->value == 0) {
            Finish(); // gone from here on
        } else {
            // Show does not give the answer here; it arrives in OnQuestionAnswered, which gets
            // this page back through the argument. Until then nothing has been built.
            KzMessageBoxPage::Show(iUi(175, 8, 115), gKzInterfaceMgr->UiText(134),
                                   gKzInterfaceMgr->UiText(133), nullptr, OnQuestionAnswered,
                                   reinterpret_cast<KzCallbackArg>(this));
        }
        return 1;
    }
    if (element == cancelButton) {
        // Nothing of the page is used after this call, only the interface manager.
        gKzInterfaceMgr->ClosePage(this);
        gKzInterfaceMgr->SwitchScreen(0);
        return 1;
    }
    if (element == importButton) {
        KzFilePage::Open(KzFilePage::kImport, OnImportChosen, reinterpret_cast<KzCallbackArg>(this));
        return 1;
    }
    if (element == plusButton) {
        Plus();
        return 1;
    }
    if (element == minusButton) {
        Minus();
        return 1;
    }
    if (element == previousClassButton || element == nextClassButton) {
        StepClass(element == nextClassButton ? 1 : -1);
        return 1;
    }
    for (int32_t row = 0; row < kEditableRows; ++row) {
        if (element == statFields[row] || element == statLabels[row]) {
            FocusOn(row);
            return 1;
        }
    }
    return 0;
}

void KzHeroCreatePage::OnQuestionAnswered(void* box, KzCallbackArg argument) {
    if (static_cast<KzMessageBoxPage*>(box)->result == 2) {
        reinterpret_cast<KzHeroCreatePage*>(argument)->Finish();
    }
}

void KzHeroCreatePage::OnImportChosen(KzFilePage* filePage, KzCallbackArg argument) {
    auto* page = reinterpret_cast<KzHeroCreatePage*>(argument);
    char path[KzFilePage::kPathSize];
    KzFile file;
    // No path or a file that does not open ends the import without a message; the page is only
    // drawn again.
    if (filePage->BuildPath(path, sizeof path) == 0 || file.Open(path, 0, 0) != 0) {
        page->Draw();
        return;
    }
    // The file is read into locals first, and the page takes the values over only once the status
    // is known to be good.
    KzCharacterRecord record;
    int32_t pairs[2 * kMostImportedItems];
    const int32_t status = ImportCharacter(file, record, pairs, kMostImportedItems);
    file.Close();
    if (status <= 0) {
        // A file the import refuses changes nothing of the page.
        const char* text = iUi(209, 0, status == kKzImportRejected ? 118 : 0);
        gKzInterfaceMgr->ShowNarration(text, kWhite);
        page->Draw();
        return;
    }
    // Must come before SetClassStats, which reads it to choose between 0 and 150 points; it also
    // makes OfferedClasses include row 5.
    page->importStatus = status;
    std::copy(std::begin(pairs), std::end(pairs), page->importedItems);
    const int32_t flags = record.classFlags;
    // Bit 8 is tested alone and wins over the others, while 4 and 2 must be the only flags set: 12
    // gives class 5, 4 gives class 2, and 20 falls through to class 0. All four results have body
    // 10, as passed to SetupPreview below.
    page->classShown = (flags & 8) != 0 ? 5 : flags == 4 ? 2 : flags == 2 ? 1 : 0;
    page->classLabel->SetLabelText(iUi(100, 0, kClassTable[page->classShown].nameCondition));
    char name[kMostName + 1];
    CopyText(record.name, name, sizeof name);
    page->nameField->SetText(name);
    for (int32_t s = 0; s < KzStats::kAttributeCount; ++s) {
        const int32_t v = std::clamp(record.statistics[s], 0, KzStats::kMaxValue);
        // Rounds up to a multiple of 10 so that the steps of Plus and Minus fit: 341 becomes 350,
        // 340 stays, and 1 becomes 10, so a skill the hero has is never rounded away to 0.
        page->importValues[s] = (v + 9) / 10 * 10;
    }
    const bool magic = record.statistics[KzStats::kMagicSkill] > 0;
    for (int32_t i = 0; i < kSpells; ++i) {
        page->importSpells[i] = magic ? std::clamp(record.spells[i], 0, KzStats::kMaxValue) : 0;
    }
    page->importSpells[10] = 0;
    page->SetClassStats(kImportRow);
    page->SetupPreview(10);
    page->Draw();
}

// An import of our own format gets only the two items at the end, on top of those it brought; any
// other hero also gets money, the items of its class and, in a network game, a few more.
void KzHeroCreatePage::GiveStartingItems() {
    if (importStatus != kKzImportOwnFormat) {
        iGive(kMoney, 200);
        for (const iItem& item : kClassItems[classShown]) {
            if (item.id == 0) {
                break;
            }
            // Given before the quick slot is set, because iIntoQuickSlot looks the item up in the
            // inventory.
            iGive(item.id, item.count);
            if (item.quickSlot >= 0) {
                iIntoQuickSlot(item.quickSlot, item.id);
            }
        }
        if (KzNetworkGame()) {
            iGive(101190, 1);
            iGive(101194, 1);
            iGive(101195, 1, 1);
            if (classShown == 2 || classShown == 3) {
                iGive(101154, 1);
            }
        }
    }
    iGive(101161, 1);
    iGive(101152, 5);
}

// Without the magic skill all spell values are cleared and no quick slot is touched. Otherwise an
// import's own values go before the table of its class.
void KzHeroCreatePage::GiveSpells(KzHero& hero, int32_t classFlags) {
    KzHeroStats& stats = hero.stats;
    if (FieldValue(KzStats::kMagicSkill) == 0) {
        for (int32_t i = 0; i < kSpells; ++i) {
            stats.SetSpellValue(i, 0);
        }
        return;
    }
    const int32_t* values = valueRow == kImportRow                  ? importSpells
                            : (classFlags & kKzClassMagicUser) != 0 ? kMageSpells
                                                                    : kOtherSpells;
    for (int32_t i = 0; i < kSpells; ++i) {
        stats.SetSpellValue(i, values[i]);
        if (values[i] > 0) {
            // Spells at 0 are not learned, and the others are learned with at least 200: spell 5
            // of the second table is set to 150 but passed to LearnSpell as 200.
            stats.LearnSpell(i, std::max(values[i], 200));
        }
    }
    // Runs after the spells are learned, since a slot is only filled from an inventory entry.
    // Finish calls this after placing the lockpicks in slot 1, so for these heroes the first spell
    // can take that slot.
    if ((classFlags & kKzClassMagicUser) != 0) {
        for (int32_t slot = 1; slot <= 3; ++slot) {
            iIntoQuickSlot(slot, kMageQuickSpells[slot - 1]);
        }
    }
}

// The order matters throughout: fresh game state, items, world, id, hero, statistics, and then
// what is computed from the statistics.
void KzHeroCreatePage::Finish() {
    KzGame& game = *gKzGame;
    game.gameState->Reset(game.profile.settings[KzProfile::kDifficulty]);
    const int32_t classFlags = kClassTable[classShown].flags;
    GiveStartingItems();
    // A model already chosen for the game is kept; the body of the class only fills the gap.
    if (game.heroModel == 0) {
        game.heroModel = kClassTable[classShown].body;
    }
    // Imported items: only ids of the item table, in counts the inventory
    // holds.
    for (int32_t i = 0; i + 1 < 2 * kMostImportedItems && importedItems[i] != 0; i += 2) {
        const int32_t count = std::min(importedItems[i + 1], KzInventoryMgr::kMaxCount);
        if (count > 0) {
            iGive(importedItems[i], count);
        }
    }
    // The world of a new game (a client's comes from its host) is set up
    // before the hero takes its id, since setting up starts the ids afresh.
    const bool newWorld = mode != 2 && gKzWorldMgr != nullptr;
    if (newWorld) {
        gKzWorldMgr->SetUpNewGame();
    }
    const int32_t id = gKzWorldMgr != nullptr ? gKzWorldMgr->TakeObjectId() : 0;
    const int32_t player = gKzNetMgr != nullptr ? gKzNetMgr->ownPlayerId : 0;
    // The network manager knows the hero by its id; a joiner's comes with the
    // host's welcome.
    if (gKzNetMgr != nullptr && mode != 2) {
        gKzNetMgr->ownHeroId = id;
    }
    auto* hero = new KzHero(id, game.heroModel, nameField->text, player);
    game.hero = hero;
    KzHeroStats& stats = hero->stats;
    stats.SetClassFlags(classFlags);
    CopyText(nameField->text, stats.name, sizeof stats.name);
    // Writes all eighteen rows shown, pools included, and so must run before the test of statistic
    // 13 and RestorePools below.
    for (int32_t row = 0; kLayout[row].column >= 0; ++row) {
        stats.SetStat(kLayout[row].statistic, statFields[row]->value);
    }
    if (stats.GetRaw(13) > 0) {
        // Class 3 already has the picks from its item list, so only heroes without them, such as
        // class 2, get a set here. Either way they go into quick slot 1.
        if (iEntry(kLockpicks) == nullptr) {
            iGive(kLockpicks, 1);
        }
        iIntoQuickSlot(1, kLockpicks);
    }
    GiveSpells(*hero, classFlags);
    stats.RestorePools(1.0);
    stats.AdjustStanding(0);
    stats.CompleteHero();
    game.UpdateDisplay();
    // Copied out because closing the page ends its members; what follows uses only locals and
    // globals.
    const int32_t creationMode = mode;
    gKzInterfaceMgr->ClosePage(this); // gone from here on
    // For host and join a session page that opens takes over, and the world is not entered from
    // here. Mode 0 goes straight on.
    if (creationMode != 0 && gKzNetMgr != nullptr && gKzNetMgr->ShowSessionPage(creationMode) != 0) {
        return;
    }
    // Without a session page the game goes on alone, in a world of its own.
    if (!newWorld && gKzWorldMgr != nullptr) {
        gKzWorldMgr->SetUpNewGame();
        // The first id was taken before this world was set up, and setting up starts the ids
        // afresh, so the hero needs a new one and the network manager must be told the same.
        hero->id = gKzWorldMgr->TakeObjectId();
        if (gKzNetMgr != nullptr) {
            gKzNetMgr->ownHeroId = hero->id;
        }
    }
    EnterGameWorld(0);
}
