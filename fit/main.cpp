// rolldamp-fit: the roll damping of a hull as simulation tools take it, linear and
// quadratic coefficients, damping ratio and decay coefficients, for one ship or a batch.

#include "fit/fit_options.h"
#include "fit/fit_run.h"
#include "rolldamp/io/tool_main.h"

using rolldamp::io::runTool;

int main(int argc, char** argv) {
    return runTool("rolldamp-fit", [&] {
        const std::optional<FitRequest> request = readFitCommandLine(argc, argv);
        if (request) runFit(*request);
    });
}
