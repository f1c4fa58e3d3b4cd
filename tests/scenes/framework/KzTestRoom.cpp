// The test scene module (STAGE999.DLL), built with the framework like the
// game's own modules but never shipped. Its room writes every call the game
// makes on it to a log, and through OnMessage (KzTestRoomProtocol.h) it
// allocates and releases blocks, raises exceptions, builds a kit page and
// calls operations of the engine interface on the tests' behalf, so that
// each of them runs through the slot the module was built against.
#include "tests/scenes/framework/KzTestRoomProtocol.h"

#include "game/frame/KzExceptions.h"
#include "game/ui/KzPageKit.h"
#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/rooms/trade/KzTradeController.h"
#include "scenes/framework/KzIlvaneGifts.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"
#include "scenes/framework/KzSpeechGate.h"

#include <cstdio>

namespace {

// Module globals start from these values at every load.
int32_t gConstructed = 0;
// One running, NUL-terminated text for the whole life of the module. kKzTestLog hands out the
// address of this buffer, not a copy, so a test that needs the text after a clear or an unload
// must copy it first, as KzTestModule::Log does.
char gLog[4096] = "";
// The answers the tests set for event types (bit t of gAnswered: type t).
uint32_t gAnswered = 0;
// An entry counts only while its bit in gAnswered is set, which lets 0 be a real answer. Dropping
// the answers clears the mask alone and leaves old numbers here.
int32_t gAnswers[32] = {};
// The last event HandleEvent was called with (type -1: none yet).
int32_t gLastEvent[4] = {-1, 0, 0, 0};
int32_t gLastCommand = 0;

// Each line also goes to the engine interface's debug text, so that a test
// sees the calls of a room whose module is gone again.
void iLog(const char* format, int32_t a = 0, int32_t b = 0) {
    // The end of the log is found by its terminator, so clearing needs only the first byte zeroed.
    // The length is at most 4095, which leaves snprintf a size of at least 1: it cuts a line that
    // doesn't fit and still terminates the text. Once the log is full, further lines add nothing
    // until it is cleared.
    const size_t used = std::strlen(gLog);
    // Both numbers are passed whatever the format uses; snprintf ignores arguments the format
    // doesn't ask for. A format may take at most two, both printed with %d.
    std::snprintf(gLog + used, sizeof gLog - used, format, a, b);
    // Only the piece just written is passed on, not the whole log. Without an engine interface, or
    // without this entry in it, the line is still kept in gLog.
    if (gKzServices != nullptr && gKzServices->debugText != nullptr) {
        gKzServices->debugText(gLog + used);
    }
}

// Handed to Say by slot 77, so the end of a message shows up in the log as, for example,
// "Said(1);".
int32_t iSaid(int32_t result, KzCallbackArg) {
    iLog("Said(%d);", result);
    return 0;
}

// Handed to the amount page by slot 151. The argument is narrowed because iLog takes 32-bit
// numbers; the other notifiers here do the same.
void iBankDone(void*, KzCallbackArg argument) {
    iLog("BankDone(%d);", static_cast<int32_t>(argument));
}

// What the room pages report to the room.
void iKeypadResult(int32_t right) {
    // Slot 156 passes this function's address as a plain word, so the compiler doesn't check the
    // signature against what the page calls. Change the two together; the same holds for
    // iQuizResult and slot 154.
    iLog("Keypad(%d);", right);
}

void iQuizResult(int32_t result) {
    iLog("Quiz(%d);", result);
}

// The staged game's notifier, as a room sets it: the level it carries.
void iStagedDone(void*, KzCallbackArg level) {
    iLog("Staged(%d);", static_cast<int32_t>(level));
}

void iScoreDone(void*, KzCallbackArg score) {
    iLog("Score(%d);", static_cast<int32_t>(score));
}

// Installed by trade operation 1, which also supplies the argument to be logged; a test picks a
// number there and looks for it in the log.
void iTradeDone(void*, KzCallbackArg argument) {
    iLog("TradeDone(%d);", static_cast<int32_t>(argument));
}

// One operation of a trade controller, by the slot the module was built
// against; the request's words from a2 on are its arguments.
void iTradeOp(KzTestRequest& r) {
    // Word 0 is the controller's address and word 1 the operation, so line(2) and word(2) read the
    // first real argument. The address is used unchecked and must be that of a live controller.
    auto* c = reinterpret_cast<KzTradeController*>(r.a[0]);
    auto line = [&](int i) { return reinterpret_cast<KzMessage*>(r.a[i]); };
    auto word = [&](int i) { return static_cast<int32_t>(r.a[i]); };
    switch (r.a[1]) {
    case 0:
        // Deletes through the module's view of the class, after which the address the test holds
        // must not be sent again.
        delete c;
        break;
    case 1:
        c->Set(iTradeDone, r.a[2]);
        break;
    case 2:
        c->SetHaggling(word(2), word(3));
        break;
    case 3:
        c->SetMessageTree(reinterpret_cast<KzMessageTree*>(r.a[2]));
        break;
    case 4:
        c->SetCounterLines(line(2), line(3), line(4));
        break;
    case 5:
        c->SetDealLines(line(2), line(3), line(4), line(5), line(6));
        break;
    case 6:
        c->SetInsultLines(line(2), line(3), line(4), line(5));
        break;
    case 7:
        c->SetConversation(word(2), word(3), word(4), nullptr);
        break;
    case 8:
        c->AddGoods(word(2), word(3), word(4), word(5));
        break;
    case 9:
        c->Start();
        break;
    default:
        // Tells an unknown operation from the others, which leave result as the request brought
        // it.
        r.result = -1;
        break;
    }
}

// Keeps the element as well as logging it, so a test can read the latest command as a number
// through kKzTestLastCommand without parsing the log.
void iKitCommand(int32_t element) {
    gLastCommand = element;
    iLog("Command(%d);", element);
}

// The kit table stores the address of this variable, not its value, so it has to outlive a page
// built from the table.
int32_t gNumber = 1234567;

// Hooks that log when the game calls them.
int32_t iNotify(KzCharacter*, int32_t type, KzRoomEvent*) {
    iLog("Notify(%d);", type);
    return 1;
}
// The hooks leave their arguments alone and return fixed values, so what a test sees is the fact
// of the call and its place in the log.
int32_t iAttack(KzCharacter*, KzAttackRecord*, int32_t*) {
    iLog("Attack();");
    return 1;
}
int32_t iInput(KzHero*) {
    iLog("Input();");
    return 0;
}
int32_t iKeys(const char*) {
    iLog("Keys();");
    return 0;
}
void iArrival(KzHero*, intptr_t) {
    iLog("Arrival();");
}
void iMusic(int32_t phase, int32_t) {
    iLog("Music(%d);", phase);
}
void iSoundDone(void*, KzCallbackArg) {
    iLog("SoundDone();");
}
// The hooks request passes the row count 2 as a separate number; adding or removing a row means
// changing it there too.
const KzRoomTableEntry gTable[] = {{1, 11}, {-1, 12}};
// Made by the first kit page request, reused by later ones, and owned by the room, whose
// destructor deletes it.
KzMessageTree* gInterfaceTree = nullptr;
// The speech gate the tests speak through (a module global: the room itself starts zero-filled).
KzSpeechGate gGate;

// The kit page: a title, a button under it, a number, a check box, a slider,
// a still picture and a text field.
KzKitElement gKitTable[] = {
    {.type = 0, .picture = 101000},
    {.type = kKzKitLabel,
     .placed = 1,
     .x = 320,
     .y = 112,
     .visible = 1,
     .text = {"A kit page"},
     .style = 3,
     .alignment = 1,
     .colour = 10},
    {.type = kKzKitButton, .x = -50, .y = 40, .visible = 1, .text = {"Press"}, .picture = 120000, .style = 3},
    {.type = kKzKitNumberLabel,
     .placed = 1,
     .x = 320,
     .y = 230,
     .visible = 1,
     .text = {.number = &gNumber},
     .style = 2,
     .alignment = 1,
     .colour = 11},
    {.type = kKzKitCheckBox,
     .placed = 1,
     .x = 140,
     .y = 270,
     .visible = 1,
     .text = {"Check"},
     .style = 2,
     .colour = 11},
    {.type = kKzKitSlider, .x = 120, .y = -14, .visible = 1, .picture = 199001},
    {.type = kKzKitPicture, .placed = 1, .x = 430, .y = 250, .visible = 1, .picture = 199002},
    {.type = kKzKitTextField,
     .visible = 1,
     .style = 2,
     .colour = 11,
     .left = 140,
     .top = 320,
     .right = 300,
     .bottom = 340},
    {.type = kKzKitEnd},
};

// One operation of the engine interface, with the request's words as its
// arguments.
void iCallSlot(KzRoomServices* s, KzTestRequest& r) {
    // These four helpers reread a request word as the type a slot expects. Word 0 is the slot
    // number, so arguments start at 1. Nothing is checked: an address must point to an object of
    // the right type that lives through the call.
    auto text = [&](int i) { return reinterpret_cast<const char*>(r.a[i]); };
    auto buffer = [&](int i) { return reinterpret_cast<char*>(r.a[i]); };
    auto object = [&](int i) { return reinterpret_cast<KzWorldObject*>(r.a[i]); };
    auto word = [&](int i) { return static_cast<int32_t>(r.a[i]); };
    switch (r.a[0]) {
    case 0:
        // Pointers go back as addresses in result. Operations that return nothing leave result as
        // the request brought it, so it says nothing about them.
        r.result = reinterpret_cast<intptr_t>(s->FindObject(word(1), word(2)));
        break;
    case 1:
        r.result = reinterpret_cast<intptr_t>(s->FindRoomObject(word(1)));
        break;
    case 3:
        // The callback is an address supplied by the test, which must keep that function and its
        // argument valid until the fade is over.
        s->StartFadeSteps(word(1), reinterpret_cast<KzCallbackFn>(r.a[2]), r.a[3]);
        break;
    case 4:
        s->StartFade(word(1), reinterpret_cast<KzCallbackFn>(r.a[2]), r.a[3]);
        break;
    case 6:
        r.result = reinterpret_cast<intptr_t>(s->ScreenToPanorama(reinterpret_cast<KzRect*>(r.a[1])));
        break;
    case 8:
        r.result = s->SoftBlockRegion(word(1));
        break;
    case 9:
        r.result = s->UnblockRegion(word(1));
        break;
    case 10:
        r.result = s->BlockRegion(word(1));
        break;
    case 14:
        s->RequestRoomChange(reinterpret_cast<const KzRoomTarget*>(r.a[1]), word(2));
        break;
    case 30:
        r.result = reinterpret_cast<intptr_t>(s->CreateCharacterSheetPage());
        break;
    case 31:
        r.result = reinterpret_cast<intptr_t>(s->CreateCreditsPage());
        break;
    // The item pages.
    case 27:
        r.result = reinterpret_cast<intptr_t>(s->OpenItemListPage(object(1)));
        break;
    case 28:
        r.result = reinterpret_cast<intptr_t>(s->CreateInventoryPage(word(1), word(2)));
        break;
    case 146:
        r.result = reinterpret_cast<intptr_t>(s->OpenCountPage(reinterpret_cast<KzInventoryItem*>(r.a[1])));
        break;
    case 32:
        r.result = reinterpret_cast<intptr_t>(s->CreateTradeController(object(1), word(2)));
        break;
    case 33:
        r.result =
            reinterpret_cast<intptr_t>(s->CreateItemPage(reinterpret_cast<KzTradeController*>(r.a[1])));
        break;
    case 59:
        r.result = s->IsFirstEquippedSpecial();
        break;
    case 60: {
        // The structure comes back by value and is split over two fields: whether the item was
        // found in result, its slot in result2.
        const KzEquippedSlot at = s->FindEquippedItem(word(1));
        r.result = at.found;
        r.result2 = at.slot;
        break;
    }
    case 77:
        // The callback is fixed to iSaid with argument 0, so a test follows the message through
        // the "Said" line in the log rather than through a callback of its own.
        r.result = s->Say(reinterpret_cast<KzMessageTree*>(r.a[1]), word(2), word(3), word(4), iSaid, 0,
                          text(5), word(6), nullptr);
        break;
    case 86:
        r.result = s->TextLength(text(1));
        break;
    case 88:
        r.result = s->FindChar(text(1), word(2));
        break;
    case 89:
        r.result = s->CopyUntilChar(text(1), word(2), buffer(3), static_cast<size_t>(r.a[4]));
        break;
    case 90:
        r.result = s->CopyBytes(text(1), buffer(2), static_cast<size_t>(r.a[3]), word(4));
        break;
    case 91:
        r.result = s->CopyText(text(1), buffer(2), static_cast<size_t>(r.a[3]));
        break;
    case 92:
        r.result = s->IntToText(word(1), buffer(2), static_cast<size_t>(r.a[3]));
        break;
    case 93:
        r.result = s->TextToInt(text(1));
        break;
    case 94:
        // The number travels in d because a word would lose its fraction. That moves the buffer to
        // word 1 and its size to word 2, one place earlier than in the text operations around it.
        r.result = s->RealToText(r.d[0], buffer(1), static_cast<size_t>(r.a[2]));
        break;
    case 95:
        r.result = reinterpret_cast<intptr_t>(
            s->FormatInt(text(1), buffer(2), static_cast<size_t>(r.a[3]), word(4)));
        break;
    case 96:
        r.result = reinterpret_cast<intptr_t>(
            s->FormatText(text(1), buffer(2), static_cast<size_t>(r.a[3]), text(4)));
        break;
    // The overland map.
    case 108:
        r.result = s->PickOverlandEncounter(word(1), word(2), word(3));
        break;
    case 109:
        r.result = s->SendOverlandMessage4096(word(1), word(2));
        break;
    case 110:
        r.result = s->SendOverlandMessage4098(word(1), word(2));
        break;
    case 114:
        r.result = s->ZeroMemory(buffer(1), static_cast<uint32_t>(r.a[2]));
        break;
    case 115:
        r.result = reinterpret_cast<intptr_t>(s->AllocateParticle(word(1)));
        break;
    case 118:
        r.result = s->PayMoney(word(1), word(2), word(3));
        break;
    case 119:
        r.result = s->GetMoney();
        break;
    case 120:
        // The distance operations answer in resultD, not result, since their value is not a whole
        // number.
        r.resultD = s->DistanceToTableEntry(KzTableDistance{object(1), word(2), word(3)});
        break;
    case 121:
        r.resultD = s->DistanceToObject(object(1), r.v[0], word(2));
        break;
    case 122:
        r.resultD = s->ObjectDistance(object(1), object(2));
        break;
    case 123:
        r.resultD = s->Distance(r.v[0], r.v[1]);
        break;
    case 29:
        r.result = reinterpret_cast<intptr_t>(s->CreateSpecialPage());
        break;
    case 26: // made, given the notifier, shown, as a room does
        // If no page is made, nothing is shown and result stays as the request brought it. The
        // notifier is in place before ShowPage, so a level reported at any time after that is
        // logged.
        if (auto* page = static_cast<KzStagedGamePage*>(s->CreateStagedGamePage())) {
            page->notifier = {iStagedDone, word(1)};
            s->ShowPage(page);
            r.result = reinterpret_cast<intptr_t>(page);
        }
        break;
    case 158:
        r.result = reinterpret_cast<intptr_t>(s->OpenStage420Page());
        break;
    case 148:
        r.result = reinterpret_cast<intptr_t>(s->OpenCasinoMenu());
        break;
    case 149:
        s->OpenStage720Page();
        break;
    case 150:
        r.result = s->OpenStage280Page();
        break;
    case 151:
        r.result = s->OpenAmountPage(iBankDone, reinterpret_cast<KzMessageTree*>(r.a[1]),
                                     reinterpret_cast<KzMessageTree*>(r.a[2]));
        break;
    // The effects: colours and points in v, doubles in d.
    case 127:
        r.result = reinterpret_cast<intptr_t>(s->CreateOverlayEffect(word(1)));
        break;
    case 128:
        r.result =
            reinterpret_cast<intptr_t>(s->CreateSpriteEffect(word(1), r.d[0], r.d[1], r.v[0].x, r.v[0].y));
        break;
    case 129:
        r.result =
            s->StartParticleEmitter(KzEmitterSetup{word(1), word(2), word(3), word(4), word(5), r.v[0]});
        break;
    case 130:
        // Two points come from v, the third through an address in word 1 that is dereferenced here
        // and so must not be null. The last factor is fixed at 0.8 and can't be set by a test.
        r.result = reinterpret_cast<intptr_t>(s->CreateBoltEffect(
            r.v[0], r.v[1], *reinterpret_cast<const KzVector*>(r.a[1]), word(2), r.d[0], r.d[1], 0.8));
        break;
    case 131:
        r.result = reinterpret_cast<intptr_t>(s->CreateLightEffect(r.v[0], r.v[1], r.d[0]));
        break;
    case 132:
        r.result = reinterpret_cast<intptr_t>(s->CreateMoveToEffect(object(1), word(2)));
        break;
    case 133:
        r.result = reinterpret_cast<intptr_t>(s->CreateRippleEffect(object(1)));
        break;
    case 134:
        r.result = reinterpret_cast<intptr_t>(s->CreateHeroEmitterEffect(r.v[0], word(1)));
        break;
    case 135:
        r.result = reinterpret_cast<intptr_t>(
            s->CreateActorGlowEffect(reinterpret_cast<KzCharacter*>(r.a[1]), r.v[0], word(2)));
        break;
    case 136:
        r.result = reinterpret_cast<intptr_t>(s->CreateObjectGlowEffect(object(1), r.v[0], word(2)));
        break;
    case 137:
        // The setup is read through the address in word 1, so the test fills a whole structure and
        // keeps it alive for the call.
        r.result = reinterpret_cast<intptr_t>(
            s->CreateParticleEffectAt(*reinterpret_cast<const KzParticleEffectSetup*>(r.a[1])));
        break;
    case 138:
        r.result = reinterpret_cast<intptr_t>(
            s->CreateParticleEffect(*reinterpret_cast<const KzParticleEffectSetup*>(r.a[1])));
        break;
    case 147:
        s->OpenStage220Page();
        break;
    case 152:
        s->OpenStage380Page();
        break;
    case 153:
        r.result = s->OpenStage390Page();
        break;
    case 154:
        r.result = s->OpenStage390Page2(reinterpret_cast<intptr_t>(&iQuizResult));
        break;
    case 155:
        r.result = s->OpenStage400Page(r.a[1]);
        break;
    case 156:
        r.result = s->OpenStage400Page2(reinterpret_cast<intptr_t>(&iKeypadResult));
        break;
    case 157:
        r.result = s->OpenStage400Page3();
        break;
    case 159:
        s->OpenMessageListPage(word(1));
        break;
    case 160:
        r.result = s->OpenFizBangGame(iScoreDone);
        break;
    case 161:
        // v[1] is no point here: only its x is used, to carry one more number beside the two in d.
        r.result = reinterpret_cast<intptr_t>(s->AddPartTint(object(1), r.v[0], word(2), r.d[0], r.d[1],
                                                             r.v[1].x, static_cast<uint32_t>(r.a[3])));
        break;
    case 162:
        r.result = reinterpret_cast<intptr_t>(s->CreateTintFlashEffect(r.v[0], word(1)));
        break;
    default:
        // An operation may itself return -1, so the log line is the sure sign of a missing case:
        // slot 2, for instance, gives "NoSuchSlot(2);".
        r.result = -1;
        iLog("NoSuchSlot(%d);", word(0));
        break;
    }
}

// A room with what every room must supply and nothing else: the framework's
// defaults answer the rest.
class KzPlainRoom : public KzRoom {
public:
    using KzRoom::KzRoom;
    void GetStateBlock(void** data, int32_t* size) override {
        *data = block;
        *size = sizeof block;
    }
    void Init(int32_t) override {}

private:
    // Its address is given out by GetStateBlock, so it is good only as long as the room is.
    uint8_t block[16];
};

// Most overrides log first and then call the framework's version, so the room behaves as a default
// one and lines caused by the framework follow the call's own. GetStateBlock and Init only log and
// do their own work, while HandleEvent logs last because its line holds the result.
class KzStage999Room : public KzRoom {
public:
    explicit KzStage999Room(KzRoomServices* services) : KzRoom(services) {
        // Counts rooms made since the module was loaded. A fresh load starts again from 0, so a 1
        // after a second load shows that the globals were reset.
        ++gConstructed;
        iLog("KzStage999Room();");
    }
    ~KzStage999Room() override {
        // The pointer is cleared because module globals outlive the room: another room made under
        // the same load would otherwise build its kit page on a deleted tree.
        delete gInterfaceTree;
        gInterfaceTree = nullptr;
        iLog("~KzStage999Room();");
    }

    void GetStateBlock(void** data, int32_t* size) override {
        *data = block;
        *size = sizeof block;
        iLog("GetStateBlock();");
    }
    void Init(int32_t restored) override { iLog("Init(%d);", restored); }
    void Shutdown() override {
        iLog("Shutdown();");
        KzRoom::Shutdown();
    }
    void OnCombatStart() override {
        iLog("OnCombatStart();");
        KzRoom::OnCombatStart();
    }
    void OnCombatEnd(int32_t reason) override {
        iLog("OnCombatEnd(%d);", reason);
        KzRoom::OnCombatEnd(reason);
    }
    void OnViewChanged(int32_t view) override {
        iLog("OnViewChanged(%d);", view);
        KzRoom::OnViewChanged(view);
    }
    void Update() override {
        iLog("Update();");
        KzRoom::Update();
    }
    int32_t HandleEvent(int32_t type, KzRoomEvent* event) override {
        // Recorded before the answer is worked out, so kKzTestLastEvent is right even while the
        // framework handles the event. A null event is stored as zeros.
        gLastEvent[0] = type;
        gLastEvent[1] = event != nullptr ? event->noun : 0;
        gLastEvent[2] = event != nullptr ? event->verb : 0;
        gLastEvent[3] = event != nullptr ? event->kind : 0;
        // The range check comes first because shifting a 32-bit value by a negative count or by 32
        // or more is undefined. With an answer set for type 5 the mask is 0x20: type 5 shifts it
        // to 1 and is answered, type 4 shifts it to 2, whose lowest bit is 0, and goes to the
        // framework.
        const bool set = type >= 0 && type < 32 && (gAnswered >> type & 1) != 0;
        const int32_t result = set ? gAnswers[type] : KzRoom::HandleEvent(type, event);
        iLog("HandleEvent(%d) -> %d;", type, result);
        return result;
    }
    void OnObjectEvent(KzWorldObject* object, int32_t code) override {
        iLog("OnObjectEvent(%d);", code);
        KzRoom::OnObjectEvent(object, code);
    }
    void OnItemTaken(int32_t item) override {
        iLog("OnItemTaken(%d);", item);
        KzRoom::OnItemTaken(item);
    }
    void OnMessage(int32_t id, void* data) override {
        // Requests are served before anything is logged, so reading the log doesn't change it. The
        // request is passed by reference, and the results land directly in the caller's structure.
        if (id == kKzTestRequest) {
            Serve(*static_cast<KzTestRequest*>(data));
            return;
        }
        iLog("OnMessage(%d);", id);
        KzRoom::OnMessage(id, data);
    }
    void OnNetCharacterCreated(KzCharacter* character) override {
        iLog("OnNetCharacterCreated(%d);", character != nullptr ? 1 : 0);
        KzRoom::OnNetCharacterCreated(character);
    }
    void OnRoomLead() override {
        iLog("OnRoomLead();");
        KzRoom::OnRoomLead();
    }

private:
    void Serve(KzTestRequest& r) {
        switch (r.command) {
        case kKzTestLog:
            r.result = reinterpret_cast<intptr_t>(gLog);
            break;
        case kKzTestClearLog:
            gLog[0] = 0;
            break;
        case kKzTestConstructed:
            r.result = gConstructed;
            break;
        case kKzTestObjectSize:
            r.result = sizeof(KzStage999Room);
            break;
        case kKzTestAllocate:
            r.result = reinterpret_cast<intptr_t>(
                AllocateBlock(static_cast<int32_t>(r.a[0]), static_cast<uint32_t>(r.a[1])));
            break;
        case kKzTestRelease:
            ReleaseBlock(reinterpret_cast<void*>(r.a[0]));
            break;
        case kKzTestExhaust:
            // Set just for this one allocation and put back on both ways out: after a normal
            // return below, or in the catch before the exception goes on to the test. Left in
            // place, it would affect later allocations too.
            KzPool::FailSystemAllocationsAfter(0);
            try {
                r.result = reinterpret_cast<intptr_t>(
                    AllocateBlock(static_cast<int32_t>(r.a[0]), static_cast<uint32_t>(r.a[1])));
            } catch (...) {
                KzPool::FailSystemAllocationsAfter(-1);
                throw;
            }
            KzPool::FailSystemAllocationsAfter(-1);
            break;
        case kKzTestFatal:
            // Relies on KzFatal not returning; there is no break, and control would otherwise run
            // on into the slot case.
            KzFatal("KzTestRoom", "a module gave up");
        case kKzTestSlot:
            iCallSlot(services, r);
            break;
        case kKzTestBuildKitPage: {
            if (gInterfaceTree == nullptr) {
                gInterfaceTree = services->CreateMessageTree(160);
            }
            // The kit is a local and is gone when the case ends. The table, the number it shows,
            // the tree and the command handler are module globals, so they stay valid for the
            // shown page.
            KzPageKit kit(services, gInterfaceTree);
            KzPage* page = nullptr;
            kit.Build(&page, gKitTable, iKitCommand, 0);
            r.result = reinterpret_cast<intptr_t>(services->ShowPage(page));
            break;
        }
        case kKzTestLastCommand:
            r.result = gLastCommand;
            break;
        case kKzTestPlainRoom:
            // The address goes to the test and nothing here keeps it. gKzRoom is then set to this
            // room, so it names the room that serves the requests whatever the construction left
            // in it.
            r.result = reinterpret_cast<intptr_t>(KzConstructRoom<KzPlainRoom>(services));
            gKzRoom = this;
            break;
        case kKzTestHooks: {
            // The hooks set here are functions of this module, so their addresses are good only
            // while it stays loaded.
            KzHero* hero = services->game->hero;
            hero->notifyHook = iNotify;
            hero->attackCallback = iAttack;
            hero->inputHook = iInput;
            hero->keyboardHook = iKeys;
            hero->SetArrivalCallback(iArrival, 0);
            services->combat->musicHook = iMusic;
            services->SetRoomMessages(reinterpret_cast<KzMessageTree*>(r.a[0]), 2, gTable, 0);
            Sound* sound = services->CreateSound(static_cast<int32_t>(r.a[1]), 0);
            // Set before Play, so that even a very short sound finds its callback in place.
            sound->Set(iSoundDone, 0);
            sound->Play();
            r.result = reinterpret_cast<intptr_t>(sound);
            break;
        }
        case kKzTestAnswer:
            // A negative type drops all answers, and types from 32 up are ignored. The words {3,
            // 0} set bit 3 of the mask, value 8, and make HandleEvent return 0 for type 3 without
            // asking the framework.
            if (r.a[0] < 0) {
                gAnswered = 0;
            } else if (r.a[0] < 32) {
                gAnswered |= 1u << r.a[0];
                gAnswers[r.a[0]] = static_cast<int32_t>(r.a[1]);
            }
            break;
        case kKzTestTradeOp:
            iTradeOp(r);
            break;
        case kKzTestStateBlock:
            r.result = reinterpret_cast<intptr_t>(block);
            // The size, 176, goes back in the word that otherwise carries the first argument.
            r.a[0] = sizeof block;
            break;
        case kKzTestGateSay:
            r.result = gGate.Say(reinterpret_cast<KzMessageTree*>(r.a[0]), static_cast<int32_t>(r.a[1]),
                                 static_cast<int32_t>(r.a[2]), static_cast<int32_t>(r.a[3]),
                                 static_cast<int32_t>(r.a[4]));
            break;
        case kKzTestGateState:
            // A negative word only reads the state; zero or more sets the limit first and then
            // reads it.
            if (r.a[0] >= 0) {
                gGate.limit = static_cast<int32_t>(r.a[0]);
            }
            r.result = gGate.busy;
            r.result2 = gGate.pending;
            r.resultD = gGate.priority;
            break;
        case kKzTestGiveItem:
        case kKzTestUseItem: {
            auto* own = reinterpret_cast<KzMessageTree*>(r.a[0]);
            auto* talker = reinterpret_cast<KzMessageTree*>(r.a[1]);
            const auto noun = static_cast<int32_t>(r.a[2]);
            // Both requests take the same three words, so they share the decoding and differ just
            // in the framework function called.
            r.result = r.command == kKzTestGiveItem ? GiveIlvaneItem(own, talker, noun)
                                                    : UseItemCommon(own, talker, noun);
            break;
        }
        case kKzTestAwardFlag:
            r.result = AwardFlagWithStanding(static_cast<int32_t>(r.a[0]), static_cast<int32_t>(r.a[1]));
            break;
        case kKzTestLastEvent:
            // The type goes to result and noun, verb and kind overwrite words 0 to 2. An event of
            // type 4 with noun 7, verb 2 and kind 1 comes back as result 4 and words 7, 2, 1;
            // before the first event, result is -1.
            r.result = gLastEvent[0];
            for (int i = 0; i < 3; ++i) {
                r.a[i] = gLastEvent[i + 1];
            }
            break;
        default:
            r.result = -1;
            break;
        }
    }

    // Left as Constructor gave it: the framework clears the whole object.
    uint8_t block[176];
};

} // namespace

// Stands outside the unnamed namespace, whose names have internal linkage, because KzTestModule
// finds the module's Constructor by name.
KZ_SCENE_MODULE(KzStage999Room)
