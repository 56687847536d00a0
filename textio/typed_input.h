#pragma once

#include <cstddef>
#include <string>

#include "textio/text_unit.h"

// Typed value reading: each call reads one answer starting on a fresh input line, by
// the value-list input rules (values end at blanks, commas, slashes or the line end;
// a comma or slash alone leaves the target unchanged).

// Lines from a file descriptor, or from bytes held in memory (fd = -1), so that the
// parsing can be tested and fuzzed without a console.
// A line is the bytes up to the next LF; the LF and any CR bytes just before it are
// not part of it, and a last line without LF is still a line. Lines may be of any
// length and hold any bytes, NUL included.
struct InputLines {
    int fd = -1;
    std::string buffered;    // bytes read; those before `taken` were already taken as lines
    bool endOfInput = false; // no more bytes will arrive
    std::size_t taken = 0;   // lines are taken by moving this, not by erasing: linear in the input
};

// All of `bytes` as the whole input (fd -1, endOfInput set).
InputLines inputFromBytes(std::string bytes);

// How a read ended. The failures carry their error number.
enum class ReadStatus : int {
    stored = 0,       // the value was stored in the target
    unchanged = 1,    // a null value or a slash left the target as it was
    endOfFile = 24,   // end of input before a value
    readFailure = 39, // the system refused the read
    syntaxError = 59, // illegal character, unterminated quote, text over 2048 bytes
    conversionError = 64, // quoted text or a word for a number, number too large
};

// The parsing core: never ends the process; the target changes only when stored. Each
// call starts on the next line of the input and takes every line it looks at, so the
// rest of the line that held the value is discarded. Any bytes are accepted as input;
// the worst they can give is a failure status.
ReadStatus parseNumber(InputLines& input, double& target);
ReadStatus parseCharacter(InputLines& input, char& target);

// Console forms: read from standard input (unit -4, "CONIN$"); a failure ends the run
// through fatalIoError with its error number.
void readNumber(double& target);
void readCharacter(char& target);

// Forgets console input read ahead but not yet used; for in-process tests and fuzzing,
// which run several dialogues on one standard input.
void resetConsoleInput();
