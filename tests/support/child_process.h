#pragma once

#include <chrono>
#include <string>
#include <string_view>
#include <vector>

// Runs a program as a child process with pipes on its standard streams, for end-to-end
// tests of the built binaries.

struct ProgramOutcome {
    std::string out;        // every byte written to standard output
    std::string err;        // every byte written to standard error
    int exitStatus = -1;    // exit status, or -1 when ended by a signal
    int termSignal = 0;     // the signal that ended it, or 0
    std::string firstErrLine() const;  // err up to its first CR or LF
};

struct ProgramOptions {
    std::string workDir;              // empty: the current directory
    // Run as a user without privileges: uid/gid 65534 through setpriv when the tests run as
    // root, who may write anything; otherwise as the current user, who already is one.
    bool unprivileged = false;
    bool closeStdout = false;         // start with standard output closed
    std::string stdoutPath;           // when set, standard output goes to this file
};

class ChildProcess {
public:
    ChildProcess(const std::vector<std::string>& argv, const ProgramOptions& options = {});
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    void writeInput(std::string_view bytes);
    void closeInput();
    // Reads standard output until it contains `text` or the timeout passes; true if seen.
    bool waitForOutput(std::string_view text,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10));
    void sendSignal(int signal);
    // Closes the input, collects everything and reaps the child.
    ProgramOutcome finish(std::chrono::milliseconds timeout = std::chrono::seconds(30));

private:
    void pump(int timeoutMs);
    int pid_ = -1;
    int in_ = -1, out_ = -1, err_ = -1;
    std::string outBytes_, errBytes_;
};

// Runs the program with the whole input on standard input and returns the outcome.
ProgramOutcome runProgram(const std::string& program, std::string_view input,
                          const ProgramOptions& options = {});

// A fresh temporary directory, removed with its contents on destruction.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }
    std::string file(std::string_view name) const;
private:
    std::string path_;
};

std::string readFileBytes(const std::string& path);
void writeFileBytes(const std::string& path, std::string_view bytes);
