// The full-screen picture page: picture 161000 over the whole screen with
// one close button. The hero's default use of the item of key 121 opens it;
// it changes no game state. One exists at a time.
#pragma once

#include "game/ui/KzKitPage.h"

#include <cstdint>

class KzPicturePage : public KzKitPage {
public:
    static constexpr int32_t kPicture = 161000;

    // Builds the page and shows it over the view (flag 1); the page open
    // already, or none when its pictures are missing.
    static KzPicturePage* Open();
    static KzPicturePage* Current() { return open; }
    ~KzPicturePage() override;

    int32_t PageType() override { return kKzPagePicture; }
    // The narration that is showing is drawn again over the picture.
    void Draw() override;
    // Esc closes; Enter closes between the button's two sounds; every other
    // key is ignored.
    void OnKey(int32_t key) override;

private:
    KzPicturePage();
    static void Command(int32_t element);
    static void Close();

    static KzPicturePage* open;
};
