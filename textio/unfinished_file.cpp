#include "textio/unfinished_file.h"

#include <fcntl.h>
#include <signal.h>
#include <stdlib.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>

namespace {

// Fixed storage, because a signal handler may read it and call only async-signal-safe
// functions such as unlink(2).
constexpr std::size_t kMaxPathBytes = 4096;
char unfinishedPath[kMaxPathBytes];
volatile std::sig_atomic_t unfinishedPending = 0;

// The signals whose default action ends the process, besides the console interrupts
// (SIGINT, SIGQUIT, SIGHUP, whose own handler removes the file) and SIGPIPE, which the
// program ignores. A fault (SIGSEGV, SIGBUS) recurs with the default action once its
// handler returns.
constexpr int kEndingSignals[] = {SIGTERM,   SIGXFSZ, SIGXCPU, SIGALRM, SIGUSR1, SIGUSR2,
                                  SIGVTALRM, SIGPROF, SIGIO,   SIGSYS,  SIGTRAP, SIGABRT,
                                  SIGBUS,    SIGFPE,  SIGILL,  SIGSEGV};

constexpr int kConsoleSignals[] = {SIGINT, SIGQUIT, SIGHUP};

extern "C" void removeUnfinishedFileAndEnd(int signalNumber) {
    removeUnfinishedFile();
    // Installed with SA_RESETHAND, so the default action is back; the signal, blocked
    // while this handler runs, ends the process as soon as it returns.
    raise(signalNumber);
}

void installRemovalOnEndingSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    for (const int signalNumber : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO) != 0) {
            continue;
        }
        struct sigaction handler {};
        handler.sa_handler = removeUnfinishedFileAndEnd;
        sigemptyset(&handler.sa_mask);
        handler.sa_flags = SA_RESETHAND;
        sigaction(signalNumber, &handler, nullptr);
    }
}

// Blocks every signal that removes the file while the file and its registration change
// together, so that no signal finds a file that exists but is not registered, or a
// registered name that already stands for the finished file.
class RemovalSignalsBlocked {
public:
    RemovalSignalsBlocked() {
        sigset_t blocked;
        sigemptyset(&blocked);
        for (const int signalNumber : kEndingSignals) sigaddset(&blocked, signalNumber);
        for (const int signalNumber : kConsoleSignals) sigaddset(&blocked, signalNumber);
        sigprocmask(SIG_BLOCK, &blocked, &previous_);
    }
    ~RemovalSignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }
    RemovalSignalsBlocked(const RemovalSignalsBlocked&) = delete;
    RemovalSignalsBlocked& operator=(const RemovalSignalsBlocked&) = delete;

private:
    sigset_t previous_;
};

}  // namespace

int createUnfinishedFile(const std::string& directory, std::string& path) {
    if (unfinishedPending) {
        errno = EBUSY;
        return -1;
    }
    std::string name = directory + ".rolldamp-XXXXXX";
    if (name.size() >= kMaxPathBytes) {
        errno = ENAMETOOLONG;
        return -1;
    }
    installRemovalOnEndingSignals();
    const RemovalSignalsBlocked blocked;
    const int fd = mkostemp(name.data(), O_CLOEXEC);
    if (fd < 0) return -1;
    std::memcpy(unfinishedPath, name.c_str(), name.size() + 1);
    unfinishedPending = 1;
    path = name;
    return fd;
}

bool moveUnfinishedFileTo(const std::string& target) {
    if (!unfinishedPending) {
        errno = ENOENT;
        return false;
    }
    const RemovalSignalsBlocked blocked;
    if (std::rename(unfinishedPath, target.c_str()) != 0) return false;
    unfinishedPending = 0;
    return true;
}

void removeUnfinishedFile() noexcept {
    if (!unfinishedPending) return;
    const int savedErrno = errno;
    unlink(unfinishedPath);
    unfinishedPending = 0;
    errno = savedErrno;
}
