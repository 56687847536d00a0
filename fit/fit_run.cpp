#include "fit/fit_run.h"

#include <memory>
#include <string>
#include <vector>

#include "fit/fit_batch.h"
#include "fit/fit_json.h"
#include "fit/fit_report.h"
#include "io/output_file.h"

using rolldamp::io::OutputFile;
using rolldamp::io::OutputTarget;

namespace {

struct NamedText {
    const OutputTarget* target;
    std::string text;
};

void writeAll(const std::vector<NamedText>& outputs) {
    // Every file is complete on disk before the first takes its place, so that a failure
    // leaves none of them changed.
    std::vector<std::unique_ptr<OutputFile>> files;
    for (const NamedText& output : outputs) {
        files.push_back(std::make_unique<OutputFile>(*output.target));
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
    const bool solverFiles = request.hydroDyn || request.matrix;
    if (solverFiles)
        if (const auto refusal = rolldamp::solverFileRefusal(result)) throw FitUsageError(*refusal);

    std::vector<NamedText> outputs;
    if (request.report)
        outputs.push_back({&*request.report, formatFitReport(request.input, result, request.froude)});
    if (request.json) outputs.push_back({&*request.json, fitJson(request.input, result, request.froude)});
    if (request.hydroDyn)
        outputs.push_back({&*request.hydroDyn, rolldamp::hydroDynDampingBlocks(result)});
    if (request.matrix)
        outputs.push_back({&*request.matrix, rolldamp::linearDampingMatrix(result)});
    writeAll(outputs);
}
