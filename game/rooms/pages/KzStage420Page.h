// The framed picture page of room 420: a main picture with five small
// animations that step every 200 ms by the platform clock. A click on the
// main picture makes two hidden speakers of the room say their two lines of
// file 420; the exit button or Esc closes the page. The speakers are made
// in the current room when the page opens and go with it. One exists at a
// time.
#pragma once

#include "game/rooms/pages/KzRoomPage.h"

#include <cstdint>
#include <vector>

class KzNpc;
class KzPicture;
class KzScript;

class KzStage420Page : public KzRoomPage {
public:
    static constexpr int32_t kFile = 420;
    static constexpr int32_t kAnimated = 5;
    static constexpr int32_t kStepMs = 200;
    static constexpr int32_t kSpeakerKinds[2] = {62, 63};

    // Builds the page and shows it over the view; none when one is open or
    // its pictures or texts are missing or damaged.
    static KzStage420Page* Open();
    static void Command(int32_t element);
    static void Close();

    ~KzStage420Page() override;
    // Esc acts as the exit button; other keys go to the base page.
    void OnKey(int32_t key) override;
    // The animations one cel on when their time has come, then the page
    // drawn and its elements updated.
    void Update() override;

    // The main picture's two lines, as a new script.
    void SayLines();

    KzPicture* mainPicture = nullptr;
    KzPicture* animated[kAnimated] = {};
    int32_t mainNumber = 0;
    int32_t exitNumber = 0;
    KzNpc* speakers[2] = {};        // in the room they were made in
    uint32_t lastStep = 0;          // platform milliseconds
    std::vector<KzScript*> scripts; // the lines' scripts still running

    static KzStage420Page* open;

private:
    friend class KzRoomPage; // Make
    KzStage420Page();
    void MakeElements();
    void MakeSpeakers();
    static void ScriptEnded(void* script, KzCallbackArg);
};
