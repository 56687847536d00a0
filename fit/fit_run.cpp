/*
 * Runs one request: a batch goes to runBatch, otherwise the ship is fitted once. Each requested
 * output's text is paired with its target, and writeAllOrNone writes them together.
 */
#include "fit/fit_run.h"

#include <memory>
#include <string>
#include <vector>

#include "fit/fit_batch.h"
#include "fit/fit_json.h"
#include "fit/fit_report.h"
#include "rolldamp/io/output_file.h"

void runFit(const FitRequest& request) {
    if (request.cases) {
        runBatch(request);
        return;
    }
    const rolldamp::FitResult result = rolldamp::fitRollDamping(request.input);
    const bool solverFiles = request.hydroDyn || request.matrix;
    // The solver-file refusal is checked before any text is gathered. A result refused for a
    // solver file therefore writes no report or JSON either.
    if (solverFiles)
        if (const auto refusal = rolldamp::solverFileRefusal(result)) throw FitUsageError(*refusal);

    std::vector<rolldamp::io::OutputText> outputs;
    if (request.report)
        outputs.push_back({&*request.report, formatFitReport(request.input, result, request.froude)});
    if (request.json) outputs.push_back({&*request.json, fitJson(request.input, result, request.froude)});
    if (request.hydroDyn)
        outputs.push_back({&*request.hydroDyn, rolldamp::hydroDynDampingBlocks(result.linearDamping, result.quadraticDamping)});
    if (request.matrix)
        outputs.push_back({&*request.matrix, rolldamp::linearDampingMatrix(result.linearDamping)});
    rolldamp::io::writeAllOrNone(outputs);
}
