// Helpers of the value-mathematics tests: records compared as runs of
// floats, and a fixture that starts the library and records every warning
// and error code that reaches the registered handlers.
#pragma once

#include "../TestSupport.h"
#include "lib3d/core/math/VxMath.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cmath>
#include <vector>

constexpr float kPi = 3.14159265358979f;

template <class T> std::array<float, sizeof(T) / sizeof(float)> Floats(const T& record) {
    return std::bit_cast<std::array<float, sizeof(T) / sizeof(float)>>(record);
}

// Component-wise comparison within an absolute tolerance.
#define EXPECT_RECORD_NEAR(actual, expected, tolerance)                                                      \
    EXPECT_THAT(Floats(actual), ::testing::Pointwise(::testing::FloatNear(tolerance), Floats(expected)))

// Component-wise comparison to the bit (NaN never equal).
#define EXPECT_RECORD_EQ(actual, expected)                                                                   \
    EXPECT_THAT(Floats(actual), ::testing::Pointwise(::testing::FloatEq(), Floats(expected)))

inline Matrix4x4 Identity4() {
    Matrix4x4 m;
    VxMatrix4x4_SetIdentity(&m);
    return m;
}

inline Matrix4x4 Rows4(std::array<std::array<float, 4>, 4> rows) {
    return std::bit_cast<Matrix4x4>(rows);
}
inline Matrix3x3 Rows3(std::array<std::array<float, 3>, 3> rows) {
    return std::bit_cast<Matrix3x3>(rows);
}

// Posts made outside any library call reach the handlers at once, so each
// post lands in the log as soon as it happens.
class MathPosts : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(library.Ok());
        Clear();
        ASSERT_EQ(VxWarning_Register(&TestRecordWarning, 0), kVxSuccess);
        ASSERT_EQ(VxError_Register(&TestRecordError, 0), kVxSuccess);
    }

    // The last code of every handler call so far.
    static std::vector<TVxInt32> Warnings() { return LastCodes(TestWarningCalls()); }
    static std::vector<TVxInt32> Errors() { return LastCodes(TestErrorCalls()); }
    // Marks both channels read, so that the next post starts them afresh.
    static void Clear() {
        VxWarning_Get(nullptr);
        VxError_Get(nullptr);
        TestWarningCalls().clear();
        TestErrorCalls().clear();
    }

private:
    static std::vector<TVxInt32> LastCodes(const std::vector<TestHandlerCall>& calls) {
        std::vector<TVxInt32> codes;
        for (const TestHandlerCall& call : calls) {
            codes.push_back(call.last);
        }
        return codes;
    }
    TestLibrary library;
};
