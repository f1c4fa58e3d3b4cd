// The manifest form as room developers write it: what a small room reads
// into, and, for every kind of inconsistency, the file and line it is
// reported at.
#include "tools/formats/TvxByteWriter.h"
#include "tools/rooms/TvxRoomBuilder.h"
#include "tools/rooms/TvxRoomManifest.h"
#include "tools/rooms/TvxRoomSet.h"

#include "game/frame/KzMath.h"
#include "game/frame/KzResourceNames.h"

#include "tests/platform/TestFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

// A small room every case starts from: line 1 is "module 400".
const char* const kRoom = R"(module 400
room 400
surface floor 100 100 100
surface sky 50 50 200
sky sky
wall back 0 10 10 10 0 5 surface floor
panel door on back 2 4 0 3
region 0 rect 0 0 10 10
entry 0 at 5 5
view 0 at 5 -20 4 facing 90deg range 60deg
spot 1 on door
)";

// The error list starts empty on each call, so what comes back belongs to this one text. The
// default file name is the one the place checks below expect in front of a line number, as in
// "case.txt:12: ".
std::vector<std::string> iRead(const std::string& text, TvxRoomManifest& m,
                               const std::string& file = "case.txt") {
    std::vector<std::string> errors;
    TvxParseRoomManifest(text, file, m, errors);
    return errors;
}

// The faults of building a manifest that reads.
std::vector<std::string> iBuild(const std::string& text, const TvxMessageFiles* messages = nullptr) {
    // Building runs on a manifest that read without faults, so the list that comes back holds the
    // faults of one stage, never a mix of both. The result of the build call is not needed here,
    // since callers judge by the list.
    TvxRoomManifest m;
    std::vector<std::string> errors = iRead(text, m);
    if (errors.empty()) {
        std::vector<TvxRoomItem> items;
        TvxBuildManifest(m, messages, items, errors);
    }
    return errors;
}

// Comparing the joined text with "" checks that the list is empty and, on a failure, prints the
// faults themselves instead of a bare count.
std::string iJoin(const std::vector<std::string>& lines) {
    std::string all;
    for (const std::string& l : lines) {
        all += l + "\n";
    }
    return all;
}

TEST(TvxRoomManifest, TheSmallRoomReadsAndBuilds) {
    TvxRoomManifest m;
    // Fatal on purpose: the checks below index into the rooms, which a failed read might leave
    // empty.
    ASSERT_EQ(iJoin(iRead(kRoom, m)), "");
    EXPECT_EQ(m.module, 400);
    ASSERT_EQ(m.rooms.size(), 1u);
    const TvxManifestRoom& r = m.rooms[0];
    EXPECT_EQ(r.geometry.size(), 2u);
    // The wall is held as an index into the room's own geometry. "wall back" is the first piece in
    // the text and so has index 0, and the door panel is the second.
    EXPECT_EQ(r.geometry[1].wall, 0) << "the panel names its wall";
    ASSERT_EQ(r.views.size(), 1u);
    EXPECT_DOUBLE_EQ(r.views[0].facing, KzMath::halfPi) << "90deg is exactly half of pi";
    // The room is read a second time here, into a manifest of the helper's own, so the checks
    // above have no effect on what is built.
    EXPECT_EQ(iJoin(iBuild(kRoom)), "");
}

TEST(TvxRoomManifest, ARangeOfRoomsTakesAnothersRecordAndNothingElse) {
    TvxRoomManifest m;
    ASSERT_EQ(iJoin(iRead(std::string(kRoom) + "room 401-403 uses 400\n", m)), "");
    // The range counts both of its ends: 401, 402 and 403 join room 400 to make four rooms, with
    // 403 last at index 3.
    ASSERT_EQ(m.rooms.size(), 4u);
    EXPECT_EQ(m.rooms[3].number, 403);
    EXPECT_EQ(m.rooms[3].uses, 400);
    std::vector<TvxRoomItem> items;
    std::vector<std::string> errors;
    ASSERT_TRUE(TvxBuildManifest(m, nullptr, items, errors)) << iJoin(errors);
    for (const TvxRoomItem& i : items) {
        // Items of types 2 and 10 carry the plain room number. The others carry the room number
        // times ten plus one more digit, so dividing by ten gives the room back: 4000 / 10 is 400,
        // while an item 4010 written for room 401 would give 401 and fail.
        EXPECT_EQ(i.item.number / (i.item.type == 2 || i.item.type == 10 ? 1 : 10), 400)
            << "nothing is written for the rooms that use room 400";
    }
}

// Room 681 stands on room 680's regions with a record and a view of its own.
TEST(TvxRoomManifest, ARoomOnAnothersRegionsHasItsOwnViewsAndNoMap) {
    // Room 401 borrows the regions of room 400 but gives surfaces, a box, a view and a hot spot
    // itself. The build must therefore write a view and a hot spot item for it and leave out the
    // region map.
    TvxRoomManifest m;
    const std::string text =
        std::string(kRoom) +
        "room 401 regions 400\nsurface floor 90 90 90\nsurface sky 10 10 90\nsky sky\n"
        "box crate 6 6 0 8 8 2 surface floor\nview 0 at 5 -30 3 facing 90deg range 40deg\n"
        "spot 3 on crate\n";
    ASSERT_EQ(iJoin(iRead(text, m)), "");
    std::vector<TvxRoomItem> items;
    std::vector<std::string> errors;
    ASSERT_TRUE(TvxBuildManifest(m, nullptr, items, errors)) << iJoin(errors);
    int views = 0;
    for (const TvxRoomItem& i : items) {
        EXPECT_FALSE(i.item.type == 10 && i.item.number == 401) << "no region map of its own";
        // View 0 of room 401 has the number 401 * 10 + 0 = 4010. Counting instead of searching
        // also catches a view that is written twice.
        views += i.item.type == 3 && i.item.number == 4010 ? 1 : 0;
        if (i.item.type == 8 && i.item.number == 4010) {
            // The spot is numbered 3 in the text, so the 1 expected here cannot be mistaken for
            // its number.
            EXPECT_EQ(i.item.bytes[0], 1) << "the crate's hot spot";
        }
    }
    EXPECT_EQ(views, 1);
}

// Each inconsistency, with the line it is reported at.
TEST(TvxRoomManifest, EachInconsistencyNamesItsFileAndLine) {
    // One faulty text for each row. The first field goes no further than the failure message, and
    // the last need be just a part of the reported text, so the full wording can change around it.
    struct Case {
        const char* what;
        std::string text;
        int line;
        const char* says;
    };
    const std::string room = kRoom;
    // Changes the first place where the words occur, in a copy of the small room. The words must
    // occur in it, or the string's replace throws because the position is out of range; a change
    // to the small room therefore has to be carried into the rows that quote it.
    const auto replace = [&](const std::string& from, const std::string& to) {
        std::string t = room;
        t.replace(t.find(from), from.size(), to);
        return t;
    };
    const Case cases[] = {
        {"a hot spot on missing geometry", replace("spot 1 on door", "spot 1 on dor"), 11,
         "no geometry \"dor\""},
        {"an entry point outside every region", replace("entry 0 at 5 5", "entry 0 at 15 5"), 9,
         "lies outside every region"},
        {"a region number used twice", room + "region 0 rect 10 0 12 10\n", 12, "region 0 is used twice"},
        {"a region number left out", room + "region 2 rect 10 0 12 10\n", 12, "region 1 is missing"},
        {"an unknown statement", room + "lamp 3\n", 12, "unknown statement \"lamp\""},
        {"a statement before its room", "sky sky\n" + room, 1, "belongs to a room"},
        {"a graphic before its view", replace("view 0 at", "graphic 0 on door shades 1\nview 0 at"), 10,
         "belongs to a view"},
        {"a view left out", replace("view 0 at", "view 1 at"), 10, "view 0 is missing"},
        {"a panel beside its wall", replace("panel door on back 2 4 0 3", "panel door on back 8 12 0 3"), 7,
         "does not lie on its wall"},
        {"geometry named twice", room + "box door 1 1 0 2 2 1 surface floor\n", 12, "named twice"},
        {"a surface not given", room + "box crate 1 1 0 2 2 1 surface gold\n", 12, "no surface \"gold\""},
        {"a poly that is not convex", room + "region 1 poly 10 0 14 0 11 1 14 10 10 10\n", 12, "not convex"},
        {"regions that overlap", room + "region 1 rect 0 0 10 10\n", 12, "overlap"},
        {"a trigger on no edge", room + "trigger view 0 line 3 3 4 4\n", 12, "runs along no edge"},
        {"a seal of regions apart", room + "region 1 rect 20 0 22 2\nseal 0 1\n", 13, "share no edge"},
        {"an entry number left out", replace("entry 0 at 5 5", "entry 1 at 5 5"), 9, "entry 0 is missing"},
        {"a spot its view does not see",
         replace("spot 1 on door", "box back2 0 -40 0 1 -39 1 surface floor\n"
                                   "spot 1 on back2 views 0"),
         12, "does not see"},
        {"a graphic left out", replace("spot 1 on door", "graphic 1 on door shades 31\nspot 1 on door"), 10,
         "graphic 0 of view 0 is missing"},
        {"a twinkle outside the picture", replace("spot 1 on door", "twinkle at 5 10 30\nspot 1 on door"), 11,
         "outside view 0"},
        {"a room that uses no room of the module", room + "room 401 uses 409\n", 12, "uses room 409"},
        {"a statement of a room that uses another", room + "room 401 uses 400\ncompass 1\n", 13,
         "nothing of its own"},
        {"regions of a room that takes another's", room + "room 402 regions 400\nregion 0 rect 0 0 1 1\n", 13,
         "belongs to that room"},
        {"a number out of range", replace("surface sky 50 50 200", "surface sky 50 50 300"), 4,
         "from 0 to 255"},
        {"words left over", replace("sky sky", "sky sky blue"), 5, "unexpected \"blue\""},
        {"a wall without a top", replace("0 10 10 10 0 5", "0 10 10 10 5 5"), 6, "top above its bottom"},
        {"a model without parts", room + "model 4000 animations 0:2\n", 12, "1 to 64 parts"},
        {"a plain picture of an odd width", room + "picture 400100 size 10 8\n", 12, "multiple of 4"},
    };
    for (const Case& c : cases) {
        const std::vector<std::string> errors = iBuild(c.text);
        const std::string place = "case.txt:" + std::to_string(c.line) + ": ";
        bool found = false;
        for (const std::string& e : errors) {
            // Place and wording must be found in the same message. Further faults that follow from
            // the first are allowed, since a row asks for one match and not for an exact list.
            found = found || (e.compare(0, place.size(), place) == 0 && e.find(c.says) != std::string::npos);
        }
        EXPECT_TRUE(found) << c.what << ": wanted " << place << "..." << c.says << ", got:\n"
                           << iJoin(errors);
    }
}

// The example of the manifest's page is a room that builds.
TEST(TvxRoomManifest, TheExampleOfTheFormsPageBuilds) {
    std::vector<uint8_t> page;
    ASSERT_TRUE(TvxReadFile(std::string(TVX_SOURCE_DIR) + "/docs/formats/room-manifest.md", page));
    const std::string text(page.begin(), page.end());
    // The example is found by its opening fence together with its first line, so other code blocks
    // on the page are passed over. Rewording that first line on the page makes this test fail
    // here.
    const size_t start = text.find("```\n# The candle shop");
    ASSERT_NE(start, std::string::npos);
    // The search starts behind the three characters of the opening fence, which would otherwise be
    // found again as the closing one.
    const size_t end = text.find("```", start + 3);
    ASSERT_NE(end, std::string::npos);
    // Four characters are skipped, the fence and its line break. With start at 100 and end at 500,
    // the text taken is the 396 characters from 104 to 499.
    EXPECT_EQ(iJoin(iBuild(text.substr(start + 4, end - start - 4))), "");
}

TEST(TvxRoomManifest, AMessageFileListedButMissingIsReportedWhereItIsListed) {
    // An empty set of message files, passed by address, is not the same as the null pointer other
    // tests pass: here the build has a set to look in, and file 412 is not in it.
    const TvxMessageFiles none;
    const std::vector<std::string> errors = iBuild(std::string(kRoom) + "messages 412 spoken 7\n", &none);
    ASSERT_EQ(errors.size(), 1u);
    // Compared as a whole, so the wording is fixed too, and the missing file must lead to no
    // second fault.
    EXPECT_EQ(errors[0], "case.txt:12: message file 412 is missing from the message sources");
}

// Two manifests that write one resource, serve one module or name one room:
// the later one is reported at its line, naming the first.
TEST(TvxRoomSet, AResourceWrittenByTwoManifestsNamesBothPlaces) {
    struct Case {
        const char* what;
        std::string second;
        const char* says;  // at the second manifest's line
        const char* names; // the first manifest's place
    };
    std::string other = kRoom;
    // The 19 characters are "module 400", a line break and "room 400". Both replacements keep two
    // lines, so the line numbers stay those of the small room.
    other.replace(0, 19, "module 410\nroom 410");
    std::string sameRoom = kRoom;
    // The first 10 characters are the module statement alone. This text clashes with the first
    // manifest by its room, and the one below by its module, so each row tests a single clash.
    sameRoom.replace(0, 10, "module 410");
    std::string sameModule = other;
    sameModule.replace(0, 10, "module 400");
    const Case cases[] = {
        {"a picture", other + "picture 777000\n", "b.txt:12: DATA\\SPR\\777000.SPR is written by ",
         "a.txt:12"},
        {"a room", sameRoom, "b.txt:2: room 400 is described already: ", "a.txt:2"},
        {"a module", sameModule, "b.txt:1: module 400 has a manifest already: ", "a.txt:1"},
        {"a model of other parts", other + "model 77 parts 0-3 animations 0:4\n",
         "b.txt:12: DATA\\MDL\\000077.MDL is written by ", "a.txt:14"},
    };
    for (const Case& c : cases) {
        // A new folder for each row keeps the files of one row out of the next.
        ScratchFolder dir;
        // The stream is a temporary that is closed at the end of the statement, so the file is
        // complete before it is read. The three added lines are 12, 13 and 14, which is why the
        // model row expects "a.txt:14".
        std::ofstream(dir / "a.txt") << kRoom
                                     << "picture 777000\nsound 61000\nmodel 77 parts 0-6 animations 0:4\n";
        std::ofstream(dir / "b.txt") << c.second;
        std::vector<TvxRoomManifest> manifests;
        std::vector<std::string> errors;
        std::vector<TvxResourceItem> items;
        // A clash may be found while reading or while adding resources. Both stages report into
        // the same list, so the checks below need not know which one it was.
        if (TvxReadRoomManifests({dir.Str()}, manifests, errors)) {
            TvxAddRoomResources(manifests, nullptr, items, errors);
        }
        const std::string all = iJoin(errors);
        const size_t at = all.find(c.says);
        EXPECT_NE(at, std::string::npos) << c.what << ":\n" << all;
        // Searched from the second manifest's message onward, so the first place must be named
        // after it. If that message is absent the position is npos, and this search fails as well
        // instead of starting at the front.
        EXPECT_NE(all.find(c.names, at), std::string::npos) << c.what << ":\n" << all;
    }
}

TEST(TvxRoomSet, RequestsThatAgreeAreOneResourceAndTheSetsOwnStands) {
    std::vector<TvxRoomManifest> manifests(2);
    std::vector<std::string> errors;
    const std::string other = std::string(kRoom).replace(0, 19, "module 410\nroom 410");
    TvxParseRoomManifest(std::string(kRoom) + "sound 61000\nsound 60300\n", "a.txt", manifests[0], errors);
    TvxParseRoomManifest(other + "sound 61000\n", "b.txt", manifests[1], errors);
    ASSERT_EQ(iJoin(errors), "");
    // Sound 60300 is in the set before the rooms are added, with bytes no generated sound would be
    // expected to have. The first room asks for the same number, which must neither be an error
    // nor replace these bytes.
    std::vector<TvxResourceItem> items = {{16, 60300, "", {1, 2, 3}}};
    ASSERT_TRUE(TvxAddRoomResources(manifests, nullptr, items, errors)) << iJoin(errors);
    int sounds61000 = 0;
    for (const TvxResourceItem& i : items) {
        sounds61000 += i.type == 16 && i.number == 61000 ? 1 : 0;
        if (i.type == 16 && i.number == 60300) {
            EXPECT_EQ(i.bytes, (std::vector<uint8_t>{1, 2, 3})) << "the set's own sound stands";
        }
    }
    EXPECT_EQ(sounds61000, 1);

    // Requests of one sound of other lengths, or one looping: the longest,
    // looping; one model asked for with other animations: every animation.
    std::vector<TvxRoomManifest> asked(2);
    TvxParseRoomManifest(std::string(kRoom) + "sound 61000 200\nmodel 77 parts 0-6 animations 0:4\n", "a.txt",
                         asked[0], errors);
    TvxParseRoomManifest(other + "sound 61000 900 loop\nmodel 77 parts 0-6 animations 0:4 25:4\n", "b.txt",
                         asked[1], errors);
    ASSERT_EQ(iJoin(errors), "");
    // The reference for the merged sound is made by the same code from a single request that
    // already has the longest length and the loop. The second room asks for 61001, so 61000 is
    // requested once here.
    std::vector<TvxRoomManifest> longest(2);
    TvxParseRoomManifest(std::string(kRoom) + "sound 61000 900 loop\n", "c.txt", longest[0], errors);
    TvxParseRoomManifest(other + "sound 61001 200\n", "d.txt", longest[1], errors);
    std::vector<TvxResourceItem> expected;
    ASSERT_TRUE(TvxAddRoomResources(longest, nullptr, expected, errors)) << iJoin(errors);
    std::vector<TvxResourceItem> both;
    ASSERT_TRUE(TvxAddRoomResources(asked, nullptr, both, errors)) << iJoin(errors);
    std::map<std::pair<int, int32_t>, std::vector<uint8_t>> made;
    for (const TvxResourceItem& i : both) {
        // The map refuses a second entry with the same key, so this also checks that no type and
        // number pair is written twice.
        EXPECT_TRUE(made.emplace(std::pair{i.type, i.number}, i.bytes).second) << i.type << " " << i.number;
    }
    for (const TvxResourceItem& i : expected) {
        const std::pair<int, int32_t> key{i.type, i.number};
        if (i.number == 61000) {
            // A sound missing from the map would be inserted here as an empty vector, which then
            // differs from the expected bytes.
            EXPECT_EQ(made[key], i.bytes) << "the longest request, looping";
        }
    }
    // An animation's number is the model's times 100 plus its own: animation 25 of model 77 is
    // 7725.
    const std::pair<int, int32_t> model{kKzResModel, 77}, first{kKzResAnimation, 7700},
        second{kKzResAnimation, 7725};
    EXPECT_EQ(made.count(model), 1u);
    EXPECT_EQ(made.count(first), 1u);
    EXPECT_EQ(made.count(second), 1u) << "the second room's animation too";
    // A picture, which is no request, may not take the set's own number.
    items = {{6, 777000, "", {}}};
    TvxParseRoomManifest(std::string(kRoom) + "picture 777000\n", "a.txt", manifests[0], errors);
    // Drops the second room's manifest, so that the picture's manifest alone is added.
    manifests.resize(1);
    EXPECT_FALSE(TvxAddRoomResources(manifests, nullptr, items, errors));
    EXPECT_NE(iJoin(errors).find("a.txt:12: DATA\\SPR\\777000.SPR is one of the data set's own resources"),
              std::string::npos)
        << iJoin(errors);
}

} // namespace
