#include "sweep/sweep_run.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <memory>

#include "io/cases_file.h"
#include "io/output_file.h"
#include "io/progress.h"
#include "rolldamp/damping.h"
#include "sweep/svg_chart.h"

using rolldamp::io::advance;
using rolldamp::io::csvHeader;
using rolldamp::io::CsvRowWriter;
using rolldamp::io::kMaxCombinations;
using rolldamp::io::lastValue;
using rolldamp::io::OutputFile;
using rolldamp::io::ProgressReport;
using rolldamp::io::shipOfRow;
using rolldamp::io::shortestText;
using rolldamp::io::valueAt;
using rolldamp::io::ValueCursor;
using rolldamp::io::ValueRange;

namespace {

std::size_t columnsInUse(const SweepRequest& request) {
    return request.withBilgeKeel ? kInputColumns.size() : kFirstBilgeKeelColumn;
}

// Title, fixed particulars and axis label of the chart over one varying column.
ChartText chartText(const SweepRequest& request, std::size_t varying) {
    ChartText text;
    if (varying == kPeriodColumn) {
        text.title = "Roll damping against the non-dimensional wave frequency";
        text.xLabel = "non-dimensional wave frequency \xCF\x89HAT = \xCF\x89 \xE2\x88\x9A(B / 2g)";
    } else {
        text.title = std::string("Roll damping against the ") + kInputColumns[varying].label;
        text.xLabel = kInputColumns[varying].label;
    }
    std::string hull, conditions;
    for (std::size_t c = 0; c < columnsInUse(request); ++c) {
        if (c == varying) continue;
        double value = valueAt(request.values[c].items.front(), 0);
        if (c == kRollColumn) value = std::fabs(value);
        std::string& line = c < kRollColumn ? hull : conditions;
        if (!line.empty()) line += ", ";
        line += std::string(kInputColumns[c].symbol) + " = " + shortestText(value) +
                kInputColumns[c].unit;
    }
    if (varying == kPeriodColumn) {
        // The axis shows omegaHat; the periods behind it belong in the title.
        double low = INFINITY, high = -INFINITY;
        for (const ValueRange& range : request.values[varying].items) {
            for (double end : {range.first, lastValue(range)}) {
                low = std::min(low, end);
                high = std::max(high, end);
            }
        }
        conditions += ", Tw = " + shortestText(low) + " to " + shortestText(high) + " s";
    }
    if (!request.withBilgeKeel) conditions += ", no bilge keels";
    text.subtitleLines = {hull, conditions};
    return text;
}

// Calls `row` with every combination of the request's values, the last column varying
// fastest. The record is filled in place; only the columns that change are rewritten.
template <typename RowFunction>
void forEachCombination(const SweepRequest& request, RowFunction&& row) {
    const std::size_t used = columnsInUse(request);
    std::array<ValueCursor, kInputColumns.size()> cursors{};
    rolldamp::Particulars record;
    record.hasBilgeKeels = request.withBilgeKeel;
    auto setColumn = [&](std::size_t c) {
        const double value = valueAt(request.values[c], cursors[c]);
        // The roll amplitude is kept as its absolute value, as the dialogue keeps it.
        record.*kInputColumns[c].field = c == kRollColumn ? std::fabs(value) : value;
    };
    for (std::size_t c = 0; c < used; ++c) setColumn(c);
    while (true) {
        row(record);
        std::size_t c = used;
        bool more = false;
        while (c > 0 && !more) {
            --c;
            more = advance(request.values[c], cursors[c]);
            setColumn(c);
        }
        if (!more) return;
    }
}

}  // namespace

std::uint64_t rowCount(const SweepRequest& request) {
    if (request.cases) return 0;
    std::uint64_t count = 1;
    for (std::size_t c = 0; c < columnsInUse(request); ++c) {
        count *= request.values[c].count;
        if (count > kMaxCombinations) return kMaxCombinations + 1;
    }
    return count;
}

std::vector<std::size_t> varyingColumns(const SweepRequest& request) {
    std::vector<std::size_t> varying;
    if (request.cases) return varying;
    for (std::size_t c = 0; c < columnsInUse(request); ++c)
        if (request.values[c].count > 1) varying.push_back(c);
    return varying;
}

void runSweep(SweepRequest& request) {
    std::unique_ptr<OutputFile> csv = request.output ? std::make_unique<OutputFile>(*request.output)
                                                     : std::make_unique<OutputFile>();
    std::unique_ptr<OutputFile> svg;
    if (request.chart) svg = std::make_unique<OutputFile>(*request.chart);

    csv->append(csvHeader(request.dimensional));
    CsvRowWriter writer(*csv, request.dimensional);
    std::vector<ChartPoint> chartPoints;
    const std::size_t chartColumn = svg ? varyingColumns(request).at(0) : 0;
    {
        ProgressReport progress(rowCount(request));
        auto computeRow = [&](rolldamp::Particulars& record) {
            const rolldamp::Derived derived = rolldamp::deriveParticulars(record);
            const rolldamp::DampingComponents damping = rolldamp::rollDamping(record, derived);
            writer.writeRow(record, derived, damping);
            if (svg) {
                const double x = chartColumn == kPeriodColumn
                                     ? derived.omegaHat
                                     : record.*kInputColumns[chartColumn].field;
                chartPoints.push_back({x, damping});
            }
            progress.rowDone();
        };
        if (request.cases) {
            while (request.cases->next()) {
                rolldamp::Particulars record = shipOfRow(*request.cases);
                computeRow(record);
            }
        } else {
            forEachCombination(request, computeRow);
        }
    }
    if (svg)
        svg->append(renderDampingChart(std::move(chartPoints), chartText(request, chartColumn)));
    // Both files are complete on disk before either takes its place, so that a failure
    // to write one leaves neither.
    if (svg) svg->finish();
    csv->finish();
    if (svg) svg->commit();
    csv->commit();
}
