#pragma once

#include <string>

#include "textio/text_unit.h"

// The run-time error numbers this program can end with. The number is the exit status.
enum class IoError : int {
    permissionDenied = 9,   // open refused for access, also read-only
    endOfFile = 24,         // end of input before a value
    fileNotFound = 29,      // path of the results file not found
    openFailure = 30,       // any other open failure
    writeFailure = 38,      // the system refused a write
    readFailure = 39,       // the system refused a read
    writeToReadOnly = 47,   // write to a unit opened for reading only
    syntaxError = 59,       // input that is not a value of the requested kind
    conversionError = 64,   // input of the right form that cannot be converted
};

// The program's name, which heads every diagnostic line.
inline constexpr const char* kProgramName = "rolldamp";

// "rolldamp: severe (N): <message with unit number and name>", without line end.
std::string fatalDiagnostic(IoError error, const TextUnit& unit);

// Writes the diagnostic line and the call-stack listing to standard error, closes every
// open unit, removes an unfinished file (textio/unfinished_file.h) and ends the process
// with the error number as exit status.
[[noreturn]] void fatalIoError(IoError error, const TextUnit& unit);

// For in-process tests and fuzzing only: when set, fatalIoError calls this with the exit
// status instead of ending the process, after everything else it does. The handler must
// not return (it throws). nullptr restores the normal exit.
using FatalExitHandler = void (*)(int exitStatus);
void setFatalExitHandler(FatalExitHandler handler);
