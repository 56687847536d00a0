// The analysis's messages as the tools and the page word them: the record a message is
// about named by its file, found by the message's record index. The records are the decay
// tests' own (tests/support/decay_records.h); the expected words are the library's
// message with the file's quoted name in place of "record N", written out by hand.

#include "rolldamp/io/decay_message.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "tests/support/decay_records.h"

namespace {

using decay_records::Decay;
using decay_records::integratedRecord;
using decay_records::Recording;
using rolldamp::io::decayRefusalText;

constexpr Decay kModel{0.08, 0.2, 3.0};

TEST(DecayMessageText, NamesTheFileOfTheRecordTheMessageIsAbout) {
    Recording fromTwo;
    fromTwo.initialDeg = 2.0;
    const Decay growing{-0.02, 0.0, 3.0};
    rolldamp::DecayInput input;
    input.records = {integratedRecord(kModel, {}), integratedRecord(growing, fromTwo)};
    const rolldamp::DecayResult result = rolldamp::analyzeRollDecay(input);
    ASSERT_TRUE(result.refusal);
    const std::string text = decayRefusalText(*result.refusal, {"first.csv", "record 1.csv"});
    EXPECT_TRUE(text.starts_with("'record 1.csv': the roll amplitude grows from 2 deg at 0.5 s to ")) << text;
    EXPECT_TRUE(text.ends_with("a decay analysis cannot measure it")) << text;
}

struct NamingCase {
    const char* what;
    rolldamp::DecayMessage message;
    std::vector<std::string> files;
    std::string expected;
};

TEST(DecayMessageText, LeavesOtherMessagesAsWorded) {
    const NamingCase cases[] = {
        {"about the condition, whatever its words",
         {"too-few-extremes", "Only 2 pairs of extremes in record 1 and record 2.", std::nullopt},
         {"a.csv", "b.csv"},
         "Only 2 pairs of extremes in record 1 and record 2"},
        {"about a record the caller has no name for",
         {"clipped", "record 3: 2 extremes stay flat.", 2},
         {"a.csv"},
         "record 3: 2 extremes stay flat"},
        {"a name with control bytes is escaped",
         {"glitch", "record 1: 1 glitch.", 0},
         {"a\nb.csv"},
         "'a\\nb.csv': 1 glitch"},
    };
    for (const NamingCase& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(decayRefusalText(c.message, c.files), c.expected);
    }
}

}  // namespace
