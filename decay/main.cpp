// rolldamp-decay: the roll damping measured by roll decay tests, from the records of one
// condition, beside the method's prediction for the ship.

#include "decay/decay_options.h"
#include "decay/decay_run.h"
#include "rolldamp/io/tool_main.h"

int main(int argc, char** argv) {
    return rolldamp::io::runTool("rolldamp-decay", [&] {
        const std::optional<DecayRequest> request = readDecayCommandLine(argc, argv);
        if (request) runDecay(*request);
    });
}
