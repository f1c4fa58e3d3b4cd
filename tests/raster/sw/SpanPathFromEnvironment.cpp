// Runs a test program on the span path that TVX_SPAN_PATH names ("scalar",
// "sse2", "avx2"), so that the whole suite can run on the scalar reference
// path as well as on the vector path the processor would take.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "raster/sw/SpanPath.h"

namespace {

class SpanPathFromEnvironment : public ::testing::Environment {
public:
    void SetUp() override {
        const char* name = std::getenv("TVX_SPAN_PATH");
        if (name == nullptr)
            return;
        const std::string path = name;
        AxSwUseSpanPath(path == "scalar" ? AxSwSpanPath::kScalar
                        : path == "sse2" ? AxSwSpanPath::kSse2
                                         : AxSwSpanPath::kAvx2);
    }
};

const auto* const kRegistered = ::testing::AddGlobalTestEnvironment(new SpanPathFromEnvironment);

} // namespace
