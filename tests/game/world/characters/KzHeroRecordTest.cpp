// The hero's statistics travel as their own 1096-byte record; a record that
// does not fit is refused and leaves the statistics as they were.
#include "game/frame/KzByteWriter.h"
#include "game/world/KzHeroStats.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

// Holds values that TakeRecord accepts throughout, so a refusal further down comes from the one
// thing its case changes. Each statistic gets a number of its own, 10 * i + 3, which makes a
// swapped or shifted slot show: statistic 18, the last, holds 183.
KzHeroStats iSample() {
    KzHeroStats s;
    s.classMask = 9;
    for (int32_t i = 0; i < KzStats::kStatCount; ++i) {
        s.value[i] = 10 * i + 3;
    }
    s.maxHealthOverride = 77;
    s.effects[2] = KzTimedEffect{101130, 4500};
    s.score = 640;
    s.spells[28] = 200;
    s.trainingPoints = 123456;
    s.poisonAmount = 5;
    s.poisonLevel = 2;
    s.pair[0] = 1;
    s.pair[1] = 8;
    std::strcpy(s.name, "Rhoswen");
    s.stat19 = 84;
    return s;
}

// A record with a 32-bit word replaced.
std::vector<uint8_t> iWith(std::vector<uint8_t> record, size_t at, int32_t word) {
    // Going through KzByteWriter gives the word the same byte order as the record. The copy below
    // has no bounds check, so at + 4 must stay within the record.
    KzByteWriter w;
    w.I32(word);
    std::memcpy(record.data() + at, w.Data().data(), 4);
    return record;
}

} // namespace

TEST(KzHeroRecord, EveryValueComesBack) {
    const KzHeroStats sample = iSample();
    const std::vector<uint8_t> record = sample.Record();
    ASSERT_EQ(record.size(), KzHeroStats::kRecordSize);
    KzHeroStats back;
    std::string error;
    ASSERT_TRUE(back.TakeRecord(record.data(), record.size(), error)) << error;
    // Writing the record out again also compares the fields without a line of their own below,
    // such as the poison, the pair and the health override.
    EXPECT_EQ(back.Record(), record);
    EXPECT_EQ(back.classMask, 9);
    EXPECT_EQ(back.value[KzStats::kMagic], 183);
    EXPECT_EQ(back.effects[2].key, 101130);
    EXPECT_EQ(back.effects[2].remaining, 4500);
    EXPECT_EQ(back.score, 640);
    EXPECT_EQ(back.spells[28], 200);
    EXPECT_EQ(back.trainingPoints, 123456);
    EXPECT_STREQ(back.name, "Rhoswen");
    EXPECT_EQ(back.GetStat19(), 84);
}

TEST(KzHeroRecord, Statistic19LiesAfterTheNameAndARecordWithoutItReadsAsNone) {
    std::vector<uint8_t> record = iSample().Record();
    int32_t word = 0;
    std::memcpy(&word, record.data() + 384, 4);
    EXPECT_EQ(word, 84);
    // A record written before statistic 19 was kept holds zeroes there.
    record = iWith(record, 384, 0);
    KzHeroStats back;
    // A value other than zero beforehand shows that the zero in the record is taken over and not
    // skipped.
    back.stat19 = 500;
    std::string error;
    ASSERT_TRUE(back.TakeRecord(record.data(), record.size(), error)) << error;
    EXPECT_EQ(back.GetStat19(), 0);
    EXPECT_STREQ(back.name, "Rhoswen");
}

TEST(KzHeroRecord, ARecordThatDoesNotFitChangesNothing) {
    const std::vector<uint8_t> good = iSample().Record();
    std::vector<uint8_t> noEnd = good;
    // The name occupies bytes 352 to 383; filling all 32 leaves it no terminating zero.
    std::memset(noEnd.data() + 352, 'x', 32);
    std::vector<uint8_t> tail = good;
    tail.back() = 1;
    // The offsets follow the record's layout: class mask at 0, statistics from 4, effects from 84
    // as key and time, score at 212, spells from 216. Offset 88 is thus the time of effect 0,
    // which the sample leaves without a key.
    const struct {
        std::vector<uint8_t> record;
        const char* why;
    } cases[] = {
        {std::vector<uint8_t>(good.begin(), good.end() - 1), "wrong size"},
        {std::vector<uint8_t>(), "wrong size"},
        {iWith(good, 0, -1), "outside its range"},              // class mask
        {iWith(good, 4, 1001), "outside its range"},            // attribute 0
        {iWith(good, 4 + 4 * 16, -5), "outside its range"},     // health
        {iWith(good, 88, 5), "outside its range"},              // an effect without a key but time left
        {iWith(good, 212, 1001), "outside its range"},          // the score
        {iWith(good, 216 + 4 * 28, 5000), "outside its range"}, // a spell
        {iWith(good, 332, -1), "outside its range"},            // training points
        {iWith(good, 384, 1001), "outside its range"},          // statistic 19
        {iWith(good, 384, -1), "outside its range"},
        {noEnd, "name has no end"},
        {tail, "unused part"},
    };
    for (const auto& c : cases) {
        KzHeroStats target = iSample();
        // Differs from the 640 of the sample record, so a score copied before a later check
        // refuses the record would show.
        target.score = 12;
        std::string error;
        EXPECT_FALSE(target.TakeRecord(c.record.data(), c.record.size(), error)) << c.why;
        EXPECT_NE(error.find(c.why), std::string::npos) << error;
        EXPECT_EQ(target.score, 12);
        EXPECT_EQ(target.effects[2].key, 101130);
    }
}
