/*
 * Tests the text output layer end to end: the 24-byte field for a real, how one statement's items
 * split into records, the CRLF-ended writes to a unit, and the fatal I/O diagnostic with its exit
 * status. It also checks that an unfinished file is removed however the run ends, and the listing
 * of active routine scopes. Written bytes are captured through a pipe or a temporary file. Fatal
 * paths run as death tests, in a forked child, or in process with a handler that throws FatalExit.
 * The fatal exit handler, the open-unit registry, console interrupts and routine scopes belong to
 * the process, so tests reset or isolate them.
 */
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cfloat>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "tests/support/child_process.h"
#include "textio/call_stack.h"
#include "textio/console_interrupts.h"
#include "textio/fatal_error.h"
#include "textio/list_output.h"
#include "textio/text_unit.h"
#include "textio/unfinished_file.h"

namespace {

// ---------------------------------------------------------------------------------------
// The 24-byte number field.

struct RealFieldCase {
    double x;
    const char* field;
};

constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

const RealFieldCase kRealFields[] = {
    // The documented fields.
    {150, "   150.000000000000     "},
    {6.5, "   6.50000000000000     "},
    {0.65, "  0.650000000000000     "},
    {-0.2, " -0.200000000000000     "},
    {0.1, "  0.100000000000000     "},
    {0.05, "  5.000000000000000E-002"},
    {0.02, "  2.000000000000000E-002"},
    {-1e-300, " -1.000000000000000E-300"},
    {1234.5678, "   1234.56780000000     "},
    {0.0, "  0.000000000000000E+000"},
    {-0.0, "  0.000000000000000E+000"},
    {kInfinity, " Infinity               "},
    {-kInfinity, " -Infinity              "},
    {kNaN, " NaN                    "},
    {-kNaN, " NaN                    "},
    // The notation is chosen on the 15-digit rounding, the exponent form shows 16 digits.
    {0.09999999999999999, "  0.100000000000000     "},
    {-0.09999999999999999, " -0.100000000000000     "},
    {0.0999999999999, "  9.999999999990000E-002"},
    {999999999999999.4, "   999999999999999.     "},
    {-999999999999999.4, "  -999999999999999.     "},
    {999999999999999.5, "  9.999999999999995E+014"},
    {1e15, "  1.000000000000000E+015"},
    {-1e15, " -1.000000000000000E+015"},
    {99999999999999.95, "   100000000000000.     "},  // rounds up a decade, still fixed
    {0.1234567890123456, "  0.123456789012346     "},
    {-7.25e-5, " -7.250000000000000E-005"},
    {1e100, "  1.000000000000000E+100"},
    // Ties are broken to even on the exact binary value.
    {1234567890123.125, "   1234567890123.12     "},
    {1234567890123.375, "   1234567890123.38     "},
    {1000000000000000.5, "  1.000000000000000E+015"},
    {1000000000000001.5, "  1.000000000000002E+015"},
    // The extremes of the format: subnormals keep a three-digit exponent.
    {DBL_TRUE_MIN, "  4.940656458412465E-324"},
    {0x0.fffffffffffffp-1022, "  2.225073858507201E-308"},
    {DBL_MIN, "  2.225073858507201E-308"},
    {DBL_MAX, "  1.797693134862316E+308"},
    {-DBL_MAX, " -1.797693134862316E+308"},
};

// The content and the width are both checked, so a field of the wrong length fails even where the
// text comparison alone would point elsewhere.
TEST(FormatListReal, FieldsOfTheTable) {
    for (const RealFieldCase& c : kRealFields) {
        const std::string field = formatListReal(c.x);
        EXPECT_EQ(field, c.field) << "x = " << c.x;
        EXPECT_EQ(field.size(), static_cast<std::size_t>(kRealFieldWidth)) << "x = " << c.x;
    }
}

// ---------------------------------------------------------------------------------------
// Records of one statement.

struct StatementCase {
    const char* name;
    std::vector<ListItem> items;
    std::vector<std::string> records;
};

std::string repeated(char c, std::size_t n) { return std::string(n, c); }

// These lengths straddle the 80-byte record: 79 bytes still take a leading blank, 80 fill a record
// with no blank, and 100 are cut into 80 plus 20.
const std::string kText79 = repeated('x', 79);
const std::string kText80 = repeated('y', 80);
const std::string kText100 = repeated('z', 100);

// Text items start with one blank, and reals bring their own leading blanks. Three reals take 72
// bytes, so a fourth starts a new record. In textAfterThreeRealsMovesOn the text would need 72 + 1
// + 10 = 83 bytes, so it opens the next record without a blank.
std::vector<StatementCase> statementCases() {
    return {
        {"prompt", {" SHIP LENGTH - Lpp [m] : "}, {"  SHIP LENGTH - Lpp [m] : "}},
        {"labelAndReal", {"Lpp", 150.0}, {" Lpp   150.000000000000     "}},
        {"fiveLabelsEndToEnd",
         {" BFHAT ", " BWHAT ", " BEHAT ", " BBKHAT ", " B44HAT "},
         {"  BFHAT  BWHAT  BEHAT  BBKHAT  B44HAT "}},
        {"fiveRealsWrapAfterThree",
         {1.0, 2.0, 3.0, 4.0, 5.0},
         {formatListReal(1) + formatListReal(2) + formatListReal(3),
          formatListReal(4) + formatListReal(5)}},
        {"emptyStatementIsOneBlank", {}, {" "}},
        {"textAfterRealIsSeparated", {1.5, "m"}, {formatListReal(1.5) + " m"}},
        {"shiftJisCountsBytes",
         {" ROLL ANGLE - \x83\xD3 [deg] : "},
         {"  ROLL ANGLE - \x83\xD3 [deg] : "}},
        {"labelRealLabelReal", {"a", 1.0, "b", 2.0},
         {" a" + formatListReal(1) + " b" + formatListReal(2)}},
        // Texts that do not fit never occur in the program; no record exceeds 80 bytes.
        {"text79FillsRecordWithBlank", {std::string_view(kText79)}, {" " + kText79}},
        {"text80WithoutBlank", {std::string_view(kText80)}, {kText80}},
        {"text100IsCut", {std::string_view(kText100)}, {repeated('z', 80), repeated('z', 20)}},
        {"textAfterThreeRealsMovesOn",
         {1.0, 2.0, 3.0, "0123456789"},
         {formatListReal(1) + formatListReal(2) + formatListReal(3), "0123456789"}},
    };
}

class ListRecordsTest : public testing::TestWithParam<StatementCase> {};

// Every record is held to kRecordLength on its own, apart from the comparison with the expected
// list.
TEST_P(ListRecordsTest, Lines) {
    const StatementCase& c = GetParam();
    const std::vector<std::string> records = listRecords(c.items);
    EXPECT_EQ(records, c.records);
    for (const std::string& record : records) {
        EXPECT_LE(record.size(), static_cast<std::size_t>(kRecordLength));
    }
}

// Each instance is named by its case name, so a failure reads as, for example,
// Statements/ListRecordsTest.Lines/prompt.
INSTANTIATE_TEST_SUITE_P(Statements, ListRecordsTest, testing::ValuesIn(statementCases()),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------
// Writing records to a unit.

// Runs `write` with a unit on the write end of a pipe and returns every byte written.
std::string bytesWrittenThroughPipe(const std::function<void(TextUnit&)>& write) {
    int ends[2];
    if (pipe(ends) != 0) ADD_FAILURE() << "pipe failed";
    // The last argument is false, so the unit is writable; the read-only test below passes true.
    TextUnit unit{kResultsFileUnit, "pipe", ends[1], false};
    // Everything is written before anything is read, so the output must fit in the pipe's buffer
    // or the write blocks.
    write(unit);
    // The write end must be closed first, or read never sees end of file and the loop below never
    // ends.
    close(ends[1]);
    std::string bytes;
    char buffer[4096];
    ssize_t n;
    while ((n = read(ends[0], buffer, sizeof buffer)) > 0) bytes.append(buffer, n);
    close(ends[0]);
    return bytes;
}

TEST(WriteList, EveryRecordEndsWithCrLf) {
    const std::string bytes = bytesWrittenThroughPipe([](TextUnit& unit) {
        writeList(unit, {" B44HAT "});
        writeList(unit, {1.0, 2.0, 3.0, 4.0});
        writeList(unit, {});
        writeRecord(unit, "raw");
    });
    // Each statement's records end in CRLF, an empty statement gives a lone blank record, and
    // writeRecord writes its text with no leading blank.
    EXPECT_EQ(bytes, "  B44HAT \r\n" + formatListReal(1) + formatListReal(2) +
                         formatListReal(3) + "\r\n" + formatListReal(4) + "\r\n \r\nraw\r\n");
}

// A fresh empty file in its own directory, open for reading and writing.
struct TempFile {
    // The directory is declared first so that it exists before path and fd are initialised from
    // it; reordering these members would break the open.
    TempDir dir;
    std::string path = dir.file("output.csv");
    int fd = open(path.c_str(), O_RDWR | O_CREAT | O_TRUNC, 0644);
    ~TempFile() {
        if (fd >= 0) close(fd);
    }
};

TEST(WriteListDeathTest, RefusedWriteIsError38NamingTheUnit) {
    // Every write to /dev/full fails, which drives writeList into its fatal write error.
    const int fd = open("/dev/full", O_WRONLY);
    ASSERT_GE(fd, 0);
    TextUnit unit{kResultsFileUnit, "/dev/full", fd, false};
    // The expected output gives the diagnostic, then the routine listing ("in writeList"), each
    // ended with CRLF; the anchors demand that nothing else reaches standard error.
    EXPECT_EXIT(writeList(unit, {"Lpp", 150.0}), testing::ExitedWithCode(38),
                "^rolldamp: severe \\(38\\): error during write, unit 10, file /dev/full\r\n"
                "    in writeList\r\n$");
    close(fd);
}

TEST(WriteListDeathTest, ClosedConsoleOutputIsError38OnConout) {
    // A descriptor of -1 is a console unit that is not open, and the test expects the same error
    // 38 for it; the dollar sign is escaped because the pattern is a regex.
    TextUnit closedConsole{kConsoleOutputUnit, "CONOUT$", -1, false};
    EXPECT_EXIT(writeList(closedConsole, {" SHIP LENGTH - Lpp [m] : "}),
                testing::ExitedWithCode(38),
                "^rolldamp: severe \\(38\\): error during write, unit -1, file CONOUT\\$\r\n");
}

TEST(WriteListDeathTest, ReadOnlyUnitIsError47AndWritesNothing) {
    TempFile file;
    ASSERT_GE(file.fd, 0);
    TextUnit unit{kResultsFileUnit, file.path, file.fd, true};
    EXPECT_EXIT(writeList(unit, {" ROLL DAMPING "}), testing::ExitedWithCode(47),
                "^rolldamp: severe \\(47\\): write to READONLY file, unit 10, file " + file.path +
                    "\r\n");
    // This runs in the parent after the death test's child has ended, and shows the refused write
    // left the file empty.
    EXPECT_EQ(readFileBytes(file.path), "");
}

// ---------------------------------------------------------------------------------------
// The fatal diagnostic.

struct DiagnosticCase {
    IoError error;
    const char* line;
};

// The diagnostic line has no CRLF; the copies written to standard error above and below carry it.
const DiagnosticCase kDiagnostics[] = {
    {IoError::permissionDenied,
     "rolldamp: severe (9): permission to access file denied, unit 10, file /r/output.csv"},
    {IoError::endOfFile, "rolldamp: severe (24): end-of-file during read, unit 10, file /r/output.csv"},
    {IoError::fileNotFound, "rolldamp: severe (29): file not found, unit 10, file /r/output.csv"},
    {IoError::openFailure, "rolldamp: severe (30): open failure, unit 10, file /r/output.csv"},
    {IoError::writeFailure, "rolldamp: severe (38): error during write, unit 10, file /r/output.csv"},
    {IoError::readFailure, "rolldamp: severe (39): error during read, unit 10, file /r/output.csv"},
    {IoError::writeToReadOnly,
     "rolldamp: severe (47): write to READONLY file, unit 10, file /r/output.csv"},
    {IoError::syntaxError,
     "rolldamp: severe (59): list-directed I/O syntax error, unit 10, file /r/output.csv"},
    {IoError::conversionError,
     "rolldamp: severe (64): input conversion error, unit 10, file /r/output.csv"},
};

TEST(FatalDiagnostic, EveryCatalogueMessage) {
    // The descriptor is -1 because fatalDiagnostic only formats the line and never touches the
    // file.
    const TextUnit unit{kResultsFileUnit, "/r/output.csv", -1, false};
    for (const DiagnosticCase& c : kDiagnostics) {
        EXPECT_EQ(fatalDiagnostic(c.error, unit), c.line);
    }
}

TEST(FatalDiagnostic, ConsoleUnitsAndNamesHoldingPercent) {
    EXPECT_EQ(fatalDiagnostic(IoError::endOfFile, consoleInput()),
              "rolldamp: severe (24): end-of-file during read, unit -4, file CONIN$");
    EXPECT_EQ(fatalDiagnostic(IoError::writeFailure, consoleOutput()),
              "rolldamp: severe (38): error during write, unit -1, file CONOUT$");
    // A path is shown as it is, never substituted a second time.
    const TextUnit odd{kResultsFileUnit, "/tmp/%d%s/output.csv", -1, false};
    EXPECT_EQ(fatalDiagnostic(IoError::openFailure, odd),
              "rolldamp: severe (30): open failure, unit 10, file /tmp/%d%s/output.csv");
}

// The in-process path used by tests and fuzzing: the handler ends the call by throwing.
struct FatalExit {
    int status;
};
// Throwing replaces the process exit, so fatalIoError unwinds back into the test.
void throwFatalExit(int status) { throw FatalExit{status}; }

// Standard error redirected into a file for the lifetime of the object.
class CapturedStderr {
public:
    // The original standard error is kept as a duplicate before dup2 replaces it; file_ is
    // declared before saved_, so it already exists when the constructor body opens it.
    CapturedStderr() : saved_(dup(STDERR_FILENO)) {
        const int fd = open(file_.path.c_str(), O_WRONLY);
        dup2(fd, STDERR_FILENO);
        close(fd);
    }
    ~CapturedStderr() { restore(); }
    std::string text() {
        // Restoring first stops further output reaching the file before it is read back.
        restore();
        return readFileBytes(file_.path);
    }

private:
    void restore() {
        // The guard makes restore run once only, so the destructor after text() does not dup2 a
        // closed descriptor.
        if (saved_ < 0) return;
        dup2(saved_, STDERR_FILENO);
        close(saved_);
        saved_ = -1;
    }
    TempFile file_;
    int saved_;
};

TEST(FatalIoError, HandlerRunsAfterDiagnosticAndClosesUnitsKeepingWrittenLines) {
    TempFile results;
    // The unit gets a duplicate descriptor, so closing it in fatalIoError leaves TempFile's own
    // descriptor for its destructor.
    TextUnit unit{kResultsFileUnit, results.path, dup(results.fd), false};
    // Registration is what lets the fatal path close this unit, which the check that unit.fd is -1
    // confirms.
    registerOpenUnit(unit);
    writeList(unit, {" ROLL DAMPING "});

    setFatalExitHandler(throwFatalExit);
    CapturedStderr captured;
    int status = -1;
    try {
        // The scope inside the try supplies the "in writeResultsFile" line of the expected stack
        // listing.
        RoutineScope scope("writeResultsFile");
        fatalIoError(IoError::writeFailure, unit);
    } catch (const FatalExit& exit) {
        status = exit.status;
    }
    // The handler is reset so that later tests get the real exit again.
    setFatalExitHandler(nullptr);

    EXPECT_EQ(status, 38);
    EXPECT_EQ(captured.text(), "rolldamp: severe (38): error during write, unit 10, file " +
                                   results.path + "\r\n    in writeResultsFile\r\n");
    EXPECT_EQ(unit.fd, -1);
    // The record written before the failure survives the fatal close.
    EXPECT_EQ(readFileBytes(results.path), "  ROLL DAMPING \r\n");
    // The console belongs to the process: closing the units leaves standard output open.
    EXPECT_NE(fcntl(STDOUT_FILENO, F_GETFD), -1);
    EXPECT_EQ(consoleOutput().fd, STDOUT_FILENO);
}

// ---------------------------------------------------------------------------------------
// The unfinished file: however the run ends before the file is moved into place, it goes.

// How a process holding an unfinished file in `dir`, open on `fd`, ends.
struct UnfinishedFileEnding {
    const char* name;
    void (*end)(const std::string& dir, int fd);
    // A case sets exactly one of the two: a nonzero termSignal means the child must die by that
    // signal.
    int exitStatus;  // -1 when ended by a signal
    int termSignal;  // 0 when it exits
    std::vector<std::string> namesLeft;
};

void endWithFatalError(const std::string& dir, int fd) {
    TextUnit unit{kResultsFileUnit, dir + "/output.csv", fd, false};
    // Registering the unit lets the fatal path close it before exiting with 38.
    registerOpenUnit(unit);
    fatalIoError(IoError::writeFailure, unit);
}
void endWithControlC(const std::string&, int) { raise(SIGINT); }
void endWithWindowClose(const std::string&, int) { raise(SIGHUP); }
void endWithTerminate(const std::string&, int) { raise(SIGTERM); }
void endAtFileSizeLimit(const std::string&, int fd) {
    // The file already holds one byte, so this write passes the one-byte limit and the kernel
    // raises SIGXFSZ.
    const struct rlimit oneByte = {1, 1};
    setrlimit(RLIMIT_FSIZE, &oneByte);
    [[maybe_unused]] const ssize_t written = write(fd, "past the limit", 14);
}
// Once moved into place the file is the results, which a later signal leaves alone.
void endWithTerminateAfterTheMove(const std::string& dir, int) {
    // Status 121 marks a failed move, which cannot match any case's expected status.
    if (!moveUnfinishedFileTo(dir + "/output.csv")) _exit(121);
    raise(SIGTERM);
}

// The interrupt cases expect the exit codes 130 and 2, while SIGTERM and SIGXFSZ still end the
// child by the signal. Only a file moved into place is left in the directory.
const UnfinishedFileEnding kUnfinishedFileEndings[] = {
    {"fatalError", endWithFatalError, 38, 0, {}},
    {"controlC", endWithControlC, 130, 0, {}},
    {"windowClose", endWithWindowClose, 2, 0, {}},
    {"terminate", endWithTerminate, -1, SIGTERM, {}},
    {"fileSizeLimit", endAtFileSizeLimit, -1, SIGXFSZ, {}},
    {"terminateAfterTheMove", endWithTerminateAfterTheMove, -1, SIGTERM, {"output.csv"}},
};

class UnfinishedFileTest : public testing::TestWithParam<UnfinishedFileEnding> {};

// Each run is a child process of its own: the console's handlers and the file registry
// belong to a process, as do the signals.
TEST_P(UnfinishedFileTest, EndingTheRunRemovesIt) {
    const UnfinishedFileEnding& c = GetParam();
    TempDir dir;
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        // Standard error goes to /dev/null, so the child's diagnostics do not mix with the test
        // output.
        const int quiet = open("/dev/null", O_WRONLY);
        dup2(quiet, STDERR_FILENO);
        // Interrupt handlers are installed before the file exists, so any ending after creation
        // finds them in place.
        installConsoleInterrupts();
        std::string path;
        const int fd = createUnfinishedFile(dir.path() + "/", path);
        // Status 120 marks a failed setup, which no case expects.
        if (fd < 0 || write(fd, "x", 1) != 1) _exit(120);
        c.end(dir.path(), fd);
        // _exit skips the test framework's exit handlers in the child; reaching it means the
        // ending did not end the run, and the parent then fails the case.
        _exit(0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    if (c.termSignal != 0) {
        ASSERT_TRUE(WIFSIGNALED(status)) << "exit status " << WEXITSTATUS(status);
        EXPECT_EQ(WTERMSIG(status), c.termSignal);
    } else {
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), c.exitStatus);
    }
    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(dir.path())) {
        names.push_back(entry.path().filename().string());
    }
    // Each case expects at most one name, so the directory's iteration order cannot change the
    // result.
    EXPECT_EQ(names, c.namesLeft);
}

INSTANTIATE_TEST_SUITE_P(Endings, UnfinishedFileTest, testing::ValuesIn(kUnfinishedFileEndings),
                         [](const auto& test) { return std::string(test.param.name); });

// ---------------------------------------------------------------------------------------
// The call-stack listing.

std::string callStackListing() {
    // The pipe unit serves only to capture what writeCallStack writes to the descriptor.
    return bytesWrittenThroughPipe([](TextUnit& unit) { writeCallStack(unit.fd); });
}

void nestRoutines(int levels, std::string& deepestListing) {
    // Each level holds one scope until the deepest call has taken its listing.
    RoutineScope scope("nested");
    if (levels > 1) {
        nestRoutines(levels - 1, deepestListing);
    } else {
        deepestListing = callStackListing();
    }
}

TEST(CallStack, InnermostFirstAndRightAgainAfterDeepNesting) {
    // No scope is active yet, so the listing is empty.
    EXPECT_EQ(callStackListing(), "");
    RoutineScope outer("main");
    {
        RoutineScope inner("readNumber");
        EXPECT_EQ(callStackListing(), "    in readNumber\r\n    in main\r\n");
    }

    // Forty levels: only the outermost 32 routines are listed while they are active.
    std::string deepest;
    // With main, 41 scopes are active, but only 32 lines are listed: 31 nested lines, then main.
    nestRoutines(40, deepest);
    std::string expected;
    for (int i = 0; i < 31; ++i) expected += "    in nested\r\n";
    expected += "    in main\r\n";
    EXPECT_EQ(deepest, expected);
    // After the deep calls return, the listing again shows only main, so the lines left out did
    // not upset the count of active scopes.
    EXPECT_EQ(callStackListing(), "    in main\r\n");
}

}  // namespace
