// The rooms' background sound by kind (looping tracks, the day and night
// ambience of random sounds by the time of day, random variations), the
// ambient light of the time of day, and the clock's day and time.
#include "game/frame/GameStateBlock.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/Sound.h"
#include "game/world/KzRoomHost.h"
#include "scenes/framework/KzRoomServices.h"

#include <cmath>
#include <iterator>

namespace {

// Times of day in seconds since midnight, and what a game second lasts.
constexpr double kDawnStart = 15900.0;    // 4:25
constexpr double kLightStart = 16200.0;   // 4:30
constexpr double kMorning = 17400.0;      // 4:50
constexpr double kFullDay = 23400.0;      // 6:30
constexpr double kDusk = 64800.0;         // 18:00
constexpr double kEvening = 68700.0;      // 19:05
constexpr double kEveningSound = 70200.0; // 19:30
constexpr double kFullNight = 72000.0;    // 20:00
// At this rate an hour of game time lasts about 50 seconds (3600 * 13.88888 = 49999.97 ms) and a
// day about 20 minutes.
constexpr double kMsPerGameSecond = 13.88888;

constexpr int32_t kMorningSound = 70001;
constexpr int32_t kEveningSoundNumber = 70003;
// A run of consecutive sound numbers: kDayA covers 70027 to 70039.
struct iPool {
    int32_t first;
    int32_t count;
};
constexpr iPool kDayA{70027, 13};
constexpr iPool kDayB{70040, 6};
constexpr iPool kNightA{70022, 5};
constexpr iPool kNightB{70014, 8};
constexpr iPool kVariations{70211, 9};
constexpr double kPoolVolume = 0.7;
constexpr int32_t kStreetRooms[] = {200, 210, 220, 230};
constexpr int32_t kLastStreetRoom = 230;
constexpr int32_t kDayNight = 0;
constexpr int32_t kRandomVariations = 14;

// The music kinds: first sound, the one queued after it (0 none), looped.
struct iMusic {
    int32_t first;
    int32_t then;
    bool loop;
};
// Indexed by kind. Kinds 0 and 14 are empty here because StartAmbience handles them before it
// reads the table.
constexpr iMusic kMusic[] = {
    {0, 0, false},        {70157, 0, true}, {70008, 0, true},     {70088, 0, true},  {70121, 0, true},
    {70122, 0, true},     {70109, 0, true}, {70193, 0, true},     {70185, 0, true},  {70206, 0, true},
    {70112, 70113, true}, {70111, 0, true}, {70208, 70207, true}, {70177, 0, false}, {0, 0, false},
    {70189, 0, true},     {70192, 0, true}, {70155, 0, true},     {70186, 0, true},
};
constexpr int32_t kBellKind = 12;
constexpr int32_t kBellSound = 60763;
constexpr int32_t kBellDelay = 24000;

const KzVector kNight{0.3, 0.3, 0.45};
const KzVector kDay{1.0, 1.0, 1.0};

int32_t iRoom() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->room : -1;
}

bool iStreet(int32_t room) {
    return std::find(std::begin(kStreetRooms), std::end(kStreetRooms), room) != std::end(kStreetRooms);
}

int32_t iRandom(int32_t n) {
    return gKzGame != nullptr ? gKzGame->Random(n) : 0;
}

int32_t iRandomInclusive(int32_t n) {
    return gKzGame != nullptr ? gKzGame->RandomInclusive(n) : 0;
}

// A sound of the ambience, held by the engine interface; null when the data
// has no such sound or no channel is free (the room stays silent).
Sound* iMake(int32_t number, KzRoomServices* services) {
    try {
        auto* sound = new Sound(number, 1);
        // keep stays set until AmbienceDone clears it. With services given, the end of the sound
        // calls AmbienceDone, which starts the next one; without, nothing follows.
        sound->Channel().keep = 1;
        if (services != nullptr) {
            sound->Set(KzRoomServices::AmbienceDone, reinterpret_cast<KzCallbackArg>(services));
        }
        return sound;
    } catch (const Kz::ResNotFound&) {
    } catch (const G2::TooManySounds&) {
    } catch (const KzNoSound&) {
    }
    return nullptr;
}

// Real milliseconds until a moment that lies untilSeconds of game time ahead: at 19:10 the evening
// sound of 19:30 is 1200 game seconds off, which gives 16666 ms. A moment already past gives 0.
int32_t iScheduled(double untilSeconds) {
    return static_cast<int32_t>(std::max(0.0, untilSeconds) * kMsPerGameSecond);
}

// A number of the pool other than last.
int32_t iPick(const iPool& pool, int32_t last) {
    int32_t n = 0;
    // A pool of one sound may repeat, since no other number could end the loop.
    do {
        n = pool.first + iRandom(pool.count);
    } while (n == last && pool.count > 1);
    return n;
}

} // namespace

// Calling it again for the kind that is playing changes nothing, so rooms that share a kind keep
// their sound. Otherwise the old sound is stopped first, even when the new kind has none, which is
// how a room falls silent.
void KzRoomServices::StartAmbience(int32_t kind, int32_t fadeIn, int32_t fadeOut) {
    if (Sound* current = ambienceSound) {
        if (kind == ambienceKind && current->IsPlaying() != 0) {
            return;
        }
        StopAmbience(fadeOut);
    }
    ambienceKind = kind;
    // UpdateAmbience flips the step before using it, so 1 makes the first pool come first.
    ambienceStep = 1;
    const double t = state.timeOfDay;
    if (kind == kDayNight) {
        // Rooms above 230 get neither the morning nor the evening sound; their first random sound
        // waits 8 seconds or more.
        if (iRoom() > kLastStreetRoom) {
            UpdateAmbience(0);
            return;
        }
        // daytime holds the half of the day last announced. These tests play the morning or
        // evening sound when the clock has moved into the other half, or schedule it when its hour
        // is still ahead. At 10:00 with daytime 0 the morning sound plays at once and daytime
        // becomes 1.
        if (t >= kMorning && t < kEvening && daytime == 0) {
            if ((ambienceSound = iMake(kMorningSound, this)) != nullptr) {
                ambienceSound->Play();
            }
            daytime = 1;
        } else if ((t < kDawnStart || t >= kEveningSound) && daytime == 1) {
            if ((ambienceSound = iMake(kEveningSoundNumber, this)) != nullptr) {
                ambienceSound->Play();
            }
            daytime = 0;
        } else if (t >= kEvening && daytime == 1) {
            if ((ambienceSound = iMake(kEveningSoundNumber, this)) != nullptr) {
                ambienceSound->PlayAfter(iScheduled(kEveningSound - t), 0);
            }
            daytime = 0;
        } else if (t < kMorning && daytime == 0) {
            if ((ambienceSound = iMake(kMorningSound, this)) != nullptr) {
                ambienceSound->PlayAfter(iScheduled(kMorning - t), 0);
            }
            daytime = 1;
        } else {
            UpdateAmbience(1);
        }
        return;
    }
    if (kind == kRandomVariations) {
        UpdateAmbience(1);
        return;
    }
    if (kind < 0 || kind >= static_cast<int32_t>(std::size(kMusic)) || kMusic[kind].first == 0) {
        return;
    }
    const iMusic& music = kMusic[kind];
    // No callback is passed, so music does not lead on to random sounds, and a track that is not
    // looped stays in ambienceSound after its end until StopAmbience.
    if ((ambienceSound = iMake(music.first, nullptr)) == nullptr) {
        return;
    }
    if (music.then != 0) {
        ambienceSound->QueueNext(music.then);
    }
    if (music.loop) {
        ambienceSound->SetLoops(-1);
    }
    ambienceSound->SetVolume(0.0);
    ambienceSound->Play();
    ambienceSound->FadeTo(1.0, fadeIn, 0);
    if (kind == kBellKind) {
        // The bell is a second sound beside the music and is not held in ambienceSound. When it
        // cannot be made, the music plays alone.
        try {
            auto* bell = new Sound(kBellSound, 0);
            bell->PlayAfter(kBellDelay, 0);
        } catch (const Kz::ResNotFound&) {
        } catch (const G2::TooManySounds&) {
        } catch (const KzNoSound&) {
        }
    }
}

void KzRoomServices::UpdateAmbience(int32_t first) {
    const bool street = iStreet(iRoom());
    if (ambienceKind == kRandomVariations) {
        int32_t n = 0;
        // Avoids the last two numbers, which leaves at least seven of the nine.
        do {
            n = kVariations.first + iRandom(kVariations.count);
        } while (n == ambienceLastA || n == ambienceLastB);
        ambienceLastB = ambienceLastA;
        ambienceLastA = n;
        if ((ambienceSound = iMake(n, this)) == nullptr) {
            return;
        }
        ambienceSound->SetVolume(kPoolVolume);
        // The pauses grow: 2 seconds at first, then 3, 4, 5 and 6 as the step runs from 3 to 6,
        // and from then on 7 seconds plus a random part.
        if (first != 0) {
            ambienceStep = 3;
            ambienceSound->PlayAfter(2000, 0);
        } else if (ambienceStep < 7) {
            ambienceSound->PlayAfter(ambienceStep * 1000, 0);
            ++ambienceStep;
        } else {
            ambienceSound->PlayAfter(7000 + iRandomInclusive(3000), 0);
        }
        return;
    }
    // Turns 1 into 0 and 0 into 1, so the two pools alternate.
    ambienceStep = (ambienceStep - 1) & 1;
    const double t = state.timeOfDay;
    const bool day = t >= kDawnStart && t < kEvening;
    int32_t number = 0;
    int32_t after = -1;
    // On a street between 4:25 and 4:50 the morning sound is scheduled in place of a random one;
    // the next branch does the same for the evening from 19:05 to 19:30.
    if (day && t < kMorning && street) {
        number = kMorningSound;
        after = iScheduled(kMorning - t);
        ambienceStep = 1;
    } else if (!day && t >= kMorning && t < kEveningSound && street) {
        number = kEveningSoundNumber;
        after = iScheduled(kEveningSound - t);
        ambienceStep = 1;
    } else {
        const iPool& a = day ? kDayA : kNightA;
        const iPool& b = day ? kDayB : kNightB;
        if (ambienceStep == 0) {
            number = ambienceLastA = iPick(a, ambienceLastA);
        } else {
            number = ambienceLastB = iPick(b, ambienceLastB);
        }
        after = first != 0 ? 0 : 8000 + iRandomInclusive(4096);
    }
    daytime = day ? 1 : 0;
    if ((ambienceSound = iMake(number, this)) == nullptr) {
        return;
    }
    if (number != kMorningSound && number != kEveningSoundNumber) {
        ambienceSound->SetVolume(kPoolVolume);
    }
    ambienceSound->PlayAfter(after, 0);
}

void KzRoomServices::AmbienceDone(void* sound, KzCallbackArg argument) {
    auto* services = reinterpret_cast<KzRoomServices*>(argument);
    auto* finished = static_cast<Sound*>(sound);
    if (services == nullptr) {
        return;
    }
    if (services->ambienceSound == finished) {
        services->ambienceSound = nullptr;
    }
    if (finished != nullptr) {
        finished->Channel().keep = 0;
        if (gKzSoundMgr != nullptr) {
            gKzSoundMgr->Release(finished);
        }
    }
    services->UpdateAmbience(0);
}

void KzRoomServices::StopAmbience(int32_t fadeOut) {
    Sound* sound = ambienceSound;
    ambienceSound = nullptr;
    if (sound == nullptr) {
        return;
    }
    // Cleared first; otherwise the end of the fading sound would call AmbienceDone and start new
    // ambience.
    sound->Set(nullptr, 0);
    if (sound->IsPlaying() == 0) {
        delete sound;
        return;
    }
    if (gKzSoundMgr != nullptr) {
        gKzSoundMgr->Release(sound);
    }
    sound->FadeTo(0.0, fadeOut, 1);
}

int32_t KzRoomServices::IsAmbiencePlaying() {
    return ambienceSound != nullptr && ambienceSound->IsPlaying() != 0 ? 1 : 0;
}

// Gives the address of the slot, not the sound, so the caller also sees later sounds, and null
// while none is held.
Sound** KzRoomServices::GetAmbienceSoundRef() {
    return &ambienceSound;
}

KzVector* KzRoomServices::GetAmbientLight(KzVector* out) {
    if (out == nullptr) {
        return nullptr;
    }
    const double t = state.timeOfDay;
    // e runs from 0 at night to 1 by day. At 19:00 it is (72000 - 68400) / 7200 = 0.5, which gives
    // the light 0.65, 0.65, 0.725.
    const auto blend = [](double e) { return kNight.Multiply(1.0 - e).Add(KzVector{e, e, e}); };
    // Written as a negation so that a time that is not a number also counts as night.
    if (!(t >= kLightStart && t <= kFullNight)) {
        *out = kNight;
    } else if (t <= kFullDay) {
        *out = blend((t - kLightStart) / (kFullDay - kLightStart));
    } else if (t < kDusk) {
        *out = kDay;
    } else {
        *out = blend((kFullNight - t) / (kFullNight - kDusk));
    }
    return out;
}

void KzRoomServices::GetTime(int32_t* day, int32_t* hour, int32_t* minute, int32_t* second) {
    // The clamp keeps the hour within int32_t; infinity and NaN count as midnight. Hours are not
    // wrapped at 24: 90000 seconds give hour 25 of the same day.
    const double t = std::isfinite(state.timeOfDay) ? std::clamp(state.timeOfDay, -2.0e9, 2.0e9) : 0.0;
    const auto whole = static_cast<int64_t>(t);
    const int64_t h = whole / 3600;
    if (day != nullptr) {
        *day = state.day;
    }
    if (hour != nullptr) {
        *hour = static_cast<int32_t>(h);
    }
    if (minute != nullptr) {
        *minute = static_cast<int32_t>(whole / 60 - 60 * h);
    }
    if (second != nullptr) {
        *second = static_cast<int32_t>(whole % 60);
    }
}

void KzRoomServices::SetTime(int32_t day, int32_t hour, int32_t minute, int32_t second) {
    int32_t d = 0, h = 0, m = 0, s = 0;
    // Negative arguments keep the current part, so the clock is read before anything changes. The
    // time is rebuilt from whole seconds and loses its fraction. SetTime(-1, 6, 30, 0) keeps the
    // day and gives 23400.
    GetTime(&d, &h, &m, &s);
    state.day = day < 0 ? d : day;
    state.timeOfDay =
        (second < 0 ? s : second) + 60.0 * (minute < 0 ? m : minute) + 3600.0 * (hour < 0 ? h : hour);
}
