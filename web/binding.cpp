// The page's door into the damping library. The page writes the particulars into a
// block of doubles, calls one of these functions and reads the results from another
// block: plain memory, no per-call marshalling, so the three curves recompute within a frame.
// Every number the page shows or downloads is a double the library computed here; the
// CSV is written in memory by rolldamp-sweep's own row writer, so a download reads
// exactly like the sweep's output for the same rows.

#include <emscripten/emscripten.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <exception>
#include <iterator>
#include <new>
#include <numbers>
#include <vector>
#include <optional>
#include <string>
#include <string_view>

#include "rolldamp/io/csv_rows.h"
#include "rolldamp/io/decay_file.h"
#include "rolldamp/io/decay_message.h"
#include "rolldamp/io/input_error.h"
#include "rolldamp/io/text_sink.h"
#include "rolldamp/case_results.h"
#include "rolldamp/damping.h"
#include "rolldamp/decay.h"
#include "rolldamp/fit.h"
#include "rolldamp/inputs.h"

using rolldamp::io::csvHeader;
using rolldamp::io::CsvRowWriter;
using rolldamp::io::DecayColumnChoice;
using rolldamp::io::DecayFileParser;
using rolldamp::io::decayRefusalText;
using rolldamp::DimensionalSettings;
using rolldamp::kResultColumns;
using rolldamp::resultValues;
using rolldamp::ResultValues;
using rolldamp::io::StringSink;

namespace {

// The page's inputs, one slot for each input of the library's table (rolldamp::kInputs, in
// its order, so the page names its fields as the table does), then the bilge keel flag and
// the speed in knots. A bilge keel flag of 0 means none; a GM or natural period that is
// not a number means none given. The speed is typed in knots and computed in m/s: the
// slot Input::Speed is not read, the knots are turned into it here with the library's knot.
constexpr std::size_t kHasBilgeKeels = rolldamp::kInputs.size();
constexpr std::size_t kKnots = kHasBilgeKeels + 1;
constexpr std::size_t kInputCount = kKnots + 1;
double inputs[kInputCount];

double inputValue(rolldamp::Input which) { return inputs[rolldamp::indexOf(which)]; }

// The results the page lists beyond the library's result columns: the speed in both forms
// (named as the library's inputs) and the ranges the case is outside of.
constexpr std::array<std::string_view, 3> kExtraResults{
    rolldamp::nameOf(rolldamp::Input::Speed), rolldamp::nameOf(rolldamp::Input::Froude),
    "outOfRangeMask"};

// The results of one evaluation: the library's result columns, then kExtraResults.
constexpr std::size_t kResultCount = kResultColumns.size() + kExtraResults.size();
double results[kResultCount];

// A curve: per point the swept value, omegaHat, the five components, the total and the
// out-of-range mask.
constexpr std::size_t kCurveColumns = 9;
constexpr int kMaxCurvePoints = 2000;
double curve[kMaxCurvePoints * kCurveColumns];

// The fit of rolldamp/fit.h at the natural period, once GM is given.
rolldamp::FitResult fit;
double fitValues[rolldamp::kFitQuantities.size()];

// A curve's x: the wave period [s], the roll amplitude [deg] or the Froude number.
enum class Swept { Period = 0, Roll = 1, Froude = 2 };

rolldamp::Particulars particularsFromInputs() {
    rolldamp::Particulars particulars;
    for (std::size_t i = 0; i < rolldamp::kParticularCount; ++i)
        particulars.*rolldamp::kParticularFields[i] = inputs[i];
    particulars.hasBilgeKeels = inputs[kHasBilgeKeels] != 0.0;
    particulars.speed = inputs[kKnots] * rolldamp::kMetresPerSecondPerKnot;
    return particulars;
}

DimensionalSettings dimensionalSettingsFromInputs() {
    DimensionalSettings settings;
    settings.waterDensity = inputValue(rolldamp::Input::WaterDensity);
    if (!std::isnan(inputValue(rolldamp::Input::MetacentricHeight)))
        settings.metacentricHeight = inputValue(rolldamp::Input::MetacentricHeight);
    return settings;
}

rolldamp::FitInput fitInputFromInputs() {
    rolldamp::FitInput input;
    input.particulars = particularsFromInputs();
    input.metacentricHeight = inputValue(rolldamp::Input::MetacentricHeight);
    input.hasNaturalPeriod = !std::isnan(inputValue(rolldamp::Input::NaturalPeriod));
    if (input.hasNaturalPeriod) input.naturalPeriod = inputValue(rolldamp::Input::NaturalPeriod);
    input.waterDensity = inputValue(rolldamp::Input::WaterDensity);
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

// Sets the swept value x into the particulars.
void setSwept(rolldamp::Particulars& particulars, int swept, double x) {
    switch (static_cast<Swept>(swept)) {
        case Swept::Roll: particulars.phiDeg = x; break;
        case Swept::Froude:
            particulars.speed = rolldamp::shipSpeed(rolldamp::Input::Froude, x, particulars.Lpp).speed;
            break;
        default: particulars.Tw = x; break;
    }
}

// count points from first to last inclusive, evenly spaced; the one grid both the chart
// and the CSV download use.
double gridPoint(double first, double last, int count, int index) {
    if (count < 2) return first;
    return first + ((last - first) * index) / (count - 1);
}

std::string lastText;

// ---- roll decay ----
// The record's choices as the page's fields make them (page.html: "Time column", "Roll
// column", "The roll is in radians"), in the reader's messages.
constexpr rolldamp::io::DecayChoiceWords kPageChoiceWords{
    "choose them in the fields Time column and Roll column",
    "enter the roll's column name or number in the field Roll column",
    "tick \"The roll is in radians\"",
    "\"The roll is in radians\" would read it in radians; untick it",
    "tick \"The roll is in radians\" if it is",
};

// The page hands over a record file's bytes, its name and the columns asked for through
// these buffers (slots of kDecayBuffer), read by the program's own reader.
enum DecayBuffer { kDecayBytes = 0, kDecayFileName = 1, kDecayTimeColumn = 2, kDecayRollColumn = 3, kDecayBuffers = 4 };
std::string decayBuffers[kDecayBuffers];
rolldamp::DecayInput decayInput;  // the one record read
rolldamp::DecayResult decayResult;
std::vector<double> decaySeries;  // the last series asked for

// The figures the page lists, by rolldamp-decay's JSON names: the fit's coefficients
// (kDecayQuantities), then the result's single numbers (kDecayResultKeys of shape Number),
// NaN where the analysis has none (no ship).
constexpr std::size_t kDecayFitValues = rolldamp::kDecayQuantities.size();
constexpr std::size_t kDecayNumberCount = [] {
    std::size_t count = 0;
    for (const rolldamp::DecayResultKey& key : rolldamp::kDecayResultKeys)
        if (key.shape == rolldamp::DecayResultShape::Number) ++count;
    return count;
}();
constexpr std::array<const rolldamp::DecayResultKey*, kDecayNumberCount> kDecayNumbers = [] {
    std::array<const rolldamp::DecayResultKey*, kDecayNumberCount> numbers{};
    std::size_t n = 0;
    for (const rolldamp::DecayResultKey& key : rolldamp::kDecayResultKeys)
        if (key.shape == rolldamp::DecayResultShape::Number) numbers[n++] = &key;
    return numbers;
}();
double decayValues[kDecayFitValues + kDecayNumberCount];

// Extinction curves at this many amplitudes, from 0 to the largest measured.
constexpr int kExtinctionCurvePoints = 121;

}  // namespace

extern "C" {

EMSCRIPTEN_KEEPALIVE double* rd_inputs() { return inputs; }
EMSCRIPTEN_KEEPALIVE int rd_input_count() { return static_cast<int>(kInputCount); }
EMSCRIPTEN_KEEPALIVE int rd_has_bilge_keels_slot() { return static_cast<int>(kHasBilgeKeels); }
EMSCRIPTEN_KEEPALIVE int rd_knots_slot() { return static_cast<int>(kKnots); }

// The library's table of inputs: the page's fields carry these names, in this order.
EMSCRIPTEN_KEEPALIVE int rd_table_input_count() { return static_cast<int>(rolldamp::kInputs.size()); }
EMSCRIPTEN_KEEPALIVE int rd_particular_count() { return static_cast<int>(rolldamp::kParticularCount); }
EMSCRIPTEN_KEEPALIVE int rd_first_bilge_keel_input() {
    return static_cast<int>(rolldamp::kFirstBilgeKeelInput);
}
// The table's texts are literals, so their views end in a terminating zero.
EMSCRIPTEN_KEEPALIVE const char* rd_input_name(int index) {
    return rolldamp::kInputs[static_cast<std::size_t>(index)].name.data();
}
EMSCRIPTEN_KEEPALIVE const char* rd_input_symbol(int index) {
    return rolldamp::kInputs[static_cast<std::size_t>(index)].symbol.data();
}
EMSCRIPTEN_KEEPALIVE const char* rd_input_unit(int index) {
    return rolldamp::kInputs[static_cast<std::size_t>(index)].unit.data();
}
EMSCRIPTEN_KEEPALIVE const char* rd_input_description(int index) {
    return rolldamp::kInputs[static_cast<std::size_t>(index)].description.data();
}
EMSCRIPTEN_KEEPALIVE int rd_input_optional(int index) {
    return rolldamp::kInputs[static_cast<std::size_t>(index)].optional ? 1 : 0;
}

EMSCRIPTEN_KEEPALIVE double* rd_results() { return results; }
EMSCRIPTEN_KEEPALIVE int rd_result_count() { return static_cast<int>(kResultCount); }
// The names are string literals, so data() ends in a zero byte.
EMSCRIPTEN_KEEPALIVE const char* rd_result_name(int index) {
    const auto i = static_cast<std::size_t>(index);
    return i < kResultColumns.size() ? kResultColumns[i].name.data()
                                     : kExtraResults[i - kResultColumns.size()].data();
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

// The key under which a fit result says whether its natural period was estimated.
EMSCRIPTEN_KEEPALIVE const char* rd_fit_estimated_key() {
    for (const rolldamp::FitResultKey& key : rolldamp::kFitResultKeys)
        if (key.shape == rolldamp::FitResultShape::Estimated) return key.name.data();
    return "";
}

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
    lastText = rolldamp::hydroDynDampingBlocks(fit.linearDamping, fit.quadraticDamping);
    return lastText.c_str();
}

EMSCRIPTEN_KEEPALIVE void rd_evaluate() {
    const rolldamp::Particulars particulars = particularsFromInputs();
    const rolldamp::Derived derived = rolldamp::deriveParticulars(particulars);
    const rolldamp::DampingComponents damping = rolldamp::rollDamping(particulars, derived);
    const DimensionalSettings settings = dimensionalSettingsFromInputs();
    const ResultValues values = resultValues(particulars, derived, damping, settings);
    double* extra = std::copy(values.begin(), values.end(), results);
    const rolldamp::ShipSpeed speed =
        rolldamp::shipSpeed(rolldamp::Input::Speed, particulars.speed, particulars.Lpp);
    extra[0] = speed.speed;
    extra[1] = speed.froude;
    extra[2] = static_cast<double>(rolldamp::outOfRangeMask(particulars, derived));
}

// The roll amplitude the method takes: the size of the one typed.
EMSCRIPTEN_KEEPALIVE double rd_roll_amplitude() {
    return rolldamp::rollAmplitudeDeg(particularsFromInputs());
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
        setSwept(particulars, swept, x);
        const rolldamp::Derived derived = rolldamp::deriveParticulars(particulars);
        const rolldamp::DampingComponents damping = rolldamp::rollDamping(particulars, derived);
        row[0] = x;
        row[1] = derived.omegaHat;
        row[2] = damping.BFHAT;
        row[3] = damping.BWHAT;
        row[4] = damping.BEHAT;
        row[5] = damping.BBKHAT;
        row[6] = damping.BLHAT;
        row[7] = damping.B44HAT;
        row[8] = static_cast<double>(rolldamp::outOfRangeMask(particulars, derived));
    }
    return curve;
}

// The same curve as rolldamp-sweep's CSV, header included; "" if it cannot be written. A
// ship at speed carries the sweep's speed columns, as rolldamp-sweep --speed writes them, so
// that every row says what it was computed at; a ship at rest (the knots empty or 0) has
// the columns of a sweep without a speed.
EMSCRIPTEN_KEEPALIVE const char* rd_curve_csv(int swept, double first, double last, int count) {
    lastText.clear();
    try {
        const DimensionalSettings settings = dimensionalSettingsFromInputs();
        rolldamp::Particulars particulars = particularsFromInputs();
        const bool atSpeed = particulars.speed != 0.0;
        StringSink out;
        out.append(csvHeader(settings, atSpeed));
        CsvRowWriter writer(out, settings, atSpeed);
        for (int i = 0; i < count; ++i) {
            setSwept(particulars, swept, gridPoint(first, last, count, i));
            const rolldamp::Derived derived = rolldamp::deriveParticulars(particulars);
            writer.writeRow(particulars, derived, rolldamp::rollDamping(particulars, derived),
                            rolldamp::shipSpeed(rolldamp::Input::Speed, particulars.speed,
                                                particulars.Lpp).froude);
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

// A buffer of kDecayBuffer's slot, bytes long, for the page to write into; null when the
// memory for it is refused. It may grow the memory, which detaches the page's views.
EMSCRIPTEN_KEEPALIVE char* rd_decay_buffer(int slot, int bytes) {
    std::string& buffer = decayBuffers[static_cast<std::size_t>(slot)];
    buffer = std::string();  // the last file's bytes go first
    if (bytes < 0) return nullptr;
    try {
        buffer.assign(static_cast<std::size_t>(bytes), '\0');
    } catch (const std::exception&) {  // bad_alloc, length_error
        return nullptr;
    }
    return buffer.data();
}

// Reads the record file of the buffers as rolldamp-decay reads one, the columns empty for
// its defaults. "" when read, otherwise the reader's message; the record read replaces the
// last only when read.
EMSCRIPTEN_KEEPALIVE const char* rd_decay_read(int radians) {
    lastText.clear();
    try {
        DecayColumnChoice choice;
        choice.time = decayBuffers[kDecayTimeColumn];
        choice.roll = decayBuffers[kDecayRollColumn];
        choice.radians = radians != 0;
        choice.words = kPageChoiceWords;
        DecayFileParser parser(decayBuffers[kDecayFileName], choice);
        parser.feed(decayBuffers[kDecayBytes]);
        rolldamp::DecayRecord record = parser.finish();
        decayInput.records.assign(1, std::move(record));
        lastText = parser.timeName() + '\t' + parser.rollName();
        decayBuffers[kDecayBytes] = std::string();  // the record keeps what is needed
        return "";
    } catch (const rolldamp::io::InputError& error) {
        lastText = error.what();
    } catch (const std::bad_alloc&) {
        lastText = decayBuffers[kDecayFileName] + ": the browser gave the page no memory for its record";
    }
    decayBuffers[kDecayBytes] = std::string();
    return lastText.c_str();
}

// The columns the last read took, "<time>\t<roll>" as the header names them.
EMSCRIPTEN_KEEPALIVE const char* rd_decay_columns() { return lastText.c_str(); }

// Analyses the record read with the ship of the inputs when GM is given, as rolldamp-decay
// with the particulars, --gm and --rho. "" or the refusal as the program words it.
EMSCRIPTEN_KEEPALIVE const char* rd_decay_analyze() {
    decayInput.ship.reset();
    const double gm = inputValue(rolldamp::Input::MetacentricHeight);
    if (!std::isnan(gm)) {
        rolldamp::DecayShip ship;
        ship.particulars = particularsFromInputs();
        ship.metacentricHeight = gm;
        ship.waterDensity = inputValue(rolldamp::Input::WaterDensity);
        decayInput.ship = ship;
    }
    decayResult = rolldamp::analyzeRollDecay(decayInput);
    lastText.clear();
    if (decayResult.refusal) {
        lastText = decayRefusalText(*decayResult.refusal, {decayBuffers[kDecayFileName]});
        return lastText.c_str();
    }
    for (std::size_t i = 0; i < kDecayFitValues; ++i)
        decayValues[i] = decayResult.fit.*rolldamp::kDecayQuantities[i].field;
    for (std::size_t i = 0; i < kDecayNumberCount; ++i)
        decayValues[kDecayFitValues + i] = kDecayNumbers[i]->number(decayResult).value_or(std::nan(""));
    return "";
}

EMSCRIPTEN_KEEPALIVE int rd_decay_value_count() { return static_cast<int>(std::size(decayValues)); }
EMSCRIPTEN_KEEPALIVE const char* rd_decay_value_name(int index) {
    const auto i = static_cast<std::size_t>(index);
    // The names are literals, so their views end in a terminating zero.
    return i < kDecayFitValues ? rolldamp::kDecayQuantities[i].name.data()
                               : kDecayNumbers[i - kDecayFitValues]->name.data();
}
EMSCRIPTEN_KEEPALIVE double* rd_decay_values() { return decayValues; }

// The last analysis's warnings, "<code>\t<message>" a line, worded as the program's.
EMSCRIPTEN_KEEPALIVE const char* rd_decay_warnings() {
    lastText.clear();
    for (const rolldamp::DecayMessage& warning : decayResult.warnings)
        lastText += warning.code + '\t' + decayRefusalText(warning, {decayBuffers[kDecayFileName]}) + '\n';
    return lastText.c_str();
}

// What the charts and the comparison table draw from, as rows of doubles (a series'
// length in doubles is rd_decay_series_length()):
//   0 the record: time, roll [deg]
//   1 the fitted equation over the fitted samples: time, roll [deg]
//   2 the extremes: time, roll [deg] (offset included), 1 when used
//   3 the extinction points: mean amplitude, decrement [deg]
//   4 the extinction curves: amplitude, fitted decrement, predicted (NaN without ship) [deg]
//   5 the comparison: roll, B44, B44HAT, zeta, predicted B44, predicted B44HAT, ratio
EMSCRIPTEN_KEEPALIVE double* rd_decay_series(int which) {
    decaySeries.clear();
    if (decayInput.records.empty() || decayResult.records.empty()) return decaySeries.data();
    const rolldamp::DecayRecord& record = decayInput.records.front();
    const rolldamp::DecayRecordAnalysis& analysis = decayResult.records.front();
    switch (which) {
        case 0:
            for (std::size_t i = 0; i < record.time.size(); ++i) decaySeries.insert(decaySeries.end(), {record.time[i], record.rollDeg[i]});
            break;
        case 1: {
            const std::vector<double> fitted = rolldamp::fittedRollDeg(decayResult, record, 0);
            for (std::size_t i = 0; i < fitted.size(); ++i)
                decaySeries.insert(decaySeries.end(), {record.time[analysis.fitFirst + i], fitted[i]});
            break;
        }
        case 2:
            for (const rolldamp::DecayExtreme& e : analysis.extremes)
                decaySeries.insert(decaySeries.end(), {e.time, e.rollDeg + analysis.offsetDeg + analysis.driftDegPerSecond * e.time,
                                                       e.used ? 1.0 : 0.0});
            break;
        case 3:
            for (const rolldamp::ExtinctionPoint& p : decayResult.extinction)
                decaySeries.insert(decaySeries.end(), {p.meanAmplitudeDeg, p.decrementDeg});
            break;
        case 4: {
            // The decrement per half cycle a phi_m + b phi_m^2, phi_m in rad, written in degrees.
            constexpr double kRadian = std::numbers::pi / 180.0;
            const rolldamp::DecayDimensional* d = decayResult.dimensional ? &*decayResult.dimensional : nullptr;
            const double largest = decayResult.largestAmplitudeDeg;
            for (int i = 0; i < kExtinctionCurvePoints; ++i) {
                const double x = largest * i / (kExtinctionCurvePoints - 1);
                auto decrement = [&](double a, double b) { return a * x + b * kRadian * x * x; };
                decaySeries.insert(decaySeries.end(),
                                   {x, decrement(decayResult.fit.extinctionA, decayResult.fit.extinctionB),
                                    d ? decrement(d->prediction.extinctionA, d->prediction.extinctionB) : std::nan("")});
            }
            break;
        }
        case 5:
            if (decayResult.dimensional)
                for (const rolldamp::DecayComparisonRow& row : decayResult.dimensional->comparison)
                    decaySeries.insert(decaySeries.end(), {row.rollDeg, row.B44, row.B44HAT, row.zeta, row.predictedB44,
                                                           row.predictedB44HAT, row.ratio});
            break;
        default: break;
    }
    return decaySeries.data();
}
EMSCRIPTEN_KEEPALIVE int rd_decay_series_length() { return static_cast<int>(decaySeries.size()); }

// Why the measured B1 and B2 give no HydroDyn block, as rolldamp-decay says it; "" when
// they do (or without a ship, when there is none to give).
EMSCRIPTEN_KEEPALIVE const char* rd_decay_solver_refusal() {
    const rolldamp::DecayDimensional* d = decayResult.dimensional ? &*decayResult.dimensional : nullptr;
    lastText = d ? rolldamp::solverFileRefusal(d->linearDamping, d->quadraticDamping).value_or("") : "";
    return lastText.c_str();
}
EMSCRIPTEN_KEEPALIVE const char* rd_decay_hydrodyn() {
    const rolldamp::DecayDimensional* d = decayResult.dimensional ? &*decayResult.dimensional : nullptr;
    lastText = d ? rolldamp::hydroDynDampingBlocks(d->linearDamping, d->quadraticDamping) : "";
    return lastText.c_str();
}

}  // extern "C"
