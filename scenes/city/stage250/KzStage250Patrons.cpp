// Room 250: the patrons who wander between the tables (their idle steps,
// talk and purses) and the ghost that may glide through the back room.
#include "scenes/city/stage250/KzStage250Room.h"

#include "game/scene/KzMovingEffect.h"
#include "scenes/city/stage250/KzStage250Keys.h"
#include "scenes/framework/KzFlightPath.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <utility>

using namespace KzInn;

namespace {

// Runs two to four wandering characters and a gliding ghost, from one-shot timers and queued
// scripts. CreatePatrons fills the slots; each slot's timer hands its index to OnPatronTimer,
// which runs one PatronStep and rearms. A slot's busy field ties the steps together: a walk or
// talk sets it to 1, the script's last step clears it, and PatronStep does nothing meanwhile. The
// ghost's glide from GhostVisit reads ghostBusy as its pause flag, so GhostScene stops it with 0
// and lets it go on with 1. The static callbacks reach the room through Current() and give up when
// there is none.
constexpr int32_t kPatronHomes[KzStage250Room::kMostPatrons] = {64, 65, 90, 91};
constexpr int32_t kFirstWanderPoint = 66;
// Wander points are entries 66 to 82; the homes 64, 65, 90 and 91 lie outside that range, so
// nobody starts on a home.
constexpr int32_t kWanderPlaces = 17;
constexpr int32_t kPatronIdle = 4000;
constexpr int32_t kGhostFlag = 520;
constexpr int32_t kGhostModel = 73;
constexpr int32_t kGiftModel = 690;

// A colour in hundredths, packed r | g << 8 | b << 16.
int32_t iPacked(int32_t r, int32_t g, int32_t b) {
    // Each channel must stay below 256 or it spills into the next: 21, 10, 5 packs to 21 + 2560 +
    // 327680 = 330261.
    return r | g << 8 | b << 16;
}

// A glow's colour channel from a random draw out of 255.
int32_t iHundredths(int32_t draw) {
    // The multiplication comes first because the division is whole: a draw of 54 gives 5400 / 255
    // = 21, while 54 / 255 would give 0.
    return draw * 100 / 255;
}

// Whether the entry point is one of the room's (the services answer 0 then).
bool iEntryPosition(KzRoomServices* services, int32_t entry, KzVector& at) {
    double heading = 0.0;
    int32_t region = -1;
    return services->GetEntryPoint(entry, &at, &heading, &region) == 0;
}

} // namespace

void KzStage250Room::CreatePatrons() {
    // Gives 2, 3 or 4, so the count stays within the four homes and the four kinds.
    patronCount = 2 + Random(3);
    int32_t kinds[kMostPatrons] = {0, 1, 2, 3};
    for (int32_t i = 0; i < kMostPatrons; ++i) {
        // Swapping within the array keeps every kind present exactly once, so no two patrons share
        // a kind whatever the count is.
        std::swap(kinds[i], kinds[Random(kMostPatrons)]);
    }
    const int32_t base = Random(2) != 0 ? 72 : 70;
    const char* name = tree199 != nullptr ? tree199->GetText(35, 4, 1, 1) : nullptr;
    bool taken[kWanderPlaces] = {};
    for (int32_t i = 0; i < patronCount; ++i) {
        Patron& p = patrons[i];
        p = Patron{};
        p.kind = kinds[i];
        p.home = kPatronHomes[i];
        p.door = kEntryDoor;
        p.countdown = 10;
        int32_t start = Random(kWanderPlaces);
        // Random retries are capped at 64; the walk below then takes the next open place, wrapping
        // from 16 to 0, so the search ends for certain.
        for (int32_t tries = 0; taken[start] && tries < 64; ++tries) {
            start = Random(kWanderPlaces);
        }
        while (taken[start]) {
            start = (start + 1) % kWanderPlaces; // four patrons never fill seventeen places
        }
        taken[start] = true;
        p.current = kFirstWanderPoint + start;
        p.points[p.pointCount++] = p.current;
        // The start is the first point; up to kWanderPoints - 1 more follow. These are drawn
        // without looking at taken, so a patron's list may repeat a place or share one with
        // another patron.
        for (int32_t more = Random(kWanderPoints); more > 0 && p.pointCount < kWanderPoints; --more) {
            p.points[p.pointCount++] = kFirstWanderPoint + Random(kWanderPlaces);
        }
        // Kinds 0 and 1 take a neighbouring pair of models, 70 and 71 or 72 and 73, depending on
        // base; kinds 2 and 3 are fixed at 103 and 104.
        const int32_t model = p.kind < 2 ? base + p.kind : (p.kind == 2 ? 103 : 104);
        p.npc = services->CreateNpc(model, name != nullptr ? name : "", p.current, OnPatronEvent);
        if (p.npc != nullptr) {
            p.npc->SetMessageTree(tree255, 69 + p.kind);
        }
        // The slot index is the callback argument, so a patron must stay in its slot as long as
        // its timer lives.
        p.timer = services->CreateTimer(OnPatronTimer, i);
        if (p.timer != nullptr) {
            // A random first delay below 4 seconds keeps the patrons from all stepping at the same
            // moment; later steps are a fixed 4 seconds apart.
            p.timer->Start(Random(kPatronIdle));
        }
    }
}

void KzStage250Room::DeletePatrons() {
    for (int32_t i = 0; i < patronCount && i < kMostPatrons; ++i) {
        delete patrons[i].timer;
        delete patrons[i].npc;
        // Resetting the slot drops the deleted pointers, and the zero count afterwards makes
        // FindPatron and OnPatronTimer pass over it.
        patrons[i] = Patron{};
    }
    patronCount = 0;
}

KzStage250Room::Patron* KzStage250Room::FindPatron(const KzCharacter* npc) {
    // A slot whose character could not be created holds null, so a null search is refused rather
    // than matched to that slot.
    for (int32_t i = 0; npc != nullptr && i < patronCount && i < kMostPatrons; ++i) {
        if (patrons[i].npc == npc) {
            return &patrons[i];
        }
    }
    return nullptr;
}

void KzStage250Room::OnPatronTimer(void*, KzCallbackArg index) {
    KzStage250Room* room = Current();
    if (room == nullptr || index < 0 || index >= room->patronCount || index >= kMostPatrons) {
        return;
    }
    Patron& patron = room->patrons[index];
    room->PatronStep(patron);
    if (patron.timer != nullptr) {
        // Rearmed even when the step was skipped for a busy patron; otherwise one talk or walk
        // would end the wandering for good.
        patron.timer->Start(kPatronIdle);
    }
}

// One idle step: home now and then, a walk to one of its places, a look
// round, or out by the door for a while.
void KzStage250Room::PatronStep(Patron& p) {
    KzHero* hero = Hero();
    if (p.busy != 0 || p.npc == nullptr) {
        return;
    }
    p.countdown -= 1;
    // Out of 100 draws: 0-9 go home, 10-29 walk to a point, 30-59 look round, 60-94 do nothing,
    // 95-99 leave by the door. A countdown that has run out overrides the draw and sends the
    // patron home, at the latest on the tenth step that isn't skipped.
    const int32_t r = Random(100);
    const auto walkTo = [&](int32_t entry) {
        KzScript* script = NewScript(2);
        if (script == nullptr) {
            return;
        }
        // Set before the script starts and cleared by its last step through the field's address.
        // Without a script it stays 0, so the next tick can try again.
        p.busy = 1;
        // Records the goal at once, before arrival; the trip through the door uses it as the place
        // to come back to.
        p.current = entry;
        script->AddWalkToEntryFacing(kKzFromStart, 0, p.npc, entry, 0);
        script->AddSetInt(kKzAfterPrevious, 0, &p.busy, 0);
        script->Start();
    };
    if (p.countdown <= 0 || r < 10) {
        p.countdown = 10;
        walkTo(p.home);
    } else if (r < 30) {
        // The lower bound of 1 keeps the draw valid for an empty list. The point drawn may be the
        // one the patron already stands on.
        walkTo(p.points[Random(std::max(p.pointCount, 1))]);
    } else if (r < 60) {
        if (Random(5) != 0) {
            // Headings are in radians: 0 to 6.39 covers slightly more than a full turn. One look
            // in five goes to the hero instead.
            p.npc->FaceHeading(0.01 * Random(640));
        } else if (hero != nullptr) {
            p.npc->FaceTarget(hero);
        }
    } else if (r >= 95) {
        KzScript* script = NewScript(6);
        if (script == nullptr) {
            return;
        }
        p.busy = 1;
        script->AddWalkToEntryFacing(kKzFromStart, 0, p.npc, p.door, 0);
        script->AddHideModel(kKzAfterPrevious, 0, p.npc);
        // The delay is the time spent outside, 10 to just under 30 seconds. The patron is put back
        // at the door while still hidden, so he reappears there and walks in; busy holds off the
        // timer throughout.
        script->AddPlaceAtEntry(kKzAfterPrevious, 10000 + Random(20000), p.npc, p.door, 1);
        script->AddShowModel(kKzAfterPrevious, 0, p.npc);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 0, p.npc, p.current, 0);
        script->AddSetInt(kKzAfterPrevious, 0, &p.busy, 0);
        script->Start();
    }
}

void KzStage250Room::PatronTalk(Patron& p, int32_t verb) {
    KzHero* hero = Hero();
    KzScript* script = NewScript(4);
    if (script == nullptr || p.npc == nullptr) {
        // Either half of the test may have failed, so a script that was made is freed here;
        // deleting null does nothing.
        delete script;
        return;
    }
    p.busy = 1;
    script->AddStopAction(kKzFromStart, 0, p.npc);
    if (hero != nullptr) {
        script->AddFaceObject(kKzAfterPrevious, 0, p.npc, hero);
    }
    // The patrons' file counts speakers from 1, so kinds 0 to 3 speak as 1 to 4. The verb picks
    // the subject: 4 for plain talk, 15 for showing an item of kind 8.
    script->AddSay(kKzAfterPrevious, 100, tree200, p.kind + 1, verb, 0, nullptr);
    script->AddSetInt(kKzAfterPrevious, 250, &p.busy, 0);
    script->Start();
}

// A patron's purse: a few coins once, a second try finds it empty; failed,
// the hero may still talk his way out, else he is caught.
void KzStage250Room::PatronPickPocket(Patron& p) {
    KzHero* hero = Hero();
    KzHeroStats* stats = services->heroStats;
    if (stats != nullptr) {
        // Charged before any skill is tried, so a successful theft costs standing too.
        stats->AdjustStanding(-30);
    }
    if (KzScript* reach = NewScript(1); reach != nullptr && hero != nullptr) {
        reach->AddAnimate(kKzFromStart, 0, hero, 48, 0);
        reach->Start();
    } else {
        delete reach;
    }
    // Skill 14 decides the theft; only when it fails does skill 12 get a chance to avoid being
    // caught. Without stats both count as failed.
    if (stats != nullptr && stats->UseSkill(14, 350, 0) != 0) {
        if (p.robbed != 0) {
            Say(tree255, 65, 8, 15);
            return;
        }
        const int32_t n = 1 + Random(19);
        ShowCoinText(n);
        stats->AwardFlag(667);
        if (KzInventoryMgr* inventory = services->inventory) {
            inventory->Add(kMoney, n, KzInventoryMgr::kHero);
        }
        if (Sound* coin = services->CreateSound(kCoinSound, 0)) {
            coin->Play();
        }
        // Set only after coins were taken, so a failed attempt leaves the purse full for another
        // try.
        p.robbed = 1;
        return;
    }
    if (stats != nullptr && stats->UseSkill(12, 400, 0) != 0) {
        services->ShowMessageText(tree255, 65, 8, 12, 1);
        return;
    }
    if (KzScript* caught = CaughtScript(p.npc)) {
        caught->Start();
    }
}

int32_t KzStage250Room::OnPatronEvent(KzCharacter* who, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    Patron* patron = room != nullptr ? room->FindPatron(who) : nullptr;
    if (patron == nullptr || event == nullptr) {
        return 1;
    }
    if (type == KzQueryOf(kKzEventCastSpell)) {
        return room->CommonFilter(type, event);
    }
    if (type == kKzEventAct) {
        room->PatronTalk(*patron, 4);
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    KzInterfaceMgr* ui = room->services->interfaceMgr;
    KzInventoryMgr* inventory = room->services->inventory;
    KzInventoryItem* item = ui != nullptr ? ui->SelectedItem() : nullptr;
    // A record is looked up only for a real selected item. Its kind is tested before the verb, so
    // with a kind 8 item selected even verb 97 leads to talk, not to the purse.
    const KzItemRecord* record = item != nullptr && inventory != nullptr && KzInventoryMgr::IsItem(item->item)
                                     ? inventory->ItemInfo(item->item)
                                     : nullptr;
    if (record != nullptr && record->kind == 8) {
        room->PatronTalk(*patron, 15);
        return 0;
    }
    if (event->verb == 97) {
        room->PatronPickPocket(*patron);
        return 0;
    }
    return 1;
}

// A motion path for code 100, moving the object held in *object by the
// path's way from `from` to `to` over ms, pausing while *pause reads 0.
KzScriptAtom* KzStage250Room::AddPath(KzScript* script, uint32_t cond, int32_t delay, KzWorldObject** object,
                                      const KzVector& from, const KzVector& to, int32_t ms,
                                      const int32_t* pause) {
    // A negative duration is raised to 0 first, since the unsigned cast would turn -1 into over
    // four billion milliseconds.
    auto* path = new KzFlightPath(from, to, static_cast<uint32_t>(std::max(ms, 0)), KzVector{}, KzVector{});
    // The step gets the address of the object pointer, not the object, so the object may be
    // created after the path is queued, as the ghost's gift is.
    return script->AddAtom(cond, delay, kCodePath, KzScriptPtr(object), KzScriptPtr(path), KzScriptInt(0),
                           KzScriptInt(0), KzScriptPtr(pause));
}

// The ghost glides from one end of the back room to the other, once a stay.
void KzStage250Room::GhostVisit() {
    if (ghost != nullptr || Flag(kGhostFlag)) {
        return;
    }
    // 1 lets the glide move, since the path pauses on 0.
    ghostBusy = 1;
    ghost = services->CreateNpc(kGhostModel, "Ghost", kEntryGhostStart, OnGhostEvent);
    if (ghost == nullptr) {
        return;
    }
    services->ResetObjectState(ghost);
    if (KzSceneModel* scene = ghost->SceneModel()) {
        scene->SetBlendValue(0.65);
        for (int32_t part = 0; part < 6; ++part) {
            scene->HidePart(part);
        }
    }
    ghost->particleContact = 0;
    ghost->SetMotion(1);
    ghost->SetMessageTree(tree255, 73);
    if (ghostSound == nullptr) {
        ghostSound = services->CreateSound(60866, 0);
        if (ghostSound != nullptr) {
            ghostSound->Channel().keep = 1;
            ghostSound->SetLoops(-1);
            // Silenced before it plays, so the loop swells in over two seconds instead of starting
            // at full volume.
            ghostSound->SetVolume(0.0);
            ghostSound->Play();
            ghostSound->FadeTo(1.0, 2000, 0);
        }
    }
    KzVector end;
    KzScript* script = NewScript(10, true);
    if (script == nullptr || !iEntryPosition(services, kEntryGhostEnd, end)) {
        delete script;
        return;
    }
    ghostScript = 1;
    KzScriptAtom* glide = AddPath(script, kKzFromStart, 0, reinterpret_cast<KzWorldObject**>(&ghost),
                                  ghost->position, end, 30000, &ghostBusy);
    const int32_t colour = iPacked(iHundredths(Random(55)), iHundredths(Random(55)), iHundredths(Random(55)));
    script->AddMovingEffect(kKzWithPrevious | kKzDetached, 0, ghost, colour, 80, 29000);
    // Tied to the glide itself because the moving effect was queued in between. The filter code,
    // the deletion and the fade chain on from here, so the ghost is not deleted before its path
    // ends.
    script->AddSetInt(kKzAfterAtom, reinterpret_cast<intptr_t>(glide), &ghostScript, 0);
    AddCode(script, kKzAfterPrevious, 0, kCodeFilter, &ghost, 0);
    script->AddDeleteObject(kKzAfterPrevious, 200, reinterpret_cast<KzWorldObject**>(&ghost));
    script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&ghostSound), 0.0, 3000);
    script->Start();
}

int32_t KzStage250Room::OnGhostEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage250Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    // A negative answer means the common filter left the event alone; 0 or more is its final word.
    if (const int32_t common = room->CommonFilter(type, event); common >= 0) {
        return common;
    }
    if (type == kKzEventAct && !room->Flag(kGhostFlag)) {
        room->GhostScene();
        return 0;
    }
    return 1;
}

// The gift of the ghost: a light that floats from it to the hero.
uint32_t KzStage250Room::OnMakeGift(KzScriptAtom*) {
    KzStage250Room* room = Current();
    // An existing gift blocks a second one. Every way out reports the step as done, so the script
    // goes on even when no light could be made.
    if (room == nullptr || room->ghost == nullptr || room->ghostGift != nullptr) {
        return kKzAtomDone;
    }
    KzRoomServices* s = room->services;
    const KzVector at = room->ghost->position.Add(KzVector{0.0, 0.0, 3.5});
    KzType4Object* gift = s->CreateType4Object(kGiftModel, at, 0, 0);
    if (gift == nullptr) {
        return kKzAtomDone;
    }
    room->ghostGift = gift;
    gift->region = -1;
    gift->scale = 1.0 / 12.0;
    gift->position = at;
    s->CreateObjectGlowEffect(gift, KzVector{0.6, 0.8, 1.0}, 2000);
    return kKzAtomDone;
}

// Acting on the ghost: it stops, hands the hero its light, the room goes
// dark a while, and it glides on.
void KzStage250Room::GhostScene() {
    KzHero* hero = Hero();
    if (ghost == nullptr || hero == nullptr) {
        return;
    }
    // Obtained before anything changes: if it fails, the ghost keeps gliding, the flag stays clear
    // and the hero can act on it again.
    KzScript* script = NewScript(26, true);
    if (script == nullptr) {
        return;
    }
    ghostBusy = 0;
    SetFlag(kGhostFlag, true);
    if (KzHeroStats* stats = services->heroStats) {
        stats->AdjustStanding(100);
    }
    // The same 3.5 offset as in OnMakeGift, so the light's path begins where the light appears.
    // The ends are fixed now, which holds because the ghost is paused and the hero is stopped with
    // input blocked.
    const KzVector from = ghost->position.Add(KzVector{0.0, 0.0, 3.5});
    const KzVector to = hero->position.Add(KzVector{0.0, 0.0, 3.0});
    const int32_t colour = iPacked(iHundredths(Random(55)), iHundredths(Random(55)), iHundredths(Random(55)));
    script->AddBlockInput(kKzFromStart, 0);
    script->AddFaceObject(kKzWithPrevious, 0, hero, ghost);
    script->AddFaceObject(kKzWithPrevious, 0, ghost, hero);
    script->AddStopAction(kKzWithPrevious, 0, hero);
    KzScriptAtom* first = script->AddPlaySample(kKzAfterPrevious, 1000, 60666, 0.6, 0);
    script->AddPlaySample(kKzWithPrevious | kKzDetached, 0, 60303, 0.7, 0);
    script->AddCall(kKzWithPrevious, 0, OnMakeGift);
    // Queued after the call that fills ghostGift, so the pointer is read once the light exists. No
    // pause flag is given, as this flight isn't tied to ghostBusy.
    AddPath(script, kKzAfterPrevious, 0, &ghostGift, from, to, 2000, nullptr);
    script->AddMovingEffect(kKzWithPrevious | kKzDetached, 0, hero, colour, 70, 9000);
    // Starts at volume 0 and hands its sound to ghostSceneSound, through which the next step
    // raises it over three seconds and a later one fades it out.
    script->AddPlaySound(kKzWithPrevious | kKzDetached, 0, 60034, 0.0, -1,
                         reinterpret_cast<void**>(&ghostSceneSound));
    script->AddFadeSound(kKzWithPrevious, 0, reinterpret_cast<void**>(&ghostSceneSound), 1.0, 3000);
    script->AddViewLightFadeScalar(kKzAfterPrevious, 1500, 0.0, 7000);
    // The glide resumes while the view is fully dark, a second before the light begins to return.
    script->AddSetInt(kKzAfterPrevious, 0, &ghostBusy, 1);
    script->AddViewLightFadeScalar(kKzAfterPrevious, 1000, 1.0, 1000);
    script->AddFadeSound(kKzAfterPrevious, 0, reinterpret_cast<void**>(&ghostSceneSound), 0.0, 1000);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->AddDeleteObject(kKzAfterPrevious, 0, &ghostGift);
    // Though added last, this waits only for the first sample to end, so it sounds early in the
    // scene and not after the gift is deleted.
    script->AddPlaySample(kKzAfterAtom, reinterpret_cast<intptr_t>(first), 60259, 1.0, 0);
    script->Start();
}
