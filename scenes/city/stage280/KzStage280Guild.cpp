// Room 280: the guildmaster's talk, membership, the guild's shop and fence,
// the practice dummy and its bell, the lock game, the account board and the
// two other members of the guild.
#include "scenes/city/stage280/KzStage280Room.h"

#include "game/rooms/pages/KzStagedGamePage.h"
#include "game/rooms/trade/KzTradeController.h"
#include "scenes/framework/KzModule.h"
#include "scenes/framework/KzRoomEvent.h"

namespace {

constexpr int32_t kMemberFlag = 513;
// Both are read when the lock game closes: 522 ends it without a word, 521 means a loss, and with
// neither set the hero has won.
constexpr int32_t kLostFlag = 521;
constexpr int32_t kLeftFlag = 522;
// The same fee is taken in the guildmaster's talk and in the message box.
constexpr int32_t kMembership = 100;
constexpr int32_t kFrame = 120042;
constexpr int32_t kScrollBar = 120045;
constexpr int32_t kDummyPicture = 280097;
constexpr int32_t kLockPicture = 280099;
constexpr int32_t kMostDummyTries = 6;
constexpr int32_t kLargeTotal = 10000;
constexpr int32_t kCoin = 60300;

// The lock game by level: the look answer (20, 8, x) of the room's texts,
// the fee and the reward.
struct LockLevel {
    int32_t look, fee, reward;
};
// Indexed by level, so there must be one row for each of the kLevels levels. Level 0 costs 1 and
// pays 5, a gain of 4; level 3 costs 15 and pays 20, a gain of 5.
constexpr LockLevel kLockLevels[KzStage280Room::kLevels] = {{1, 1, 5}, {2, 5, 10}, {3, 10, 15}, {4, 15, 20}};

// The first opening of the shop since the module was loaded greets the
// buyer with a line of its own.
int32_t gFirstShopOpening = 1;
// The first failed try at the dummy since the module was loaded gets the
// guildmaster's own remark.
int32_t gFirstDummyFailure = 1;

// AddConversation takes its hook as a plain callback pointer. The function keeps its real
// signature, so the pointer must be cast back to KzConversationHook before it is called; calling
// it as the wrong type is undefined in C++.
KzCallbackFn iHook(KzConversationHook hook) {
    return reinterpret_cast<KzCallbackFn>(reinterpret_cast<void (*)()>(hook));
}

// Reads the reply without a null check, so callers must have tested it first.
bool iKeys(const KzConversationHookArgs* reply, int32_t noun, int32_t verb, int32_t condition) {
    return reply->noun == noun && reply->verb == verb && reply->condition == condition;
}

} // namespace

// The guildmaster's conversation, which the room keeps while it is open.
void KzStage280Room::OpenMasterTalk(int32_t noun, int32_t verb, int32_t condition) {
    // The new page replaces the stored pointer without ending an earlier talk. A caller that is
    // inside a talk therefore ends that one first, as the reply 123 branch does.
    KzConversationPage* talk = services->CreateConversationPage(tree280, 1, kFrame, kScrollBar);
    if (talk == nullptr) {
        return;
    }
    talk->hook = OnGuildTalk;
    page = talk;
    services->StartConversation(talk, noun, verb, condition);
}

int32_t KzStage280Room::OnMasterEvent(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage280Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    // These types only set the place where the hero should stand; the talk or the trade comes with
    // a later event.
    if (type >= 1 && type <= 8) {
        event->entryPoint = 10;
        return 1;
    }
    if (type == kKzEventAttack) {
        room->state.greeted = 1;
        room->Say(room->tree280, 1, 8, 127);
        return 0;
    }
    if (type == kKzEventAct) {
        room->state.greeted = 1;
        room->OpenMasterTalk(1, 4, 0);
        return 0;
    }
    if (type != kKzEventUseItem) {
        return 1;
    }
    // An item used on the guildmaster arrives as a verb. Members and network games go straight to
    // the trade. Others are asked for the fee first, with 0 for the shop or 1 for the fence, so
    // that the right trade can open after they join.
    switch (event->verb) {
    case 47:
        if (room->Member() || room->NetworkGame()) {
            room->OpenShop();
        } else {
            room->AskMembership(0);
        }
        return 0;
    case 10:
    case 52:
    case 95:
    case 111:
    case 112:
    case 189:
        if (room->Member() || room->NetworkGame()) {
            room->OpenFence();
        } else {
            room->AskMembership(1);
        }
        return 0;
    case 12: {
        KzInterfaceMgr* ui = room->services->interfaceMgr;
        if (KzInventoryItem* item = ui != nullptr ? ui->SelectedItem() : nullptr) {
            delete item;
            // Standing rises by 20 only if an item was really selected.
            if (KzHeroStats* stats = room->Stats()) {
                stats->AdjustStanding(20);
            }
        }
        return 1;
    }
    case 110:
        // Flag 28 also closes the account board: SpecialPage then answers with a line and does not
        // open its page.
        room->SetFlag(28, true);
        if (KzScript* script = room->NewScript(4)) {
            script->AddBlockInput(kKzFromStart, 0);
            script->AddSay(kKzAfterPrevious, 0, room->tree280, 1, 10, 0, nullptr);
            script->AddUnblockInput(kKzAfterPrevious, 0, 1);
            script->AddSay(kKzAfterPrevious, 0, room->tree285, 20, 8, 84, nullptr);
            script->Start();
        }
        return 0;
    default:
        return 1;
    }
}

int32_t KzStage280Room::OnGuildTalk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage280Room* room = Current();
    if (room == nullptr || reply == nullptr) {
        return 1;
    }
    if (kind == kKzTalkEnds) {
        room->page = nullptr;
        return 1;
    }
    const KzHeroStats* stats = room->Stats();
    const int32_t mask = stats != nullptr ? stats->GetClassMask() : 0;
    const auto f = [room](int32_t flag) { return room->Flag(flag); };
    // An offer is answered with 1 or 0 according to flags, class and skills. Only replies of noun
    // 1 and verb 4 are filtered; the rest pass with 1.
    if (kind == kKzTalkOffer) {
        if (reply->noun != 1 || reply->verb != 4) {
            return 1;
        }
        switch (reply->condition) {
        // Joining is offered to non-members, while shop and fence, 124 and 125, are offered to
        // members, so the two sides do not appear together.
        case 16:
            return f(kMemberFlag) ? 0 : 1;
        case 30:
            return (mask & 2) != 0 ? 1 : 0;
        case 31:
            return stats != nullptr && stats->HasClassBit8() != 0 ? 1 : 0;
        case 71:
        case 73:
            return f(550) ? 1 : 0;
        case 70:
        case 72:
            return f(546) ? 1 : 0;
        case 98:
            return f(169) && !f(3) ? 1 : 0;
        case 99:
            return f(58) ? 0 : 1;
        // Choosing reply 97 sets flag 5 further down, so it is offered until it has been picked
        // once or flag 91 is set.
        case 97:
            return f(5) || f(91) ? 0 : 1;
        case 126:
            return stats != nullptr && stats->HasSkills12And13() != 0 ? 1 : 0;
        case 124:
        case 125:
            return f(kMemberFlag) ? 1 : 0;
        default:
            return 1;
        }
    }
    if (kind != kKzTalkChosen) {
        return 1;
    }
    if (reply->condition == 97) {
        room->SetFlag(5, true);
        return 1;
    }
    if (iKeys(reply, 1, 4, 16)) {
        // Membership is tested before the payment, so a member is not charged again. A PayMoney
        // result of 0 means that the fee was not paid.
        if (!f(kMemberFlag) && room->services->PayMoney(kMembership, 0, 1) != 0) {
            room->SetFlag(kMemberFlag, true);
            // The talk is closed before the guildmaster speaks the welcome, and OnJoinedLine
            // clears the talkers after it.
            room->services->EndConversation(room->page);
            room->page = nullptr;
            if (KzNpc* master = room->cast[kMaster]) {
                room->services->TalkerSay(master, room->tree280, 2, 29, 16, 2, nullptr, OnJoinedLine, 0);
            }
        } else if (!f(kMemberFlag)) {
            room->Say(room->tree285, 20, 8, 21);
        }
        return 0;
    }
    if (iKeys(reply, 1, 4, 123)) {
        const int32_t scene = room->state.guildScene;
        // Scenes 1 to 10 map to conditions 111 to 120, so scene 3 opens 113. Outside that range
        // the reply returns 1 and the talk stays open.
        if (scene < 1 || scene > 10) {
            return 1;
        }
        room->services->EndConversation(room->page);
        room->page = nullptr;
        room->OpenMasterTalk(1, 8, 110 + scene);
        return 0;
    }
    if (iKeys(reply, 1, 4, 124) || iKeys(reply, 1, 4, 125)) {
        // The choice is copied out of the reply before the talk ends, so nothing below depends on
        // the reply outliving its page.
        const bool fence = reply->condition == 125;
        room->services->EndConversation(room->page);
        room->page = nullptr;
        if (fence) {
            room->OpenFence();
        } else {
            room->OpenShop();
        }
        return 0;
    }
    if (iKeys(reply, 1, 4, 126)) {
        // The talk goes on after this line: the hook returns 1 and page is left as it is.
        room->services->HeroReactAndSay(room->tree280, 1, 38, 0, nullptr, 0);
        if (KzHeroStats* hero = room->Stats()) {
            hero->AwardFlag(715);
        }
        return 1;
    }
    return 1;
}

// The guildmaster's welcome into the guild has been said: the finished
// talkers go.
int32_t KzStage280Room::OnJoinedLine(int32_t result, KzCallbackArg) {
    if (KzStage280Room* room = Current(); room != nullptr && room->services->interfaceMgr != nullptr) {
        room->services->interfaceMgr->ClearTalkers(0);
    }
    return result;
}

// A non-member asked for the shop or the fence: the guild's fee first.
void KzStage280Room::AskMembership(int32_t fence) {
    const char* text = tree285 != nullptr ? tree285->GetText(20, 8, 24, 1) : nullptr;
    // A box that is still open blocks a second one, so the fee cannot be asked twice at once.
    // Without the text no box appears.
    if (text == nullptr || memberBox != nullptr) {
        return;
    }
    // The fence value travels with the box as its callback argument and comes back in
    // OnMemberAnswer.
    memberBox = services->ShowMessageBox3(text, tree285->GetText(20, 8, 68, 1),
                                          tree285->GetText(20, 8, 67, 1), nullptr, OnMemberAnswer, fence);
}

void KzStage280Room::OnMemberAnswer(void* box, KzCallbackArg fence) {
    KzStage280Room* room = Current();
    if (room == nullptr || box == nullptr) {
        return;
    }
    // Cleared ahead of the tests below, so a refusal or a failed payment does not keep
    // AskMembership from asking again.
    room->memberBox = nullptr;
    KzGame* game = room->services->game;
    // Result 1 is the yes. A pending room change drops even a yes, and does so before any money is
    // taken.
    if (static_cast<KzMessageBoxPage*>(box)->result != 1 ||
        (game != nullptr && game->roomChangePending != 0)) {
        return;
    }
    if (room->services->PayMoney(kMembership, 0, 1) == 0) {
        room->Say(room->tree285, 20, 8, 21);
        return;
    }
    // Set before the script is looked at, so a paid membership stands even if the script could not
    // be made.
    room->SetFlag(kMemberFlag, true);
    KzScript* script = room->NewScript(2);
    KzNpc* master = room->cast[kMaster];
    if (script == nullptr) {
        return;
    }
    if (master != nullptr) {
        script->AddTalkerSay(kKzFromStart, 0, master, room->tree280, 2, 29, 16, 2, nullptr);
    }
    // Opening the trade is a script step so that it waits for the welcome line. Without a
    // guildmaster it is the script's only step.
    script->AddCallWithValue(kKzAfterPrevious, 0, OnOpenAfterJoining, fence != 0 ? 1 : 0);
    script->Start();
}

// Ends an open talk and clears the talkers before the trade starts, so the two do not share the
// screen.
uint32_t KzStage280Room::OnOpenAfterJoining(KzScriptAtom*, int32_t fence) {
    KzStage280Room* room = Current();
    if (room == nullptr) {
        return kKzAtomDone;
    }
    if (room->page != nullptr) {
        room->services->EndConversation(room->page);
        room->page = nullptr;
    }
    if (room->services->interfaceMgr != nullptr) {
        room->services->interfaceMgr->ClearTalkers(0);
    }
    if (fence != 0) {
        room->OpenFence();
    } else {
        room->OpenShop();
    }
    return kKzAtomDone;
}

// The guild's shop: tools of the trade, some only once.
void KzStage280Room::OpenShop() {
    // The second argument is 1 here and 0 in OpenFence; the goods added below are sold to the
    // hero.
    KzTradeController* shop = services->CreateTradeController(cast[kMaster], 1);
    if (shop == nullptr) {
        return;
    }
    const auto line = [this](int32_t c) {
        return c != 0 ? services->FindMessage(tree280, 1, 8, c, 1) : nullptr;
    };
    shop->Set(OnShopEnd, 0);
    shop->SetHaggling(0, 2);
    shop->SetMessageTree(tree280);
    shop->SetCounterLines(line(130), line(131), line(132));
    shop->SetInsultLines(line(133), line(134), line(135), nullptr);
    shop->SetDealLines(line(136), line(137), nullptr, line(gFirstShopOpening != 0 ? 138 : 139), line(140));
    gFirstShopOpening = 0;
    shop->SetConversation(1, 8, 121, nullptr);
    shop->AddGoods(101158, 25, KzTradeGoods::kUnlimited, KzTradeGoods::kNoFlag);
    shop->AddGoods(101201, 15, KzTradeGoods::kUnlimited, KzTradeGoods::kNoFlag);
    // A one-time item is passed the same flag that is tested here, 2, 0 or 4, with a stock of 1.
    // Once the flag is set the item is no longer put on sale. Flag 0 is a real flag, so goods
    // without one pass kNoFlag and not 0.
    if (!Flag(2)) {
        shop->AddGoods(101153, 100, 1, 2);
    }
    if (!Flag(0)) {
        shop->AddGoods(101159, 300, 1, 0);
    }
    if (!Flag(4)) {
        shop->AddGoods(101156, 35, 1, 4);
    }
    // One piece at each opening: no flag is tested, so it is back the next time the shop opens.
    shop->AddGoods(101154, 50, 1, KzTradeGoods::kNoFlag);
    shop->Start();
}

// What was bought once counts for the hero's score.
void KzStage280Room::OnShopEnd(void*, KzCallbackArg) {
    KzStage280Room* room = Current();
    KzHeroStats* stats = room != nullptr ? room->Stats() : nullptr;
    if (stats == nullptr) {
        return;
    }
    // Runs after each shop visit, also when the item was bought long before. The skill is raised
    // by 100 only when AwardFlag returns nonzero, which ties the raise to the award.
    if (room->Flag(2) && stats->AwardFlag(666) != 0) {
        stats->RaiseSkill(14, 100);
    }
    if (room->Flag(0)) {
        stats->AwardFlag(634);
    }
    if (room->Flag(4)) {
        stats->AwardFlag(689);
    }
}

// The fence buys what a thief brings.
void KzStage280Room::OpenFence() {
    // Built like the shop, but the guildmaster is the buyer, and the goods below are what he takes
    // from the hero.
    KzTradeController* fence = services->CreateTradeController(cast[kMaster], 0);
    if (fence == nullptr) {
        return;
    }
    const auto line = [this](int32_t c) { return services->FindMessage(tree280, 1, 8, c, 1); };
    fence->SetHaggling(0, 2);
    fence->SetMessageTree(tree280);
    fence->SetCounterLines(line(142), line(143), line(144));
    fence->SetInsultLines(line(133), line(134), line(135), nullptr);
    fence->SetDealLines(line(144), line(137), nullptr, line(139), line(140));
    // Pairs of item and price; each is added without a limit and without a flag, so any number can
    // be sold.
    constexpr int32_t kWares[][2] = {{101186, 10}, {101142, 60},  {101174, 25},
                                     {101175, 25}, {101171, 100}, {101172, 500}};
    for (const auto& ware : kWares) {
        fence->AddGoods(ware[0], ware[1], KzTradeGoods::kUnlimited, KzTradeGoods::kNoFlag);
    }
    fence->Start();
}

// The dummy's bell rings (its picture made anew on the view), with a
// remark: the guildmaster's own the first time a visit, or the one given.
void KzStage280Room::Bell(KzMessageTree* tree, int32_t noun, int32_t verb, int32_t condition) {
    KzGame* game = services->game;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    // The old picture goes before its pointer is overwritten; on the first ring it is null and the
    // delete does nothing.
    delete dummyGraphic;
    dummyGraphic = services->CreateGraphic(kDummyPicture);
    if (dummyGraphic != nullptr && view != nullptr) {
        view->AttachGraphic(dummyGraphic);
    }
    if (Sound* clang = services->CreateSound(60291 + (game != nullptr ? game->Random(3) : 0), 0)) {
        clang->Play();
    }
    KzScript* script = NewScript(4);
    if (script == nullptr) {
        return;
    }
    // The sound is loaded ahead of the animation, so the sample after it need not wait for
    // loading.
    script->AddPreloadSound(kKzFromStart, 0, 60290);
    if (dummyGraphic != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious, 0, dummyGraphic, 1);
    }
    script->AddPlaySample(kKzAfterPrevious, 0, 60290, 1.0, 0);
    if (tree != nullptr) {
        script->AddSay(kKzWithPrevious, 0, tree, noun, verb, condition, nullptr);
    } else if (bellRung == 0) {
        bellRung = 1;
        script->AddSay(kKzWithPrevious, 0, tree280, 1, 8, 14, nullptr);
    }
    script->Start();
}

// A pickpocketing try at the dummy: the fewer coins lifted before, the
// easier; six tries a visit.
void KzStage280Room::Dummy() {
    // Failures count towards the limit, and so do successes that come after a failure. Successes
    // before the first failure leave dummyTries at 0.
    if (dummyTries >= kMostDummyTries) {
        Say(tree285, 20, 8, 18);
        return;
    }
    KzHeroStats* stats = Stats();
    // A reference into the game state: the assignments to score below change guild[2] itself.
    int32_t& score = services->state.guild[2];
    score = DummyScore();
    // The last argument falls by 25 for each point: 200 at score 0, 100 at score 4, 75 at score 5.
    // Without hero stats the try counts as failed.
    const bool success = stats != nullptr && stats->UseSkill(14, 0, 200 - 25 * score) != 0;
    if (!success) {
        if (gFirstDummyFailure != 0) {
            gFirstDummyFailure = 0;
            Bell(tree280, 1, 8, 12);
        } else {
            Bell(tree285, 20, 8, 14);
        }
        ++dummyTries;
        return;
    }
    // After a failure in this visit a success earns no coins and uses up a try, but the score
    // below still rises.
    if (dummyTries > 0) {
        Say(tree285, 20, 8, 18);
        ++dummyTries;
    } else if (score < 5) {
        // A negative amount pays the hero. Below score 5 a success brings 1, at exactly 5 it
        // brings 50, and above that just a line.
        services->PayMoney(-1, 1, 1);
        Say(tree285, 20, 8, 16);
    } else if (score == 5) {
        if (KzScript* script = NewScript(2)) {
            script->AddSay(kKzFromStart, 10, tree280, 1, 8, 13, nullptr);
            services->PayMoney(-50, 1, 1);
            // stats cannot be null here, because success requires it. The extra line is added only
            // when the award is granted.
            if (stats->AwardFlag(665) != 0) {
                script->AddSay(kKzAfterPrevious, 100, tree285, 20, 8, 15, nullptr);
            }
            script->Start();
        }
    } else {
        Say(tree285, 20, 8, 17);
    }
    // Reached after every success, paid or not; the cap keeps the stored score at kMostScore or
    // below.
    score = std::min(score + 1, kMostScore);
}

// The lock practice: members pay the level's fee and play the staged game;
// winning pays the reward. The fee is taken only once the game's page could
// be made.
void KzStage280Room::LockGame() {
    if (!Member()) {
        Say(tree280, 1, 8, 10);
        return;
    }
    // One game at a time: lockPage is set until OnLockGameClosed clears it.
    if (lockPage != nullptr) {
        return;
    }
    const int32_t level = Level();
    GameStateBlock& s = services->state;
    // The level goes into the state before the page is made, and again into the notifier, so the
    // reward matches the level whose fee was paid.
    s.stagedGameLevel = level;
    KzPage* game = services->CreateStagedGamePage();
    if (game == nullptr) {
        return;
    }
    // If the fee is not paid, the page has not been shown yet and is deleted here.
    if (services->PayMoney(kLockLevels[level].fee, 1, 1) == 0) {
        delete game;
        Say(tree285, 20, 8, 13);
        return;
    }
    if (KzHeroStats* stats = Stats()) {
        // Skill 13 is trained for playing, before it is known whether the hero wins.
        stats->TrainSkill(13, 100);
    }
    auto* staged = static_cast<KzStagedGamePage*>(game);
    // Set before ShowPage, so the closing of the page is certain to reach the callback.
    staged->notifier.function = OnLockGameClosed;
    staged->notifier.argument = level;
    lockPage = game;
    services->ShowPage(game);
}

void KzStage280Room::OnLockGameClosed(void*, KzCallbackArg level) {
    KzStage280Room* room = Current();
    if (room == nullptr) {
        return;
    }
    // Cleared before the other exits, so the next LockGame is not turned away.
    room->lockPage = nullptr;
    KzGame* game = room->services->game;
    // With flag 522 set or a room change on its way, the game ends with no reward, sound or line.
    if (room->Flag(kLeftFlag) || (game != nullptr && game->roomChangePending != 0)) {
        return;
    }
    KzScript* script = room->NewScript(20);
    if (script == nullptr) {
        return;
    }
    if (room->Flag(kLostFlag)) {
        script->AddPreloadSound(kKzFromStart, 0, 60404);
        script->AddPlaySample(kKzAfterPrevious, 0, 60404, 1.0, 0);
        script->AddSay(kKzAfterPrevious, 0, room->tree285, 20, 8, 9, nullptr);
        script->Start();
        return;
    }
    // The level indexes kLockLevels, so a value out of range falls back to 0 and its reward of 5.
    const int32_t played = level >= 0 && level < kLevels ? static_cast<int32_t>(level) : 0;
    KzRoomView* view = game != nullptr && game->roomHost != nullptr ? game->roomHost->currentView : nullptr;
    delete room->lockGraphic;
    room->lockGraphic = room->services->CreateGraphic(kLockPicture);
    if (room->lockGraphic != nullptr && view != nullptr) {
        view->AttachGraphic(room->lockGraphic);
    }
    // The reward is paid at once; the script after it only shows and tells the win.
    room->services->PayMoney(-kLockLevels[played].reward, 1, 1);
    script->AddPlaySample(kKzFromStart, 0, 60408, 1.0, 0);
    script->AddPlaySample(kKzAfterPrevious, 0, kCoin, 1.0, 0);
    script->AddPlaySample(kKzAfterPrevious, 0, 60409, 1.0, 0);
    if (room->lockGraphic != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious, 0, room->lockGraphic, 1);
    }
    script->AddSay(kKzAfterPrevious, 0, room->tree285, 20, 8, 5, nullptr);
    // The picture is animated twice, before the line and after it, and both steps are left out if
    // it could not be made.
    if (room->lockGraphic != nullptr) {
        script->AddAnimateGraphic(kKzAfterPrevious, 0, room->lockGraphic, 8);
    }
    script->Start();
}

// The board where members keep their weekly account.
void KzStage280Room::SpecialPage() {
    if (!Member()) {
        Say(tree280, 1, 8, 10);
    } else if (NetworkGame()) {
        Say(tree285, 16, 4, 19);
    } else if (Flag(28) || Flag(169) || services->state.guild[7] > kLargeTotal) {
        // The total must exceed 10000, so at exactly 10000 the board still opens, provided flags
        // 28 and 169 are clear.
        Say(tree280, 1, 8, 15);
    } else {
        services->OpenStage280Page();
    }
}

// The guild's two other members.

int32_t KzStage280Room::OnNoun5Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage280Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (type == kKzEventAttack) {
        room->state.greeted = 1;
        room->Say(room->tree280, 5, 37, 0);
        return 0;
    }
    if (type == kKzEventAct) {
        room->state.greeted = 1;
        if (KzScript* script = room->NewScript(1)) {
            // The talk is started by a script step and not stored in page, so its hook does not
            // clear page as OnGuildTalk does.
            script->AddConversation(kKzFromStart, 0, room->tree280, 5, 8, 114, iHook(OnNoun5Talk), 1);
            script->Start();
        }
        return 0;
    }
    return 1;
}

int32_t KzStage280Room::OnNoun5Talk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage280Room* room = Current();
    // Only the chosen reply (5, 4, 126) has an effect, a reaction and award 716; everything else
    // passes with 1.
    if (room != nullptr && reply != nullptr && kind == kKzTalkChosen && iKeys(reply, 5, 4, 126)) {
        room->services->HeroReactAndSay(room->tree280, 5, 38, 0, nullptr, 0);
        if (KzHeroStats* stats = room->Stats()) {
            stats->AwardFlag(716);
        }
    }
    return 1;
}

int32_t KzStage280Room::OnNoun8Event(KzCharacter*, int32_t type, KzRoomEvent* event) {
    KzStage280Room* room = Current();
    if (room == nullptr || event == nullptr) {
        return 1;
    }
    if (type == kKzEventAttack) {
        room->state.greeted = 1;
        room->Say(room->tree280, 8, 8, 127);
        return 0;
    }
    if (type == kKzEventAct) {
        room->state.greeted = 1;
        // Guild scene 3 has its own opening, 113; all other scenes use 115.
        const int32_t condition = room->state.guildScene == 3 ? 113 : 115;
        if (KzScript* script = room->NewScript(1)) {
            script->AddConversation(kKzFromStart, 0, room->tree280, 8, 8, condition, iHook(OnNoun8Talk), 1);
            script->Start();
        }
        return 0;
    }
    if (type == kKzEventUseItem && event->verb == 47) {
        room->services->PayMoney(1, 1, 1);
        // The event is pointed at noun 6 of tree250 and handed back with 1, so the answer comes
        // from that text and not from a line said here.
        event->messageTree = room->tree250;
        event->noun = 6;
        return 1;
    }
    if (type == kKzEventUseItem && event->verb == 97) {
        room->PickPocket8();
        return 0;
    }
    return 1;
}

int32_t KzStage280Room::OnNoun8Talk(KzConversationHookArgs* reply, int32_t kind) {
    KzStage280Room* room = Current();
    // Works like the hook for noun 5, but for noun 8 and with award 718.
    if (room != nullptr && reply != nullptr && kind == kKzTalkChosen && iKeys(reply, 8, 4, 126)) {
        room->services->HeroReactAndSay(room->tree280, 8, 38, 0, nullptr, 0);
        if (KzHeroStats* stats = room->Stats()) {
            stats->AwardFlag(718);
        }
    }
    return 1;
}

// Pickpocketing the tinker who keeps the guild's purse: 200 once.
void KzStage280Room::PickPocket8() {
    // Flag 549 is set by the first success, so later tries get a line with no skill test and no
    // money.
    if (Flag(549)) {
        Say(tree280, 8, 97, 146);
        return;
    }
    KzHero* hero = Hero();
    KzHeroStats* stats = Stats();
    KzScript* script = NewScript(4);
    // Either of the two may be null; an unstarted script is deleted, and nothing has been blocked
    // or paid yet.
    if (script == nullptr || hero == nullptr) {
        delete script;
        return;
    }
    script->AddBlockInput(kKzFromStart, 0);
    script->AddAnimate(kKzAfterPrevious, 0, hero, 48, 0);
    // The test is decided while the script is being built: flag and 200 coins change at once, and
    // the script then plays the matching scene. A failure leaves 549 clear, so the hero can try
    // again.
    if (stats != nullptr && stats->UseSkill(14, 400, 0) != 0) {
        SetFlag(549, true);
        services->PayMoney(-200, 1, 1);
        script->AddSay(kKzAfterPrevious, 0, tree280, 9, 8, 145, nullptr);
    } else if (KzScript* caught = NewScript(3)) {
        caught->AddBlockInput(kKzFromStart, 0);
        caught->AddSay(kKzAfterPrevious, 0, tree280, 9, 8, 147, nullptr);
        caught->AddUnblockInput(kKzAfterPrevious, 0, 1);
        // The failure scene is a script of its own, run as one step of the outer script.
        script->AddRunScript(kKzAfterPrevious, 0, caught);
    }
    // Added outside both branches, so input comes back after success and failure alike.
    script->AddUnblockInput(kKzAfterPrevious, 0, 1);
    script->Start();
}
