// The results file as a naval architect receives it: output.csv written by the built
// program after a complete dialogue, and the run's end when the file cannot be written.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "tests/support/child_process.h"
#include "tests/support/tool_runs.h"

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

// What the program writes for kWithBilgeKeel, from a run in a fresh folder.
std::string freshResults() {
    TempDir reference;
    const ProgramOutcome run = runIn(reference.path(), kWithBilgeKeel);
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    return readFileBytes(reference.file("output.csv"));
}

// The program started by /bin/sh running `script`, in which "$0" is the program.
ProgramOutcome runThroughShell(const std::string& dir, const std::string& script,
                               std::string_view answers) {
    ProgramOptions options;
    options.workDir = dir;
    ChildProcess child({"/bin/sh", "-c", script, ROLLDAMP_EXE}, options);
    child.writeInput(answers);
    return child.finish();
}

// A write that fails part way, here at a file size limit as at a full disk, must leave
// the previous results (or no results file at all) and no temporary file. The limit
// ends the run with SIGXFSZ, or, with that signal ignored, with error 38 at the write.
struct FailedWriteCase {
    const char* name;
    bool previousFile;
    int sizeLimit;  // bytes: 200 is inside the 566-byte file, past its 44-byte first line
    bool signalIgnored;
};

const FailedWriteCase kFailedWrites[] = {
    {"limitInsideTheFileKills", true, 200, false},
    {"limitInsideTheFileIgnored", true, 200, true},
    {"limitZeroNewFileKills", false, 0, false},
    {"limitZeroNewFileIgnored", false, 0, true},
};

class FailedWriteTest : public testing::TestWithParam<FailedWriteCase> {};

TEST_P(FailedWriteTest, LeavesThePreviousFileAndNoTemporary) {
    const FailedWriteCase& c = GetParam();
    TempDir dir;
    const std::string previous = freshResults() + " previous run\r\n";
    if (c.previousFile) writeFileBytes(dir.file("output.csv"), previous);
    const std::string script = std::string(c.signalIgnored ? "trap '' XFSZ; " : "") +
                               "exec /usr/bin/prlimit --fsize=" + std::to_string(c.sizeLimit) +
                               " \"$0\"";

    const ProgramOutcome run = runThroughShell(dir.path(), script, kWithBilgeKeel);
    if (c.signalIgnored) {
        EXPECT_EQ(run.exitStatus, 38);
        EXPECT_EQ(run.err,
                  "rolldamp: severe (38): error during write, unit 10, file " + resultsPath(dir) +
                      "\r\n    in writeList\r\n    in writeResultsFile\r\n    in main\r\n");
    } else {
        EXPECT_EQ(run.termSignal, SIGXFSZ) << run.err;
        EXPECT_EQ(run.err, "");
    }
    if (c.previousFile) {
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"output.csv"});
        EXPECT_EQ(readFileBytes(dir.file("output.csv")), previous);
    } else {
        EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{});
    }
}

INSTANTIATE_TEST_SUITE_P(SizeLimits, FailedWriteTest, testing::ValuesIn(kFailedWrites),
                         [](const auto& test) { return std::string(test.param.name); });

// The replacement keeps the permissions of the file it replaces and, when the system lets
// it (here as root), its owner; a new file gets those open(O_CREAT, 0666) gives under the
// umask: 0666 less 027 is 0640.
TEST(ResultsFile, ReplacementKeepsModeAndOwner) {
    const std::string fresh = freshResults();
    TempDir dir;
    writeFileBytes(dir.file("output.csv"), "  previous results\r\n");
    ASSERT_EQ(chmod(dir.file("output.csv").c_str(), 0604), 0);
    if (geteuid() == 0) {
        ASSERT_EQ(chown(dir.file("output.csv").c_str(), 65534, 65534), 0);
    }
    struct stat before {};
    ASSERT_EQ(stat(dir.file("output.csv").c_str(), &before), 0);

    ASSERT_EQ(runIn(dir.path(), kWithBilgeKeel).exitStatus, 0);
    struct stat after {};
    ASSERT_EQ(stat(dir.file("output.csv").c_str(), &after), 0);
    EXPECT_EQ(readFileBytes(dir.file("output.csv")), fresh);
    EXPECT_EQ(after.st_mode & 07777, 0604u);
    EXPECT_EQ(after.st_uid, before.st_uid);
    EXPECT_EQ(after.st_gid, before.st_gid);

    TempDir fresher;
    const ProgramOutcome run =
        runThroughShell(fresher.path(), "umask 027; exec \"$0\"", kWithBilgeKeel);
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    ASSERT_EQ(stat(fresher.file("output.csv").c_str(), &after), 0);
    EXPECT_EQ(after.st_mode & 07777, 0640u);
    EXPECT_EQ(folderEntries(fresher.path()), std::vector<std::string>{"output.csv"});
}

// A symbolic link stays a link: the file it leads to takes the results, also when that
// file does not exist yet, and the temporary file is made beside that file.
TEST(ResultsFile, SymbolicLinkLeadsToTheFileReplaced) {
    const std::string fresh = freshResults();
    for (const bool targetExists : {true, false}) {
        TempDir dir;
        fs::create_directory(dir.file("kept"));
        if (targetExists) writeFileBytes(dir.file("kept/ship.csv"), "  previous results\r\n");
        fs::create_symlink("kept/ship.csv", dir.file("output.csv"));

        const ProgramOutcome run = runIn(dir.path(), kWithBilgeKeel);
        ASSERT_EQ(run.exitStatus, 0) << run.err;
        EXPECT_TRUE(fs::is_symlink(dir.file("output.csv"))) << "target exists " << targetExists;
        EXPECT_EQ(readFileBytes(dir.file("kept/ship.csv")), fresh);
        EXPECT_EQ(folderEntries(dir.file("kept")), std::vector<std::string>{"ship.csv"});
    }
}

// Replacing a file with a second name would part the two names: it is written in place,
// so that both show the new results.
TEST(ResultsFile, HardLinkedFileIsWrittenInPlace) {
    TempDir dir;
    writeFileBytes(dir.file("output.csv"), std::string(4000, 'x') + "\r\n");
    fs::create_hard_link(dir.file("output.csv"), dir.file("other-name.csv"));

    ASSERT_EQ(runIn(dir.path(), kWithBilgeKeel).exitStatus, 0);
    EXPECT_EQ(fs::hard_link_count(dir.file("output.csv")), 2u);
    EXPECT_EQ(readFileBytes(dir.file("other-name.csv")), freshResults());
    EXPECT_EQ(folderEntries(dir.path()),
              (std::vector<std::string>{"other-name.csv", "output.csv"}));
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

// Where the file may be written but not replaced, it is written in place, as before: in
// a folder closed to the user (no temporary file can be made there), and in a sticky
// folder holding another user's file (the rename is refused; that takes a second user, so
// it is run only as root).
TEST_F(UnprivilegedRun, FileThatCannotBeReplacedIsWrittenInPlace) {
    const std::string fresh = freshResults();
    struct FolderCase {
        const char* name;
        mode_t folderMode;
        bool needsRoot;
    };
    for (const FolderCase& c :
         {FolderCase{"closed folder", 0555, false}, FolderCase{"sticky folder", 01777, true}}) {
        if (c.needsRoot && geteuid() != 0) continue;
        chmod(dir_.path().c_str(), 0755);
        writeFileBytes(dir_.file("output.csv"), std::string(4000, 'x') + "\r\n");
        chmod(dir_.file("output.csv").c_str(), 0666);
        chmod(dir_.path().c_str(), c.folderMode);

        const ProgramOutcome outcome = run(kWithBilgeKeel);
        EXPECT_EQ(outcome.exitStatus, 0) << c.name << ": " << outcome.err;
        EXPECT_EQ(readFileBytes(dir_.file("output.csv")), fresh) << c.name;
        EXPECT_EQ(folderEntries(dir_.path()), (std::vector<std::string>{"output.csv", "rolldamp"}))
            << c.name;
    }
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

// The locks another program may hold on output.csv while it writes it. Linux keeps them
// in two sets that do not see each other: record locks (owned by a process, or by an
// open file description; these two conflict) and whole-file flock locks.
enum class LockKind { record, openFileDescription, flock };

struct HeldLockCase {
    const char* name;
    LockKind kind;
};

// Takes `kind` of write lock on the file at `path` through a descriptor of its own.
bool takeWriteLock(const std::string& path, LockKind kind) {
    const int fd = open(path.c_str(), O_RDWR | O_CLOEXEC);
    if (fd < 0) return false;
    if (kind == LockKind::flock) return ::flock(fd, LOCK_EX | LOCK_NB) == 0;
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    return fcntl(fd, kind == LockKind::record ? F_SETLK : F_OFD_SETLK, &wholeFile) == 0;
}

// A forked process that holds a write lock on a file until it is destroyed, as another
// program writing output.csv would (a process of its own, so that no lock kind is
// shared with the test's own process or descriptors).
class LockHolder {
public:
    LockHolder(const std::string& path, LockKind kind) {
        int ready[2];
        int release[2];
        if (pipe2(ready, O_CLOEXEC) != 0 || pipe2(release, O_CLOEXEC) != 0) return;
        pid_ = fork();
        if (pid_ == 0) {
            close(ready[0]);
            close(release[1]);
            const char taken = takeWriteLock(path, kind) ? 'y' : 'n';
            if (write(ready[1], &taken, 1) != 1) _exit(1);
            char none;
            while (read(release[0], &none, 1) < 0 && errno == EINTR) {
            }
            _exit(0);
        }
        close(ready[1]);
        close(release[0]);
        release_ = release[1];
        char taken = 'n';
        locked_ = pid_ > 0 && read(ready[0], &taken, 1) == 1 && taken == 'y';
        close(ready[0]);
    }
    ~LockHolder() {
        if (release_ >= 0) close(release_);  // the child's read ends, and it exits
        if (pid_ > 0) waitpid(pid_, nullptr, 0);
    }
    LockHolder(const LockHolder&) = delete;
    LockHolder& operator=(const LockHolder&) = delete;
    bool locked() const { return locked_; }

private:
    pid_t pid_ = -1;
    int release_ = -1;
    bool locked_ = false;
};

class HeldLock : public testing::TestWithParam<HeldLockCase> {};

// Another process writing output.csv, whatever kind of lock it holds, is a sharing
// conflict: the file is opened for reading only, so the run ends at the first line and
// the other writer's file is left as it is. A flock held by `flock -x output.csv` was
// once not seen, and the file was replaced with status 0.
TEST_P(HeldLock, FileLockedByAnotherWriterEndsWith47AndStaysUnchanged) {
    TempDir dir;
    const std::string previous = "  being written elsewhere\r\n";
    writeFileBytes(dir.file("output.csv"), previous);
    const LockHolder otherWriter(dir.file("output.csv"), GetParam().kind);
    ASSERT_TRUE(otherWriter.locked());

    const ProgramOutcome run = runIn(dir.path(), kWithBilgeKeel);
    EXPECT_EQ(run.exitStatus, 47);
    EXPECT_EQ(run.firstErrLine(),
              "rolldamp: severe (47): write to READONLY file, unit 10, file " + resultsPath(dir));
    EXPECT_EQ(readFileBytes(dir.file("output.csv")), previous);
}

constexpr HeldLockCase kHeldLocks[] = {
    {"RecordLock", LockKind::record},
    {"OpenFileDescriptionLock", LockKind::openFileDescription},
    {"Flock", LockKind::flock},
};
INSTANTIATE_TEST_SUITE_P(OtherWriter, HeldLock, testing::ValuesIn(kHeldLocks),
                         [](const testing::TestParamInfo<HeldLockCase>& param) {
                             return std::string(param.param.name);
                         });

}  // namespace
