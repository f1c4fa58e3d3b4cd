// The running game's rules host: the rules read and write the game object's
// game state, award points through the game's points table, play their
// sounds through the sound manager and show the texts of the default message
// file (0). It opens that file and the points table when the game starts, so
// a missing or damaged one ends the game at once with its clear error. What
// the play interface answers (gauges, the hero's items, texts on screen) it
// asks the game's hooks for (playRules, ruleText); without them it keeps the
// rules host's defaults and texts go to the text sink.
#pragma once

#include "game/world/KzHeroStats.h"
#include "game/world/KzStats.h"

#include <memory>
#include <vector>

class KzGame;
class KzMessageTree;

class KzGameRules : public KzRulesHost {
public:
    // Loads message file 0 and the points table (resource type 9, number 0):
    // Kz::ResNotFound when one is missing, Kz::Fatal when one is damaged.
    explicit KzGameRules(KzGame& game);
    ~KzGameRules() override;
    KzGameRules(const KzGameRules&) = delete;
    KzGameRules& operator=(const KzGameRules&) = delete;

    GameStateBlock* GameState() override;
    // Plays a sound once at a volume; all channels busy (or no sound at all)
    // leaves it out.
    void PlaySound(int32_t sound, double volume) override;
    // The text of message (noun, verb, cond, seq) of file 0 to the play
    // interface, else to the text sink.
    void ShowMessage(int32_t noun, int32_t verb, int32_t cond, int32_t seq, int32_t caption) override;
    // Through the play interface.
    void UpdateGauges(KzCharacter* owner) override;
    int32_t StatModifier(int32_t stat) override;
    int32_t EquippedItem(int32_t place) override;
    int32_t ItemProtection(int32_t item) override;
    bool HasItem(int32_t item) override;
    bool ItemInUse(int32_t item) override;
    void AddItem(int32_t item, int32_t count, int32_t owner) override;
    // A flag awarded in a session: message 28 to every player.
    void SendStats() override;
    void PassTime(double hours) override;
    void SearchHolder(KzModelObject* holder) override;

    KzMessageTree& DefaultMessages() { return *messages; }
    const std::vector<KzScoreEntry>& PointsTable() const { return points; }

    // Where rule texts go until the interface shows them: (text, caption);
    // the platform's debug text by default.
    void (*textSink)(const char* text, int32_t caption);

private:
    // The play interface's answers, or this host's own defaults.
    KzRulesHost& Play();

    KzGame& game;
    std::unique_ptr<KzMessageTree> messages;
    std::vector<KzScoreEntry> points;
};

// Makes the game's rules host the one the rules use; KzRemoveGameRules
// deletes it again.
void KzInstallGameRules(KzGame& game);
void KzRemoveGameRules();
