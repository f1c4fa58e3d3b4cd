#include "lib3d/metafile/SortedArray.h"
#include "MetafileFixture.h"

#include <vector>

namespace {

int CompareInt(const void* key, const void* element) {
    const int a = *static_cast<const int*>(key);
    const int b = *static_cast<const int*>(element);
    return a < b ? -1 : a > b ? 1 : 0;
}

struct SearchCase {
    std::vector<int> array;
    int key;
    TVxBoolean found;
    TVxUns32 index;
};

void PrintTo(const SearchCase& c, std::ostream* out) {
    *out << "key " << c.key << " among " << c.array.size();
}

class SortedArraySearch : public ::testing::TestWithParam<SearchCase> {};

TEST_P(SortedArraySearch, AnswersMatchOrInsertionIndex) {
    const SearchCase& c = GetParam();
    TVxUns32 index = 999;
    EXPECT_EQ(EiArray_BinarySearch(&c.key, c.array.data(), TVxUns32(c.array.size()), sizeof(int), CompareInt,
                                   &index),
              c.found);
    EXPECT_EQ(index, c.index);
}

INSTANTIATE_TEST_SUITE_P(Cases, SortedArraySearch,
                         ::testing::Values(SearchCase{{}, 5, 0, 0}, SearchCase{{1, 3, 5}, 9, 0, 3},
                                           SearchCase{{1, 3, 5}, 0, 0, 0}, SearchCase{{1, 3, 5, 7}, 4, 0, 2},
                                           SearchCase{{1, 3, 5, 7}, 7, 1, 3},
                                           SearchCase{{1, 3, 5, 7}, 1, 1, 0}, SearchCase{{2}, 2, 1, 0}));

TEST(SortedArray, InsertRemoveAndResizeMoveWholeBlocks) {
    int* array = nullptr;
    ASSERT_EQ(EiArray_Resize(reinterpret_cast<void**>(&array), 4, sizeof(int)), 1);
    TVxUns32 count = 0;
    for (int v : {30, 10, 20}) {
        TVxUns32 at;
        EiArray_BinarySearch(&v, array, count, sizeof(int), CompareInt, &at);
        EiArray_InsertAt(array, count++, sizeof(int), &v, at);
    }
    EXPECT_EQ(std::vector<int>(array, array + count), (std::vector<int>{10, 20, 30}));
    int removed = 0;
    EiArray_RemoveAt(array, count--, sizeof(int), &removed, 0);
    EXPECT_EQ(removed, 10);
    EXPECT_EQ(std::vector<int>(array, array + count), (std::vector<int>{20, 30}));
    TVxUns32 at = 99;
    const int key = 30;
    EXPECT_EQ(EiArray_LinearSearch(&key, array, count, sizeof(int), CompareInt, &at), 1);
    EXPECT_EQ(at, 1u);
    EXPECT_EQ(EiArray_Resize(reinterpret_cast<void**>(&array), 0, sizeof(int)), 1);
    EXPECT_EQ(array, nullptr);
}
} // namespace
