// io's output files: what a failure leaves behind, and the system calls whose failure no
// ordinary file can provoke. This executable is linked with the linker's --wrap for fstat
// and fsync, so that a test can make the next such call fail and see what the program
// makes of it; every other call goes through unchanged.

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

#include "rolldamp/io/output_file.h"
#include "tests/support/child_process.h"

using rolldamp::io::OutputError;
using rolldamp::io::OutputFile;
using rolldamp::io::OutputTarget;
using rolldamp::io::OutputText;
using rolldamp::io::resolveOutput;
using rolldamp::io::writeAllOrNone;

namespace {

// The failure the next fstat of a regular file, or fsync of a folder, is to report; 0:
// none. Each is spent by the call it fails.
int fstatRegularFailure = 0;
int fsyncFolderFailure = 0;
// The kinds of the descriptors synced, in order: 'd' a folder, 'f' anything else.
std::string syncs;

}  // namespace

extern "C" int __real_fstat(int fd, struct stat* status);
extern "C" int __real_fsync(int fd);

extern "C" int __wrap_fstat(int fd, struct stat* status) {
    const int result = __real_fstat(fd, status);
    if (result == 0 && fstatRegularFailure != 0 && S_ISREG(status->st_mode)) {
        errno = fstatRegularFailure;
        fstatRegularFailure = 0;
        return -1;
    }
    return result;
}

extern "C" int __wrap_fsync(int fd) {
    struct stat status {};
    const bool folder = __real_fstat(fd, &status) == 0 && S_ISDIR(status.st_mode);
    syncs += folder ? 'd' : 'f';
    if (folder && fsyncFolderFailure != 0) {
        errno = fsyncFolderFailure;
        fsyncFolderFailure = 0;
        return -1;
    }
    return __real_fsync(fd);
}

namespace {

constexpr const char* kOld = "the previous content\n";

std::vector<std::string> namesIn(const std::string& folder) {
    std::vector<std::string> names;
    DIR* dir = opendir(folder.c_str());
    if (!dir) return names;
    while (const dirent* entry = readdir(dir))
        if (std::string(entry->d_name) != "." && std::string(entry->d_name) != "..") names.push_back(entry->d_name);
    closedir(dir);
    return names;
}

// A file with a second hard link: it cannot be replaced without breaking the link, so it
// is written in place.
std::string linkedFile(const TempDir& dir, const std::string& name) {
    const std::string path = dir.file(name);
    writeFileBytes(path, kOld);
    EXPECT_EQ(link(path.c_str(), dir.file(name + ".link").c_str()), 0);
    return path;
}

// ---------------------------------------------------------------------------------------
// Two outputs written all or none: a failure in one leaves the other as it was. The run
// is as root in CI containers, so the failures are those permissions cannot stop: a
// folder that does not exist (creating the file fails) and /dev/full (writing fails).

struct PairCase {
    std::string name;
    bool firstInPlace;       // the first output has a second hard link
    bool failingFirst;       // the failing output comes first
    bool failAtWrite;        // /dev/full, else a file in a missing folder
};

void PrintTo(const PairCase& c, std::ostream* out) { *out << c.name; }

class AllOrNone : public testing::TestWithParam<PairCase> {};

TEST_P(AllOrNone, AFailureInOneOutputLeavesTheOtherUnchanged) {
    const PairCase& c = GetParam();
    const TempDir dir;
    std::string kept = dir.file("kept.csv");
    if (c.firstInPlace)
        kept = linkedFile(dir, "kept.csv");
    else
        writeFileBytes(kept, kOld);
    const std::string failing = c.failAtWrite ? "/dev/full" : dir.file("missing/out.svg");
    const OutputTarget keptTarget = resolveOutput(kept), failingTarget = resolveOutput(failing);
    std::vector<OutputText> outputs{{&keptTarget, "new text\n"}, {&failingTarget, "<svg/>\n"}};
    if (c.failingFirst) std::swap(outputs[0], outputs[1]);

    EXPECT_THROW(writeAllOrNone(outputs), OutputError);
    EXPECT_EQ(readFileBytes(kept), kOld);
    const std::vector<std::string> expected =
        c.firstInPlace ? std::vector<std::string>{"kept.csv", "kept.csv.link"} : std::vector<std::string>{"kept.csv"};
    std::vector<std::string> names = namesIn(dir.path());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, expected) << "no temporary file is left";
}

INSTANTIATE_TEST_SUITE_P(
    Outputs, AllOrNone,
    testing::Values(PairCase{"ReplacedThenUncreatable", false, false, false},
                    PairCase{"ReplacedThenUnwritable", false, false, true},
                    PairCase{"UnwritableThenReplaced", false, true, true},
                    // A regression: the file written in place was truncated as soon as it
                    // was opened, before the second output failed.
                    PairCase{"InPlaceThenUncreatable", true, false, false},
                    PairCase{"UncreatableThenInPlace", true, true, false},
                    // Written in place after every replaced output is complete.
                    PairCase{"UnwritableThenInPlace", true, true, true}),
    [](const testing::TestParamInfo<PairCase>& param) { return param.param.name; });

// A tool that streams (the sweep) opens its outputs at the start and may fail before it
// writes one: a file written in place is not truncated until its text comes.
TEST(OutputFileInPlace, AnOutputNeverWrittenKeepsItsContent) {
    const TempDir dir;
    const std::string path = linkedFile(dir, "chart.svg");
    {
        OutputFile file(path);
        file.append("never handed to the system\n");
        EXPECT_FALSE(file.replaces());
    }
    EXPECT_EQ(readFileBytes(path), kOld);
    {
        OutputFile file(path);
        file.append("short\n");
        file.commit();
    }
    EXPECT_EQ(readFileBytes(path), "short\n");
    EXPECT_EQ(readFileBytes(dir.file("chart.svg.link")), "short\n") << "the link is kept";
}

// ---------------------------------------------------------------------------------------
// The mode of a replaced file comes from the file itself; when it cannot be read the
// output is refused rather than given mode 0.

TEST(OutputFileReplace, KeepsTheModeOrRefusesWhenItCannotBeRead) {
    const TempDir dir;
    const std::string path = dir.file("out.csv");
    writeFileBytes(path, kOld);
    ASSERT_EQ(chmod(path.c_str(), 0604), 0);
    {
        OutputFile file(path);
        file.append("new\n");
        file.commit();
    }
    struct stat status {};
    ASSERT_EQ(stat(path.c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0604u);

    fstatRegularFailure = EIO;
    try {
        OutputFile file(path);
        ADD_FAILURE() << "an unreadable mode was applied";
    } catch (const OutputError& error) {
        EXPECT_STREQ(error.what(), ("cannot read the mode and owner of '" + path + "': Input/output error").c_str());
    }
    fstatRegularFailure = 0;
    EXPECT_EQ(readFileBytes(path), "new\n");
    EXPECT_EQ(namesIn(dir.path()), std::vector<std::string>{"out.csv"});
}

// ---------------------------------------------------------------------------------------
// The folder is synced after the rename; its failure is an error, except on a file system
// that cannot sync folders at all (EINVAL).

TEST(OutputFileReplace, SyncsTheFolderAfterTheRename) {
    struct Case {
        int folderFailure;
        const char* message;  // null: no error
    };
    for (const Case c : {Case{0, nullptr}, Case{EINVAL, nullptr},
                         Case{EIO, "cannot sync the folder of '%s': Input/output error"}}) {
        SCOPED_TRACE("errno " + std::to_string(c.folderFailure));
        const TempDir dir;
        const std::string path = dir.file("out.csv");
        syncs.clear();
        fsyncFolderFailure = c.folderFailure;
        OutputFile file(path);
        file.append("new\n");
        std::string message;
        try {
            file.commit();
        } catch (const OutputError& error) {
            message = error.what();
        }
        fsyncFolderFailure = 0;
        EXPECT_EQ(syncs, "fd") << "the file, then its folder";
        if (c.message) {
            std::string expected = c.message;
            expected.replace(expected.find("%s"), 2, path);
            EXPECT_EQ(message, expected);
        } else {
            EXPECT_EQ(message, "");
        }
        // The rename has happened either way: the error says it may not last.
        EXPECT_EQ(readFileBytes(path), "new\n");
    }
}

}  // namespace
