#include "results/results_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>
#include <string_view>

#include "textio/call_stack.h"
#include "textio/list_output.h"
#include "textio/text_unit.h"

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

// Others may read the file while this run writes it, but not write it: a write lock
// over the whole file. True only when another process holds a conflicting lock; on a
// file system without locks (ENOLCK, EINVAL) the file is written unlocked, since the
// lock only guards against a second writer and refusing would lose the results.
bool writeLockHeldElsewhere(int fd) {
    struct flock wholeFile {};
    wholeFile.l_type = F_WRLCK;
    wholeFile.l_whence = SEEK_SET;
    wholeFile.l_start = 0;
    wholeFile.l_len = 0;
    if (fcntl(fd, F_SETLK, &wholeFile) == 0) return false;
    return errno == EACCES || errno == EAGAIN;
}

// Opens output.csv for reading and writing without emptying it, so that an open that
// goes wrong later, or a file that turns out read-only, leaves its contents alone. When
// writing is refused or another process is writing the file, it is opened for reading
// only: the open counts as done and the first line then fails with error 47.
void openResultsFile(TextUnit& unit) {
    bool accessRefused = false;
    int fd = open(kResultsFileName, O_RDWR | O_CREAT | O_CLOEXEC, 0666);
    if (fd >= 0) {
        if (!writeLockHeldElsewhere(fd)) {
            unit.fd = fd;
            return;
        }
        close(fd);
    } else if (refusedForAccess(errno)) {
        accessRefused = true;
    } else {
        fatalIoError(resultsOpenError(errno, false), unit);
    }

    fd = open(kResultsFileName, O_RDONLY | O_CLOEXEC);
    if (fd < 0) fatalIoError(resultsOpenError(errno, accessRefused), unit);
    struct stat status {};
    if (fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        close(fd);
        fatalIoError(IoError::openFailure, unit);
    }
    unit.fd = fd;
    unit.readOnly = true;
}

// The file was opened without being emptied: once the first line of this run stands
// at its start, whatever an earlier, longer file held after it goes. A device or pipe
// (output.csv linked to one) has no length to cut.
void cutAfterFirstLine(TextUnit& unit) {
    struct stat status {};
    if (fstat(unit.fd, &status) != 0) fatalIoError(IoError::writeFailure, unit);
    if (!S_ISREG(status.st_mode)) return;
    const off_t endOfFirstLine = lseek(unit.fd, 0, SEEK_CUR);
    if (endOfFirstLine < 0 || ftruncate(unit.fd, endOfFirstLine) != 0) {
        fatalIoError(IoError::writeFailure, unit);
    }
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
    openResultsFile(unit);
    registerOpenUnit(unit);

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

    closeUnit(unit);
}
