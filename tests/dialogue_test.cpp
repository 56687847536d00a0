#include "dialogue/dialogue.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <string_view>

#include "dialogue/echo.h"

namespace {

constexpr double kInf = std::numeric_limits<double>::infinity();
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

struct EchoFieldCase {
    double value;
    const char* field;
};

// The echo's 6-character field: rounding of the exact binary value, ties to even, the
// sign of values that round to zero, the width limit and the non-finite texts.
// clang-format off
constexpr EchoFieldCase kEchoFieldCases[] = {
    {150, "150.00"},
    {7.5, "  7.50"},
    {0.75, "  0.75"},
    {-0.5, " -0.50"},
    {0.125, "  0.12"},     // exact tie: to the even last digit, down
    {0.375, "  0.38"},     // exact tie: to the even last digit, up
    {2.675, "  2.67"},     // the double lies just below 2.675
    {999.994, "999.99"},
    {999.996, "******"},   // rounds to 1000.00, seven characters
    {-99.99, "-99.99"},
    {-100, "******"},
    {-0.004, "  0.00"},    // rounds to zero: no minus sign
    {0, "  0.00"},
    {-0.0, "  0.00"},
    {-0.005, " -0.01"},    // the double lies just beyond -0.005
    {0.005, "  0.01"},     // the double lies just above 0.005
    {999.995, "******"},   // the double lies just above 999.995: 1000.00
    {-99.995, "******"},   // the double lies just beyond -99.995: -100.00
    {1e300, "******"},
    {kNaN, "   NaN"},
    {-kNaN, "   NaN"},
    {kInf, "   Inf"},
    {-kInf, "  -Inf"},
};
// clang-format on

TEST(EchoValueField, FollowsTheFieldRules) {
    for (const EchoFieldCase& c : kEchoFieldCases) {
        EXPECT_EQ(echoValueField(c.value), c.field) << "value " << c.value;
    }
}

struct TextLength {
    std::string_view text;
    std::size_t bytes;
};

// The byte counts the dialogue's texts are known by; each Shift_JIS character (the
// less-or-equal sign, phi, omega) counts two bytes. A mistyped escape such as
// "\x85B" (one byte, not two characters) changes the count.
TEST(DialogueTexts, HaveTheirByteCounts) {
    using namespace dialogue_text;
    const TextLength texts[] = {
        {kParticularsHeading, 39}, {kLppPrompt, 25},
        {kLppOverBPrompt, 43},     {kBOverDPrompt, 51},
        {kBOverDMessage, 50},      {kCbPrompt, 42},
        {kCbMessage, 49},          {kCmPrompt, 52},
        {kCmMessage, 49},          {kOGOverDPrompt, 64},
        {kOGOverDDirection, 33},   {kOGOverDMessage, 52},
        {kRollAnglePrompt, 26},    {kWavePeriodPrompt, 40},
        {kOmegaHatMessage, 49},    {kBilgeKeelHeading, 33},
        {kBilgeKeelQuestion, 73},  {kLBKOverLppPrompt, 72},
        {kLBKOverLppMessage, 59},  {kBBKOverBPrompt, 73},
        {kBBKOverBMessage, 56},    {kConfirmationQuestion, 21},
    };
    for (const TextLength& t : texts) {
        EXPECT_EQ(t.text.size(), t.bytes) << '"' << t.text << '"';
    }
}

struct RangeCase {
    const char* check;
    ValidityRange range;
    double value;
    bool rejected;
};

// Typed bounds are accepted: each bound is the double nearest the printed decimal, the
// same double the reader makes of the typed text. Values just outside are rejected,
// and not-a-number passes every check.
const RangeCase kRangeCases[] = {
    {"B/d", kBOverDRange, 2.5, false},
    {"B/d", kBOverDRange, 4.5, false},
    {"B/d", kBOverDRange, 2.0, true},
    {"B/d", kBOverDRange, 4.51, true},
    {"B/d", kBOverDRange, kNaN, false},
    {"Cb", kCbRange, 0.5, false},
    {"Cb", kCbRange, 0.85, false},
    {"Cb", kCbRange, 0.851, true},
    {"Cb", kCbRange, 0.499, true},
    {"Cb", kCbRange, kNaN, false},
    {"Cm", kCmRange, 0.9, false},
    {"Cm", kCmRange, 0.99, false},
    {"Cm", kCmRange, 0.899, true},
    {"Cm", kCmRange, 0.991, true},
    {"Cm", kCmRange, kNaN, false},
    {"OG/d", kOGOverDRange, -1.5, false},
    {"OG/d", kOGOverDRange, 0.2, false},
    {"OG/d", kOGOverDRange, -1.501, true},
    {"OG/d", kOGOverDRange, 0.201, true},
    {"OG/d", kOGOverDRange, kNaN, false},
    {"omegaHat", kOmegaHatRange, 1.0, false},
    {"omegaHat", kOmegaHatRange, std::nextafter(1.0, 2.0), true},
    {"omegaHat", kOmegaHatRange, -kInf, false},  // a wave period typed as -0
    {"omegaHat", kOmegaHatRange, kInf, true},    // a wave period of 0 s
    {"omegaHat", kOmegaHatRange, kNaN, false},   // negative breadth
    {"lBK/Lpp", kLBKOverLppRange, 0.05, false},
    {"lBK/Lpp", kLBKOverLppRange, 0.4, false},
    {"lBK/Lpp", kLBKOverLppRange, 0.049, true},
    {"lBK/Lpp", kLBKOverLppRange, 0.401, true},
    {"lBK/Lpp", kLBKOverLppRange, kNaN, false},
    {"bBK/B", kBBKOverBRange, 0.01, false},
    {"bBK/B", kBBKOverBRange, 0.06, false},
    {"bBK/B", kBBKOverBRange, 0.061, true},
    {"bBK/B", kBBKOverBRange, 0.009, true},
    {"bBK/B", kBBKOverBRange, kNaN, false},
};

TEST(RangeChecks, AcceptTypedBoundsAndNaNRejectBeyond) {
    for (const RangeCase& c : kRangeCases) {
        EXPECT_EQ(outsideRange(c.value, c.range), c.rejected) << c.check << " " << c.value;
    }
}

}  // namespace
