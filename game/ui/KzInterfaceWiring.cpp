/*
 * Connects the game object's hook table to the interface and inventory managers. KzWireInterface
 * stores the factories and hook functions; the managers come into being later, when the factories
 * run. The small adapter functions reach the managers through their global pointers and test them
 * on each call, so a hook that fires while a manager does not exist does nothing or answers 0.
 * Creating the interface manager also gives the network manager its callbacks, and creating the
 * inventory registers its section of saved games.
 */
#include "game/ui/KzInterfaceWiring.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/ui/KzElement.h"
#include "game/ui/KzGameMenuPage.h"
#include "game/ui/KzGraphicAction.h"
#include "game/ui/KzHeroCreatePage.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/ui/KzScreenPage.h"
#include "game/ui/KzKeyboard.h"
#include "game/ui/KzLootPage.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzStats.h"

namespace {

constexpr KzVector kWhite{1.0, 1.0, 1.0};

// The game parameter is there to fit the hook's signature. Without an interface manager the answer
// is 0; otherwise the manager's own result passes through unchanged.
int iMouseDown(KzGame&, const KzPoint& point) {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->OnMouseDown(point) : 0;
}

int iMouseUp(KzGame&, const KzPoint& point) {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->OnMouseUp(point) : 0;
}

int iKey(KzGame&, int32_t key) {
    return gKzInterfaceMgr != nullptr ? gKzInterfaceMgr->OnKey(key) : 0;
}

void iSetMousePos(KzGame&, const KzPoint& point) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->SetMousePos(point);
    }
}

void iTrackMouse(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->TrackMouse();
    }
}

void iUpdate(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->Update();
    }
}

// Before a room change what is being said stops for good and every page goes.
void iStopSpeechAndClosePages(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->StopSpeech(0);
        gKzInterfaceMgr->CloseAllPages();
    }
}

void iPauseSpeech(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->PauseSpeech();
    }
}

void iResumeSpeech(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->ResumeSpeech();
    }
}

void iEraseCursorItem(KzGame&) {
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->EraseCursorItem();
    }
}

void iResetInterface(KzGame&) {
    // The inventory goes first, while the interface manager still holds its quick slots: each
    // deleted entry takes itself out of them. The two tests are separate, so either manager can be
    // reset without the other.
    if (gKzInventoryMgr != nullptr) {
        gKzInventoryMgr->Clear();
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->Reset();
    }
}

void iRoomChanging(KzGame&) {
    // Entries whose owner is kInFlight become the hero's again before the room goes.
    if (gKzInventoryMgr != nullptr) {
        gKzInventoryMgr->ReleaseOwner16();
    }
}

// The page the game shows once it has been reset after the game ended.
void iShowEndPage(KzGame& game) {
    // The page is taken out of the game object before anything else, so a second call finds null
    // and shows nothing.
    KzPage* const page = game.endPage;
    game.endPage = nullptr;
    if (gKzInterfaceMgr != nullptr && page != nullptr) {
        gKzInterfaceMgr->StopSpeech(0);
        // Closing has to come before showing, or the end page would be closed along with the old
        // ones.
        gKzInterfaceMgr->CloseAllPages();
        gKzInterfaceMgr->ShowPage(page, 1);
    }
}

// The rules' texts: captions and narration in white.
void iRuleText(KzGame&, const char* text, int32_t caption) {
    if (gKzInterfaceMgr == nullptr) {
        return;
    }
    // A nonzero caption selects the caption, zero the narration.
    if (caption != 0) {
        gKzInterfaceMgr->ShowCaption(text, kWhite);
    } else {
        gKzInterfaceMgr->ShowNarration(text, kWhite);
    }
}

// What the rules ask of the interface: the gauges and the hero's items.
class iPlayRules final : public KzRulesHost {
public:
    void UpdateGauges(KzCharacter* owner) override {
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->UpdateGauges(owner);
        }
    }
    // The sum over what is worn: a shield can raise parrying and body armour can lower agility and
    // stealth, as ItemBonus works out.
    int32_t StatModifier(int32_t stat) override {
        return gKzInventoryMgr != nullptr ? gKzInventoryMgr->EquipmentBonus(stat) : 0;
    }
    int32_t EquippedItem(int32_t place) override {
        // Body armour, shield, head, accessory and weapon are equipment
        // slots 2, 1, 3, 4 and 0.
        static constexpr int32_t kSlots[] = {2, 1, 3, 4, 0};
        // The test keeps place inside the table. A place out of range answers 0, the same as an
        // empty slot; place 0, the body armour, reads slot 2, and place 4, the weapon, reads slot
        // 0.
        if (gKzInventoryMgr == nullptr || place < 0 || place > kWeapon) {
            return 0;
        }
        return gKzInventoryMgr->EquippedId(kSlots[place]);
    }
    // Reads the item table through a static method, so it needs no inventory manager.
    int32_t ItemProtection(int32_t item) override { return KzInventoryMgr::Record(item).value; }
    // Counts just what the hero owns; entries of holders or in flight do not match.
    bool HasItem(int32_t item) override {
        return gKzInventoryMgr != nullptr && gKzInventoryMgr->Find(item, KzInventoryMgr::kHero) != nullptr;
    }
    bool ItemInUse(int32_t item) override {
        for (int32_t slot = 0; gKzInventoryMgr != nullptr && slot < KzInventoryMgr::kEquipSlots; ++slot) {
            // An empty slot reports id 0, so without the test for item 0 a question about "no
            // item" would be answered with true as soon as one slot is empty.
            if (item != 0 && gKzInventoryMgr->EquippedId(slot) == item) {
                return true;
            }
        }
        return false;
    }
    // For the hero the count is a change and may be negative, which takes items away; for another
    // owner it becomes a new entry.
    void AddItem(int32_t item, int32_t count, int32_t owner) override {
        if (gKzInventoryMgr != nullptr) {
            gKzInventoryMgr->Add(item, count, owner);
        }
    }
    void SearchHolder(KzModelObject* holder) override {
        // All three pointers are tested before the page is allocated, so no page is made that
        // could not be shown.
        if (gKzInterfaceMgr != nullptr && gKzInventoryMgr != nullptr && holder != nullptr) {
            gKzInterfaceMgr->ShowPage(new KzLootPage(holder), 0);
        }
    }
};

iPlayRules gPlayRules; // holds no state of its own

} // namespace

void KzCreateInterfaceMgr(KzGame&) {
    gKzInterfaceMgr = new KzInterfaceMgr();
    KzInstallGraphicActions();
    KzInstallInterfaceActions();
    // The network manager (made before) opens hero creation through it.
    if (gKzNetMgr != nullptr) {
        // The callbacks look up the global interface manager when they run and capture no pointer
        // of their own.
        KzNetFront& front = gKzNetMgr->front;
        front.showHeroCreation = KzShowHeroCreation;
        front.interfaceText = [](int32_t noun) { return gKzInterfaceMgr->UiText(noun); };
        front.showCaption = [](const char* text, const KzVector& colour) {
            gKzInterfaceMgr->ShowCaption(text, colour);
        };
        front.showNarration = [](const char* text, const KzVector& colour) {
            gKzInterfaceMgr->ShowNarration(text, colour);
        };
        front.playSound = [](int32_t sound) {
            // Just the missing resource is swallowed here; another exception still reaches the
            // caller.
            try {
                KzElement::PlaySound(sound);
            } catch (const Kz::ResNotFound&) {
                // A data set without the chat sound shows the line silently.
            }
        };
        front.switchScreen = [](int32_t screen) { gKzInterfaceMgr->SwitchScreen(screen); };
    }
}

void KzDestroyInterfaceMgr(KzGame&) {
    delete gKzInterfaceMgr;
    // The adapters above test this pointer, so it must not keep the address of the deleted
    // manager.
    gKzInterfaceMgr = nullptr;
}

void KzCreateInventoryMgr(KzGame& game) {
    gKzInventoryMgr = new KzInventoryMgr();
    game.saves.AddProvider(KzInventorySaveProvider(gKzInventoryMgr));
}

void KzDestroyInventoryMgr(KzGame& game) {
    // The provider holds a plain pointer to the inventory, so it leaves the list before the
    // inventory is deleted. The tag must match the one set in KzInventorySaveProvider.
    game.saves.RemoveProvider("INVT");
    delete gKzInventoryMgr;
    // Cleared after the delete, because the entries' destructors still use the pointer to empty
    // their equipment slots.
    gKzInventoryMgr = nullptr;
}

void KzWireInterface(KzGameHooks& hooks) {
    hooks.factories[kKzInterfaceMgr] = {KzCreateInterfaceMgr, KzDestroyInterfaceMgr};
    hooks.factories[kKzInventoryMgr] = {KzCreateInventoryMgr, KzDestroyInventoryMgr};
    hooks.factories[kKzKeyboard] = {KzCreateKeyboard, KzDestroyKeyboard};
    hooks.keyboard = KzKeyboardStep;
    hooks.openGameMenu = KzOpenGameMenu;
    hooks.interfaceMouseDown = iMouseDown;
    hooks.interfaceMouseUp = iMouseUp;
    hooks.interfaceKey = iKey;
    hooks.setMousePos = iSetMousePos;
    hooks.trackMouse = iTrackMouse;
    hooks.interfaceUpdate = iUpdate;
    hooks.stopSpeechAndClosePages = iStopSpeechAndClosePages;
    hooks.pauseSpeech = iPauseSpeech;
    hooks.resumeSpeech = iResumeSpeech;
    hooks.eraseCursorItem = iEraseCursorItem;
    hooks.resetInterface = iResetInterface;
    hooks.roomChanging = iRoomChanging;
    hooks.showEndPage = iShowEndPage;
    // The hook stores an address, which stays valid because the object has static storage.
    hooks.playRules = &gPlayRules;
    hooks.ruleText = iRuleText;
}
