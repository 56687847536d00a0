// The dialogue as the user sees it: the built program run with a prepared answer file
// on standard input, its console output compared byte for byte.

#include <gtest/gtest.h>

#include <filesystem>
#include <initializer_list>
#include <string>
#include <string_view>

#include "tests/support/child_process.h"

namespace {

// Console lines end with CR LF; the user's answers never appear on standard output.
std::string consoleLines(std::initializer_list<std::string_view> lines) {
    // Builds the expected standard output by appending CR LF after every line, prompts included.
    // For {"a", "b"} the result is "a\r\nb\r\n", and an empty list gives an empty string.
    std::string bytes;
    for (std::string_view line : lines) {
        bytes += line;
        bytes += "\r\n";
    }
    return bytes;
}

// The lines of the dialogue, a blank before each text; Shift_JIS bytes 81 85 are the
// less-or-equal sign, 83 D3 phi and 83 D6 omega.
// clang-format off
constexpr std::string_view kParticularsHeading = " ----- INPUT PRINCIPAL PARTICULARS -----";
// Each prompt keeps its trailing space. In the expected output it is still followed by CR LF like
// any other line, so the answer is read after a complete line.
constexpr std::string_view kLppPrompt = "  SHIP LENGTH - Lpp [m] : ";
constexpr std::string_view kLppOverBPrompt = "  RATIO of SHIP LENGTH to BREADTH - Lpp/B : ";
// The literal is split after each escape because B, d and 4 are hex digits. Without the split,
// "\x85B" or "\x854" would be read as one longer hex escape, not as the byte followed by the text.
constexpr std::string_view kBOverDPrompt =
    "  RATIO of BREADTH to DRAFT - B/d [2.5\x81\x85" "B/d\x81\x85" "4.5] : ";
constexpr std::string_view kBOverDMessage =
    "  Please confirm the range of B/d [2.5\x81\x85" "B/d\x81\x85" "4.5]. ";
constexpr std::string_view kCbPrompt = "  BLOCK COEFFICIENT - Cb [0.5\x81\x85" "Cb\x81\x85" "0.85] : ";
constexpr std::string_view kCbMessage =
    "  Please confirm the range of Cb [0.5\x81\x85" "Cb\x81\x85" "0.85]. ";
constexpr std::string_view kCmPrompt =
    "  MIDSHIP SECTION COEFFICIENT - Cm [0.9\x81\x85" "Cm\x81\x85" "0.99] : ";
constexpr std::string_view kCmMessage =
    "  Please confirm the range of Cm [0.9\x81\x85" "Cm\x81\x85" "0.99]. ";
constexpr std::string_view kOGOverDPrompt =
    "  RATIO of CENTER of GRAVITY to DRAFT - OG/d [-1.5\x81\x85" "OG/d\x81\x85" "0.2] : ";
// This line follows kOGOverDPrompt in every expected sequence, so a re-ask of OG/d shows both
// lines again.
constexpr std::string_view kDownward = "  Downward direction is positive. ";
constexpr std::string_view kOGOverDMessage =
    "  Please confirm the range of OG/d [-1.5\x81\x85" "OGd\x81\x85" "0.2]. ";
constexpr std::string_view kRollAnglePrompt = "  ROLL ANGLE - \x83\xD3 [deg.] : ";
constexpr std::string_view kWavePeriodPrompt =
    "  WAVE PERIOD - Tw [sec.] [\x83\xD6HAT\x81\x85" "1.0] : ";
constexpr std::string_view kOmegaHatMessage =
    "  Please confirm the range of \x83\xD6HAT [\x83\xD6HAT\x81\x85" "1.0]. ";
constexpr std::string_view kBilgeKeelHeading = " ----- INPUT BILGE KEEL DATA -----";
constexpr std::string_view kBilgeKeelQuestion =
    "  Do you calculate roll damping of the Bilge Keel component?   - (Y or N) ";
constexpr std::string_view kLBKPrompt =
    "  RATIO of BILGE KEEL LENGTH to SHIP LENGTH - lBK/Lpp [0.05\x81\x85" "lBK\x81\x85" "0.4] : ";
constexpr std::string_view kLBKMessage =
    "  Please confirm the range of lBK/Lpp [0.05\x81\x85" "lBK/Lpp\x81\x85" "0.4]. ";
constexpr std::string_view kBBKPrompt =
    "  RATIO of BILGE KEEL BREADTH to SHIP BREADTH - bBK/B [0.01\x81\x85" "bBK\x81\x85" "0.06] : ";
constexpr std::string_view kBBKMessage =
    "  Please confirm the range of bBK/B [0.01\x81\x85" "bBK/B\x81\x85" "0.06]. ";
// Heads the echo of the stored values that comes just before the confirmation question.
constexpr std::string_view kEchoHeading = " ----- PRINCIPAL PARTICULARS -----";
constexpr std::string_view kConfirmation = "  Is it OK (Y or N) ? ";
// clang-format on

// Each run gets a directory of its own, since a completed run writes output.csv there.
ProgramOutcome runDialogue(const TempDir& dir, std::string_view answers) {
    // The working directory is set so that output.csv lands in the test's own TempDir; the answers
    // are given to the program as its standard input.
    ProgramOptions options;
    options.workDir = dir.path();
    return runProgram(ROLLDAMP_EXE, answers, options);
}

// The answers trace as follows. B/d 2 is below 2.5 and is rejected; 2.5, on the bound, is
// accepted. The roll angle -10 is echoed as 10.00. A wave period of 4 gives the omegaHat message
// and a return to OG/d, where -0.2, 10 and 10 are typed again. Y, 0.25, 0.02 and Y then finish the
// run.
TEST(Dialogue, RejectedBOverDAndOmegaHatTranscript) {
    TempDir dir;
    const ProgramOutcome run = runDialogue(
        dir, "150\n6\n2\n2.5\n0.7\n0.98\n-0.2\n-10\n4\n-0.2\n10\n10\nY\n0.25\n0.02\nY\n");
    // B/d is asked again by its range message alone; omegaHat goes back to OG/d.
    const std::string expected = consoleLines({
        kParticularsHeading,
        kLppPrompt,
        kLppOverBPrompt,
        kBOverDPrompt,
        kBOverDMessage,
        kCbPrompt,
        kCmPrompt,
        kOGOverDPrompt,
        kDownward,
        kRollAnglePrompt,
        kWavePeriodPrompt,
        kOmegaHatMessage,
        kOGOverDPrompt,
        kDownward,
        kRollAnglePrompt,
        kWavePeriodPrompt,
        kBilgeKeelHeading,
        kBilgeKeelQuestion,
        kLBKPrompt,
        kBBKPrompt,
        kEchoHeading,
        "       Lpp      [m]:    150.00",
        "       L/B         :      6.00",
        "       B/d         :      2.50",
        "       Cb          :      0.70",
        "       Cm          :      0.98",
        "       OG/d        :     -0.20",
        "       \x83\xD3    [deg.]:     10.00",  // typed as -10
        "       Tw    [sec.]:     10.00",
        "       lBK/Lpp     :      0.25",
        "       bBK/B       :      0.02",
        kConfirmation,
    });
    // Whole-output equality also proves that the rejected B/d is re-read without its prompt and
    // that nothing else is printed.
    EXPECT_EQ(run.out, expected);
    EXPECT_EQ(run.err, "");
    EXPECT_EQ(run.exitStatus, 0);
}

// A case for the loop below: name labels failures through SCOPED_TRACE, and answers is fed to
// standard input.
struct DialoguePathCase {
    const char* name;
    const char* answers;
    // These lines must follow one another somewhere in the console output.
    std::initializer_list<std::string_view> lines;
};

// Each rejected value sits just past its bound: Cb 0.851 > 0.85, Cm 0.899 < 0.9, OG/d 0.3 > 0.2,
// lBK/Lpp 0.049 < 0.05 and bBK/B 0.061 > 0.06. Each answer list ends in a Y confirmation, so every
// run completes.
const DialoguePathCase kDialoguePathCases[] = {
    {"Cb is asked again with its prompt",
     "150\n6.5\n3.2\n0.851\n0.65\n0.98\n-0.2\n10\n12\nY\n0.25\n0.02\nY\n",
     {kCbPrompt, kCbMessage, kCbPrompt, kCmPrompt}},
    {"Cm is asked again with its prompt",
     "150\n6.5\n3.2\n0.65\n0.899\n0.98\n-0.2\n10\n12\nY\n0.25\n0.02\nY\n",
     {kCmPrompt, kCmMessage, kCmPrompt, kOGOverDPrompt}},
    {"OG/d is asked again with both of its lines",
     "150\n6.5\n3.2\n0.65\n0.98\n0.3\n-0.2\n10\n12\nY\n0.25\n0.02\nY\n",
     {kOGOverDPrompt, kDownward, kOGOverDMessage, kOGOverDPrompt, kDownward, kRollAnglePrompt}},
    {"a wave period of 0 gives an infinite omegaHat, rejected back to OG/d",
     "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n0\n-0.2\n10\n12\nY\n0.25\n0.02\nY\n",
     {kWavePeriodPrompt, kOmegaHatMessage, kOGOverDPrompt, kDownward, kRollAnglePrompt,
      kWavePeriodPrompt, kBilgeKeelHeading}},
    {"a negative wave period gives a negative omegaHat, accepted",
     "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n-12\nY\n0.25\n0.02\nY\n",
     {kWavePeriodPrompt, kBilgeKeelHeading}},
    {"a negative breadth makes omegaHat NaN, accepted",
     "150\n-6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\nY\n0.25\n0.02\nY\n",
     {kWavePeriodPrompt, kBilgeKeelHeading}},
    {"lBK/Lpp is asked again with its prompt",
     "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\nY\n0.049\n0.25\n0.02\nY\n",
     {kLBKPrompt, kLBKMessage, kLBKPrompt, kBBKPrompt}},
    {"bBK/B is asked again with its prompt, never going back to lBK/Lpp",
     "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\nY\n0.25\n0.061\n0.02\nY\n",
     {kLBKPrompt, kBBKPrompt, kBBKMessage, kBBKPrompt, kEchoHeading}},
    {"no bilge keel: eight echo lines, then the confirmation",
     "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\nn\nY\n",
     {kBilgeKeelQuestion, kEchoHeading, "       Lpp      [m]:    150.00",
      "       L/B         :      6.50", "       B/d         :      3.20",
      "       Cb          :      0.65", "       Cm          :      0.98",
      "       OG/d        :     -0.20", "       \x83\xD3    [deg.]:     10.00",
      "       Tw    [sec.]:     12.00", kConfirmation}},
    {"any bilge keel answer but N or n asks the ratios",
     "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\n7\n0.25\n0.02\nY\n",
     {kBilgeKeelQuestion, kLBKPrompt, kBBKPrompt, kEchoHeading}},
    {"a null bilge keel answer before any other keeps the zero byte, which means yes",
     "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\n,\n0.25\n0.02\nY\n",
     {kBilgeKeelQuestion, kLBKPrompt, kBBKPrompt, kEchoHeading}},
    {"an Lpp of 1000 is too wide for its field",
     "1000\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n30\nY\n0.25\n0.02\nY\n",
     {kEchoHeading, "       Lpp      [m]:    ******", "       L/B         :      6.50"}},
    {"an OG/d of -0.004 is echoed without a sign",
     "150\n6.5\n3.2\n0.65\n0.98\n-0.004\n10\n12\nN\nY\n",
     {"       OG/d        :      0.00"}},
};

// Every rejection re-asks by its own path, the accepted oddities go on without a
// message, and the echo shows what was stored; every run still completes.
TEST(Dialogue, RejectionAndAcceptancePaths) {
    // Each case runs in a fresh TempDir so that no output.csv is shared between cases.
    for (const DialoguePathCase& c : kDialoguePathCases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        const ProgramOutcome run = runDialogue(dir, c.answers);
        std::string lines;
        // Joins the expected lines with CR LF the same way consoleLines does. find then needs them
        // as one contiguous block, not merely present in the output.
        for (std::string_view line : c.lines) (lines += line) += "\r\n";
        // The whole console output is printed on failure so that the actual path can be read.
        EXPECT_NE(run.out.find(lines), std::string::npos) << run.out;
        EXPECT_EQ(run.exitStatus, 0) << run.err;
        // The confirmation must be the last thing printed, so no results appear on the console
        // after it.
        EXPECT_TRUE(run.out.ends_with(consoleLines({kConfirmation})));
    }
}

// The first pass is rejected with N at the confirmation. The second pass answers n to the bilge
// keel question and confirms with lowercase y, which is accepted as yes.
TEST(Dialogue, RestartsFromTheFirstLineAfterN) {
    TempDir dir;
    const ProgramOutcome run =
        runDialogue(dir,
                    "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\nY\n0.25\n0.02\nN\n"
                    "120\n6\n3\n0.6\n0.95\n-0.1\n5\n10\nn\ny\n");
    // Starting with kConfirmation anchors the check: the particulars heading must come directly
    // after the first pass's rejected confirmation.
    const std::string secondPass = consoleLines({
        kConfirmation,
        kParticularsHeading,
        kLppPrompt,
        kLppOverBPrompt,
        kBOverDPrompt,
        kCbPrompt,
        kCmPrompt,
        kOGOverDPrompt,
        kDownward,
        kRollAnglePrompt,
        kWavePeriodPrompt,
        kBilgeKeelHeading,
        kBilgeKeelQuestion,
        kEchoHeading,
        "       Lpp      [m]:    120.00",
        "       L/B         :      6.00",
        "       B/d         :      3.00",
        "       Cb          :      0.60",
        "       Cm          :      0.95",
        "       OG/d        :     -0.10",
        "       \x83\xD3    [deg.]:      5.00",
        "       Tw    [sec.]:     10.00",
        kConfirmation,
    });
    // ends_with ties the expected block to the end of the output, so the second pass must be the
    // last one.
    EXPECT_TRUE(run.out.ends_with(secondPass)) << run.out;
    // The exit status must be 0; on failure, the program's standard error is shown.
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // The confirmed pass is the second one, without bilge keel lines.
    EXPECT_NE(readFileBytes(dir.file("output.csv")).find(" Lpp   120.000000000000     \r\n"),
              std::string::npos);
}

// Counts matches that may overlap, because the search resumes one byte after each hit rather than
// after its end.
std::size_t occurrences(std::string_view text, std::string_view part) {
    std::size_t count = 0;
    // Each match advances the next search by one byte only, so two matches may share bytes.
    for (auto at = text.find(part); at != std::string_view::npos; at = text.find(part, at + 1)) {
        ++count;
    }
    return count;
}

// A comma leaves a Y/N answer as the previous pass left it: the second pass keeps the
// first pass's N to the bilge keel question and N to the confirmation, so a third pass
// follows, again without bilge keel.
TEST(Dialogue, NullAnswersKeepTheAnswersOfTheLastPass) {
    // Three passes: N and N, then comma and comma, then comma and Y. The comma answers stand in
    // for the Y/N questions only; the numbers are typed each time.
    TempDir dir;
    const ProgramOutcome run = runDialogue(dir,
                                           "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\nN\nN\n"
                                           "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\n,\n,\n"
                                           "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\n,\nY\n");
    // Three headings show that the first two passes each ended in a refused confirmation, the
    // second by keeping N.
    EXPECT_EQ(occurrences(run.out, consoleLines({kParticularsHeading})), 3u);
    // The lBK prompt never appears, because the bilge keel answer stays N through all three
    // passes.
    EXPECT_EQ(occurrences(run.out, kLBKPrompt), 0u);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
}

// A run that must fail: the exit status and the first line of standard error it must give.
struct FatalInputCase {
    const char* name;
    const char* answers;
    int exitStatus;
    const char* firstErrLine;
};

// "150\n6\n" runs out at B/d, and the second case runs out with only the confirmation unanswered.
// "abc" gives a syntax error (59), while "N" at a number question gives a conversion error (64).
const FatalInputCase kFatalInputCases[] = {
    {"end of input at a question", "150\n6\n", 24,
     "rolldamp: severe (24): end-of-file during read, unit -4, file CONIN$"},
    {"end of input at the confirmation", "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\nY\n0.25\n0.02\n",
     24, "rolldamp: severe (24): end-of-file during read, unit -4, file CONIN$"},
    {"an answer that is no number", "abc\n", 59,
     "rolldamp: severe (59): list-directed I/O syntax error, unit -4, file CONIN$"},
    {"N where a number is asked", "150\n6.5\nN\n", 64,
     "rolldamp: severe (64): input conversion error, unit -4, file CONIN$"},
};

// An input failure ends the run with its diagnostic before the results file is ever
// opened: no output.csv is created, and an existing one keeps the previous results.
TEST(Dialogue, InputFailuresEndTheRunAndLeaveOutputAlone) {
    // A distinctive previous content, so that any rewrite or truncation of output.csv shows up as
    // a byte difference.
    const std::string previousResults = "  previous results\r\n";
    for (const FatalInputCase& c : kFatalInputCases) {
        SCOPED_TRACE(c.name);
        // Without an existing file, the failed run must not create output.csv.
        TempDir fresh;
        const ProgramOutcome run = runDialogue(fresh, c.answers);
        EXPECT_EQ(run.exitStatus, c.exitStatus);
        EXPECT_EQ(run.firstErrLine(), c.firstErrLine);
        EXPECT_FALSE(std::filesystem::exists(fresh.file("output.csv")));

        // The same answers again, now over an existing file, which must come back byte for byte.
        TempDir withResults;
        writeFileBytes(withResults.file("output.csv"), previousResults);
        EXPECT_EQ(runDialogue(withResults, c.answers).exitStatus, c.exitStatus);
        EXPECT_EQ(readFileBytes(withResults.file("output.csv")), previousResults);
    }
}

// When input runs out, the prompt that was waiting, ended by CR LF, is the last standard output.
// Nothing else is printed there, since the diagnostic goes to standard error.
TEST(Dialogue, EndOfInputLeavesThePromptAsTheLastLine) {
    TempDir dir;
    const ProgramOutcome run = runDialogue(dir, "150\n6\n");
    EXPECT_EQ(run.out,
              consoleLines({kParticularsHeading, kLppPrompt, kLppOverBPrompt, kBOverDPrompt}));
}

}  // namespace
