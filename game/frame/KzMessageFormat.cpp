/*
 * Builds speech names, orders message keys and turns the bytes of a message file into a checked
 * view. Parsing goes through the header, the size sums, the references, the records and last the
 * group counts, and later stages rely on earlier ones: no computed position is read until the sums
 * match the file size. A failed check leaves its reason in error and the view empty. On success
 * the records are decoded copies, while references and texts still lie in the caller's bytes.
 */
#include "game/frame/KzMessageFormat.h"

#include "game/frame/KzByteReader.h"

#include <cstring>

namespace {

// Fills a fixed width from the last digit backwards, with leading zeros and no terminator: 64 in
// three digits gives "01s". A negative value would index outside the table, and digits beyond the
// width are dropped.
void Base36(char* out, int value, int digits) {
    static const char kDigits[] = "0123456789abcdefghijklmnopqrstuvwxyz";
    for (int i = digits - 1; i >= 0; --i) {
        out[i] = kDigits[value % 36];
        value /= 36;
    }
}

bool IsNameCharacter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
}

bool Fail(std::string& error, const std::string& text) {
    error = text;
    return false;
}

bool CheckRecord(const KzMessageFileRecord& r, uint32_t referenceTotal, uint32_t poolSize, const char* pool,
                 std::string& error) {
    if (r.noun > kKzMaxNoun || r.verb > kKzMaxVerb || r.condition > kKzMaxCondition || r.sequence < 1 ||
        r.sequence > kKzMaxSequence) {
        return Fail(error, "keys outside the nameable range");
    }
    // Kind and count are checked on a group's first message only; on later records they may hold
    // anything.
    if (r.sequence == 1 && (r.groupKind < kKzGroupInOrder || r.groupKind > kKzGroupRandom ||
                            r.sequenceCount < 1 || r.sequenceCount > kKzMaxSequence)) {
        return Fail(error, "bad group kind or sequence count");
    }
    if ((r.flags & ~kKzMessageTerminal) != 0) {
        return Fail(error, "unknown flags");
    }
    // The sum is taken in 64 bits because a firstReference near the 32-bit limit would otherwise
    // wrap to a small number and pass.
    if (r.referenceCount > kKzMaxReferences ||
        static_cast<uint64_t>(r.firstReference) + r.referenceCount > referenceTotal) {
        return Fail(error, "references outside the reference table");
    }
    // Equality fails too, since the ending zero must lie in the pool: with 10 bytes, offset 4
    // allows a length of at most 5.
    if (static_cast<uint64_t>(r.textOffset) + r.textLength >= poolSize) {
        return Fail(error, "text outside the text pool");
    }
    // No zero may stand inside the text, so its strlen equals textLength and a later copy as a C
    // string is complete.
    if (pool[r.textOffset + r.textLength] != 0 ||
        std::memchr(pool + r.textOffset, 0, r.textLength) != nullptr) {
        return Fail(error, "text not zero-ended at its length");
    }
    return true;
}

} // namespace

// File 160 is 4 x 36 + 16, written "4g"; with letter 's' and all four keys 1 the name is
// "s4g00101.011". Keys must already be in range, as nothing is checked here.
void KzMakeSpeechName(char* out, char letter, int file, int noun, int verb, int condition, int sequence) {
    out[0] = letter;
    Base36(out + 1, file, 2);
    Base36(out + 3, noun, 3);
    Base36(out + 6, verb, 2);
    out[8] = '.';
    Base36(out + 9, condition, 2);
    Base36(out + 11, sequence, 1);
    out[12] = 0;
}

int KzCompareMessageKey(int noun, int verb, int condition, int sequence, const KzMessageFileRecord& r) {
    const int a[4] = {noun, verb, condition, sequence};
    const int b[4] = {r.noun, r.verb, r.condition, r.sequence};
    for (int i = 0; i < 4; ++i) {
        if (a[i] != b[i]) {
            return a[i] < b[i] ? -1 : 1;
        }
    }
    return 0;
}

bool KzParseMessageFile(const uint8_t* data, size_t size, KzMessageFileView& out, std::string& error) {
    out = KzMessageFileView();
    if (!KzCheckMagic(data, size, kKzMessageHeaderSize, kKzMessageMagic, "message file", error)) {
        return false;
    }
    KzByteReader in(data + 4, size - 4);
    const uint16_t version = in.U16();
    const uint16_t fileNumber = in.U16();
    const uint32_t recordCount = in.U32();
    const uint32_t referenceTotal = in.U32();
    const uint32_t poolSize = in.U32();
    const uint32_t declaredSize = in.U32();
    if (version != kKzMessageVersion) {
        return Fail(error, "unsupported message file version " + std::to_string(version));
    }
    if (fileNumber > kKzMaxFileNumber) {
        return Fail(error, "message file number out of range");
    }
    // The counts are widened before multiplying so that a huge one cannot wrap to a matching size.
    // Two records, one reference and a pool of 10 bytes need 24 + 64 + 13 + 10 = 111 bytes.
    const uint64_t expected = kKzMessageHeaderSize +
                              static_cast<uint64_t>(recordCount) * kKzMessageRecordSize +
                              static_cast<uint64_t>(referenceTotal) * kKzReferenceSize + poolSize;
    if (declaredSize != size || expected != size) {
        return Fail(error, "counts and sizes do not fit the file size " + std::to_string(size));
    }
    const size_t referencesAt =
        kKzMessageHeaderSize + static_cast<size_t>(recordCount) * kKzMessageRecordSize;
    const size_t poolAt = referencesAt + static_cast<size_t>(referenceTotal) * kKzReferenceSize;
    const char* references = reinterpret_cast<const char*>(data + referencesAt);
    const char* pool = reinterpret_cast<const char*>(data + poolAt);
    for (uint32_t i = 0; i < referenceTotal; ++i) {
        const char* name = references + i * kKzReferenceSize;
        bool good = name[kKzSpeechNameLength] == 0;
        for (size_t c = 0; c < kKzSpeechNameLength && good; ++c) {
            good = IsNameCharacter(name[c]);
        }
        if (!good) {
            return Fail(error, "reference " + std::to_string(i) + " is not a speech name");
        }
    }
    out.records.resize(recordCount);
    for (uint32_t i = 0; i < recordCount; ++i) {
        KzMessageFileRecord& r = out.records[i];
        r.noun = in.U16();
        r.verb = in.U16();
        r.condition = in.U16();
        r.sequence = in.U16();
        r.talker = in.I16();
        r.portraitCel = in.I16();
        r.groupKind = in.I16();
        r.sequenceCount = in.I16();
        r.flags = in.U16();
        r.referenceCount = in.U16();
        r.firstReference = in.U32();
        r.textOffset = in.U32();
        r.textLength = in.U32();
        std::string why;
        if (!in.Ok() || !CheckRecord(r, referenceTotal, poolSize, pool, why)) {
            out = KzMessageFileView();
            return Fail(error, "message " + std::to_string(i) + ": " + (in.Ok() ? why : "truncated"));
        }
        // Equal keys fail as well, so a key names one record and the binary search in
        // KzMessageTree::Find can rely on the order.
        if (i > 0 && KzCompareMessageKey(r.noun, r.verb, r.condition, r.sequence, out.records[i - 1]) <= 0) {
            out = KzMessageFileView();
            return Fail(error, "message " + std::to_string(i) + ": records not in ascending key order");
        }
        // A later sequence must follow its predecessor; the first record has none.
        if (r.sequence > 1 && (i == 0 || KzCompareMessageKey(r.noun, r.verb, r.condition, r.sequence - 1,
                                                             out.records[i - 1]) != 0)) {
            out = KzMessageFileView();
            return Fail(error, "message " + std::to_string(i) + ": a gap in the sequences of its group");
        }
    }
    // Each group's count on its first record is the number of its records.
    for (uint32_t i = 0; i < recordCount; ++i) {
        const KzMessageFileRecord& r = out.records[i];
        // For a first record at i = 4 with count 3, last is 6: record 6 must have sequence 3, and
        // record 7, if there is one, sequence 1. The gap check above ensures that record 6 is then
        // of the same group. On later records the result is ignored.
        const uint32_t last = i + r.sequenceCount - 1;
        const bool fits = last < recordCount && out.records[last].sequence == r.sequenceCount &&
                          (last + 1 == recordCount || out.records[last + 1].sequence == 1);
        if (r.sequence == 1 && !fits) {
            out = KzMessageFileView();
            return Fail(error, "message " + std::to_string(i) + ": sequence count differs from its group");
        }
    }
    out.fileNumber = fileNumber;
    out.references = references;
    out.referenceTotal = referenceTotal;
    out.texts = pool;
    return true;
}
