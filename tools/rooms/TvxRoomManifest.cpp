/*
 * Reads the text of a room manifest line by line into a TvxRoomManifest, gathering every complaint
 * as "file:line: reason" instead of stopping at the first. Each line is cut at its #, split into
 * words and matched against the kStatements table, whose handler reads the words through iWords
 * and adds to the manifest. iReader carries the current room and view from line to line, so a wall
 * or a graphic belongs to the room or view statement above it. Names of surfaces and geometry are
 * resolved at once to indexes and must be declared earlier; links between rooms, and gaps in
 * numbering, are checked after the last line. The result is usable only when no error was added.
 */
#include "tools/rooms/TvxRoomManifest.h"

#include "game/frame/KzMath.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <utility>

namespace {

// Coordinates, heights and distances stay within this of the origin.
constexpr double kFar = 100000.0;
constexpr int kMostRegions = 4096;
constexpr int kMostEntries = 1024;
constexpr int kMostViews = 10;
// Eight surfaces of 32 shades each make 256 colours, a full palette, so raising this needs fewer
// shades per surface.
constexpr int kMostSurfaces = 8;
constexpr int kMostGraphics = 64;
constexpr int kMostTwinkles = 4096;
constexpr int kMostPoints = 64;

// The words of one statement, read from the left; every reader records the
// first fault and turns false from then on, so a handler checks once.
class iWords {
public:
    iWords(std::vector<std::string> words, TvxManifestPlace place)
        : words(std::move(words)), place(std::move(place)) {}

    const TvxManifestPlace& Place() const { return place; }
    bool More() const { return next < words.size(); }
    bool Ok() const { return fault.empty(); }
    const std::string& Fault() const { return fault; }
    // An empty fault means all is well, so the reason passed in must not be empty. Later reasons
    // are dropped because they tend to follow from the first one.
    void Fail(const std::string& why) {
        if (fault.empty()) {
            fault = why;
        }
    }
    // The next word is this one (taken when it is).
    bool Take(std::string_view word) {
        // A word that does not match stays in place, which lets the option loops try one keyword
        // after another. The fault is not looked at here, so callers test Ok() before they rely on
        // what was read.
        if (More() && words[next] == word) {
            ++next;
            return true;
        }
        return false;
    }
    const std::string& Peek() const {
        // Returned by reference when the words have run out, so it has to outlive the call.
        static const std::string none;
        return More() ? words[next] : none;
    }
    // The whole word must read as a number: "12" and "1e3" count, "90deg" and "shade" do not.
    // Lists of numbers without a count use this to find their end. A word such as "1.5" counts
    // too, and Int then refuses it with a proper message.
    bool PeekNumber() const {
        if (!More()) {
            return false;
        }
        char* end = nullptr;
        std::strtod(words[next].c_str(), &end);
        return end != words[next].c_str() && *end == '\0';
    }
    std::string Word(const char* what) {
        if (!More()) {
            Fail("missing " + std::string(what));
            return {};
        }
        // Handed out even after an earlier fault; the numeric readers then return zero without
        // parsing it, so only the first fault is reported.
        return words[next++];
    }
    // Base 0 lets hexadecimal through, so "0x20" is 32, and a leading zero means octal, so "010"
    // is 8. IntList reads base 10 only. The callers' limits fit an int, which keeps the final cast
    // lossless.
    int Int(const char* what, long long low, long long high) {
        const std::string w = Word(what);
        if (!Ok()) {
            return 0;
        }
        char* end = nullptr;
        // strtoll sets errno on overflow but does not clear it on success, so an old value would
        // make a good number look bad.
        errno = 0;
        const long long v = std::strtoll(w.c_str(), &end, 0);
        if (end == w.c_str() || *end != '\0' || errno != 0 || v < low || v > high) {
            Fail(std::string(what) + " \"" + w + "\" is not a whole number from " + std::to_string(low) +
                 " to " + std::to_string(high));
            return 0;
        }
        return static_cast<int>(v);
    }
    double Number(const char* what, double low = -kFar, double high = kFar) {
        const std::string w = Word(what);
        if (!Ok()) {
            return 0.0;
        }
        return Parse(w, what, low, high, false);
    }
    // Radians, or degrees with the suffix "deg".
    double Angle(const char* what) {
        const std::string w = Word(what);
        if (!Ok()) {
            return 0.0;
        }
        // The limits apply after the change to radians and allow two turns either way: 720deg
        // becomes four pi and passes, 721deg is refused.
        return Parse(w, what, -4.0 * KzMath::pi, 4.0 * KzMath::pi, true);
    }
    // A list of whole numbers, separated by commas and ranges "a-b".
    std::vector<int> IntList(const char* what, int low, int high) {
        std::vector<int> out;
        const std::string w = Word(what);
        size_t at = 0;
        // The test includes the position just past the last character, so a trailing comma leaves
        // an empty part, which ParseInt refuses. For "1-3,7" the parts are "1-3" and "7", giving
        // 1, 2, 3, 7. Order and repeats are kept as written.
        while (Ok() && at <= w.size()) {
            const size_t comma = std::min(w.find(',', at), w.size());
            const std::string part = w.substr(at, comma - at);
            // The search starts at the second character so that a leading minus is taken as a sign
            // and not as a range.
            const size_t dash = part.find('-', 1);
            int first = 0;
            int last = 0;
            if (!ParseInt(part.substr(0, dash), first) ||
                (dash != std::string::npos && !ParseInt(part.substr(dash + 1), last)) || first < low ||
                first > high || (dash != std::string::npos && (last < first || last > high))) {
                Fail(std::string(what) + " \"" + w + "\" is not a list of numbers from " +
                     std::to_string(low) + " to " + std::to_string(high));
                break;
            }
            for (int v = first; v <= (dash == std::string::npos ? first : last); ++v) {
                out.push_back(v);
            }
            at = comma + 1;
        }
        return out;
    }
    void End() {
        if (Ok() && More()) {
            Fail("unexpected \"" + words[next] + "\"");
        }
    }

private:
    // Leaves out untouched when it returns false. The limit of a million either way lets the long
    // fit an int on every platform.
    static bool ParseInt(const std::string& text, int& out) {
        char* end = nullptr;
        errno = 0;
        const long v = std::strtol(text.c_str(), &end, 10);
        if (text.empty() || end == text.c_str() || *end != '\0' || errno != 0 || v < -1000000 ||
            v > 1000000) {
            return false;
        }
        out = static_cast<int>(v);
        return true;
    }
    double Parse(const std::string& w, const char* what, double low, double high, bool angle) {
        std::string digits = w;
        double scale = 1.0;
        // The size test keeps at least one character before the suffix, so a bare "deg" falls
        // through and is refused as not a number.
        if (angle && digits.size() > 3 && digits.compare(digits.size() - 3, 3, "deg") == 0) {
            digits.resize(digits.size() - 3);
            // The negative value is only a mark that the word was in degrees; it is never
            // multiplied in.
            scale = -1.0;
        }
        char* end = nullptr;
        double v = std::strtod(digits.c_str(), &end);
        // strtod also accepts "inf" and "nan" and turns an overflow such as 1e999 into infinity.
        // The finite test stops these, and it must come before the range check because a NaN
        // passes both comparisons there.
        if (end == digits.c_str() || *end != '\0' || !std::isfinite(v)) {
            Fail(std::string(what) + " \"" + w + "\" is not a number");
            return 0.0;
        }
        if (scale < 0.0) {
            v = v / 180.0 * KzMath::pi; // 90deg is exactly half of pi
        }
        if (v < low || v > high) {
            Fail(std::string(what) + " \"" + w + "\" is out of range");
            return 0.0;
        }
        return v;
    }

    std::vector<std::string> words;
    size_t next = 0;
    TvxManifestPlace place;
    std::string fault;
};

// Where a statement may stand: kManifest anywhere, also between the lines of a room; kRoom once a
// room statement was accepted; kView once that room has a view.
enum iScope { kManifest, kRoom, kView };

// The reader's state while it walks the statements.
struct iReader {
    TvxRoomManifest& out;
    std::vector<std::string>& errors;
    // Points into out.rooms and is null before the first accepted room. It stays valid only
    // because the vector never grows beyond its reserve.
    TvxManifestRoom* room = nullptr;
    // Points at the last element of the room's views. iRoom clears it and iView sets it anew after
    // each push, since that vector may move its elements.
    TvxManifestView* view = nullptr;
    bool remapped = false; // the current room takes another's record and regions

    void Error(const TvxManifestPlace& at, const std::string& why) {
        errors.push_back(TvxPlaceText(at) + ": " + why);
    }
};

// Carriage returns separate words too, so files with Windows line ends read the same. Runs of
// separators yield no empty words, and a blank line yields an empty list.
std::vector<std::string> iSplit(std::string_view line) {
    std::vector<std::string> words;
    size_t at = 0;
    while (at < line.size()) {
        while (at < line.size() && (line[at] == ' ' || line[at] == '\t' || line[at] == '\r')) {
            ++at;
        }
        const size_t start = at;
        while (at < line.size() && line[at] != ' ' && line[at] != '\t' && line[at] != '\r') {
            ++at;
        }
        if (at > start) {
            words.emplace_back(line.substr(start, at - start));
        }
    }
    return words;
}

// Gives the index of a surface declared on an earlier line, or -1 with a fault. The index is the
// position in room.surfaces, so that vector must keep its order.
int iSurfaceOption(iWords& w, const TvxManifestRoom& room) {
    const std::string name = w.Word("surface name");
    const int s = room.FindSurface(name);
    if (w.Ok() && s < 0) {
        w.Fail("no surface \"" + name + "\"");
    }
    return s;
}

// On a fault the result is -1, so callers test Ok() before they use it as a subscript.
int iGeometryName(iWords& w, const TvxManifestRoom& room) {
    const std::string name = w.Word("geometry name");
    const int g = room.FindGeometry(name);
    if (w.Ok() && g < 0) {
        w.Fail("no geometry \"" + name + "\"");
    }
    return g;
}

// Must run before g is added to the room, or the name would be found as its own duplicate. Names
// are shared by walls, panels, boxes and patches alike, because all of them live in one list.
void iNewGeometryName(iWords& w, const TvxManifestRoom& room, TvxManifestGeometry& g) {
    g.name = w.Word("name");
    if (w.Ok() && room.FindGeometry(g.name) >= 0) {
        w.Fail("geometry \"" + g.name + "\" is named twice (first at " +
               TvxPlaceText(room.geometry[static_cast<size_t>(room.FindGeometry(g.name))].at) + ")");
    }
    if (w.Ok() && (g.name.empty() || std::isdigit(static_cast<unsigned char>(g.name[0])))) {
        w.Fail("a geometry name starts with a letter");
    }
}

// The options of a region (after its shape, or alone to change one).
void iRegionOptions(iWords& w, const TvxManifestRoom& room, TvxManifestRegion& r, TvxManifestGrid* grid) {
    // Options are applied straight to r in the order written, so a later one overrides an earlier
    // one. Options not mentioned keep the value r came with, which is what makes changing a single
    // property of an existing region work.
    while (w.Ok() && w.More()) {
        if (w.Take("floor")) {
            // A flat floor has both heights equal and axis -1; setting all three also undoes an
            // earlier slope.
            r.floor0 = r.floor1 = w.Number("floor height");
            r.slopeAxis = -1;
        } else if (w.Take("slope")) {
            r.floor0 = w.Number("lower height");
            r.floor1 = w.Number("upper height");
            const std::string axis = w.Word("axis");
            // 0 is x and 1 is y. -2 stands for an unknown word, distinct from the -1 of a flat
            // floor, and is turned into a fault just below.
            r.slopeAxis = axis == "x" ? 0 : axis == "y" ? 1 : -2;
            if (w.Ok() && r.slopeAxis < 0) {
                w.Fail("a slope runs along x or y");
            }
        } else if (w.Take("ceiling")) {
            r.hasCeiling = true;
            r.ceiling = w.Number("ceiling height");
        } else if (w.Take("block")) {
            // Block (0x1000) and soft (1) exclude each other, so each clears the other's bit
            // before it sets its own. With flags at 0x21, "block" gives 0x1020.
            r.flags = (r.flags & ~1u) | 0x1000u;
        } else if (w.Take("soft")) {
            r.flags = (r.flags & ~0x1000u) | 1u;
        } else if (w.Take("open")) {
            r.flags &= ~0x1001u;
        } else if (w.Take("flags")) {
            // The two bits that have words of their own are refused here, so a number cannot set
            // both at once.
            const int bits = w.Int("flags", 0, 0x7FFFFFFF);
            if (w.Ok() && (bits & 0x1001) != 0) {
                w.Fail("flags are the room's bits; block and soft are words of their own");
            }
            // Replaces all the other bits but keeps block and soft: 0x1004 followed by "flags
            // 0x20" becomes 0x1020.
            r.flags = (r.flags & 0x1001u) | static_cast<uint32_t>(bits);
        } else if (w.Take("gravity")) {
            r.gravity = w.Number("gravity", 0.0, 1.0);
        } else if (w.Take("friction")) {
            r.friction = w.Number("friction", 0.0, 1.0);
        } else if (w.Take("surface")) {
            r.surface = iSurfaceOption(w, room);
        } else if (w.Take("shade")) {
            r.shade = w.Number("shade", 0.0, 1.0);
        } else if (grid != nullptr && w.Take("checker")) {
            // The checker shade is stored in the grid and not in the region, so giving it for one
            // cell changes it for the whole grid. For a region outside a grid the word ends up as
            // an unknown option.
            grid->checker = w.Number("checker shade", 0.0, 1.0);
        } else {
            w.Fail("unknown region option \"" + w.Word("option") + "\"");
        }
    }
}

// While the file is read the regions stand in the order they were made, so a number is not yet an
// index and has to be searched for. The pointer holds only until a region is added.
TvxManifestRegion* iFindRegion(TvxManifestRoom& room, int number) {
    for (TvxManifestRegion& r : room.regions) {
        if (r.number == number) {
            return &r;
        }
    }
    return nullptr;
}

// Only checks that the number is free; nothing is reserved until the caller adds the region.
bool iClaimRegion(iWords& w, TvxManifestRoom& room, int number) {
    if (const TvxManifestRegion* old = iFindRegion(room, number)) {
        w.Fail("region " + std::to_string(number) + " is used twice (first at " + TvxPlaceText(old->at) +
               ")");
        return false;
    }
    return true;
}

// ---- the statements -------------------------------------------------------

void iModule(iReader& r, iWords& w) {
    // Zero marks a module not given yet, which works because the accepted numbers start at 1.
    if (r.out.module != 0) {
        w.Fail("the module is given twice (first at " + TvxPlaceText(r.out.at) + ")");
        return;
    }
    r.out.module = w.Int("module number", 1, 999);
    r.out.at = w.Place();
}

// All checks come before the first push, so a refused statement adds no room at all, and the
// reader keeps the room, view and remapped state it had. Whether the rooms named after "uses" or
// "regions" exist is left to iCheckRoom, since they may follow later in the file.
void iRoom(iReader& r, iWords& w) {
    const std::vector<int> numbers = w.IntList("room number", 1, 999);
    int uses = 0;
    int regionsOf = 0;
    if (w.Take("uses")) {
        uses = w.Int("room number", 1, 999);
    } else if (w.Take("regions")) {
        regionsOf = w.Int("room number", 1, 999);
    }
    // Called here and not left to iStatementLine, because leftover words must be noticed before
    // the rooms are added.
    w.End();
    if (!w.Ok()) {
        return;
    }
    // So "room 5-8 uses 4" is accepted and makes four rooms, while "room 5-8" alone is not: the
    // lines that follow could describe only one of them.
    if (numbers.size() > 1 && uses == 0) {
        w.Fail("a range of rooms takes the record and regions of another (uses N)");
        return;
    }
    // Compares with the capacity reserved by TvxParseRoomManifest. Going beyond it would move the
    // rooms and leave r.room dangling.
    if (r.out.rooms.size() + numbers.size() > r.out.rooms.capacity()) {
        w.Fail("a manifest has at most 64 rooms");
        return;
    }
    for (const int number : numbers) {
        if (const TvxManifestRoom* old = r.out.FindRoom(number)) {
            w.Fail("room " + std::to_string(number) + " is given twice (first at " + TvxPlaceText(old->at) +
                   ")");
            return;
        }
        if (number == uses || number == regionsOf) {
            w.Fail("room " + std::to_string(number) + " cannot take its own record or regions");
            return;
        }
    }
    for (const int number : numbers) {
        TvxManifestRoom room;
        room.number = number;
        room.at = w.Place();
        room.uses = uses;
        room.regionsOf = regionsOf;
        r.out.rooms.push_back(std::move(room));
    }
    // After a range this is its last room, but a range always has "uses", so iStatementLine
    // refuses room statements for it anyway.
    r.room = &r.out.rooms.back();
    r.view = nullptr;
    r.remapped = uses != 0;
}

void iCompass(iReader& r, iWords& w) {
    r.room->compass = w.Angle("compass angle");
}

void iGravity(iReader& r, iWords& w) {
    r.room->gravity = w.Number("gravity", 0.0, 1.0);
    if (w.Take("friction")) {
        r.room->friction = w.Number("friction", 0.0, 1.0);
    }
}

// Later statements refer to a surface by its place in the list, so the order of these lines
// decides the indexes.
void iSurface(iReader& r, iWords& w) {
    TvxManifestSurface s;
    s.name = w.Word("surface name");
    for (uint8_t& c : s.rgb) {
        c = static_cast<uint8_t>(w.Int("colour", 0, 255));
    }
    // Stops before the checks below so that a missing name or a bad colour is reported and nothing
    // is stored.
    if (!w.Ok()) {
        return;
    }
    if (r.room->FindSurface(s.name) >= 0) {
        w.Fail("surface \"" + s.name + "\" is named twice");
    } else if (r.room->surfaces.size() >= kMostSurfaces) {
        w.Fail("at most 8 surfaces (32 shades each fill the palette)");
    }
    if (w.Ok()) {
        r.room->surfaces.push_back(s);
    }
}

void iSky(iReader& r, iWords& w) {
    r.room->sky = iSurfaceOption(w, *r.room);
}

void iGround(iReader& r, iWords& w) {
    r.room->ground = iSurfaceOption(w, *r.room);
    while (w.Ok() && w.More()) {
        if (w.Take("shade")) {
            r.room->groundShade = w.Number("shade", 0.0, 1.0);
        } else if (w.Take("height")) {
            r.room->groundHeight = w.Number("height");
        } else {
            w.Fail("unknown ground option \"" + w.Word("option") + "\"");
        }
    }
}

// Surface, shade and stripes of walls, boxes and patches.
void iLookOptions(iWords& w, const TvxManifestRoom& room, TvxManifestGeometry& g) {
    // g.kind must be set before the call: it decides whether stripes are allowed and whether a
    // surface is required.
    while (w.Ok() && w.More()) {
        if (w.Take("surface")) {
            g.surface = iSurfaceOption(w, room);
        } else if (w.Take("shade")) {
            g.shade = w.Number("shade", 0.0, 1.0);
        } else if (g.kind == TvxGeometryKind::Wall && w.Take("stripes")) {
            g.stripePeriod = w.Number("stripe period", 0.01, kFar);
            g.stripeBand = w.Number("stripe band", 0.0, kFar);
            g.stripeFactor = w.Number("stripe shade", 0.0, 1.0);
        } else {
            w.Fail("unknown option \"" + w.Word("option") + "\"");
        }
    }
    // Index -1 means no surface was named. Only a panel may stay that way.
    if (w.Ok() && g.surface < 0 && g.kind != TvxGeometryKind::Panel) {
        w.Fail("\"" + g.name + "\" needs a surface");
    }
}

// Numbers in a row, each into its field.
void iNumbers(iWords& w, std::initializer_list<std::pair<double*, const char*>> fields) {
    // Reads in the order listed, which is therefore the order of the words in the statement. After
    // a fault the remaining fields become 0.
    for (const auto& [field, what] : fields) {
        *field = w.Number(what);
    }
}

// Panels, entries, graphics, twinkles, spots and objects keep the index a piece gets here. The
// list may therefore only grow at its end; iCheckRoom sorts regions, entries and views but leaves
// the geometry alone.
void iAddGeometry(iReader& r, iWords& w, TvxManifestGeometry g) {
    if (w.Ok()) {
        g.at = w.Place();
        r.room->geometry.push_back(std::move(g));
    }
}

void iWall(iReader& r, iWords& w) {
    TvxManifestGeometry g;
    g.kind = TvxGeometryKind::Wall;
    iNewGeometryName(w, *r.room, g);
    iNumbers(w, {{&g.x0, "x"}, {&g.y0, "y"}, {&g.x1, "x"}, {&g.y1, "y"}, {&g.z0, "bottom"}, {&g.z1, "top"}});
    iLookOptions(w, *r.room, g);
    // Equal end points would give a wall no direction, and a panel's place along it could not be
    // measured.
    if (w.Ok() && ((g.x0 == g.x1 && g.y0 == g.y1) || g.z1 <= g.z0)) {
        w.Fail("a wall has a length and its top above its bottom");
    }
    iAddGeometry(r, w, std::move(g));
}

void iPanel(iReader& r, iWords& w) {
    TvxManifestGeometry g;
    g.kind = TvxGeometryKind::Panel;
    iNewGeometryName(w, *r.room, g);
    if (!w.Take("on")) {
        w.Fail("a panel lies on a wall: panel NAME on WALL ...");
    }
    g.wall = iGeometryName(w, *r.room);
    // The Ok() test comes first because g.wall is -1 when the name was not found.
    if (w.Ok() && r.room->geometry[static_cast<size_t>(g.wall)].kind != TvxGeometryKind::Wall) {
        w.Fail("\"" + r.room->geometry[static_cast<size_t>(g.wall)].name + "\" is not a wall");
    }
    g.u0 = w.Number("start along the wall");
    g.u1 = w.Number("end along the wall");
    g.z0 = w.Number("bottom");
    g.z1 = w.Number("top");
    iLookOptions(w, *r.room, g);
    if (w.Ok()) {
        const TvxManifestGeometry& wall = r.room->geometry[static_cast<size_t>(g.wall)];
        // Positions along a wall are distances from its first point. A wall from 0 0 to 3 4 is 5
        // long, so a panel from 1 to 4 fits and one from 1 to 5.5 does not. Touching the wall's
        // edges is allowed.
        const double length = std::hypot(wall.x1 - wall.x0, wall.y1 - wall.y0);
        if (g.u0 < 0.0 || g.u1 > length || g.u1 <= g.u0 || g.z0 < wall.z0 || g.z1 > wall.z1 || g.z1 <= g.z0) {
            w.Fail("panel \"" + g.name + "\" does not lie on its wall");
        }
    }
    iAddGeometry(r, w, std::move(g));
}

void iBox(iReader& r, iWords& w) {
    TvxManifestGeometry g;
    g.kind = TvxGeometryKind::Box;
    iNewGeometryName(w, *r.room, g);
    iNumbers(w, {{&g.x0, "x"}, {&g.y0, "y"}, {&g.z0, "z"}, {&g.x1, "x"}, {&g.y1, "y"}, {&g.z1, "z"}});
    iLookOptions(w, *r.room, g);
    if (w.Ok() && (g.x1 <= g.x0 || g.y1 <= g.y0 || g.z1 <= g.z0)) {
        w.Fail("a box goes from its lower corner to its upper one");
    }
    iAddGeometry(r, w, std::move(g));
}

void iPatch(iReader& r, iWords& w) {
    TvxManifestGeometry g;
    g.kind = TvxGeometryKind::Patch;
    iNewGeometryName(w, *r.room, g);
    iNumbers(w, {{&g.x0, "x"}, {&g.y0, "y"}, {&g.x1, "x"}, {&g.y1, "y"}, {&g.z0, "height"}});
    // A patch is flat, so both heights carry the one value that was given.
    g.z1 = g.z0;
    iLookOptions(w, *r.room, g);
    if (w.Ok() && (g.x1 <= g.x0 || g.y1 <= g.y0)) {
        w.Fail("a patch goes from its lower corner to its upper one");
    }
    iAddGeometry(r, w, std::move(g));
}

void iGrid(iReader& r, iWords& w) {
    TvxManifestGrid grid;
    grid.first = w.Int("first region", 0, kMostRegions - 1);
    grid.cols = w.Int("columns", 1, 64);
    grid.rows = w.Int("rows", 1, 64);
    grid.cell = w.Number("cell size", 0.01, kFar);
    if (w.Take("at")) {
        grid.x0 = w.Number("x");
        grid.y0 = w.Number("y");
    }
    grid.at = w.Place();
    // The limits on the three numbers keep this sum at 8191 at most, so it cannot overflow. With
    // first region 4000, a grid of 12 by 8 just fits and ends at 4095.
    if (w.Ok() && grid.first + grid.cols * grid.rows > kMostRegions) {
        w.Fail("a map has at most 4096 regions");
    }
    // A pattern for all cells: the options are read once, and each cell starts as a copy. Single
    // cells can be changed later by a region statement without a shape.
    TvxManifestRegion cell;
    iRegionOptions(w, *r.room, cell, &grid);
    // Every number is checked before the first cell is added, so an overlap with earlier regions
    // leaves the room unchanged.
    for (int n = grid.first; w.Ok() && n < grid.first + grid.cols * grid.rows; ++n) {
        iClaimRegion(w, *r.room, n);
    }
    if (!w.Ok()) {
        return;
    }
    // Taken before the push, so it is the index the new grid will have; the cells store it to find
    // their grid again.
    const int index = static_cast<int>(r.room->grids.size());
    r.room->grids.push_back(grid);
    for (int row = 0; row < grid.rows; ++row) {
        for (int col = 0; col < grid.cols; ++col) {
            TvxManifestRegion c = cell;
            // Numbers run along a row first, then to the next row. With first region 10 and 4
            // columns, row 2, column 3 is 10 + 8 + 3 = 21.
            c.number = grid.first + row * grid.cols + col;
            c.at = w.Place();
            c.grid = index;
            c.column = col;
            c.row = row;
            const double x = grid.x0 + col * grid.cell;
            const double y = grid.y0 + row * grid.cell;
            // Computed from the origin with the same expression the next column uses for its x,
            // and likewise for the rows. Shared edges are thus equal to the last bit; adding the
            // cell size to x instead could leave them slightly apart.
            const double x1 = grid.x0 + (col + 1) * grid.cell;
            const double y1 = grid.y0 + (row + 1) * grid.cell;
            c.points = {{x, y}, {x1, y}, {x1, y1}, {x, y1}};
            r.room->regions.push_back(std::move(c));
        }
    }
}

// With rect or poly the region is built in a local and added at the end, only if nothing failed.
// Without a shape the statement edits the existing region in place, and that region keeps the
// place where it was first made.
void iRegion(iReader& r, iWords& w) {
    const int number = w.Int("region number", 0, kMostRegions - 1);
    if (!w.Ok()) {
        return;
    }
    // The shape decides between a new region and a change of one.
    TvxManifestRegion made;
    made.number = number;
    made.at = w.Place();
    TvxManifestRegion* target = nullptr;
    if (w.Take("rect")) {
        double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
        iNumbers(w, {{&x0, "x"}, {&y0, "y"}, {&x1, "x"}, {&y1, "y"}});
        if (w.Ok() && (x1 <= x0 || y1 <= y0)) {
            w.Fail("a rect goes from its lower corner to its upper one");
        }
        made.points = {{x0, y0}, {x1, y0}, {x1, y1}, {x0, y1}};
        iClaimRegion(w, *r.room, number);
        target = &made;
    } else if (w.Take("poly")) {
        // Corners are taken in pairs until a word is not a number, so options may follow directly.
        // An odd count makes the read of y fail.
        while (w.Ok() && w.PeekNumber()) {
            const double x = w.Number("x");
            const double y = w.Number("y");
            made.points.push_back({x, y});
        }
        if (w.Ok() && (made.points.size() < 3 || made.points.size() > kMostPoints)) {
            w.Fail("a poly has 3 to 64 corners");
        }
        iClaimRegion(w, *r.room, number);
        target = &made;
    } else {
        target = iFindRegion(*r.room, number);
        if (target == nullptr) {
            w.Fail("region " + std::to_string(number) +
                   " is not made yet (give it a rect, a poly or a grid first)");
            return;
        }
    }
    // A cell made by a grid brings its grid along, so the checker option is open to it.
    TvxManifestGrid* grid = target->grid >= 0 ? &r.room->grids[static_cast<size_t>(target->grid)] : nullptr;
    iRegionOptions(w, *r.room, *target, grid);
    if (w.Ok() && target == &made) {
        r.room->regions.push_back(std::move(made));
    }
}

void iTrigger(iReader& r, iWords& w) {
    TvxManifestTrigger t;
    const std::string kind = w.Word("trigger kind");
    // 1 is an object event and 2 a view; 0 only marks an unknown word and is refused below, so no
    // stored trigger has it.
    t.kind = kind == "object" ? 1 : kind == "view" ? 2 : 0;
    if (w.Ok() && t.kind == 0) {
        w.Fail("a trigger is an object event or a view");
    }
    t.value = w.Int("trigger value", -2147483647, 2147483647);
    if (!w.Take("line")) {
        w.Fail("a trigger lies on a line: trigger KIND VALUE line X0 Y0 X1 Y1");
    }
    iNumbers(w, {{&t.x0, "x"}, {&t.y0, "y"}, {&t.x1, "x"}, {&t.y1, "y"}});
    w.End();
    if (w.Ok() && t.x0 == t.x1 && t.y0 == t.y1) {
        w.Fail("a trigger line has a length");
    }
    t.at = w.Place();
    if (w.Ok()) {
        r.room->triggers.push_back(t);
    }
}

void iSeal(iReader& r, iWords& w) {
    TvxManifestSeal s;
    // Only the number range is checked here. The regions may be made further down, so iCheckRoom
    // tests whether both exist and differ.
    s.a = w.Int("region", 0, kMostRegions - 1);
    s.b = w.Int("region", 0, kMostRegions - 1);
    s.at = w.Place();
    w.End();
    if (w.Ok()) {
        r.room->seals.push_back(s);
    }
}

// The position is given either directly or as a distance before a wall or panel; in the second
// case the entry keeps only the geometry index and the distance, and no point is worked out here.
void iEntry(iReader& r, iWords& w) {
    TvxManifestEntry e;
    e.number = w.Int("entry number", 0, kMostEntries - 1);
    e.at = w.Place();
    if (w.Take("at")) {
        e.x = w.Number("x");
        e.y = w.Number("y");
    } else if (w.Take("before")) {
        e.before = iGeometryName(w, *r.room);
        if (w.Ok() && r.room->geometry[static_cast<size_t>(e.before)].kind != TvxGeometryKind::Wall &&
            r.room->geometry[static_cast<size_t>(e.before)].kind != TvxGeometryKind::Panel) {
            w.Fail("an entry stands before a wall or a panel");
        }
        if (!w.Take("distance")) {
            w.Fail("an entry before geometry needs its distance");
        }
        e.distance = w.Number("distance", 0.0, kFar);
    } else {
        w.Fail("an entry stands at X Y or before a wall or panel");
    }
    while (w.Ok() && w.More()) {
        if (w.Take("heading")) {
            // Kept apart from the angle because 0 is a valid heading.
            e.hasHeading = true;
            e.heading = w.Angle("heading");
        } else if (w.Take("height")) {
            e.height = w.Number("height");
        } else {
            w.Fail("unknown entry option \"" + w.Word("option") + "\"");
        }
    }
    for (const TvxManifestEntry& old : r.room->entries) {
        if (w.Ok() && old.number == e.number) {
            w.Fail("entry " + std::to_string(e.number) + " is given twice (first at " + TvxPlaceText(old.at) +
                   ")");
        }
    }
    if (w.Ok()) {
        r.room->entries.push_back(e);
    }
}

void iView(iReader& r, iWords& w) {
    TvxManifestView v;
    v.camera = w.Int("camera", 0, kMostViews - 1);
    v.at = w.Place();
    for (const TvxManifestView& old : r.room->views) {
        if (w.Ok() && old.camera == v.camera) {
            w.Fail("view " + std::to_string(v.camera) + " is given twice (first at " + TvxPlaceText(old.at) +
                   ")");
        }
    }
    if (!w.Take("at")) {
        w.Fail("a view stands at X Y Z");
    }
    v.position.x = w.Number("x");
    v.position.y = w.Number("y");
    v.position.z = w.Number("z");
    if (!w.Take("facing")) {
        w.Fail("a view is facing an angle");
    }
    v.facing = w.Angle("facing");
    while (w.Ok() && w.More()) {
        if (w.Take("range")) {
            v.range = w.Angle("range");
            // Angle accepts up to two turns and negative values, so the range needs this narrower
            // check of its own.
            if (w.Ok() && (v.range <= 0.0 || v.range > KzMath::twoPi)) {
                w.Fail("a view's range lies above 0 and at most all round");
            }
        } else if (w.Take("size")) {
            v.columns = w.Int("columns", 1, 8192);
            v.rows = w.Int("rows", 1, 2048);
        } else if (w.Take("rows")) {
            v.rows = w.Int("rows", 1, 2048);
        } else if (w.Take("near")) {
            v.nearDistance = w.Number("near distance", 0.0, kFar);
        } else if (w.Take("far")) {
            v.farDistance = w.Number("far distance", 0.0, kFar);
        } else if (w.Take("depth")) {
            v.depthScale = w.Number("depth scale", 1.0, kFar);
        } else if (w.Take("wave")) {
            v.wave = true;
        } else if (w.Take("tint")) {
            v.tint = true;
        } else if (w.Take("round")) {
            v.allRound = true;
            v.range = KzMath::twoPi;
        } else if (w.Take("background")) {
            v.backgroundModel = w.Int("background model", 1, 999999);
        } else {
            w.Fail("unknown view option \"" + w.Word("option") + "\"");
        }
    }
    if (w.Ok() && v.range <= 0.0) {
        w.Fail("a view needs its range (or round)");
    }
    // Number refuses negative distances for both, so a value below 0 can only mean the option was
    // not given; then there is nothing to compare.
    if (w.Ok() && v.nearDistance >= 0.0 && v.farDistance >= 0.0 && v.farDistance <= v.nearDistance) {
        w.Fail("a view's far distance lies beyond its near one");
    }
    if (w.Ok()) {
        r.room->views.push_back(std::move(v));
        // Taken after the push, which may have moved the earlier views. The graphic and twinkle
        // lines that follow go to this view.
        r.view = &r.room->views.back();
    }
}

void iGraphic(iReader& r, iWords& w) {
    TvxManifestGraphic g;
    g.index = w.Int("graphic index", 0, kMostGraphics - 1);
    g.at = w.Place();
    for (const TvxManifestGraphic& old : r.view->graphics) {
        if (w.Ok() && old.index == g.index) {
            w.Fail("graphic " + std::to_string(g.index) + " is given twice (first at " +
                   TvxPlaceText(old.at) + ")");
        }
    }
    // Holds the index without an image, so that a deliberate gap passes the check in iCheckRoom.
    if (w.Take("missing")) {
        g.missing = true;
        w.End();
    } else {
        if (!w.Take("on")) {
            w.Fail("a graphic lies on geometry: graphic K on NAME shades ...");
        }
        g.on = iGeometryName(w, *r.room);
        while (w.Ok() && w.More()) {
            if (w.Take("inset")) {
                g.insetAlong = w.Number("inset along", 0.0, kFar);
                g.insetZ = w.Number("inset up", 0.0, kFar);
            } else if (w.Take("delay")) {
                g.delay = w.Int("delay", 1, 60000);
            } else if (w.Take("shades")) {
                // Each number is one frame and picks one of the 32 shades of a surface. The list
                // ends at the first word that is not a number, and a second "shades" adds to the
                // first.
                while (w.Ok() && w.PeekNumber()) {
                    g.shades.push_back(w.Int("shade", 0, 31));
                }
            } else {
                w.Fail("unknown graphic option \"" + w.Word("option") + "\"");
            }
        }
        if (w.Ok() && (g.shades.empty() || g.shades.size() > 64)) {
            w.Fail("a graphic has 1 to 64 shades, one frame each");
        }
    }
    if (w.Ok()) {
        r.view->graphics.push_back(std::move(g));
    }
}

void iTwinkle(iReader& r, iWords& w) {
    // Set before the words are read, so "twinkle none" still asks for the resource, only with no
    // points in it.
    r.view->twinkleResource = true;
    if (w.Take("none")) {
        w.End();
        return;
    }
    TvxManifestTwinkle t;
    t.at = w.Place();
    if (w.Take("on")) {
        t.on = iGeometryName(w, *r.room);
        t.count = w.Int("count", 1, kMostTwinkles);
    } else if (w.Take("at")) {
        t.point.x = w.Number("x");
        t.point.y = w.Number("y");
        t.point.z = w.Number("z");
    } else {
        w.Fail("twinkle on NAME COUNT, twinkle at X Y Z or twinkle none");
    }
    w.End();
    if (w.Ok()) {
        r.view->twinkles.push_back(t);
    }
}

void iSpot(iReader& r, iWords& w) {
    TvxManifestSpot s;
    s.noun = w.Int("noun", 1, 32767);
    s.at = w.Place();
    if (!w.Take("on")) {
        w.Fail("a hot spot lies on geometry: spot NOUN on NAME");
    }
    s.on = iGeometryName(w, *r.room);
    while (w.Ok() && w.More()) {
        if (w.Take("views")) {
            // The view numbers may lie beyond the views made so far; iCheckRoom compares them once
            // the whole room is known.
            s.views = w.IntList("views", 0, kMostViews - 1);
        } else if (w.Take("off")) {
            s.enabled = false;
        } else {
            w.Fail("unknown spot option \"" + w.Word("option") + "\"");
        }
    }
    if (w.Ok()) {
        r.room->spots.push_back(std::move(s));
    }
}

void iExit(iReader& r, iWords& w) {
    TvxManifestExit e;
    e.room = w.Int("room", 1, 999);
    e.at = w.Place();
    // View and entry are told by position, so an entry needs a view before it: "exit 12 3 5 by 40"
    // means room 12, view 3, entry 5, noun 40.
    if (w.PeekNumber()) {
        e.view = w.Int("view", 0, kMostViews - 1);
        if (w.PeekNumber()) {
            e.entry = w.Int("entry", 0, kMostEntries - 1);
        }
    }
    if (w.Take("by")) {
        e.noun = w.Int("noun", 1, 32767);
    }
    w.End();
    if (w.Ok()) {
        r.room->exits.push_back(e);
    }
}

void iMessages(iReader& r, iWords& w) {
    TvxMessageUse m;
    m.file = w.Int("message file", 0, 999);
    m.at = w.Place();
    if (w.Take("spoken")) {
        // Talkers stay empty without this word.
        m.talkers = w.IntList("talkers", 1, 32767);
    }
    w.End();
    for (const TvxMessageUse& old : r.out.messages) {
        if (w.Ok() && old.file == m.file) {
            w.Fail("message file " + std::to_string(m.file) + " is listed twice (first at " +
                   TvxPlaceText(old.at) + ")");
        }
    }
    if (w.Ok()) {
        r.out.messages.push_back(std::move(m));
    }
}

void iPicture(iReader& r, iWords& w, TvxPictureKind kind) {
    TvxManifestPicture p;
    p.kind = kind;
    // An overlay is fixed to format 3, and an object to 0, since only a plain picture may use the
    // format option below.
    p.format = kind == TvxPictureKind::Overlay ? 3 : 0;
    p.number = w.Int("picture number", 0, 999999);
    p.at = w.Place();
    while (w.Ok() && w.More()) {
        // The kind is tested before Take, so a word that does not suit the kind is not used up and
        // is named in the unknown-option message.
        if (kind == TvxPictureKind::Picture && w.Take("format")) {
            p.format = w.Int("format", 0, 4);
        } else if (w.Take("at")) {
            p.x = w.Int("x", -4096, 4096);
            p.y = w.Int("y", -4096, 4096);
        } else if (w.Take("size")) {
            p.width = w.Int("width", 4, 1024);
            p.height = w.Int("height", 4, 1024);
        } else if (kind != TvxPictureKind::Object && w.Take("cels")) {
            p.cels = w.Int("cels", 1, 64);
        } else if (w.Take("frames")) {
            p.frames = w.Int("frames", 1, 64);
        } else if (w.Take("delay")) {
            p.delay = w.Int("delay", 1, 60000);
        } else if (w.Take("loop")) {
            p.flags = 0x02;
        } else if (kind == TvxPictureKind::Object && w.Take("on")) {
            // Pictures may stand anywhere in the file, but geometry names belong to a room. So
            // this option needs a current room, and one with geometry of its own, which a room
            // with "uses" does not have.
            if (r.room == nullptr || r.remapped) {
                w.Fail("an object on geometry follows the room it lies in");
                return;
            }
            p.room = r.room->number;
            p.on = iGeometryName(w, *r.room);
            if (!w.Take("view")) {
                w.Fail("an object on geometry names its view");
            }
            p.view = w.Int("view", 0, kMostViews - 1);
        } else {
            w.Fail("unknown picture option \"" + w.Word("option") + "\"");
        }
    }
    // An object has format 0, so both its sides are checked; for formats 0, 1 and 4 of the other
    // kinds the width alone is. A width of 32 passes, 30 is refused.
    if (w.Ok() && (p.format == 0 || p.format == 1 || p.format == 4 || kind == TvxPictureKind::Object) &&
        (p.width % 4 != 0 || (kind == TvxPictureKind::Object && p.height % 4 != 0))) {
        w.Fail("a plain picture's width (and a room graphic's height) is a multiple of 4");
    }
    if (w.Ok()) {
        r.out.pictures.push_back(p);
    }
}

void iModel(iReader& r, iWords& w) {
    TvxManifestModel m;
    m.number = w.Int("model number", 0, 999999);
    // The default animation numbers follow the model: model 12 has base 1200, so its animation 3
    // is number 1203. The product stays below 100 million and fits an int.
    m.base = m.number * 100;
    m.at = w.Place();
    while (w.Ok() && w.More()) {
        if (w.Take("base")) {
            m.base = w.Int("base animation", 0, 999999);
        } else if (w.Take("parts")) {
            m.parts = w.IntList("part ids", 0, 1000000);
        } else if (w.Take("animations")) {
            // Pairs are recognised by their colon, so the list ends at the next option word.
            while (w.Ok() && w.More() && w.Peek().find(':') != std::string::npos) {
                const std::string pair = w.Word("animation");
                const size_t colon = pair.find(':');
                char* end = nullptr;
                const long index = std::strtol(pair.c_str(), &end, 10);
                char* end2 = nullptr;
                const long frames =
                    colon == std::string::npos ? 0 : std::strtol(pair.c_str() + colon + 1, &end2, 10);
                // The first number has to stop exactly at the colon and the second at the end of
                // the word. "3:24" is animation 3 with 24 frames; "3x:24", "3:24x" and "3:" are
                // refused, the last because its count reads as 0.
                if (colon == std::string::npos || end != pair.c_str() + colon || end2 == nullptr ||
                    *end2 != '\0' || index < 0 || index > 999 || frames < 1 || frames > 256) {
                    w.Fail("an animation is INDEX:FRAMES (index 0-999, 1-256 frames), not \"" + pair + "\"");
                } else {
                    m.animations.push_back({static_cast<int>(index), static_cast<int>(frames)});
                }
            }
        } else {
            w.Fail("unknown model option \"" + w.Word("option") + "\"");
        }
    }
    if (w.Ok() && (m.parts.empty() || m.parts.size() > 64)) {
        w.Fail("a model has 1 to 64 parts");
    }
    for (size_t i = 0; w.Ok() && i < m.animations.size(); ++i) {
        // Checked only for models with animations. Model 10000 has the default base 1000000, so it
        // needs a base of its own as soon as it lists one.
        if (m.base + m.animations[i][0] > 999999) {
            w.Fail("animation number beyond 999999");
        }
    }
    if (w.Ok()) {
        r.out.models.push_back(std::move(m));
    }
}

void iSound(iReader& r, iWords& w) {
    TvxManifestSound s;
    s.number = w.Int("sound number", 0, 999999);
    s.at = w.Place();
    // Numbers from 70000 on loop unless told otherwise. This has to come before the options so
    // that "once" and "loop" can override it.
    s.loop = s.number >= 70000;
    while (w.Ok() && w.More()) {
        if (w.Take("loop")) {
            s.loop = true;
        } else if (w.Take("once")) {
            s.loop = false;
        } else {
            // Any word that is not loop or once is read as the length, so a misspelt option is
            // reported as a bad length.
            s.ms = w.Int("length in ms", 20, 3000);
        }
    }
    if (w.Ok()) {
        r.out.sounds.push_back(s);
    }
}

void iMovie(iReader& r, iWords& w) {
    TvxManifestMovie m;
    m.number = w.Int("movie number", 0, 99);
    m.at = w.Place();
    w.End();
    if (w.Ok()) {
        r.out.movies.push_back(m);
    }
}

// The handler may rely on its scope having been checked: kRoom ones use r.room and kView ones use
// r.view without a null test.
struct iStatement {
    const char* word;
    iScope scope;
    void (*read)(iReader&, iWords&);
};

// A new statement needs a handler and a row here. One that describes regions must also be added to
// the list of words in iStatementLine that are refused when a room takes another's regions.
const iStatement kStatements[] = {
    {"module", kManifest, iModule},
    {"room", kManifest, iRoom},
    {"messages", kManifest, iMessages},
    {"picture", kManifest, [](iReader& r, iWords& w) { iPicture(r, w, TvxPictureKind::Picture); }},
    {"overlay", kManifest, [](iReader& r, iWords& w) { iPicture(r, w, TvxPictureKind::Overlay); }},
    {"object", kManifest, [](iReader& r, iWords& w) { iPicture(r, w, TvxPictureKind::Object); }},
    {"model", kManifest, iModel},
    {"sound", kManifest, iSound},
    {"movie", kManifest, iMovie},
    {"compass", kRoom, iCompass},
    {"gravity", kRoom, iGravity},
    {"surface", kRoom, iSurface},
    {"sky", kRoom, iSky},
    {"ground", kRoom, iGround},
    {"wall", kRoom, iWall},
    {"panel", kRoom, iPanel},
    {"box", kRoom, iBox},
    {"patch", kRoom, iPatch},
    {"grid", kRoom, iGrid},
    {"region", kRoom, iRegion},
    {"trigger", kRoom, iTrigger},
    {"seal", kRoom, iSeal},
    {"entry", kRoom, iEntry},
    {"view", kRoom, iView},
    {"spot", kRoom, iSpot},
    {"exit", kRoom, iExit},
    {"graphic", kView, iGraphic},
    {"twinkle", kView, iTwinkle},
};

// Needs at least one word. The scope is checked from the outside in, room first, then view, so
// each later test may use reader.room freely. A statement yields at most one error, and reading
// goes on with the next line.
void iStatementLine(iReader& reader, const std::vector<std::string>& words, const TvxManifestPlace& place) {
    const iStatement* statement = nullptr;
    for (const iStatement& s : kStatements) {
        if (words[0] == s.word) {
            statement = &s;
        }
    }
    if (statement == nullptr) {
        reader.Error(place, "unknown statement \"" + words[0] + "\"");
        return;
    }
    if (statement->scope != kManifest && reader.room == nullptr) {
        reader.Error(place, "\"" + words[0] + "\" belongs to a room: it follows a room statement");
        return;
    }
    if (statement->scope != kManifest && reader.remapped) {
        reader.Error(place, "room " + std::to_string(reader.room->number) +
                                " takes the record and regions of room " + std::to_string(reader.room->uses) +
                                ", and nothing of its own");
        return;
    }
    if (statement->scope == kView && reader.view == nullptr) {
        reader.Error(place, "\"" + words[0] + "\" belongs to a view: it follows a view statement");
        return;
    }
    // Regions, triggers, seals and entries all come from the other room in this case. Geometry,
    // surfaces and views remain the room's own.
    if (reader.room != nullptr && reader.room->regionsOf != 0 &&
        (words[0] == "grid" || words[0] == "region" || words[0] == "trigger" || words[0] == "seal" ||
         words[0] == "entry")) {
        reader.Error(place, "room " + std::to_string(reader.room->number) + " takes the regions of room " +
                                std::to_string(reader.room->regionsOf) + ": \"" + words[0] +
                                "\" belongs to that room");
        return;
    }
    iWords w(std::vector<std::string>(words.begin() + 1, words.end()), place);
    statement->read(reader, w);
    // Catches leftover words for the handlers that do not call End themselves. Such a handler may
    // already have stored its data, but the error still makes the whole parse fail.
    w.End();
    if (!w.Ok()) {
        reader.Error(place, words[0] + ": " + w.Fault());
    }
}

// Whole-manifest checks: numbers given without gaps, rooms that name rooms of
// the module, the geometry a room needs to be seen.
void iCheckRoom(iReader& reader, TvxManifestRoom& room) {
    const auto byNumber = [](const auto& a, const auto& b) { return a.number < b.number; };
    // Sorting moves the elements, so it has to wait until no more lines are read: reader.view is
    // of no use afterwards. Once the checks below pass, a region's or view's number is also its
    // index.
    std::sort(room.regions.begin(), room.regions.end(), byNumber);
    std::sort(room.entries.begin(), room.entries.end(), byNumber);
    std::sort(room.views.begin(), room.views.end(),
              [](const TvxManifestView& a, const TvxManifestView& b) { return a.camera < b.camera; });
    if (room.uses != 0) {
        const TvxManifestRoom* host = reader.out.FindRoom(room.uses);
        // The host must have a record of its own, so chains are refused: if room 7 uses 6 and room
        // 6 uses 5, room 7 is reported.
        if (host == nullptr || host->uses != 0) {
            reader.Error(room.at, "room " + std::to_string(room.number) + " uses room " +
                                      std::to_string(room.uses) +
                                      ", which is no room of this module with a record of its own");
        }
        // The other checks would fail for a room that has nothing of its own.
        return;
    }
    if (room.regionsOf != 0) {
        const TvxManifestRoom* host = reader.out.FindRoom(room.regionsOf);
        if (host == nullptr || host->uses != 0 || host->regionsOf != 0) {
            reader.Error(room.at, "room " + std::to_string(room.number) + " takes the regions of room " +
                                      std::to_string(room.regionsOf) +
                                      ", which is no room of this module with regions of its own");
        }
    } else {
        for (size_t i = 0; i < room.regions.size(); ++i) {
            // Duplicates were refused while reading, so after the sort the first mismatch is a
            // gap. Numbers 0, 1, 3 fail at index 2, and region 2 is named. The loop stops there,
            // because every later number is off as well.
            if (room.regions[i].number != static_cast<int>(i)) {
                reader.Error(room.regions[i].at, "region " + std::to_string(i) +
                                                     " is missing: regions are numbered from 0 without gaps");
                break;
            }
        }
        if (room.regions.empty()) {
            reader.Error(room.at, "room " + std::to_string(room.number) + " has no regions");
        }
        for (const TvxManifestSeal& s : room.seals) {
            if (s.a == s.b || s.a >= static_cast<int>(room.regions.size()) ||
                s.b >= static_cast<int>(room.regions.size())) {
                reader.Error(s.at, "seal names two regions of the room");
            }
        }
    }
    for (size_t i = 0; i < room.views.size(); ++i) {
        if (room.views[i].camera != static_cast<int>(i)) {
            reader.Error(room.views[i].at,
                         "view " + std::to_string(i) + " is missing: views are numbered from 0 without gaps");
            break;
        }
    }
    if (room.views.empty()) {
        reader.Error(room.at, "room " + std::to_string(room.number) + " has no view");
    }
    // A negative sky index means that no sky statement named a surface.
    if (room.surfaces.empty() || room.sky < 0) {
        reader.Error(room.at, "room " + std::to_string(room.number) + " needs its surfaces and a sky");
    }
    for (const TvxManifestSpot& s : room.spots) {
        for (const int v : s.views) {
            if (v >= static_cast<int>(room.views.size())) {
                reader.Error(s.at, "spot " + std::to_string(s.noun) + " names view " + std::to_string(v) +
                                       ", which the room does not have");
            }
        }
    }
    for (const TvxManifestView& v : room.views) {
        // Graphics are not sorted, so each index up to the highest is looked for. With 0 and 2
        // given, graphic 1 is reported; unlike regions, every gap gets its own error. A view
        // without graphics leaves this at -1 and skips the loop.
        int most = -1;
        for (const TvxManifestGraphic& g : v.graphics) {
            most = std::max(most, g.index);
        }
        for (int k = 0; k <= most; ++k) {
            const bool given = std::any_of(v.graphics.begin(), v.graphics.end(),
                                           [k](const TvxManifestGraphic& g) { return g.index == k; });
            if (!given) {
                reader.Error(v.at, "graphic " + std::to_string(k) + " of view " + std::to_string(v.camera) +
                                       " is missing: give it, or say \"graphic " + std::to_string(k) +
                                       " missing\"");
            }
        }
    }
}

} // namespace

std::string TvxPlaceText(const TvxManifestPlace& place) {
    return place.file + ":" + std::to_string(place.line);
}

// Compares exactly, capitals included, and gives -1 when there is no such name.
int TvxManifestRoom::FindGeometry(std::string_view name) const {
    for (size_t i = 0; i < geometry.size(); ++i) {
        if (geometry[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

int TvxManifestRoom::FindSurface(std::string_view name) const {
    for (size_t i = 0; i < surfaces.size(); ++i) {
        if (surfaces[i].name == name) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

// The pointer goes into the rooms vector and holds only until that changes. Null when the manifest
// has no such room.
const TvxManifestRoom* TvxRoomManifest::FindRoom(int number) const {
    for (const TvxManifestRoom& r : rooms) {
        if (r.number == number) {
            return &r;
        }
    }
    return nullptr;
}

// out is emptied first and errors is only added to, so one list can serve several manifests. On
// false, out holds whatever was read up to then and in spite of the errors.
bool TvxParseRoomManifest(std::string_view text, const std::string& file, TvxRoomManifest& out,
                          std::vector<std::string>& errors) {
    out = TvxRoomManifest();
    out.file = file;
    out.rooms.reserve(64); // the reader points into the rooms while it reads
    // Errors from earlier calls must not count against this file, so only the growth from here on
    // decides the result.
    const size_t before = errors.size();
    iReader reader{out, errors};
    int number = 0;
    size_t at = 0;
    // The position reaches one past the end after the last line, which ends the loop. A text
    // ending in a line break yields one more, empty line, which is skipped.
    while (at <= text.size()) {
        const size_t end = std::min(text.find('\n', at), text.size());
        std::string_view line = text.substr(at, end - at);
        at = end + 1;
        // Counted before blank and comment lines are skipped, so that the places in messages match
        // the file.
        ++number;
        // There is no quoting: a # cuts the line wherever it stands, even inside a word.
        line = line.substr(0, std::min(line.find('#'), line.size()));
        const std::vector<std::string> words = iSplit(line);
        if (words.empty()) {
            continue;
        }
        iStatementLine(reader, words, TvxManifestPlace{file, number});
    }
    if (out.module == 0) {
        reader.Error({file, 1}, "no module statement");
    }
    if (out.rooms.empty()) {
        reader.Error({file, 1}, "no room statement");
    }
    // Runs after the last line because a room may name another that is given further down.
    for (TvxManifestRoom& room : out.rooms) {
        iCheckRoom(reader, room);
    }
    return errors.size() == before;
}
