#include "fit/fit_run.h"

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "fit/fit_batch.h"
#include "fit/fit_json.h"
#include "fit/fit_options.h"
#include "fit/fit_report.h"
#include "io/output_file.h"

using rolldamp::io::OutputFile;

namespace {

struct NamedText {
    const std::string* path;
    std::string text;
};

void writeAll(const std::vector<NamedText>& outputs) {
    // Every file is complete on disk before the first takes its place, so that a failure
    // leaves none of them changed.
    std::vector<std::unique_ptr<OutputFile>> files;
    for (const NamedText& output : outputs) {
        files.push_back(std::make_unique<OutputFile>(*output.path));
        files.back()->append(output.text);
    }
    for (auto& file : files) file->finish();
    for (auto& file : files) file->commit();
}

}  // namespace

void runFit(const FitRequest& request) {
    if (request.cases) {
        runBatch(request);
        return;
    }
    const rolldamp::FitResult result = rolldamp::fitRollDamping(request.input);
    const bool solverFiles = !request.hydroDynPath.empty() || !request.matrixPath.empty();
    if (solverFiles &&
        !(std::isfinite(result.linearDamping) && std::isfinite(result.quadraticDamping)))
        throw FitUsageError(
            "the damping is not finite for these particulars, so no solver file is written: " +
            (result.warnings.empty() ? std::string("see the report")
                                     : result.warnings.front().message));

    std::vector<NamedText> outputs;
    const std::string standardOutput = "-";
    if (!writesFileToStandardOutput(request))
        outputs.push_back({&standardOutput, formatFitReport(request.input, result)});
    if (!request.jsonPath.empty())
        outputs.push_back({&request.jsonPath, fitJson(request.input, result)});
    if (!request.hydroDynPath.empty())
        outputs.push_back({&request.hydroDynPath, rolldamp::hydroDynDampingBlocks(result)});
    if (!request.matrixPath.empty())
        outputs.push_back({&request.matrixPath, rolldamp::linearDampingMatrix(result)});
    writeAll(outputs);
}
