/*
 * Compiles tab-separated message sources into binary message resources. Each line is parsed into a
 * SourceMessage; the list is then sorted by its four keys, and the checks for duplicates, groups
 * and references run on the sorted list before a byte is written. Records, reference names and
 * texts grow in three separate buffers, because each record holds positions in the other two, and
 * are joined behind a header at the end. The folder version runs this for each .txt file and keys
 * the results by file number. The first error stops the work and is returned as text.
 */
#include "tools/formats/TvxMessageCompiler.h"

#include "game/frame/KzMessageFormat.h"
#include "tools/formats/TvxByteWriter.h"

#include <algorithm>
#include <charconv>
#include <filesystem>
#include <map>
#include <set>
#include <tuple>

namespace {

struct SourceMessage {
    int line = 0;
    int noun = 0, verb = 0, condition = 0, sequence = 0;
    // A kind of -1 means the source left it open with "-"; CheckGroups replaces it before the
    // records are written.
    int talker = 0, cel = 0, kind = -1;
    uint16_t flags = 0;
    std::vector<std::string> references;
    std::vector<std::tuple<int, int, int, int>> referenceKeys; // the same, as keys
    std::string text;                                          // Latin-1
};

// Cuts at no more than fields - 1 tabs, so the last part keeps any further ones. With ten fields,
// a tenth tab ends up in the message text, where DecodeText refuses it as a control character. The
// parts are views into the line and live only as long as the source.
std::vector<std::string_view> SplitTabs(std::string_view line, size_t fields) {
    std::vector<std::string_view> parts;
    while (parts.size() + 1 < fields) {
        const size_t tab = line.find('\t');
        if (tab == std::string_view::npos) {
            break;
        }
        parts.push_back(line.substr(0, tab));
        line.remove_prefix(tab + 1);
    }
    parts.push_back(line);
    return parts;
}

// Reads a whole decimal number; "-" stands for 0 and passes only where the range includes 0, so it
// is refused for a sequence, which starts at 1. A value out of range has already been stored when
// false is returned, so callers must not use it then.
bool Number(std::string_view text, int low, int high, int& value) {
    if (text == "-") {
        value = 0;
        return low <= 0 && 0 <= high;
    }
    const char* end = text.data() + text.size();
    const auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end && value >= low && value <= high;
}

// UTF-8 with the escapes \n, \t and \\ to the single-byte text of the game.
bool DecodeText(std::string_view in, std::string& out, std::string& error) {
    out.clear();
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned char c = static_cast<unsigned char>(in[i]);
        if (c == '\\') {
            if (i + 1 == in.size()) {
                error = "a lone \\ at the end of the text";
                return false;
            }
            const char e = in[++i];
            if (e == 'n') {
                out += '\n';
            } else if (e == 't') {
                out += '\t';
            } else if (e == '\\') {
                out += '\\';
            } else {
                error = std::string("unknown escape \\") + e;
                return false;
            }
            continue;
        }
        // Raw control characters are refused, so line breaks and tabs can enter the text only
        // through the escapes above.
        if (c < 0x80) {
            if (c < 0x20) {
                error = "control character in text";
                return false;
            }
            out += static_cast<char>(c);
            continue;
        }
        if ((c & 0xE0) == 0xC0 && i + 1 < in.size() &&
            (static_cast<unsigned char>(in[i + 1]) & 0xC0) == 0x80) {
            // A two-byte sequence carries five and six bits of the code: C3 A9 gives (3 << 6) |
            // 0x29 = 0xE9, the Latin-1 byte for é. Codes 128 to 159 fall through to the error.
            const unsigned code = ((c & 0x1Fu) << 6) | (static_cast<unsigned char>(in[i + 1]) & 0x3Fu);
            if (code >= 0xA0) {
                out += static_cast<char>(code);
                ++i;
                continue;
            }
        }
        error = "character outside the game's character set (Latin-1 from 160 up)";
        return false;
    }
    return true;
}

// Reads a comma-separated list such as "12/3/0/1,12/3/0/2". Each entry is kept twice in the same
// order: as the speech name that goes into the resource, and as keys, with which the caller checks
// that the message exists.
bool ParseReferences(std::string_view field, int fileNumber, SourceMessage& m, std::string& error) {
    std::vector<std::string>& out = m.references;
    if (field == "-") {
        return true;
    }
    while (!field.empty()) {
        const size_t comma = field.find(',');
        // When no comma is left, find gives npos and substr takes the whole rest.
        std::string_view one = field.substr(0, comma);
        field = comma == std::string_view::npos ? std::string_view() : field.substr(comma + 1);
        int keys[4] = {};
        int got = 0;
        while (got < 4) {
            const size_t slash = one.find('/');
            // This range only keeps the number bounded; the limits of each key are checked once
            // all four have been read.
            if (!Number(one.substr(0, slash), 0, 65535, keys[got])) {
                break;
            }
            ++got;
            if (slash == std::string_view::npos) {
                break;
            }
            one.remove_prefix(slash + 1);
        }
        if (got != 4 || keys[0] > kKzMaxNoun || keys[1] > kKzMaxVerb || keys[2] > kKzMaxCondition ||
            keys[3] < 1 || keys[3] > kKzMaxSequence) {
            error = "a reference is noun/verb/condition/sequence within the nameable range";
            return false;
        }
        char name[kKzSpeechNameLength + 1];
        KzMakeSpeechName(name, 's', fileNumber, keys[0], keys[1], keys[2], keys[3]);
        out.emplace_back(name);
        m.referenceKeys.emplace_back(keys[0], keys[1], keys[2], keys[3]);
    }
    // The message spells the limit out, so it has to follow a change of kKzMaxReferences.
    if (out.size() > static_cast<size_t>(kKzMaxReferences)) {
        error = "more than 50 references";
        return false;
    }
    return true;
}

// Fills m from one line, whose line number the caller has set already. The file number is needed
// here because it becomes part of each reference's speech name.
bool ParseLine(std::string_view line, int fileNumber, SourceMessage& m, std::string& error) {
    const std::vector<std::string_view> f = SplitTabs(line, 10);
    if (f.size() != 10) {
        error = "a message line has ten tab-separated fields";
        return false;
    }
    const bool keys = Number(f[0], 0, kKzMaxNoun, m.noun) && Number(f[1], 0, kKzMaxVerb, m.verb) &&
                      Number(f[2], 0, kKzMaxCondition, m.condition) &&
                      Number(f[3], 1, kKzMaxSequence, m.sequence);
    if (!keys) {
        error = "keys outside noun 0-32767, verb 0-1295, condition 0-1295, sequence 1-35";
        return false;
    }
    if (!Number(f[4], -32768, 32767, m.talker) || !Number(f[5], -32768, 32767, m.cel)) {
        error = "talker and portrait cel are 16-bit numbers";
        return false;
    }
    // The "-" has to be tested before Number, which would read it as 0 and lose the difference
    // between an open kind and kind 0.
    if (f[6] != "-" && !Number(f[6], 0, 2, m.kind)) {
        error = "group kind is 0, 1, 2 or -";
        return false;
    }
    if (f[7] != "-" && f[7] != "T") {
        error = "flags are T (terminal) or -";
        return false;
    }
    m.flags = f[7] == "T" ? kKzMessageTerminal : 0;
    return ParseReferences(f[8], fileNumber, m, error) && DecodeText(f[9], m.text, error);
}

// Needs the messages sorted by key, since a group is taken as a run of neighbours with equal noun,
// verb and condition. It also gives each message of the group the kind of the first.
bool CheckGroups(std::vector<SourceMessage>& messages, std::string& error) {
    for (size_t first = 0; first < messages.size();) {
        size_t end = first;
        while (end < messages.size() && messages[end].noun == messages[first].noun &&
               messages[end].verb == messages[first].verb &&
               messages[end].condition == messages[first].condition) {
            ++end;
        }
        int kind = 0;
        for (size_t i = first; i < end; ++i) {
            SourceMessage& m = messages[i];
            // The place in the run gives the expected sequence: the third message has i - first =
            // 2 and must be 3. Sequences 1, 2, 4 therefore fail at the third.
            if (m.sequence != static_cast<int>(i - first) + 1) {
                error =
                    "line " + std::to_string(m.line) + ": sequences of a group run 1, 2, 3 ... without gaps";
                return false;
            }
            if (i == first) {
                // An open kind on the first message means 0 for the group. Kinds 2, -, 2 pass as 2
                // throughout, while -, -, 2 fail on the third message.
                kind = m.kind < 0 ? 0 : m.kind;
            } else if (m.kind >= 0 && m.kind != kind) {
                error =
                    "line " + std::to_string(m.line) + ": group kind differs from the group's first message";
                return false;
            }
            m.kind = kind;
        }
        first = end;
    }
    return true;
}

} // namespace

bool TvxCompileMessages(std::string_view source, std::vector<uint8_t>& out, int& fileNumber,
                        std::string& error) {
    // -1 marks that no "@file" line has been read yet; it is tested for a second such line, for
    // messages that come too early and for a source without one.
    fileNumber = -1;
    std::vector<SourceMessage> messages;
    int lineNumber = 0;
    while (!source.empty()) {
        const size_t newline = source.find('\n');
        std::string_view line = source.substr(0, newline);
        source = newline == std::string_view::npos ? std::string_view() : source.substr(newline + 1);
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') {
            line.remove_suffix(1);
        }
        if (line.empty() || line.front() == '#') {
            continue;
        }
        std::string why;
        if (line.starts_with("@file ")) {
            // The test for an earlier number comes first, so a second "@file" line is refused
            // before Number can overwrite the value.
            if (fileNumber >= 0 || !Number(line.substr(6), 0, kKzMaxFileNumber, fileNumber)) {
                error = "line " + std::to_string(lineNumber) + ": one \"@file N\" line with N from 0 to 999";
                return false;
            }
            continue;
        }
        if (fileNumber < 0) {
            error = "line " + std::to_string(lineNumber) + ": \"@file N\" comes before the messages";
            return false;
        }
        SourceMessage m;
        // Sorting loses the source order, so later errors can name the line only from this copy.
        m.line = lineNumber;
        if (!ParseLine(line, fileNumber, m, why)) {
            error = "line " + std::to_string(lineNumber) + ": " + why;
            return false;
        }
        messages.push_back(std::move(m));
    }
    if (fileNumber < 0) {
        error = "no \"@file N\" line";
        return false;
    }
    const auto key = [](const SourceMessage& m) {
        return std::make_tuple(m.noun, m.verb, m.condition, m.sequence);
    };
    std::stable_sort(messages.begin(), messages.end(),
                     [&](const SourceMessage& a, const SourceMessage& b) { return key(a) < key(b); });
    for (size_t i = 1; i < messages.size(); ++i) {
        if (key(messages[i]) == key(messages[i - 1])) {
            error = "line " + std::to_string(messages[i].line) + ": the same keys as line " +
                    std::to_string(messages[i - 1].line);
            return false;
        }
    }
    if (!CheckGroups(messages, error)) {
        return false;
    }
    // A reference names a message of this file; one to a key the file lacks
    // would speak nothing.
    std::set<std::tuple<int, int, int, int>> present;
    // All keys are collected before the first lookup, so a reference may point to a message that
    // comes later.
    for (const SourceMessage& m : messages) {
        present.insert(key(m));
    }
    for (const SourceMessage& m : messages) {
        for (const auto& wanted : m.referenceKeys) {
            if (present.count(wanted) == 0) {
                const auto [noun, verb, condition, sequence] = wanted;
                error = "line " + std::to_string(m.line) + ": reference to " + std::to_string(noun) + "/" +
                        std::to_string(verb) + "/" + std::to_string(condition) + "/" +
                        std::to_string(sequence) + ", which is not in the file";
                return false;
            }
        }
    }
    // Sizes are counted ahead because every record, even the first of a group, stores the size of
    // its whole group.
    std::map<std::tuple<int, int, int>, int> groupSizes;
    for (const SourceMessage& m : messages) {
        ++groupSizes[{m.noun, m.verb, m.condition}];
    }
    TvxByteWriter records, references, pool;
    uint32_t referenceCount = 0;
    for (const SourceMessage& m : messages) {
        // A record takes 32 bytes: ten 16-bit values and three 32-bit ones. The order is the file
        // layout and must not change on its own.
        records.U16(static_cast<uint16_t>(m.noun));
        records.U16(static_cast<uint16_t>(m.verb));
        records.U16(static_cast<uint16_t>(m.condition));
        records.U16(static_cast<uint16_t>(m.sequence));
        records.I16(static_cast<int16_t>(m.talker));
        records.I16(static_cast<int16_t>(m.cel));
        records.I16(static_cast<int16_t>(m.kind));
        records.I16(static_cast<int16_t>(groupSizes[{m.noun, m.verb, m.condition}]));
        records.U16(m.flags);
        records.U16(static_cast<uint16_t>(m.references.size()));
        // This is an index into the reference list, not a byte offset. Messages with 2, 0 and 1
        // references store 0, 2 and 2, so the count beside it tells an empty list from a filled
        // one.
        records.U32(referenceCount);
        // The offset is taken before this text is added. Texts "Hi" and "No!" start at 0 and 3, as
        // the closing zero takes a byte that the stored length leaves out.
        records.U32(static_cast<uint32_t>(pool.Size()));
        records.U32(static_cast<uint32_t>(m.text.size()));
        for (const std::string& name : m.references) {
            references.Field(name, kKzReferenceSize);
        }
        referenceCount += static_cast<uint32_t>(m.references.size());
        pool.Bytes(m.text.data(), m.text.size());
        pool.U8(0);
    }
    TvxByteWriter w;
    // The header written here takes 4 + 2 + 2 + 4 * 4 = 24 bytes. The total below counts it
    // through kKzMessageHeaderSize, so a new field must change both.
    w.Bytes(kKzMessageMagic, 4);
    w.U16(kKzMessageVersion);
    w.U16(static_cast<uint16_t>(fileNumber));
    w.U32(static_cast<uint32_t>(messages.size()));
    w.U32(referenceCount);
    w.U32(static_cast<uint32_t>(pool.Size()));
    w.U32(static_cast<uint32_t>(kKzMessageHeaderSize + records.Size() + references.Size() + pool.Size()));
    w.Bytes(records.bytes.data(), records.Size());
    w.Bytes(references.bytes.data(), references.Size());
    w.Bytes(pool.bytes.data(), pool.Size());
    // out is replaced only here, so a failed compile leaves it as it was, though fileNumber may
    // have changed.
    out = std::move(w.bytes);
    return true;
}

// Adds to out without clearing it, so a number already in the map counts as a duplicate. After a
// failure the files compiled before it remain there.
bool TvxCompileMessageFolder(const std::string& folder, std::map<int, std::vector<uint8_t>>& out,
                             std::string& error) {
    std::vector<std::filesystem::path> sources;
    std::error_code ec;
    // With the error code passed in, a failed step ends the loop instead of throwing, and the test
    // after the loop tells that from a normal end.
    for (std::filesystem::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (it->is_regular_file() && it->path().extension() == ".txt") {
            sources.push_back(it->path());
        }
    }
    if (ec) {
        error = "cannot read " + folder + ": " + ec.message();
        return false;
    }
    // Directory order is unspecified; sorting makes the file named in an error the same on each
    // run.
    std::sort(sources.begin(), sources.end());
    for (const std::filesystem::path& path : sources) {
        std::vector<uint8_t> text;
        std::string why;
        if (!TvxReadFile(path.string(), text, &why)) {
            error = "cannot read " + path.string() + ": " + why;
            return false;
        }
        std::vector<uint8_t> compiled;
        int number = 0;
        if (!TvxCompileMessages(std::string_view(reinterpret_cast<const char*>(text.data()), text.size()),
                                compiled, number, error)) {
            error = path.string() + ": " + error;
            return false;
        }
        // emplace does not overwrite, so of two sources with one number the earlier path stays and
        // the later is reported.
        if (!out.emplace(number, std::move(compiled)).second) {
            error =
                path.string() + ": message file " + std::to_string(number) + " has another source already";
            return false;
        }
    }
    return true;
}
