// A text in a frame with up to three buttons. The opener sets the end
// callback (the page's KzCallback base) and shows the page; when the page is
// deleted, however it closes, the callback runs once as function(page,
// argument) and reads the chosen button from result (0 none, 1-3).
//
// KzNoticePage is the page shown when the game is over: a text over a
// background, a mood music chosen by where the hero is, and three buttons to
// quit, to restore a saved game, or to continue from the autosave.
#pragma once

#include "game/frame/KzCallback.h"
#include "game/ui/KzPage.h"

class KzButton;
class KzTextBox;
class Sound;

class KzMessageBoxPage : public KzPage, public KzCallback {
public:
    static constexpr int32_t kFramePicture = 120042;
    static constexpr int32_t kTextLength = 1120;

    // Names may be null (no such button); the text is copied, at most 1119
    // characters.
    KzMessageBoxPage(const char* text, const char* name1, const char* name2, const char* name3);
    // Runs the end callback, then deletes the elements and the frame.
    ~KzMessageBoxPage() override;
    // A new box with its end callback (function may be null), shown over the
    // page on top.
    static KzMessageBoxPage* Show(const char* text, const char* name1, const char* name2, const char* name3,
                                  KzCallbackFn function, KzCallbackArg argument);

    void Draw() override;
    void Update() override;
    // Enter takes button 1 (when there is one), Esc none; both close.
    void OnKey(int32_t key) override;
    // A button closes the page with its number.
    int32_t OnCommand(KzElement* element) override;

    char text[kTextLength] = {};
    KzTextBox* textBox = nullptr;
    KzButton* buttons[3] = {};
    KzGraphic* frame = nullptr;
    int32_t result = 0;
};

class KzNoticePage : public KzPage {
public:
    static constexpr int32_t kBackground = 130000;
    static constexpr int32_t kButtonPicture = 130001;
    static constexpr int32_t kMessageFile = 109;

    // The text of message (2, 8, messageNumber, 1) of file 109; a background
    // picture of 0 is 130000.
    KzNoticePage(int32_t messageNumber, int32_t backgroundPicture);
    // A text of its own (null: message 57).
    KzNoticePage(const char* text, int32_t backgroundPicture);
    // The mood music fades out.
    ~KzNoticePage() override;

    void Draw() override;
    // Button 1 quits, 2 opens the saved games to restore one, 3 goes on from
    // the autosave (or, without one, to the start screen).
    int32_t OnCommand(KzElement* element) override;

    // The mood music of a room (-1: none loaded) with the game's flags: 0
    // for none.
    static int32_t MoodMusic(int32_t room);

    KzButton* quitButton = nullptr;
    KzButton* continueButton = nullptr;
    KzButton* startButton = nullptr;
    Sound* music = nullptr;
    char* noticeText = nullptr; // on the general heap
    int32_t backgroundPicture = kBackground;

private:
    void Build(const char* text, int32_t picture);
};
