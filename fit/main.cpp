// rolldamp-fit: the roll damping of a hull as simulation tools take it, linear and
// quadratic coefficients, damping ratio and decay coefficients, for one ship or a batch.

#include <cstdio>
#include <exception>

#include "fit/fit_options.h"
#include "fit/fit_run.h"

namespace {
// Every failure of the run ends here, as one line on standard error.
void reportError(const char* message) { std::fprintf(stderr, "rolldamp-fit: %s\n", message); }
}  // namespace

int main(int argc, char** argv) {
    try {
        const std::optional<FitRequest> request = readFitCommandLine(argc, argv);
        if (!request) return 0;
        runFit(*request);
        return 0;
    } catch (const FitUsageError& error) {
        reportError(error.what());
        return 2;
    } catch (const std::exception& error) {
        reportError(error.what());
        return 1;
    }
}
