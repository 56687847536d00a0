#pragma once

#include <array>
#include <string>
#include <string_view>

#include "fit/fit_request.h"
#include "io/cases_reader.h"

// A batch of ships: a cases file with the sweep's particulars' columns (but roll and
// period, which the fit sets), gm and optionally natural-period (an empty field: the IMO
// estimate), read one row at a time; one CSV row per ship written as it is read.

// A sweep's cases file has columns roll and period, which a fit sets itself: the reader
// refuses them, saying what to do instead.
inline constexpr std::string_view kRollRefusal =
    "the fit takes the roll amplitudes of --fit-range; leave the column out";
inline constexpr std::string_view kPeriodRefusal =
    "the fit evaluates the method at the natural roll period; name the column natural-period "
    "if it holds that, or leave it out";

// clang-format off: one column a line, in the order of the output's first columns. The
// sweep's roll and period are known only to be refused.
inline constexpr std::array<rolldamp::io::CasesColumn, 12> kFitCasesColumns{{
    {"lpp"},
    {"lpp-b"},
    {"b-d"},
    {"cb"},
    {"cm"},
    {"og-d"},
    {"bk-length", false, "bilge keel"},
    {"bk-breadth", false, "bilge keel"},
    {"gm"},
    {"natural-period", false},
    {"roll", false, {}, kRollRefusal},
    {"period", false, {}, kPeriodRefusal},
}};
// clang-format on

// Refuses, before the cases file is opened, the settings every row shares (rho and the fit
// range) when the fit cannot use them. Throws FitUsageError.
void checkBatchSettings(const rolldamp::FitInput& settings, const std::string& fitRangeText);

// The batch CSV's header line.
std::string batchHeader();

// Fits every ship of the request's cases file and streams the rows to its output; the
// progress line of the sweep on a terminal. A row without physical meaning ends the run
// with FitUsageError naming its line and column; a named output is then left as it was.
void runBatch(const FitRequest& request);
