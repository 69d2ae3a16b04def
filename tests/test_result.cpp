// The result type of the library calls that can fail: value or error, the
// message and the reason, move-only values, and the void form.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>

#include "core/Result.h"

namespace {

// Carried in the error beside the message, so that a caller can branch on the cause without
// reading text.
enum class Why { TooSmall, TooLarge };

// Accepts 0 to 9, both ends included. For 10 the first test passes and the second fails, which
// gives TooLarge with "above 9: 10".
Result<int, ReasonedError<Why>> checked(int value) {
    if (value < 0) return fail(Why::TooSmall, "below 0: " + std::to_string(value));
    if (value > 9) return fail(Why::TooLarge, "above 9: " + std::to_string(value));
    return value;
}

Result<void> evenOnly(int value) {
    // The remainder is compared with 0, not 1, because a negative odd number leaves -1: -3 % 2 is
    // -1.
    if (value % 2 != 0) return fail(std::to_string(value) + " is odd");
    return Result<void>::success();
}

} // namespace

TEST(Result, ValueOrErrorWithReasonAndMessage) {
    struct Case {
        int input;
        bool ok;
        Why reason;
        const char* message;
    };
    // In the rows with ok true, reason and message are only fillers, since the loop reads them on
    // the failure branch alone.
    const Case cases[] = {
        {0, true, Why::TooSmall, ""},
        {9, true, Why::TooSmall, ""},
        {-1, false, Why::TooSmall, "below 0: -1"},
        {10, false, Why::TooLarge, "above 9: 10"},
    };
    for (const Case& c : cases) {
        const auto result = checked(c.input);
        // Stops the test on a mismatch, before value() or error() is asked of a result of the
        // other kind.
        ASSERT_EQ(result.ok(), c.ok) << c.input;
        EXPECT_EQ(static_cast<bool>(result), c.ok);
        if (c.ok) {
            EXPECT_EQ(result.value(), c.input);
        } else {
            EXPECT_EQ(result.error().reason, c.reason);
            EXPECT_EQ(result.message(), c.message);
        }
    }
}

TEST(Result, VoidFormAndMoveOnlyValues) {
    EXPECT_TRUE(evenOnly(4));
    const Result<void> odd = evenOnly(3);
    ASSERT_FALSE(odd);
    EXPECT_EQ(odd.message(), "3 is odd");

    Result<std::unique_ptr<std::string>> made = std::make_unique<std::string>("grid");
    ASSERT_TRUE(made);
    EXPECT_EQ(*made.value(), "grid");
    // A unique_ptr cannot be copied, so the result is turned into an rvalue to let the pointer
    // move out. Nothing reads made after this.
    const std::unique_ptr<std::string> taken = std::move(made).value();
    EXPECT_EQ(*taken, "grid");

    // A failure carried up unchanged through a caller of another value type.
    const auto forwarded = [](int value) -> Result<std::string> {
        const Result<void> even = evenOnly(value);
        if (!even) return even.error();
        return std::string("even");
    };
    EXPECT_EQ(forwarded(2).value(), "even");
    EXPECT_EQ(forwarded(5).message(), "5 is odd");
}
