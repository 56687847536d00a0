// The page's door into the damping library. The page writes the particulars into a
// block of doubles, calls one of these functions and reads the results from another
// block: plain memory, no per-call marshalling, so both curves recompute within a frame.
// Every number the page shows or downloads is a double the library computed here; the
// CSV is written in memory by rolldamp-sweep's own row writer, so a download reads
// exactly like the sweep's output for the same rows.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>
#include <optional>
#include <string>

#include "io/csv_rows.h"
#include "io/input_columns.h"
#include "io/text_sink.h"
#include "rolldamp/case_results.h"
#include "rolldamp/damping.h"
#include "rolldamp/fit.h"

using rolldamp::io::csvHeader;
using rolldamp::io::CsvRowWriter;
using rolldamp::DimensionalSettings;
using rolldamp::kResultColumns;
using rolldamp::resultValues;
using rolldamp::ResultValues;
using rolldamp::io::StringSink;

namespace {

// The page's inputs: the sweep's ten particulars in the sweep's column order, then the
// settings. A bilge keel flag of 0 means none; a GM or natural period that is not a number
// means none given.
constexpr std::size_t kHasBilgeKeels = kInputColumns.size();
constexpr std::size_t kWaterDensity = kHasBilgeKeels + 1;
constexpr std::size_t kMetacentricHeight = kWaterDensity + 1;
constexpr std::size_t kNaturalPeriod = kMetacentricHeight + 1;
constexpr std::size_t kInputCount = kNaturalPeriod + 1;
double inputs[kInputCount];

// The results of one evaluation: the sweep's result columns, then the out-of-range mask.
constexpr std::size_t kResultCount = kResultColumns.size() + 1;
double results[kResultCount];

// A curve: per point the swept value, omegaHat, the four components, the total and the
// out-of-range mask.
constexpr std::size_t kCurveColumns = 8;
constexpr int kMaxCurvePoints = 2000;
double curve[kMaxCurvePoints * kCurveColumns];

// The fit of rolldamp/fit.h at the natural period, once GM is given.
rolldamp::FitResult fit;
double fitValues[rolldamp::kFitQuantities.size()];

enum class SweptParticular { Period = 0, Roll = 1 };

rolldamp::Particulars particularsFromInputs() {
    rolldamp::Particulars particulars;
    for (std::size_t i = 0; i < kInputColumns.size(); ++i)
        particulars.*kInputColumns[i].field = inputs[i];
    particulars.hasBilgeKeels = inputs[kHasBilgeKeels] != 0.0;
    return particulars;
}

DimensionalSettings dimensionalSettingsFromInputs() {
    DimensionalSettings settings;
    settings.waterDensity = inputs[kWaterDensity];
    if (!std::isnan(inputs[kMetacentricHeight]))
        settings.metacentricHeight = inputs[kMetacentricHeight];
    return settings;
}

rolldamp::FitInput fitInputFromInputs() {
    rolldamp::FitInput input;
    input.particulars = particularsFromInputs();
    input.metacentricHeight = inputs[kMetacentricHeight];
    input.hasNaturalPeriod = !std::isnan(inputs[kNaturalPeriod]);
    if (input.hasNaturalPeriod) input.naturalPeriod = inputs[kNaturalPeriod];
    input.waterDensity = inputs[kWaterDensity];
    return input;
}

std::string refusalText(const std::optional<rolldamp::NonPhysicalValue>& refusal) {
    std::string text;
    if (refusal) {
        text.append(refusal->name);
        text += '\t';
        text.append(refusal->reason);
    }
    return text;
}

double& sweptField(rolldamp::Particulars& particulars, SweptParticular swept) {
    return swept == SweptParticular::Roll ? particulars.phiDeg : particulars.Tw;
}

// count points from first to last inclusive, evenly spaced; the one grid both the chart
// and the CSV download use.
double gridPoint(double first, double last, int count, int index) {
    if (count < 2) return first;
    return first + ((last - first) * index) / (count - 1);
}

std::string lastText;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double* rd_inputs() { return inputs; }
EMSCRIPTEN_KEEPALIVE int rd_input_count() { return static_cast<int>(kInputCount); }
EMSCRIPTEN_KEEPALIVE int rd_particular_count() { return static_cast<int>(kInputColumns.size()); }
EMSCRIPTEN_KEEPALIVE const char* rd_particular_name(int index) {
    return kInputColumns[static_cast<std::size_t>(index)].name;
}

EMSCRIPTEN_KEEPALIVE double* rd_results() { return results; }
EMSCRIPTEN_KEEPALIVE int rd_result_count() { return static_cast<int>(kResultCount); }
// The names are string literals, so data() ends in a zero byte.
EMSCRIPTEN_KEEPALIVE const char* rd_result_name(int index) {
    return static_cast<std::size_t>(index) < kResultColumns.size() ? kResultColumns[index].name.data()
                                                                   : "outOfRangeMask";
}

EMSCRIPTEN_KEEPALIVE int rd_range_count() {
    return static_cast<int>(rolldamp::kValidityRanges.size());
}
EMSCRIPTEN_KEEPALIVE const char* rd_range_name(int index) {
    // The names are literals, so their views end in a terminating zero.
    return rolldamp::kValidityRanges[static_cast<std::size_t>(index)].name.data();
}
EMSCRIPTEN_KEEPALIVE double rd_range_lower(int index) {
    return rolldamp::kValidityRanges[static_cast<std::size_t>(index)].lower;
}
EMSCRIPTEN_KEEPALIVE double rd_range_upper(int index) {
    return rolldamp::kValidityRanges[static_cast<std::size_t>(index)].upper;
}

// "" when the particulars can be computed, otherwise "<name>\t<reason>" for the first
// particular that has no physical meaning.
EMSCRIPTEN_KEEPALIVE const char* rd_refusal() {
    lastText = refusalText(rolldamp::findNonPhysical(particularsFromInputs()));
    return lastText.c_str();
}

// The same for the fit's inputs, named as rolldamp-fit names its options. Without GM the
// page does not fit, yet a natural period or a density typed in that the fit would refuse
// is named at once, not only once GM is typed: GM, and a natural period not given (whose
// estimate needs GM), are then taken as values the fit accepts.
EMSCRIPTEN_KEEPALIVE const char* rd_fit_refusal() {
    rolldamp::FitInput input = fitInputFromInputs();
    if (std::isnan(input.metacentricHeight)) {
        input.metacentricHeight = 1.0;
        if (!input.hasNaturalPeriod) {
            input.hasNaturalPeriod = true;
            input.naturalPeriod = 1.0;
        }
    }
    lastText = refusalText(rolldamp::findInvalidFitInput(input));
    return lastText.c_str();
}

EMSCRIPTEN_KEEPALIVE int rd_fit_quantity_count() {
    return static_cast<int>(rolldamp::kFitQuantities.size());
}
EMSCRIPTEN_KEEPALIVE const char* rd_fit_quantity_name(int index) {
    return rolldamp::kFitQuantities[static_cast<std::size_t>(index)].name.data();
}

// Fits, fills rd_fit_values() in the order of kFitQuantities, and returns whether the
// natural period was estimated.
EMSCRIPTEN_KEEPALIVE int rd_fit() {
    fit = rolldamp::fitRollDamping(fitInputFromInputs());
    for (std::size_t i = 0; i < rolldamp::kFitQuantities.size(); ++i)
        fitValues[i] = fit.*rolldamp::kFitQuantities[i].field;
    return fit.naturalPeriodEstimated ? 1 : 0;
}
EMSCRIPTEN_KEEPALIVE double* rd_fit_values() { return fitValues; }

// The last fit's warnings, one "<code>\t<message>" a line.
EMSCRIPTEN_KEEPALIVE const char* rd_fit_warnings() {
    lastText.clear();
    for (const rolldamp::FitWarning& warning : fit.warnings)
        lastText += warning.code + '\t' + warning.message + '\n';
    return lastText.c_str();
}

// Why the last fit's HydroDyn block is not offered, as rolldamp-fit says why it writes no
// solver file; "" when it is.
EMSCRIPTEN_KEEPALIVE const char* rd_fit_solver_refusal() {
    lastText = rolldamp::solverFileRefusal(fit).value_or("");
    return lastText.c_str();
}

EMSCRIPTEN_KEEPALIVE const char* rd_fit_hydrodyn() {
    lastText = rolldamp::hydroDynDampingBlocks(fit);
    return lastText.c_str();
}

EMSCRIPTEN_KEEPALIVE void rd_evaluate() {
    const rolldamp::Particulars particulars = particularsFromInputs();
    const rolldamp::Derived derived = rolldamp::deriveParticulars(particulars);
    const rolldamp::DampingComponents damping = rolldamp::rollDamping(particulars, derived);
    const DimensionalSettings settings = dimensionalSettingsFromInputs();
    const ResultValues values = resultValues(particulars, derived, damping, settings);
    std::copy(values.begin(), values.end(), results);
    results[kResultCount - 1] = static_cast<double>(rolldamp::outOfRangeMask(particulars, derived));
}

// The warnings of the current inputs, as the sweep's warnings column writes them.
EMSCRIPTEN_KEEPALIVE const char* rd_case_warnings() {
    const rolldamp::Particulars particulars = particularsFromInputs();
    const rolldamp::Derived derived = rolldamp::deriveParticulars(particulars);
    lastText = rolldamp::caseWarnings(particulars, derived,
                                      rolldamp::rollDamping(particulars, derived),
                                      dimensionalSettingsFromInputs());
    return lastText.c_str();
}

// Fills rd_curve_points() with count rows (at most kMaxCurvePoints).
EMSCRIPTEN_KEEPALIVE double* rd_curve(int swept, double first, double last, int count) {
    rolldamp::Particulars particulars = particularsFromInputs();
    double* row = curve;
    for (int i = 0; i < count && i < kMaxCurvePoints; ++i, row += kCurveColumns) {
        const double x = gridPoint(first, last, count, i);
        sweptField(particulars, static_cast<SweptParticular>(swept)) = x;
        const rolldamp::Derived derived = rolldamp::deriveParticulars(particulars);
        const rolldamp::DampingComponents damping = rolldamp::rollDamping(particulars, derived);
        row[0] = x;
        row[1] = derived.omegaHat;
        row[2] = damping.BFHAT;
        row[3] = damping.BWHAT;
        row[4] = damping.BEHAT;
        row[5] = damping.BBKHAT;
        row[6] = damping.B44HAT;
        row[7] = static_cast<double>(rolldamp::outOfRangeMask(particulars, derived));
    }
    return curve;
}

// The same curve as rolldamp-sweep's CSV, header included; "" if it cannot be written.
EMSCRIPTEN_KEEPALIVE const char* rd_curve_csv(int swept, double first, double last, int count) {
    lastText.clear();
    try {
        const DimensionalSettings settings = dimensionalSettingsFromInputs();
        StringSink out;
        out.append(csvHeader(settings));
        CsvRowWriter writer(out, settings);
        rolldamp::Particulars particulars = particularsFromInputs();
        for (int i = 0; i < count; ++i) {
            sweptField(particulars, static_cast<SweptParticular>(swept)) =
                gridPoint(first, last, count, i);
            const rolldamp::Derived derived = rolldamp::deriveParticulars(particulars);
            writer.writeRow(particulars, derived, rolldamp::rollDamping(particulars, derived));
        }
        lastText = out.text();
    } catch (const std::exception&) {
        lastText.clear();
    }
    return lastText.c_str();
}

// The shortest decimal that reads back as the same double, as the sweep writes numbers.
EMSCRIPTEN_KEEPALIVE const char* rd_shortest(double value) {
    static char text[32];
    const auto result = std::to_chars(text, text + sizeof text - 1, value);
    *result.ptr = '\0';
    return text;
}

}  // extern "C"
