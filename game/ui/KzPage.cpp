/*
 * Runs a page through its owned element list: drawing, updates, the Tab walk and mouse presses go
 * through the elements in list order. That order is also the stacking order, since later elements
 * paint over earlier ones and win a press where they overlap. A press captures the mouse for its
 * element, while one that hits nothing goes straight to OnCommand.
 */
#include "game/ui/KzPage.h"

#include "game/frame/KzFontMgr.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzSurface.h"
#include "game/frame/KzText.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGraphic.h"
#include "game/ui/KzInterfaceMgr.h"

int32_t KzPage::pagesMade = 0;

KzPage::KzPage() : serial(++pagesMade) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ClearDoubleClick();
    }
}

// Focus is cleared before the elements go, so it does not dangle. When Forget gets the page, the
// subclass part, the elements and the background are already destroyed.
KzPage::~KzPage() {
    focus = nullptr;
    elements.DeleteAll();
    delete background;
    background = nullptr;
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->Forget(this);
    }
    Unlink();
}

int32_t KzPage::PageType() {
    return kKzPagePlain;
}

KzGraphic* KzPage::LoadBackground(int32_t picture) {
    // The new one is made first, so a missing picture leaves the old.
    auto* graphic = new KzGraphic(picture);
    delete background;
    background = graphic;
    return graphic;
}

void KzPage::AddElement(KzElement* element) {
    elements.Append(element);
    // The count is taken after the append, so the first element gets 1. The list owns the element
    // from here on.
    element->number = elements.Count();
    element->page = this;
}

void KzPage::Draw() {
    // The lock stays held while the elements draw, and DrawText takes another inside it, so
    // KzSurfaceLock has to nest.
    const KzSurfaceLock lock(gKzGame->surface);
    if (background != nullptr) {
        background->Draw(1);
    }
    gKzGame->AddDirtyRect(rect);
    KzForEach<KzElement>(elements, [](KzElement* e) {
        if (e->visible != 0) {
            e->Draw();
        }
    });
}

void KzPage::Update() {
    UpdateElements();
}

void KzPage::UpdateElements() {
    KzForEach<KzElement>(elements, [](KzElement* e) {
        if (e->visible != 0) {
            e->Update();
        }
    });
}

void KzPage::OnKey(int32_t key) {
    if ((key & 0xFF) != 9) {
        if (focus != nullptr) {
            focus->OnKey(key);
        }
        return;
    }
    // The focus walk: from the focused element on, round to it again; with
    // no focus from the first element to the last. The count bounds the walk
    // even for a focus that has left the list.
    KzElement* const start = focus;
    // With elements A, B, C and the focus on C, Next gives null, the walk goes on at A, then B,
    // and stops on reaching C; if neither accepts, the focus stays.
    KzListNode* node = start != nullptr ? start->Next() : elements.First();
    KzElement* found = nullptr;
    for (int32_t left = elements.Count() + 1; left > 0; --left) {
        if (node == nullptr) {
            if (start == nullptr) {
                break;
            }
            node = elements.First();
        }
        if (node == start || node == nullptr) {
            break;
        }
        auto* element = static_cast<KzElement*>(node);
        if (element->visible != 0 && element->AcceptsFocus() != 0) {
            found = element;
            break;
        }
        node = node->Next();
    }
    if (found == nullptr || found == focus) {
        return;
    }
    if (focus != nullptr) {
        focus->SetFocus(0);
    }
    focus = found;
    found->SetFocus(1);
}

void KzPage::OnMouseDown(const KzPoint& point) {
    KzElement* winner = nullptr;
    int32_t hit = 0;
    // The walk does not stop at the first hit, so the topmost element wins. Its hit value goes on
    // to MouseDown.
    KzForEach<KzElement>(elements, [&](KzElement* e) {
        if (e->visible != 0) {
            if (const int32_t value = e->HitTest(point); value != 0) {
                winner = e;
                hit = value;
            }
        }
    });
    if (winner == nullptr) {
        // OnCommand may delete this page, so nothing may touch a member after it.
        OnCommand(KzNoElement());
        return;
    }
    if (gKzInterfaceMgr != nullptr) {
        // Capture is set before MouseDown, so a change the element makes to it there is not
        // overwritten.
        gKzInterfaceMgr->capture = 1;
        gKzInterfaceMgr->capturing = winner;
    }
    winner->MouseDown(point, hit);
}

int32_t KzPage::DrawGraphic(KzGraphic* graphic, int32_t force) {
    const KzSurfaceLock lock(gKzGame->surface);
    graphic->Draw(force);
    return 1;
}

int32_t KzPage::DrawGraphicBlended(KzGraphic* graphic, double factor) {
    const KzSurfaceLock lock(gKzGame->surface);
    graphic->DrawBlended(factor);
    return 1;
}

void KzPage::DrawText(const char* text, int32_t style, const KzPoint& point, const KzVector& colour,
                      int32_t alignment) {
    if (gKzFontMgr != nullptr) {
        const KzSurfaceLock lock(gKzGame->surface);
        gKzFontMgr->DrawText(text, style, point, colour, alignment);
    }
}

void KzPage::DrawWrappedText(const char* text, int32_t style, const KzRect& rect, const KzVector& colour,
                             int32_t alignment) {
    if (gKzFontMgr != nullptr) {
        const KzSurfaceLock lock(gKzGame->surface);
        gKzFontMgr->DrawWrapped(text, style, rect, colour, alignment);
    }
}

char* JoinText(const char* first, char* out, const char* second) {
    char joined[64];
    // A first text of 60 characters leaves 4 bytes, room for 3 more and the closing zero. Joining
    // in a local buffer lets out be the same memory as first or second.
    const int32_t length = CopyText(first, joined, sizeof joined);
    CopyText(second, joined + length, sizeof joined - static_cast<size_t>(length));
    CopyText(joined, out, sizeof joined);
    return out;
}
