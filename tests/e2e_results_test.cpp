// The results file as a naval architect receives it: output.csv written by the built
// program after a complete dialogue, and the run's end when the file cannot be written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"

namespace {

namespace fs = std::filesystem;

constexpr std::string_view kWithBilgeKeel =
    "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n10\n12\nY\n0.25\n0.02\nY\n";
// The same ship without bilge keel; the roll angle typed as -10 is written as 10.
constexpr std::string_view kWithoutBilgeKeel = "150\n6.5\n3.2\n0.65\n0.98\n-0.2\n-10\n12\nN\nY\n";

constexpr std::string_view kParticularLines =
    "  ----- INPUT PRINCIPAL PARTICULARS ----- \r\n"
    " Lpp   150.000000000000     \r\n"
    " Lpp/B   6.50000000000000     \r\n"
    " B/d   3.20000000000000     \r\n"
    " Cb  0.650000000000000     \r\n"
    " Cm  0.980000000000000     \r\n"
    " OG/d -0.200000000000000     \r\n"
    " \x83\xD3   10.0000000000000     \r\n"
    " Tw   12.0000000000000     \r\n";
constexpr std::string_view kBilgeKeelLines =
    " lBK/Lpp  0.250000000000000     \r\n"
    " bBK/B  2.000000000000000E-002\r\n";
constexpr std::string_view kResultHeadings =
    "  ----- Cal. by simplified prediction method ----- \r\n"
    "  BFHAT  BWHAT  BEHAT  BBKHAT  B44HAT \r\n";

constexpr std::string_view kConfirmationLine = "  Is it OK (Y or N) ? \r\n";

ProgramOutcome runIn(const std::string& dir, std::string_view answers) {
    ProgramOptions options;
    options.workDir = dir;
    return runProgram(ROLLDAMP_EXE, answers, options);
}

// The name diagnostics give the results file: the full path of output.csv.
std::string resultsPath(const TempDir& dir) {
    return (fs::canonical(dir.path()) / "output.csv").string();
}

// The damping model's digits beyond about the seventh depend on the order of evaluation
// and the math library, so a result field must have the exact exponent-notation layout
// and a value that agrees with the expected one to seven significant digits.
void expectResultField(std::string_view field, std::string_view expected) {
    ASSERT_EQ(field.size(), 24u);
    EXPECT_EQ(field.substr(0, 2), "  ") << field;
    EXPECT_EQ(field.substr(3, 1), ".") << field;
    EXPECT_EQ(field.substr(19, 1), "E") << field;
    EXPECT_EQ(field.substr(20), expected.substr(20)) << field;  // exponent, exactly
    const double value = std::stod(std::string(field));
    const double wanted = std::stod(std::string(expected));
    EXPECT_NEAR(value, wanted, 5e-7 * std::fabs(wanted)) << field << " vs " << expected;
}

// The two lines of statement 14: three fields, then two.
void expectResultLines(std::string_view lines, const std::vector<std::string_view>& fields) {
    ASSERT_EQ(lines.size(), 72u + 2 + 48 + 2) << lines;
    EXPECT_EQ(lines.substr(72, 2), "\r\n");
    EXPECT_EQ(lines.substr(122, 2), "\r\n");
    const std::size_t starts[] = {0, 24, 48, 74, 98};
    for (std::size_t i = 0; i < fields.size(); ++i) {
        expectResultField(lines.substr(starts[i], 24), fields[i]);
    }
}

TEST(ResultsFile, CompleteExampleWithBilgeKeel) {
    TempDir dir;
    const ProgramOutcome run = runIn(dir.path(), kWithBilgeKeel);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string file = readFileBytes(dir.file("output.csv"));
    EXPECT_EQ(file.size(), 566u);
    const std::string fixedPart =
        std::string(kParticularLines) + std::string(kBilgeKeelLines) + std::string(kResultHeadings);
    ASSERT_EQ(file.substr(0, fixedPart.size()), fixedPart);
    expectResultLines(
        std::string_view(file).substr(fixedPart.size()),
        {"  2.814150549460216E-005", "  9.454338567477131E-004", "  1.237635254839432E-003",
         "  5.135433325629104E-003", "  7.346643942710852E-003"});
    // Nothing of the results reaches the console.
    EXPECT_TRUE(run.out.ends_with(kConfirmationLine));
}

TEST(ResultsFile, WithoutBilgeKeelHasNoRatiosAndZeroBBKHAT) {
    TempDir dir;
    const ProgramOutcome run = runIn(dir.path(), kWithoutBilgeKeel);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    const std::string file = readFileBytes(dir.file("output.csv"));
    const std::string fixedPart = std::string(kParticularLines) + std::string(kResultHeadings);
    ASSERT_EQ(file.substr(0, fixedPart.size()), fixedPart);
    const std::string_view resultLines = std::string_view(file).substr(fixedPart.size());
    expectResultLines(resultLines, {"  2.814150549460216E-005", "  9.454338567477131E-004",
                                    "  1.237635254839432E-003", "  0.000000000000000E+000",
                                    "  2.211210617081748E-003"});
    EXPECT_EQ(resultLines.substr(74, 24), "  0.000000000000000E+000");  // exactly zero
}

TEST(ResultsFile, ReplacesALongerExistingFile) {
    TempDir reference;
    ASSERT_EQ(runIn(reference.path(), kWithBilgeKeel).exitStatus, 0);
    const std::string fresh = readFileBytes(reference.file("output.csv"));

    TempDir dir;
    writeFileBytes(dir.file("output.csv"), std::string(4000, 'x') + "\r\n");
    const ProgramOutcome run = runIn(dir.path(), kWithBilgeKeel);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(readFileBytes(dir.file("output.csv")), fresh);
}

// Runs that an unprivileged user starts need the program where that user may run it:
// the build tree may lie in a checkout only its owner can enter. As root the runs are made
// as another user, since root may write anything; otherwise the current user is refused.
class UnprivilegedRun : public ::testing::Test {
protected:
    void SetUp() override {
        program_ = dir_.file("rolldamp");
        fs::copy_file(ROLLDAMP_EXE, program_);
        chmod(program_.c_str(), 0755);
    }
    void TearDown() override { chmod(dir_.path().c_str(), 0700); }
    ProgramOutcome run(std::string_view answers) {
        ProgramOptions options;
        options.workDir = dir_.path();
        options.unprivileged = true;
        return runProgram(program_, answers, options);
    }
    TempDir dir_;
    std::string program_;
};

TEST_F(UnprivilegedRun, ReadOnlyFileEndsWith47AndStaysUnchanged) {
    chmod(dir_.path().c_str(), 0777);
    const std::string previous = "  previous results\r\n";
    writeFileBytes(dir_.file("output.csv"), previous);
    chmod(dir_.file("output.csv").c_str(), 0444);

    const ProgramOutcome outcome = run(kWithBilgeKeel);
    EXPECT_EQ(outcome.exitStatus, 47);
    EXPECT_EQ(outcome.firstErrLine(),
              "rolldamp: severe (47): write to READONLY file, unit 10, file " + resultsPath(dir_));
    EXPECT_EQ(readFileBytes(dir_.file("output.csv")), previous);
    EXPECT_TRUE(outcome.out.ends_with(kConfirmationLine));
}

TEST_F(UnprivilegedRun, DirectoryWithoutWritePermissionEndsWith9) {
    chmod(dir_.path().c_str(), 0555);
    const ProgramOutcome outcome = run(kWithBilgeKeel);
    EXPECT_EQ(outcome.exitStatus, 9);
    EXPECT_EQ(outcome.firstErrLine(),
              "rolldamp: severe (9): permission to access file denied, unit 10, file " +
                  resultsPath(dir_));
    EXPECT_FALSE(fs::exists(dir_.file("output.csv")));
}

TEST(ResultsFile, DirectoryNamedOutputCsvEndsWith30) {
    TempDir dir;
    fs::create_directory(dir.file("output.csv"));
    const ProgramOutcome run = runIn(dir.path(), kWithBilgeKeel);
    EXPECT_EQ(run.exitStatus, 30);
    EXPECT_EQ(run.firstErrLine(),
              "rolldamp: severe (30): open failure, unit 10, file " + resultsPath(dir));
    EXPECT_TRUE(fs::is_empty(dir.file("output.csv")));
}

TEST(ResultsFile, FullDiskEndsWith38OnTheResultsFile) {
    TempDir dir;
    fs::create_symlink("/dev/full", dir.file("output.csv"));
    const ProgramOutcome run = runIn(dir.path(), kWithBilgeKeel);
    EXPECT_EQ(run.exitStatus, 38);
    EXPECT_EQ(run.firstErrLine(),
              "rolldamp: severe (38): error during write, unit 10, file " + resultsPath(dir));
}

// The directory the program was started in is removed while it waits for the
// confirmation: output.csv cannot be created, and without a current directory the
// diagnostic names the file by its relative name.
TEST(ResultsFile, RemovedCurrentDirectoryEndsWith29) {
    TempDir dir;
    ProgramOptions options;
    options.workDir = dir.path();
    ChildProcess child({ROLLDAMP_EXE}, options);
    const std::string_view answers = kWithBilgeKeel;
    child.writeInput(answers.substr(0, answers.size() - 2));
    ASSERT_TRUE(child.waitForOutput(kConfirmationLine));
    fs::remove(dir.path());
    child.writeInput("Y\n");
    const ProgramOutcome run = child.finish();
    EXPECT_EQ(run.exitStatus, 29);
    EXPECT_EQ(run.firstErrLine(),
              "rolldamp: severe (29): file not found, unit 10, file output.csv");
}

// Another process writing output.csv (it holds a write lock) is a sharing conflict: the
// file is opened for reading only, so the run ends at the first line and the other
// writer's file is left as it is.
TEST(ResultsFile, FileLockedByAnotherWriterEndsWith47AndStaysUnchanged) {
    TempDir dir;
    const std::string previous = "  being written elsewhere\r\n";
    writeFileBytes(dir.file("output.csv"), previous);
    const int fd = open(dir.file("output.csv").c_str(), O_RDWR | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    ASSERT_EQ(fcntl(fd, F_SETLK, &wholeFile), 0);

    const ProgramOutcome run = runIn(dir.path(), kWithBilgeKeel);
    close(fd);
    EXPECT_EQ(run.exitStatus, 47);
    EXPECT_EQ(run.firstErrLine(),
              "rolldamp: severe (47): write to READONLY file, unit 10, file " + resultsPath(dir));
    EXPECT_EQ(readFileBytes(dir.file("output.csv")), previous);
}

}  // namespace
