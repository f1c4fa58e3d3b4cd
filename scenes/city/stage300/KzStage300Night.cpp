// Room 300: the bed, the night's events, the waking, the arrest and the
// night visitor Ilvane.
#include "scenes/city/stage300/KzStage300Room.h"

#include "game/frame/KzTimer.h"
#include "game/world/KzMotion.h"
#include "scenes/framework/KzFlagRules.h"
#include "scenes/framework/KzIlvaneGifts.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <string>

namespace {

// Sent to the hero before he lies down and again when Ilvane's time is up, so that whatever he is
// doing ends before the next script moves him.
constexpr int32_t kStopCommand = 28;
constexpr int32_t kGift = 101145;
// Either item of this pair qualifies the hero for night 5. ChooseNight prefers B for the chest and
// makes sure the hero ends up carrying A.
constexpr int32_t kPairA = 101194;
constexpr int32_t kPairB = 101195;
constexpr int32_t kChestOwner = 1;
constexpr KzRoomTarget kArrest{240, 0, 1};
constexpr KzRoomTarget kJourney{500, 2, 0};
// The count rule of Ilvane's talk: flag 131 once three of the five are set.
constexpr int32_t kTalkRule[] = {131, 3, 31, 495, 496, 493, 494, 0};

// Room atom codes of the bedroom's scripts.
enum Code : int32_t {
    // OnBedroomAtom looks at these codes before anything else and passes other codes to the
    // script's own HandleMessage. A new code must therefore not collide with one the script
    // handles itself.
    kSayWithName = 110,
    kIlvaneGoes = 112,
    kGuardComes = 113,
    kGuardGoes = 114,
    kMorning = 115,
    kOpenChest = 116,
    kLight = 117,
    kDark = 118,
    kDreamEnds = 119,
};

} // namespace

// Hook of the bed's conversation, noun 5 only. The offer stage decides whether a choice is shown,
// and the chosen stage starts the matching action. Everything it has no rule for is answered with
// 1.
int32_t KzStage300Room::OnBedChoice(KzConversationHookArgs* reply, int32_t kind) {
    KzStage300Room* room = Current();
    if (room == nullptr || reply == nullptr || reply->noun != 5) {
        return 1;
    }
    if (kind == kKzTalkOffer) {
        // Taking the sheet (condition 4) is withheld once flag 6 says it is gone; the other
        // choices stay on offer.
        return reply->condition == 4 && room->Flag(6) ? 0 : 1;
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    const int32_t v = reply->verb, c = reply->condition;
    // A reply without a tree of its own falls back to the room's tree 305, so the actions below
    // have a tree to speak from.
    KzMessageTree* tree = reply->tree != nullptr ? reply->tree : room->tree305;
    if (v == 4 && c == 5) {
        room->MakeBed();
    } else if (v == 4 && c == 4) {
        room->TakeSheet(tree);
    } else if (v == 4 && c == 3) {
        room->Bounce();
    } else if (v == 8 && (c == 8 || c == 17 || c == 18)) {
        // The condition doubles as the sleeping choice and travels through the script to
        // HoursSlept: 8 sleeps until 7 o'clock, 17 until 19 o'clock, 18 for eight hours.
        room->LieDown(c, tree);
    }
    return 1;
}

void KzStage300Room::MakeBed() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10, false);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 250, hero, 56, 0);
    // Flag 8 makes the reward a single one: the first making of the bed brings 20 standing, later
    // ones only the animation and the line. Flag and standing change while the script is built,
    // before it plays.
    if (!Flag(8)) {
        SetFlag(8, true);
        if (KzHeroStats* stats = services->heroStats) {
            stats->AdjustStanding(20);
        }
    }
    script->AddPlaySample(kKzAfterPrevious, 100, 60966, 1.0, 0);
    script->AddAnimate(kKzAfterPrevious, 200, hero, 56, 2);
    script->AddUnblockInput(kKzAfterPrevious, 500, 1);
    script->AddSay(kKzAfterPrevious, 0, tree305, 5, 8, 10, nullptr);
    script->Start();
}

void KzStage300Room::TakeSheet(KzMessageTree* tree) {
    KzHero* hero = Hero();
    KzScript* script = NewScript(10, false);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 250, hero, 56, 0);
    int32_t c = 2;
    if (!Flag(6)) {
        if (KzHeroStats* stats = services->heroStats) {
            stats->AwardFlag(618);
            stats->AdjustStanding(-20);
        }
        SetFlag(6, true);
        // Queued between the two halves of the hero's animation, so the sheet changes hands while
        // he is bent to the bed. Flag 6 is already set by then.
        script->AddCall(kKzAfterPrevious, 0, TakeBedSheet);
        c = 1;
    }
    script->AddPlaySample(kKzAfterPrevious, 100, 60966, 1.0, 0);
    script->AddAnimate(kKzAfterPrevious, 200, hero, 56, 2);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddSay(kKzAfterPrevious, 500, tree, 21, 8, c, nullptr);
    script->Start();
}

void KzStage300Room::Bounce() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(20, false);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 18, 0);
    for (int32_t bounce = 0; bounce < 3; ++bounce) {
        // Only the first bounce waits 500; the other two follow directly, each with its own sample
        // running beside the animation.
        script->AddAnimate(kKzAfterPrevious, bounce == 0 ? 500 : 0, hero, 60, -1);
        script->AddPlaySample(kKzWithPrevious | kKzDetached, 400, 60438, 1.0, 0);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 0, hero, 2, 1);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// To bed, when the hero may rest: he lies down, the room goes dark and two
// seconds later he sleeps.
void KzStage300Room::LieDown(int32_t choice, KzMessageTree* tree) {
    KzHero* hero = Hero();
    KzHeroStats* stats = services->heroStats;
    if (Flag(491)) {
        Say(tree, 21, 8, 19);
        return;
    }
    // The null test for the stats has to stand before CanRest. Network games refuse with the same
    // line as a hero who may not rest yet.
    if (NetworkGame() || stats == nullptr || stats->CanRest() == 0) {
        Say(tree, 21, 8, 9);
        return;
    }
    KzScript* script = NewScript(15, true);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    hero->ExecuteCommand(KzCommand{kStopCommand, 0, 0, nullptr}, 0);
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 500, hero, 64, -1);
    // Sound 70174 plays only when there is no ambience to stop.
    if (services->IsAmbiencePlaying() != 0) {
        services->StopAmbience(5000);
    } else {
        script->AddPlaySound(kKzAfterPrevious, 400, 70174, 1.0, 0, nullptr);
    }
    AddFade(script, kKzWithPrevious, 350, 0.0);
    AddCode(script, kKzWithPrevious | kKzDetached, 100, kDark);
    // The choice is handed over as the atom's value, because Sleep runs long after this method has
    // returned.
    script->AddCallWithValue(kKzAfterPrevious, 2000, OnSleepAtom, choice);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

uint32_t KzStage300Room::OnSleepAtom(KzScriptAtom*, int32_t choice) {
    if (KzStage300Room* room = Current()) {
        room->Sleep(choice);
    }
    return kKzAtomDone;
}

// Hours from bedtime to the chosen waking hour, wrapped round midnight. Choice 8 aims at 7
// o'clock: bed at 22 gives (31 - 22) % 24 = 9. Choice 17 aims at 19: bed at 22 gives (43 - 22) %
// 24 = 21. Other choices sleep 8 hours.
int32_t KzStage300Room::HoursSlept(int32_t choice, int32_t bedHour) {
    const int32_t h = std::clamp(bedHour, 0, 23);
    int32_t hours = 8;
    if (choice == 8) {
        hours = (31 - h) % 24;
    } else if (choice == 17) {
        hours = (43 - h) % 24;
    }
    // Going to bed exactly at the waking hour gives 0, for example (31 - 7) % 24, and becomes one
    // hour, so that a night is never empty.
    return hours == 0 ? 1 : hours;
}

int32_t KzStage300Room::WakingLine(int32_t hour) {
    return hour < 10 ? 8 : hour < 18 ? 18 : 7;
}

// Start of the night, called from LieDown's script once the room is dark. It fixes bedHour and
// hoursSlept, chooses the night and plays it. Nights normally end in WakeUp, whose script runs
// Morning, and only there are the hours counted; night 5 leaves for another room instead.
void KzStage300Room::Sleep(int32_t choice) {
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    bedHour = hour;
    hoursSlept = HoursSlept(choice, hour);
    // No saving during the night; the morning gives it back (and so does
    // leaving the room, should the night end elsewhere).
    --services->savePermit;
    // Counts what was taken from savePermit, so that ReleaseSaveHold returns exactly that amount.
    ++saveHeld;
    state.bedEvent = 0;
    services->ResetInterface();
    state.bedEvent = ChooseNight();
    StartNight();
}

// Picks the night by fixed priority: the first rule that holds wins, so the order of the tests
// matters. This is more than a query, since nights 7 and 5 set flags or move items on the way;
// call it once a night. 0 is a night without events.
int32_t KzStage300Room::ChooseNight() {
    KzInventoryMgr* inventory = services->inventory;
    KzHeroStats* stats = services->heroStats;
    const auto carries = [&](int32_t item) {
        return inventory != nullptr && inventory->Find(item, KzInventoryMgr::kHero) != nullptr;
    };
    if ((Flag(94) && !Flag(258)) || (Flag(408) && !Flag(407))) {
        return 4;
    }
    if (Flag(546) && !Flag(548)) {
        return 1;
    }
    if (Flag(215) && !Flag(115) && !Flag(148)) {
        if (!Flag(147)) {
            SetFlag(147, true);
            dreamLine = 23;
        } else {
            SetFlag(148, true);
            dreamLine = 24;
        }
        return 7;
    }
    if ((Flag(401) || Flag(64)) && Flag(532) && stats != nullptr && stats->HasSkills12And13() != 0 &&
        !Flag(65) && (carries(kPairB) || carries(kPairA))) {
        // Leaves one of the pair in the chest while the hero still has A, unless the chest holds
        // one already. Carrying only B, he loses it to the chest and is given an A; carrying both,
        // he gives up B and keeps his A.
        if (inventory != nullptr && InChest(kPairA) == nullptr && InChest(kPairB) == nullptr) {
            KzInventoryItem* carried = inventory->Find(kPairB, KzInventoryMgr::kHero);
            if (carried == nullptr) {
                carried = inventory->Find(kPairA, KzInventoryMgr::kHero);
            }
            inventory->Transfer(carried, kChestOwner);
            if (!carries(kPairA)) {
                inventory->Add(kPairA, 1, KzInventoryMgr::kHero);
            }
        }
        return 5;
    }
    if (Flag(383) && !Flag(64)) {
        return 3;
    }
    if (Flag(401) && !Flag(258) && !Flag(66)) {
        return 6;
    }
    return 0;
}

// Plays the night stored in state.bedEvent. Nights 3, 5 and 6 bring Ilvane, 7 is the dream, and
// the rest go straight to WakeUp; for 1 and 4 the arrest follows from Morning.
void KzStage300Room::StartNight() {
    const int32_t night = state.bedEvent;
    if ((night == 1 || night == 3 || night == 4 || night == 5 || night == 6) && tree300 == nullptr) {
        // Created on first need and before CreateIlvane, which hands this tree to her. Nights 0
        // and 7 speak from tree 305 alone.
        tree300 = services->CreateMessageTree(300);
    }
    if (night == 3 || night == 5 || night == 6) {
        KzHero* hero = Hero();
        KzScript* script = NewScript(20, true);
        if (script == nullptr || hero == nullptr) {
            delete script;
            // Without a script the night is cut short here, so that the morning is still tried and
            // the save hold does not depend on the visit.
            WakeUp(0);
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        CreateIlvane();
        if (night == 6) {
            script->AddSay(kKzAfterPrevious, 0, tree300, 2, 8, 20, nullptr);
            AddFade(script, kKzAfterPrevious, 500, 0.7);
            AddCode(script, kKzWithPrevious | kKzDetached, 100, kLight);
            script->AddAnimate(kKzAfterPrevious, 750, hero, 65, -1);
            // Nights 6 and 3 hand control back to the player here, with no waking queued. They go
            // on through OnIlvaneEvent and her conversation, and end by a second attack or by the
            // visitor timer.
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        } else if (night == 5) {
            script->AddSay(kKzAfterPrevious, 0, tree300, 2, 8, 17, nullptr);
            AddFade(script, kKzAfterPrevious, 500, 0.7);
            AddCode(script, kKzWithPrevious | kKzDetached, 100, kLight);
            script->AddSay(kKzAfterPrevious, 2000, tree300, 2, 8, 18, nullptr);
            AddFade(script, kKzAfterPrevious, 1000, 0.0);
            AddCode(script, kKzWithPrevious | kKzDetached, 100, kDark);
            AddCode(script, kKzAfterPrevious, 0, kIlvaneGoes);
            script->AddSay(kKzAfterPrevious, 1000, tree305, 21, 8, 13, nullptr);
            script->AddUnblockInput(kKzWithPrevious, 3500, 1);
            // Must run before the room change, while Current() still finds this room. This night
            // skips WakeUp and Morning, so rest and clock are settled here instead.
            script->AddCall(kKzAfterPrevious, 0, RestoreAfterVisitAtom);
            script->AddRoomChangeTo(kKzWithPrevious, 0, kJourney, 0);
        } else {
            AddCode(script, kKzAfterPrevious, 0, kSayWithName);
            AddFade(script, kKzAfterPrevious, 500, 0.7);
            AddCode(script, kKzWithPrevious | kKzDetached, 100, kLight);
            script->AddAnimate(kKzAfterPrevious, 750, hero, 65, -1);
            script->AddSay(kKzAfterPrevious, 2000, tree300, 2, 8, 3, nullptr);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        }
        script->Start();
        return;
    }
    if (night == 7) {
        // The script below writes its new sound into the same member. The old track is unhooked,
        // stopped and dropped first, or its handle would be overwritten while it still played.
        if (music != nullptr) {
            music->Set(nullptr, 0);
            music->Stop();
            music = nullptr;
        }
        KzScript* script = NewScript(20, true);
        if (script == nullptr) {
            WakeUp(0);
            return;
        }
        script->AddBlockInput(kKzFromStart, 0);
        // The address of music is passed so that the started sound lands in the member, where
        // kDreamEnds finds it to fade it out.
        script->AddPlaySound(kKzAfterPrevious, 100, 70155, 1.0, -1, reinterpret_cast<void**>(&music));
        script->AddSay(kKzWithPrevious, 1000, tree305, 21, 8, dreamLine, nullptr);
        AddCode(script, kKzAfterPrevious, 0, kDreamEnds);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
        return;
    }
    WakeUp(0);
}

void KzStage300Room::CreateIlvane() {
    // Removes a visitor left from an earlier night, so the room holds one Ilvane at a time.
    // Deleting an empty reference is harmless.
    delete ilvane.Get();
    ilvane = services->CreateNpc(20, "Ilvane", 1, OnIlvaneEvent);
    if (ilvane != nullptr) {
        ilvane->SendProperty17(0);
        ilvane->SetMessageTree(tree300, 2);
    }
}

// The morning after the night (or the visit cut short).
void KzStage300Room::WakeUp(int32_t leaving) {
    KzHero* hero = Hero();
    KzScript* script = NewScript(20, true);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    // Only after a visit: the room was lit and the hero may have left the bed, so it is darkened
    // again and he is put back at entry 2, lying down. On other nights LieDown has already left
    // things that way.
    if (ilvane != nullptr) {
        if (leaving != 0) {
            // The reference is cleared while the script is still being built, so the kIlvaneGoes
            // atom later finds nobody and neither deletes her nor says a farewell.
            script->AddCommand(kKzAfterPrevious, 1000, ilvane, 25, nullptr);
            AddCode(script, kKzAfterPrevious, 1000, kIlvaneGoes);
            ilvane = nullptr; // she walks off on her own
        }
        AddFade(script, kKzAfterPrevious, 1000, 0.0);
        AddCode(script, kKzWithPrevious | kKzDetached, 100, kDark);
        // When she does not walk off, she is removed only after the fade to dark, so the player
        // does not see her vanish.
        if (leaving == 0) {
            AddCode(script, kKzAfterPrevious, 1000, kIlvaneGoes);
        }
        script->AddPlaceAtEntry(kKzAfterPrevious, 0, hero, 2, 0);
        script->AddAnimate(kKzAfterPrevious, 0, hero, 64, -1);
    }
    script->AddViewLightFade(kKzWithPrevious, 3000, KzVector{1.0, 1.0, 1.0}, 1000);
    AddCode(script, kKzWithPrevious | kKzDetached, 100, kLight);
    AddCode(script, kKzWithPrevious, 0, kMorning);
    if (state.bedEvent != 1 && state.bedEvent != 4) {
        const int32_t hour = (bedHour + hoursSlept) % 24;
        script->AddSay(kKzAfterPrevious, state.bedEvent == 3 ? 3000 : 1000, tree305, 21, 8, WakingLine(hour),
                       nullptr);
        script->AddAnimate(kKzAfterPrevious, 500, hero, 65, -1);
    }
    script->AddUnblockInput(kKzAfterPrevious, 10, 1);
    script->Start();
}

void KzStage300Room::Arrest() {
    KzHero* hero = Hero();
    KzScript* script = NewScript(15, true);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    if (tree300 == nullptr) {
        tree300 = services->CreateMessageTree(300);
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPlaySample(kKzAfterPrevious, 0, 60359, 1.0, 0);
    AddCode(script, kKzWithPrevious, 250, kGuardComes);
    script->AddSay(kKzAfterPrevious, 500, tree300, 1, 8, state.bedEvent == 1 ? 1 : 16, nullptr);
    AddFade(script, kKzAfterPrevious, 250, 0.0);
    AddCode(script, kKzWithPrevious | kKzDetached, 100, kDark);
    script->AddAnimate(kKzAfterPrevious, 2000, hero, 65, -1);
    AddCode(script, kKzAfterPrevious, 100, kGuardGoes);
    script->AddSay(kKzAfterPrevious, 150, tree305, 21, 8, 12, nullptr);
    script->AddRoomChangeTo(kKzWithPrevious, 1000, kArrest, 0);
    script->AddUnblockInput(kKzAfterPrevious, 250, 1);
    script->Start();
}

uint32_t KzStage300Room::RestoreAfterVisitAtom(KzScriptAtom*) {
    if (KzStage300Room* room = Current()) {
        room->RestoreAfterVisit();
    }
    return kKzAtomDone;
}

// Ilvane's journey starts the next evening, the hero rested and fed.
void KzStage300Room::RestoreAfterVisit() {
    SetFlag(216, true);
    SetFlag(224, false);
    // Flag 491 makes LieDown refuse the bed, so clearing it lets the hero sleep again.
    SetFlag(491, false);
    SetFlag(370, false);
    if (KzHeroStats* stats = services->heroStats) {
        stats->Rest(1.0);
    }
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    // Sets 21 o'clock without turning the clock back: from hour 18 on the next day is taken, up to
    // 17 the same day. Day 5 at 23 becomes day 6, day 5 at 3 stays day 5.
    services->SetTime(hour > 17 ? day + 1 : day, 21, -1, -1);
}

// Returns all that Sleep took and zeroes the count, so a second call, on leaving the room after a
// normal morning, adds nothing.
void KzStage300Room::ReleaseSaveHold() {
    services->savePermit += saveHeld;
    saveHeld = 0;
}

// Called when a line has ended; it raises the flag SayAndWait polls and passes the result on
// unchanged. The flag belongs to the room, not to an atom, so two such atoms must not wait at the
// same time.
int32_t KzStage300Room::OnSaid(int32_t result, KzCallbackArg) {
    if (KzStage300Room* room = Current()) {
        room->sayDone = 1;
    }
    return result;
}

// A room atom that says a line and ends when the line has been said.
uint32_t KzStage300Room::SayAndWait(KzScriptAtom* atom, KzMessageTree* tree, int32_t noun, int32_t verb,
                                    int32_t condition, const char* text) {
    // work[2] marks the first call of the atom. The line is started once, and later calls only
    // poll sayDone.
    if (atom->work[2] == 0.0) {
        atom->work[2] = 1.0;
        // Cleared before Say, since a line that ends at once may call OnSaid before Say returns;
        // clearing it afterwards would lose that end and the atom would wait for ever.
        sayDone = 0;
        if (tree == nullptr ||
            services->Say(tree, noun, verb, condition, OnSaid, 0, text, -1, nullptr) == 0) {
            // No line was started, so no callback will come. Finishing here lets the script reach
            // its step that unblocks input.
            return kKzAtomFinished;
        }
        return sayDone != 0 ? kKzAtomFinished : kKzAtomRunning;
    }
    return sayDone != 0 ? kKzAtomFinished : kKzAtomRunning;
}

// Runs the room's own atom codes. An atom that returns running is called again, so its case must
// bear repetition; the speaking cases rely on work[2] for that.
uint32_t KzStage300Room::OnBedroomAtom(KzScriptAtom* atom) {
    KzStage300Room* room = Current();
    if (room == nullptr || atom == nullptr) {
        return atom != nullptr ? atom->script->HandleMessage(atom) : kKzAtomFinished;
    }
    switch (atom->code) {
    case kSayWithName: {
        char text[256] = "";
        KzMessage* message = room->services->FindMessage(room->tree300, 2, 8, 2, 1);
        KzHero* hero = room->Hero();
        const char* format =
            message != nullptr && room->tree300 != nullptr ? room->tree300->GetText(2, 8, 2, 1) : nullptr;
        if (format != nullptr && hero != nullptr) {
            room->services->FormatText(format, text, sizeof text, hero->name.c_str());
        }
        // The text is rebuilt on each call but used only on the first. When it could not be built,
        // null is passed in place of an empty string.
        return room->SayAndWait(atom, room->tree300, 2, 8, 2, text[0] != 0 ? text : nullptr);
    }
    case kIlvaneGoes:
        if (room->ilvane == nullptr) {
            return kKzAtomFinished;
        }
        // In night 3 a parting line comes first. The atom keeps returning until it has been said,
        // and only then is she deleted.
        if (room->state.bedEvent == 3) {
            const uint32_t said = room->SayAndWait(atom, room->tree305, 21, 8, 14, nullptr);
            if (said != kKzAtomFinished) {
                return said;
            }
        }
        delete room->ilvane.Get();
        room->ilvane = nullptr;
        return kKzAtomFinished;
    case kGuardComes:
        // The work[2] test limits creation to the atom's first call, as SayAndWait below marks it.
        // The guard's model is hidden at once, so he is present but not seen.
        if (atom->work[2] == 0.0 && room->guard == nullptr) {
            room->guard = room->services->CreateNpc(69, "guard", 17, nullptr);
            if (room->guard != nullptr) {
                room->guard->SendProperty17(0);
                if (KzSceneModel* model = room->guard->SceneModel()) {
                    model->Hide();
                }
            }
        }
        return room->SayAndWait(atom, room->tree305, 21, 8, 11, nullptr);
    case kGuardGoes:
        delete room->guard.Get();
        room->guard = nullptr;
        return kKzAtomFinished;
    case kMorning:
        room->Morning();
        return kKzAtomFinished;
    case kOpenChest:
        room->OpenChest(0);
        return kKzAtomFinished;
    case kLight:
        room->LightFires();
        return kKzAtomFinished;
    case kDark:
        room->PutOutFires();
        return kKzAtomFinished;
    case kDreamEnds:
        room->services->ResetInterface();
        if (room->music != nullptr) {
            room->music->Set(nullptr, 0);
            room->music->FadeTo(0.0, 2000, 1);
            // Dropped here so that Morning, which stops whatever music holds, does not cut off the
            // two-second fade.
            room->music = nullptr;
        }
        room->WakeUp(0);
        return kKzAtomFinished;
    default:
        return atom->script->HandleMessage(atom);
    }
}

// The morning: saving is allowed again, the morning music plays, the hours
// pass and the hero is hungry; a night of the guard ends in the arrest.
void KzStage300Room::Morning() {
    ReleaseSaveHold();
    if (music != nullptr) {
        // The callback is removed before stopping, so the end of the old track cannot run
        // OnMusicEnded while the morning music takes its place.
        music->Set(nullptr, 0);
        music->Stop();
        music = nullptr;
    }
    music = services->CreateSound(70035, 1);
    if (music != nullptr) {
        music->Set(OnMusicEnded, 0);
        music->Play();
    }
    if (KzHeroStats* stats = services->heroStats) {
        stats->PassHours(hoursSlept, 0);
    }
    SetFlag(216, false);
    if (state.bedEvent == 1) {
        SetFlag(39, true);
    }
    if (state.bedEvent == 1 || state.bedEvent == 4) {
        // Starts a second script while WakeUp's is still running. For these nights that one has
        // only its unblocking step left.
        Arrest();
    }
}

// Ilvane's visit.

void KzStage300Room::RestartTimer(int32_t ms) {
    // Only extends a countdown already running; a missing or stopped timer stays as it is.
    // OnIlvaneTalk is what starts the visit's clock.
    if (visitorTimer != nullptr && visitorTimer->remaining != KzTimer::kStopped) {
        visitorTimer->Start(ms);
    }
}

int32_t KzStage300Room::OnIlvaneEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage300Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    // Any dealing with her gives a running visit another 10000.
    room->RestartTimer(10000);
    switch (type) {
    case kKzEventLook:
        room->Say(room->tree300, 2, 1, 0);
        return 0;
    case kKzEventAttack:
    case KzQueryOf(kKzEventCastSpell):
        if (room->state.ilvaneWarned == 0) {
            room->state.ilvaneWarned = 1;
            room->Say(room->tree300, 2, 8, 14);
        } else {
            room->Say(room->tree300, 2, 8, 15);
            room->WakeUp(0);
        }
        return 0;
    case kKzEventUseItem:
        return GiveIlvaneItem(room->tree300, room->tree300, 2);
    case kKzEventAct:
        if (room->visitorTimer != nullptr) {
            // The countdown must not end the visit while the conversation page is open.
            room->visitorTimer->Stop();
        }
        if (KzConversationPage* page =
                room->services->CreateConversationPage(room->tree300, 1, 120042, 120045)) {
            page->hook = OnIlvaneChoice;
            room->services->StartConversation(page, 2, 4, 0);
        }
        return 0;
    default:
        return 1;
    }
}

int32_t KzStage300Room::OnIlvaneChoice(KzConversationHookArgs* reply, int32_t kind) {
    KzStage300Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    const int32_t n = reply->noun, v = reply->verb, c = reply->condition;
    switch (kind) {
    case kKzTalkOffer:
        if (v == 4 && c == 39) {
            KzHeroStats* stats = room->services->heroStats;
            return stats != nullptr && stats->HasSkills12And13() != 0 ? 1 : 0;
        }
        return 1;
    case kKzTalkChosen:
        if (n == 2 && v == 4 && c == 36) {
            const int32_t night = room->state.bedEvent;
            KzConversationPage* page = room->services->CreateConversationPage(
                room->tree300, night == 3 || night == 6 ? 0 : 1, 120042, 120045);
            if (room->visitorTimer != nullptr) {
                room->visitorTimer->Stop();
            }
            if (page != nullptr) {
                page->hook = OnIlvaneTalk;
                room->services->StartConversation(page, 2, 8, night == 3 ? 34 : 35);
            }
        }
        return 1;
    case kKzTalkLineEnded:
        if (n == 2 && v == 29 && c == 13) {
            room->SetFlag(141, true);
            if (room->Flag(139) && !room->Flag(179)) {
                room->SetFlag(140, false);
            }
        }
        if (n == 2 && c == 39) {
            room->SetFlag(532, true);
        }
        return 1;
    case kKzTalkEnds:
        room->RestartTimer(room->state.bedEvent == 6 ? 10000 : 1000);
        return 1;
    default:
        return 1;
    }
}

int32_t KzStage300Room::OnIlvaneTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage300Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    const int32_t n = reply->noun, v = reply->verb, c = reply->condition;
    if (kind == kKzTalkOffer) {
        if (n == 2 && v == 29 && c == 38) {
            KzInventoryMgr* inventory = room->services->inventory;
            // The gift can be offered only while the hero carries it.
            return inventory != nullptr && inventory->Find(kGift, KzInventoryMgr::kHero) != nullptr ? 1 : 0;
        }
        return 1;
    }
    if (kind != kKzTalkLineEnded) {
        return 1;
    }
    // Stays 0 for lines without a reward. Noun 3 with condition 24 gives flag 493 and with 25 flag
    // 494; verb 40 of noun 2 gives 496. Each is worth 50 standing and is then counted by
    // kTalkRule.
    int32_t award = 0;
    if (n == 3 && v == 29 && (c == 24 || c == 25)) {
        award = c == 24 ? 493 : 494;
    } else if (n == 2 && v == 40) {
        award = 496;
    }
    if (award != 0) {
        AwardFlagWithStanding(award, 50);
        SayWhenFlagsSet(room->tree300, 2, 8, 28, kTalkRule);
    }
    // These two lines start the end of the visit: 26 leaves 10000, 12 only 1000. The timer is
    // created once, with the night's number as the argument OnIlvaneTimer receives.
    if (n == 3 && v == 29 && (c == 12 || c == 26)) {
        if (room->visitorTimer == nullptr) {
            room->visitorTimer = room->services->CreateTimer(OnIlvaneTimer, room->state.bedEvent);
        }
        if (room->visitorTimer != nullptr) {
            room->visitorTimer->Start(c == 26 ? 10000 : 1000);
        }
    }
    return 1;
}

// Time is up for the visit: unless she is still speaking, the hero stops
// what he does and the night ends (she walks off in the rite's night).
void KzStage300Room::OnIlvaneTimer(void* timer, KzCallbackArg event) {
    KzStage300Room* room = Current();
    // A call from a timer the room no longer holds is ignored.
    if (room == nullptr || timer != room->visitorTimer) {
        return;
    }
    if (room->ilvane != nullptr && room->ilvane->talker != nullptr) {
        // She is in the middle of a line, so the end is put off by 5000 and tested again, as often
        // as needed.
        room->visitorTimer->Start(5000);
        return;
    }
    if (KzHero* hero = room->Hero()) {
        hero->ExecuteCommand(KzCommand{kStopCommand, 0, 0, nullptr}, 0);
    }
    // Stopped, not deleted inside its own call; the room deletes it when it
    // goes, and a later talk starts it again.
    room->visitorTimer->Stop();
    room->WakeUp(event == 6 ? 1 : 0);
}
