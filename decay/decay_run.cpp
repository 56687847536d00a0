#include "decay/decay_run.h"

#include <memory>
#include <string>
#include <vector>

#include "decay/decay_report.h"
#include "io/message_text.h"
#include "io/output_file.h"
#include "rolldamp/fit.h"

void runDecay(const DecayRequest& request) {
    rolldamp::DecayInput input;
    input.settings = request.settings;
    input.ship = request.ship;
    DecayReportInput report;
    report.input = &input;
    report.radians = request.columns.radians;
    for (const std::string& file : request.files) {
        DecayFile read = readDecayFile(file, request.columns, "record file");
        input.records.push_back(std::move(read.record));
        report.files.push_back(file == "-" ? "<stdin>" : rolldamp::io::escapeForMessage(file));
        if (report.timeColumn.empty()) {
            report.timeColumn = read.timeName;
            report.rollColumn = read.rollName;
        }
    }

    const rolldamp::DecayResult result = rolldamp::analyzeRollDecay(input);
    if (result.refusal) throw DecayUsageError(decayRefusalText(*result.refusal, report.files));
    report.result = &result;

    rolldamp::FitResult measured;  // the measured B1 and B2 as a solver file takes them
    if (request.hydroDyn) {
        measured.linearDamping = result.dimensional->linearDamping;
        measured.quadraticDamping = result.dimensional->quadraticDamping;
        if (const auto refusal = rolldamp::solverFileRefusal(measured)) throw DecayUsageError(*refusal);
    }
    std::vector<rolldamp::io::OutputText> outputs;
    if (request.report) outputs.push_back({&*request.report, formatDecayReport(report)});
    if (request.json) outputs.push_back({&*request.json, decayJson(report)});
    if (request.hydroDyn) outputs.push_back({&*request.hydroDyn, rolldamp::hydroDynDampingBlocks(measured)});
    if (request.svg) outputs.push_back({&*request.svg, decaySvg(report)});
    rolldamp::io::writeAllOrNone(outputs);
}
