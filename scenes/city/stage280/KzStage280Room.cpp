// Room 280: the room object, the guild scene, the cast, entry and leaving,
// the initiation and the closing ceremony, hot spots and the greeting.
#include "scenes/city/stage280/KzStage280Room.h"

#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

#include <algorithm>
#include <cmath>

// Each visit is built around one scene number, picked from story flags and the day in the guild's
// record, or kept from a saved visit. Init loads the texts, settles that number, creates the
// people for it and then, on a fresh entry, starts one of three scripts: the initiation, the
// ceremony or a plain walk in. The scripts call back into static methods, which find the room
// again through the global room pointer. Shutdown frees what was made and writes the flags and day
// that steer the next choice, so the scenes advance from one visit to the next.
KZ_SCENE_MODULE(KzStage280Room)

namespace {

constexpr int32_t kMemberFlag = 513;
constexpr int32_t kCeremonyFlag = 142;
constexpr int32_t kLostFlag = 521;
constexpr int32_t kLeftFlag = 522;
constexpr int32_t kFirstVisitFlag = 505;
constexpr int32_t kNoon = 43200;
constexpr int32_t kFrame = 120042;
constexpr int32_t kScrollBar = 120045;

// The room's hot spots: the account board (8, 16), the dummy's bell (4) and
// the lock practice (9, 17), and the rest of the hall with texts of its own.
enum Noun : int16_t {
    kNounBell = 4,
    kNounDoor = 7,
    kNounBoard = 8,
    kNounLock = 9,
    kNounBoard2 = 16,
    kNounLock2 = 17,
};

// Where the guild's door leads: the low town's streets.
constexpr KzRoomTarget kStreet{230, 0, 0};

// Nouns 1 to 18 each appear once. Init passes the row count as a literal 18, so a row added or
// removed here needs that number changed too.
constexpr KzRoomTableEntry kSpotEntries[18] = {
    {8, kNounBell}, {9, kNounBoard}, {11, kNounLock}, {9, kNounBoard2}, {11, kNounLock2}, {12, 1},
    {12, 2},        {13, 3},         {13, 5},         {14, 6},          {0, kNounDoor},   {22, 10},
    {22, 11},       {23, 12},        {23, 13},        {24, 14},         {24, 15},         {25, 18},
};

constexpr int32_t kLoopSounds[2] = {60075, 60213};

} // namespace

KzStage280Room::~KzStage280Room() {
    // The pointer is cleared only if it still names this room; a room that has already taken its
    // place must not be wiped out.
    if (gKzRoom == this) {
        gKzRoom = nullptr;
    }
}

KzStage280Room* KzStage280Room::Current() {
    // The cast is unchecked, so the result is only valid while the current room is this one. It is
    // null when there is no room, which is why the static callbacks test it first.
    return static_cast<KzStage280Room*>(gKzRoom);
}

void KzStage280Room::GetStateBlock(void** data, int32_t* size) {
    *data = &state;
    *size = static_cast<int32_t>(sizeof state);
}

bool KzStage280Room::Flag(int32_t flag) const {
    return services->state.Flag(flag);
}

void KzStage280Room::SetFlag(int32_t flag, bool on) {
    services->state.SetFlag(flag, on);
}

bool KzStage280Room::Member() const {
    return Flag(kMemberFlag);
}

bool KzStage280Room::NetworkGame() const {
    return services->network != nullptr && services->network->IsNetworkGame();
}

KzHero* KzStage280Room::Hero() const {
    return services->game != nullptr ? services->game->hero : nullptr;
}

KzHeroStats* KzStage280Room::Stats() const {
    return services->heroStats;
}

int32_t KzStage280Room::Say(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    // A tree that was not created makes this a silent no-op returning 0, so callers need not test
    // their trees.
    return tree != nullptr ? services->Say(tree, noun, verb, condition, nullptr, 0, nullptr, -1, nullptr) : 0;
}

KzScript* KzStage280Room::NewScript(int32_t capacity) {
    return services->CreateScript(capacity);
}

// The day as the guild's record counts it: before noon, still yesterday.
int32_t KzStage280Room::DayForRecord() const {
    // The guild's day turns at noon: day 5 at 10:00 gives 4, day 5 at 13:00 gives 5.
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    services->GetTime(&day, &hour, &minute, &second);
    return services->state.timeOfDay < kNoon ? day - 1 : day;
}

bool KzStage280Room::DayHasPassed() const {
    // After leaving on the afternoon of day 4 the record holds 4. The next morning still counts as
    // 4, so this is false; from noon on day 5 it is 5 > 4 and true.
    return DayForRecord() > services->state.guild[0];
}

int32_t KzStage280Room::Level() const {
    return std::clamp(services->state.guild[1], 0, kLevels - 1);
}

int32_t KzStage280Room::DummyScore() const {
    return std::clamp(services->state.guild[2], 0, kMostScore);
}

// The record is game state of a saved game: the lock game's level is a
// table index (0-3) and the dummy's score a count (0-1000); values outside
// are taken to the nearest that fits.
void KzStage280Room::CheckRecord() {
    // Writing the clamped values back lets code that reads the words directly rely on the range as
    // well, not just callers of the two getters.
    services->state.guild[1] = Level();
    services->state.guild[2] = DummyScore();
}

// A record not begun yet (the word at block offset 612 set by a new game)
// starts from the guild's first values.
void KzStage280Room::ResetRecord() {
    GameStateBlock& s = services->state;
    // Clearing the word makes this happen once per new game; otherwise each fresh entry would wipe
    // the guild's progress.
    s.rules612 = 0;
    // The last word packs two 16-bit halves of 35 each, 35 + 35 * 65536 = 2293795. The level (0)
    // and the score (1) are already in range, so CheckRecord need not run again afterwards.
    constexpr int32_t kFirst[11] = {0, 0, 1, 0, 50, 0, 0, 420, 0, 0, 35 | 35 << 16};
    std::copy(std::begin(kFirst), std::end(kFirst), s.guild);
}

// A network game always gets scene 10. Otherwise the first rule that holds wins, and 9 is the
// scene when none does.
int32_t KzStage280Room::ChooseScene() const {
    if (NetworkGame()) {
        return 10;
    }
    const auto f = [this](int32_t flag) { return Flag(flag); };
    const bool passed = DayHasPassed();
    struct Rule {
        bool holds;
        int32_t scene;
    };
    // Row order is priority. With 58 and 546 set, 510 and 511 clear and no earlier row holding,
    // scene 7 is taken; Shutdown then sets 511, and the next visit can fall through to scene 6.
    // Scenes 3, 4 and 5 form a chain: leaving 3 sets 507, which scene 4 needs, and leaving 4 sets
    // 508, which scene 5 needs. Each link also waits for the guild's day to pass.
    const Rule rules[] = {
        {f(kCeremonyFlag), 11},
        {f(263) && !f(506), 2},
        {(f(92) || f(158) || f(571)) && !f(512), 8},
        {f(58) && !f(511), 7},
        {(f(546) || f(550)) && !f(510), 6},
        {f(508) && passed && !f(546) && !f(550) && !f(509), 5},
        {f(507) && passed && !f(508) && !f(406), 4},
        {!f(kFirstVisitFlag), 1},
        {passed && !f(507) && !f(546) && !f(550), 3},
    };
    for (const Rule& rule : rules) {
        if (rule.holds) {
            return rule.scene;
        }
    }
    return 9;
}

// The order matters: the trees must exist before the room messages and the cast use them, and the
// scene must be settled before CreateCast reads it.
void KzStage280Room::Init(int32_t restored) {
    services->StopAmbience(2000);
    SetFlag(kLostFlag, false);
    SetFlag(kLeftFlag, false);
    bellRung = 0;
    dummyTries = 0;
    tree199 = services->CreateMessageTree(199);
    tree250 = services->CreateMessageTree(250);
    tree280 = services->CreateMessageTree(280);
    tree285 = services->CreateMessageTree(285);
    services->SetRoomMessages(tree285, 18, kSpotEntries, 0);
    for (int32_t sound : {60291, 60292, 60293}) {
        services->GetSoundControl(sound);
    }
    StartLoops();
    // A saved visit keeps its scene (a player restoring here expects the
    // same people); a scene outside 1-11 is chosen again.
    if (restored == 0 || state.guildScene < 1 || state.guildScene > kScenes) {
        state.guildScene = ChooseScene();
        state.greeted = 0;
    } else {
        state.greeted = state.greeted != 0 ? 1 : 0;
    }
    CheckRecord();
    CreateCast();
    // Scene 11 plays its own music, so no ambience is started under it.
    if (state.guildScene != 11) {
        services->StartAmbience(0, 1000, 1000);
    }
    // A restored visit ends here. Going on would reset the record or run an entry script a second
    // time, and the initiation would raise the standing again.
    if (restored != 0) {
        return;
    }
    if (services->state.rules612 != 0) {
        ResetRecord();
    }
    if (state.guildScene == 2) {
        Initiation();
    } else if (state.guildScene == 11) {
        Ceremony();
    } else {
        WalkIn();
    }
}

// Both loops start silent and fade up. A sound that could not be created leaves its slot alone,
// and Shutdown skips empty slots. The room keeps the pointers because it deletes these sounds
// itself.
void KzStage280Room::StartLoops() {
    for (int32_t i = 0; i < 2; ++i) {
        Sound* loop = services->CreateSound(kLoopSounds[i], 0);
        if (loop == nullptr) {
            continue;
        }
        loop->Channel().keep = 1;
        loop->SetLoops(-1);
        loop->SetVolume(0.0);
        loop->Play();
        loop->FadeTo(1.0, 500, 0);
        loops[i] = loop;
    }
}

void KzStage280Room::CreateCast() {
    const int32_t scene = state.guildScene;
    const bool ceremony = scene == 11;
    struct Row {
        Cast who;
        int32_t model, noun, nameNoun, entry, ceremonyEntry;
        KzCharacter::NotifyHookFn hook;
        bool present;
    };
    // The master is in every scene. In scene 3 he stands at entry 7 with noun 8 at 15; in scene 11
    // he moves to 17, the elder and the host take 19 and 20, and noun 8 joins at 18 only if flag
    // 550 is set. A 0 entry belongs to a case in which that person is absent.
    const Row rows[kCast] = {
        {kMaster, 51, 1, 24, 7, 17, OnMasterEvent, true},
        {kNoun5, 31, 5, 9, 16, 0, OnNoun5Event, scene == 4},
        {kNoun8, 47, 8, 21, 15, 18, OnNoun8Event, scene == 3 || scene == 5 || (ceremony && Flag(550))},
        {kElder, 46, 0, 20, 0, 19, nullptr, ceremony},
        {kHost, 49, 0, 23, 0, 20, nullptr, ceremony},
    };
    for (const Row& row : rows) {
        if (!row.present) {
            continue;
        }
        // Without the name tree or the text, the character still appears, with an empty name.
        const char* name = tree199 != nullptr ? tree199->GetText(row.nameNoun, 4, 1, 1) : nullptr;
        KzNpc* npc = services->CreateNpc(row.model, name != nullptr ? name : "",
                                         ceremony ? row.ceremonyEntry : row.entry, row.hook);
        if (npc != nullptr) {
            npc->SetMessageTree(tree280, row.noun);
        }
        // A failed creation is stored as null, so users of the cast array have to test the slot.
        cast[row.who] = npc;
    }
    if (!ceremony && cast[kMaster] != nullptr) {
        cast[kMaster]->scale = 2.0 / 19.0;
        cast[kMaster]->SetMotion(2);
    }
}

// In from the door, in the hall's dim light.
void KzStage280Room::WalkIn() {
    KzHero* hero = Hero();
    if (hero == nullptr) {
        return;
    }
    if (KzSceneModel* model = hero->SceneModel()) {
        // The factors are scaled per component: a white 1, 1, 1 becomes 0.6, 0.4, 0.7, with green
        // cut the most.
        const KzVector dim{0.6, 0.4, 0.7};
        model->SetBaseColours(model->ambientFactor.MultiplyComponents(dim),
                              model->diffuseFactor.MultiplyComponents(dim), 1);
    }
    if (KzScript* script = NewScript(3)) {
        // The three steps fill the script's capacity of 3. The closing unblock is essential, since
        // the first step takes the player's input away.
        script->AddBlockInput(kKzFromStart, 0);
        script->AddWalkToEntryFacing(kKzAfterPrevious, 100, hero, 21, 0);
        script->AddUnblockInput(kKzAfterPrevious, 0, 1);
        script->Start();
    }
}

// The initiation: standing, the guild's credit, the oath, a night's sleep,
// and off to the bank in the morning.
void KzStage280Room::Initiation() {
    KzHeroStats* stats = Stats();
    KzHero* hero = Hero();
    if (stats != nullptr) {
        stats->AdjustStanding(100);
        stats->AdjustStanding(100);
        stats->AwardFlag(27);
    }
    GameStateBlock& s = services->state;
    // Both words come from a saved game: the sum is kept within the word.
    const int64_t credit = static_cast<int64_t>(s.deposit) + s.winnings1496;
    // The sum is formed in 64 bits first. 2147483600 + 100 would overflow 32 bits; here it becomes
    // 2147483700 and is cut to 2147483647.
    s.deposit = static_cast<int32_t>(std::clamp<int64_t>(credit, INT32_MIN, INT32_MAX));
    // The winnings are now part of the deposit, and clearing them keeps them from being credited
    // twice.
    s.winnings1496 = 0;
    KzScript* script = NewScript(12);
    // The standing and credit above are granted even if the script cannot run. A script that was
    // created but will not be started has to be deleted here; deleting null does nothing.
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    if (stats != nullptr && stats->HasClassBit8() != 0) {
        script->AddSay(kKzAfterPrevious, 500, tree280, 3, 8, 0, nullptr);
    }
    script->AddWalkToEntryFacing(kKzAfterPrevious, 250, hero, 6, 0);
    script->AddSay(kKzAfterPrevious, 0, tree280, 1, 8, 19, nullptr);
    // OnInitiationTalk has a different signature from KzCallbackFn, so that type only carries the
    // pointer. It must be cast back to its real type before it is called.
    script->AddConversation(kKzAfterPrevious, 300, tree280, 1, 8, 112,
                            reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(OnInitiationTalk)),
                            1);
    script->AddViewLightFadeScalar(kKzAfterPrevious, 500, 0.0, 2000);
    script->AddMessagePage(kKzAfterPrevious, 0, tree285, 20, 8, 22, 1);
    // The hours pass after the view has faded to black and before the room change, so the player
    // does not see the jump in time.
    script->AddCall(kKzAfterPrevious, 500, OnNight);
    script->AddRoomChangeTo(kKzAfterPrevious, 0, kKzTarget340_0_0, 0);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The night after the oath: the clock to eight in the morning, a whole
// day's rest, and the night's conditions cleared.
uint32_t KzStage280Room::OnNight(KzScriptAtom*) {
    KzStage280Room* room = Current();
    KzHeroStats* stats = room != nullptr ? room->Stats() : nullptr;
    if (room == nullptr) {
        return kKzAtomDone;
    }
    int32_t day = 0, hour = 0, minute = 0, second = 0;
    room->services->GetTime(&day, &hour, &minute, &second);
    // From 7 o'clock on, the target is the next day's morning: 22 becomes -2 and 8 - (-2) = 10
    // hours pass. At 3 it stays 3 and 5 hours pass. The count thus runs from 2 (at 6) to 25 (at 7)
    // and is never negative.
    if (hour >= 7) {
        hour -= 24;
    }
    const auto clearNight = [room]() {
        for (int32_t flag : {224, 491, 370}) {
            room->SetFlag(flag, false);
        }
    };
    // The flags are cleared on both sides of the sleep, so they end up clear whatever passing the
    // hours and resting do to them.
    clearNight();
    if (stats != nullptr) {
        stats->PassHours(8 - hour, 0);
        stats->Rest(1.0);
    }
    room->SetFlag(216, true);
    clearNight();
    return kKzAtomDone;
}

// Only offers of noun 1, verb 29 are judged. Condition 30 needs bit 2 of the class mask and
// condition 31 needs class bit 8; everything else gets 1. Without stats the mask is 0, so both
// conditions are refused.
int32_t KzStage280Room::OnInitiationTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage280Room* room = Current();
    if (room == nullptr || reply == nullptr || kind != kKzTalkOffer || reply->noun != 1 ||
        reply->verb != 29) {
        return 1;
    }
    const KzHeroStats* stats = room->Stats();
    const int32_t mask = stats != nullptr ? stats->GetClassMask() : 0;
    if (reply->condition == 30) {
        return (mask & 2) != 0 ? 1 : 0;
    }
    if (reply->condition == 31) {
        return stats != nullptr && stats->HasClassBit8() != 0 ? 1 : 0;
    }
    return 1;
}

// The closing ceremony: the elders, the music, the last words, and the fast
// game, after which the game's credits follow.
void KzStage280Room::Ceremony() {
    KzHero* hero = Hero();
    KzHeroStats* stats = Stats();
    KzNpc* host = cast[kHost];
    KzNpc* elder = cast[kElder];
    if (stats != nullptr) {
        stats->AwardFlag(726);
    }
    services->StopAmbience(1000);
    if (services->interfaceMgr != nullptr) {
        services->interfaceMgr->speechMusicLevel = 1.0;
    }
    KzScript* script = NewScript(40);
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    // The script gets the address of the member, not a sound, because the music does not exist
    // until the play step runs. The fade step and OnMusicChange then find it in the same place, so
    // the room must outlive the script.
    void** music = reinterpret_cast<void**>(&ceremonyMusic);
    script->AddBlockInput(kKzFromStart, 0);
    script->AddPlaySound(kKzWithPrevious | kKzDetached, 0, 70064, 0.0, -1, music);
    script->AddFadeSound(kKzWithPrevious | kKzDetached, 0, music, 0.75, 6000);
    script->AddCall(kKzWithPrevious, 0, OnPlaceBeside);
    script->AddPlaceAtEntry(kKzWithPrevious, 0, hero, 5, 0);
    script->AddSay(kKzAfterPrevious, 3000, tree280, 1, 8, 109, nullptr);
    // Flag 169 picks the longer branch, in which the host steps up to the hero and returns to
    // entry 20. Both branches schedule OnMusicChange exactly once, at 10000 or 28000.
    if (Flag(169)) {
        script->AddSay(kKzAfterPrevious, 1000, tree280, 1, 28, 109, nullptr);
        script->AddCall(kKzWithPrevious | kKzDetached, 10000, OnMusicChange);
        if (host != nullptr) {
            script->AddFaceObject(kKzAfterPrevious, 0, host, hero);
            script->AddFaceObject(kKzWithPrevious, 0, hero, host);
            script->AddAnimate(kKzAfterPrevious, 1000, host, 26, 0);
        }
        script->AddAnimate(kKzAfterPrevious, 0, hero, 68, 0);
        if (host != nullptr) {
            script->AddPlaceAtEntry(kKzAfterPrevious, 0, host, 20, 0);
        }
        script->AddSay(kKzAfterPrevious, 5000, tree280, 7, 28, 109, nullptr);
    } else {
        script->AddSay(kKzAfterPrevious, 1000, tree280, 1, 28, 110, nullptr);
        script->AddCall(kKzWithPrevious | kKzDetached, 28000, OnMusicChange);
        if (host != nullptr) {
            script->AddFaceObject(kKzAfterPrevious, 0, host, hero);
            script->AddFaceObject(kKzWithPrevious, 0, hero, host);
        }
    }
    if (elder != nullptr) {
        script->AddAttackPattern(kKzAfterPrevious, 0, elder, 3000, 5000, 0);
    }
    if (host != nullptr) {
        script->AddAnimate(kKzAfterPrevious, 0, host, 26, 0);
    }
    script->AddAnimate(kKzAfterPrevious, 0, hero, 68, 4);
    script->AddViewLightFadeScalar(kKzAfterPrevious, 2000, 0.0, 2000);
    script->AddCall(kKzAfterPrevious, 2000, OnFastGame);
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}

// The hero beside the host before he takes his place.
uint32_t KzStage280Room::OnPlaceBeside(KzScriptAtom*) {
    // This is a script step so that the host's position is read when the step runs, not while the
    // script is being built.
    KzStage280Room* room = Current();
    KzHero* hero = room != nullptr ? room->Hero() : nullptr;
    KzNpc* host = room != nullptr ? room->cast[kHost] : nullptr;
    if (hero != nullptr && host != nullptr) {
        hero->position = host->position.Add(KzVector{1.078, 0.0, 0.0});
    }
    return kKzAtomDone;
}

// The ceremony's music turns: its first piece fades out, the finale's
// opening plays once, and the finale loops after it.
uint32_t KzStage280Room::OnMusicChange(KzScriptAtom*) {
    KzStage280Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    if (Sound* first = room->ceremonyMusic) {
        // The member is emptied before the fade, so Shutdown will not touch a sound the room has
        // already let go.
        room->ceremonyMusic = nullptr;
        first->SetLoops(0);
        first->Channel().keep = 0;
        first->FadeTo(0.0, 1000, 1);
    }
    if (Sound* opening = room->services->CreateSound(70065, 1)) {
        // The callback is set before Play, so that the end of the opening cannot be missed; it is
        // what starts the looping finale.
        opening->Set(OnFinaleOpening, 0);
        opening->SetVolume(0.0);
        opening->Play();
        opening->FadeTo(1.0, 2000, 0);
    }
    return kKzAtomDone;
}

void KzStage280Room::OnFinaleOpening(void*, KzCallbackArg) {
    KzStage280Room* room = Current();
    // A finale already playing is left alone. Starting another would overwrite the only pointer to
    // the first, and nothing could stop its endless loop.
    if (room == nullptr || room->finaleMusic != nullptr) {
        return;
    }
    room->finaleMusic = room->services->CreateSound(70110, 1);
    if (room->finaleMusic != nullptr) {
        room->finaleMusic->Channel().keep = 1;
        room->finaleMusic->SetLoops(-1);
        room->finaleMusic->SetVolume(0.5);
        room->finaleMusic->Play();
    }
}

// The step is done as soon as the game opens, so the script runs on to its unblock. The story
// continues from OnFastGameDone instead.
uint32_t KzStage280Room::OnFastGame(KzScriptAtom*) {
    KzStage280Room* room = Current();
    if (room != nullptr) {
        room->services->ResetInterface();
        room->services->OpenFizBangGame(OnFastGameDone);
    }
    return kKzAtomDone;
}

// The fast game is over, and with it the game: the finale fades and the
// credits follow (unless the room is already being left).
void KzStage280Room::OnFastGameDone(void*, KzCallbackArg) {
    KzStage280Room* room = Current();
    if (room == nullptr) {
        return;
    }
    if (Sound* finale = room->finaleMusic) {
        room->finaleMusic = nullptr;
        finale->Channel().keep = 0;
        finale->FadeTo(0.0, 1500, 1);
    }
    KzGame* game = room->services->game;
    // A room change already under way is not replaced by the credits.
    if (game != nullptr && game->roomChangePending == 0) {
        const KzRoomTarget credits{-2, 0, 0};
        room->services->RequestRoomChange(&credits, 0);
    }
}

void KzStage280Room::Shutdown() {
    for (Sound*& loop : loops) {
        if (loop != nullptr) {
            loop->FadeTo(0.0, 500, 1);
            // The fade is waited for before the delete, so the loop dies away instead of being cut
            // off while it sounds.
            if (services->sounds != nullptr) {
                services->sounds->WaitForSound(loop);
            }
            delete loop;
            loop = nullptr;
        }
    }
    if (services->interfaceMgr != nullptr) {
        // The float is widened on purpose-built terms: the stored level is about 0.30000001, not
        // the double 0.3, so an exact comparison with 0.3 would fail. This also undoes the 1.0 set
        // by the ceremony.
        services->interfaceMgr->speechMusicLevel = static_cast<double>(0.3f);
    }
    if (memberBox != nullptr) {
        // The box is detached from its callback and forgotten, not deleted, so it cannot call into
        // a room that is gone.
        static_cast<KzMessageBoxPage*>(memberBox)->Set(nullptr, 0);
        memberBox = nullptr;
    }
    for (Sound** music : {&ceremonyMusic, &finaleMusic}) {
        if (*music != nullptr) {
            (*music)->Channel().keep = 0;
            (*music)->Stop();
            *music = nullptr;
        }
    }
    // The characters go before the trees because they were given tree280 to speak from. The room
    // messages are likewise unhooked before tree285 is deleted.
    for (KzNpc*& member : cast) {
        delete member;
        member = nullptr;
    }
    services->SetRoomMessages(nullptr, 0, nullptr, 0);
    for (KzMessageTree** tree : {&tree199, &tree250, &tree280, &tree285}) {
        delete *tree;
        *tree = nullptr;
    }
    delete dummyGraphic;
    dummyGraphic = nullptr;
    delete lockGraphic;
    lockGraphic = nullptr;
    // The first visit is marked on leaving, not on entry, so the flag stays clear throughout that
    // visit.
    if (!Flag(kFirstVisitFlag)) {
        if (KzHeroStats* stats = Stats()) {
            stats->AwardFlag(kFirstVisitFlag);
        }
    }
    // Indexed by scene, with slot 0 for a number out of range. A 0 means nothing to set, as for
    // scenes 1, 9, 10 and 11; leaving scene 4 sets 508, which retires that scene.
    constexpr int32_t kSceneFlags[kScenes + 1] = {0, 0, 506, 507, 508, 509, 510, 511, 512, 0, 0, 0};
    const int32_t scene = state.guildScene >= 1 && state.guildScene <= kScenes ? state.guildScene : 0;
    if (kSceneFlags[scene] != 0) {
        SetFlag(kSceneFlags[scene], true);
    }
    // Only these scenes restart the wait for the guild's next day.
    if (scene == 1 || scene == 3 || scene == 4) {
        services->state.guild[0] = DayForRecord();
    }
}

// Returns 0 for an event dealt with here and 1 for one left alone, including a null event. The
// board and the lock each answer to two nouns.
int32_t KzStage280Room::HandleEvent(int32_t type, KzRoomEvent* event) {
    if (event == nullptr) {
        return 1;
    }
    const int32_t noun = event->noun;
    const bool board = noun == kNounBoard || noun == kNounBoard2;
    const bool lock = noun == kNounLock || noun == kNounLock2;
    if ((type == kKzEventLook || type == kKzEventAct) && board) {
        SpecialPage();
        return 0;
    }
    if (type == kKzEventLook && lock) {
        // Levels count from 0 but their texts from condition 1, so level 3 reads condition 4.
        Say(tree285, 20, 8, Level() + 1);
        return 0;
    }
    if (type == kKzEventAct && noun == kNounBell) {
        Bell(nullptr, 0, 0, 0);
        return 0;
    }
    // Simply using the lock gives only a line of text; the practice itself starts with the item of
    // verb 47 or an attack.
    if (type == kKzEventAct && lock) {
        Say(tree285, 9, 4, 0);
        return 0;
    }
    if (type == kKzEventAct && noun == kNounDoor) {
        services->RequestRoomChange(&kStreet, 0);
        return 0;
    }
    if (type == kKzEventUseItem && noun == kNounBell && event->verb == 97) {
        Dummy();
        return 0;
    }
    if (type == kKzEventUseItem && lock && event->verb == 47) {
        LockGame();
        return 0;
    }
    if (type == kKzEventAttack && noun == kNounBell) {
        Dummy();
        return 0;
    }
    if (type == kKzEventAttack && lock) {
        LockGame();
        return 0;
    }
    return 1;
}

void KzStage280Room::OnObjectEvent(KzWorldObject* object, int32_t code) {
    // Greet may return without marking the visit as greeted, and a later event with code 1 then
    // tries again.
    if (object != nullptr && object == Hero() && code == 1 && state.greeted == 0) {
        Greet();
    }
}

// The guildmaster's greeting by scene, once a visit; a magic user who is no
// paladin is not greeted at all.
void KzStage280Room::Greet() {
    KzHero* hero = Hero();
    const KzHeroStats* stats = Stats();
    const int32_t mask = stats != nullptr ? stats->GetClassMask() : 0;
    // A mask with bit 2 and no class bit 8 is turned away. With no stats the mask is 0, so the
    // greeting goes ahead.
    if (hero == nullptr || ((mask & 2) != 0 && (stats == nullptr || stats->HasClassBit8() == 0))) {
        return;
    }
    hero->SetArrivalCallback(nullptr, 0);
    hero->ExecuteCommand(KzCommand{28, 0, 0, nullptr}, 0);
    state.greeted = 1;
    const int32_t scene = state.guildScene;
    constexpr int32_t kLines[kScenes + 1] = {0, 1, 0, 32, 45, 56, 68, 78, 84, 93, 101, 0};
    int32_t line = scene >= 1 && scene <= kScenes ? kLines[scene] : 0;
    // Scene 6 can come from flag 546 or 550. With 546 set, alone or with 550, the line is 67; with
    // only 550 it stays 68.
    if (scene == 6 && Flag(546)) {
        line = 67;
    } else if (scene == 9) {
        if (Flag(58) && !Flag(91) && !Flag(5)) {
            line = 94;
        } else if (Flag(169) && !Flag(1)) {
            SetFlag(1, true);
            line = 95;
        }
    }
    if (line != 0) {
        Say(tree280, 1, 8, line);
    }
}
