// The interface manager's narration box, caption and control of speech: the
// player's skips, the pause while the game menu is open, and the talkers'
// places.
#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/frame/Sound.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzPage.h"
#include "game/ui/KzTalker.h"
#include "game/world/KzCharacter.h"
#include "game/world/KzHero.h"
#include "game/world/KzScript.h"

#include <cmath>

namespace {

constexpr int32_t kBoxStyle = 7;
constexpr int32_t kAutoEraseTime = 5000; // ms a narration stays while the hero walks
constexpr int32_t kEngagedKind = 3;      // characters that keep their place in ClearTalkers(0)
constexpr KzVector kWhite{1.0, 1.0, 1.0};
constexpr KzVector kFrameGrey{0.5, 0.5, 0.5};

// The width of a box for a text: the side of a square of the text's area
// times a factor, plus 3, down to a multiple of 4; and its line count there.
void iMeasure(const char* text, int32_t factor, int32_t& width, int32_t& lines, int32_t& lineHeight) {
    // Without a font manager all three stay 0 and the caller gets a box with no room for text.
    width = lines = lineHeight = 0;
    if (gKzFontMgr == nullptr) {
        return;
    }
    lineHeight = gKzFontMgr->LineHeight(kBoxStyle);
    const double area = static_cast<double>(gKzFontMgr->TextWidth(text, kBoxStyle)) * lineHeight;
    // Adding 3 and clearing the low two bits rounds up to a multiple of 4. A text 411 wide with
    // lines of 16 has an area of 6576 and a side of 81; factor 3 makes 243, which becomes 244. A
    // larger factor gives a wider, flatter box.
    width = (static_cast<int32_t>(std::sqrt(area)) * factor + 3) & ~3;
    lines = gKzFontMgr->CountLines(text, width, kBoxStyle);
}

// The frame's rectangle, which is also what EraseNarration restores; if the two differed, bits of
// the frame would stay on the screen.
KzRect iOuter(const KzRect& box) {
    return KzRect{box.left - 3, box.top - 1, box.right + 3, box.bottom + 1};
}

KzRect iInner(const KzRect& box) {
    return KzRect{box.left - 2, box.top, box.right + 2, box.bottom};
}

} // namespace

void KzInterfaceMgr::ShowNarration(const char* text, const KzVector& colour) {
    // The old box has to go before narrationBox is overwritten, since erasing works from its
    // place. A null text therefore only erases.
    EraseNarration();
    if (text == nullptr) {
        return;
    }
    // Message texts are data: a longer one is cut.
    CopyText(text, narrationText, sizeof narrationText);
    int32_t width = 0, lines = 0, height = 0;
    iMeasure(narrationText, 3, width, lines, height);
    // Centred on x = 320 and hung from y = 8: a width of 244 and two lines of 16 give 198 to 442
    // and 8 to 44.
    narrationBox = KzRect{320 - width / 2, 8, 320 + width / 2, lines * height + 12};
    narrationColour = colour;
    narrationShown = 1;
    narrationNeedsDrawing = 1;
    narrationTime = gKzGame->gameClock;
}

// Unlike a narration, a null text leaves the caption that is showing. The box hangs from the
// bottom of the view: with the bottom at 480, two lines of 16 give 436 to 472.
void KzInterfaceMgr::ShowCaption(const char* text, const KzVector& colour) {
    if (text == nullptr) {
        return;
    }
    CopyText(text, captionText, sizeof captionText);
    int32_t width = 0, lines = 0, height = 0;
    iMeasure(captionText, 4, width, lines, height);
    const int32_t bottom = gKzGame->viewRect.bottom;
    captionBox = KzRect{320 - width / 2, bottom - lines * height - 12, 320 + width / 2, bottom - 8};
    captionColour = colour;
    captionShown = 1;
    captionClock = kCaptionTime;
}

void KzInterfaceMgr::EraseNarration() {
    if (narrationShown == 0) {
        return;
    }
    const KzRect area = iOuter(narrationBox);
    // Beside a narrow view nothing repaints the area by itself, so the panel is drawn back there,
    // or the area is cleared when no panel is active. A covered full-width view is cleared too.
    if (gKzGame->viewOrigin.x != 0 && panelActive != 0) {
        const KzSurfaceLock lock(gKzGame->surface);
        panelA->DrawClipped(area);
        gKzGame->AddDirtyRect(area);
    } else if (gKzGame->viewOrigin.x != 0 || IsViewCovered() != 0) {
        gKzGame->ClearRect(area);
    }
    // Over the full-width view the room's own redraw takes it away.
    narrationShown = 0;
}

// The text goes last, so that the dimming of the box does not fall on it.
void KzInterfaceMgr::DrawTextBox(const KzRect& box, const char* text, const KzVector& colour,
                                 bool plainFrame) {
    if (plainFrame) {
        gKzGame->FrameRect(iOuter(box), kFrameGrey);
    } else {
        gKzGame->HighlightFrame(iOuter(box));
    }
    gKzGame->DimRect(iInner(box));
    KzPage::DrawWrappedText(text, kBoxStyle, box, colour, 1);
}

void KzInterfaceMgr::UpdateNarration() {
    if (narrationShown == 0) {
        return;
    }
    const KzHero* hero = gKzGame->hero;
    const bool roomLoaded = gKzGame->roomHost != nullptr;
    // All of these must hold at once: a hero who stands still or is speaking keeps the narration
    // up, however old it is.
    if (roomLoaded && hero != nullptr && hero->motion.movement != 0.0 &&
        gKzGame->gameClock - narrationTime > kAutoEraseTime && hero->speaking < 1) {
        EraseNarration();
        return;
    }
    const int32_t originY = gKzGame->viewOrigin.y;
    // Above a lowered view the box is centred in the strip over it: with the view at y = 80, a box
    // 36 high runs from 22 to 58. This comes before the drawing, and EraseNarration later uses the
    // moved box.
    if (originY != 0) {
        const int32_t half = (narrationBox.bottom - narrationBox.top) / 2;
        narrationBox.top = originY / 2 - half;
        narrationBox.bottom = originY / 2 + half;
    }
    if (narrationNeedsDrawing != 0) {
        DrawTextBox(narrationBox, narrationText, narrationColour, !roomLoaded || gKzGame->viewOrigin.x != 0);
    }
    // Over the full-width view the room redraws beneath the box every frame,
    // so the box is drawn again every frame unless a page covers the view.
    if (originY != 0 || IsViewCovered() != 0) {
        narrationNeedsDrawing = 0;
    }
}

void KzInterfaceMgr::UpdateCaption() {
    if (captionShown == 0) {
        return;
    }
    captionClock -= gKzGame->frameTime;
    if (captionClock <= 0 || IsViewCovered() != 0) {
        captionShown = 0; // a page over the view ends it for good
        return;
    }
    DrawTextBox(captionBox, captionText, captionColour, false);
}

// The slots point at the owner's own variables, so StopSpeech can empty one there. They are
// fetched anew for each use because the current page decides whose they are.
KzSpeechSlots KzInterfaceMgr::SpeechSources() {
    if (currentPage != nullptr && currentPage->PageType() == kKzPageConversation) {
        return static_cast<KzConversationPage*>(currentPage)->SpeechSlots();
    }
    return engineSpeech;
}

KzTalker* KzInterfaceMgr::SpeakingTalker() const {
    for (KzListNode* node = talkers.First(); node != nullptr; node = node->Next()) {
        auto* talker = static_cast<KzTalker*>(node);
        if (talker->speechSound != nullptr) {
            return talker;
        }
    }
    return nullptr;
}

// Stops one source: the sound first, then the text script, then a character's talker. Returns 1
// when something was stopped and 0 when nothing was speaking. With keep at 0 the rest of the
// message sequence may be dropped too; otherwise the sequence is left alone.
int32_t KzInterfaceMgr::StopSpeech(int32_t keep) {
    const KzSpeechSlots slots = SpeechSources();
    Sound* const sound = slots.sound != nullptr ? *slots.sound : nullptr;
    KzScript* const script = slots.textScript != nullptr ? *slots.textScript : nullptr;
    KzTalker* talker = SpeakingTalker();
    if (talker != nullptr && !talker->ForCharacter()) {
        talker = nullptr;
    }
    if (talker == nullptr && sound == nullptr && script == nullptr) {
        return 0;
    }
    if (keep == 0 && utterance != nullptr && utteranceTree != nullptr) {
        // The group kind is read from message 1 of the sequence, not from the one being spoken;
        // only kind 0 is reset and marked as stopped.
        const KzMessage* first =
            utteranceTree->Find(utterance->noun, utterance->verb, utterance->condition, 1);
        if (first != nullptr && first->groupKind == 0) {
            utteranceTree->ResetSequence(utterance->noun, utterance->verb, utterance->condition);
            utterance->chainStopped = 1;
        }
    }
    if (sound != nullptr) {
        // The owner holds the sound: it only stops here, and its completion
        // (which lets it go) runs as if it had ended.
        sound->Channel().keep = 1;
        sound->Stop();
        sound->Call(sound);
        return 1;
    }
    if (script != nullptr) {
        if (keep == 0) {
            *slots.textScript = nullptr;
        }
        // The local pointer still reaches the script after the slot was emptied, and whatever the
        // cancelling runs already finds the slot empty.
        script->CancelAll(1);
        return 1;
    }
    // The talker cannot be null here: all three sources null returned early, and the sound and the
    // script have had their turn.
    talker->StopSpeaking();
    if (utterance != nullptr) {
        utterance->interrupted = 1;
    }
    // The callback comes last, when the talker is silent and the utterance is marked as
    // interrupted, so it can tell a skip from a natural end.
    const KzCallbackFn fn = talker->endCallback.Function();
    if (fn != nullptr) {
        fn(talker, talker->endCallback.Argument());
    }
    return 1;
}

void KzInterfaceMgr::PauseSpeech() {
    if (narrationShown != 0) {
        CopyText(narrationText, pendingNarration, sizeof pendingNarration);
    } else {
        // An empty text tells ResumeSpeech that there is nothing to show again.
        pendingNarration[0] = '\0';
    }
    KzForEach<KzTalker>(talkers, [](KzTalker* talker) { talker->Pause(); });
    const KzSpeechSlots slots = SpeechSources();
    if (slots.sound != nullptr && *slots.sound != nullptr) {
        (*slots.sound)->Pause();
    }
}

void KzInterfaceMgr::ResumeSpeech() {
    if (pendingNarration[0] != '\0') {
        // The text is copied out so that the pending one can be emptied before the narration
        // shows; a second resume then does not bring it back. The narration's time starts anew.
        char text[kNarrationLength];
        CopyText(pendingNarration, text, sizeof text);
        pendingNarration[0] = '\0';
        ShowNarration(text, kWhite);
    }
    KzForEach<KzTalker>(talkers, [](KzTalker* talker) { talker->Resume(); });
    const KzSpeechSlots slots = SpeechSources();
    if (slots.sound != nullptr && *slots.sound != nullptr) {
        (*slots.sound)->Resume();
    }
}

int32_t KzInterfaceMgr::CountTalkers(int32_t first) const {
    if (first < 0 || first >= kTalkerPlaces) {
        return 0;
    }
    // A first of 0 counts places 0 and 1 only; a higher one counts from there to the last place. A
    // first out of range counts as 0 talkers.
    const int32_t last = first == 0 ? 1 : kTalkerPlaces - 1;
    int32_t count = 0;
    for (int32_t p = first; p <= last; ++p) {
        count += talkerPlaces[p] != nullptr ? 1 : 0;
    }
    return count;
}

void KzInterfaceMgr::ClearTalkers(int32_t all) {
    // Talkers without a character go whatever the argument says. KzForEach has to bear the
    // deletion of the node it is visiting.
    KzForEach<KzTalker>(talkers, [](KzTalker* talker) {
        if (!talker->ForCharacter()) {
            delete talker;
        }
    });
    for (KzTalker*& place : talkerPlaces) {
        KzTalker* const talker = place;
        if (talker == nullptr) {
            continue;
        }
        const KzCharacter* character = talker->character;
        if (all == 0 && character != nullptr && character->kind == kEngagedKind && character->engaged != 0) {
            continue;
        }
        // The place is emptied before the talker is deleted, so it does not point at a dying
        // talker while the destructor runs.
        place = nullptr;
        delete talker;
    }
}
