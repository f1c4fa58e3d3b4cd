// The common ground of the pages that scene modules open: a kit page over
// the texts of one message file, whose tree it creates when it opens and
// deletes when it closes (unless a speech still needs it and takes it over).
// Its texts are the messages (noun, 8, c, 1) of that file.
#pragma once

#include "game/frame/KzExceptions.h"
#include "game/ui/KzConversationPage.h"
#include "game/ui/KzKitPage.h"
#include "game/ui/KzPageKit.h"

#include <cstdint>

class KzButton;
class KzMessageTree;

class KzRoomPage : public KzKitPage {
public:
    static constexpr int32_t kVerb = 8;
    static constexpr int32_t kPressSound = 60347;
    static constexpr int32_t kReleaseSound = 60346;

    ~KzRoomPage() override;

    // Text c of the page's file; "" when the file has none.
    const char* Text(int32_t c) const;
    // A kit record of the page's own text c.
    KzKitElement TextRecord(int32_t type, int32_t x, int32_t y, int32_t placed, int32_t style,
                            int32_t alignment, int32_t colour, int32_t c);
    // A standard button (picture 120000, style 3, centred) with text c.
    KzKitElement ButtonRecord(int32_t x, int32_t y, int32_t placed, int32_t c);
    // Builds the table's elements on this page.
    void BuildTable(KzKitElement* table);
    // Esc runs escape; Enter runs enter between the press and release
    // sounds; other keys go to the base page.
    void KeyCommands(int32_t key, void (*escape)(), void (*enter)());
    // Enter on a page of a scene module: the press sound, the command, the
    // release sound (the command may close the page).
    static void Confirm(void (*command)());

    // Every frame: the page drawn, then its elements updated.
    void Update() override;

    // A conversation page over the page's tree (no close button, the
    // question background and scroll bar, opaque, every reply offered)
    // steered by hook, started on (noun, verb, condition); none when the
    // pool gives none.
    KzConversationPage* AskQuestion(KzConversationHook hook, int32_t noun, int32_t verb, int32_t condition);

    // Takes the tree from the page (a speech that outlives it deletes it).
    KzMessageTree* ReleaseTree();

    KzMessageTree* tree = nullptr;
    KzPageKit kit;

    // A new page of kind P, or none when its message file is missing or
    // damaged.
    template <typename P> static P* Make() {
        try {
            return new P;
        } catch (const Kz::ResNotFound&) {
            return nullptr;
        } catch (const Kz::Fatal&) {
            return nullptr;
        }
    }

protected:
    // Loads message file `file` (Kz::ResNotFound or Kz::Fatal when it is
    // missing or damaged) for texts of noun `noun`.
    KzRoomPage(KzKitCommandFn command, int32_t file, int16_t noun);

private:
    int16_t noun;
};

// A line of the tree still being said stops, so that the tree can go.
void KzStopSpeechOf(const KzMessageTree* tree);
// A page that cannot open says so in the engine's debug text: what it is
// and the resource that stopped it.
void KzPageUnavailable(const char* page, const char* why);
