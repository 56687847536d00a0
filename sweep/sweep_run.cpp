/*
 * Computes roll damping for every row a sweep asks for and writes it as CSV, with an optional SVG
 * chart. Rows come either from every combination of the per-option value sets, walked by
 * forEachCombination like an odometer, or from the rows of a cases file. Each row goes through
 * deriveParticulars, rollDamping and the CSV writer. When a chart is asked for, each row also adds
 * a point over the request's first varying column, and the chart is rendered once all rows are
 * done. Both outputs are finished before either is committed. rowCount feeds the progress report,
 * and both it and varyingColumns return nothing for a cases file.
 */
#include "sweep/sweep_run.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "rolldamp/io/cases_file.h"
#include "rolldamp/io/output_file.h"
#include "rolldamp/io/progress.h"
#include "rolldamp/damping.h"
#include "rolldamp/number_text.h"
#include "sweep/svg_chart.h"

using rolldamp::io::advance;
using rolldamp::io::csvHeader;
using rolldamp::io::CsvRowWriter;
using rolldamp::io::kMaxCombinations;
using rolldamp::io::lastValue;
using rolldamp::io::OutputFile;
using rolldamp::io::ProgressReport;
using rolldamp::io::shipOfRow;
using rolldamp::io::valueAt;
using rolldamp::io::ValueCursor;
using rolldamp::io::ValueRange;
using rolldamp::Input;
using rolldamp::indexOf;
using rolldamp::kInputs;
using rolldamp::kParticularFields;
using rolldamp::shortestText;

namespace {

// Roll and period are charted differently from the other columns: period as omegaHat and roll as
// the model's amplitude. Columns before roll go on the subtitle's hull line.
constexpr std::size_t kRollColumn = indexOf(Input::Roll);
constexpr std::size_t kPeriodColumn = indexOf(Input::Period);

// The swept inputs of the request, outermost first.
std::vector<std::size_t> inputsInUse(const SweepRequest& request) {
    std::vector<std::size_t> inputs;
    // Without bilge keels the inputs stop at kFirstBilgeKeelInput, so the bilge keel columns drop
    // out of the nesting, the row count and the subtitle alike.
    const std::size_t particulars =
        request.withBilgeKeel ? rolldamp::kParticularCount : rolldamp::kFirstBilgeKeelInput;
    for (std::size_t c = 0; c < particulars; ++c) inputs.push_back(c);
    // Speed comes last, so it is the innermost and fastest varying input.
    if (request.speedGiven) inputs.push_back(kSpeedInput);
    return inputs;
}


// A unit as a chart title writes it after a number: "10°", "100 m", nothing for a ratio.
std::string chartUnit(std::string_view unit) {
    if (unit.empty()) return {};
    if (unit == "deg") return "\xC2\xB0";
    return " " + std::string(unit);
}

// Title, fixed particulars and axis label of the chart over one varying column.
ChartText chartText(const SweepRequest& request, std::size_t varying) {
    ChartText text;
    // The period axis is drawn as omegaHat, which needs the derived values, so it gets its own
    // title and label.
    if (varying == kPeriodColumn) {
        text.title = "Roll damping against the non-dimensional wave frequency";
        text.xLabel = "non-dimensional wave frequency \xCF\x89HAT = \xCF\x89 \xE2\x88\x9A(B / 2g)";
    } else {
        text.title =
            "Roll damping against the " + std::string(sweptInput(request, varying).description);
        text.xLabel = sweptInput(request, varying).description;
    }
    std::string hull, conditions;
    for (std::size_t c : inputsInUse(request)) {
        // A speed of 0 alone is the ship at rest, charted as such.
        if (c == varying || (c == kSpeedInput && !request.atSpeed)) continue;
        // A chart has exactly one varying column, so every other column holds one value: the first
        // value of its first item.
        double value = valueAt(request.values[c].items.front(), 0);
        // As the CSV's roll column: the amplitude the model takes.
        if (c == kRollColumn) value = rolldamp::rollAmplitudeDeg({.phiDeg = value});
        // Every column from roll onwards, the speed included, goes on the conditions line.
        std::string& line = c < kRollColumn ? hull : conditions;
        if (!line.empty()) line += ", ";
        const rolldamp::InputName& input = sweptInput(request, c);
        line += std::string(input.symbol) + " = " + shortestText(value) + chartUnit(input.unit);
    }
    if (varying == kPeriodColumn) {
        // The axis shows omegaHat; the periods behind it belong in the title.
        double low = INFINITY, high = -INFINITY;
        // Both ends of every item count, so descending ranges are covered too: items 12:8:-2 and 6
        // give low 6 and high 12.
        for (const ValueRange& range : request.values[varying].items) {
            for (double end : {range.first, lastValue(range)}) {
                low = std::min(low, end);
                high = std::max(high, end);
            }
        }
        conditions += ", " + std::string(kInputs[kPeriodColumn].symbol) + " = " +
                      shortestText(low) + " to " + shortestText(high) +
                      chartUnit(kInputs[kPeriodColumn].unit);
    }
    if (!request.withBilgeKeel) conditions += ", no bilge keels";
    text.subtitleLines = {hull, conditions};
    // The lift is stacked only when some run is at a speed other than 0.
    text.withLift = request.atSpeed;
    return text;
}

// Calls `row` with every combination of the request's values, the last column varying
// fastest. The record is filled in place; only the columns that change are rewritten.
template <typename RowFunction>
void forEachCombination(const SweepRequest& request, RowFunction&& row) {
    // Only the inputs in use are set and advanced; the cursors of the other swept inputs stay at
    // their first value.
    const std::vector<std::size_t> used = inputsInUse(request);
    std::array<ValueCursor, kSweptInputCount> cursors{};
    rolldamp::Particulars record;
    record.hasBilgeKeels = request.withBilgeKeel;
    double froude = 0.0;
    auto setInput = [&](std::size_t c) {
        const double value = valueAt(request.values[c], cursors[c]);
        if (c != kSpeedInput) {
            // Each particular is stored through its member pointer in kParticularFields, indexed
            // by the column.
            record.*kParticularFields[c] = value;
            return;
        }
        // Innermost, so set again after any particular, Lpp included, changes.
        const rolldamp::ShipSpeed speed = rolldamp::shipSpeed(request.speedForm, value, record.Lpp);
        record.speed = speed.speed;
        froude = speed.froude;
    };
    // All inputs are set before the first row, so that row sees every column's first value.
    for (std::size_t c : used) setInput(c);
    while (true) {
        row(record, froude);
        // This is an odometer: the innermost input is advanced first, and when advance wraps it
        // back to its first value, the carry moves one input outwards. Every cursor that moved is
        // written back into the record. For example, 2 values outside and 3 inside give 6 rows.
        std::size_t i = used.size();
        bool more = false;
        while (i > 0 && !more) {
            --i;
            more = advance(request.values[used[i]], cursors[used[i]]);
            setInput(used[i]);
        }
        // The outermost input wrapped, so every combination has been emitted and all the cursors
        // are rewound.
        if (!more) return;
    }
}

}  // namespace

const rolldamp::InputName& sweptInput(const SweepRequest& request, std::size_t c) {
    return c == kSpeedInput ? rolldamp::inputName(request.speedForm) : kInputs[c];
}

std::uint64_t rowCount(const SweepRequest& request) {
    // A cases file is read as it goes, so its total is unknown; 0 is passed on as is.
    if (request.cases) return 0;
    std::uint64_t count = 1;
    for (std::size_t c : inputsInUse(request)) {
        count *= request.values[c].count;
        // parseValueSet keeps each set's count at most kMaxCombinations, and this check stops
        // before a further multiply. The product therefore stays far below the range of uint64_t.
        if (count > kMaxCombinations) return kMaxCombinations + 1;
    }
    return count;
}

std::vector<std::size_t> varyingColumns(const SweepRequest& request) {
    std::vector<std::size_t> varying;
    if (request.cases) return varying;
    // The order is outermost first; runSweep charts the first entry.
    for (std::size_t c : inputsInUse(request))
        if (request.values[c].count > 1) varying.push_back(c);
    return varying;
}

void runSweep(SweepRequest& request) {
    // With no output named, the CSV goes to standard output.
    std::unique_ptr<OutputFile> csv = request.output ? std::make_unique<OutputFile>(*request.output)
                                                     : std::make_unique<OutputFile>();
    std::unique_ptr<OutputFile> svg;
    if (request.chart) svg = std::make_unique<OutputFile>(*request.chart);

    csv->append(csvHeader(request.dimensional, request.withSpeed));
    CsvRowWriter writer(*csv, request.dimensional, request.withSpeed);
    std::vector<ChartPoint> chartPoints;
    // at(0) relies on the request having a varying column whenever a chart is asked for.
    const std::size_t chartColumn = svg ? varyingColumns(request).at(0) : 0;
    {
        // The progress report lives only while the rows are computed, and it ends before the chart
        // is rendered and the files are finished.
        ProgressReport progress(rowCount(request));
        auto computeRow = [&](rolldamp::Particulars& record, double froude) {
            const rolldamp::Derived derived = rolldamp::deriveParticulars(record);
            const rolldamp::DampingComponents damping = rolldamp::rollDamping(record, derived);
            writer.writeRow(record, derived, damping, froude);
            if (svg) {
                // The x value matches the chart's axis: omegaHat for the period, the model's
                // amplitude for roll, and the Froude number or the speed in the form the speed was
                // given. Any other column takes its raw field.
                const double x =
                    chartColumn == kPeriodColumn ? derived.omegaHat
                    : chartColumn == kRollColumn ? rolldamp::rollAmplitudeDeg(record)
                    : chartColumn == kSpeedInput
                        ? (request.speedForm == Input::Froude ? froude : record.speed)
                        : record.*kParticularFields[chartColumn];
                chartPoints.push_back({x, damping});
            }
            progress.rowDone();
        };
        if (request.cases) {
            while (request.cases->next()) {
                rolldamp::Particulars record = shipOfRow(*request.cases);
                // A cases row gives its speed as a speed or as a Froude number, and either is
                // converted using that row's Lpp.
                const rolldamp::io::ShipSpeed speed = rolldamp::io::speedOfRow(
                    *request.cases, rolldamp::io::kSpeedColumn, rolldamp::io::kFroudeColumn,
                    record.Lpp);
                record.speed = speed.speed;
                computeRow(record, speed.froude);
            }
        } else {
            forEachCombination(request, computeRow);
        }
    }
    // The chart is rendered only after every point has been collected.
    if (svg)
        svg->append(renderDampingChart(std::move(chartPoints), chartText(request, chartColumn)));
    // Both files are complete on disk before either takes its place, so that a failure
    // to write one leaves neither.
    if (svg) svg->finish();
    csv->finish();
    if (svg) svg->commit();
    csv->commit();
}
