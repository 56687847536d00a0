#include "textio/text_unit.h"

#include <unistd.h>

#include <array>

namespace {

// The standard streams belong to the process: "closing" a console unit releases nothing,
// so that standard output stays usable after an in-process fatal path (tests, fuzzing)
// and the process exit closes the descriptors in any case. Writes are unbuffered, so
// nothing is left to flush.
bool isConsoleUnit(const TextUnit& unit) {
    return &unit == &consoleOutput() || &unit == &consoleInput();
}

// Units that a fatal path must close. The program has at most the results file open
// besides the console; a few spare slots keep a stray extra registration harmless.
constexpr std::size_t kMaxOpenUnits = 4;
std::array<TextUnit*, kMaxOpenUnits> openUnits{};

void forgetUnit(const TextUnit& unit) {
    for (TextUnit*& slot : openUnits) {
        if (slot == &unit) slot = nullptr;
    }
}

}  // namespace

TextUnit& consoleOutput() {
    static TextUnit unit{kConsoleOutputUnit, "CONOUT$", STDOUT_FILENO, false};
    return unit;
}

TextUnit& consoleInput() {
    static TextUnit unit{kConsoleInputUnit, "CONIN$", STDIN_FILENO, true};
    return unit;
}

void registerOpenUnit(TextUnit& unit) {
    if (isConsoleUnit(unit)) return;
    for (TextUnit* slot : openUnits) {
        if (slot == &unit) return;
    }
    for (TextUnit*& slot : openUnits) {
        if (slot == nullptr) {
            slot = &unit;
            return;
        }
    }
    // All slots taken: the unit is still closed by its owner or by the process exit.
}

void closeUnit(TextUnit& unit) {
    forgetUnit(unit);
    if (isConsoleUnit(unit)) return;
    if (unit.fd >= 0) {
        // close(2) releases the descriptor even when it reports an error, and every
        // record was already written with its own write(2): there is nothing to retry.
        ::close(unit.fd);
        unit.fd = -1;
    }
}

void closeAllUnits() {
    for (TextUnit* slot : openUnits) {
        if (slot != nullptr) closeUnit(*slot);
    }
}
