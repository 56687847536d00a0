#pragma once

#include <array>
#include <string>

#include "fit/fit_request.h"
#include "rolldamp/io/cases_file.h"
#include "rolldamp/io/cases_reader.h"
#include "rolldamp/io/ship_options.h"

// A batch of ships: a cases file with the sweep's particulars' columns (but roll and
// period, which the fit sets), gm and optionally natural-period (an empty field: the IMO
// estimate), read one row at a time; one CSV row per ship written as it is read.

// The inputs of the file's columns, in the order of the output's first columns: the
// particulars but the roll amplitude and the wave period, which the fit sets, then gm and
// natural-period (an empty field: the IMO estimate), then the speed in either form (one or
// neither; an empty field: at rest), whose columns the output writes after the warnings.
// The sweep's roll and period columns follow, known only to be refused with a reason.
inline constexpr std::array<rolldamp::Input, 14> kFitCasesInputs{
    rolldamp::Input::Lpp,     rolldamp::Input::LppOverB,         rolldamp::Input::BOverD,
    rolldamp::Input::Cb,      rolldamp::Input::Cm,               rolldamp::Input::OGOverD,
    rolldamp::Input::BilgeKeelLength,  rolldamp::Input::BilgeKeelBreadth,
    rolldamp::Input::MetacentricHeight, rolldamp::Input::NaturalPeriod,
    rolldamp::Input::Speed,   rolldamp::Input::Froude,
    rolldamp::Input::Roll,    rolldamp::Input::Period,
};

// The column of an input in kFitCasesColumns.
constexpr std::size_t fitCasesColumn(rolldamp::Input input) {
    for (std::size_t c = 0; c < kFitCasesInputs.size(); ++c)
        if (kFitCasesInputs[c] == input) return c;
    return kFitCasesInputs.size();
}

inline constexpr std::array<rolldamp::io::CasesColumn, kFitCasesInputs.size()> kFitCasesColumns =
    [] {
        std::array<rolldamp::io::CasesColumn, kFitCasesInputs.size()> columns{};
        for (std::size_t c = 0; c < columns.size(); ++c)
            columns[c] = rolldamp::io::casesColumn(kFitCasesInputs[c]);
        // Known to be refused, never required.
        for (const rolldamp::Input sweepOnly : {rolldamp::Input::Roll, rolldamp::Input::Period})
            columns[fitCasesColumn(sweepOnly)].required = false;
        columns[fitCasesColumn(rolldamp::Input::Roll)].refusal =
            "the fit sets the roll amplitudes itself, over its fit range; leave the column out";
        columns[fitCasesColumn(rolldamp::Input::Period)].refusal =
            "the fit evaluates the method at the natural roll period; give that period in the "
            "natural period's column, or leave the column out";
        return columns;
    }();


// A batch as the command line gives it: checks the settings every row shares (only rho may
// be given besides --cases), reads the cases file's header and resolves its CSV's output
// (standard output without --output), which must not be the cases file written in place.
// Throws FitUsageError.
void openBatch(FitRequest& request, const rolldamp::io::TypedInputs& typed,
               const std::string& fitRangeText, const std::string& casesPath,
               const std::string& outputPath);

// Refuses, before the cases file is opened, the settings every row shares (rho and the fit
// range) when the fit cannot use them. Throws FitUsageError.
// fitRangeText is the range as typed, shown in the message.
void checkBatchSettings(const rolldamp::FitInput& settings, const std::string& fitRangeText);

// The batch CSV's header line; withSpeed: the file has a speed column, and speed, froude and
// lift_damping follow the warnings.
std::string batchHeader(bool withSpeed = false);

// Fits every ship of the request's cases file and streams the rows to its output; the
// progress line of the sweep on a terminal. A row without physical meaning ends the run
// with FitUsageError naming its line and column; a named output is then left as it was.
void runBatch(const FitRequest& request);
