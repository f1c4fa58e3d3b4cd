/*
 * Passes region and combat events on to the current room through one shared link object, and looks
 * after the fight's music and the room's ambience. Connect registers the link with both managers
 * and Disconnect takes it out again; between rooms the link holds no room and its events do
 * nothing. The link owns the music only until FadeOutMusic lets go of it.
 */
#include "game/rooms/host/KzRoomLink.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/rooms/host/KzRoomCalls.h"
#include "scenes/framework/KzRoomServices.h"

namespace {

constexpr int32_t kAmbienceFade = 1000;
constexpr int32_t kMusicFade = 1000;

KzRoomLink gLink;

} // namespace

void KzRoomLink::Connect(KzRoom* room) {
    gLink.room = room;
    if (gKzRegionManager != nullptr) {
        gKzRegionManager->SetEvents(&gLink);
    }
    if (gKzCombatMgr != nullptr) {
        gKzCombatMgr->room = &gLink;
    }
}

// May run twice for one room, at shutdown and again at release: the second run finds nothing
// registered and no music. A manager that meanwhile points to another receiver is left alone.
void KzRoomLink::Disconnect() {
    if (gKzRegionManager != nullptr && gKzRegionManager->Events() == &gLink) {
        gKzRegionManager->SetEvents(nullptr);
    }
    if (gKzCombatMgr != nullptr && gKzCombatMgr->room == &gLink) {
        gKzCombatMgr->room = nullptr;
    }
    gLink.room = nullptr;
    gLink.ambienceStopped = false;
    gLink.FadeOutMusic(kMusicFade);
}

void KzRoomLink::OnObjectEvent(KzWorldObject* mover, int32_t value) {
    if (room != nullptr) {
        KzRoomObjectEvent(room, mover, value);
    }
}

// Only records the request in the game, so the view does not change during this call; a later
// request overwrites one still pending.
void KzRoomLink::RequestView(int32_t view) {
    if (KzGame* game = gKzGame) {
        game->pendingView = view;
        game->viewChangePending = 1;
    }
}

void KzRoomLink::OnCombatStart() {
    if (room != nullptr) {
        KzRoomCombatStart(room);
    }
}

void KzRoomLink::OnCombatEnd(int32_t reason) {
    if (room != nullptr) {
        KzRoomCombatEnd(room, reason);
    }
}

void KzRoomLink::StopAmbience(int32_t fadeMs) {
    if (KzRoomServices* services = gKzRoomServices) {
        // Read before the stop, which can change the answer.
        ambienceStopped = services->IsAmbiencePlaying() != 0;
        services->StopAmbience(fadeMs);
    }
}

// Only an ambience that the fight stopped comes back, and not when the room
// started its own again as the fight ended.
void KzRoomLink::RestartAmbience() {
    KzRoomServices* services = gKzRoomServices;
    if (services != nullptr && ambienceStopped && services->IsAmbiencePlaying() == 0) {
        services->StartAmbience(services->ambienceKind, kAmbienceFade, kAmbienceFade);
    }
    // Cleared in every case, so one stop leads to at most one restart.
    ambienceStopped = false;
}

// A track of zero or less only fades out what is playing.
void KzRoomLink::PlayMusic(int32_t track) {
    FadeOutMusic(kMusicFade);
    if (track <= 0) {
        return;
    }
    try {
        // If this throws, music stays null from the fade above, so nothing stale is left to fade
        // later.
        music = new Sound(track, 1);
    } catch (const Kz::ResNotFound&) {
        return; // the data has no such track: the fight goes on in silence
    } catch (const G2::TooManySounds&) {
        return;
    } catch (const KzNoSound&) {
        return;
    }
    music->Channel().keep = 1;
    // Only the combat manager's battle track during a running fight gets loop count -1; other
    // tracks get 0.
    const bool battle =
        gKzCombatMgr != nullptr && gKzCombatMgr->Running() && track == gKzCombatMgr->battleMusic;
    music->SetLoops(battle ? -1 : 0);
    music->Play();
}

void KzRoomLink::FadeOutMusic(int32_t fadeMs) {
    Sound* sound = music;
    // Cleared first, so the link no longer points to a sound that is deleted or handed over below.
    music = nullptr;
    if (sound == nullptr) {
        return;
    }
    if (sound->IsPlaying() == 0) {
        delete sound;
        return;
    }
    if (gKzSoundMgr != nullptr) {
        gKzSoundMgr->Release(sound);
    }
    sound->FadeTo(0.0, fadeMs, 1);
}
