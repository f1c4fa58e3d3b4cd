/*
 * Runs a garden visit in which the hero meets one character, talks with her, gives presents and
 * may propose, and can restore his pools at a fountain. The visit state kept in Memory() selects
 * her greeting and the opening of the main talk. Three separate tallies lead to the proposal:
 * deeds counted on entry, flattering replies counted by the talk hook, and gifts; Proposal wants
 * the flag of each. Engine callbacks are static and find the room through Current(). Shutdown
 * releases the sounds, message trees and character that Init made.
 */
#include "scenes/endgame/stage770/KzStage770Room.h"

#include "scenes/framework/KzEntryLocation.h"
#include "scenes/framework/KzGameFlags.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <cstring>

KZ_SCENE_MODULE(KzStage770Room)

namespace {

constexpr int32_t kRoomFile = 770;
constexpr int32_t kFountainFile = 775;
constexpr int32_t kNamesFile = 199;
constexpr int32_t kNameNoun = 13;
constexpr int32_t kSorvelKind = 35;
constexpr int32_t kTextOnly = -1;

constexpr int32_t kFountainSound = 60439;
constexpr int32_t kTuneA = 70118;
constexpr int32_t kTuneB = 70202;
constexpr int32_t kNightSound = 60441;
constexpr int32_t kLeavingFade = 2000;
constexpr double kNightEnds = 16200.0;
constexpr double kNightBegins = 64800.0;

constexpr int32_t kGreetEntry = 1;
constexpr int32_t kWaitEntry = 3;
constexpr int32_t kFountainEntry = 8;
constexpr int32_t kFirstSpellEntry = 9; // 9-14

constexpr int32_t kTalkFrame = 120042;
constexpr int32_t kTalkScroll = 120045;

// Items.
constexpr int32_t kChocolate = 101144;
constexpr int32_t kFlowers = 101162;
constexpr int32_t kSeeds = 101215;
constexpr int32_t kRing = 101175;
constexpr int32_t kWaterCharm = 101185;
constexpr int32_t kSpellItem = 101527;

// The hot spots of the garden: {entry point, key} in the fountain's tree.
constexpr KzRoomTableEntry kSpots[5] = {{7, 3}, {7, 4}, {7, 5}, {2, 8}, {5, 9}};

constexpr int32_t kDeeds[] = {fVintaresHealed, fDeedDone, fCasparonSaved, fTormondSaved, fAtlantisPeace};
constexpr int32_t kFlattery[] = {fAskSorvel, fTellSorvelDryad, fTellSorvelDreams, fAskSorvelKiss,
                                 fTellSorvelLove};

// One row per accepted present. Gift stops at the first row that matches, so a second row for the
// same item would never be reached.
struct iGift {
    int32_t item;
    int32_t flag;
    int32_t verb; // of her thanks (1, verb, 0)
};
constexpr iGift kGifts[] = {{kChocolate, fSorvelGiftChocolate, 11},
                            {kFlowers, fSorvelGiftFlowers, 9},
                            {kSeeds, fSorvelGiftSeeds, 55}};

// The opening of the main conversation by visit state (0: none).
constexpr int32_t kTalkOpening[6] = {0, 47, 48, 50, 51, 52};

// The replies that lead to the spell, which OnMainTalk offers under one common condition.
bool iIsSpellReply(int32_t c) {
    return c == 10 || c == 23 || c == 35 || c == 43 || c == 49;
}

// The end callback goes first, so that the fade cannot set off OnTuneEnded and start the other
// tune. Clearing keep gives up the room's hold on the sound, and the caller's pointer is nulled
// because it must not be used after that.
void iLetGo(Sound*& sound) {
    if (sound != nullptr) {
        sound->Set(nullptr, 0);
        sound->Channel().keep = 0;
        sound->FadeTo(0.0, kLeavingFade, 1);
        sound = nullptr;
    }
}

} // namespace

KzStage770Room::~KzStage770Room() {
    // Only clears the global if it still names this room, so a room installed in the meantime is
    // left in place.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

// The cast is unchecked, so this may be called only while the current room is of this class or
// there is none.
KzStage770Room* KzStage770Room::Current() {
    return static_cast<KzStage770Room*>(gKzRoom);
}

// These values live in the services' state and not in the room's own block, which is how met,
// visit and gifts carry over from one visit to the next.
KzStage770Memory& KzStage770Room::Memory() const {
    return MemoryOf(services->state);
}

void KzStage770Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage770Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage770Room::SetFlag(int32_t flag) {
    services->state.SetFlag(flag, true);
}

void KzStage770Room::Say(int32_t verb, int32_t condition) {
    services->Say(roomTree, 1, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

void KzStage770Room::Init(int32_t restored) {
    shuttingDown = 0;
    nightMark = 0;
    viewGraphic = nullptr;
    roomTree = services->CreateMessageTree(kRoomFile);
    fountainTree = services->CreateMessageTree(kFountainFile);
    services->SetRoomMessages(fountainTree, 5, kSpots, 0);
    services->StopAmbience(1000);
    StartSounds();

    // Stays an empty string if the names tree cannot be made.
    name[0] = '\0';
    if (KzMessageTree* names = services->CreateMessageTree(kNamesFile)) {
        const char* text = names->GetText(kNameNoun, 4, 1, 1);
        // The text comes from the tree, so it is copied before the tree is deleted.
        services->CopyText(text != nullptr ? text : "", name, sizeof name);
        delete names;
    }
    // On a first visit she waits at entry 3 with six spell points, and the greeting is left to
    // OnObjectEvent; once met, she stands at entry 1 and greets straight away.
    const bool met = Memory().met != 0;
    sorvel = services->CreateNpc(kSorvelKind, name, met ? kGreetEntry : kWaitEntry, OnSorvelEvent);
    if (met) {
        GreetAtOnce();
    } else {
        SetSpellPoints(6);
    }
    if (KzNpc* her = sorvel) {
        her->SetTalkTopic(roomTree, 1);
    }
    // Computing the visit state sets flags and moves the visit count on, so loading a saved game
    // must not do it again.
    if (restored == 0) {
        ComputeVisitState();
    }
}

void KzStage770Room::StartSounds() {
    fountain = services->CreateSound(kFountainSound, 1);
    if (fountain != nullptr) {
        KzLocation at;
        if (KzEntryLocation(services, kFountainEntry, at)) {
            fountain->SetPosition(&at.position, 0, 0, 0);
        }
        fountain->Channel().keep = 1;
        fountain->SetLoops(-1);
        // Silent before Play and faded up afterwards, so that the sound does not break in at full
        // volume.
        fountain->SetVolume(0.0);
        fountain->Play();
        fountain->FadeTo(1.0, 2000, 0);
    }
    // Two tunes that follow each other, each started by the other's end.
    tuneA = services->CreateSound(kTuneA, 1);
    tuneB = services->CreateSound(kTuneB, 1);
    if (tuneA != nullptr) {
        tuneA->SetNonPositional();
        tuneA->Channel().keep = 1;
        tuneA->SetLoops(1);
        tuneA->SetVolume(0.0);
        // The callback argument is the number of the tune to play next. Only the first tune is
        // started here; the second waits for its end.
        tuneA->Set(OnTuneEnded, kTuneB);
        tuneA->PlayAfter(1500, 0);
        tuneA->FadeTo(1.0, 3500, 0);
    }
    if (tuneB != nullptr) {
        tuneB->SetNonPositional();
        tuneB->Channel().keep = 1;
        tuneB->SetLoops(1);
        tuneB->SetVolume(0.0);
        tuneB->Set(OnTuneEnded, kTuneA);
    }
    // Kept, so that the room alone lets it go: it is stopped, not deleted,
    // when the day comes.
    nightSound = services->CreateSound(kNightSound, 1);
    if (nightSound != nullptr) {
        nightSound->Channel().keep = 1;
    }
}

void KzStage770Room::OnTuneEnded(void*, intptr_t next) {
    KzStage770Room* room = Current();
    // A tune that ends while the room closes must not start the next one.
    if (room == nullptr || room->shuttingDown != 0) {
        return;
    }
    Sound* sound = next == kTuneB ? room->tuneB : room->tuneA;
    if (sound != nullptr) {
        // The earlier fade left the volume at 1, so it is lowered again before each replay.
        sound->SetVolume(0.0);
        sound->Play();
        sound->FadeTo(1.0, next == kTuneB ? 2500 : 3500, 0);
    }
}

// The tests run in order and a later match overrides an earlier one. Those that read fLimnos1 and
// fLimnos4 stand before those that set them: a first call sets fLimnos1 and gives 1, the next
// finds it set and gives 2. With the order reversed, state 1 would turn into 2 within the same
// call, and 4 into 5.
void KzStage770Room::ComputeVisitState() {
    KzStage770Memory& m = Memory();
    m.visit = 0;
    if (Flag(fLimnos1) && !Flag(fRiteSixBegun)) {
        m.visit = 2;
    }
    if (!Flag(fRiteFiveDone) && !Flag(fLimnos1)) {
        SetFlag(fLimnos1);
        m.visit = 1;
    }
    if (Flag(fRiteSixBegun) && !Flag(fRiteSixDone)) {
        m.visit = 3;
    }
    if (Flag(fLimnos4)) {
        m.visit = 5;
    }
    if (Flag(fRiteSixDone) && !Flag(fLimnos4)) {
        SetFlag(fLimnos4);
        m.visit = 4;
    }
    KzHeroStats* stats = services->heroStats;
    // At most one of the three flags is marked per call, so fVisitedSorvel3, which Proposal asks
    // for, is not reached on a first visit.
    if (!Flag(fVisitedSorvel1)) {
        SetFlag(fVisitedSorvel1);
    } else if (!Flag(fVisitedSorvel2)) {
        if (stats != nullptr) {
            stats->SolvePuzzle(fVisitedSorvel2);
        }
    } else if (!Flag(fVisitedSorvel3)) {
        SetFlag(fVisitedSorvel3);
    }
    int32_t deeds = 0;
    for (int32_t flag : kDeeds) {
        deeds += Flag(flag) ? 1 : 0;
    }
    // Any three of the five deeds are enough, and nothing here takes the flag back.
    if (deeds >= 3) {
        SetFlag(fSorvelActions);
    }
}

// A saved game's visit state outside 0-5 greets with the general line.
int32_t KzStage770Room::GreetingCondition() {
    switch (Memory().visit) {
    case 1:
        // ComputeVisitState has already set this flag when it chose state 1; the same holds for
        // fLimnos4 in state 4.
        SetFlag(fLimnos1);
        return 4;
    case 2:
        return 11;
    case 3:
        return 18;
    case 4:
        SetFlag(fLimnos4);
        return 29;
    case 5:
        return 37;
    default:
        return 65535;
    }
}

void KzStage770Room::GreetAtOnce() {
    Say(8, GreetingCondition());
    SetSpellPoints(kSpellPoints);
}

void KzStage770Room::GreetWithScript() {
    const int32_t condition = GreetingCondition();
    if (KzNpc* her = sorvel) {
        KzLocation at;
        if (KzEntryLocation(services, kGreetEntry, at)) {
            her->SetPosition(at, 0);
        }
        her->notifyHook = OnSorvelEvent;
        her->ExecuteCommand(KzCommand{24, 0, 0, nullptr}, 0);
    }
    if (KzScript* script = services->CreateScript(20)) {
        script->AddSay(kKzFromStart, 3000, roomTree, 1, 8, condition, nullptr);
        script->Start();
    }
    SetSpellPoints(kSpellPoints);
}

// Entry points 9-14, and with the greeting entry point 1.
void KzStage770Room::SetSpellPoints(int32_t count) {
    spellPointCount = 0;
    for (int32_t i = 0; i < count && i < kSpellPoints; ++i) {
        // The index 0-5 gives entries 9-14 and the next one entry 1. A missing entry leaves no
        // gap: if one of six is not found, five points are stored side by side and five are passed
        // on.
        const int32_t entry = i < 6 ? kFirstSpellEntry + i : kGreetEntry;
        KzLocation at;
        if (KzEntryLocation(services, entry, at)) {
            spellPoints[spellPointCount++] = at.position;
        }
    }
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(spellPointCount, spellPoints);
    }
}

void KzStage770Room::OnObjectEvent(KzWorldObject*, int32_t code) {
    if (code != 1 || Memory().met != 0) {
        return;
    }
    // Marked before the greeting, so a repeated event cannot start it twice, and the next visit
    // takes the other branch in Init.
    Memory().met = 1;
    GreetWithScript();
}

void KzStage770Room::Update() {
    KzNpc* her = sorvel;
    KzHero* hero = services->game != nullptr ? services->game->hero : nullptr;
    if (her != nullptr && hero != nullptr) {
        her->FaceCharacter(hero);
    }
    const double t = services->state.timeOfDay;
    // The limits themselves belong to the day: 16200 and 64800 both give false.
    const bool night = t < kNightEnds || t > kNightBegins;
    if (nightSound == nullptr) {
        return;
    }
    // nightMark remembers which side the sound is on, so it is started or faded once at each
    // change and not on every update.
    if (night && nightMark == 0) {
        nightMark = 1;
        nightSound->SetNonPositional();
        nightSound->SetLoops(-1);
        nightSound->SetVolume(0.0);
        nightSound->Play();
        nightSound->FadeTo(1.0, 3500, 0);
    } else if (!night && nightMark != 0) {
        nightMark = 0;
        nightSound->FadeTo(0.0, 2000, 1);
    }
}

void KzStage770Room::OnViewChanged(int32_t) {
    KzGame* game = services->game;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    // A graphic already made also ends the call, so later view changes add no second one.
    if (view == nullptr || viewGraphic != nullptr) {
        return;
    }
    // Once a visit: the view's overlay list owns it from then on.
    viewGraphic = services->CreateGraphic(770000);
    if (viewGraphic != nullptr) {
        view->AdoptGraphic(viewGraphic);
    }
}

// Answers 0 only for the act on the fountain, noun 8 with verb 4, and does so even if no
// conversation page could be made. Everything else returns 1.
int32_t KzStage770Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr || type != kKzEventAct || event->noun != 8 || event->verb != 4) {
        return 1;
    }
    if (KzConversationPage* page =
            services->CreateConversationPage(fountainTree, 1, kTalkFrame, kTalkScroll)) {
        page->hook = OnFountainTalk;
        services->StartConversation(page, 8, 4, 0);
    }
    return 0;
}

int32_t KzStage770Room::OnFountainTalk(KzConversationHookArgs* args, int32_t reason) {
    KzStage770Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    // The third reply at the fountain is the one that restores the hero's pools.
    if (reason == kKzTalkChosen && args->noun == 8 && args->verb == 4 && args->condition == 3 &&
        room->services->heroStats != nullptr) {
        room->services->heroStats->RestorePools(1.0);
    }
    return 1;
}

int32_t KzStage770Room::OnSorvelEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage770Room* room = Current();
    if (room == nullptr) {
        return 1;
    }
    // Stands before the test for types up to 8, so that look and attack leave the approach as it
    // is, whatever their numbers.
    if (type == kKzEventLook || type == kKzEventAttack) {
        return 1;
    }
    if (type <= 8) {
        if (event != nullptr) {
            event->approach = 4;
        }
        return 1;
    }
    if (type == kKzEventAct) {
        // The talk opens from a script step, not from inside the event handler. By then the room
        // may have changed, so the step looks it up again.
        if (KzScript* script = room->services->CreateScript(10)) {
            script->AddCall(kKzFromStart, 0, [](KzScriptAtom*) -> uint32_t {
                if (KzStage770Room* r = Current()) {
                    r->OpenMainTalk();
                }
                return kKzAtomDone;
            });
            script->Start();
        }
        return 1;
    }
    if (type == kKzEventUseItem) {
        KzInterfaceMgr* ui = room->services->interfaceMgr;
        return room->Gift(ui != nullptr ? ui->SelectedItem() : nullptr);
    }
    return 1;
}

void KzStage770Room::OpenMainTalk() {
    const int32_t visit = Memory().visit;
    // State 0 and values outside the table both give 0, and then no conversation opens.
    const int32_t condition = visit >= 0 && visit < 6 ? kTalkOpening[visit] : 0;
    if (condition == 0) {
        return;
    }
    if (KzConversationPage* page = services->CreateConversationPage(roomTree, 1, kTalkFrame, kTalkScroll)) {
        page->hook = OnMainTalk;
        services->StartConversation(page, 1, 8, condition);
    }
}

int32_t KzStage770Room::OnMainTalk(KzConversationHookArgs* args, int32_t reason) {
    KzStage770Room* room = Current();
    if (room == nullptr || args == nullptr) {
        return 1;
    }
    const int32_t n = args->noun, v = args->verb, c = args->condition;
    KzHeroStats* stats = room->services->heroStats;
    KzInventoryMgr* inventory = room->services->inventory;
    const auto has = [inventory](int32_t item) {
        return inventory != nullptr && inventory->Find(item, 0) != nullptr;
    };
    int32_t result = 1;
    // An offer answered with 0 withholds the reply. The spell replies need a passed skill test, no
    // spell item in hand and no earlier grant; reply 20 disappears once the hero has the charm.
    if (reason == kKzTalkOffer && n == 1 && v == 29) {
        if (iIsSpellReply(c)) {
            result = stats != nullptr && stats->TrySkill(8, 100, 0) != 0 && !has(kSpellItem) &&
                             !room->Flag(fSorvelSpell)
                         ? 1
                         : 0;
        } else if (c == 20) {
            result = has(kWaterCharm) ? 0 : 1;
        }
    } else if (reason == kKzTalkChosen && n == 1 && v == 4) {
        room->OpenMainTalk();
    } else if (reason == kKzTalkChosen && n == 1 && v == 29) {
        // Reply 7 sets two flags; -1 in the last column means there is no second one.
        const struct {
            int32_t condition;
            int32_t flag;
            int32_t second;
        } chosen[] = {{7, fAskSorvel, fVisitedSorvel1}, {12, fAskSorvel, -1},     {14, fTellSorvelDryad, -1},
                      {22, fTellSorvelDreams, -1},      {32, fAskSorvelKiss, -1}, {40, fTellSorvelLove, -1}};
        for (const auto& row : chosen) {
            if (row.condition == c) {
                room->SetFlag(row.flag);
                if (row.second >= 0) {
                    room->SetFlag(row.second);
                }
            }
        }
    } else if (reason == kKzTalkLineEnded && n == 2 && v == 29) {
        // The charm is handed over as the third line of her answer ends, not when the reply is
        // chosen, and only to a hero who does not carry it yet.
        if (c == 20 && args->sequence == 3 && !has(kWaterCharm)) {
            room->services->PlayItemSound(kWaterCharm);
            if (inventory != nullptr) {
                inventory->Add(kWaterCharm, 1, 0);
            }
            if (stats != nullptr) {
                stats->SolvePuzzle(pfBreathWater);
            }
        } else if ((c == 10 || c == 49) && args->sequence == 2) {
            // This flag, tested with the offer above, keeps the spell from being offered again
            // even if the hero later loses the item.
            room->SetFlag(fSorvelSpell);
            if (stats != nullptr) {
                stats->SolvePuzzle(pfSpell);
            }
            if (!has(kSpellItem) && inventory != nullptr) {
                inventory->Add(kSpellItem, 1, 0);
            }
        }
    }
    // Runs on every call of the hook, whatever the reason, and relies on the flag test inside to
    // speak only once.
    room->TestFlattery();
    return result;
}

void KzStage770Room::TestFlattery() {
    int32_t said = 0;
    for (int32_t flag : kFlattery) {
        said += Flag(flag) ? 1 : 0;
    }
    if (said >= 3 && !Flag(fSorvelFlattered)) {
        Say(8, 2);
        SetFlag(fSorvelFlattered);
    }
}

// Takes one away by adding -1 under the item's own owner. Neither caller reads the item again
// afterwards.
void KzStage770Room::UseUp(KzInventoryItem* item) {
    if (item != nullptr && services->inventory != nullptr) {
        services->inventory->Add(item->item, -1, item->owner);
    }
}

int32_t KzStage770Room::Gift(KzInventoryItem* item) {
    if (item == nullptr) {
        return 1;
    }
    // The ring is a proposal and not a present, so it never reaches the gift count.
    if (item->item == kRing) {
        return Proposal(item);
    }
    for (const iGift& gift : kGifts) {
        if (gift.item != item->item) {
            continue;
        }
        SetFlag(gift.flag);
        KzScript* script = services->CreateScript(30);
        if (script != nullptr) {
            script->AddSay(kKzFromStart, 10, roomTree, 1, gift.verb, 0, nullptr);
        }
        UseUp(item);
        KzStage770Memory& m = Memory();
        // A negative count starts afresh at 1. Presents are counted, not kinds: the same flowers
        // given twice make 2, which queues the extra line behind her thanks and sets fSorvelItems.
        m.gifts = m.gifts < 0 ? 1 : m.gifts + 1;
        if (m.gifts >= 2 && !Flag(fSorvelItems)) {
            if (script != nullptr) {
                script->AddSay(kKzAfterPrevious, 10, roomTree, 1, 8, 1, nullptr);
            }
            SetFlag(fSorvelItems);
        }
        if (script != nullptr) {
            script->Start();
        }
        return 0;
    }
    return 1;
}

int32_t KzStage770Room::Proposal(KzInventoryItem* item) {
    KzHeroStats* stats = services->heroStats;
    if (stats == nullptr) {
        return 0;
    }
    // Only magic users can go on. Others hear a refusal if they know magic or are fighters or
    // paladins, and no answer at all otherwise; the ring is kept in either case.
    if ((stats->GetClass() & kKzClassMagicUser) == 0) {
        if (stats->KnowsMagic() != 0 || stats->IsFighterOrPaladin() != 0) {
            Say(8, 3);
        }
        return 0;
    }
    // The first obstacle found picks the line: with items and flattery done but too few deeds it
    // is 28. If all three are done but the third visit is not marked, 36 remains. Only 44 uses up
    // the ring and records the marriage.
    int32_t c = 36;
    if (Flag(fYsmeenRing)) {
        c = 24;
    } else if (Flag(fMarriedIlvane)) {
        c = 25;
    } else if (!Flag(fSorvelItems)) {
        c = 26;
    } else if (!Flag(fSorvelFlattered)) {
        c = 27;
    } else if (!Flag(fSorvelActions)) {
        c = 28;
    } else if (Flag(fVisitedSorvel3)) {
        c = 44;
        UseUp(item);
        stats->SolvePuzzle(fMarriedSorvel);
    }
    Say(8, c);
    return 0;
}

void KzStage770Room::Shutdown() {
    // Set before the tunes are let go, because OnTuneEnded checks it.
    shuttingDown = 1;
    iLetGo(fountain);
    iLetGo(tuneA);
    iLetGo(tuneB);
    iLetGo(nightSound);
    // The fountain's tree was registered as the room's messages, so it is withdrawn before it is
    // deleted.
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    delete roomTree;
    roomTree = nullptr;
    delete fountainTree;
    fountainTree = nullptr;
    if (KzNpc* her = sorvel) {
        delete her;
    }
    sorvel = nullptr;
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(0, nullptr);
    }
    // Only forgotten, not deleted, as the view took it over in OnViewChanged.
    viewGraphic = nullptr;
}
