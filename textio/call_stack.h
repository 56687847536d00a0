#pragma once

#include <string_view>

// A listing of the program's active routines for fatal diagnostics. Each routine that
// should appear declares a RoutineScope with its name on entry; the listing can be
// written from a signal handler (it only reads a fixed array and calls write(2)).
class RoutineScope {
public:
    explicit RoutineScope(const char* routineName) noexcept;
    ~RoutineScope();
    RoutineScope(const RoutineScope&) = delete;
    RoutineScope& operator=(const RoutineScope&) = delete;
};

// Writes one line per active routine, innermost first, to the file descriptor.
// Async-signal-safe.
void writeCallStack(int fd) noexcept;

// Writes all the bytes to the file descriptor with write(2), finishing writes cut short
// or interrupted; gives up silently when the descriptor refuses (there is nowhere left
// to report to). Async-signal-safe; shared by the diagnostics on standard error.
void writeAllBytes(int fd, std::string_view bytes) noexcept;
