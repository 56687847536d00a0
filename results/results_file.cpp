#include "results/results_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>
#include <utility>

#include "textio/call_stack.h"
#include "textio/list_output.h"
#include "textio/text_unit.h"
#include "textio/unfinished_file.h"

namespace {

// Always in the current directory: the program has no option to put it elsewhere.
constexpr const char* kResultsFileName = "output.csv";

constexpr std::string_view kParticularsHeading = " ----- INPUT PRINCIPAL PARTICULARS ----- ";
constexpr std::string_view kResultsHeading = " ----- Cal. by simplified prediction method ----- ";

// The name in diagnostics is the full path, so that a user who started the program
// from a script can find the file. Without a current directory the relative name will do.
std::string resultsFilePath() {
    std::string directory(256, '\0');
    while (getcwd(directory.data(), directory.size()) == nullptr) {
        if (errno != ERANGE) return kResultsFileName;
        directory.resize(directory.size() * 2);
    }
    directory.resize(std::strlen(directory.c_str()));
    if (directory.empty() || directory.back() != '/') directory += '/';
    return directory + kResultsFileName;
}

// A read-only file, a write-protected medium or a directory the user may not write in.
bool refusedForAccess(int systemError) {
    return systemError == EACCES || systemError == EPERM || systemError == EROFS;
}

// A lock taken without waiting: held by this run from now on, refused because another
// process holds a conflicting one, or not available on this file system (ENOLCK,
// EINVAL, EOPNOTSUPP).
enum class LockAttempt { taken, heldElsewhere, unavailable };

LockAttempt takeRecordLock(int fd) {
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    wholeFile.l_start = 0;
    wholeFile.l_len = 0;
    if (fcntl(fd, F_SETLK, &wholeFile) == 0) return LockAttempt::taken;
    return errno == EACCES || errno == EAGAIN ? LockAttempt::heldElsewhere
                                              : LockAttempt::unavailable;
}

LockAttempt takeFlock(int fd) {
    if (flock(fd, LOCK_EX | LOCK_NB) == 0) return LockAttempt::taken;
    return errno == EWOULDBLOCK ? LockAttempt::heldElsewhere : LockAttempt::unavailable;
}

// Others may read the file while this run writes it, but not write it: a write lock over
// the whole file of each of the two kinds a writer may hold, which Linux keeps apart, a
// record lock (fcntl; it also meets the open file description locks of other
// descriptors) and a flock lock (flock(1) in shell scripts, flock(2) in programs). True
// only when another process holds a conflicting lock; where a kind of lock is unavailable
// the file is written without it, since the lock only guards against a second writer and
// refusing would lose the results.
bool writeLockHeldElsewhere(int fd) {
    const LockAttempt flockAttempt = takeFlock(fd);
    if (flockAttempt == LockAttempt::heldElsewhere) return true;
    if (takeRecordLock(fd) != LockAttempt::heldElsewhere) return false;
    if (flockAttempt != LockAttempt::taken) return true;
    // Some network file systems (NFS among them) carry a flock lock as a record lock with
    // an owner of its own, which this run's own record lock then meets. Without the
    // flock, the record lock alone decides, and there it excludes flock holders too.
    flock(fd, LOCK_UN);
    return takeRecordLock(fd) == LockAttempt::heldElsewhere;
}

// output.csv as this run writes it. The results go to a temporary file beside the file
// they replace, which takes its place only once complete; a file that cannot be replaced
// without losing something is written in place, as it always was.
struct ResultsDestination {
    // The name the complete temporary file is renamed to: output.csv with its symbolic
    // links followed, so that a link stays a link. Empty when the unit writes in place.
    std::string replaced;
    // The file being replaced, open for reading and writing and write-locked (both kinds)
    // until the replacement has taken its place; -1 when there was none.
    int existing = -1;

    ResultsDestination() = default;
    ResultsDestination(const ResultsDestination&) = delete;
    ResultsDestination& operator=(const ResultsDestination&) = delete;
    ~ResultsDestination() {
        if (existing >= 0) close(existing);
    }
};

std::string directoryOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The name of the file that `path` stands for: its symbolic links followed one by one,
// the last name being that of the file itself (or of the file a dangling link would
// create). Empty when a link cannot be read, the links go round, or a link names an open
// descriptor (/dev/stdout, /dev/fd/N, /proc/self/fd/N): such a link stands for whatever
// that descriptor has open, not for a name that could be replaced.
std::string fileBehindLinks(std::string path) {
    constexpr int kMaxLinks = 40;  // the system's own limit
    constexpr std::size_t kMaxPathBytes = 4096;
    for (int links = 0; links < kMaxLinks; ++links) {
        struct stat status {};
        if (lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) return path;
        std::string link(kMaxPathBytes, '\0');
        const ssize_t length = readlink(path.c_str(), link.data(), link.size());
        if (length < 0 || static_cast<std::size_t>(length) >= link.size()) return {};
        link.resize(static_cast<std::size_t>(length));
        if (link.starts_with("/proc/") || link.starts_with("/dev/fd/")) return {};
        path = link.starts_with('/') ? link : directoryOf(path) + link;
    }
    return {};
}

bool isSameFile(const struct stat& a, const struct stat& b) {
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

// The console's output keeps being written through its own descriptor, which would go on
// writing the old file after a replacement.
bool receivesConsoleOutput(const struct stat& file) {
    for (const int fd : {STDOUT_FILENO, STDERR_FILENO}) {
        struct stat console {};
        if (fstat(fd, &console) == 0 && isSameFile(console, file)) return true;
    }
    return false;
}

// The name under which the existing output.csv, open on `fd` and described by `status`,
// is replaced. Empty for a file written in place as before: one with several hard links
// (a replacement would part it from its other names), a device or pipe, a file reached
// through a descriptor link, the file the console output goes to.
std::string replaceableName(int fd, struct stat& status) {
    if (fstat(fd, &status) != 0 || !S_ISREG(status.st_mode) || status.st_nlink != 1 ||
        receivesConsoleOutput(status)) {
        return {};
    }
    std::string name = fileBehindLinks(kResultsFileName);
    // The links may have changed since the open: the name must lead to the file opened.
    struct stat named {};
    if (name.empty() || lstat(name.c_str(), &named) != 0 || !isSameFile(named, status)) return {};
    return name;
}

// The permissions open(O_CREAT, 0666) gives a new file under the current umask, rather
// than the owner-only ones of a temporary file.
mode_t newFileMode() {
    const mode_t mask = umask(0);
    umask(mask);
    return 0666 & ~mask;
}

// The unit writes the existing output.csv, open on unit.fd. When it can be replaced, a
// temporary file beside it with its permissions and, where the system allows, its owner
// takes the results instead.
void startReplacement(TextUnit& unit, ResultsDestination& destination) {
    struct stat status {};
    std::string name = replaceableName(unit.fd, status);
    if (name.empty()) return;
    std::string temporary;
    const int fd = createUnfinishedFile(directoryOf(name), temporary);
    if (fd < 0) {
        // A file open to this user in a folder closed to them: written in place, as before.
        if (refusedForAccess(errno)) return;
        fatalIoError(resultsOpenError(errno, false), unit);
    }
    destination.existing = std::exchange(unit.fd, fd);
    destination.replaced = std::move(name);
    // Owner first: a change of owner clears the set-user-ID bits.
    [[maybe_unused]] const int ignored = fchown(fd, status.st_uid, status.st_gid);
    if (fchmod(fd, status.st_mode & 07777) != 0) fatalIoError(IoError::openFailure, unit);
}

// No output.csv yet: the results are written under a temporary name in the folder where
// the file (or the file a dangling link names) is to be.
void createResultsFile(TextUnit& unit, ResultsDestination& destination) {
    std::string name = fileBehindLinks(kResultsFileName);
    // A link to a descriptor that is not open names no file to create.
    if (name.empty()) fatalIoError(IoError::fileNotFound, unit);
    std::string temporary;
    const int fd = createUnfinishedFile(directoryOf(name), temporary);
    // The errors creating output.csv itself would give: a folder closed to this user (9),
    // a folder that is not there (29).
    if (fd < 0) fatalIoError(resultsOpenError(errno, false), unit);
    unit.fd = fd;
    destination.replaced = std::move(name);
    if (fchmod(fd, newFileMode()) != 0) fatalIoError(IoError::openFailure, unit);
}

// When writing is refused or another process is writing the file, it is opened for
// reading only: the open counts as done and the first line then fails with error 47,
// before anything has changed.
void openForReadingOnly(TextUnit& unit, bool accessRefused) {
    const int fd = open(kResultsFileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) fatalIoError(resultsOpenError(errno, accessRefused), unit);
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(fd);
        fatalIoError(IoError::openFailure, unit);
    }
    unit.fd = fd;
    unit.readOnly = true;
}

// An existing output.csv is opened for reading and writing without being emptied, so that
// a file that turns out read-only or busy is left alone, and it is locked (above) while
// this run replaces it.
void openResultsFile(TextUnit& unit, ResultsDestination& destination) {
    const int fd = open(kResultsFileName, O_RDWR | O_CLOEXEC);
    if (fd >= 0) {
        if (!writeLockHeldElsewhere(fd)) {
            unit.fd = fd;
            startReplacement(unit, destination);
            return;
        }
        close(fd);
        openForReadingOnly(unit, false);
        return;
    }
    if (errno == ENOENT) {
        createResultsFile(unit, destination);
        return;
    }
    if (!refusedForAccess(errno)) fatalIoError(resultsOpenError(errno, false), unit);
    openForReadingOnly(unit, true);
}

// A file written in place was opened without being emptied: once the first line of this
// run stands at its start, whatever an earlier, longer file held after it goes. A device
// or pipe (output.csv linked to one) has no length to cut, and a fresh temporary file
// nothing after its first line.
void cutAfterFirstLine(TextUnit& unit) {
    struct stat status {};
    if (fstat(unit.fd, &status) != 0) fatalIoError(IoError::writeFailure, unit);
    if (!S_ISREG(status.st_mode)) return;
    const off_t endOfFirstLine = lseek(unit.fd, 0, SEEK_CUR);
    if (endOfFirstLine < 0 || ftruncate(unit.fd, endOfFirstLine) != 0) {
        fatalIoError(IoError::writeFailure, unit);
    }
}

void writeResults(TextUnit& unit, const rolldamp::Particulars& particulars,
                  const rolldamp::DampingComponents& components) {
    writeList(unit, {kParticularsHeading});
    cutAfterFirstLine(unit);
    writeList(unit, {"Lpp", particulars.Lpp});
    writeList(unit, {"Lpp/B", particulars.LppOverB});
    writeList(unit, {"B/d", particulars.BOverD});
    writeList(unit, {"Cb", particulars.Cb});
    writeList(unit, {"Cm", particulars.Cm});
    writeList(unit, {"OG/d", particulars.OGOverD});
    writeList(unit, {"\x83\xD3", particulars.phiDeg});  // phi, two Shift_JIS bytes
    writeList(unit, {"Tw", particulars.Tw});
    if (particulars.hasBilgeKeels) {
        writeList(unit, {"lBK/Lpp", particulars.lBKOverLpp});
        writeList(unit, {"bBK/B", particulars.bBKOverB});
    }
    writeList(unit, {kResultsHeading});
    writeList(unit, {" BFHAT ", " BWHAT ", " BEHAT ", " BBKHAT ", " B44HAT "});
    writeList(unit, {components.BFHAT, components.BWHAT, components.BEHAT, components.BBKHAT,
                     components.B44HAT});
}

// A folder or file system that will not have the file replaced, though the file itself
// may be written: a sticky folder holding another user's file, a file mounted on its own.
bool replacementRefused(int systemError) {
    return refusedForAccess(systemError) || systemError == EBUSY || systemError == EXDEV;
}

// The complete results take the old file's place. A replacement the system refuses is
// written to the old file in place instead, as before.
void replaceWithResults(TextUnit& unit, ResultsDestination& destination,
                        const rolldamp::Particulars& particulars,
                        const rolldamp::DampingComponents& components) {
    // A full disk may show itself only once the data go to the disk: the old file is
    // still in place then, and the temporary file goes.
    if (fsync(unit.fd) != 0) fatalIoError(IoError::writeFailure, unit);
    if (close(std::exchange(unit.fd, -1)) != 0) fatalIoError(IoError::writeFailure, unit);
    if (moveUnfinishedFileTo(destination.replaced)) return;
    if (destination.existing < 0 || !replacementRefused(errno)) {
        fatalIoError(IoError::writeFailure, unit);
    }
    removeUnfinishedFile();
    unit.fd = std::exchange(destination.existing, -1);
    writeResults(unit, particulars, components);
}

}  // namespace

IoError resultsOpenError(int systemError, bool afterAccessRefusal) {
    switch (systemError) {
        case ENOENT:
            // Not there for reading after creating it was refused: the directory is closed
            // to this user, which is an access failure, not a missing path.
            return afterAccessRefusal ? IoError::permissionDenied : IoError::fileNotFound;
        case ENOTDIR:
            return IoError::fileNotFound;
        case EACCES:
        case EPERM:
        case EROFS:
            return IoError::permissionDenied;
        default:
            // Too many open files, output.csv being a directory, and everything else.
            return IoError::openFailure;
    }
}

void writeResultsFile(const rolldamp::Particulars& particulars,
                      const rolldamp::DampingComponents& components) {
    RoutineScope scope("writeResultsFile");

    TextUnit unit;
    unit.number = kResultsFileUnit;
    unit.name = resultsFilePath();
    // Registered before it is opened, so that every descriptor the open gives it is closed
    // on a fatal path.
    registerOpenUnit(unit);
    ResultsDestination destination;
    openResultsFile(unit, destination);
    writeResults(unit, particulars, components);
    if (!destination.replaced.empty()) {
        replaceWithResults(unit, destination, particulars, components);
    }
    closeUnit(unit);
}
