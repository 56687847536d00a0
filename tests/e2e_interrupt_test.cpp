#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "tests/support/child_process.h"

namespace {

const std::string kProgram = ROLLDAMP_EXE;
const std::string kFirstPrompt = "  SHIP LENGTH - Lpp [m] : \r\n";

ProgramOptions inDirectory(const TempDir& dir) {
    ProgramOptions options;
    options.workDir = dir.path();
    return options;
}

// The prompt is on the pipe before the program leaves writeList, so seeing it is not
// enough: wait until the only child of this thread sleeps, which after the prompt can
// only be the read of the answer.
bool waitUntilChildSleeps() {
    std::ifstream children("/proc/thread-self/children");
    pid_t pid = 0;
    if (!(children >> pid)) return false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (std::chrono::steady_clock::now() < deadline) {
        std::ifstream statFile("/proc/" + std::to_string(pid) + "/stat");
        const std::string stat((std::istreambuf_iterator<char>(statFile)),
                               std::istreambuf_iterator<char>());
        const std::size_t nameEnd = stat.rfind(')');
        if (nameEnd != std::string::npos && nameEnd + 2 < stat.size() && stat[nameEnd + 2] == 'S') {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return false;
}

struct InterruptCase {
    const char* name;
    int signal;
    int exitStatus;
    const char* diagnostic;
};

const InterruptCase kInterrupts[] = {
    {"controlC", SIGINT, 130, "rolldamp: error (200): program aborting due to control-C event"},
    {"controlBreak", SIGQUIT, 1,
     "rolldamp: error (200): program aborting due to control-BREAK event"},
    {"windowClose", SIGHUP, 2, "rolldamp: error (200): program aborting due to window-CLOSE event"},
};

class ConsoleInterruptTest : public testing::TestWithParam<InterruptCase> {};

// The interrupt arrives while the program waits for the first answer.
TEST_P(ConsoleInterruptTest, EndsTheRunWithDiagnosticCallStackAndStatus) {
    const InterruptCase& c = GetParam();
    TempDir dir;
    ChildProcess child({kProgram}, inDirectory(dir));
    ASSERT_TRUE(child.waitForOutput(kFirstPrompt));
    ASSERT_TRUE(waitUntilChildSleeps());
    child.sendSignal(c.signal);
    const ProgramOutcome outcome = child.finish();

    EXPECT_EQ(outcome.termSignal, 0);
    EXPECT_EQ(outcome.exitStatus, c.exitStatus);
    EXPECT_EQ(outcome.err, std::string(c.diagnostic) +
                               "\r\n    in readNumber\r\n    in collectParticulars\r\n    in main\r\n");
    EXPECT_TRUE(outcome.out.ends_with(kFirstPrompt)) << outcome.out;
    EXPECT_FALSE(std::filesystem::exists(dir.file("output.csv")));
}

INSTANTIATE_TEST_SUITE_P(Signals, ConsoleInterruptTest, testing::ValuesIn(kInterrupts),
                         [](const auto& test) { return std::string(test.param.name); });

const char kConsoleWriteFailure[] =
    "rolldamp: severe (38): error during write, unit -1, file CONOUT$";

// Standard output closed at the start, or a device that refuses every write.
TEST(ConsoleOutputFailure, RefusedStandardOutputIsError38) {
    for (const bool closed : {true, false}) {
        TempDir dir;
        ProgramOptions options = inDirectory(dir);
        options.closeStdout = closed;
        if (!closed) options.stdoutPath = "/dev/full";
        const ProgramOutcome outcome = runProgram(kProgram, "", options);
        EXPECT_EQ(outcome.exitStatus, 38) << "closed " << closed;
        EXPECT_EQ(outcome.err,
                  std::string(kConsoleWriteFailure) +
                      "\r\n    in writeList\r\n    in collectParticulars\r\n    in main\r\n")
            << "closed " << closed;
        EXPECT_FALSE(std::filesystem::exists(dir.file("output.csv")));
    }
}

// Regression: a pipe whose reader is gone must not kill the program silently with
// SIGPIPE (status "killed by signal", no diagnostic); the write is reported as error 38.
TEST(ConsoleOutputFailure, BrokenPipeIsError38NotSigpipe) {
    TempDir dir;
    const std::string errPath = dir.file("stderr");
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);  // no reader

    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
        signal(SIGPIPE, SIG_DFL);
        const int in = open("/dev/null", O_RDONLY);
        const int err = open(errPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        if (in < 0 || err < 0 || chdir(dir.path().c_str()) != 0) _exit(127);
        dup2(in, 0);
        dup2(ends[1], 1);
        dup2(err, 2);
        execl(kProgram.c_str(), kProgram.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    close(ends[1]);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);

    ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 38);
    const std::string err = readFileBytes(errPath);
    EXPECT_EQ(err.substr(0, err.find('\r')), kConsoleWriteFailure);
}

}  // namespace
