#include "textio/call_stack.h"

#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstring>

namespace {

// Routines nested deeper than this are not listed; the depth still counts them, so the
// listing is right again once they have returned.
constexpr int kMaxListedRoutines = 32;

const char* activeRoutines[kMaxListedRoutines] = {};
// Read by the interrupt handler: a lock-free atomic is safe to read from a signal handler,
// and the store after the name is written orders the two for a handler on this thread.
std::atomic<int> routineDepth{0};
static_assert(std::atomic<int>::is_always_lock_free);

}  // namespace

RoutineScope::RoutineScope(const char* routineName) noexcept {
    const int depth = routineDepth.load();
    if (depth >= 0 && depth < kMaxListedRoutines) activeRoutines[depth] = routineName;
    routineDepth.store(depth + 1);
}

RoutineScope::~RoutineScope() { routineDepth.store(routineDepth.load() - 1); }

void writeCallStack(int fd) noexcept {
    const int depth = routineDepth.load();
    const int listed = depth < kMaxListedRoutines ? depth : kMaxListedRoutines;
    for (int i = listed - 1; i >= 0; --i) {
        // Built in a local buffer and written with one write(2): no allocation, no stdio.
        char line[128] = "    in ";
        constexpr std::size_t kPrefix = 7;
        constexpr std::size_t kLineEnd = 2;
        const char* name = activeRoutines[i] != nullptr ? activeRoutines[i] : "?";
        std::size_t nameLength = std::strlen(name);
        if (nameLength > sizeof line - kPrefix - kLineEnd) {
            nameLength = sizeof line - kPrefix - kLineEnd;
        }
        std::memcpy(line + kPrefix, name, nameLength);
        std::memcpy(line + kPrefix + nameLength, "\r\n", kLineEnd);
        writeAllBytes(fd, std::string_view(line, kPrefix + nameLength + kLineEnd));
    }
}

void writeAllBytes(int fd, std::string_view bytes) noexcept {
    while (!bytes.empty()) {
        const ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) return;
        bytes.remove_prefix(static_cast<std::size_t>(written));
    }
}
