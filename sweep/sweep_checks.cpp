/*
 * Checks a whole sweep request and reports the first problem as a UsageError worded for the
 * command line; neither check changes the request.
 */
#include "sweep/sweep_checks.h"

#include <string>
#include <vector>

#include "rolldamp/io/input_error.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/ship_options.h"
#include "rolldamp/number_text.h"

using rolldamp::io::optionName;
using rolldamp::io::ValueRange;
using UsageError = rolldamp::io::InputError;

namespace {

// The chart's points are held in memory and drawn one by one; more than this many
// values on one axis make neither a readable chart nor a sensible file.
constexpr std::uint64_t kMaxChartPoints = 10000;

}  // namespace

void checkPhysical(const SweepRequest& request) {
    // Without bilge keels, the columns from kFirstBilgeKeelInput up to kParticularCount are
    // skipped; columns at kParticularCount and beyond are always checked.
    for (std::size_t c = 0; c < kSweptInputCount; ++c) {
        if (c >= rolldamp::kFirstBilgeKeelInput && c < rolldamp::kParticularCount &&
            !request.withBilgeKeel)
            continue;
        for (const ValueRange& range : request.values[c].items) {
            // A range from -0.5 to 0.5 is tried at -0.5, 0.5 and 0; a range that does not pass
            // through zero tries its first value twice.
            for (double value : {range.first, rolldamp::io::lastValue(range),
                                 rolldamp::io::hasZeroValue(range) ? 0.0 : range.first}) {
                if (const auto refused =
                        rolldamp::findInvalidValue(sweptInput(request, c).input, value))
                    throw UsageError(
                        rolldamp::io::optionRefusalText(rolldamp::shortestText(value), *refused));
            }
        }
    }
}

void checkChartRequest(const SweepRequest& request) {
    if (request.cases) throw UsageError("--svg: a chart needs a sweep over options, not --cases");
    const std::vector<std::size_t> varying = varyingColumns(request);
    // With no varying particular the message reads "here 0" and lists nothing; with two, it names
    // both, separated by a comma.
    if (varying.size() != 1) {
        std::string names;
        for (std::size_t c : varying)
            names += (names.empty() ? "" : ", ") + optionName(sweptInput(request, c).input);
        throw UsageError(
            "--svg: a chart needs exactly one particular with more than one value, here " +
            std::to_string(varying.size()) + (names.empty() ? "" : " (" + names + ")"));
    }
    const std::uint64_t points = request.values[varying[0]].count;
    // The limit applies to the count of values, so 10001 values of the one varying particular are
    // refused.
    if (points > kMaxChartPoints)
        throw UsageError("--svg: a chart takes at most " + std::to_string(kMaxChartPoints) +
                         " values, " + optionName(sweptInput(request, varying[0]).input) + " has " +
                         std::to_string(points));
}
