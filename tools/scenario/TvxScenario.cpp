/*
 * Parses the text of a scenario, one statement a line, into a TvxScenario that says where and in
 * what state a game begins. Each line is checked for length and control characters, split into
 * words and handed to a reader, which checks the values against the game's own tables and stores
 * them. The reader remembers which statements and items it has seen, so one reader must take all
 * the lines of a text, and its closing check comes after the last. Parsing stops at the first
 * fault with a single message.
 */
#include "tools/scenario/TvxScenario.h"

#include "game/frame/GameStateBlock.h"
#include "game/frame/KzSaveGame.h"
#include "game/rooms/host/KzRoomModule.h"
#include "game/ui/KzInventoryMgr.h"
#include "game/world/KzWorldMgr.h"
#include "platform/files/PlatFile.h"
#include "tools/formats/TvxByteWriter.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <algorithm>
#include <set>

namespace {

// Accepted as a previous room without a lookup in the room table.
constexpr int32_t kOverlandMap = 900;
constexpr int32_t kMostView = 255;
constexpr int32_t kMostEntry = 255;
constexpr int32_t kMostDay = 1000000;
// Exclusive bound: a time of day stays below it.
constexpr double kDay = 86400.0;

// Runs of spaces and tabs count as one separator, and those at the ends are ignored. A blank line
// gives an empty list, which the caller must test before it reads the first word.
std::vector<std::string> iWords(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) {
            ++at;
        }
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t') {
            ++at;
        }
        if (at > start) {
            words.emplace_back(line.substr(start, at - start));
        }
    }
    return words;
}

// Leaves out alone on failure, so a caller's default survives. The bounds must fit 32 bits, as the
// value is narrowed without another check.
bool iNumber(const std::string& word, long long least, long long most, int32_t& out) {
    long long value = 0;
    if (!TvxParseNumber(word.c_str(), least, most, value)) {
        return false;
    }
    out = static_cast<int32_t>(value);
    return true;
}

// Appends to out, two digits a byte, high digit first: "3c" gives 3 * 16 + 12 = 60. Digits may be
// of either case. On a bad digit the bytes before it stay in out, so the caller has to give up the
// whole result.
bool iHexBytes(const std::string& word, std::vector<uint8_t>& out) {
    if (word.size() % 2 != 0) {
        return false;
    }
    const auto nibble = [](char c) -> int {
        return c >= '0' && c <= '9'   ? c - '0'
               : c >= 'a' && c <= 'f' ? c - 'a' + 10
               : c >= 'A' && c <= 'F' ? c - 'A' + 10
                                      : -1;
    };
    for (size_t i = 0; i < word.size(); i += 2) {
        const int high = nibble(word[i]);
        const int low = nibble(word[i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        out.push_back(static_cast<uint8_t>(high << 4 | low));
    }
    return true;
}

// The statements, one at a time, into the scenario; false with the reason.
class iReader {
public:
    explicit iReader(TvxScenario& out) : out(out) {}

    // Needs at least one word. A false result always comes with a reason in why, to which the
    // caller adds the line number.
    bool Take(const std::vector<std::string>& words, std::string& why) {
        const std::string& name = words[0];
        const size_t args = words.size() - 1;
        // These three may stand on several lines, so they branch off before the check for repeats.
        if (name == "flag" || name == "item" || name == "state") {
            return Repeated(name, words, args, why);
        }
        if (!seen.insert(name).second) {
            return Fail(why, "'" + name + "' is given twice");
        }
        if (name == "room") {
            if (args < 1 || args > 3) {
                return Fail(why, "room takes ROOM [VIEW [ENTRY]]");
            }
            // A view or entry point that is left out stays 0.
            int32_t v[3] = {0, 0, 0};
            // The order of the tests matters: the number is parsed into v[0] first, and only a
            // valid one reaches the two lookups.
            if (!iNumber(words[1], 0, 9999, v[0]) || KzWorldMgr::FindRoomIndex(v[0]) < 0 ||
                !KzHasSceneModule(v[0])) {
                return Fail(why, "room " + words[1] + " is no room of the game with a scene module");
            }
            if ((args >= 2 && !iNumber(words[2], 0, kMostView, v[1])) ||
                (args == 3 && !iNumber(words[3], 0, kMostEntry, v[2]))) {
                return Fail(why, "a view and an entry point are 0-255");
            }
            out.room = KzRoomTarget{v[0], v[1], v[2]};
            hasRoom = true;
            return true;
        }
        // 0 and the overland map pass as they are; any other number must be in the room table.
        if (name == "previous") {
            int32_t room = 0;
            if (args != 1 || !iNumber(words[1], 0, 9999, room) ||
                (room != 0 && room != kOverlandMap && KzWorldMgr::FindRoomIndex(room) < 0)) {
                return Fail(why, "previous takes 0, 900 or a room of the game");
            }
            out.previousRoom = room;
            return true;
        }
        if (name == "network") {
            // The word alone turns it on.
            int32_t on = 1;
            if (args > 1 || (args == 1 && !iNumber(words[1], 0, 1, on))) {
                return Fail(why, "network takes nothing, 0 or 1");
            }
            out.network = on != 0;
            return true;
        }
        if (name == "difficulty") {
            return One(words, 0, 100, out.difficulty, why, "difficulty is 0-100");
        }
        if (name == "day") {
            return One(words, 1, kMostDay, out.day, why, "day is 1-1000000");
        }
        if (name == "money") {
            return One(words, 0, KzInventoryMgr::kMaxCount, out.money, why, "money is 0-65535 coins");
        }
        if (name == "time") {
            char* end = nullptr;
            errno = 0;
            // A wrong number of words skips the conversion and leaves end null; the test below
            // checks args first, so it never reads through it.
            const double t = args == 1 ? std::strtod(words[1].c_str(), &end) : -1.0;
            // An end still at the start means no digits, and one short of the terminator means
            // trailing text such as "12:30". The finite test is needed for "nan", which strtod
            // accepts and which would pass both range comparisons.
            if (args != 1 || end == words[1].c_str() || *end != '\0' || errno != 0 || !std::isfinite(t) ||
                t < 0.0 || t >= kDay) {
                return Fail(why, "time is seconds since midnight, 0 to less than 86400");
            }
            out.timeOfDay = t;
            return true;
        }
        return Fail(why, "unknown statement '" + name + "'");
    }

    // To be called once every line has been taken. The room is the one statement a scenario must
    // have; the others keep the defaults of TvxScenario.
    bool Finish(std::string& why) const {
        if (!hasRoom) {
            return Fail(why, "a scenario names its room (room ROOM [VIEW [ENTRY]])");
        }
        return true;
    }

private:
    static bool Fail(std::string& why, std::string text) {
        why = std::move(text);
        return false;
    }

    // For statements with exactly one number. A missing word, an extra word and a bad number all
    // give the same text, and the target keeps its value.
    bool One(const std::vector<std::string>& words, long long least, long long most, int32_t& into,
             std::string& why, const char* text) const {
        if (words.size() != 2 || !iNumber(words[1], least, most, into)) {
            return Fail(why, text);
        }
        return true;
    }

    bool Repeated(const std::string& name, const std::vector<std::string>& words, size_t args,
                  std::string& why) {
        if (name == "flag") {
            int32_t flag = 0;
            int32_t on = 1;
            if (args < 1 || args > 2 || !iNumber(words[1], 0, GameStateBlock::kFlagCount - 1, flag) ||
                (args == 2 && !iNumber(words[2], 0, 1, on))) {
                return Fail(why, "flag takes a flag 0-735 and 0 or 1");
            }
            // Repeats of one flag are not refused: each line adds a pair, in the order of the
            // text.
            out.flags.emplace_back(flag, on != 0);
            return true;
        }
        if (name == "item") {
            int32_t item = 0;
            int32_t count = 1;
            // The numeric range is only a coarse limit; the item table decides which numbers are
            // real.
            if (args < 1 || args > 2 || !iNumber(words[1], 0, 999999, item) ||
                !KzInventoryMgr::IsItem(item)) {
                return Fail(why, "item takes an item of the table (101101-101607) and a count");
            }
            if (item == KzInventoryMgr::kMoney) {
                return Fail(why, "coins are given by 'money'");
            }
            // The upper bound depends on the kind of item. A count that is left out is 1, which
            // suits both kinds, and a count of 0 is refused.
            const long long most = KzInventoryMgr::IsSpell(item) ? 1 : KzInventoryMgr::kMaxCount;
            if (args == 2 && !iNumber(words[2], 1, most, count)) {
                return Fail(why, "an item's count is 1-65535, a spell's 1");
            }
            // Items are refused when repeated rather than added up, so each one appears in the
            // list once.
            if (!items.insert(item).second) {
                return Fail(why, "item " + words[1] + " is given twice");
            }
            out.items.push_back(TvxScenarioItem{item, count});
            return true;
        }
        // state HEX...: more bytes of the room's state block.
        if (args < 1) {
            return Fail(why, "state takes bytes in hexadecimal");
        }
        // Created by the first state line, so a scenario without one stays distinct from one that
        // gives bytes. Later lines append: "state 01 02" and then "state 0304" make the four bytes
        // 1, 2, 3, 4.
        if (!out.state) {
            out.state.emplace();
        }
        for (size_t i = 1; i < words.size(); ++i) {
            if (!iHexBytes(words[i], *out.state)) {
                return Fail(why, "state takes bytes in hexadecimal, two digits each");
            }
        }
        // Measured on the total of all state lines so far, not on this line alone.
        if (out.state->size() > KzSaveImage::kMostRoomState) {
            return Fail(why, "a room's state block holds at most 176 bytes");
        }
        return true;
    }

    // Refers to the caller's scenario, which must outlive the reader.
    TvxScenario& out;
    // Names of the statements that may be given once.
    std::set<std::string> seen;
    std::set<int32_t> items;
    // Set only after the room line has passed all its checks.
    bool hasRoom = false;
};

} // namespace

// Starts from a fresh scenario, so nothing of an earlier parse remains. After a failure out holds
// the statements before the faulty line and should not be used.
bool TvxParseScenario(std::string_view text, TvxScenario& out, std::string& error) {
    out = TvxScenario{};
    if (text.size() > TvxScenario::kMostFile) {
        error = "a scenario is at most 1 MB";
        return false;
    }
    iReader reader(out);
    int line = 0;
    size_t at = 0;
    while (at < text.size()) {
        ++line;
        size_t end = text.find('\n', at);
        std::string_view row =
            text.substr(at, end == std::string_view::npos ? std::string_view::npos : end - at);
        // Moves past the newline before the row is looked at, so the continue below can't stall
        // the loop. A newline at the very end of the text starts no further line.
        at = end == std::string_view::npos ? text.size() : end + 1;
        // Accepts files with CRLF line ends. Only one carriage return at the end is dropped; any
        // other is refused as a control character.
        if (!row.empty() && row.back() == '\r') {
            row.remove_suffix(1);
        }
        std::string why;
        if (row.size() > TvxScenario::kMostLine) {
            why = "a line is at most 1024 characters";
        } else if (std::any_of(row.begin(), row.end(), [](char c) {
                       // Without the cast, bytes from 128 up would be negative where char is
                       // signed and count as control characters; with it, UTF-8 text passes. The
                       // test covers comment lines too.
                       return (static_cast<unsigned char>(c) < 32 && c != '\t') || c == 127;
                   })) {
            why = "a control character";
        } else {
            const std::vector<std::string> words = iWords(row);
            // A comment needs '#' at the start of its first word. Further along a line it is an
            // ordinary word, so "day 3 #x" fails for having too many.
            if (words.empty() || words[0][0] == '#' || reader.Take(words, why)) {
                continue;
            }
        }
        error = "line " + std::to_string(line) + ": " + why;
        return false;
    }
    // A missing room belongs to no line, so this error carries no line number.
    return reader.Finish(error);
}

bool TvxReadScenario(const std::string& path, TvxScenario& out, std::string& error) {
    std::vector<uint8_t> bytes;
    std::string why;
    // The size limit is passed to the read as well, so the limit in the parser matters mainly for
    // text that comes from elsewhere.
    if (!PlatReadWholeFile(path, bytes, static_cast<int64_t>(TvxScenario::kMostFile), &why)) {
        error = "cannot read " + path + ": " + why;
        return false;
    }
    if (!TvxParseScenario(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out,
                          error)) {
        error = path + ": " + error;
        return false;
    }
    return true;
}
