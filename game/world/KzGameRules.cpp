/*
 * Answers what the rules ask of the running game, from three sources: the game object, the loaded
 * message file and points table, and the play interface's hooks. Most questions pass straight
 * through Play(), which picks the hooked host or a plain default one at the moment of the call.
 * The score table is lent to KzHeroStats as a bare pointer for as long as this object lives, so
 * installing and removing the host must go through the two functions here, in their order.
 */
#include "game/world/KzGameRules.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/Sound.h"
#include "game/net/KzNetMgr.h"
#include "game/world/KzHero.h"
#include "game/world/KzPointsTable.h"

#include "platform/system/PlatSystem.h"

#include <algorithm>
#include <cmath>
#include <string>

namespace {

void iDebugText(const char* text, int32_t) {
    PlatDebugText((std::string(text) + "\n").c_str());
}

std::vector<KzScoreEntry> iLoadPoints() {
    if (gKzResourceMgr == nullptr) {
        throw Kz::ResNotFound(KzResourceLoosePath(kKzResPoints, kKzPointsResource).c_str());
    }
    int32_t size = 0;
    // The holder frees the loaded block on each way out, also when an exception leaves the
    // function.
    std::unique_ptr<void, KzResourceBlockFree> data(
        gKzResourceMgr->Load(kKzResPoints, kKzPointsResource, &size));
    std::vector<KzScoreEntry> rows;
    std::string error;
    if (!KzParsePointsTable(static_cast<const uint8_t*>(data.get()), static_cast<size_t>(size), rows,
                            error)) {
        KzFatal("Damaged points table", error.c_str());
    }
    return rows;
}

} // namespace

// KzHeroStats keeps the address of the rows, not a copy, so points must not grow, shrink or be
// replaced while this object lives.
KzGameRules::KzGameRules(KzGame& game)
    : textSink(iDebugText), game(game), messages(new KzMessageTree(0)), points(iLoadPoints()) {
    KzHeroStats::SetScoreTable(points.data(), points.size());
}

KzGameRules::~KzGameRules() {
    KzHeroStats::SetScoreTable(nullptr, 0);
}

GameStateBlock* KzGameRules::GameState() {
    return game.gameState;
}

void KzGameRules::PlaySound(int32_t sound, double volume) {
    try {
        Sound* played = new Sound(sound, 0);
        played->SetVolume(volume);
        played->Play();
    } catch (const G2::TooManySounds&) {
    } catch (const KzNoSound&) {
    }
}

// A message that is not in the file shows nothing. The hook comes before the sink, so a text goes
// to one of them, not both.
void KzGameRules::ShowMessage(int32_t noun, int32_t verb, int32_t cond, int32_t seq, int32_t caption) {
    const char* text = messages->GetText(noun, verb, cond, seq);
    if (text == nullptr) {
        return;
    }
    if (game.Hooks().ruleText != nullptr) {
        game.Hooks().ruleText(game, text, caption);
    } else if (textSink != nullptr) {
        textSink(text, caption);
    }
}

// Looked up anew on each call, so a hook set or taken away later counts from the next question on.
KzRulesHost& KzGameRules::Play() {
    static KzRulesHost defaults;
    return game.Hooks().playRules != nullptr ? *game.Hooks().playRules : defaults;
}

void KzGameRules::UpdateGauges(KzCharacter* owner) {
    // The players' own hero's pools go to the other players too.
    if (KzNetworkGame() && owner != nullptr && owner == game.hero) {
        game.hero->SendGauges();
    }
    Play().UpdateGauges(owner);
}

int32_t KzGameRules::StatModifier(int32_t stat) {
    return Play().StatModifier(stat);
}

int32_t KzGameRules::EquippedItem(int32_t place) {
    return Play().EquippedItem(place);
}

int32_t KzGameRules::ItemProtection(int32_t item) {
    return Play().ItemProtection(item);
}

bool KzGameRules::HasItem(int32_t item) {
    return Play().HasItem(item);
}

bool KzGameRules::ItemInUse(int32_t item) {
    return Play().ItemInUse(item);
}

void KzGameRules::SearchHolder(KzModelObject* holder) {
    Play().SearchHolder(holder);
}

void KzGameRules::AddItem(int32_t item, int32_t count, int32_t owner) {
    Play().AddItem(item, count, owner);
}

void KzInstallGameRules(KzGame& game) {
    // The old host goes first: its destructor empties the score table, and after the new
    // constructor that would wipe out the new host's rows.
    KzRemoveGameRules();
    KzSetRules(new KzGameRules(game));
}

void KzRemoveGameRules() {
    delete dynamic_cast<KzGameRules*>(KzSetRules(nullptr));
}

void KzGameRules::SendStats() {
    if (KzNetworkGame()) {
        gKzNetMgr->SendStats();
    }
}

// Hours of rest move the game's clock on; whole days go into the day number.
// A count that is not a positive number moves nothing, and at most a year
// passes at once (the day number cannot run over).
void KzGameRules::PassTime(double hours) {
    GameStateBlock* state = GameState();
    // Written as a negated comparison so that a NaN is turned away too.
    if (state == nullptr || !(hours > 0.0) || !std::isfinite(state->timeOfDay)) {
        return;
    }
    constexpr double kDay = 86400.0;
    // Resting 8 hours from 79200 s (22:00) gives 108000 s: one whole day, with 21600 s (06:00)
    // left as the time of day.
    const double t = std::max(state->timeOfDay, 0.0) + std::min(hours, 24.0 * 366.0) * 3600.0;
    const double days = std::floor(t / kDay);
    state->timeOfDay = t - days * kDay;
    // Summed and clamped as a double, so the cast back to int32_t stays in range.
    const double day = std::clamp(static_cast<double>(state->day) + days, 0.0, 2.0e9);
    state->day = static_cast<int32_t>(day);
}
