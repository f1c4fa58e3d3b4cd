/*
 * Runs a portrait that speaks one line at a time in step with its sound. Speak loads track and
 * sound and starts the sound with OnSpeechEnd as its callback; Update adds the frame time, turns
 * the track into a mouth frame and draws; StopSpeaking undoes what Speak set up. The two share the
 * hero's speaking count, the music level and the character's talking state, so a change to one
 * needs its counterpart in the other. A character's talker takes its place in the constructor and
 * gives it back in the destructor, which also runs when a newer talker takes that place.
 */
#include "game/ui/KzTalker.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/frame/Sound.h"
#include "game/ui/KzGaugeColours.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzRoomHost.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kFixedTalker = 20; // takes place 1 in rooms 730-740
constexpr int32_t kFixedFirstRoom = 730;
constexpr int32_t kFixedLastRoom = 740;
constexpr int32_t kDebugLength = 80;
constexpr double kTicksPerMs = 0.06; // lip-sync times are in 1/60 s
constexpr double kTranslucent = 0.25;

int32_t iCurrentRoom() {
    return gKzGame != nullptr && gKzGame->roomHost != nullptr ? gKzGame->roomHost->RoomNumber() : -1;
}

// The top-left corner of a place: 0 and 1 at the left edge, 2 and 3 at the
// right.
KzPoint iPlaceCorner(int32_t place) {
    // Places 0 to 3 give (0, 152), (0, 272), (560, 152) and (560, 272). The step of 120 leaves two
    // rows between talkers 118 high.
    return place < 2 ? KzPoint{0, 152 + 120 * place} : KzPoint{560, 120 * place - 88};
}

// The speech name with its first letter replaced.
void iLineName(char* out, char first, const char* speechName) {
    CopyText(speechName, out, kKzResNameLength + 1);
    out[0] = first;
}

// The track's words, read only as far as the resource goes; a resource too
// short for even the unread word 0 is a track that ends at once.
std::vector<int16_t> iLoadTrack(const char* name) {
    int32_t size = 0;
    std::unique_ptr<void, KzResourceBlockFree> block(gKzResourceMgr->LoadNamed(kKzResLipSync, name, &size));
    const auto* bytes = static_cast<const uint8_t*>(block.get());
    // A negative size counts as 0 and an odd last byte is dropped, so the loop stays inside the
    // block.
    std::vector<int16_t> words(static_cast<size_t>(std::max(size, 0)) / 2);
    for (size_t i = 0; i < words.size(); ++i) {
        words[i] = static_cast<int16_t>(bytes[2 * i] | bytes[2 * i + 1] << 8);
    }
    // The single word keeps the track non-empty, so HasTrack holds until the next TrackFrame finds
    // index 1 past the end and clears it.
    if (words.empty()) {
        words.push_back(0);
    }
    return words;
}

void iDrawSprite(KzGraphic* sprite, bool translucent) {
    if (translucent) {
        sprite->DrawBlended(kTranslucent);
    } else {
        sprite->Draw(1);
    }
}

} // namespace

KzTalker::KzTalker(KzCharacter* speaker, int32_t wantedPlace) : character(speaker), forCharacter(true) {
    speaker->talker = this;
    const int32_t number = character->modelNumber;
    if (number == kHeroTalker) {
        character->gaugeCount = 3;
    }
    try {
        // Portrait pictures are numbered from the model number: model 77 uses picture 100077.
        portrait = new KzGraphic(kPortraitBase + number);
    } catch (const Kz::ResNotFound& missing) {
        char text[kDebugLength];
        const int32_t length = CopyText("Talker graphic missing: ", text, sizeof text);
        CopyText(missing.what(), text + length, sizeof text - static_cast<size_t>(length));
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->DebugText(text);
        }
        portrait = new KzGraphic(kMissingPortrait);
    }
    portrait->flags = 0; // only the talker sets its frame
    TakePlace(wantedPlace);
    const KzStats* stats = character->GetStats();
    gauge[0] = stats != nullptr ? stats->GetRaw(KzStats::kHealth) : 0;
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->talkers.Append(this);
    }
}

// The portrait is loaded before the talker is handed to the animator or linked into the list, so a
// missing picture throws with neither of them holding it.
KzTalker::KzTalker(int32_t portraitPicture, KzTalkerAnimator* talkerAnimator) : animator(talkerAnimator) {
    portrait = new KzGraphic(portraitPicture);
    portrait->flags = 0;
    if (animator != nullptr) {
        animator->AttachGraphic(portrait);
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->talkers.Append(this);
    }
}

void KzTalker::TakePlace(int32_t wanted) {
    KzInterfaceMgr* const mgr = gKzInterfaceMgr;
    if (mgr == nullptr) {
        return;
    }
    const int32_t room = iCurrentRoom();
    int32_t place = -1;
    // One model has a set place in these rooms, whatever was wanted and whoever holds it.
    if (character->modelNumber == kFixedTalker && room >= kFixedFirstRoom && room <= kFixedLastRoom) {
        place = 1;
    } else {
        wanted = std::clamp(wanted, 0, KzInterfaceMgr::kTalkerPlaces - 1);
        // The search stays on the wanted side and runs downward only: a wanted 0 tries 0 then 1, a
        // wanted 1 tries just 1. If nothing free is found, the lower place is taken, or the upper
        // one when the lower still has a track.
        const int32_t first = wanted < 2 ? 0 : 2;
        const int32_t last = first + 1;
        for (int32_t p = wanted; p <= last && place < 0; ++p) {
            if (mgr->talkerPlaces[p] == nullptr) {
                place = p;
            }
        }
        if (place < 0) {
            // The side is full: the lower place, unless its talker is in the
            // middle of a line.
            place = mgr->talkerPlaces[last]->HasTrack() ? first : last;
        }
    }
    // Two talkers never draw in one place: the one that held it goes.
    if (KzTalker* held = mgr->talkerPlaces[place]; held != nullptr && held != this) {
        delete held;
    }
    mgr->talkerPlaces[place] = this;
    const KzPoint corner = iPlaceCorner(place);
    x = corner.x;
    y = corner.y;
}

KzTalker::~KzTalker() {
    // This comes first because StopSpeaking draws the talker once more; the clearing below must
    // come after that, or the portrait would be left on the screen.
    StopSpeaking();
    KzInterfaceMgr* const mgr = gKzInterfaceMgr;
    if (forCharacter) {
        // What the portrait covered: the panel in the framed view, black over
        // a page otherwise. An animator talker covers nothing of its own.
        if (gKzGame != nullptr && gKzGame->viewRect.left != 0 && mgr != nullptr && mgr->panelA != nullptr) {
            const KzSurfaceLock lock(gKzGame->surface);
            mgr->panelA->DrawClipped(KzRect{x + 2, y, x + 78, y + kHeight});
            gKzGame->AddDirtyRect(Area());
        } else if (gKzGame != nullptr && mgr != nullptr && mgr->currentPage != nullptr) {
            gKzGame->ClearRect(Area());
        }
        if (mgr != nullptr) {
            for (KzTalker*& place : mgr->talkerPlaces) {
                if (place == this) {
                    place = nullptr;
                }
            }
        }
        // The character may already point to a newer talker, which must keep its link.
        if (character != nullptr && character->talker == this) {
            character->talker = nullptr;
        }
    } else if (animator != nullptr && portrait != nullptr) {
        // The animator hears of it while the portrait still exists, since the delete follows
        // below.
        animator->PortraitGone(portrait);
    }
    delete portrait;
    portrait = nullptr;
    Unlink();
}

int32_t KzTalker::Place() const {
    if (gKzInterfaceMgr != nullptr) {
        for (int32_t p = 0; p < KzInterfaceMgr::kTalkerPlaces; ++p) {
            if (gKzInterfaceMgr->talkerPlaces[p] == this) {
                return p;
            }
        }
    }
    return -1;
}

void KzTalker::Speak(const char* speechName) {
    // A line still running is cut off here, without its end callback, and its sound and speaking
    // count are given back before new ones are taken.
    StopSpeaking();
    char trackName[kKzResNameLength + 1];
    char soundName[kKzResNameLength + 1];
    iLineName(trackName, 's', speechName);
    iLineName(soundName, 'a', speechName);
    if (gKzResourceMgr == nullptr) {
        throw Kz::ResNotFound(trackName);
    }
    // Both are had before anything changes, so a missing one leaves the
    // talker silent.
    std::vector<int16_t> words = iLoadTrack(trackName);
    Sound* sound = Sound::SoundNamed(soundName);
    track = std::move(words);
    // Word 0 is not read; from index 1 the track is pairs of a time and a frame.
    trackIndex = 1;
    speaking = 1;
    speechSound = sound;
    sound->Channel().keep = 1; // the talker lets it go itself
    // The callback is set before Play, so the end of even a very short sound is reported.
    sound->Set(OnSpeechEnd, reinterpret_cast<KzCallbackArg>(this));
    KzFadeMusic(gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->speechMusicLevel : 0.3);
    sound->Play();
    elapsed = 0;
    if (character != nullptr) {
        character->BeginTalking();
    }
    if (gKzGame != nullptr && gKzGame->hero != nullptr) {
        // Counted once per line; StopSpeaking takes it back when it finds the speaking field set.
        ++gKzGame->hero->speaking;
    }
}

void KzTalker::StopSpeaking() {
    // Only a talker that was speaking gives its count back, so an idle one
    // never lowers another's.
    if (speaking != 0 && gKzGame != nullptr && gKzGame->hero != nullptr && gKzGame->hero->speaking > 0) {
        --gKzGame->hero->speaking;
    }
    speaking = 0;
    if (speechSound != nullptr) {
        Sound* const sound = speechSound;
        // The field is cleared before the delete, so nothing that runs during it can reach the
        // dying sound through the talker.
        speechSound = nullptr;
        delete sound;
        KzFadeMusic(1.0);
    }
    track.clear();
    if (portrait != nullptr) {
        portrait->flags = 0;
        portrait->framePos = 0;
    }
    // Shows the mouth closed at once, as framePos is 0 by now. A paused talker is not redrawn.
    Draw();
    if (character != nullptr && gKzGame != nullptr) {
        character->EndTalking();
    }
}

void KzTalker::OnSpeechEnd(void*, KzCallbackArg argument) {
    auto* talker = reinterpret_cast<KzTalker*>(argument);
    // The line is wound up before the end callback runs, so the callback finds an idle talker and
    // may start the next line on it.
    talker->StopSpeaking();
    // The end callback may delete the talker: nothing of it is touched after.
    const KzCallbackFn fn = talker->endCallback.Function();
    if (fn != nullptr) {
        fn(talker, talker->endCallback.Argument());
    }
}

void KzTalker::SetCel(int32_t n) {
    if (portrait == nullptr) {
        return;
    }
    // The unsigned comparison catches negative numbers too: -1 becomes a huge value and falls back
    // to cel 0.
    if (static_cast<uint32_t>(n) >= static_cast<uint32_t>(portrait->CelCount())) {
        n = 0;
    }
    portrait->SetCel(n, 0);
    if (portrait->FrameCount() == 0) {
        portrait->SetCel(0, 0);
    }
    portrait->flags = 0;
}

// While paused is set, Update returns before the clock moves and Draw does nothing, so the track
// stays in step with the halted sound and the gauge flashes keep their remaining time.
void KzTalker::Pause() {
    if (speechSound != nullptr) {
        speechSound->Pause();
    }
    paused = 1;
}

void KzTalker::Resume() {
    if (speechSound != nullptr) {
        speechSound->Resume();
    }
    paused = 0;
}

// Moves past the pairs whose time is over and gives the frame of the last one passed. With words
// 0, 10, 2, 20, 5, -1 and 260 ms elapsed, ticks is 15: 10 is passed, 20 is not, so the index is 3
// and the frame is word 2, which is 2. Before the first time the mouth is at frame 0. From tick 21
// the index meets -1, so the track is dropped and the mouth closes.
int32_t KzTalker::TrackFrame() {
    elapsed += gKzGame != nullptr ? gKzGame->frameTime : 0;
    const auto ticks = static_cast<int32_t>(elapsed * kTicksPerMs);
    const auto words = static_cast<int32_t>(track.size());
    while (trackIndex < words && track[trackIndex] != -1 && track[trackIndex] < ticks) {
        trackIndex += 2;
    }
    if (trackIndex >= words || track[trackIndex] == -1) {
        track.clear();
        return 0;
    }
    return trackIndex == 1 ? 0 : track[trackIndex - 1];
}

void KzTalker::Update() {
    if (paused != 0) {
        return;
    }
    // Read before TrackFrame, which may drop the track: an animator talker is then still drawn
    // this once with its mouth closed.
    const bool hadTrack = HasTrack();
    if (hadTrack && portrait != nullptr) {
        // A track may ask for more frames than the cel has: frame 6 of a four-frame cel becomes 3.
        // The frame number goes in the upper 16 bits of framePos.
        const int32_t frame = std::clamp(TrackFrame(), 0, std::max(portrait->FrameCount() - 1, 0));
        portrait->framePos = frame << 16;
    }
    if (forCharacter || hadTrack) {
        Draw();
    }
}

void KzTalker::Draw() {
    if (paused != 0 || portrait == nullptr || gKzGame == nullptr) {
        return;
    }
    const KzSurfaceLock lock(gKzGame->surface);
    if (!forCharacter) {
        if (animator != nullptr) {
            // The animator gets the rectangle before the portrait is drawn, so what it draws there
            // lies beneath.
            animator->DrawFrame(portrait->GetRect());
        }
        portrait->Draw(1);
        return;
    }
    if (character == nullptr) {
        return;
    }
    DrawCharacterTalker();
    gKzGame->AddDirtyRect(Area());
}

void KzTalker::DrawCharacterTalker() {
    KzInterfaceMgr* const mgr = gKzInterfaceMgr;
    const bool picturePage =
        mgr != nullptr && mgr->currentPage != nullptr && mgr->currentPage->PageType() == kKzPagePicture;
    const bool fullWidth = gKzGame->viewRect.left == 0;
    const bool translucent = picturePage || fullWidth;
    // The translucent frames blend with what is already there, so the background is renewed first.
    // On a picture page nothing is renewed here.
    if (!picturePage) {
        const KzRect behind{x + 2, y, x + 78, y + kHeight};
        if (!fullWidth && mgr != nullptr && mgr->panelA != nullptr) {
            mgr->panelA->DrawClipped(behind);
        } else if (mgr != nullptr && mgr->IsViewCovered() != 0) {
            gKzGame->ClearRect(behind);
        }
    }
    const int32_t gauges = std::clamp(character->gaugeCount, 0, 3);
    if (gKzPortraitFrame != nullptr) {
        gKzPortraitFrame->x = x + 16;
        gKzPortraitFrame->y = y + 21;
        iDrawSprite(gKzPortraitFrame, translucent);
    }
    if (gKzGaugeFrame != nullptr) {
        // The gauge frame has one picture per number of bars, so the clamped count picks the frame
        // directly.
        gKzGaugeFrame->framePos = gauges << 16;
        gKzGaugeFrame->x = x + 2;
        gKzGaugeFrame->y = y + 70;
        iDrawSprite(gKzGaugeFrame, translucent);
    }
    KzPage::DrawText(character->name.c_str(), 5, KzPoint{x + 40, y + 84}, KzVector{1, 1, 1}, 1);
    // Each bar: four rows with the corners cut; the last pixel of the middle
    // rows lies at x + 8 + the length.
    const bool hero = character->modelNumber == kHeroTalker;
    for (int32_t k = 0; k < gauges; ++k) {
        const int32_t top = y + 91 + 9 * k;
        const int32_t length = std::max(gauge[k], 0) >> 8;
        // A full gauge of 0x3f00 is 63 long: the middle rows run from x + 8 to x + 71 and the
        // outer ones from x + 9 to x + 70, which cuts the right corners. Up to length 62 both end
        // on the same column, and at 0 just one pixel of each middle row is left.
        const int32_t cut = std::min(length, 62);
        const bool flashes = k == 0 || hero;
        const bool flashing = flashes && flashTimer[k] > 0;
        if (flashing) {
            // The timer runs down by drawing, so it loses one frame time with each draw.
            flashTimer[k] -= gKzGame->frameTime;
        }
        const KzVector* colours = kKzGaugeColours[k][flashing ? 1 : 0];
        gKzGame->HLine(x + 9, x + 9 + cut, top, colours[0]);
        gKzGame->HLine(x + 8, x + 9 + length, top + 1, colours[1]);
        gKzGame->HLine(x + 8, x + 9 + length, top + 2, colours[2]);
        gKzGame->HLine(x + 9, x + 9 + cut, top + 3, colours[3]);
    }
    portrait->x = x;
    portrait->y = y;
    portrait->Draw(1);
}
