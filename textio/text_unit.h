#pragma once

#include <string>

// A text destination or source: the console streams and the results file. The unit
// number and the name appear in fatal diagnostics.
struct TextUnit {
    int number = 0;
    std::string name;
    int fd = -1;           // platform handle; -1 when closed
    bool readOnly = false; // opened for reading only: the first write fails with error 47
};

inline constexpr int kConsoleOutputUnit = -1;
inline constexpr int kConsoleInputUnit = -4;
inline constexpr int kResultsFileUnit = 10;

// Standard output (-1, "CONOUT$") and standard input (-4, "CONIN$").
TextUnit& consoleOutput();
TextUnit& consoleInput();

// Registers a unit as open, so that a fatal error or an interrupt can close it.
// At most one file unit is open at a time besides the console.
void registerOpenUnit(TextUnit& unit);
void closeUnit(TextUnit& unit);
// Closes every open unit; used on the way out of the process.
void closeAllUnits();
