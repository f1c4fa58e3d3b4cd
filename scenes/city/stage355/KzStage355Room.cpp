/*
 * Stages one arena fight per visit. Init moves the clock on to 20:00, picks the two fighters from
 * the day, creates them and queues the script that introduces them and sets them on each other.
 * From then on control returns through callbacks: script atoms with the room's own codes reach
 * OnArenaAtom, a beaten fighter reaches OnFighterDefeated, and a spectator's clicks lead to the
 * question about leaving. Either a defeat or the spectator's leaving ends the fight through
 * Decide, and the decided word lets the first outcome stand. RunVictory plays the ending and sends
 * the hero to room 220. Shutdown releases what the room made, but spares the hero, who belongs to
 * the game.
 */
#include "scenes/city/stage355/KzStage355Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>

KZ_SCENE_MODULE(KzStage355Room)

namespace {

constexpr int32_t kRoomFile = 356;
constexpr int32_t kCallsFile = 355;
constexpr int32_t kGeneralFile = 160;
constexpr int32_t kNamesFile = 199;
constexpr int32_t kTextOnly = -1;
constexpr int32_t kLine = 8;
constexpr double kReach = 20.0;
constexpr int32_t kFightHour = 20;

// Both objects belong to room 350, not to this one, so OnViewChanged has to look them up with that
// room's number.
constexpr int32_t kAntechamber = 350;
constexpr int32_t kGateObject = 60;
constexpr int32_t kWatchObject = 61;

constexpr int32_t kBell = 60195;
constexpr int32_t kCheer = 60197;
constexpr int32_t kSecondCheer = 60250;
constexpr int32_t kCrowdMusic = 70110;
constexpr int32_t kFanfare = 70100;
constexpr int32_t kFightMusic = 70125;
constexpr int32_t kLostMusic = 70091;
constexpr int32_t kWonMusic = 70197;

// Tells the hero from created fighters where only a character is at hand, as in the loop that ends
// Init.
constexpr int32_t kHeroKind = 10;
constexpr int32_t kAnnouncerKind = 46;
constexpr int32_t kAnnouncerName = 20;
constexpr int32_t kAnnouncerEntry = 7;
constexpr int32_t kAnnouncerNoun = 33;
constexpr int32_t kStopCommand = 28;
constexpr int32_t kFallen = 22;
constexpr int32_t kFighting = 5;
// Bounds the calendar as well as the saved result words; a longer calendar would also need more
// rows in kSeconds and kCalendarAwards.
constexpr int32_t kLastDay = 25;
constexpr int32_t kTournamentDays = 5;

// The first fighter is placed at entry 1 and walks to 2 when introduced, the second goes from 3 to
// 4. A script that skips the walk leaves him at his starting place.
enum Entry : int32_t {
    kFirstEntry = 1,
    kFirstMark = 2,
    kSecondEntry = 3,
    kSecondMark = 4,
};

// OnArenaAtom recognises these by the range from kClearLine to kPrize, so the values must stay
// contiguous with those two at the ends. A new code needs its own case, because the default branch
// there is the prize.
enum Code : int32_t {
    kClearLine = 110, // the line and the announcer's portrait go
    kFocus = 111,     // the view follows the atom's object
    kLineOnly = 112,
    kTalker = 113, // the atom's object gets a portrait
    kPrize = 114,
};

// This room sets 105 and 218 itself; it only reads 394 and 412.
enum Flag : int32_t {
    fArenaDone = 105,
    fOpeningHeard = 218,
    fChampion5Came = 394,
    fChampion2Gone = 412,
};

// The roster: kind, name noun (file 199), message noun (file 356), the
// announcer's introductions as first and as second fighter (file 355), the
// boast noun (0: a pose instead), the announcer's line after his win and
// his pose animation.
struct Entrant {
    int32_t kind;
    int32_t nameNoun;
    int32_t messageNoun;
    // Both introductions are sequence numbers spoken by noun 1 of file 355. A 0 in firstIntro
    // belongs to a fighter whom neither the calendar nor the tournament puts first.
    int32_t firstIntro;
    int32_t secondIntro;
    // A noun of file 355, unlike the introductions, which are sequences.
    int32_t boast;
    int32_t victory;
    int32_t pose;
};
// Must stay unique in the victory column: RunVictory compares against it to learn whether the
// winner is the hero.
constexpr int32_t kHeroVictory = 17;
// Indexed directly by Fighter, so the rows must keep the order of that enum. The hero's row has no
// name or message noun, since MakeFighter returns before reading them for him.
constexpr Entrant kRoster[] = {
    {30, 8, 27, 1, 12, 5, 21, 25},
    {25, 7, 28, 3, 9, 2, 23, 33},
    {58, 6, 30, 4, 13, 6, 19, 26},
    {20, 5, 29, 5, 10, 3, 20, 33},
    {32, 10, 31, 6, 11, 4, 22, 28},
    {44, 3, 32, 0, 14, 7, 18, 26},
    {kHeroKind, 0, 0, 7, 16, 0, kHeroVictory, 33},
};

using F = KzStage355Room::Fighter;
// The calendar: each period's champion and its second fighters by the day
// in the period; kChampion1 on the marked days is champion 5 when flag 394
// is set.
constexpr F kSeconds[5][5] = {
    {F::kBrawler, F::kChampion4, F::kChampion3, F::kChampion2, F::kHero},
    {F::kBrawler, F::kChampion4, F::kChampion3, F::kChampion1, F::kHero},
    {F::kBrawler, F::kChampion4, F::kChampion1, F::kChampion2, F::kHero},
    {F::kBrawler, F::kChampion1, F::kChampion2, F::kChampion3, F::kHero},
    {F::kBrawler, F::kChampion3, F::kChampion2, F::kChampion4, F::kHero},
};
constexpr int32_t kSubstitutionMark = 10;
// The tournament: the hero's opponents by the day from its first.
constexpr F kOpponents[kTournamentDays] = {F::kBrawler, F::kChampion5, F::kChampion4, F::kChampion3,
                                           F::kChampion2};
// The flags awarded when the hero's fight is set up.
constexpr int32_t kCalendarAwards[5] = {0, 623, 624, 621, 622}; // by period; the first period has none
// Indexed by the day of the tournament. The flags match the opponent, as in the calendar: champion
// 2 brings 623 both on day 10 and on the fifth tournament day, champion 5 brings 622 on day 25 and
// on the second.
constexpr int32_t kTournamentAwards[kTournamentDays] = {0, 622, 621, 624, 623};

} // namespace

// The static callbacks carry no room pointer and fetch it here. The cast is unchecked, so it holds
// only while this room is the current one; callers still test for null.
KzStage355Room* KzStage355Room::Current() {
    return static_cast<KzStage355Room*>(gKzRoom);
}

void KzStage355Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage355Room::Flag(int32_t n) const {
    return services->state.Flag(n);
}

// Maps day 1 to counters4[0] and day 25 to counters4[24]. Tournament days lie outside this range
// and get null, so their results are not stored.
int32_t* KzStage355Room::ResultWord(GameStateBlock& block, int32_t day) {
    // Offset 484 + 4 d is the word before counters4 plus d: counters4[d - 1].
    if (day < 1 || day > kLastDay) {
        return nullptr;
    }
    return &block.counters4[day - 1];
}

// Picks the pair from the day alone, apart from flag 394 and the tournament's first day. Besides
// choosing, it writes the substitution mark into the saved state, so it is not a pure query.
KzStage355Room::Bout KzStage355Room::ChooseBout() {
    Bout bout;
    if (day >= 1 && day <= kLastDay) {
        // Day 12, for example, gives period 2 and index 1: champion 3 meets champion 4. Index 4 is
        // the hero's night, which falls on days 5, 10, 15, 20 and 25. The sum below needs the five
        // champions to be consecutive in Fighter.
        const int32_t period = (day - 1) / 5;
        bout.first = static_cast<Fighter>(kChampion1 + period);
        bout.second = kSeconds[period][(day - 1) % 5];
        // The table has champion 1 as second fighter on days 9, 13 and 17, so these are the days
        // that can be marked.
        if (bout.second == kChampion1 && period > 0 && Flag(fChampion5Came)) {
            bout.second = kChampion5;
            // Offset 248 + 4 d: counters2[d].
            services->state.counters2[day] = kSubstitutionMark;
        }
        return bout;
    }
    // Counted wide: the kept first day is outside input.
    const int64_t into = static_cast<int64_t>(day) - services->state.feeDay;
    // With a first day of 30, day 30 gives index 0 and the brawler, day 34 gives index 4 and
    // champion 2, and day 35 has no fight. Calendar days have already returned above, so they take
    // precedence over a tournament.
    if (into >= 0 && into < kTournamentDays) {
        bout.first = kHero;
        bout.second = kOpponents[into];
        bout.tournament = true;
    }
    // Without a match the bout goes back as constructed, which Init recognises by kNone.
    return bout;
}

void KzStage355Room::Init(int32_t) {
    // A restored game sets the fight up again from the start: the block's
    // one word is never read.
    tree356 = services->CreateMessageTree(kRoomFile);
    tree355 = services->CreateMessageTree(kCallsFile);
    tree160 = services->CreateMessageTree(kGeneralFile);
    tree199 = services->CreateMessageTree(kNamesFile);
    services->state.reachDistance = kReach;

    // The fight is at 20:00: an earlier hero waits (and rests) until then.
    int32_t today = 0;
    int32_t hour = 0;
    int32_t minute = 0;
    int32_t seconds = 0;
    services->GetTime(&today, &hour, &minute, &seconds);
    if (hour < kFightHour) {
        // Rest takes a fraction of a day: arriving at 18:30 gives 18.5 hours, and (20 - 18.5) / 24
        // is 0.0625.
        const double hours = hour + minute / 60.0 + seconds / 3600.0;
        if (services->heroStats != nullptr) {
            services->heroStats->Rest((kFightHour - hours) / 24.0);
        }
        services->SetTime(today, kFightHour, 0, 0);
    }
    services->savePermit -= 1;
    services->state.word1224 = services->state.day;
    // Read after the clock has been set. The choice of bout, the result word and the awards all
    // use this copy, so they agree even if midnight passes during the fight.
    day = services->state.day;

    services->GetSoundControl(kBell);
    services->GetSoundControl(kCheer);
    static constexpr KzRoomTableEntry kNoApproach[] = {{-1, 0}};
    services->SetRoomMessages(tree356, 1, kNoApproach, 0);
    services->StopAmbience(1000);
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 1;
    }

    const Bout bout = ChooseBout();
    fightOn = bout.first != kNone && bout.second != kNone ? 1 : 0;
    // Leaving here means no crowd, announcer, fighters or script, so later methods must cope with
    // null pointers and a crowd that was not started.
    if (fightOn == 0) {
        // A day outside the calendar and the tournament: no fight, and the
        // grounds stay quiet.
        return;
    }
    crowd.Start(services);
    const char* name = tree199 != nullptr ? tree199->GetText(kAnnouncerName, 4, 1, 1) : nullptr;
    // Created ahead of SetUpBout, which removes his event hook when the hero fights, and ahead of
    // the script, which takes his pointer.
    announcer =
        services->CreateNpc(kAnnouncerKind, name != nullptr ? name : "", kAnnouncerEntry, OnSpectatorEvent);
    if (announcer != nullptr) {
        announcer->SetMessageTree(tree356, kAnnouncerNoun);
        if (services->game != nullptr) {
            services->game->focus = announcer;
        }
    }
    // The script stores the fighters' pointers while it is being built, so they have to exist
    // first.
    SetUpBout(bout);
    StartFightScript();
    for (KzCharacter* fighter : {first, second}) {
        if (fighter != nullptr) {
            if (fighter->kind != kHeroKind) {
                fighter->SendProperty2(0);
            }
            fighter->SendProperty7(0, 0, 0);
        }
    }
}

// Returns a fighter standing at the entry, or null if he could not be made. Created fighters
// belong to the room and are deleted in Shutdown; the hero is borrowed from the game. Either way
// the defeat callback is installed, and without it the fight would have no result.
KzCharacter* KzStage355Room::MakeFighter(Fighter who, int32_t entry, bool withFilter) {
    if (who == kHero) {
        KzCharacter* hero = services->game != nullptr ? services->game->hero : nullptr;
        // StartFightScript, RunVictory, Answer and Shutdown all depend on this word, so it must be
        // set before any of them runs.
        heroFights = 1;
        if (hero != nullptr) {
            hero->PlaceAt(entry, 0);
            hero->deathCallback = OnFighterDefeated;
        }
        return hero;
    }
    const Entrant& e = kRoster[who];
    const char* name = tree199 != nullptr ? tree199->GetText(e.nameNoun, 4, 1, 1) : nullptr;
    // With the filter, a click on the fighter leads to the leave question, which makes sense only
    // for a spectator.
    KzMonster* fighter = services->CreateMonster(e.kind, name != nullptr ? name : "", entry,
                                                 withFilter ? OnSpectatorEvent : nullptr);
    if (fighter != nullptr) {
        // Property 17 stays 0 during the introductions; the script raises it to kFighting when the
        // fight begins.
        fighter->SendProperty17(0);
        fighter->deathCallback = OnFighterDefeated;
        fighter->SetMessageTree(tree356, e.messageNoun);
    }
    return fighter;
}

// Creates both fighters and applies what is special about the evening. Flags are awarded here,
// before a blow is struck, so they do not depend on who wins.
void KzStage355Room::SetUpBout(const Bout& bout) {
    firstWho = bout.first;
    secondWho = bout.second;
    if (bout.tournament) {
        first = MakeFighter(kHero, kFirstEntry, false);
        second = MakeFighter(bout.second, kSecondEntry, false);
        // Lies between 0 and 4, because ChooseBout marks a bout as a tournament only inside that
        // range; it can index the awards without another check.
        const int32_t into = day - services->state.feeDay;
        // The fifth opponent is champion 2. With flag 412 set, the fourth day therefore already
        // sets flag 105, which otherwise waits for the fifth.
        if (into == 3 && Flag(fChampion2Gone)) {
            services->state.SetFlag(fArenaDone, true);
        }
        if (into == 4) {
            services->state.SetFlag(fArenaDone, true);
        }
        if (kTournamentAwards[into] != 0 && services->heroStats != nullptr) {
            services->heroStats->AwardFlag(kTournamentAwards[into]);
        }
    } else {
        first = MakeFighter(bout.first, kFirstEntry, true);
        second = MakeFighter(bout.second, kSecondEntry, true);
        if (bout.second == kHero) {
            // He was created with the spectators' hook before it was known that the hero is his
            // opponent; a combatant must not be asked whether he wants to leave.
            if (first != nullptr) {
                first->notifyHook = nullptr;
            }
            // Day 10 gives index 1 and flag 623; day 5 gives index 0 and no award.
            const int32_t award = kCalendarAwards[(day - 1) / 5];
            if (award != 0 && services->heroStats != nullptr) {
                services->heroStats->AwardFlag(award);
            }
        }
    }
    if (heroFights != 0 && announcer != nullptr) {
        announcer->notifyHook = nullptr;
    }
    // The champions' particular evenings.
    auto* champion1 = firstWho == kChampion1 && !bout.tournament ? static_cast<KzMonster*>(first) : nullptr;
    // Day 5 is champion 1's fight against the hero. The rest follows the new base value so that it
    // acts on the changed figures.
    if (day == 5 && champion1 != nullptr) {
        champion1->SetBaseValue(4, 400, 0);
        if (KzStats* stats = champion1->GetStats()) {
            stats->Rest(1.0);
        }
    }
    // By the calendar, champion 3 is first on day 12 and second on day 19 (period 3, index 3). The
    // kind check below confirms it before his attributes are changed.
    KzCharacter* champion3 = day == 12 ? first : day == 19 ? second : nullptr;
    if (champion3 != nullptr && champion3->kind == kRoster[kChampion3].kind) {
        if (KzStats* stats = champion3->GetStats()) {
            stats->SetAttribute(0, 100);
            stats->SetAttribute(3, 50);
            stats->Rest(1.0);
        }
    }
}

// Queues one of the room's own codes. The object travels as the atom's target and is read back as
// a KzCharacter in OnArenaAtom, so pass a character or null.
void KzStage355Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code,
                             const void* object) {
    script->AddAtom(cond, delay, code, KzScriptPtr(object), {}, {}, {}, {});
}

// Builds the whole opening as one script; nothing here happens at once except the setting of flag
// 218. In order: welcome, first fighter, second fighter, the call to fight, then the targets.
// Input stays blocked until the end.
void KzStage355Room::StartFightScript() {
    KzScript* script = services->CreateScript(50);
    if (script == nullptr) {
        return;
    }
    script->SetCallback(OnArenaAtom);
    const Entrant& a = kRoster[firstWho];
    const Entrant& b = kRoster[secondWho];
    // Speaks one line and then clears both text and portrait. The delay applies to the line; the
    // clearing waits for it to finish.
    auto announce = [&](uint32_t cond, int32_t delay, int32_t sequence) {
        script->AddTalkerSay(cond, delay, announcer, tree355, 1, kLine, 2, sequence, nullptr);
        AddCode(script, kKzAfterPrevious, 0, kClearLine, nullptr);
    };
    script->AddBlockInput(kKzFromStart, 0);
    // The script gets the address of the member, not its value. The later fade atom and Shutdown
    // reach the same sound through it.
    script->AddPlaySound(kKzAfterPrevious, 0, kCrowdMusic, 1.0, -1, reinterpret_cast<void**>(&firstCrowd));
    announce(kKzWithPrevious, 1000, 1);
    if (!Flag(fOpeningHeard)) {
        services->state.SetFlag(fOpeningHeard, true);
        script->AddTalkerSay(kKzAfterPrevious, 0, announcer, tree355, 1, kLine, 2, 2, nullptr);
        announce(kKzAfterPrevious, 0, 3);
    }
    script->AddPlaySample(kKzAfterPrevious, 0, kBell, 1.0, 0);
    script->AddSay(kKzWithPrevious, 1500, tree355, 1, kLine, a.firstIntro, nullptr);
    AddCode(script, kKzAfterPrevious, 0, kClearLine, nullptr);
    script->AddPlaySample(kKzAfterPrevious, 0, kCheer, 1.0, 0);
    if (first != nullptr) {
        script->AddWalkToEntryPositionFacing(kKzWithPrevious, 0, first, kFirstMark);
    }
    // A fighter with a boast gets a portrait and speaks, and the text alone is cleared afterwards.
    // One without it, such as the hero as first fighter in a tournament, strikes his pose while
    // the cheer and the next introduction run alongside with delays of 500 and 2500.
    if (a.boast != 0) {
        AddCode(script, kKzAfterPrevious, 0, kTalker, first);
        script->AddSay(kKzAfterPrevious, 150, tree355, a.boast, kLine, 8, nullptr);
        AddCode(script, kKzAfterPrevious, 0, kLineOnly, nullptr);
        script->AddPlaySample(kKzAfterPrevious, 0, kCheer, 1.0, 0);
        script->AddSay(kKzWithPrevious, 1500, tree355, 1, kLine, b.secondIntro, nullptr);
    } else {
        if (first != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 0, first, a.pose, -1);
        }
        script->AddPlaySample(kKzWithPrevious, 500, kCheer, 1.0, 0);
        script->AddSay(kKzWithPrevious, 2500, tree355, 1, kLine, b.secondIntro, nullptr);
    }
    AddCode(script, kKzAfterPrevious, 0, kClearLine, nullptr);
    script->AddPlaySample(kKzAfterPrevious, 0, kCheer, 1.0, 0);
    if (second != nullptr) {
        script->AddWalkToEntryPositionFacing(kKzWithPrevious, 0, second, kSecondMark);
    }
    if (b.boast != 0) {
        script->AddSay(kKzAfterPrevious, 150, tree355, b.boast, kLine, 8, nullptr);
        AddCode(script, kKzAfterPrevious, 0, kLineOnly, nullptr);
        script->AddPlaySample(kKzAfterPrevious, 0, kSecondCheer, 1.0, 0);
    } else {
        if (second != nullptr) {
            script->AddAnimate(kKzAfterPrevious, 0, second, b.pose, -1);
        }
        script->AddPlaySample(kKzWithPrevious, 500, kSecondCheer, 1.0, 0);
    }
    script->AddFadeSound(kKzWithPrevious, 0, reinterpret_cast<void**>(&firstCrowd), 0.0, 1000);
    script->AddSetInterfaceValue(kKzAfterPrevious, 0, 0);
    announce(kKzAfterPrevious, 1500, 4);
    script->AddSetInterfaceValue(kKzAfterPrevious, 0, 1);
    script->AddPlaySound(kKzAfterPrevious, 0, kFanfare, 1.0, 1, reinterpret_cast<void**>(&fanfare));
    script->AddPlaySound(kKzAfterPrevious, 0, kFightMusic, 1.0, -1, reinterpret_cast<void**>(&fightLoop));
    // Fighting starts only with both present. The targets come this late because a fighter who had
    // one earlier could attack during the introductions.
    if (first != nullptr && second != nullptr) {
        if (firstWho != kHero) {
            AddCode(script, kKzWithPrevious, 0, kTalker, first);
            script->AddSendProperty17(kKzWithPrevious, 0, first, kFighting);
        }
        if (secondWho != kHero) {
            script->AddSendProperty17(kKzWithPrevious, 0, second, kFighting);
        }
        script->AddSetTarget(kKzWithPrevious, 0, second, first);
        script->AddSetTarget(kKzAfterPrevious, 0, first, second);
    }
    // The view goes to the hero if he fights, whichever side he is on, and otherwise to the first
    // fighter.
    AddCode(script, kKzAfterPrevious, 0, kFocus,
            heroFights != 0 && services->game != nullptr ? services->game->hero : first);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Serves both scripts of the room. Atoms outside the room's code range, such as walks, sounds and
// speech, are passed to their normal execution; the room's own are finished in a single step.
uint32_t KzStage355Room::OnArenaAtom(KzScriptAtom* atom) {
    KzStage355Room* room = Current();
    if (room == nullptr || atom->code < kClearLine || atom->code > kPrize) {
        return atom->Execute();
    }
    KzRoomServices* services = room->services;
    KzInterfaceMgr* ui = services->interfaceMgr;
    auto* object = static_cast<KzCharacter*>(atom->target.p);
    switch (atom->code) {
    case kClearLine:
        if (ui != nullptr) {
            ui->EraseNarration();
        }
        if (room->announcer != nullptr && room->announcer->talker != nullptr) {
            delete room->announcer->talker;
        }
        break;
    case kFocus:
        if (services->game != nullptr) {
            services->game->focus = object;
        }
        break;
    case kLineOnly:
        if (ui != nullptr) {
            ui->EraseNarration();
        }
        break;
    case kTalker:
        if (object != nullptr) {
            services->CreateTalker(object, 2);
        }
        break;
    default:
        // The prize: a negative payment gives coins.
        if (room->heroWonAsFirst != 0) {
            services->Say(room->tree356, 34, kLine, 3, nullptr, 0, nullptr, kTextOnly, nullptr);
            services->PayMoney(-500, 1, 1);
        } else if (room->heroWonAsSecond != 0) {
            services->Say(room->tree356, 34, kLine, 2, nullptr, 0, nullptr, kTextOnly, nullptr);
            services->PayMoney(-250, 1, 1);
        }
        break;
    }
    return kKzAtomDone;
}

// Records 1 for the first fighter and -1 for the second. Callers check decided beforehand, since a
// second call would overwrite the result. In the tournament there is no word to write, but decided
// is still set.
void KzStage355Room::Decide(int32_t result) {
    decided = 1;
    if (int32_t* word = ResultWord(services->state, day)) {
        *word = result;
    }
}

int32_t KzStage355Room::OnFighterDefeated(KzCharacter* fallen) {
    KzStage355Room* room = Current();
    if (room == nullptr || fallen == nullptr) {
        return 1;
    }
    // Done before the check on decided, so a fighter who falls after the result also stops
    // fighting and goes down.
    fallen->ClearTarget();
    fallen->SendProperty17(0);
    fallen->ExecuteCommand(KzCommand{kStopCommand, 0, 0, nullptr}, 0);
    fallen->PlayAnimation(kFallen, 0);
    // One result a fight: a second defeat (the other fighter falling to a
    // blow already on its way) changes nothing.
    if (room->decided != 0) {
        return 1;
    }
    // A missing fighter or missing stats count as 0 health, that is, as not the winner.
    auto health = [](KzCharacter* c) {
        KzStats* stats = c != nullptr ? c->GetStats() : nullptr;
        return stats != nullptr ? stats->GetStat(KzStats::kHealth) : 0;
    };
    // The winner is found by who still has health, not by comparing with the fallen. On day 10, if
    // the hero falls, champion 2 is still standing as first and the result is 1.
    if (health(room->first) > 0) {
        room->heroWonAsFirst = room->firstWho == kHero ? 1 : 0;
        room->Decide(1);
        room->RunVictory(room->first, room->firstWho);
    } else if (health(room->second) > 0) {
        room->heroWonAsSecond = room->secondWho == kHero ? 1 : 0;
        room->Decide(-1);
        room->RunVictory(room->second, room->secondWho);
    }
    return 1;
}

// Halts the winner at once, then queues the ending: music, the announcer's line, the prize, the
// pose and the change of room. The hero's win words must already be set, because the prize atom
// reads them.
void KzStage355Room::RunVictory(KzCharacter* winner, Fighter who) {
    if (winner == nullptr) {
        return;
    }
    const Entrant& w = kRoster[who];
    winner->ClearTarget();
    winner->SendProperty17(0);
    winner->SetMotion(0);
    winner->ExecuteCommand(KzCommand{kStopCommand, 0, 0, nullptr}, 0);
    if (who != kHero && winner->talker != nullptr) {
        delete winner->talker;
    }
    KzScript* script = services->CreateScript(15);
    if (script == nullptr) {
        return;
    }
    script->SetCallback(OnArenaAtom);
    script->AddBlockInput(kKzAfterPrevious, 1000);
    script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&fightLoop), 0.0, 2000);
    script->AddFaceHeading(kKzWithPrevious, 0, winner, 5.0);
    // Among spectators no one has lost for the hero, so the winning music plays whoever wins.
    const bool heroLost = heroFights != 0 && w.victory != kHeroVictory;
    script->AddPlaySound(kKzWithPrevious, 0, heroLost ? kLostMusic : kWonMusic, 1.0, 1,
                         reinterpret_cast<void**>(&victorySound));
    script->AddPlaySound(kKzAfterPrevious, 0, kCrowdMusic, 1.0, -1, reinterpret_cast<void**>(&secondCrowd));
    script->AddSay(kKzWithPrevious, 500, tree355, 1, kLine, w.victory, nullptr);
    AddCode(script, kKzAfterPrevious, 0, kClearLine, nullptr);
    AddCode(script, kKzAfterPrevious, 500, kPrize, nullptr);
    script->AddAnimate(kKzAfterPrevious, 0, winner, w.pose, -1);
    script->AddPlaySample(kKzWithPrevious, 500, kCheer, 1.0, 0);
    script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&secondCrowd), 0.0, 1000);
    script->AddRoomChange(kKzWithPrevious, 1000, 220, 0, 10, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// Returns 0 only when it has taken the event for the leave question. Looking, both as a query and
// as an act, keeps its answer of 1, as does everything while the hero is himself a fighter.
int32_t KzStage355Room::Answer(int32_t type) {
    if (type == KzQueryOf(kKzEventLook) || type == kKzEventLook || heroFights != 0) {
        return 1;
    }
    AskToLeave();
    return 0;
}

void KzStage355Room::AskToLeave() {
    // One question at a time: the query, the reach check and the act of one
    // click all arrive here.
    if (leaveBox != nullptr) {
        return;
    }
    // Turns a missing tree or text into an empty string, so the box is not handed a null.
    auto text = [](KzMessageTree* tree, int32_t n, int32_t v, int32_t c) {
        const char* t = tree != nullptr ? tree->GetText(n, v, c, 1) : nullptr;
        return t != nullptr ? t : "";
    };
    leaveBox = services->ShowMessageBox3(text(tree356, 26, kLine, 1), text(tree160, 134, 0, 0),
                                         text(tree160, 133, 0, 0), nullptr, OnLeaveAnswer, 0);
}

int32_t KzStage355Room::OnSpectatorEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage355Room* room = Current();
    return room != nullptr && event != nullptr ? room->Answer(type) : 1;
}

int32_t KzStage355Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    return event != nullptr ? Answer(type) : 1;
}

void KzStage355Room::OnLeaveAnswer(void* box, KzCallbackArg) {
    KzStage355Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // Cleared before the answer is examined: after a refusal the next click can ask again, and
    // Shutdown will not touch a box that has already answered.
    room->leaveBox = nullptr;
    const auto* page = static_cast<KzMessageBoxPage*>(box);
    // Only result 2 means leaving; any other answer lets the fight go on.
    if (page == nullptr || page->result != 2) {
        return;
    }
    // The spectator leaves: the fight is decided without him, the first
    // fighter winning two times in three.
    if (room->decided == 0) {
        // Of the rolls 0, 1 and 2 only 0 gives the second fighter the win. Without a game object
        // the fixed 1 favours the first.
        const int32_t roll = room->services->game != nullptr ? room->services->game->Random(3) : 1;
        room->Decide(roll != 0 ? 1 : -1);
    }
    static constexpr KzRoomTarget kStreets{220, 0, 10};
    room->services->RequestRoomChange(&kStreets, 0);
}

// Puts the two doors of the antechamber back to frame 0 on the first view change of the visit;
// later changes return early.
void KzStage355Room::OnViewChanged(int32_t) {
    if (doorsReset != 0) {
        return;
    }
    doorsReset = 1;
    for (int32_t id : {kGateObject, kWatchObject}) {
        KzWorldObject* object = services->FindObject(kAntechamber, id);
        // The lookup returns a general world object, so the type is checked before the cast.
        if (object != nullptr && object->type == kKz2DType) {
            static_cast<Kz2DObject*>(object)->SetTargetFrame(0);
        }
    }
}

void KzStage355Room::Update() {
    // Also runs on evenings without a fight, so Step must accept a crowd that was not started.
    crowd.Step(services);
}

// Must work after a full fight, after an early departure and after an Init that found no fight,
// hence the null checks. Pointers are reset as their objects go.
void KzStage355Room::Shutdown() {
    for (KzMessageTree** tree : {&tree356, &tree355, &tree199, &tree160}) {
        delete *tree;
        *tree = nullptr;
    }
    crowd.Stop();
    for (Sound** sound : {&firstCrowd, &fanfare, &fightLoop, &victorySound, &secondCrowd}) {
        delete *sound;
        *sound = nullptr;
    }
    delete announcer;
    announcer = nullptr;
    // The view may still follow the announcer or a created fighter. It is released before the
    // fighters are deleted, so it does not keep a dangling pointer; a view on the hero remains.
    if (services->game != nullptr && services->game->focus != nullptr &&
        services->game->focus != services->game->hero) {
        services->game->focus = nullptr;
    }
    if (heroFights != 0) {
        int32_t today = 0;
        int32_t hour = 0;
        int32_t minute = 0;
        int32_t seconds = 0;
        services->GetTime(&today, &hour, &minute, &seconds);
        // An evening on which the hero fought ends at 23:59 of the same day: 21:10 moves forward,
        // while an hour already past midnight, such as 0:20, is left alone. The rest that follows
        // counts as a full day.
        if (hour >= kFightHour) {
            services->SetTime(today, 23, 59, 0);
        }
        if (services->heroStats != nullptr) {
            services->heroStats->Rest(1.0);
        }
    }
    KzCharacter* hero = services->game != nullptr ? services->game->hero : nullptr;
    // The hero outlives the room, so its callback must not stay on him. A callback set by someone
    // else is left in place.
    if (hero != nullptr && hero->deathCallback == OnFighterDefeated) {
        hero->deathCallback = nullptr;
    }
    for (KzCharacter** fighter : {&first, &second}) {
        // A fighter may be the hero himself, whom the room does not own and must not delete.
        if (*fighter != nullptr && *fighter != hero) {
            delete *fighter;
        }
        *fighter = nullptr;
    }
    if (services->combat != nullptr) {
        services->combat->noBattleMusic = 0;
    }
    // A question still open no longer answers to this room.
    if (leaveBox != nullptr) {
        // The box is detached rather than deleted, so closing it later does not call
        // OnLeaveAnswer.
        static_cast<KzMessageBoxPage*>(leaveBox)->Set(nullptr, 0);
        leaveBox = nullptr;
    }
}
