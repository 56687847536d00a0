#include "textio/console_interrupts.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "textio/call_stack.h"
#include "textio/fatal_error.h"
#include "textio/unfinished_file.h"

namespace {

// Ctrl+C ends with 130 (128 + SIGINT, the shell's convention) rather than 0, so that a
// run broken off by the user is never mistaken for a completed one.
struct ConsoleInterrupt {
    int signal;
    const char* event;
    int exitStatus;
};

constexpr ConsoleInterrupt kConsoleInterrupts[] = {
    {SIGINT, "control-C", 130},
    {SIGQUIT, "control-BREAK", 1},
    {SIGHUP, "window-CLOSE", 2},
};

void append(char* line, std::size_t& length, const char* text) {
    const std::size_t size = std::strlen(text);
    std::memcpy(line + length, text, size);
    length += size;
}

// Async-signal-safe: builds the line in a local buffer and uses only unlink(2), write(2)
// and _exit. _exit closes every descriptor; all output is unbuffered, so the units lose
// nothing. A results file not yet complete goes first, before a write to standard error
// that could block.
void onConsoleInterrupt(int signal) {
    for (const ConsoleInterrupt& interrupt : kConsoleInterrupts) {
        if (interrupt.signal != signal) continue;
        removeUnfinishedFile();
        char line[128];
        std::size_t length = 0;
        append(line, length, kProgramName);
        append(line, length, ": error (200): program aborting due to ");
        append(line, length, interrupt.event);
        append(line, length, " event\r\n");
        writeAllBytes(STDERR_FILENO, std::string_view(line, length));
        writeCallStack(STDERR_FILENO);
        _exit(interrupt.exitStatus);
    }
}

}  // namespace

void installConsoleInterrupts() {
    struct sigaction action {};
    action.sa_handler = onConsoleInterrupt;
    // One interrupt ends the run: the others wait while its handler writes the diagnostic.
    sigemptyset(&action.sa_mask);
    for (const ConsoleInterrupt& interrupt : kConsoleInterrupts) {
        sigaddset(&action.sa_mask, interrupt.signal);
    }
    action.sa_flags = 0;
    for (const ConsoleInterrupt& interrupt : kConsoleInterrupts) {
        sigaction(interrupt.signal, &action, nullptr);
    }

    // A closed or broken standard output is then a failed write (error 38 on CONOUT$)
    // instead of a silent death by SIGPIPE.
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    sigemptyset(&ignore.sa_mask);
    sigaction(SIGPIPE, &ignore, nullptr);
}
