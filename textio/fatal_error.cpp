#include "textio/fatal_error.h"

#include <unistd.h>

#include <cstdlib>
#include <string_view>

#include "textio/call_stack.h"
#include "textio/unfinished_file.h"

namespace {

FatalExitHandler fatalExitHandler = nullptr;

// The run-time error catalogue: the messages this program can reach.
std::string_view catalogueMessage(IoError error) {
    switch (error) {
    case IoError::permissionDenied: return "permission to access file denied, unit %d, file %s";
    case IoError::endOfFile: return "end-of-file during read, unit %d, file %s";
    case IoError::fileNotFound: return "file not found, unit %d, file %s";
    case IoError::openFailure: return "open failure, unit %d, file %s";
    case IoError::writeFailure: return "error during write, unit %d, file %s";
    case IoError::readFailure: return "error during read, unit %d, file %s";
    case IoError::writeToReadOnly: return "write to READONLY file, unit %d, file %s";
    case IoError::syntaxError: return "list-directed I/O syntax error, unit %d, file %s";
    case IoError::conversionError: return "input conversion error, unit %d, file %s";
    }
    return "unknown run-time error, unit %d, file %s";
}

}  // namespace

std::string fatalDiagnostic(IoError error, const TextUnit& unit) {
    std::string line = kProgramName;
    line += ": severe (";
    line += std::to_string(static_cast<int>(error));
    line += "): ";
    // Substituted once, left to right: a unit name that itself holds "%d" or "%s" is
    // shown as it is.
    const std::string_view message = catalogueMessage(error);
    for (std::size_t i = 0; i < message.size(); ++i) {
        if (message[i] == '%' && i + 1 < message.size() && message[i + 1] == 'd') {
            line += std::to_string(unit.number);
            ++i;
        } else if (message[i] == '%' && i + 1 < message.size() && message[i + 1] == 's') {
            line += unit.name;
            ++i;
        } else {
            line += message[i];
        }
    }
    return line;
}

void fatalIoError(IoError error, const TextUnit& unit) {
    const int exitStatus = static_cast<int>(error);
    // When standard error is gone the exit status still tells what happened.
    writeAllBytes(STDERR_FILENO, fatalDiagnostic(error, unit) + "\r\n");
    writeCallStack(STDERR_FILENO);
    // Every record already went out with its own write, so closing loses nothing. A
    // results file written under a temporary name goes, leaving the file it was to
    // replace as it was.
    closeAllUnits();
    removeUnfinishedFile();
    if (fatalExitHandler != nullptr) fatalExitHandler(exitStatus);
    std::exit(exitStatus);
}

void setFatalExitHandler(FatalExitHandler handler) { fatalExitHandler = handler; }
