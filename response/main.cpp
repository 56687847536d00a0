// rolldamp-response: the roll that the damping allows in regular and irregular beam seas.

#include "rolldamp/io/tool_main.h"
#include "response/response_options.h"
#include "response/response_run.h"

int main(int argc, char** argv) {
    return rolldamp::io::runTool("rolldamp-response", [&] {
        const std::optional<ResponseRequest> request = readResponseCommandLine(argc, argv);
        if (request) runResponse(*request);
    });
}
