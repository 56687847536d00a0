#include "fit/fit_batch.h"

#include <charconv>

#include "io/message_text.h"
#include "io/output_file.h"
#include "io/progress.h"

using rolldamp::io::CasesReader;
using rolldamp::io::OutputFile;
using rolldamp::io::ProgressReport;
using rolldamp::io::quoteForMessage;

namespace {

constexpr std::size_t kBilgeKeelLength = 6, kGm = 8, kNaturalPeriod = 9, kRoll = 10;

// The particulars' columns of the file, in the order of kFitCasesColumns.
constexpr double rolldamp::Particulars::*kParticularFields[] = {
    &rolldamp::Particulars::Lpp,        &rolldamp::Particulars::LppOverB,
    &rolldamp::Particulars::BOverD,     &rolldamp::Particulars::Cb,
    &rolldamp::Particulars::Cm,         &rolldamp::Particulars::OGOverD,
    &rolldamp::Particulars::lBKOverLpp, &rolldamp::Particulars::bBKOverB,
};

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

std::string_view resultName(double rolldamp::FitResult::*field) {
    for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities)
        if (quantity.field == field) return quantity.name;
    return {};
}

void appendNumber(std::string& row, double value) {
    char text[32];
    row.append(text, std::to_chars(text, text + sizeof text, value).ptr);
}

rolldamp::FitInput inputOfRow(const CasesReader& reader, const rolldamp::FitInput& settings) {
    rolldamp::FitInput input = settings;
    for (std::size_t c = 0; c < std::size(kParticularFields); ++c)
        input.particulars.*kParticularFields[c] = reader.value(c);
    input.particulars.hasBilgeKeels = reader.isFilled(kBilgeKeelLength);
    input.metacentricHeight = reader.value(kGm);
    input.hasNaturalPeriod = reader.isFilled(kNaturalPeriod);
    input.naturalPeriod = reader.value(kNaturalPeriod);
    if (const auto invalid = rolldamp::findInvalidFitInput(input)) {
        for (std::size_t c = 0; c < kFitCasesColumns.size(); ++c) {
            if (invalid->name != kFitCasesColumns[c].name) continue;
            std::string what = std::string(invalid->name) + ' ' + std::string(invalid->reason);
            if (reader.isFilled(c)) {
                char text[32];
                what = std::string(text,
                                   std::to_chars(text, text + sizeof text, reader.value(c)).ptr) +
                       " refused: " + what;
            }
            reader.rowError(c, what);
        }
    }
    // Checked with the settings' table, which the library requires; a row of the batch has
    // no table to write, and its fit no amplitudes beyond the fit's own.
    input.tableAmplitudesDeg.clear();
    return input;
}

void appendRow(std::string& row, const rolldamp::FitInput& input,
               const rolldamp::FitResult& result) {
    row.clear();
    for (std::size_t c = 0; c < std::size(kParticularFields); ++c) {
        if (c < kBilgeKeelLength || input.particulars.hasBilgeKeels)
            appendNumber(row, input.particulars.*kParticularFields[c]);
        row += ',';
    }
    appendNumber(row, input.metacentricHeight);
    row += ',';
    if (input.hasNaturalPeriod) appendNumber(row, input.naturalPeriod);
    for (const auto field : kResultFields) {
        row += ',';
        appendNumber(row, result.*field);
    }
    row += ',';
    for (std::size_t i = 0; i < result.warnings.size(); ++i) {
        if (i > 0) row += ';';
        row += result.warnings[i].code;
    }
    row += '\n';
}

}  // namespace

void checkBatchSettings(const rolldamp::FitInput& settings, const std::string& fitRangeText) {
    // The fit's settings checked with a ship the fit takes (the method's reference hull).
    rolldamp::FitInput probe = settings;
    probe.particulars = rolldamp::Particulars{};
    probe.particulars.Lpp = 100.0;
    probe.particulars.LppOverB = 6.0;
    probe.particulars.BOverD = 3.0;
    probe.particulars.Cb = 0.7;
    probe.particulars.Cm = 0.95;
    probe.particulars.OGOverD = -0.3;
    probe.metacentricHeight = 1.0;
    probe.hasNaturalPeriod = false;
    if (const auto invalid = rolldamp::findInvalidFitInput(probe)) {
        std::string message =
            "--" + std::string(invalid->name) + ": " + std::string(invalid->reason);
        if (invalid->name == "fit-range") message += ", not " + quoteForMessage(fitRangeText);
        throw FitUsageError(message);
    }
}

std::string batchHeader() {
    std::string header;
    for (std::size_t c = 0; c < kRoll; ++c) {
        header += kFitCasesColumns[c].name;
        header += ',';
    }
    for (const auto field : kResultFields) {
        header += resultName(field);
        header += ',';
    }
    return header + "warnings\n";
}

void runBatch(const FitRequest& request) {
    OutputFile csv(request.output);
    csv.append(batchHeader());
    {
        ProgressReport progress(0, "rolldamp-fit");
        CasesReader& reader = *request.cases;
        std::string row;
        while (reader.next()) {
            const rolldamp::FitInput input = inputOfRow(reader, request.input);
            appendRow(row, input, rolldamp::fitRollDamping(input));
            csv.append(row);
            progress.rowDone();
        }
    }
    csv.commit();
}
