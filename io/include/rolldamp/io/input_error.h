#pragma once

#include <stdexcept>

namespace rolldamp::io {

// Input a tool cannot use: a malformed command line, value or cases file. The message is
// one line naming the option, or the file, line and column, at fault; the tools end with
// status 2.
class InputError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

}  // namespace rolldamp::io
