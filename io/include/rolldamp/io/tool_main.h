#pragma once

// The exit statuses every companion tool shares, and the one line on standard error that
// each failure ends with: 0 done, 1 an output could not be written, 2 bad input (command
// line, value or cases file), 3 an internal failure such as running out of memory.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <exception>
#include <iostream>
#include <new>
#include <string>

#include "rolldamp/io/input_error.h"
#include "rolldamp/io/output_file.h"

namespace rolldamp::io {

// Runs the tool's work and returns its exit status.
template <class Work>
int runTool(const char* program, Work&& work) {
    auto report = [program](const char* prefix, const char* message) {
        std::fprintf(stderr, "%s: %s%s\n", program, prefix, message);
    };
    try {
        work();
        // --help and --version print through std::cout; the tools' own text goes through
        // OutputFile, which reports its failures itself.
        if (!std::cout.flush())
            throw OutputError(std::string("cannot write 'standard output': ") +
                              std::strerror(errno));
        return 0;
    } catch (const InputError& error) {
        report("", error.what());
        return 2;
    } catch (const OutputError& error) {
        report("", error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        report("", "out of memory");
        return 3;
    } catch (const std::exception& error) {
        report("internal error: ", error.what());
        return 3;
    }
}

}  // namespace rolldamp::io
