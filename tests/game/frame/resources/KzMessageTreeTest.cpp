/*
 * Compiles a small message source in memory, builds a KzMessageTree from the bytes and queries it.
 * A message is found by noun, verb, condition and sequence, or by its speech name; the first three
 * keys form a group, through which NextSequence walks according to the group's kind. The tree
 * remembers its place in groups and reference lists, so the order of calls on one tree matters and
 * each test makes its own. The last test reads sample files through gKzResourceMgr instead.
 */
#include "game/frame/KzExceptions.h"
#include "game/frame/KzMessageTree.h"
#include "game/frame/KzRandom.h"
#include "game/frame/KzResourceMgr.h"
#include "game/frame/KzStateSlots.h"
#include "platform/files/PlatFileSystem.h"
#include "tools/formats/TvxMessageCompiler.h"

#include <gtest/gtest.h>

#include <memory>
#include <set>

namespace {

// Groups: (1,0,0) in order of 3, (2,0,0) wrapping of 2, (3,0,0) random of 3,
// (4,0,0) a single message, (10,1,0) with two references.
const char kSource[] = "@file 7\n"
                       "1\t0\t0\t1\t77\t2\t0\t-\t-\tone\n"
                       "1\t0\t0\t2\t77\t0\t-\t-\t-\ttwo\n"
                       "1\t0\t0\t3\t77\t0\t-\tT\t-\tthree\n"
                       "2\t0\t0\t1\t5\t0\t1\t-\t-\twrap one\n"
                       "2\t0\t0\t2\t5\t0\t-\t-\t-\twrap two\n"
                       "3\t0\t0\t1\t2\t0\t2\t-\t-\trandom one\n"
                       "3\t0\t0\t2\t2\t0\t-\t-\t-\trandom two\n"
                       "3\t0\t0\t3\t2\t0\t-\t-\t-\trandom three\n"
                       "4\t0\t0\t1\t-\t-\t0\t-\t-\tsingle\n"
                       "10\t1\t0\t1\t20\t0\t0\t-\t11/1/0/1,12/1/0/1\tGreetings.\n"
                       "11\t1\t0\t1\t77\t0\t0\t-\t-\tWho are you?\n"
                       "12\t1\t0\t1\t77\t0\t0\tT\t-\tFarewell.\n";

// The source has one message a line with tab-separated columns: noun, verb, condition, sequence,
// talker, portrait cel, group kind, flag, references and text. The kind is written with the first
// message of a group; the others have a dash.
std::vector<uint8_t> Compiled(const char* source = kSource) {
    std::vector<uint8_t> bytes;
    std::string error;
    int file = 0;
    EXPECT_TRUE(TvxCompileMessages(source, bytes, file, error)) << error;
    return bytes;
}

std::unique_ptr<KzMessageTree> Tree(KzRandom* random = nullptr) {
    // The bytes are gone when this function returns, so the tree must not depend on them after its
    // constructor.
    const std::vector<uint8_t> bytes = Compiled();
    return std::make_unique<KzMessageTree>(7, bytes.data(), bytes.size(), random);
}

TEST(KzMessageTree, LooksUpExactKeys) {
    auto tree = Tree();
    struct Case {
        int noun, verb, condition, sequence;
        const char* text;
    };
    // The keys that find nothing include sequence 0, as sequences count from 1, a sequence past
    // the end of a group, and a negative noun.
    const Case cases[] = {
        {1, 0, 0, 1, "one"},         {1, 0, 0, 3, "three"},      {2, 0, 0, 2, "wrap two"},
        {10, 1, 0, 1, "Greetings."}, {12, 1, 0, 1, "Farewell."}, {1, 0, 0, 4, nullptr},
        {1, 0, 0, 0, nullptr},       {1, 1, 0, 1, nullptr},      {1, 0, 1, 1, nullptr},
        {0, 0, 0, 1, nullptr},       {99, 0, 0, 1, nullptr},     {-1, 0, 0, 1, nullptr},
    };
    for (const Case& c : cases) {
        const char* text = tree->GetText(c.noun, c.verb, c.condition, c.sequence);
        if (c.text) {
            ASSERT_NE(text, nullptr) << c.noun << "/" << c.sequence;
            EXPECT_STREQ(text, c.text);
        } else {
            EXPECT_EQ(text, nullptr) << c.noun << "/" << c.sequence;
        }
    }
    const KzMessage* m = tree->Find(1, 0, 0, 1);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->talker, 77);
    EXPECT_EQ(m->portraitCel, 2);
    EXPECT_EQ(m->groupKind, 0);
    EXPECT_EQ(m->sequenceCount, 3);
    EXPECT_EQ(m->index, 0);
    // Bit 0 comes from the T in the flag column.
    EXPECT_EQ(tree->Find(1, 0, 0, 3)->flags & 1, 1);
    // The index counts messages through the whole file from 0; this is the twelfth.
    EXPECT_EQ(tree->Find(12, 1, 0, 1)->index, 11);
}

TEST(KzMessageTree, NextSequenceFollowsTheGroupKind) {
    auto tree = Tree();
    struct Case {
        int noun;
        int kind;
        std::vector<int> sequences;
    };
    const Case cases[] = {
        {1, 0, {1, 2, 3, 0, 3, 0, 3, 0}}, // in order, ends a chain, then stays on the last
        {4, 0, {1, 0, 1, 0, 1}},          // a single message can be said again and again
        {2, 1, {1, 2, 1, 2, 1}},          // wraps to 1
        {99, 0, {0, 0}},                  // no such group
    };
    for (const Case& c : cases) {
        // All calls go to the same tree, so each continues where the one before left the group.
        for (size_t i = 0; i < c.sequences.size(); ++i) {
            // Starts at -1 to show that the kind is written in every case, even as 0 for a group
            // that does not exist.
            int32_t kind = -1;
            EXPECT_EQ(tree->NextSequence(c.noun, 0, 0, &kind), c.sequences[i]) << c.noun << " call " << i;
            EXPECT_EQ(kind, c.kind);
        }
    }
}

TEST(KzMessageTree, RandomGroupsUseTheGivenGenerator) {
    KzRandom random(11);
    auto tree = Tree(&random);
    // A second generator with the same seed runs alongside. The results agree only if the tree
    // takes exactly one Random(3) per call and adds 1.
    KzRandom same(11);
    std::set<int> seen;
    for (int i = 0; i < 60; ++i) {
        int32_t kind = 0;
        const int32_t sequence = tree->NextSequence(3, 0, 0, &kind);
        EXPECT_EQ(kind, 2);
        EXPECT_EQ(sequence, 1 + same.Random(3));
        seen.insert(sequence);
    }
    EXPECT_EQ(seen, (std::set<int>{1, 2, 3}));
    // Without a generator the numbers cannot be foretold, so only their range is checked. The
    // pointer for the kind may be null.
    auto own = Tree();
    for (int i = 0; i < 30; ++i) {
        const int32_t sequence = own->NextSequence(3, 0, 0, nullptr);
        EXPECT_GE(sequence, 1);
        EXPECT_LE(sequence, 3);
    }
}

TEST(KzMessageTree, ResetSequenceStartsTheGroupAgain) {
    auto tree = Tree();
    EXPECT_EQ(tree->NextSequence(1, 0, 0, nullptr), 1);
    EXPECT_EQ(tree->NextSequence(1, 0, 0, nullptr), 2);
    tree->ResetSequence(1, 0, 0);
    // After 1 and 2 the next would have been 3; the reset leads back to 1.
    EXPECT_EQ(tree->NextSequence(1, 0, 0, nullptr), 1);
    tree->ResetSequence(99, 0, 0); // nothing
}

TEST(KzMessageTree, CountsAndSequenceRuns) {
    auto tree = Tree();
    struct Case {
        int noun, verb;
        int count, run;
    };
    // A run needs kind 0 and more than one message: group 4 has kind 0 but a single message, so it
    // gives 0, as do the wrapping and random groups.
    const Case cases[] = {{1, 0, 3, 1}, {2, 0, 2, 0},  {3, 0, 3, 0},
                          {4, 0, 1, 0}, {10, 1, 1, 0}, {50, 0, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(tree->Count(c.noun, c.verb, 0), c.count) << c.noun;
        EXPECT_EQ(tree->IsSequenceRun(c.noun, c.verb, 0), c.run) << c.noun;
    }
}

TEST(KzMessageTree, SpeechNamesAndReferences) {
    auto tree = Tree();
    // The name has 8 characters, a dot and 3 more, so 13 bytes with the terminator.
    char name[13];
    tree->SpeechName(name, 10, 1, 0, 1);
    // The name carries file 7 and noun 10, with the noun's value written as the letter a.
    EXPECT_STREQ(name, "s0700a01.001");
    char same[13];
    tree->SpeechName(same, *tree->Find(10, 1, 0, 1));
    EXPECT_STREQ(same, name);

    EXPECT_EQ(tree->FindByName("s0700a01.001"), tree->Find(10, 1, 0, 1));
    EXPECT_EQ(tree->FindByName("S0700A01.001"), tree->Find(10, 1, 0, 1));
    // In turn: a sequence and a file that are not there, a missing dot, a character that is no
    // digit or letter, an empty name, null, and a wrong first letter.
    const char* missing[] = {"s0700a01.002", "s0800a01.001", "s0700a01001", "s0700a0!.001", "",
                             nullptr,        "a0700a01.001"};
    for (const char* n : missing) {
        EXPECT_EQ(tree->FindByName(n), nullptr) << (n ? n : "null");
    }

    // Lists the replies that a message refers to. The result is again a speech name, which
    // FindByName turns into the message.
    const char* first = tree->FindFirst(name);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(tree->FindByName(first), tree->Find(11, 1, 0, 1));
    const char* second = tree->FindNext(name);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(tree->FindByName(second), tree->Find(12, 1, 0, 1));
    // At the end of the list FindNext keeps giving null until FindFirst starts over.
    EXPECT_EQ(tree->FindNext(name), nullptr);
    EXPECT_EQ(tree->FindNext(name), nullptr);
    EXPECT_NE(tree->FindFirst(name), nullptr); // the cursor starts again

    tree->SpeechName(name, 11, 1, 0, 1);
    EXPECT_EQ(tree->FindFirst(name), nullptr); // no references
    EXPECT_EQ(tree->FindFirst("s0799999.999"), nullptr);
}

TEST(KzMessageTree, FiftyReferencesAreAllFound) {
    std::string source = "@file 3\n1\t0\t0\t1\t0\t0\t0\t-\t";
    // Message 1 refers to nouns 2 to 51; the comma goes before each reference but the first.
    for (int i = 0; i < 50; ++i) {
        source += (i ? "," : "") + std::to_string(i + 2) + "/0/0/1";
    }
    source += "\troot\n";
    for (int i = 0; i < 50; ++i) {
        source += std::to_string(i + 2) + "\t0\t0\t1\t0\t0\t0\t-\t-\treply\n";
    }
    const std::vector<uint8_t> bytes = Compiled(source.c_str());
    KzMessageTree tree(3, bytes.data(), bytes.size());
    char root[13];
    tree.SpeechName(root, 1, 0, 0, 1);
    // FindFirst delivers the first reference, so the loop has 49 left to count.
    int found = tree.FindFirst(root) ? 1 : 0;
    while (tree.FindNext(root)) {
        ++found;
    }
    EXPECT_EQ(found, 50);
}

TEST(KzMessageTree, TextsCanBeReplaced) {
    auto tree = Tree();
    KzMessage* m = tree->Find(1, 0, 0, 1);
    tree->SetText(*m, "formatted text");
    EXPECT_STREQ(tree->GetText(1, 0, 0, 1), "formatted text");
    tree->SetText(*m, nullptr);
    // A null text is stored as an empty one, so GetText gives null only for a message that does
    // not exist.
    EXPECT_STREQ(tree->GetText(1, 0, 0, 1), "");
}

TEST(KzMessageTree, StateEntriesFollowTheMessageIndex) {
    auto tree = Tree();
    KzStateSlots slots;
    // The entry is kept in the slots under file number and message index, here 7 and 11, and not
    // in the tree. The first request makes entries for all the messages of the file.
    KzStateEntry* entry = tree->State(slots, *tree->Find(12, 1, 0, 1));
    ASSERT_NE(entry, nullptr);
    entry->chosen = 1;
    EXPECT_EQ(slots.Count(7), tree->MessageCount());
    EXPECT_EQ(slots.Entry(7, 11)->chosen, 1);
    // Shows that the choice was set for one message and not for the whole file.
    EXPECT_EQ(tree->State(slots, *tree->Find(1, 0, 0, 1))->chosen, 0);
}

TEST(KzMessageTree, ComesFromItsPool) {
    auto tree = Tree();
    // make_unique uses the class's own allocation, so a tree made the ordinary way lies in the
    // pool.
    EXPECT_TRUE(KzMessageTreePool().Owns(tree.get()));
}

TEST(KzMessageTree, DamagedOrForeignFilesAreFatal) {
    std::vector<uint8_t> bytes = Compiled();
    EXPECT_THROW(KzMessageTree(8, bytes.data(), bytes.size()), Kz::Fatal); // holds file 7
    // An empty file, a few bytes, and a file that lacks just its last byte.
    for (size_t size : {size_t{0}, size_t{10}, bytes.size() - 1}) {
        try {
            KzMessageTree tree(7, bytes.data(), size);
            ADD_FAILURE() << size;
        } catch (const Kz::Fatal& e) {
            EXPECT_STREQ(e.Message(), "Damaged message file");
            EXPECT_NE(std::string(e.Detail()).find("file 7"), std::string::npos);
        }
    }
    bytes[24 + 12] = 7; // a group kind that does not exist
    EXPECT_THROW(KzMessageTree(7, bytes.data(), bytes.size()), Kz::Fatal);
}

TEST(KzMessageTree, LoadsTheSampleMessageFiles) {
    PlatFileSystem files;
    files.SetInstallRoot(TVX_SAMPLE_DATA_DIR);
    KzResourceMgr mgr(files, nullptr, nullptr);
    // The constructor that takes only a file number loads through this global, so it must be set
    // before the first tree is made.
    gKzResourceMgr = &mgr;
    {
        // The inner block deletes the trees while the manager is still in place.
        std::unique_ptr<KzMessageTree> interface(new KzMessageTree(160));
        EXPECT_STREQ(interface->GetText(1, 0, 0, 1), "OK");
        EXPECT_STREQ(interface->GetText(154, 0, 0, 1), "Close");
        std::unique_ptr<KzMessageTree> defaults(new KzMessageTree(0));
        EXPECT_EQ(defaults->Count(1, 0, 0), 3);
        std::unique_ptr<KzMessageTree> items(new KzMessageTree(101));
        EXPECT_STREQ(items->GetText(1, 47, 1, 1), "Gold coins");
        EXPECT_THROW(KzMessageTree(989), Kz::ResNotFound); // a file the sample data has not
    }
    gKzResourceMgr = nullptr;
    // With no manager set the constructor reports a missing resource.
    EXPECT_THROW(KzMessageTree(0), Kz::ResNotFound);
}

} // namespace
