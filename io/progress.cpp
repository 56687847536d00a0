/*
 * Shows a row count on standard error, rewritten in place by a leading carriage return. update
 * prints nothing during the first second and afterwards redraws at most every 250 ms. The
 * destructor prints the final count and ends the line, but only if something was shown.
 */
#include "rolldamp/io/progress.h"

#include <unistd.h>

#include <cstdio>

namespace rolldamp::io {

namespace {
constexpr auto kQuietStart = std::chrono::seconds(1);
constexpr auto kRefresh = std::chrono::milliseconds(250);
}  // namespace

ProgressReport::ProgressReport(std::uint64_t totalRows, const char* program)
    : total_(totalRows),
      program_(program),
      enabled_(isatty(STDERR_FILENO) == 1),
      start_(std::chrono::steady_clock::now()) {}

ProgressReport::~ProgressReport() {
    if (!shown_) return;
    show();  // the final count, so the line does not stop at some earlier percentage
    std::fputs("\n", stderr);
}

void ProgressReport::update() {
    const auto now = std::chrono::steady_clock::now();
    // A run that ends within kQuietStart never prints. After the first show, lastShown_ throttles
    // further redraws.
    if (now - start_ < kQuietStart || (shown_ && now - lastShown_ < kRefresh)) return;
    lastShown_ = now;
    show();
}

void ProgressReport::show() {
    shown_ = true;
    // A total of zero means the count is unknown, so no percentage is printed. For example, 50 of
    // 200 rows prints "(25%)".
    if (total_ == 0) {
        std::fprintf(stderr, "\r%s: %llu rows", program_, static_cast<unsigned long long>(done_));
    } else {
        const double percent = 100.0 * static_cast<double>(done_) / static_cast<double>(total_);
        std::fprintf(stderr, "\r%s: %llu of %llu rows (%.0f%%)", program_,
                     static_cast<unsigned long long>(done_),
                     static_cast<unsigned long long>(total_), percent);
    }
    std::fflush(stderr);
}

}  // namespace rolldamp::io
