// The public headers mean the same to a C host as to a C++ one: the values
// of PublicValues.h hold here as in PublicValuesC.c, and every record of the
// headers has one size and alignment in both languages.
#include "PublicRecords.h"
#include "PublicValues.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TVX_PUBLIC_VALUES(TVX_ASSERT_PUBLIC_VALUE)
static_assert(VxFourCC("grup") == VX_FOURCC('g', 'r', 'u', 'p'));

TEST(PublicHeadersTest, EveryRecordHasOneLayoutInCAndCxx) {
    const TvxRecordLayout inCxx[] = {TVX_PUBLIC_RECORDS(TVX_RECORD_LAYOUT)};
    ASSERT_EQ(tvxRecordCountInC, std::size(inCxx));
    ASSERT_GT(std::size(inCxx), 50u); // the list found the headers' records
    for (size_t i = 0; i < std::size(inCxx); ++i) {
        const TvxRecordLayout& c = tvxRecordsInC[i];
        ASSERT_EQ(std::string(c.name), inCxx[i].name);
        EXPECT_EQ(c.size, inCxx[i].size) << c.name;
        EXPECT_EQ(c.align, inCxx[i].align) << c.name;
    }
}

} // namespace
