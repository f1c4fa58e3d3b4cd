// The rooms subsystem's part of the room host: the room record, the camera
// views, the scene module and its room object, built after the world's part
// and torn down around it; the view switch, the room light, and the room
// change that the frame carries out.
#include "game/rooms/host/KzRoomBuild.h"
#include "game/rooms/overland/KzOverlandMap.h"

#include "game/frame/KzByteReader.h"
#include "game/frame/KzByteWriter.h"
#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzSoundMgr.h"
#include "game/frame/KzTrace.h"
#include "game/rooms/host/KzRoomCalls.h"
#include "game/rooms/host/KzPictureEffects.h"
#include "game/rooms/host/KzRoomLink.h"
#include "game/rooms/host/KzRoomModule.h"
#include "game/rooms/host/KzObjectPicture.h"
#include "game/rooms/host/KzRoomView.h"
#include "game/rooms/host/KzPanoramaCache.h"
#include "game/rooms/pages/KzQuizPage.h"
#include "game/scene/KzParticleSystem.h"
#include "game/scene/KzSceneWorldModel.h"
#include "game/scene/KzSpellMgr.h"
#include "game/ui/KzInterfaceMgr.h"
#include "game/frame/KzSoundMixer.h"
#include "game/frame/Sound.h"
#include "game/world/KzCombatMgr.h"
#include "game/world/KzHero.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzRegionManager.h"
#include "game/world/KzRoomHost.h"
#include "game/world/KzWorldMgr.h"
#include "game/world/KzWorldWiring.h"
#include "scenes/framework/KzRoomServices.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace {

constexpr uint8_t kRoomMagic[4] = {'K', 'Z', 'R', 'M'};
constexpr uint32_t kRoomVersion = 1;
constexpr size_t kRoomRecordSize = 16;
// A view number is the room's number x 10 + its camera index.
constexpr int32_t kMostViews = 10;
constexpr int32_t kOverlandMap = 900;
constexpr int32_t kBedroom = 260;
constexpr int32_t kArrivalCommand = 24;
constexpr double kReachDistance = 15.0;

using iBlock = std::unique_ptr<uint8_t, KzResourceBlockFree>;

// The listener at a camera, facing along +x with +z up, or from the camera
// towards the hero.
void iListenAt(const KzVector& position, const KzVector& forward) {
    if (gKzSoundMgr == nullptr) {
        return;
    }
    const double flat = std::sqrt(forward.x * forward.x + forward.y * forward.y);
    const double c = flat > 0.0 ? forward.x / flat : 1.0;
    const double s = flat > 0.0 ? forward.y / flat : 0.0;
    gKzSoundMgr->SetListenerMatrix(position, KzMatrix(c, s, 0.0, -s, c, 0.0, 0.0, 0.0, 1.0));
}

KzRoomView* iFindView(KzRoomHost& host, int32_t camera) {
    KzRoomView* found = nullptr;
    KzForEach<KzRoomView>(host.views, [&](KzRoomView* view) {
        if (found == nullptr && view->CameraIndex() == camera) {
            found = view;
        }
    });
    return found;
}

// The streets' foreground pictures, whatever the room's module does; a
// picture the data does not hold is left out.
void iStreetOverlays(int32_t room) {
    struct Range {
        int32_t room, first, last;
    };
    constexpr Range kOverlays[] = {
        {200, 200088, 200093}, {210, 210085, 210089}, {220, 220088, 220090}, {230, 230085, 230093}};
    if (gKzSpellMgr == nullptr) {
        return;
    }
    for (const Range& r : kOverlays) {
        for (int32_t g = r.first; r.room == room && g <= r.last; ++g) {
            try {
                gKzSpellMgr->AddUnderlay(new KzOverlayEffect(g));
            } catch (const Kz::ResNotFound& missing) {
                if (gKzInterfaceMgr != nullptr) {
                    gKzInterfaceMgr->DebugText((std::string("Overlay missing: ") + missing.what()).c_str());
                }
            }
        }
    }
}

void iBuild(KzRoomHost& host, int32_t view, int32_t restored) {
    KzGame* game = gKzGame;
    if (game != nullptr) {
        game->ClearRect(game->viewRect);
        game->UpdateDisplay();
    }
    const int32_t number = KzHostRoom(host.room);
    {
        int32_t size = 0;
        const iBlock bytes(static_cast<uint8_t*>(gKzResourceMgr->Load(kKzResRoom, number, &size)));
        std::string error;
        int32_t views = 0;
        if (KzCheckMagic(bytes.get(), static_cast<size_t>(size), kRoomRecordSize, kRoomMagic, "room record",
                         error)) {
            KzByteReader in(bytes.get(), static_cast<size_t>(size));
            in.Skip(4);
            const uint32_t version = in.U32();
            views = in.I32();
            if (version != kRoomVersion || views < 1 || views > kMostViews) {
                error = "room record version or view count out of range";
            }
        }
        if (!error.empty()) {
            KzFatal("Damaged room record", ("room " + std::to_string(number) + ": " + error).c_str());
        }
        host.record.assign(bytes.get(), bytes.get() + size);
        for (int32_t i = 0; i < views; ++i) {
            host.views.Append(new KzRoomView(&host, number * 10 + i));
        }
    }
    host.module = new KzRoomModule;
    host.module->Load(host.room);

    KzRoomServices* services = gKzRoomServices;
    if (services != nullptr) {
        services->currentView = view;
        services->SetRoomMessages(nullptr, 0, nullptr, 0);
    }
    host.roomObject = host.module->GetConstructor()(services);
    if (host.roomObject == nullptr) {
        KzFatal("Room load failed.", (host.module->Path() + ": no room").c_str());
    }
    KzRoomLink::Connect(host.roomObject);
    iStreetOverlays(host.room);
    if (KzRoomView* first = iFindView(host, view)) {
        iListenAt(first->Camera().position, KzVector{1.0, 0.0, 0.0});
    }
    if (restored == 0) {
        KzRoomInit(host.roomObject, 0);
        if (game != nullptr) {
            game->WaitFrame();
        }
        host.SetView(services != nullptr ? services->currentView : view);
    }
}

void iShutdown(KzRoomHost& host) {
    // The running scripts went with the room just before, the timed text of
    // a line being said among them (a reset does not stop speech first).
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->textScript = nullptr;
    }
    // A room being shut down hears of no trigger edge or fight any more.
    KzRoomLink::Disconnect();
    if (host.roomObject != nullptr) {
        KzRoomShutdown(host.roomObject);
    }
    // A quiz the room took off the stack for its turn goes with the room
    // that would have brought it back.
    KzQuizPage::Abandon();
}

template <typename Fn> void iForget(const KzRoomModule& module, Fn& hook) {
    if (module.Holds(reinterpret_cast<const void*>(hook))) {
        hook = nullptr;
    }
}

// Nothing that the game keeps may call into the module once it is gone: the
// hooks of the characters (the hero's among them) and of the fight, the
// room's message registration and the pending cursor action.
void iForgetModule(KzRoomHost& host) {
    const KzRoomModule& module = *host.module;
    if (gKzWorldMgr != nullptr) {
        for (const int32_t room : KzWorldMgr::kRoomNumbers) {
            KzForEach<KzWorldObject>(gKzWorldMgr->Objects(room), [&module](KzWorldObject* object) {
                auto* c = dynamic_cast<KzCharacter*>(object);
                if (c == nullptr) {
                    return;
                }
                iForget(module, c->notifyHook);
                iForget(module, c->attackCallback);
                iForget(module, c->spellCallback);
                iForget(module, c->targetFilter);
                iForget(module, c->targetable);
                iForget(module, c->deathCallback);
                if (auto* hero = dynamic_cast<KzHero*>(c)) {
                    iForget(module, hero->inputHook);
                    iForget(module, hero->keyboardHook);
                    if (module.Holds(reinterpret_cast<const void*>(hero->arrival))) {
                        hero->SetArrivalCallback(nullptr, 0);
                    }
                }
            });
        }
    }
    if (gKzCombatMgr != nullptr) {
        iForget(module, gKzCombatMgr->musicHook);
    }
    if (gKzSoundMgr != nullptr) {
        for (int i = 0; i < KzSoundMixer::kChannelCount; ++i) {
            Sound* sound = gKzSoundMgr->Mixer().Channel(i).sound;
            if (sound != nullptr && module.Holds(reinterpret_cast<const void*>(sound->Function()))) {
                sound->Set(nullptr, 0);
            }
        }
    }
    if (KzRoomServices* services = gKzRoomServices) {
        services->SetRoomMessages(nullptr, 0, nullptr, 0);
        services->DropPendingCursorAction();
    }
}

void iRelease(KzRoomHost& host) {
    // The effects of both lists (with the room's light points) and the
    // particles go with the room.
    if (gKzSpellMgr != nullptr) {
        gKzSpellMgr->ClearAll();
    }
    if (gKzParticleSystem != nullptr) {
        gKzParticleSystem->Clear();
    }
    host.roomView = nullptr;
    if (host.module != nullptr) {
        iForgetModule(host);
    }
    // Also when the build failed before the shutdown step.
    KzRoomLink::Disconnect();
    // The room object goes while its module's code is still there.
    KzRoomDelete(host.roomObject);
    host.roomObject = nullptr;
    if (host.module != nullptr) {
        host.module->Unload();
        delete host.module;
        host.module = nullptr;
    }
    host.record.clear();
    host.currentView = nullptr;
    host.views.DeleteAll();
    if (gKzPanoramaCache != nullptr) {
        gKzPanoramaCache->Clear();
    }
}

void iSetView(KzRoomHost& host, int32_t camera) {
    KzRoomView* found = iFindView(host, camera);
    if (found == nullptr || found == host.currentView) {
        return;
    }
    if (host.currentView != nullptr) {
        host.currentView->Deactivate();
    }
    host.currentView = found;
    host.roomView = found;
    host.view = camera;
    // The room reads the view it is shown in from its services (a second
    // view's hot spots and keys), on a change of view as on entry.
    if (gKzRoomServices != nullptr) {
        gKzRoomServices->currentView = camera;
    }
    found->Activate();
    if (host.objects != nullptr) {
        KzForEach<KzWorldObject>(*host.objects,
                                 [found](KzWorldObject* object) { object->AttachView(found); });
    }
    const KzVector eye = found->Camera().position;
    const KzVector toHero = gKzGame != nullptr && gKzGame->hero != nullptr
                                ? gKzGame->hero->position.Subtract(eye)
                                : KzVector{1, 0, 0};
    iListenAt(eye, toHero);
    if (host.roomObject != nullptr) {
        KzRoomViewChanged(host.roomObject, camera);
    }
}

void iSetLight(KzRoomHost& host, const KzVector& colour, int32_t flag) {
    if (host.objects == nullptr) {
        return;
    }
    KzForEach<KzWorldObject>(*host.objects, [&](KzWorldObject* object) {
        if (object->type != kKzCharacterType && object->type != kKzItemType) {
            return;
        }
        if (KzSceneModel* model = KzSceneModelOf(object)) {
            model->SetMaterial(model->ambientFactor.MultiplyComponents(colour),
                               model->diffuseFactor.MultiplyComponents(colour), flag);
        }
    });
}

void iApplyDetail(KzRoomHost& host) {
    KzForEach<KzRoomView>(host.views, [](KzRoomView* view) { view->ApplyDetailSetting(); });
}

void iUpdate(KzRoomHost& host) {
    if (host.roomObject != nullptr) {
        KzRoomUpdate(host.roomObject);
    }
}

KzWorldModel* iCreateModel(int32_t modelNumber) {
    std::unique_ptr<KzSceneWorldModel> made;
    try {
        made = std::make_unique<KzSceneWorldModel>(modelNumber);
    } catch (const Kz::ResNotFound& missing) {
        // An object whose model the data does not hold stays in the room
        // unseen, as one without a model does.
        const std::string text = std::string("Model missing: ") + missing.what();
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->DebugText(text.c_str());
        }
        return nullptr;
    }
    KzSceneWorldModel* model = made.release();
    // Posed at the first frame of its first animation (the rest pose) until
    // something animates it.
    model->Scene().SetAnimation(0);
    model->Scene().SetFrame(0);
    return model;
}

// Only the view shown takes pictures: an object is attached to the others
// again when one of them is shown. The picture is drawn in the view whose
// camera record lists it; where no view of the room lists any (records
// written before they did), in a room of one view. Elsewhere it only counts
// the object's frames.
KzWorldPicture* iCreatePicture(KzRoomHost& host, int32_t picture, KzWorldView* view) {
    KzRoomView* const shown = host.currentView;
    if (shown == nullptr || static_cast<KzWorldView*>(shown) != view || host.roomView != view) {
        return nullptr;
    }
    bool anyListed = false;
    KzForEach<KzRoomView>(host.views, [&anyListed](KzRoomView* each) {
        anyListed = anyListed || each->Camera().objectPictureCount > 0;
    });
    const bool over = anyListed ? KzCameraShowsPicture(shown->Camera(), picture) : host.views.Count() == 1;
    return KzObjectPicture::Create(picture, over ? shown : nullptr, &host.pictureFrames);
}

} // namespace

void KzInstallRoomHostParts() {
    KzRoomHost::parts = KzRoomHostParts{iBuild,    iShutdown,    iRelease,     iSetView,     iUpdate,
                                        iSetLight, iCreateModel, KzRegionRoom, iApplyDetail, iCreatePicture};
}

void KzRemoveRoomHostParts() {
    KzRoomHost::parts = KzRoomHostParts{};
}

std::vector<uint8_t> KzRoomChangeMessage(int32_t room, const KzWorldObject* hero, int32_t restored) {
    const int32_t stateSize = hero != nullptr ? std::max(hero->GetSaveSize(), 0) : 0;
    KzByteWriter out;
    out.I32(9);
    out.I16(static_cast<int16_t>(room));
    out.I16(static_cast<int16_t>(hero != nullptr ? hero->id : 0));
    out.I16(static_cast<int16_t>(restored));
    out.I16(0);
    if (hero != nullptr) {
        hero->Save(out);
    }
    // The length is the one the object reports, whatever its Save wrote.
    std::vector<uint8_t> message = std::move(out.Data());
    message.resize(12 + static_cast<size_t>(stateSize));
    return message;
}

void KzRoomsChangeRoom(KzGame& game, KzRoomTarget* target, int32_t arrival, int32_t restored) {
    int32_t room = target->room;
    if (room != kOverlandMap && KzWorldMgr::FindRoomIndex(room) < 0) {
        throw Kz::BadRoomNumber(room);
    }
    // A room whose module is none of the game's, or is not installed, is
    // refused while a room or the map still stands: it would otherwise end
    // the game half way through. The first room of a run has nothing to go
    // back to, and its missing module ends the run with the load failure.
    const bool known = KzHasSceneModule(room);
    if (room != kOverlandMap && KzRoomHost::parts.build != nullptr &&
        (!known || ((game.roomHost != nullptr || KzOverlandMapShown()) && !KzSceneModuleInstalled(room)))) {
        const std::string text = "Room " + std::to_string(room) +
                                 (known ? "'s scene module is not installed" : " has no scene module");
        if (gKzInterfaceMgr != nullptr) {
            gKzInterfaceMgr->DebugText(text.c_str());
        }
        KzTrace("refused %d", room);
        return;
    }
    // The map shown already stays as it is (and keeps the room it was
    // entered from).
    if (room == kOverlandMap && KzOverlandMapShown()) {
        return;
    }
    if (gKzInterfaceMgr != nullptr) {
        gKzInterfaceMgr->StopSpeech(0);
    }
    KzHero* hero = game.hero;
    if (hero != nullptr) {
        // Scripts that blocked the hero's input are deleted with the room
        // before they could unblock it.
        hero->busy = 0;
    }
    game.focus = hero;
    game.gameState->reachDistance = kReachDistance;
    if (room == kBedroom && gKzNetMgr != nullptr) {
        room = kBedroom + gKzNetMgr->ownSlot;
    }
    // Another view of the room shown is no room change for the other
    // players: message 9 would take every hero out of this room on this
    // machine and the hero out of the others' room, with nothing to bring
    // them back.
    if (KzRoomHost* shown = game.roomHost; shown != nullptr && shown->room == room) {
        if (restored == 0 && hero != nullptr) {
            hero->SetEntryPoint(target->entry);
        }
        shown->SetView(target->view);
        return;
    }
    if (KzNetworkGame()) {
        std::vector<uint8_t> message = KzRoomChangeMessage(room, hero, restored);
        gKzNetMgr->Send(0, 9, 1, message.data(), static_cast<int32_t>(message.size()));
    }
    KzRoomServices* services = gKzRoomServices;
    if (services != nullptr) {
        services->DropPendingCursorAction();
        services->heroStats = hero != nullptr ? &hero->stats : nullptr;
        if (room != kOverlandMap) {
            services->ResetForRoom();
        }
        services->currentView = target->view;
    }
    KzRoomTarget to{room, target->view, target->entry};
    game.arrivalTarget = to;
    // The overland map is no room host: it opens once the room is gone and
    // closes before the next one is built.
    const bool fromMap = room != kOverlandMap && KzOverlandMapShown();
    if (fromMap) {
        gKzOverlandMap->LeaveToRoom(room);
    }
    KzWorldChangeRoom(game, &to, arrival, restored, fromMap);
    if (room == kOverlandMap && gKzOverlandMap != nullptr) {
        gKzOverlandMap->EnterFromRoom(0, restored);
    }
    KzTrace("room %d", room);
}
