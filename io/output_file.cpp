#include "rolldamp/io/output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "rolldamp/io/message_text.h"

namespace rolldamp::io {

namespace {

// The temporary files of this process, for the signal handler: fixed storage, because
// a handler may only call async-signal-safe functions such as unlink.
constexpr int kCleanupSlots = 8;
constexpr std::size_t kMaxPathBytes = 4096;
char cleanupPaths[kCleanupSlots][kMaxPathBytes];
volatile std::sig_atomic_t cleanupUsed[kCleanupSlots];

// Every signal whose default action ends the process.
constexpr int kEndingSignals[] = {SIGHUP,  SIGINT,  SIGQUIT,   SIGILL,  SIGTRAP, SIGABRT, SIGBUS,
                                  SIGFPE,  SIGUSR1, SIGSEGV,   SIGUSR2, SIGPIPE, SIGALRM, SIGTERM,
                                  SIGXCPU, SIGXFSZ, SIGVTALRM, SIGPROF, SIGIO,   SIGSYS};

extern "C" void removeTemporariesAndDie(int signalNumber) {
    for (int i = 0; i < kCleanupSlots; ++i)
        if (cleanupUsed[i]) unlink(cleanupPaths[i]);
    // The signal is blocked while its handler runs: with the default action restored it
    // ends the process as soon as the handler returns (a fault recurs on its own).
    signal(signalNumber, SIG_DFL);
    raise(signalNumber);
}

// The signals whose handler is ours, blocked while a temporary file is created and
// registered so that none can slip between the two.
sigset_t handledSignals;

class SignalsBlocked {
public:
    SignalsBlocked() { sigprocmask(SIG_BLOCK, &handledSignals, &previous_); }
    ~SignalsBlocked() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

private:
    sigset_t previous_;
};

int registerForCleanup(const std::string& path) {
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

// Files are created with the permissions a plain open(O_CREAT, 0666) would give, not
// the owner-only permissions of mkstemp.
mode_t defaultFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The descriptor a path names by itself: "-", /dev/stdout, /dev/stderr, /dev/fd/N and
// /proc/self/fd/N; -1 for any other path.
int namedDescriptor(std::string_view path) {
    if (path == "-" || path == "/dev/stdout") return STDOUT_FILENO;
    if (path == "/dev/stderr") return STDERR_FILENO;
    for (std::string_view prefix : {"/dev/fd/", "/proc/self/fd/"}) {
        if (!path.starts_with(prefix)) continue;
        const std::string_view number = path.substr(prefix.size());
        int fd = -1;
        const auto [end, ec] = std::from_chars(number.data(), number.data() + number.size(), fd);
        if (ec == std::errc() && end == number.data() + number.size() && fd >= 0) return fd;
    }
    return -1;
}

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

void setIdentity(OutputTarget& target, const struct stat& status) {
    target.exists = true;
    target.device = status.st_dev;
    target.inode = status.st_ino;
    target.characterDevice = S_ISCHR(status.st_mode);
}

// An absolute name for a file that may not exist yet: its directory resolved.
std::string absoluteName(const std::string& path) {
    std::string directory = directoryOf(path);
    const std::string name = path.substr(directory.size());
    char* resolved = realpath(directory.empty() ? "." : directory.c_str(), nullptr);
    if (!resolved) return path;
    directory = resolved;
    std::free(resolved);
    return directory + "/" + name;
}

}  // namespace

void installCleanupOnSignals() {
    static bool installed = false;
    if (installed) return;
    installed = true;
    sigemptyset(&handledSignals);
    for (int signalNumber : kEndingSignals) {
        struct sigaction current {};
        if (sigaction(signalNumber, nullptr, &current) != 0 || current.sa_handler != SIG_DFL ||
            (current.sa_flags & SA_SIGINFO))
            continue;
        struct sigaction handler {};
        handler.sa_handler = removeTemporariesAndDie;
        sigemptyset(&handler.sa_mask);
        sigaction(signalNumber, &handler, nullptr);
        sigaddset(&handledSignals, signalNumber);
    }
}

OutputTarget resolveOutput(const std::string& path) {
    OutputTarget target;
    target.given = path;
    struct stat status {};
    if (const int fd = namedDescriptor(path); fd >= 0) {
        target.descriptor = fd;
        target.path = path;
        if (fstat(fd, &status) == 0) setIdentity(target, status);
        return target;
    }
    std::string current = path;
    for (int links = 0; links < 40; ++links) {
        if (lstat(current.c_str(), &status) != 0) {
            // Not there yet (or not reachable: creating the temporary file says why).
            target.kind = OutputTarget::Kind::Replace;
            target.path = current;
            return target;
        }
        if (!S_ISLNK(status.st_mode)) {
            target.path = current;
            setIdentity(target, status);
            target.kind = S_ISREG(status.st_mode) && status.st_nlink == 1
                              ? OutputTarget::Kind::Replace
                              : OutputTarget::Kind::InPlace;
            return target;
        }
        std::string link(kMaxPathBytes, '\0');
        const ssize_t length = readlink(current.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size())
            throw OutputError("cannot read the link '" + escapeForMessage(current) + "'");
        link.resize(static_cast<std::size_t>(length));
        if (link.starts_with("/proc/")) {
            // A descriptor of some process (as /dev/stdout is): only opening it reaches
            // what it stands for.
            target.kind = OutputTarget::Kind::InPlace;
            target.path = current;
            if (stat(current.c_str(), &status) == 0) setIdentity(target, status);
            return target;
        }
        current = link.starts_with('/') ? link : directoryOf(current) + link;
    }
    throw OutputError("cannot write '" + escapeForMessage(path) +
                      "': too many levels of symbolic links");
}

bool isSameFile(const OutputTarget& a, const OutputTarget& b) {
    // One descriptor twice (- and /dev/stdout) is one stream, whatever it leads to.
    if (a.kind == OutputTarget::Kind::Descriptor && b.kind == OutputTarget::Kind::Descriptor &&
        a.descriptor == b.descriptor)
        return true;
    if (a.exists || b.exists)
        return a.exists && b.exists && a.device == b.device && a.inode == b.inode &&
               !a.characterDevice;
    return absoluteName(a.path) == absoluteName(b.path);
}

bool overwritesInput(const OutputTarget& output, int inputDescriptor) {
    struct stat status {};
    if (inputDescriptor < 0 || fstat(inputDescriptor, &status) != 0 || !S_ISREG(status.st_mode))
        return false;
    OutputTarget input;
    input.kind = OutputTarget::Kind::InPlace;
    input.exists = true;
    input.device = status.st_dev;
    input.inode = status.st_ino;
    return output.kind != OutputTarget::Kind::Replace && isSameFile(output, input);
}

bool isInputFile(const OutputTarget& output, const std::string& inputPath) {
    struct stat status {};
    const int examined =
        inputPath == "-" ? fstat(STDIN_FILENO, &status) : stat(inputPath.c_str(), &status);
    return examined == 0 && S_ISREG(status.st_mode) && output.exists &&
           output.device == status.st_dev && output.inode == status.st_ino;
}

OutputFile::OutputFile() : buffer_(new char[kBufferBytes]), name_("standard output") {
    next_ = buffer_.get();
    limit_ = next_ + kBufferBytes;
}

OutputFile::OutputFile(const std::string& path) : OutputFile(resolveOutput(path)) {}

OutputFile::OutputFile(const OutputTarget& target)
    : buffer_(new char[kBufferBytes]),
      name_(target.given == "-" ? "standard output" : escapeForMessage(target.given)) {
    next_ = buffer_.get();
    limit_ = next_ + kBufferBytes;
    installCleanupOnSignals();
    if (target.kind == OutputTarget::Kind::Descriptor) {
        fd_ = target.descriptor;
        if (!target.exists) {
            errno = EBADF;
            fail("cannot write");
        }
        return;
    }
    if (target.kind == OutputTarget::Kind::Replace) {
        struct stat status {};
        if (target.exists) {
            // Only a file the user may write is replaced.
            const int probe = open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
            if (probe < 0) fail("cannot write");
            // The mode and owner go to the replacement: read from the file just opened,
            // and never guessed (a zeroed status would give mode 0 and owner root).
            const bool known = fstat(probe, &status) == 0;
            const int error = errno;
            close(probe);
            if (!known) {
                errno = error;
                fail("cannot read the mode and owner of");
            }
        }
        {
            const SignalsBlocked blocked;
            temporary_ = directoryOf(target.path) + ".rolldamp-XXXXXX";
            fd_ = mkstemp(temporary_.data());
            if (fd_ >= 0) cleanupSlot_ = registerForCleanup(temporary_);
        }
        if (fd_ >= 0) {
            ownsDescriptor_ = true;
            path_ = target.path;
            if (target.exists) {
                // Owner first: a change of owner clears the set-user-ID bits.
                [[maybe_unused]] const int ignored = fchown(fd_, status.st_uid, status.st_gid);
            }
            if (fchmod(fd_, target.exists ? status.st_mode & 07777 : defaultFileMode()) != 0)
                fail("cannot set the permissions of a temporary file beside");
            return;
        }
        const int error = errno;
        temporary_.clear();
        errno = error;
        // A writable file in a directory the user may not write is written in place.
        if (!target.exists || (errno != EACCES && errno != EPERM && errno != EROFS))
            fail("cannot create a temporary file beside");
    }
    // Opened now, so that a file that cannot be written is refused before any work; a
    // regular file is truncated only when its text comes (flush), so that a run failing
    // before then leaves it as it was.
    fd_ = open(target.path.c_str(), O_WRONLY | O_CLOEXEC);
    if (fd_ < 0) fail("cannot open");
    ownsDescriptor_ = true;
    struct stat status {};
    truncatePending_ = fstat(fd_, &status) == 0 && S_ISREG(status.st_mode);
}

bool OutputFile::replaces() const { return !temporary_.empty(); }

OutputFile::~OutputFile() {
    if (ownsDescriptor_ && fd_ >= 0) close(fd_);
    discardTemporary();
}

void OutputFile::fail(const char* what) {
    const int error = errno;
    if (ownsDescriptor_ && fd_ >= 0) close(fd_);
    fd_ = -1;
    ownsDescriptor_ = false;
    discardTemporary();
    throw OutputError(std::string(what) + " '" + name_ + "': " + std::strerror(error));
}

void OutputFile::discardTemporary() {
    if (temporary_.empty()) return;
    unlink(temporary_.c_str());
    unregisterForCleanup(cleanupSlot_);
    temporary_.clear();
}

void OutputFile::flush() {
    if (truncatePending_) {
        truncatePending_ = false;
        if (ftruncate(fd_, 0) != 0) fail("cannot truncate");
    }
    const auto used = static_cast<std::size_t>(next_ - buffer_.get());
    std::size_t written = 0;
    while (written < used) {
        const ssize_t n = write(fd_, buffer_.get() + written, used - written);
        if (n < 0) {
            if (errno == EINTR) continue;
            fail("cannot write");
        }
        written += static_cast<std::size_t>(n);
    }
    next_ = buffer_.get();
}

void OutputFile::finish() {
    flush();
    if (!ownsDescriptor_) return;
    // A full disk may show itself only at fsync or close; either way the target keeps
    // its previous content and the temporary file goes.
    if (!temporary_.empty() && fsync(fd_) != 0) fail("cannot write");
    const int fd = fd_;
    fd_ = -1;
    ownsDescriptor_ = false;
    if (close(fd) != 0) fail("cannot write");
}

void OutputFile::commit() {
    finish();
    if (temporary_.empty()) return;
    if (std::rename(temporary_.c_str(), path_.c_str()) != 0) fail("cannot replace");
    unregisterForCleanup(cleanupSlot_);
    temporary_.clear();
    syncFolder();
}

// The rename is durable only once the folder is: until then a crash may bring back the
// old file, or none. A folder that cannot be opened for reading cannot be synced by
// anyone (the file itself is); one on a file system that cannot sync folders (EINVAL)
// needs no sync.
void OutputFile::syncFolder() {
    const std::string folder = directoryOf(path_);
    const int fd = open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    const bool synced = fsync(fd) == 0 || errno == EINVAL;
    const int error = errno;
    close(fd);
    if (!synced) {
        errno = error;
        fail("cannot sync the folder of");
    }
}

void writeAllOrNone(const std::vector<OutputText>& outputs) {
    std::vector<std::unique_ptr<OutputFile>> files;
    for (const OutputText& output : outputs) {
        files.push_back(std::make_unique<OutputFile>(*output.target));
        files.back()->append(output.text);
    }
    // Every replacement complete and durable before any output changes; then the outputs
    // written in place, which cannot be taken back; the renames last.
    for (auto& file : files)
        if (file->replaces()) file->finish();
    for (auto& file : files)
        if (!file->replaces()) file->finish();
    for (auto& file : files) file->commit();
}

}  // namespace rolldamp::io
