// rolldamp-sweep: the roll damping of a hull over ranges of particulars or for a batch
// of ships, as CSV (and optionally a chart).

#include "rolldamp/io/tool_main.h"
#include "sweep/sweep_options.h"
#include "sweep/sweep_run.h"

using rolldamp::io::runTool;

int main(int argc, char** argv) {
    return runTool("rolldamp-sweep", [&] {
        std::optional<SweepRequest> request = readCommandLine(argc, argv);
        if (request) runSweep(*request);
    });
}
