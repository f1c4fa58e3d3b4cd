/*
 * Runs a shop room: Init picks the visit's event from the story flags and dresses the scene,
 * region events greet the hero or walk him out, and the keeper's hooks turn clicks and handed
 * items into talks, trades or a scene that teaches a spell. Longer sequences are scripts whose
 * numbered atoms come back through OnShopAtom to RunCode, where a step can start the script that
 * posts the next one. The static callbacks find the room through Current(). The event is kept in
 * the saved state and its flag is committed only in Shutdown, so the keeper's lines hold for the
 * whole visit.
 */
#include "scenes/city/stage320/KzStage320Room.h"

#include "game/rooms/trade/KzTradeController.h"
#include "game/scene/KzMovingEffect.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <iterator>

namespace {

constexpr int32_t kTextOnly = -1;
constexpr int32_t kTalkBackground = 120042;
constexpr int32_t kTalkScrollBar = 120045;
constexpr int32_t kUnlimited = KzTradeGoods::kUnlimited;
constexpr int32_t kNoFlag = KzTradeGoods::kNoFlag;
constexpr double kKeeperReach = 20.0;

constexpr int32_t kShopkeeperObject = 57;
constexpr int32_t kLoopingObject = 58;
constexpr int32_t kDoorObject = 59;
constexpr int32_t kSquare = 200;
constexpr int32_t kSquareEntry = 5;

constexpr int32_t kMusic = 70139;
constexpr int32_t kRoomLoop = 60567;
constexpr int32_t kSecondLoop = 60569;
constexpr int32_t kSceneSound = 60568;
constexpr int32_t kThirdLoop = 60874;
constexpr int32_t kBoltSound = 60430;
constexpr int32_t kDoorShuts = 60357;
constexpr int32_t kDoorOpens = 60237;
constexpr int32_t kTouch = 60261;
constexpr int32_t kScenePicture = 320099;
constexpr int32_t kFloatingModel = 692;
constexpr int32_t kClusterModel = 820;

constexpr int32_t kGiftSpell = 101518;
constexpr int32_t kAnswerSpell = 101506;
constexpr int32_t kSceneItem = 101198;
constexpr int32_t kOpenSpell = 143;

enum Noun : int16_t {
    kKeeperNoun = 1,
    kCaseNoun = 4,
    kSpellSpot = 21,
};

// Codes 111 to 118 are the spell scene in playing order. The input is blocked before 111 and
// combat option 0 is set by it, and both are undone only at 118, so the chain has to run to its
// end. OnShopAtom tests the range 110 to 121: a code added outside it needs that test widened.
enum Code : int32_t {
    kTalkCode = 110,
    kSceneStart = 111,
    kFirstBolt = 112,
    kModelAppears = 113,
    kHeroBolt = 114,
    kSecondBolt = 115,
    kSpellLearnt = 116,
    kModelAction = 117,
    kSceneEnd = 118,
    kMusicCode = 119,
    kSaveAgain = 120,
    kDoorShutCode = 121,
};

// Flags 73, 77, 87 and 652 travel with goods in kBuyOffers, and OnBuyDone tests them after the
// trade. The awards it gives for the first three are 601, 619 and 675.
enum Flag : int32_t {
    fBoughtMagicCharm = 81,
    fBoughtMagnets = 84,
    fBoughtBoomSpell = 73,
    fBoughtFascinateSpell = 77,
    fBoughtRIPSpell = 87,
    fJustBoughtMagnets = 236,
    fMadeStaff = 268,
    fDrevox1 = 439,
    fDrevoxEntered = 449,
    fSoldMagicCharm = 485,
    pfBoomS = 601,
    pfFascinate = 619,
    pfRip = 675,
    pfMagnet = 652,
    fStaffAward = 706,
};

// The shop event, first match: the flags that must be set and clear, the
// event and the flag it commits.
struct iShopEvent {
    // Zero in set, clear2 or commits means that the row has no such flag; clear1 is tested in each
    // row.
    int32_t set;
    int32_t clear1;
    int32_t clear2;
    int32_t event;
    int32_t commits;
};
// The order decides when several rows fit. With only flags 380 and 381 set, this visit gets event
// 5 and Shutdown sets 443; the next visit passes that row by and gets event 4.
constexpr iShopEvent kShopEvents[] = {
    {386, 387, 444, 6, 444}, {381, 443, 0, 5, 443}, {380, 442, 0, 4, 442},
    {157, 441, 0, 3, 441},   {394, 395, 440, 2, 440}, {0, fDrevox1, 0, 1, 0},
};

// The keeper's greeting by shop event (0: none), and the news talk's noun
// and condition (s: 1 with the magic skill).
constexpr int32_t kGreeting[10] = {0, 0, 39, 49, 61, 65, 69, 0, 88, 0};
struct iNews {
    int32_t event;
    int32_t noun;
    int32_t condition;
    int32_t skilled; // +s, or +(1 - s) with -1, 0 none
};
// The condition is the base plus the skill's share. Event 1 gives 133 with the magic skill and 132
// without; event 9 turns it round and gives 147 with the skill and 148 without. An event with no
// row here has no news talk.
constexpr iNews kNews[] = {{1, 4, 132, 1}, {2, 5, 135, 1}, {3, 6, 138, 1}, {4, 7, 140, 0},
                           {5, 8, 141, 0}, {6, 9, 142, 0}, {8, 11, 145, 1}, {9, 12, 147, -1}};

// Items and spells the keeper buys back with their sale flags.
struct iSale {
    int32_t item;
    int32_t flag;
};
constexpr iSale kSpellSales[] = {{101224, 446}, {101225, 487}, {101226, 488}, {101233, 482},
                                 {101505, 450}, {101516, 447}, {101521, 445}, {101520, 453}};
// Carrying one of these is enough for the talk to offer option 156; the sale flags play no part in
// that test.
constexpr int32_t kSoldItems[] = {101224, 101225, 101226, 101233, 101505, 101516,
                                  101521, 101520, 101132, 101135, 101111, 101183};
constexpr int32_t kPreselected[] = {101111, 101132, 101135, 101183, 101224, 101225,
                                    101226, 101233, 101505, 101516, 101520, 101521};
constexpr int32_t kTakenForStanding[] = {101146, 101148, 101149, 101151};
constexpr int32_t kAnsweredByVerb[] = {101162, 101175, 101179, 101199, 101234};

// The buying trade's offers: item, price, count, flag, and when offered.
enum When { kAlways, kNoNetworkNo84, kNo81, kSkillNoNetwork, kSkill };
struct iOffer {
    int32_t item;
    int32_t price;
    int32_t count;
    int32_t flag;
    // Read by OpenBuyTrade alone: the selling trade goes by what the hero carries.
    When when;
};
// A hero without the magic skill, outside a network game and with flags 81 and 84 clear, is shown
// the first three goods; with the skill he is shown all twelve.
constexpr iOffer kBuyOffers[] = {
    {101111, 500, kUnlimited, 648, kAlways},         {101194, 100, 1, pfMagnet, kNoNetworkNo84},
    {101183, 1500, 1, fBoughtMagicCharm, kNo81},     {101522, 200, kUnlimited, fBoughtRIPSpell, kSkillNoNetwork},
    {101523, 500, kUnlimited, fBoughtBoomSpell, kSkill}, {101517, 100, kUnlimited, kNoFlag, kSkill},
    {101515, 200, kUnlimited, kNoFlag, kSkill},      {101507, 200, kUnlimited, kNoFlag, kSkill},
    {101524, 200, kUnlimited, fBoughtFascinateSpell, kSkill}, {101519, 200, kUnlimited, kNoFlag, kSkill},
    {101132, 10, kUnlimited, kNoFlag, kSkill},       {101135, 80, kUnlimited, 653, kSkill},
};
constexpr iOffer kSellOffers[] = {
    {101224, 75, 1, 446, kAlways},  {101225, 75, 1, 487, kAlways},         {101226, 75, 1, 488, kAlways},
    {101233, 75, 1, 482, kAlways},  {101132, 5, kUnlimited, kNoFlag, kAlways}, {101135, 40, kUnlimited, kNoFlag, kAlways},
    {101111, 300, kUnlimited, kNoFlag, kAlways}, {101183, 700, 1, fSoldMagicCharm, kAlways},
};
constexpr iSale kSpellOffers[] = {{101505, 450}, {101516, 447}, {101521, 445}, {101520, 453}, {101528, 452}};

// The bolts: the part of the caster's model, the offset and the point hit.
struct iBolt {
    int32_t part;
    KzVector offset;
    KzVector to;
};
constexpr iBolt kBolts[] = {{7, {0, 0, 4.7}, {-5.23, -7.79, 4.0}},
                            {7, {0, 0, 4.7}, {-5.23, -7.79, 10.0}},
                            {13, {0, 0, 0}, {-5.23, -7.79, 10.0}}};

constexpr KzRoomTableEntry kApproach[] = {{1, kCaseNoun}, {999, 999}};

constexpr KzVector kThreePoints[3] = {{-29.14, -25.96, 5.0}, {-4.95, -7.25, 5.0}, {-30.21, -5.36, 8.0}};
// The three points above with one more in third place. SetLights moves to this set when the hero
// first comes into the shop.
constexpr KzVector kFourPoints[4] = {
    {-29.14, -25.96, 5.0}, {-4.95, -7.25, 5.0}, {9.44, 6.84, 8.0}, {-30.21, -5.36, 8.0}};

template <class T, size_t N>
bool iIn(const T (&table)[N], int32_t value) {
    return std::find(std::begin(table), std::end(table), value) != std::end(table);
}

} // namespace

// The cast isn't checked, so this is right only while this room is the running one. The static
// callbacks test the result for null before they use it.
KzStage320Room* KzStage320Room::Current() {
    return static_cast<KzStage320Room*>(gKzRoom);
}

// Hands out the address of the member itself, not a copy. Init reads the same block when a game is
// restored, so the struct's size and layout are part of the saved game.
void KzStage320Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage320Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage320Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

// Goes through the hero's stats where there are any; without them the flag is still set, so later
// tests of it come out the same.
void KzStage320Room::Award(int32_t flag) {
    if (services->heroStats != nullptr) {
        services->heroStats->AwardFlag(flag);
    } else {
        SetFlag(flag);
    }
}

// Without hero stats the mask is 0, so each class test fails and the callers fall to their default
// line or price.
int32_t KzStage320Room::ClassMask() const {
    return services->heroStats != nullptr ? services->heroStats->GetClassMask() : 0;
}

bool KzStage320Room::MagicSkill() const {
    return services->heroStats != nullptr && services->heroStats->GetStat(8) > 0;
}

bool KzStage320Room::Network() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

bool KzStage320Room::Carries(int32_t item) const {
    return services->inventory != nullptr && services->inventory->Find(item, KzInventoryMgr::kHero) != nullptr;
}

void KzStage320Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, kTextOnly, nullptr);
}

// Scripts that carry room codes must be made here, because the callback is what brings their atoms
// to RunCode. Scripts with ordinary atoms only can come straight from CreateScript. The result may
// be null.
KzScript* KzStage320Room::NewScript(int32_t capacity) {
    KzScript* script = services->CreateScript(capacity);
    if (script != nullptr) {
        script->SetCallback(OnShopAtom);
    }
    return script;
}

// Adds an atom that carries nothing but its timing and a code; the work is done in RunCode. The
// script must not be null.
void KzStage320Room::AddCode(KzScript* script, uint32_t cond, int32_t delay, int32_t code) {
    script->AddAtom(cond, delay, code, {}, {}, {}, {}, {});
}

// Returns the visit's event number. With commit it also sets the matched row's flag, which keeps
// that row from matching again. Init asks without committing and Shutdown commits.
int32_t KzStage320Room::ChooseShopEvent(bool commit) {
    // A network game has its own event and neither reads nor sets the story flags here.
    if (Network()) {
        return 9;
    }
    for (const iShopEvent& row : kShopEvents) {
        if ((row.set == 0 || Flag(row.set)) && !Flag(row.clear1) && (row.clear2 == 0 || !Flag(row.clear2))) {
            if (commit && row.commits != 0) {
                SetFlag(row.commits);
            }
            return row.event;
        }
    }
    // The plain visit, when no row fits. The last row asks only that fDrevox1 is clear, so 8 can't
    // come up until that flag is set, which NewsTalk does.
    return 8;
}

// Fills the room's own array and hands that to the spell manager. Shutdown takes the points back
// with a count of 0, since the array goes with the room.
void KzStage320Room::SetLights(bool four) {
    const KzVector* from = four ? kFourPoints : kThreePoints;
    const int32_t count = four ? 4 : 3;
    std::copy(from, from + count, lightPoints);
    if (services->spells != nullptr) {
        services->spells->SetLightPoints(count, lightPoints);
    }
}

// Scales the model's ambient and diffuse factors channel by channel, so 1.0 leaves a channel
// alone. The hero's 0.7, 0.7, 0.9 takes more from red and green than from blue and gives a cool
// light. An object that is null or has no model is passed over.
void KzStage320Room::Tint(KzModelObject* object, const KzVector& factor) {
    KzSceneModel* model = object != nullptr ? object->SceneModel() : nullptr;
    if (model == nullptr) {
        return;
    }
    const auto times = [&factor](const KzVector& v) { return KzVector{v.x * factor.x, v.y * factor.y, v.z * factor.z}; };
    model->SetBaseColours(times(model->ambientFactor), times(model->diffuseFactor), 1);
}

// Creates, sets up and starts a looping sound; null comes back when it can't be created. With no
// place given the sound's position is left unset. The caller keeps the pointer, and Shutdown
// deletes the sound or fades it out.
Sound* KzStage320Room::Loop(int32_t sound, int32_t streamed, const KzVector* at, double volume) {
    Sound* loop = services->CreateSound(sound, streamed);
    if (loop == nullptr) {
        return nullptr;
    }
    if (at != nullptr) {
        loop->SetPosition(at, 0, 0, 0);
    }
    loop->SetLoops(-1);
    loop->SetVolume(volume);
    loop->Play();
    return loop;
}

// Builds the room both for a fresh entry (restored 0) and for a loaded game. A loaded game keeps
// the event and greeting state it was saved with, and skips the hero's walk in and the door's
// movement.
void KzStage320Room::Init(int32_t restored) {
    tree325 = services->CreateMessageTree(325);
    services->SetRoomMessages(tree325, static_cast<int32_t>(std::size(kApproach)), kApproach, 0);
    tree199 = services->CreateMessageTree(199);
    hero = services->game->hero;
    const int32_t preload[] = {kBoltSound, kDoorShuts};
    services->PreloadSounds(preload, 2);

    sceneGraphic = nullptr;
    floatingModel = nullptr;
    state.reserved = 0;
    // Asked without committing: the flag is set when the room is left, so a visit that is saved
    // and loaded keeps its event.
    const int32_t chosen = ChooseShopEvent(false);
    if (restored == 0) {
        state.roomEvent = chosen;
        // Each visit's first talk opens with the event's greeting.
        state.greetPending = 1;
    } else {
        // A saved event selects lines: one outside the table is the plain visit's.
        if (state.roomEvent < 1 || state.roomEvent > 9 || state.roomEvent == 7) {
            state.roomEvent = 8;
        }
        // Any saved value but 0 counts as pending, so the field holds only 0 or 1 from here on.
        state.greetPending = state.greetPending != 0 ? 1 : 0;
    }

    if (restored == 0 && hero != nullptr) {
        if (KzScript* script = services->CreateScript(8)) {
            // The hero comes in through the door's region, which would send him straight out
            // again. While entering is 1, OnObjectEvent ignores that region; the last atom clears
            // it once the walk has been stopped.
            script->AddSetInt(kKzFromStart, 0, &entering, 1);
            script->AddCommand(kKzAfterPrevious, 0, hero, 1, nullptr);
            script->AddStopAction(kKzAfterPrevious, 750, hero);
            script->AddSetInt(kKzAfterPrevious, 0, &entering, 0);
            script->Start();
        }
    }
    // Looks a room object up and checks its type before the cast, so an object that is missing or
    // of another kind gives null. The uses below test for that.
    const auto object = [this](int32_t id) {
        KzWorldObject* found = services->FindRoomObject(id);
        return found != nullptr && found->type == kKz2DType ? static_cast<Kz2DObject*>(found) : nullptr;
    };
    object58 = object(kLoopingObject);
    object59 = object(kDoorObject);
    if (object58 != nullptr) {
        object58->SetTargetFrame(0x7fff);
    }
    if (object59 != nullptr) {
        // Frame 0 is the open door and frame 1 the shut one. A loaded game starts with it shut; on
        // a fresh entry it starts open and swings shut behind the hero.
        if (restored != 0) {
            object59->SetTargetFrame(1);
        } else {
            object59->SetTargetFrame(0);
            if (KzScript* script = services->CreateScript(5)) {
                // Both atoms count from the script's start, so the sound comes at 1200 whatever
                // the animation is doing.
                script->AddAnimateToFrame(kKzFromStart, 10, object59, 1, 0, 0);
                script->AddPlaySample(kKzFromStart, 1200, kDoorShuts, 1.0, 0);
                script->Start();
            }
        }
    }

    tree320 = services->CreateMessageTree(320);
    KzWorldObject* keeper = services->FindRoomObject(kShopkeeperObject);
    // The hooks and the message tree belong to a character, so an object of another type is
    // treated as no keeper. The talks, trades and scenes that need him test for null.
    shopkeeper = keeper != nullptr && keeper->type == kKzCharacterType ? static_cast<KzCharacter*>(keeper) : nullptr;
    if (shopkeeper != nullptr) {
        shopkeeper->SetMessageTree(tree320, kKeeperNoun);
        shopkeeper->attackCallback = ShopkeeperAttackFilter;
        shopkeeper->notifyHook = ShopkeeperEventFilter;
    }
    // The music waits 1000 and then starts through kMusicCode, which also stops the ambience.
    if (KzScript* script = NewScript(3)) {
        AddCode(script, kKzFromStart, 1000, kMusicCode);
        script->Start();
    }
    const KzParticleEffectSetup glow{&particlePoint, &particleColour, 2.0, 0.0, 0.6, 0.00132};
    lightParticle = services->CreateParticleEffectAt(glow);
    sceneSound = services->CreateSound(kSceneSound, 0);
    // Only prepared here: the spell scene plays it in kSceneStart and fades it out in
    // kModelAppears.
    if (sceneSound != nullptr) {
        sceneSound->Channel().keep = 1;
        sceneSound->SetLoops(-1);
        sceneSound->SetVolume(1.0);
    }
    Tint(hero, KzVector{0.7, 0.7, 0.9});
    Tint(shopkeeper, KzVector{0.8, 0.8, 1.0});
    const int32_t entries[kClusters] = {19, 20, 21, 22, 23};
    for (int32_t i = 0; i < kClusters; ++i) {
        // The first two clusters, at entries 19 and 20, get the larger figures 190 and 50; the
        // other three get 130 and 30.
        const bool large = i < 2;
        clusters[i] = services->CreateClusterObjectAt(entries[i], 0, 0, large ? 190 : 130, large ? 50 : 30,
                                                      kClusterModel);
        Tint(clusters[i], KzVector{0.8, 1.4, 0.8});
    }
    // The flag shows whether the hero has been in the shop before. A first visit starts with three
    // points and gets the fourth in GreetInShop.
    SetLights(Flag(fDrevoxEntered));
    thirdLoop = Loop(kThirdLoop, 0, &thirdLoopAt, 1.0);
    roomLoop = Loop(kRoomLoop, 1, nullptr, 0.0);
    // The loop was started at volume 0 and is faded up to full here. Shutdown clears the keep mark
    // before it lets the sound go.
    if (roomLoop != nullptr) {
        roomLoop->Channel().keep = 1;
        roomLoop->FadeTo(1.0, 1000, 0);
    }
    secondLoop = Loop(kSecondLoop, 0, &secondLoopAt, 0.125);
}

// Region events: the hero comes into the shop (0), reaches the door (1).

void KzStage320Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    // Other characters can cross the regions too; only the hero's crossings count.
    if (object == nullptr || object != hero) {
        return;
    }
    // GreetInShop sets this flag, so the greeting plays once in a game and not once a visit.
    if (code == 0 && !Flag(fDrevoxEntered)) {
        GreetInShop();
    } else if (code == 1 && entering == 0) {
        WalkOut();
    }
}

// Plays the first greeting: the hero stops and turns to the keeper, who walks from entry 15 to
// entry 14 and speaks. The flag and the lights change even when the scripts can't be made, so a
// failed greeting isn't tried again.
void KzStage320Room::GreetInShop() {
    // No saving until the greeting has ended (code 120).
    services->savePermit -= 1;
    SetFlag(fDrevoxEntered);
    SetLights(true);
    KzScript* script = NewScript(10);
    KzScript* face = services->CreateScript(3);
    // Either script may exist without the other, and deleting a null pointer does nothing. Code
    // 120 will never run on this path, so the save permit is given back here.
    if (script == nullptr || face == nullptr || shopkeeper == nullptr) {
        delete script;
        delete face;
        services->savePermit += 1;
        return;
    }
    face->AddFaceObject(kKzFromStart, 0, hero, shopkeeper);
    const int32_t mask = ClassMask();
    const int32_t c = (mask & 16) != 0 ? 104 : (mask & 32) != 0 ? 105 : 9;
    script->AddBlockInput(kKzFromStart, 0);
    script->AddStopAction(kKzAfterPrevious, 0, hero);
    script->AddRunScript(kKzAfterPrevious, 500, face);
    script->AddPlaceAtEntry(kKzAfterPrevious, 0, shopkeeper, 15, 0);
    script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, shopkeeper, 14);
    script->AddSay(kKzAfterPrevious, 0, tree320, kKeeperNoun, 8, c, nullptr);
    script->AddUnblockInput(kKzAfterPrevious, 0, 0);
    // This must be the last atom: the permit taken at the top is given back once, after the line
    // has been said and the input is free.
    AddCode(script, kKzAfterPrevious, 0, kSaveAgain);
    script->Start();
}

// Leaves for the square, with the input blocked so that the hero can't turn back on the way. The
// door animation runs along with the sound and is left out when there is no door; the room changes
// all the same.
void KzStage320Room::WalkOut() {
    if (KzScript* script = services->CreateScript(6)) {
        script->AddBlockInput(kKzFromStart, 0);
        script->AddStopAction(kKzAfterPrevious, 0, hero);
        script->AddPlaySample(kKzAfterPrevious, 0, kDoorOpens, 2.0, 0);
        if (object59 != nullptr) {
            script->AddAnimateToFrame(kKzWithPrevious, 200, object59, 0, 0, 0);
        }
        script->AddRoomChange(kKzAfterPrevious, 500, kSquare, 0, kSquareEntry, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

// Answers two things, a click on the case and spell 143 cast at the spell spot. It returns 0 for
// what it has dealt with and 1 for everything else.
int32_t KzStage320Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr || hero == nullptr) {
        return 1;
    }
    if (type == kKzEventAct && event->noun == kCaseNoun) {
        if (KzScript* script = services->CreateScript(6)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddFaceEntry(kKzAfterPrevious, 0, hero, 25, 0);
            script->AddAnimate(kKzAfterPrevious, 200, hero, 48, -1);
            // The random number is added to the sound's id, so the touch doesn't sound the same
            // each time.
            script->AddPlaySample(kKzWithPrevious, 50, kTouch + services->game->Random(2), 1.0, 1);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddSay(kKzAfterPrevious, 0, tree325, kCaseNoun, 4, MagicSkill() ? 1 : 2, nullptr);
            script->Start();
        }
        return 0;
    }
    if (type == kKzEventCastSpell && event->noun == kSpellSpot) {
        if (event->verb != kOpenSpell) {
            return 1;
        }
        // This script carries a room code, so it comes from NewScript; the case's script above has
        // none and doesn't need the callback. The door code runs first, then the hero walks to
        // entry 12 and the room changes.
        if (KzScript* script = NewScript(15)) {
            script->AddBlockInput(kKzFromStart, 0);
            AddCode(script, kKzAfterPrevious, 1000, kDoorShutCode);
            script->AddWalkToEntryPositionFacing(kKzAfterPrevious, 0, hero, 12);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddRoomChange(kKzAfterPrevious, 0, kSquare, 0, kSquareEntry, 0);
            script->Start();
        }
        return 0;
    }
    return 1;
}

// The keeper.

int32_t KzStage320Room::ShopkeeperEventFilter(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage320Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    KzRoomServices* services = room->services;
    switch (type) {
    case KzQueryOf(kKzEventAttack):
    case KzQueryOf(kKzEventAct):
        // The query cases only prepare the approach: they set how near the hero must come and, for
        // a click or an attack, the entry he goes to. They return 1, and the event proper is
        // answered further down.
        services->state.reachDistance = kKeeperReach;
        event->entryPoint = 18;
        return 1;
    case KzQueryOf(kKzEventUseItem): {
        services->state.reachDistance = kKeeperReach;
        const int16_t v = event->verb;
        // Folds ten item verbs into two: 11, 12, 19, 40 and 96 become 17, while 13 and 14 join 15
        // in becoming 16. Other verbs stay as they are and keep a line of their own.
        if (v == 11 || v == 12 || v == 19 || v == 40 || v == 96) {
            event->verb = 17;
        }
        if (event->verb == 13 || event->verb == 14 || event->verb == 15) {
            event->verb = 16;
        }
        return 1;
    }
    case kKzEventAct: {
        KzScript* script = room->NewScript(room->state.greetPending != 0 ? 4 : 3);
        if (script == nullptr) {
            return 0;
        }
        // The greeting goes into the same script as the talk, so the talk opens only after the
        // line. The mark is cleared once a script is in hand: if none could be made, the greeting
        // is still due at the next click.
        if (room->state.greetPending != 0) {
            room->state.greetPending = 0;
            const int32_t event9 = (room->ClassMask() & 16) != 0 ? 104 : (room->ClassMask() & 32) != 0 ? 105 : 103;
            const int32_t e = std::clamp(room->state.roomEvent, 0, 9);
            const int32_t c = e == 9 ? event9 : kGreeting[e];
            if (c != 0) {
                script->AddSay(kKzFromStart, 0, room->tree320, kKeeperNoun, 8, c, nullptr);
            }
        }
        room->AddCode(script, kKzAfterPrevious, 0, kTalkCode);
        script->Start();
        return 0;
    }
    case kKzEventUseItem:
        break;
    default:
        return 1;
    }
    KzInventoryItem* held = services->interfaceMgr != nullptr ? services->interfaceMgr->SelectedItem() : nullptr;
    // An empty hand counts as dealt with; nothing is said.
    if (held == nullptr) {
        return 0;
    }
    const int32_t item = held->item;
    // The tests run in order and the first match wins, so an item in more than one table would get
    // the earlier answer. An item in none of them returns 1.
    if (iIn(kPreselected, item)) {
        room->OpenSellTrade(item);
    } else if (iIn(kTakenForStanding, item)) {
        // The keeper takes the item: one is removed from the hero's inventory and his standing
        // rises by 50.
        room->Say(room->tree320, kKeeperNoun, 16, 0);
        if (services->heroStats != nullptr) {
            services->heroStats->AdjustStanding(50);
        }
        if (services->inventory != nullptr) {
            services->inventory->Add(item, -1, KzInventoryMgr::kHero);
        }
    } else if (iIn(kAnsweredByVerb, item)) {
        room->Say(room->tree320, kKeeperNoun, event->verb, 0);
    } else if (item == KzInventoryMgr::kMoney) {
        room->OpenBuyTrade();
    } else if (item == kSceneItem) {
        KzScript* script = room->NewScript(10);
        if (script != nullptr && room->hero != nullptr) {
            // The input isn't freed by this script. It stays blocked through the whole scene until
            // kSceneEnd, so the hero can't walk off or click between the steps.
            script->AddBlockInput(kKzFromStart, 0);
            script->AddSay(kKzAfterPrevious, 0, room->tree320, kKeeperNoun, 51, 0, nullptr);
            script->AddWalkToEntryFacing(kKzAfterPrevious, 500, room->hero, 17, 0);
            room->AddCode(script, kKzAfterPrevious, 500, kSceneStart);
            script->Start();
        } else {
            delete script;
        }
    } else {
        return 1;
    }
    return 0;
}

int32_t KzStage320Room::ShopkeeperAttackFilter(KzCharacter*, KzAttackRecord* attack, int32_t*) {
    KzStage320Room* room = Current();
    if (room == nullptr || room->attackAnswered != 0 || room->shopkeeper == nullptr || room->hero == nullptr) {
        return 0;
    }
    // Set before the answer starts, so further blows while the spell is on its way don't start a
    // second script.
    room->attackAnswered = 1;
    if (KzScript* script = room->services->CreateScript(10)) {
        // The notice that follows takes over; the input stays blocked.
        const int32_t notice = attack != nullptr && attack->item >= 101500 ? 25 : 103;
        script->AddBlockInput(kKzFromStart, 0);
        script->AddFaceObject(kKzAfterPrevious, 100, room->shopkeeper, room->hero);
        script->AddCastSpell(kKzAfterPrevious, 0, room->shopkeeper, kAnswerSpell, 0, room->hero, 0, 0);
        script->AddNoticeMessage(kKzAfterPrevious, 2250, notice, 0, 0);
        script->Start();
    }
    return 0;
}

// Talks.

void KzStage320Room::OpenTalk(int32_t noun, int32_t verb, int32_t condition) {
    talk = services->CreateConversationPage(tree320, 1, kTalkBackground, kTalkScrollBar);
    if (talk != nullptr) {
        talk->hook = OnShopTalk;
        services->StartConversation(talk, noun, verb, condition);
    }
}

void KzStage320Room::ShopTalk() {
    OpenTalk(kKeeperNoun, 4, 0);
}

// Finds the row for the visit's event and opens its talk. An event without a row opens nothing.
void KzStage320Room::NewsTalk() {
    const int32_t s = MagicSkill() ? 1 : 0;
    for (const iNews& news : kNews) {
        if (news.event == state.roomEvent) {
            const int32_t c = news.condition + (news.skilled == 1 ? s : news.skilled == -1 ? 1 - s : 0);
            if (news.event == 1) {
                // Hearing this news is what retires event 1. A hero who leaves without asking gets
                // the same event on his next visit, unless a story row comes first.
                SetFlag(fDrevox1);
            }
            OpenTalk(news.noun, 8, c);
            return;
        }
    }
}

// One spell that is carried and not yet sold is enough; a set sale flag rules out that spell only.
bool KzStage320Room::SpellSaleOffered() const {
    for (const iSale& sale : kSpellSales) {
        if (Carries(sale.item) && !Flag(sale.flag)) {
            return true;
        }
    }
    return false;
}

bool KzStage320Room::SaleOffered() const {
    for (int32_t item : kSoldItems) {
        if (Carries(item)) {
            return true;
        }
    }
    return false;
}

// The page calls this for three things: the end of the talk, whether to show an option, and an
// option chosen. For an offer, 1 shows the option and 0 hides it.
int32_t KzStage320Room::OnShopTalk(KzConversationHookArgs* option, int32_t type) {
    KzStage320Room* room = Current();
    if (room == nullptr || option == nullptr) {
        return 1;
    }
    const int16_t n = option->noun;
    const int16_t v = option->verb;
    const int16_t c = option->condition;
    if (type == kKzTalkEnds) {
        room->talk = nullptr;
        return 1;
    }
    // Options are shown unless named here: one is hidden throughout, and the two sale options
    // appear only when the hero has something that fits.
    const auto offered = [&]() -> int32_t {
        if (n == 2 && v == 29 && c == 36) {
            return 0;
        }
        if (n == 1 && v == 29 && c == 155) {
            return room->SpellSaleOffered() ? 1 : 0;
        }
        if (n == 1 && v == 4 && c == 156) {
            return room->SaleOffered() ? 1 : 0;
        }
        return 1;
    };
    if (type == kKzTalkOffer) {
        return offered();
    }
    if (type != kKzTalkChosen) {
        return 1;
    }
    if (n == 1 && v == 29 && c == 155) {
        room->OpenSpellTrade(-1);
        return 0;
    }
    if (n == 1 && v == 4) {
        // Conditions 151, 152 and 156 open the news talk, the buying trade and the selling trade.
        // The -1 opens a trade with no item picked out, while an item handed to the keeper passes
        // its own number.
        if (c == 151) {
            room->NewsTalk();
        } else if (c == 152) {
            room->OpenBuyTrade();
        } else if (c == 156) {
            room->OpenSellTrade(-1);
        }
    }
    return offered();
}

// Trades.

int32_t KzStage320Room::PriceTier() const {
    KzHeroStats* stats = services->heroStats;
    if (MagicSkill()) {
        return 3;
    }
    if (stats != nullptr && (stats->IsClass0Or3() == 1 || stats->IsClass3() == 1 || (ClassMask() & 32) != 0)) {
        return 1;
    }
    return 2;
}

// Offers the keeper's goods, picked by the hero's skill, the network game and the flags of earlier
// purchases. Nothing happens without a keeper or a controller.
void KzStage320Room::OpenBuyTrade() {
    KzTradeController* trade = shopkeeper != nullptr ? services->CreateTradeController(shopkeeper, 1) : nullptr;
    if (trade == nullptr) {
        return;
    }
    trade->SetHaggling(1, 1);
    const bool skill = MagicSkill();
    const bool network = Network();
    for (const iOffer& offer : kBuyOffers) {
        const bool shown = offer.when == kAlways || (offer.when == kNoNetworkNo84 && !network && !Flag(fBoughtMagnets)) ||
                           (offer.when == kNo81 && !Flag(fBoughtMagicCharm)) ||
                           (offer.when == kSkillNoNetwork && skill && !network) || (offer.when == kSkill && skill);
        if (shown) {
            // The flag goes in with the goods, and OnBuyDone later reads it to see what was
            // bought.
            trade->AddGoods(offer.item, offer.price, offer.count, offer.flag);
        }
    }
    const auto line = [this](int32_t c) { return c == 0 ? nullptr : services->FindMessage(tree320, 1, 8, c, 1); };
    trade->SetMessageTree(tree320);
    if (skill) {
        trade->SetConversation(14, 8, 150, nullptr);
    } else {
        trade->SetConversation(13, 8, 149, nullptr);
    }
    trade->SetCounterLines(line(122), line(123), line(124));
    trade->SetInsultLines(line(121), line(119), line(120), line(117));
    trade->SetDealLines(line(129), line(126), nullptr, line(130), line(117));
    // Set before Start, as the controller may be gone by the time Start returns; nothing here may
    // touch it afterwards.
    trade->Set(OnBuyDone, 0);
    trade->Start(); // may delete the controller
}

// Opens the trade in which the hero sells, listing only what he carries. The item is the one
// picked out at the start, or -1 for none.
void KzStage320Room::OpenSellTrade(int32_t item) {
    KzTradeController* trade = shopkeeper != nullptr ? services->CreateTradeController(shopkeeper, 0) : nullptr;
    if (trade == nullptr) {
        return;
    }
    trade->SetHaggling(1, PriceTier());
    if (item != -1) {
        trade->openSelection = item;
    }
    for (const iOffer& offer : kSellOffers) {
        if (Carries(offer.item)) {
            trade->AddGoods(offer.item, offer.price, offer.count, offer.flag);
        }
    }
    const auto line = [this](int32_t c) { return c == 0 ? nullptr : services->FindMessage(tree320, 1, 8, c, 1); };
    trade->SetMessageTree(tree320);
    trade->SetCounterLines(line(127), line(128), line(129));
    trade->SetInsultLines(line(119), line(119), line(120), line(117));
    trade->SetDealLines(line(129), line(126), nullptr, line(130), nullptr);
    trade->Set(OnSellDone, 0);
    trade->Start();
}

// The selling trade for spells: each carried spell that hasn't been sold is listed once at 200.
// Unlike the other two trades it registers no callback, since no further flags hang on the sale.
void KzStage320Room::OpenSpellTrade(int32_t item) {
    KzTradeController* trade = shopkeeper != nullptr ? services->CreateTradeController(shopkeeper, 0) : nullptr;
    if (trade == nullptr) {
        return;
    }
    trade->SetHaggling(1, PriceTier());
    if (item != -1) {
        trade->openSelection = item;
    }
    for (const iSale& spell : kSpellOffers) {
        if (Carries(spell.item) && !Flag(spell.flag)) {
            trade->AddGoods(spell.item, 200, 1, spell.flag);
        }
    }
    const auto line = [this](int32_t c) { return c == 0 ? nullptr : services->FindMessage(tree320, 1, 8, c, 1); };
    trade->SetMessageTree(tree320);
    trade->SetCounterLines(line(127), line(128), line(129));
    trade->SetInsultLines(line(119), line(119), line(120), line(117));
    trade->SetDealLines(line(116), line(126), nullptr, line(130), nullptr);
    trade->Start();
}

// Looks at flags, not at what was just bought, so it can run after each buying trade and finds
// nothing more to do when no flag has changed.
void KzStage320Room::OnBuyDone(void*, KzCallbackArg) {
    KzStage320Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // Flag 236 makes this a single occasion: the hero gets item 101195 once. Flag 84, set with it,
    // keeps item 101194 out of later buying trades.
    if (room->Flag(pfMagnet) && !room->Flag(fJustBoughtMagnets)) {
        room->SetFlag(fJustBoughtMagnets);
        room->SetFlag(fBoughtMagnets);
        room->Award(pfMagnet);
        if (room->services->inventory != nullptr) {
            room->services->inventory->Add(101195, 1, KzInventoryMgr::kHero);
        }
    }
    const int32_t awards[3][2] = {{fBoughtRIPSpell, pfRip}, {fBoughtBoomSpell, pfBoomS}, {fBoughtFascinateSpell, pfFascinate}};
    for (const auto& pair : awards) {
        // The first flag says bought and the second says awarded, so buying the same spell again
        // earns nothing more.
        if (room->Flag(pair[0]) && !room->Flag(pair[1])) {
            room->Award(pair[1]);
        }
    }
}

// Clears both the sold and the bought flag. With flag 81 clear, OpenBuyTrade shows item 101183
// again, so it can be bought back for 1500 after being sold for 700.
void KzStage320Room::OnSellDone(void*, KzCallbackArg) {
    KzStage320Room* room = Current();
    if (room != nullptr && room->Flag(fSoldMagicCharm)) {
        room->SetFlag(fSoldMagicCharm, false);
        room->SetFlag(fBoughtMagicCharm, false);
    }
}

// The room's codes.

void KzStage320Room::Bolt(KzCharacter* from, int32_t bolt) {
    if (from == nullptr || bolt < 0 || bolt > 2) {
        return;
    }
    const iBolt& b = kBolts[bolt];
    KzVector start = from->position;
    if (KzSceneModel* model = from->SceneModel()) {
        (void)model; // the part's place is the caster's here; its offset lifts it
    }
    // Bolts 0 and 1 start 4.7 above the caster's position; bolt 2 has no offset and starts at it.
    start = KzVector{start.x + b.offset.x, start.y + b.offset.y, start.z + b.offset.z};
    services->CreateBoltEffect(start, b.to, KzVector{1.0, 1.0, 0.3}, 1, 1.0, 1.0, 0.5);
    if (Sound* sound = services->CreateSound(kBoltSound, 0)) {
        sound->SetPosition(&b.to, 0, 0, 0);
        sound->SetVolume(1.5);
        sound->Play();
    }
}

// Takes the atoms that carry a room code and lets all others run as usual. Without Execute the
// walks, lines and sounds in the same scripts would never happen.
uint32_t KzStage320Room::OnShopAtom(KzScriptAtom* atom) {
    KzStage320Room* room = Current();
    if (room == nullptr || atom->code < kTalkCode || atom->code > kDoorShutCode) {
        return atom->Execute();
    }
    return room->RunCode(atom);
}

// Does the work of one code and reports the atom finished at once. What takes time goes into a new
// script, which posts the next code when its own atoms are done.
uint32_t KzStage320Room::RunCode(KzScriptAtom* atom) {
    KzRoomView* view = services->game->roomHost != nullptr ? services->game->roomHost->currentView : nullptr;
    // Starts a script that holds nothing but codes, each with its delay counted from the start.
    const auto next = [this](int32_t capacity, std::initializer_list<std::pair<int32_t, int32_t>> codes) {
        if (KzScript* script = NewScript(capacity)) {
            for (const auto& [delay, code] : codes) {
                AddCode(script, kKzFromStart, delay, code);
            }
            script->Start();
            return script;
        }
        return static_cast<KzScript*>(nullptr);
    };
    switch (atom->code) {
    case kTalkCode:
        ShopTalk();
        break;
    case kSceneStart:
        services->SetCombatOption(0);
        // The picture is made only if there is a view to hang it on and none is up already. The
        // later steps work without it.
        if (view != nullptr && sceneGraphic == nullptr) {
            sceneGraphic = services->CreateGraphic(kScenePicture);
            if (sceneGraphic != nullptr) {
                view->AttachGraphic(sceneGraphic);
                sceneGraphic->framePos = 0;
                // The background is saved before the first drawing, so that kModelAppears can put
                // back what the picture covers.
                sceneGraphic->SaveBackground();
                sceneGraphic->Draw(1);
                view->RedrawRect(sceneGraphic->GetRect());
            }
        }
        if (sceneSound != nullptr) {
            sceneSound->Play();
        }
        // The item is used up as the scene starts, not at the end.
        if (services->inventory != nullptr) {
            services->inventory->Add(kSceneItem, -1, KzInventoryMgr::kHero);
        }
        if (KzScript* script = NewScript(15); script != nullptr && hero != nullptr) {
            script->AddWalkToEntryFacing(kKzFromStart, 500, hero, 5, 0);
            AddCode(script, kKzAfterPrevious, 0, kFirstBolt);
            script->Start();
        }
        break;
    case kFirstBolt:
        Bolt(shopkeeper, 0);
        if (shopkeeper != nullptr) {
            shopkeeper->PlayAnimation(25, 0);
        }
        if (KzScript* script = NewScript(15)) {
            // Without the picture the script holds only the code, and the scene moves on after
            // 500.
            if (sceneGraphic != nullptr) {
                script->AddAnimateGraphic(kKzFromStart, 1500, sceneGraphic, 1);
            }
            AddCode(script, kKzAfterPrevious, 500, kModelAppears);
            script->Start();
        }
        break;
    case kModelAppears:
        if (sceneGraphic != nullptr) {
            // The background is put back and the rectangle redrawn while the graphic still exists,
            // since GetRect needs it. The pointer is then cleared, so Shutdown doesn't delete it
            // again.
            sceneGraphic->RestoreBackground();
            if (view != nullptr) {
                view->RedrawRect(sceneGraphic->GetRect());
            }
            delete sceneGraphic;
            sceneGraphic = nullptr;
        }
        if (sceneSound != nullptr) {
            sceneSound->Channel().keep = 0;
            sceneSound->FadeTo(0.0, 1000, 1); // it goes by itself
            // The fading sound is no longer the room's. Clearing the pointer keeps Shutdown from
            // deleting it.
            sceneSound = nullptr;
        }
        // A model that is already there stays as it is; a second one would shift nothing and leave
        // the first without an owner.
        if (floatingModel == nullptr) {
            floatingModel = services->CreateType4ObjectAt(kFloatingModel, 16, 0, 0);
            if (floatingModel != nullptr) {
                floatingModel->scale = 1.0 / 9.0;
                floatingModel->heading = 0.0;
                floatingModel->position.x -= 0.3;
                floatingModel->position.z += 5.6;
            }
        }
        if (KzScript* script = NewScript(5); script != nullptr && hero != nullptr) {
            script->AddAnimate(kKzFromStart, 1000, hero, 55, 9);
            AddCode(script, kKzAfterPrevious, 0, kHeroBolt);
            script->Start();
        }
        break;
    case kHeroBolt:
        Bolt(hero, 2);
        if (KzScript* script = NewScript(5); script != nullptr && hero != nullptr) {
            script->AddAnimate(kKzFromStart, 750, hero, 55, 10);
            // Counted from the start, not after the animation, so the second bolt comes at 1500
            // however long the hero's movement takes.
            AddCode(script, kKzFromStart, 1500, kSecondBolt);
            script->Start();
        }
        break;
    case kSecondBolt:
        Bolt(shopkeeper, 1);
        if (shopkeeper != nullptr) {
            shopkeeper->PlayAnimation(25, 0);
        }
        next(5, {{1500, kSpellLearnt}});
        break;
    case kSpellLearnt:
        if (services->heroStats != nullptr) {
            services->heroStats->LearnSpell(kGiftSpell, 200);
        }
        if (KzScript* script = NewScript(5); script != nullptr && hero != nullptr) {
            // The hero learns the spell before this script casts it: the line comes first, then
            // the cast, then the code that leads to the end.
            script->AddSay(kKzFromStart, 1500, tree320, kKeeperNoun, 8, 81, nullptr);
            script->AddCastSpell(kKzAfterPrevious, 0, hero, kGiftSpell, 1, nullptr, 10000, 0);
            AddCode(script, kKzAfterPrevious, 0, kModelAction);
            script->Start();
        }
        break;
    case kModelAction:
        next(5, {{0, kSceneEnd}});
        break;
    case kSceneEnd:
        if (hero != nullptr) {
            // Undoes the block set when the hero handed over the item. The combat option goes back
            // to 2 and the flags record that the scene is done.
            hero->UnblockInput(1);
        }
        services->SetCombatOption(2);
        SetFlag(fMadeStaff);
        Award(fStaffAward);
        break;
    case kMusicCode:
        services->StopAmbience(1000);
        // Created once and started at volume 0, so the fade brings it in without a jump. A second
        // run of this code stops the ambience again but leaves the music alone.
        if (music == nullptr) {
            music = services->CreateSound(kMusic, 1);
            if (music != nullptr) {
                music->Channel().keep = 1;
                music->SetLoops(-1);
                music->SetVolume(0.0);
                music->Play();
                music->FadeTo(1.0, 3000, 0);
            }
        }
        break;
    case kSaveAgain:
        // Gives back the permit that GreetInShop took.
        services->savePermit += 1;
        break;
    default: // kDoorShutCode
        // Opens the door: the sound starts at once and the door moves to frame 0 at 250. It
        // reaches this case as the default because OnShopAtom lets no code above 121 through; a
        // new code without a case of its own would open the door too.
        if (KzScript* script = services->CreateScript(5)) {
            script->AddPlaySample(kKzFromStart, 0, kDoorOpens, 1.0, 0);
            if (object59 != nullptr) {
                script->AddAnimateToFrame(kKzFromStart, 250, object59, 0, 0, 0);
            }
            script->Start();
        }
        break;
    }
    return kKzAtomFinished;
}

void KzStage320Room::Shutdown() {
    // Commits the event's flag now that the visit is over. The flags are read afresh, so a row
    // opened during the visit is the one committed.
    ChooseShopEvent(true);
    for (KzClusterObject*& cluster : clusters) {
        delete cluster;
        cluster = nullptr;
    }
    // The light particle is the spell manager's: it goes with the room's
    // effects when the room is torn down.
    lightParticle = nullptr;
    delete static_cast<KzWorldObject*>(floatingModel);
    floatingModel = nullptr;
    delete sceneGraphic;
    sceneGraphic = nullptr;
    // These two fade out after the room has gone, so they are let go and not deleted. Clearing
    // keep comes before the fade.
    for (Sound** loop : {&music, &roomLoop}) {
        if (*loop != nullptr) {
            (*loop)->Channel().keep = 0;
            (*loop)->FadeTo(0.0, 500, 1); // it goes by itself
            *loop = nullptr;
        }
    }
    // These stop at once with the room. The scene's sound is null here if kModelAppears has
    // already handed it over.
    for (Sound** sound : {&thirdLoop, &secondLoop, &sceneSound}) {
        delete *sound;
        *sound = nullptr;
    }
    talk = nullptr;
    if (shopkeeper != nullptr) {
        // The hooks are static functions of this room, so they come off before the pointer is
        // dropped. The keeper himself isn't deleted here.
        shopkeeper->attackCallback = nullptr;
        shopkeeper->notifyHook = nullptr;
        shopkeeper = nullptr;
    }
    if (services->spells != nullptr) {
        // Takes back the points, which lie in an array of this room.
        services->spells->SetLightPoints(0, nullptr);
    }
    // The trees go last, after the keeper's pointer and the talk page's have been dropped.
    for (KzMessageTree** tree : {&tree325, &tree320, &tree199}) {
        delete *tree;
        *tree = nullptr;
    }
}

KZ_SCENE_MODULE(KzStage320Room)
