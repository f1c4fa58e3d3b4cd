// The texts of one message file, looked up by noun, verb, condition and
// sequence. Each group (noun, verb, condition) has a kind on its first
// message that NextSequence follows, and a position the tree keeps with that
// first message:
//   0 in order: 1, 2, ... n, then 0 once (the end of a chain of the group);
//     afterwards it stays on the last, so the next call gives n again;
//   1 in order and wrapping: 1, 2, ... n, 1, 2, ...;
//   2 random: any of 1 to n each time.
// ResetSequence puts a group back to its start (speech stopped for good).
// Texts stay valid while the tree lives. Trees come from the pool
// "KzMessageTree" and are deleted through the virtual destructor.
#pragma once

#include "game/frame/KzPools.h"

#include <cstdint>
#include <vector>

class KzRandom;
class KzStateSlots;
struct KzStateEntry;

// A message of the tree. The references are speech names of other messages
// of this file (13-byte fields, 12 characters and a zero).
struct KzMessage {
    uint16_t noun = 0, verb = 0, condition = 0, sequence = 0;
    int16_t talker = 0;
    int16_t portraitCel = 0;
    int16_t groupKind = 0;     // on the group's first message
    int16_t sequenceCount = 0; // on the group's first message
    uint16_t flags = 0;        // bit 0 terminal
    int16_t referenceCount = 0;
    const char* references = nullptr;
    int32_t index = 0;        // in the file; selects the message's state entry
    int32_t chainStopped = 0; // marks set by whoever says the message
    int32_t interrupted = 0;
    char* text = nullptr; // owned; see KzMessageTree::SetText
    int32_t referenceCursor = 0;
    int32_t sequencePosition = 1; // next sequence of the group (first message)
};

class KzMessageTree {
public:
    KZ_POOL_OPERATORS(KzMessageTreePool())

    // Loads message file `file` through the game's resource manager. Raises
    // Kz::ResNotFound when it does not exist and Kz::Fatal when it is damaged
    // or is another file. random serves the random groups (null: the game's
    // generators, or without a game the tree's own).
    explicit KzMessageTree(int32_t file, KzRandom* random = nullptr);
    // The same from the bytes of a message file.
    KzMessageTree(int32_t file, const uint8_t* data, size_t size, KzRandom* random = nullptr);
    virtual ~KzMessageTree();
    KzMessageTree(const KzMessageTree&) = delete;
    KzMessageTree& operator=(const KzMessageTree&) = delete;

    // Slot 1: the text of the message with exactly these keys, or null.
    virtual const char* GetText(int32_t noun, int32_t verb, int32_t condition, int32_t sequence);
    // Slot 2: the group's next sequence (0 or less: nothing more to say); the
    // group kind goes to kind when given.
    virtual int32_t NextSequence(int32_t noun, int32_t verb, int32_t condition, int32_t* kind);

    KzMessage* Find(int32_t noun, int32_t verb, int32_t condition, int32_t sequence);
    // The message whose speech name this is (letters in any case), or null.
    KzMessage* FindByName(const char* name);
    // The first reference of the message named name, then the next ones;
    // null when there is no such message, the reference is empty or past the
    // 50th.
    const char* FindFirst(const char* name);
    const char* FindNext(const char* name);
    // The 12-character speech name and its terminator into out (13 bytes).
    void SpeechName(char* out, int32_t noun, int32_t verb, int32_t condition, int32_t sequence) const;
    void SpeechName(char* out, const KzMessage& message) const;
    // Messages of the group.
    int32_t Count(int32_t noun, int32_t verb, int32_t condition);
    // The group's first message has kind 0 and more than one sequence.
    int32_t IsSequenceRun(int32_t noun, int32_t verb, int32_t condition);
    // The group's sequence position back to 1.
    void ResetSequence(int32_t noun, int32_t verb, int32_t condition);
    // Replaces a message's text by a copy of text (the old one is freed).
    static void SetText(KzMessage& message, const char* text);

    // The message's entry in the file's state slot (made to hold every
    // message of the file).
    KzStateEntry* State(KzStateSlots& slots, const KzMessage& message) const;

    int32_t FileNumber() const { return file; }
    int32_t MessageCount() const { return static_cast<int32_t>(messages.size()); }
    KzMessage* MessageAt(int32_t index);

private:
    void Build(const uint8_t* data, size_t size);
    KzMessage* First(int32_t noun, int32_t verb, int32_t condition);
    int32_t RandomBelow(int32_t n);

    int32_t file;
    KzRandom* random;
    uint32_t ownRandom;
    std::vector<KzMessage> messages;
    std::vector<char> references;
};
