#pragma once

#include <chrono>
#include <cstdint>

namespace rolldamp::io {

// Progress of a long sweep on standard error, shown only when standard error is a
// terminal and only once the sweep has run for a second: a short run stays silent, and
// a log file or pipe never receives carriage-return clutter.
class ProgressReport {
public:
    // totalRows 0: not known in advance. The line starts with the program's name.
    explicit ProgressReport(std::uint64_t totalRows, const char* program = "rolldamp-sweep");
    ~ProgressReport();  // shows the final count and ends the line, if a line was shown
    ProgressReport(const ProgressReport&) = delete;
    ProgressReport& operator=(const ProgressReport&) = delete;

    // Cheap enough to call for every row: looks at the clock once in 65536 rows.
    void rowDone() {
        if ((++done_ & kCheckMask) == 0 && enabled_) update();
    }

private:
    static constexpr std::uint64_t kCheckMask = 0xFFFF;
    void update();
    void show();
    std::uint64_t total_;
    const char* program_;
    std::uint64_t done_ = 0;
    bool enabled_;
    bool shown_ = false;
    std::chrono::steady_clock::time_point start_;
    std::chrono::steady_clock::time_point lastShown_;
};

}  // namespace rolldamp::io
