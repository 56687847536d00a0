/*
 * Runs rolldamp-fit over a cases file. openBatch refuses per-ship options, checks the shared
 * settings and resolves where the CSV goes. runBatch then writes batchHeader and, for each row,
 * builds a FitInput with inputOfRow, fits it and appends the line appendRow builds. The column
 * constants index kFitCasesColumns, whose first eight columns are the particulars, so the header
 * and the rows keep one column order. A row that fails validation throws FitUsageError before any
 * of it is written, and commit is then skipped.
 */
#include "fit/fit_batch.h"

#include "rolldamp/io/message_text.h"
#include "rolldamp/io/output_file.h"
#include "rolldamp/io/output_options.h"
#include "rolldamp/io/progress.h"
#include "rolldamp/number_text.h"

using rolldamp::io::bilgeKeelsOfRow;
using rolldamp::io::CasesReader;
using rolldamp::io::refuseField;
using rolldamp::io::OutputFile;
using rolldamp::io::ProgressReport;
using rolldamp::io::quoteForMessage;

namespace {

using rolldamp::Input;

// In kFitCasesInputs' order these are columns 6 to 11: bilge keel length and breadth, gm, natural
// period, speed and Froude number.
constexpr std::size_t kBilgeKeelLength = fitCasesColumn(Input::BilgeKeelLength);
constexpr std::size_t kBilgeKeelBreadth = fitCasesColumn(Input::BilgeKeelBreadth);
constexpr std::size_t kGm = fitCasesColumn(Input::MetacentricHeight);
constexpr std::size_t kNaturalPeriod = fitCasesColumn(Input::NaturalPeriod);
constexpr std::size_t kSpeed = fitCasesColumn(Input::Speed);
constexpr std::size_t kFroude = fitCasesColumn(Input::Froude);
// The particulars' columns come first.
constexpr std::size_t kParticularColumnCount = kGm;

// Used only for columns 0 to 7, the particulars; maps the column's input to its Particulars member
// through the library's table.
constexpr double rolldamp::Particulars::*particularField(std::size_t column) {
    return rolldamp::kParticularFields[rolldamp::indexOf(kFitCasesInputs[column])];
}

// The results of a row, under the names of rolldamp-fit's JSON.
constexpr double rolldamp::FitResult::*kResultFields[] = {
    &rolldamp::FitResult::naturalPeriod,
    &rolldamp::FitResult::restoring,
    &rolldamp::FitResult::rollInertia,
    &rolldamp::FitResult::linearDamping,
    &rolldamp::FitResult::quadraticDamping,
    &rolldamp::FitResult::fitMaxRelativeResidual,
    &rolldamp::FitResult::alpha,
    &rolldamp::FitResult::beta,
    &rolldamp::FitResult::extinctionA,
    &rolldamp::FitResult::extinctionB,
};

// A linear search of kFitQuantities; a field it does not list gives an empty name.
std::string_view resultName(double rolldamp::FitResult::*field) {
    for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities)
        if (quantity.field == field) return quantity.name;
    return {};
}

void appendNumber(std::string& row, double value) {
    char text[rolldamp::kShortestTextCapacity];
    row.append(text, rolldamp::writeShortest(text, value));
}

// Starts from the shared settings and overwrites the ship's own values from the row; froude comes
// back through the out-parameter for appendRow's speed columns.
rolldamp::FitInput inputOfRow(const CasesReader& reader, const rolldamp::FitInput& settings,
                              double& froude) {
    rolldamp::FitInput input = settings;
    for (std::size_t c = 0; c < kParticularColumnCount; ++c)
        input.particulars.*particularField(c) = reader.value(c);
    // Lpp first: a Froude number's speed needs it.
    if (const auto invalid = rolldamp::findInvalidValue(Input::Lpp, input.particulars.Lpp))
        refuseField(reader, fitCasesColumn(Input::Lpp), *invalid);
    // speedOfRow gets both speed columns and the checked Lpp, and returns the speed together with
    // its Froude number.
    const rolldamp::io::ShipSpeed speed =
        rolldamp::io::speedOfRow(reader, kSpeed, kFroude, input.particulars.Lpp);
    input.particulars.speed = speed.speed;
    froude = speed.froude;
    input.particulars.hasBilgeKeels = bilgeKeelsOfRow(reader, kBilgeKeelLength, kBilgeKeelBreadth);
    input.metacentricHeight = reader.value(kGm);
    // An empty natural-period field leaves hasNaturalPeriod false; naturalPeriod is read either
    // way but written out only when the flag is set.
    input.hasNaturalPeriod = reader.isFilled(kNaturalPeriod);
    input.naturalPeriod = reader.value(kNaturalPeriod);
    if (const auto invalid = rolldamp::findInvalidFitInput(input)) {
        // fitCasesColumn returns kFitCasesColumns.size() for an input that has no column; no field
        // is named then, and the general refusal is thrown.
        const std::size_t column = fitCasesColumn(invalid->input);
        if (column < kFitCasesColumns.size()) refuseField(reader, column, *invalid);
        // The settings every row shares were checked before the file was opened.
        throw FitUsageError(rolldamp::io::refusalText(*invalid));
    }
    // Checked with the settings' table, which the library requires; a row of the batch has
    // no table to write, and its fit no amplitudes beyond the fit's own.
    input.tableAmplitudesDeg.clear();
    return input;
}

void appendRow(std::string& row, const rolldamp::FitInput& input,
               const rolldamp::FitResult& result, bool withSpeed, double froude) {
    row.clear();
    for (std::size_t c = 0; c < kParticularColumnCount; ++c) {
        // For a ship without bilge keels, columns 6 and 7 get only their commas, so every row
        // keeps the header's column count.
        if (c < kBilgeKeelLength || input.particulars.hasBilgeKeels)
            appendNumber(row, input.particulars.*particularField(c));
        row += ',';
    }
    appendNumber(row, input.metacentricHeight);
    row += ',';
    // Left empty when Tn is estimated, as in the input.
    if (input.hasNaturalPeriod) appendNumber(row, input.naturalPeriod);
    for (const auto field : kResultFields) {
        row += ',';
        appendNumber(row, result.*field);
    }
    row += ',';
    // Warning codes share one field, joined by ';' so they are not read as separate columns; a fit
    // with no warnings leaves the field empty.
    for (std::size_t i = 0; i < result.warnings.size(); ++i) {
        if (i > 0) row += ';';
        row += result.warnings[i].code;
    }
    if (withSpeed)
        for (const double value : {input.particulars.speed, froude, result.liftDamping}) {
            row += ',';
            appendNumber(row, value);
        }
    row += '\n';
}

}  // namespace

// rho is checked before the fit range; each refusal quotes the value: rho in its shortest text,
// the range as typed.
void checkBatchSettings(const rolldamp::FitInput& settings, const std::string& fitRangeText) {
    if (const auto invalid = rolldamp::findInvalidValue(Input::WaterDensity, settings.waterDensity))
        throw FitUsageError(rolldamp::io::optionRefusalText(
            rolldamp::shortestText(settings.waterDensity), *invalid));
    if (const auto invalid = rolldamp::findInvalidFitRange(settings.fitFromDeg, settings.fitToDeg))
        throw FitUsageError(
            rolldamp::io::optionRefusalText(rolldamp::io::escapeForMessage(fitRangeText, 60),
                                            *invalid));
}

std::string batchHeader(bool withSpeed) {
    std::string header;
    // Names columns 0 to 9, the particulars through natural period, each followed by a comma; the
    // result names follow, and the warnings key ends the line unless speed columns come after it.
    for (std::size_t c = 0; c < kSpeed; ++c) {
        header += kFitCasesColumns[c].name;
        header += ',';
    }
    for (const auto field : kResultFields) {
        header += resultName(field);
        header += ',';
    }
    header += rolldamp::kWarningsKey;
    if (withSpeed)
        (((((header += ',') += kFitCasesColumns[kSpeed].name) += ',') +=
          kFitCasesColumns[kFroude].name) += ',') += resultName(&rolldamp::FitResult::liftDamping);
    return header + '\n';
}

void runBatch(const FitRequest& request) {
    OutputFile csv(request.output);
    CasesReader& reader = *request.cases;
    const bool withSpeed = reader.hasColumn(kSpeed) || reader.hasColumn(kFroude);
    csv.append(batchHeader(withSpeed));
    {
        // The inner block ends the ProgressReport before commit; an exception from any row skips
        // commit.
        ProgressReport progress(0, "rolldamp-fit");
        std::string row;
        while (reader.next()) {
            double froude = 0.0;
            const rolldamp::FitInput input = inputOfRow(reader, request.input, froude);
            appendRow(row, input, rolldamp::fitRollDamping(input), withSpeed, froude);
            csv.append(row);
            progress.rowDone();
        }
    }
    csv.commit();
}

void openBatch(FitRequest& request, const rolldamp::io::TypedInputs& typed,
               const std::string& fitRangeText, const std::string& casesPath,
               const std::string& outputPath) {
    // Only rho may come from the command line; every other ship option is a per-row column here,
    // and the first one found is refused.
    for (const auto& [option, text] : typed)
        if (option != Input::WaterDensity)
            throw FitUsageError("--cases cannot be combined with " + rolldamp::io::optionName(option) +
                                ": the cases file gives it for each ship");
    checkBatchSettings(request.input, fitRangeText);
    request.cases = rolldamp::io::openShipCases(casesPath, "--cases", kFitCasesColumns);
    std::optional<rolldamp::io::OutputTarget> file, standardOutput;
    const rolldamp::io::OutputOption outputs[] = {{"--output", &file, {}, {}, outputPath}};
    const rolldamp::io::StandardOutputText csv{"the CSV", &standardOutput, "give --output FILE"};
    // Standard output is offered only when no --output was given; the cases reader is passed in so
    // the output is not the cases file.
    rolldamp::io::resolveOutputs(outputs, outputPath.empty() ? &csv : nullptr,
                                 {request.cases.get()});
    // Takes the named file when resolveOutputs set it, and the standard-output target otherwise.
    request.output = file ? *file : *standardOutput;
}
