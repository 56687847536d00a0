#include <gtest/gtest.h>

#include <cerrno>

#include "results/results_file.h"

namespace {

struct OpenErrorCase {
    int systemError;
    bool afterAccessRefusal;
    IoError expected;
};

// System errors of the results file's open that the end-to-end tests cannot provoke
// (a write-protected medium, exhausted descriptors), next to those they can.
constexpr OpenErrorCase kOpenErrorCases[] = {
    {ENOENT, false, IoError::fileNotFound},
    {ENOTDIR, false, IoError::fileNotFound},
    // Creating it was refused, and it is not there to read: the directory is closed.
    {ENOENT, true, IoError::permissionDenied},
    {EACCES, true, IoError::permissionDenied},
    {EPERM, true, IoError::permissionDenied},
    {EROFS, true, IoError::permissionDenied},
    {EACCES, false, IoError::permissionDenied},
    {EMFILE, false, IoError::openFailure},
    {ENFILE, false, IoError::openFailure},
    {EISDIR, false, IoError::openFailure},
    {ENOSPC, false, IoError::openFailure},
    {ELOOP, false, IoError::openFailure},
};

TEST(ResultsOpenError, MapsSystemErrorsToTheRunsErrorNumber) {
    for (const OpenErrorCase& c : kOpenErrorCases) {
        EXPECT_EQ(resultsOpenError(c.systemError, c.afterAccessRefusal), c.expected)
            << "errno " << c.systemError << (c.afterAccessRefusal ? " after access refusal" : "");
    }
}

}  // namespace
