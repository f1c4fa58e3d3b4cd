/*
 * Copies a parsed message file into a sorted vector and answers lookups by key or by speech name
 * from it. Lookups end in Find, a binary search, and the group functions go through First, because
 * a group's kind, count and position live on its message with sequence 1. The vector keeps its
 * size after Build, so message pointers hold for the life of the tree. NextSequence, FindFirst and
 * FindNext change positions stored in the messages, which all users of the tree share.
 */
#include "game/frame/KzMessageTree.h"

#include "game/frame/KzExceptions.h"
#include "game/frame/KzGame.h"
#include "game/frame/KzMessageFormat.h"
#include "game/frame/KzRandom.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzResourceNames.h"
#include "game/frame/KzStateSlots.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <memory>
#include <string>

namespace {

// The caller owns the result and frees it with delete[]. Null is copied as an empty text, so the
// result is never null.
char* CopyOf(const char* text) {
    const size_t length = text ? std::strlen(text) : 0;
    char* copy = new char[length + 1];
    std::memcpy(copy, text ? text : "", length);
    copy[length] = 0;
    return copy;
}

int Base36Digit(char c) {
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'a' && c <= 'z') {
        return c - 'a' + 10;
    }
    return -1;
}

// The value of count base-36 digits, or -1.
int32_t Base36(const char* digits, int count) {
    // "4g" gives 4 x 36 + 16 = 160. Callers pass at most three digits, so the value stays below
    // 46656 and cannot overflow.
    int32_t value = 0;
    for (int i = 0; i < count; ++i) {
        const int d = Base36Digit(digits[i]);
        if (d < 0) {
            return -1;
        }
        value = value * 36 + d;
    }
    return value;
}

} // namespace

// The tree's own generator is seeded from the file number alone, so its random choices repeat from
// run to run when no other generator is there.
KzMessageTree::KzMessageTree(int32_t file, KzRandom* random)
    : file(file), random(random), ownRandom(static_cast<uint32_t>(file) * 2654435761u + 1) {
    if (!gKzResourceMgr) {
        throw Kz::ResNotFound(KzResourceLoosePath(kKzResMessages, file).c_str());
    }
    int32_t size = 0;
    // The block is freed when the constructor ends, also by an exception. Build copies what it
    // needs, so no pointer into the block remains.
    std::unique_ptr<void, KzResourceBlockFree> data(gKzResourceMgr->Load(kKzResMessages, file, &size));
    Build(static_cast<const uint8_t*>(data.get()), static_cast<size_t>(size));
}

KzMessageTree::KzMessageTree(int32_t file, const uint8_t* data, size_t size, KzRandom* random)
    : file(file), random(random), ownRandom(static_cast<uint32_t>(file) * 2654435761u + 1) {
    Build(data, size);
}

KzMessageTree::~KzMessageTree() {
    for (KzMessage& m : messages) {
        delete[] m.text;
    }
}

void KzMessageTree::Build(const uint8_t* data, size_t size) {
    KzMessageFileView view;
    std::string error;
    if (!KzParseMessageFile(data, size, view, error)) {
        KzFatal("Damaged message file", ("file " + std::to_string(file) + ": " + error).c_str());
    }
    // FindByName and SpeechName work with the requested number, so it has to agree with the one
    // stored in the file.
    if (view.fileNumber != file) {
        KzFatal("Damaged message file",
                ("file " + std::to_string(file) + " holds file " + std::to_string(view.fileNumber)).c_str());
    }
    references.assign(view.references, view.references + view.referenceTotal * kKzReferenceSize);
    messages.resize(view.records.size());
    for (size_t i = 0; i < view.records.size(); ++i) {
        const KzMessageFileRecord& r = view.records[i];
        KzMessage& m = messages[i];
        m.noun = r.noun;
        m.verb = r.verb;
        m.condition = r.condition;
        m.sequence = r.sequence;
        m.talker = r.talker;
        m.portraitCel = r.portraitCel;
        m.groupKind = r.groupKind;
        m.sequenceCount = r.sequenceCount;
        m.flags = r.flags;
        m.referenceCount = static_cast<int16_t>(r.referenceCount);
        // This points into the tree's own copy, which must not be resized afterwards. With a count
        // of 0 it may point just past the table and must not be read.
        m.references = references.data() + static_cast<size_t>(r.firstReference) * kKzReferenceSize;
        m.index = static_cast<int32_t>(i);
    }
    // The destructor does not run for a constructor that throws, so texts
    // made before an exhausted heap are freed here.
    try {
        for (size_t i = 0; i < messages.size(); ++i) {
            messages[i].text = CopyOf(view.Text(view.records[i]));
        }
    } catch (...) {
        // Texts not yet made are still null, for which delete[] does nothing.
        for (KzMessage& m : messages) {
            delete[] m.text;
        }
        throw;
    }
}

KzMessage* KzMessageTree::Find(int32_t noun, int32_t verb, int32_t condition, int32_t sequence) {
    // The 0 is a dummy; the lambda compares against the captured key and is true while a record
    // lies before it. The search stops at the first record not below the key, which may be a
    // different one, hence the test that follows.
    const auto it = std::lower_bound(messages.begin(), messages.end(), 0, [&](const KzMessage& m, int) {
        return KzCompareMessageKey(noun, verb, condition, sequence,
                                   KzMessageFileRecord{m.noun, m.verb, m.condition, m.sequence}) > 0;
    });
    if (it == messages.end() || it->noun != noun || it->verb != verb || it->condition != condition ||
        it->sequence != sequence) {
        return nullptr;
    }
    return &*it;
}

KzMessage* KzMessageTree::First(int32_t noun, int32_t verb, int32_t condition) {
    return Find(noun, verb, condition, 1);
}

KzMessage* KzMessageTree::MessageAt(int32_t index) {
    return index >= 0 && index < MessageCount() ? &messages[index] : nullptr;
}

// The text belongs to the message, and SetText on that message frees it.
const char* KzMessageTree::GetText(int32_t noun, int32_t verb, int32_t condition, int32_t sequence) {
    const KzMessage* m = Find(noun, verb, condition, sequence);
    return m ? m->text : nullptr;
}

// The result has to lie in 0 to n - 1, as NextSequence adds 1 to it.
int32_t KzMessageTree::RandomBelow(int32_t n) {
    if (random) {
        return random->Random(n);
    }
    if (gKzGame) {
        return gKzGame->Random(n);
    }
    ownRandom = ownRandom * 1664525u + 1013904223u;
    // The upper 16 bits are scaled to the range instead of taking a remainder: an upper half of
    // 32768 with n = 5 gives 163840 >> 16 = 2.
    return static_cast<int32_t>(((ownRandom >> 16) * static_cast<uint32_t>(n)) >> 16);
}

// An unknown group returns 0 and kind 0, the same kind as an in-order group, so kind alone does
// not show that the group exists.
int32_t KzMessageTree::NextSequence(int32_t noun, int32_t verb, int32_t condition, int32_t* kind) {
    KzMessage* first = First(noun, verb, condition);
    if (kind) {
        *kind = first ? first->groupKind : 0;
    }
    if (!first) {
        return 0;
    }
    const int32_t count = first->sequenceCount;
    int32_t& position = first->sequencePosition;
    switch (first->groupKind) {
    case kKzGroupWrap: {
        const int32_t sequence = position;
        // With count 3, position 2 moves to 3 and position 3 back to 1. The parser refuses a count
        // below 1, so the remainder is defined.
        position = sequence % count + 1;
        return sequence;
    }
    case kKzGroupRandom:
        return 1 + RandomBelow(count);
    default:
        // The position may stand one past the count. With two messages, successive calls return 1,
        // 2, 0, 2, 0.
        if (position > count) {
            position = count; // past the end once; from now on the last again
            return 0;
        }
        return position++;
    }
}

KzMessage* KzMessageTree::FindByName(const char* name) {
    // The length is tested before the characters at fixed places are read, so a short name is
    // never read past its end.
    if (!name || std::strlen(name) != kKzSpeechNameLength || name[8] != '.' ||
        std::tolower(static_cast<unsigned char>(name[0])) != 's') {
        return nullptr;
    }
    // A bad digit gives -1 and fails here too, since Build accepts only files numbered 0 to 999.
    if (Base36(name + 1, 2) != file) {
        return nullptr;
    }
    const int32_t noun = Base36(name + 3, 3), verb = Base36(name + 6, 2);
    const int32_t condition = Base36(name + 9, 2), sequence = Base36(name + 11, 1);
    if (noun < 0 || verb < 0 || condition < 0 || sequence < 0) {
        return nullptr;
    }
    return Find(noun, verb, condition, sequence);
}

const char* KzMessageTree::FindFirst(const char* name) {
    KzMessage* m = FindByName(name);
    if (!m) {
        return nullptr;
    }
    // The cursor is kept in the message, so two walks over the same message disturb each other.
    m->referenceCursor = 0;
    return m->referenceCount > 0 ? m->references : nullptr;
}

const char* KzMessageTree::FindNext(const char* name) {
    KzMessage* m = FindByName(name);
    // With three references, FindFirst gives number 0 and the next calls 1, 2 and null. The cursor
    // then rests at 3, so further calls stay null until FindFirst starts again.
    if (!m || m->referenceCursor >= m->referenceCount) {
        return nullptr;
    }
    ++m->referenceCursor;
    if (m->referenceCursor >= m->referenceCount || m->referenceCursor >= kKzMaxReferences) {
        return nullptr;
    }
    return m->references + static_cast<size_t>(m->referenceCursor) * kKzReferenceSize;
}

void KzMessageTree::SpeechName(char* out, int32_t noun, int32_t verb, int32_t condition,
                               int32_t sequence) const {
    // Clamping keeps negative keys from reaching the digit table, but a key out of range yields
    // the name of another one: noun 40000 is written as 32767.
    KzMakeSpeechName(out, 's', file, std::clamp(noun, 0, kKzMaxNoun), std::clamp(verb, 0, kKzMaxVerb),
                     std::clamp(condition, 0, kKzMaxCondition), std::clamp(sequence, 0, kKzMaxSequence));
}

void KzMessageTree::SpeechName(char* out, const KzMessage& message) const {
    SpeechName(out, message.noun, message.verb, message.condition, message.sequence);
}

int32_t KzMessageTree::Count(int32_t noun, int32_t verb, int32_t condition) {
    const KzMessage* first = First(noun, verb, condition);
    return first ? first->sequenceCount : 0;
}

int32_t KzMessageTree::IsSequenceRun(int32_t noun, int32_t verb, int32_t condition) {
    const KzMessage* first = First(noun, verb, condition);
    return first && first->groupKind == kKzGroupInOrder && first->sequenceCount > 1 ? 1 : 0;
}

void KzMessageTree::ResetSequence(int32_t noun, int32_t verb, int32_t condition) {
    if (KzMessage* first = First(noun, verb, condition)) {
        first->sequencePosition = 1;
    }
}

void KzMessageTree::SetText(KzMessage& message, const char* text) {
    // The copy is made before the old text is freed, so text may point into the message's own
    // text, and a failed allocation leaves the message unchanged.
    char* copy = CopyOf(text);
    delete[] message.text;
    message.text = copy;
}

KzStateEntry* KzMessageTree::State(KzStateSlots& slots, const KzMessage& message) const {
    // Reserve comes first so that the slot has room for the entry. The message must be of this
    // tree, because its index is paired with this tree's file number.
    slots.Reserve(file, MessageCount());
    return slots.Entry(file, message.index);
}
