#include "sweep/output_file.h"

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The temporary files of this process, for the signal handler: fixed storage, because
// a handler may only call async-signal-safe functions such as unlink.
constexpr int kCleanupSlots = 4;
constexpr std::size_t kMaxPathBytes = 4096;
char cleanupPaths[kCleanupSlots][kMaxPathBytes];
volatile std::sig_atomic_t cleanupUsed[kCleanupSlots];

extern "C" void removeTemporariesAndDie(int signalNumber) {
    for (int i = 0; i < kCleanupSlots; ++i)
        if (cleanupUsed[i]) unlink(cleanupPaths[i]);
    std::signal(signalNumber, SIG_DFL);
    std::raise(signalNumber);
}

int registerForCleanup(const std::string& path) {
    static bool handlersInstalled = false;
    if (!handlersInstalled) {
        for (int signalNumber : {SIGINT, SIGTERM, SIGHUP}) std::signal(signalNumber, removeTemporariesAndDie);
        handlersInstalled = true;
    }
    if (path.size() >= kMaxPathBytes) return -1;
    for (int i = 0; i < kCleanupSlots; ++i) {
        if (cleanupUsed[i]) continue;
        std::memcpy(cleanupPaths[i], path.c_str(), path.size() + 1);
        cleanupUsed[i] = 1;
        return i;
    }
    return -1;
}

void unregisterForCleanup(int slot) {
    if (slot >= 0) cleanupUsed[slot] = 0;
}

[[noreturn]] void throwFileError(const std::string& what, const std::string& path) {
    throw std::system_error(errno, std::generic_category(), what + " '" + path + "'");
}

// Files are created with the permissions a plain open(O_CREAT, 0666) would give, not
// the owner-only permissions of mkstemp.
mode_t defaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

}  // namespace

OutputFile::OutputFile() : buffer_(new char[kBufferBytes]) {}

OutputFile::OutputFile(const std::string& path) : buffer_(new char[kBufferBytes]), path_(path) {
    // A device or a pipe (/dev/null, /dev/stdout, a named pipe) cannot be replaced by a
    // rename and holds no partial file; it is written directly.
    struct stat status {};
    if (stat(path.c_str(), &status) == 0 && !S_ISREG(status.st_mode)) {
        fd_ = open(path.c_str(), O_WRONLY | O_CLOEXEC);
        if (fd_ < 0) throwFileError("cannot open", path);
        return;
    }
    temporary_ = path + ".tmp-XXXXXX";
    fd_ = mkstemp(temporary_.data());
    if (fd_ < 0) throwFileError("cannot create a temporary file beside", path);
    cleanupSlot_ = registerForCleanup(temporary_);
    if (fchmod(fd_, defaultFileMode()) != 0) {
        const int saved = errno;
        close(fd_);
        fd_ = -1;
        discardTemporary();
        errno = saved;
        throwFileError("cannot set the permissions of a temporary file beside", path);
    }
}

OutputFile::~OutputFile() {
    if (fd_ >= 0 && !path_.empty()) close(fd_);
    discardTemporary();
}

void OutputFile::discardTemporary() {
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    unregisterForCleanup(cleanupSlot_);
    temporary_.clear();
}

void OutputFile::append(const std::string& text) {
    std::size_t done = 0;
    while (done < text.size()) {
        const std::size_t chunk = std::min(text.size() - done, kMaxAppendBytes);
        std::memcpy(cursor(), text.data() + done, chunk);
        commitBytes(cursor() + chunk);
        done += chunk;
    }
}

void OutputFile::flush() {
    std::size_t written = 0;
    while (written < used_) {
        const ssize_t n = write(fd_, buffer_.get() + written, used_ - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            throwFileError("cannot write", path_.empty() ? std::string("standard output") : path_);
        }
        written += static_cast<std::size_t>(n);
    }
    used_ = 0;
}

void OutputFile::finish() {
    flush();
    if (path_.empty() || fd_ < 0) return;
    const int fd = fd_;
    fd_ = -1;
    // A full disk may show itself only at fsync or close; either way the target keeps
    // its previous content and the temporary file goes.
    const bool durable = temporary_.empty() || fsync(fd) == 0;
    const int syncError = errno;
    const bool closed = close(fd) == 0;
    if (!durable || !closed) {
        if (!durable) errno = syncError;
        const int saved = errno;
        discardTemporary();
        errno = saved;
        throwFileError("cannot write", path_);
    }
}

void OutputFile::commit() {
    finish();
    if (temporary_.empty()) return;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) {
        const int saved = errno;
        discardTemporary();
        errno = saved;
        throwFileError("cannot replace", path_);
    }
    unregisterForCleanup(cleanupSlot_);
    temporary_.clear();
}
