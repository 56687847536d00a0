// rolldamp-sweep: the roll damping of a hull over ranges of particulars or for a batch
// of ships, as CSV (and optionally a chart).

#include <cstdio>
#include <exception>
#include <new>
#include <string>

#include "sweep/output_file.h"
#include "sweep/sweep_options.h"
#include "sweep/sweep_run.h"

namespace {
// Every failure of the run ends here, as one line on standard error.
void reportError(const char* message) { std::fprintf(stderr, "rolldamp-sweep: %s\n", message); }
}  // namespace

int main(int argc, char** argv) {
    try {
        std::optional<SweepRequest> request = readCommandLine(argc, argv);
        if (!request) return 0;
        runSweep(*request);
        return 0;
    } catch (const InputError& error) {
        reportError(error.what());
        return 2;
    } catch (const OutputError& error) {
        reportError(error.what());
        return 1;
    } catch (const std::bad_alloc&) {
        reportError("out of memory");
        return 3;
    } catch (const std::exception& error) {
        reportError((std::string("internal error: ") + error.what()).c_str());
        return 3;
    }
}
