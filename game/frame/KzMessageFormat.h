// The message file (resource type 7): a header, a sorted table of fixed-size
// message records, a table of 13-byte references and a pool of texts (layout
// in docs/formats/messages.md). Decoding and checking only; the message tree
// builds its records from the result, and the message compiler writes files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

constexpr uint8_t kKzMessageMagic[4] = {'K', 'Z', 'M', 'S'};
constexpr uint16_t kKzMessageVersion = 1;
constexpr size_t kKzMessageHeaderSize = 24;
constexpr size_t kKzMessageRecordSize = 32;
constexpr size_t kKzReferenceSize = 13;
constexpr int kKzMaxReferences = 50;
constexpr uint16_t kKzMessageTerminal = 1; // flag bit 0

// Group kinds, kept on a group's first message (sequence 1).
enum KzGroupKind : int16_t { kKzGroupInOrder = 0, kKzGroupWrap = 1, kKzGroupRandom = 2 };

// The speech name is one letter, then in base 36 (0-9, a-z) the file in two
// digits, the noun in three and the verb in two, a point, the condition in two
// and the sequence in one: "s4g00101.010". Keys beyond these ranges cannot be
// named, so neither the compiler nor the reader accepts them. Nouns stop at
// 32767 because callers pass keys on as 16-bit signed values.
constexpr int kKzMaxFileNumber = 999;
constexpr int kKzMaxNoun = 32767;
constexpr int kKzMaxVerb = 36 * 36 - 1;
constexpr int kKzMaxCondition = 36 * 36 - 1;
constexpr int kKzMaxSequence = 35;
constexpr size_t kKzSpeechNameLength = 12;

// Writes the 12 characters and a terminating zero into out.
void KzMakeSpeechName(char* out, char letter, int file, int noun, int verb, int condition, int sequence);

struct KzMessageFileRecord {
    uint16_t noun = 0, verb = 0, condition = 0, sequence = 0;
    int16_t talker = 0, portraitCel = 0, groupKind = 0, sequenceCount = 0;
    uint16_t flags = 0, referenceCount = 0;
    uint32_t firstReference = 0;
    uint32_t textOffset = 0, textLength = 0;
};

// A checked message file; the pointers point into the bytes given to the
// parser and stay valid as long as they do.
struct KzMessageFileView {
    uint16_t fileNumber = 0;
    std::vector<KzMessageFileRecord> records;
    const char* references = nullptr; // referenceTotal x 13 bytes, each zero-ended
    uint32_t referenceTotal = 0;
    const char* texts = nullptr; // each text zero-ended at offset + length

    const char* Text(const KzMessageFileRecord& r) const { return texts + r.textOffset; }
    const char* Reference(const KzMessageFileRecord& r, int i) const {
        return references + (r.firstReference + i) * kKzReferenceSize;
    }
};

// The order of the record table: noun, verb, condition, sequence.
int KzCompareMessageKey(int noun, int verb, int condition, int sequence, const KzMessageFileRecord& r);

bool KzParseMessageFile(const uint8_t* data, size_t size, KzMessageFileView& out, std::string& error);
