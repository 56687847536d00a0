/*
 * Runs one rolldamp-decay analysis from a parsed request. It reads every record file in order,
 * pools them into one DecayInput with the request's settings and ship, and analyses them. A
 * refusal becomes a DecayUsageError, with a hint added when the roll looks like radians read as
 * degrees. Every output is formatted into memory only after the analysis and the solver-file check
 * pass, and then all of them go to writeAllOrNone together. The report input points at the local
 * input and result, which stay alive through every formatting call.
 */
#include "decay/decay_run.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

#include "decay/decay_report.h"
#include "rolldamp/io/decay_file.h"
#include "rolldamp/io/decay_message.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/output_file.h"
#include "rolldamp/fit.h"
#include "rolldamp/number_text.h"

namespace {

// Too few extremes in a record that stays within pi either side of zero: most likely a roll
// in radians read in degrees, whose decay never reaches the minimum amplitude.
std::string radiansHint(const DecayRequest& request, const rolldamp::DecayInput& input,
                        const rolldamp::DecayMessage& refusal) {
    // Only a too-few-extremes refusal on roll read in degrees gets the hint; any other refusal, or
    // a --radians run, gets an empty suffix.
    if (request.columns.radians || refusal.code != rolldamp::kDecayTooFewExtremesCode) return {};
    double largest = 0.0;
    for (const rolldamp::DecayRecord& record : input.records)
        for (double roll : record.rollDeg) largest = std::max(largest, std::fabs(roll));
    // pi is about 3.14, so a record peaking at 0.35 gets the hint and one peaking at 12 does not.
    if (!(largest <= std::numbers::pi)) return {};
    return "; the roll, read in degrees, stays within " + rolldamp::shortestText(largest) +
           " deg, as a roll in radians would: give --radians if it is in radians";
}

}  // namespace

void runDecay(const DecayRequest& request) {
    rolldamp::DecayInput input;
    input.settings = request.settings;
    input.ship = request.ship;
    DecayReportInput report;
    report.input = &input;
    report.radians = request.columns.radians;
    // Files are read in command-line order, so record r, report.files[r] and result.records[r] all
    // name the same file.
    for (const std::string& file : request.files) {
        rolldamp::io::DecayFile read = rolldamp::io::readDecayFile(file, request.columns, "record file");
        input.records.push_back(std::move(read.record));
        // Standard input is named "<stdin>" in messages; any other name is escaped like the column
        // names.
        report.files.push_back(file == "-" ? "<stdin>" : rolldamp::io::escapeForMessage(file));
        if (report.timeColumn.empty()) {  // a header's bytes, which must not drive the terminal
            report.timeColumn = rolldamp::io::escapeForMessage(read.timeName);
            report.rollColumn = rolldamp::io::escapeForMessage(read.rollName);
        }
    }

    const rolldamp::DecayResult result = rolldamp::analyzeRollDecay(input);
    if (result.refusal)
        throw DecayUsageError(rolldamp::io::decayRefusalText(*result.refusal, report.files) +
                              radiansHint(request, input, *result.refusal));
    report.result = &result;

    // This check runs before any output is formatted, so damping that the HydroDyn blocks refuse
    // stops the run with nothing written.
    if (request.hydroDyn)
        if (const auto refusal = rolldamp::solverFileRefusal(result.dimensional->linearDamping,
                                                             result.dimensional->quadraticDamping))
            throw DecayUsageError(*refusal);
    // Each entry points at an OutputTarget inside request, which outlives the write.
    std::vector<rolldamp::io::OutputText> outputs;
    if (request.report) outputs.push_back({&*request.report, formatDecayReport(report)});
    if (request.json) outputs.push_back({&*request.json, decayJson(report)});
    if (request.hydroDyn)
        outputs.push_back({&*request.hydroDyn,
                           rolldamp::hydroDynDampingBlocks(result.dimensional->linearDamping,
                                                           result.dimensional->quadraticDamping)});
    if (request.svg) outputs.push_back({&*request.svg, decaySvg(report)});
    rolldamp::io::writeAllOrNone(outputs);
}
