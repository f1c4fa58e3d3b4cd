/*
 * Shows the betting board, settles past bets as it opens and takes the hero's entry for a week's
 * fifth contest. Open builds the page from an element table, brings the book up to date, fills the
 * rows in Prepare and then lets ShowResults settle, pay and correct the rows for the current
 * stage: weeks, final series, or the time outside both. Clicks arrive at the static Command, which
 * finds the board through the shared pointer open. The cached sum money stands for purse and
 * deposit together, so each payment must change it along with the real amounts.
 */
#include "game/rooms/money/KzBettingPage.h"

#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/rooms/money/KzAmountEntry.h"
#include "game/rooms/money/KzBetPage.h"
#include "game/ui/KzButton.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzLabel.h"
#include "game/ui/KzMessageBoxPage.h"
#include "game/world/KzHero.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

KzBettingPage* KzBettingPage::open = nullptr;
KzBettingClock KzBettingPage::clock;

namespace {

constexpr int32_t kTextFile = 257;
constexpr int32_t kNameFile = 199;
constexpr int16_t kNoun = 1;
constexpr int32_t kGrey = 4, kRed = 8, kWhite = 11;
// 72000 / 3600 = 20, so today's row closes once the clock has passed 20:00.
constexpr double kLateInTheDay = 72000.0; // seconds: today's contest is on
constexpr int32_t kClosedText = 141;      // interface message
constexpr int32_t kEscape = 27, kEnter = 13;
constexpr int32_t kPressSound = 60347, kReleaseSound = 60346, kSeriesWonSound = 60431;
constexpr int32_t kPurseReserve = 50;
constexpr int32_t kRowOffset[5] = {0, 32, 64, 96, 147}; // the fifth row stands apart
constexpr int32_t kRulesList = 2;

} // namespace

KzBettingPage::KzBettingPage() : KzKitPage(Command), kit(gKzRoomServices) {}

// Clearing open here also serves the failure path in Open, where a half-built board is deleted and
// a later attempt must find none open.
KzBettingPage::~KzBettingPage() {
    if (open == this) {
        open = nullptr;
    }
    delete texts;
    delete names;
}

// Returns null if a board is already open or a service is absent, and passes on an exception from
// building. The order of the later steps matters: the daily update must fill the book before it is
// settled, money must be set before ShowResults adds the winnings to it, and Prepare makes the
// hero's name that the result rows use.
KzBettingPage* KzBettingPage::Open() {
    KzRoomServices* services = gKzRoomServices;
    if (open != nullptr || services == nullptr || gKzInterfaceMgr == nullptr || gKzGame == nullptr) {
        return nullptr;
    }
    auto* page = new KzBettingPage;
    open = page;
    try {
        page->kit.interfaceTree = gKzInterfaceMgr->uiTree;
        page->texts = services->CreateMessageTree(kTextFile);
        page->names = services->CreateMessageTree(kNameFile);
        page->Build();
    } catch (...) {
        delete page; // a missing file or picture: no board, none left open
        throw;
    }
    GameStateBlock& state = services->state;
    KzBettingDailyUpdate(state, clock, [](int32_t n) { return gKzGame->Random(n); });
    page->day = KzBettingDayOf(state);
    page->money = KzSaturate32(int64_t{services->GetMoney()} + state.deposit);
    page->Prepare();
    page->ShowResults();
    return page;
}

const char* KzBettingPage::Text(int32_t n) const {
    const char* text = texts != nullptr ? texts->GetText(kNoun, 8, n, 1) : nullptr;
    return text != nullptr ? text : "";
}

// Contestant 0 has two names: the shortened name of the hero when heroPlays is set, otherwise the
// entry for 0 in the name file, which Prepare puts in places where the hero is not shown by name.
const char* KzBettingPage::Name(int32_t contestant, bool heroPlays) const {
    if (contestant == kKzHero && heroPlays) {
        return heroName;
    }
    const char* name = names != nullptr ? names->GetText(contestant, 4, 1, 1) : nullptr;
    return name != nullptr ? name : "";
}

KzElement* KzBettingPage::ElementAt(int32_t number) const {
    return number >= 1 && number <= kElementCount ? table[number].element : nullptr;
}

// A number outside the table or an element of another kind gives null, and SetText and SetColour
// then do nothing. The row buttons are reached by static_cast instead, which has no such check, so
// their numbers must be right.
KzLabel* KzBettingPage::LabelAt(int32_t number) const {
    return dynamic_cast<KzLabel*>(ElementAt(number));
}

void KzBettingPage::SetText(int32_t number, const char* text) {
    if (KzLabel* label = LabelAt(number)) {
        label->SetLabelText(text);
    }
}

void KzBettingPage::SetColour(int32_t number, int32_t colour) {
    if (KzLabel* label = LabelAt(number)) {
        label->colour = KzPageKit::Colour(colour);
    }
}

bool KzBettingPage::Entered() const {
    return kit.services->state.Flag(KzEntryFlag(day.week));
}

bool KzBettingPage::AnyStake() const {
    const int32_t* stakes = kit.services->state.counters3;
    return std::any_of(stakes, stakes + kKzContestCount, [](int32_t s) { return s != 0; });
}

// The order of the add calls gives the elements their numbers, as ElementAt uses them as table
// indexes. Entry 0 is the page itself, so the first picture is 1 and the label with text 3 is 4.
// An element inserted in the middle shifts all later numbers, and the constants must follow. The
// texts are given as the address of the member, which Open has filled before this runs.
void KzBettingPage::Build() {
    int32_t n = 0;
    auto add = [&](KzKitElement r, int16_t text = 0, int16_t hover = 0) {
        r.visible = 1;
        if (text != 0) {
            r.tree = &texts;
            r.noun = kNoun;
            r.verb = 8;
            r.condition = text;
        }
        if (hover != 0) {
            r.hoverTree = &texts;
            r.hoverNoun = kNoun;
            r.hoverVerb = 8;
            r.hoverCondition = hover;
        }
        table[n++] = r;
    };
    auto label = [](int32_t x, int32_t y, int32_t alignment = 1, int32_t colour = 0) {
        return KzKitElement{.type = kKzKitLabel,
                            .placed = 1,
                            .x = x,
                            .y = y,
                            .style = 3,
                            .alignment = alignment,
                            .colour = colour};
    };
    auto picture = [](int32_t x, int32_t y, int32_t graphic) {
        return KzKitElement{.type = kKzKitPicture, .placed = 1, .x = x, .y = y, .picture = graphic};
    };
    auto button = [](int32_t x, int32_t y) {
        return KzKitElement{.type = kKzKitButton, .placed = 1, .x = x, .y = y, .picture = 120000, .style = 3};
    };
    table[n++] = KzKitElement{.picture = 120044};
    add(picture(105, 86, 120026));
    KzKitElement title = label(215, 19);
    title.placed = 0;
    title.style = 1;
    add(title, 17);
    KzKitElement subtitle = label(0, 19);
    subtitle.placed = 0;
    add(subtitle, 15);
    add(label(198, 153, 0), 3);
    KzKitElement frame = picture(157, -18, 120012);
    frame.placed = 0;
    add(frame, 0, 54);
    KzKitElement weekName = label(13, 19, 0, kWhite);
    weekName.placed = 0;
    add(weekName);
    const int32_t columns[3] = {119, 223, 327};
    const int16_t headings[3] = {28, 27, 29};
    for (int32_t c = 0; c < 3; ++c) {
        add(label(columns[c] + 44, 178), headings[c]);
        for (int32_t j = 0; j < 5; ++j) {
            // The first column has one hover text for all its rows, the second has 55 to 59 by
            // row, and the third gets none yet because its text depends on the day.
            const int16_t hover = c == 0 ? 54 : c == 1 ? static_cast<int16_t>(55 + j) : 0;
            add(picture(columns[c], 181 + kRowOffset[j], 120012), 0, hover);
        }
        for (int32_t j = 0; j < 5; ++j) {
            add(label(columns[c] + 13, 200 + kRowOffset[j], 0, kWhite));
        }
    }
    for (int32_t j = 0; j < 5; ++j) {
        add(button(431, 181 + kRowOffset[j]), 25, j < 4 ? 62 : 63);
    }
    add(label(320, 322));
    add(label(320, 372));
    add(button(431, 365), 22, 64);
    add(button(119, 365), 44, 66);
    table[n].type = kKzKitEnd;
    KzPage* self = this;
    kit.Build(&self, table, Command, 0);
    // The day pictures take their hover texts as the rows are shown.
    for (int32_t j = 0; j < 5; ++j) {
        KzKitElement& day = table[kDayPicture + j];
        day.hoverTree = &texts;
        day.hoverNoun = kNoun;
        day.hoverVerb = 8;
    }
}

// Keeps the part of the name before the first space, or the whole name if it has none; without a
// hero it is empty. The room for it is the picture's width less 18, measured in the style of the
// label that will show it. The clamp keeps the terminator inside the buffer whatever length is
// reported.
void KzBettingPage::MakeHeroName() {
    const KzHero* hero = gKzGame != nullptr ? gKzGame->hero : nullptr;
    const std::string name = hero != nullptr ? hero->name.substr(0, hero->name.find(' ')) : std::string();
    // Cut by characters to the buffer, then by pixels to the column.
    std::snprintf(heroName, sizeof heroName, "%s", name.c_str());
    const KzKitElement& column = table[kSidePicture];
    const int32_t width = column.right - column.left - 18;
    const KzLabel* side = LabelAt(kSideB + 4);
    const int32_t fits = kit.services->TextFitLength(heroName, width, side != nullptr ? side->style : 3);
    heroName[std::clamp<int32_t>(fits, 0, kHeroNameSize - 1)] = '\0';
}

// Fills the board before anything is settled. In the weeks the fifth row gets its side B only if
// the hero is entered. Outside both the weeks and the series each row shows the file's name for
// contestant 0, and the two lines of text depend on whether the series is over.
void KzBettingPage::Prepare() {
    const GameStateBlock& state = kit.services->state;
    const int64_t seriesEnd = int64_t{state.feeDay} + 4;
    const bool weekly = state.day <= kKzWeeklyContests;
    const bool series = !weekly && state.Flag(kKzFinalSeriesFlag) && state.day <= seriesEnd;
    MakeHeroName();
    if (weekly || series) {
        SetText(kWeekName,
                weekly ? Name(kKzSchedule[std::clamp(day.today, 0, 24)].a, false) : Name(kKzHero, false));
        for (int32_t j = 0; j < 5; ++j) {
            const int32_t r = day.first + j;
            const int32_t colour = r < day.today ? kGrey : kWhite;
            SetText(kSideA + j, Name(kKzSchedule[r].a, series));
            SetColour(kSideA + j, colour);
            if (j < 4 || series || Entered()) {
                SetText(kSideB + j, Name(KzContestantB(state, r), false));
                SetColour(kSideB + j, colour);
                SetColour(kDay + j, r < day.today ? kRed : kWhite);
                kit.SetHoverText(&table[kDayPicture + j], r < day.today ? 144 : 61);
            }
        }
        SetText(kLine1, Text(weekly ? 1 : 14));
        SetText(kLine2, Text(weekly ? 14 : 0));
        return;
    }
    SetText(kWeekName, Name(kKzHero, false));
    for (int32_t j = 0; j < 5; ++j) {
        SetText(kSideA + j, Name(kKzHero, false));
        SetText(kSideB + j, Name(kKzHero, false));
    }
    const bool over = state.day > seriesEnd;
    SetText(kLine1, Text(over ? 8 : 1));
    SetText(kLine2, Text(over ? 7 : 14));
}

void KzBettingPage::HoldRow(int32_t j, int16_t hover) {
    kit.SetHoverText(&table[kDayPicture + j], hover);
    kit.SetHoverText(&table[kRowButton + j], hover);
    static_cast<KzButton*>(ElementAt(kRowButton + j))->Hold();
}

// Today's row is tested for lateness first, then a past row shows its winner, or nothing when it
// has no result, and a coming row shows its day and has its button released. In the weeks row 7
// reads as day 8; in the series row j falls on feeDay + j.
void KzBettingPage::ShowRowState(int32_t j, bool finalSeries) {
    const GameStateBlock& state = kit.services->state;
    const int32_t r = day.first + j;
    auto* button = static_cast<KzButton*>(ElementAt(kRowButton + j));
    const char* text = "";
    if (r == day.today && state.timeOfDay > kLateInTheDay) {
        HoldRow(j, 158);
        text = gKzInterfaceMgr->UiText(kClosedText);
    } else if (r < day.today) {
        const int32_t result = state.counters4[r];
        text = result > 0   ? Name(kKzSchedule[r].a, finalSeries)
               : result < 0 ? Name(KzContestantB(state, r), false)
                            : "";
        button->Hold();
    } else {
        const int64_t dayNumber = finalSeries ? int64_t{state.feeDay} + j : r + 1;
        kit.services->FormatInt(Text(5), dayText[j], sizeof dayText[j], KzSaturate32(dayNumber));
        text = dayText[j];
        button->Release();
    }
    SetText(kDay + j, text);
}

// Relies on KzSettleBets having run, since only 1 and -1 count as announced. A row with a
// withdrawn contestant is held until then. Contestant 8 matters only as side A, because 10 stands
// in for him where he is side B.
void KzBettingPage::ShowWeekRows() {
    const GameStateBlock& state = kit.services->state;
    auto announced = [&](int32_t r) { return state.counters4[r] == 1 || state.counters4[r] == -1; };
    for (int32_t j = 0; j < 4; ++j) {
        const int32_t r = day.first + j;
        const KzContest& c = kKzSchedule[r];
        const bool out =
            !announced(r) && ((state.Flag(kKzSwitchedFlag) && c.a == 8) ||
                              (state.Flag(kKzWithdrawnFlag) && (c.a == 7 || KzContestantB(state, r) == 7)));
        if (out) {
            HoldRow(j, 159);
            SetText(kDay + j, Text(145));
        } else {
            ShowRowState(j, false);
        }
    }
    const int32_t fifth = day.first + 4;
    const KzContest& c = kKzSchedule[fifth];
    withdrawn = !announced(fifth) && ((state.Flag(kKzSwitchedFlag) && c.a == 8) ||
                                      (state.Flag(kKzWithdrawnFlag) && c.a == 7))
                    ? 1
                    : 0;
    auto* button = static_cast<KzButton*>(ElementAt(kRowButton + 4));
    if (withdrawn != 0) {
        // ShowResults looks at the forfeits after the rows are shown, so clearing this one also
        // drops its message.
        settled.forfeit[4] = 0;
        SetText(kDay + 4, "");
        button->Hold();
    }
    if (!Entered()) {
        // The button carries another caption while the hero is not entered, and RunCommand then
        // answers it with the entry question. Enter puts text 25 back, the caption given in Build.
        std::snprintf(button->name, sizeof button->name, "%s", Text(21));
        return;
    }
    SetText(kSideB + 4, heroName);
    if (withdrawn == 0) {
        if (day.today == 4 && state.timeOfDay > kLateInTheDay) {
            SetText(kDay + 4, gKzInterfaceMgr->UiText(kClosedText));
            button->Hold();
        } else {
            kit.services->FormatInt(Text(5), dayText[4], sizeof dayText[4], day.first + 5);
            SetText(kDay + 4, dayText[4]);
        }
    }
}

void KzBettingPage::ShowFinalRows() {
    const GameStateBlock& state = kit.services->state;
    SetText(kWeekName, heroName);
    for (int32_t j = 0; j < 5; ++j) {
        SetText(kSideA + j, heroName);
    }
    for (int32_t j = 0; j < 5; ++j) {
        const int32_t r = day.first + j;
        const int32_t result = state.counters4[r];
        bool given = false;
        // This test comes before the one for forfeits because it clears the mark: a contest
        // against the withdrawn 7 (row 29) is left blank and not reported as forfeited. The flag
        // given keeps ShowRowState from writing over either case.
        if (state.Flag(kKzWithdrawnFlag) && KzContestantB(state, r) == 7 && result != 1 && result != -1) {
            settled.forfeit[j] = 0;
            static_cast<KzButton*>(ElementAt(kRowButton + j))->Hold();
            SetText(kDay + j, "");
            given = true;
        }
        if (settled.forfeit[j] != 0) {
            HoldRow(j, 159);
            SetText(kDay + j, Text(145));
            given = true;
        }
        if (!given) {
            ShowRowState(j, true);
        }
    }
}

// The buttons are held both before the series and after it. The closing display needs the series
// to be over without a forfeit: five days after feeDay today is 30, so all five rows count as past
// and one without a result is enough to prevent it.
void KzBettingPage::ShowAfterRows(bool after) {
    const GameStateBlock& state = kit.services->state;
    const bool forfeited =
        std::any_of(std::begin(settled.forfeit), std::end(settled.forfeit), [](uint8_t f) { return f != 0; });
    if (after && state.Flag(kKzFinalSeriesFlag) && !forfeited) {
        KzElement::PlaySound(kSeriesWonSound);
        for (const int32_t n : {int32_t{4}, int32_t{kLine1}, int32_t{kLine2}}) {
            SetText(n, Text(166));
        }
        SetText(kWeekName, heroName);
        for (int32_t j = 0; j < 5; ++j) {
            for (const int32_t column : {kSideA, kSideB, kDay}) {
                SetText(column + j, heroName);
            }
        }
    }
    for (int32_t j = 0; j < 5; ++j) {
        static_cast<KzButton*>(ElementAt(kRowButton + j))->Hold();
    }
}

// Settling comes first because the rows read the announced results and the forfeits it leaves. The
// winnings go to the purse as a negative payment and are added to money too, so that both agree.
void KzBettingPage::ShowResults() {
    KzRoomServices& s = *kit.services;
    const GameStateBlock& state = s.state;
    settled = KzSettleBets(s.state, day);
    if (settled.winnings > 0) {
        // The one payout: winnings, never below 0.
        const int32_t winnings = KzSaturate32(settled.winnings);
        s.PayMoney(-winnings, 1, 1);
        money = KzSaturate32(int64_t{money} + winnings);
    }
    char count[40], sum[40];
    size_t used = 0;
    auto append = [&](const char* text) {
        // snprintf returns the length it wanted to write, which can exceed the buffer, and a
        // negative value on an error. The limits keep used at the terminator at most, so a full
        // buffer leaves room for 1 byte and further text is dropped.
        used += static_cast<size_t>(
            std::max(0, std::snprintf(results + used, sizeof results - std::min(used, sizeof results - 1),
                                      "%s", text)));
        used = std::min(used, sizeof results - 1);
    };
    results[0] = '\0';
    auto line = [&](int32_t opening, int32_t number, int64_t amount) {
        kit.FormatNumber(number, 0, count, sizeof count);
        kit.FormatNumber(KzSaturate32(amount), 0, sum, sizeof sum);
        append(Text(opening));
        append(count);
        append(Text(number == 1 ? 43 : 40));
        append(sum);
        append(Text(39));
    };
    if (settled.won > 0) {
        line(37, settled.won, settled.winnings);
    }
    if (settled.lost > 0) {
        if (settled.won > 0) {
            append("\r\n");
        }
        line(38, settled.lost, settled.amountLost);
    }
    const int64_t seriesEnd = int64_t{state.feeDay} + 4;
    if (state.day <= kKzWeeklyContests) {
        ShowWeekRows();
    } else if (state.Flag(kKzFinalSeriesFlag) && state.day <= seriesEnd) {
        ShowFinalRows();
    } else {
        ShowAfterRows(state.day > seriesEnd);
    }
    s.ShowPage(this);
    if (results[0] != '\0') {
        s.ShowMessageBox3(results, Text(24), nullptr, nullptr, nullptr, 0);
    }
    // This has to follow the row display, which may have cleared forfeits of withdrawn
    // contestants.
    if (std::any_of(std::begin(settled.forfeit), std::end(settled.forfeit),
                    [](uint8_t f) { return f != 0; })) {
        kit.ShowMessageChoice(texts, kNoun, 153, 24, 0, 0, nullptr, 0);
    }
}

// Tries the purse first if 50 would remain in it, then the deposit alone, then both together
// without that reserve. With 60 in the purse, 30 on deposit and 80 to pay, the purse would fall
// short and the deposit is too small, but the sum of 90 is enough: 50 comes from the purse, the
// deposit goes to 0 and money becomes 10. A negative amount is refused because it would pay money
// out to the player. False means that nothing was taken.
bool KzBettingPage::PayFee(int32_t amount) {
    KzRoomServices& s = *kit.services;
    GameStateBlock& state = s.state;
    if (amount < 0) {
        return false;
    }
    const KzVector white{1.0, 1.0, 1.0};
    if (int64_t{s.GetMoney()} - amount >= kPurseReserve && s.PayMoney(amount, 0, 1) != 0) {
        money = KzSaturate32(int64_t{money} - amount);
        return true;
    }
    if (state.deposit >= amount) {
        state.deposit -= amount;
    } else if (money >= amount) {
        // All of the balance and the rest from the purse; the balance only
        // goes once the purse has paid.
        const int32_t rest = amount - std::max(state.deposit, 0);
        if (s.PayMoney(rest, 1, 1) == 0) {
            return false;
        }
        state.deposit = 0;
    } else {
        return false;
    }
    money = KzSaturate32(int64_t{money} - amount);
    gKzInterfaceMgr->ShowNarration(Text(151), white);
    KzElement::PlaySound(60300);
    return true;
}

// The answer comes through a callback, so the board is looked up again through open and may be
// gone by then. Only result 2 enters the hero.
void KzBettingPage::EntryAnswer(void* box, intptr_t) {
    const auto* answered = static_cast<KzMessageBoxPage*>(box);
    if (open != nullptr && answered != nullptr && answered->result == 2) {
        open->Enter();
    }
}

// The entry flag is set only after the fee has been paid; a refusal shows a box and changes
// nothing. The rest brings the fifth row to the state ShowWeekRows would give it, so the board
// need not be opened again.
void KzBettingPage::Enter() {
    if (!PayFee(kEntryFee)) {
        kit.ShowMessageChoice(texts, kNoun, 11, 24, 0, 0, nullptr, 0);
        return;
    }
    kit.services->state.SetFlag(KzEntryFlag(day.week), true);
    SetText(kSideB + 4, heroName);
    kit.services->FormatInt(Text(5), dayText[4], sizeof dayText[4], day.first + 5);
    SetText(kDay + 4, dayText[4]);
    auto* button = static_cast<KzButton*>(ElementAt(kRowButton + 4));
    std::snprintf(button->name, sizeof button->name, "%s", Text(25));
    kit.SetHoverText(&table[kSidePicture + 4], 60);
    kit.SetHoverText(&table[kRowButton + 4], 62);
    Draw();
}

void KzBettingPage::RunCommand(int32_t element) {
    if (element >= kRowButton && element < kRowButton + 5) {
        // In the final series the fifth row is an ordinary contest, so the question is limited to
        // weeks 0 to 4. Other rows, and the fifth once the hero is entered, open the bet page with
        // their place on the board, 0 to 4.
        if (element == kRowButton + 4 && !Entered() && day.week < 5) {
            kit.ShowMessageChoice(texts, kNoun, 4, 23, 26, 0, EntryAnswer, 0);
        } else {
            KzBetPage::Open(element - kRowButton);
        }
    } else if (element == kRules) {
        kit.services->OpenMessageListPage(kRulesList);
    } else if (element == kClose) {
        KzRoomServices& s = *kit.services;
        const bool stake = AnyStake();
        // The texts belong to trees that go away with the board, so they are copied before
        // ClosePage. After that call no member may be used; the box goes through the reference to
        // the services.
        const std::string notice = Text(36), ok = Text(24);
        gKzInterfaceMgr->ClosePage(this); // deletes the board and its trees
        if (stake) {
            s.ShowMessageBox3(notice.c_str(), ok.c_str(), nullptr, nullptr, nullptr, 0);
        }
    }
}

void KzBettingPage::Command(int32_t element) {
    if (open != nullptr) {
        open->RunCommand(element);
    }
}

// Closing deletes this object, so nothing after RunCommand may touch a member. The release sound
// can still be played because PlaySound is static.
void KzBettingPage::OnKey(int32_t key) {
    if (key == kEscape) {
        RunCommand(kClose);
    } else if (key == kEnter) {
        KzElement::PlaySound(kPressSound);
        RunCommand(kClose);
        KzElement::PlaySound(kReleaseSound);
    } else {
        KzPage::OnKey(key);
    }
}
