/*
 * Builds the plain-text report from a DecayReportInput: a heading that names the records and
 * columns, a table with one row per record, the fitted coefficients as quantity lines, and the
 * extinction curve's own coefficients. When both the dimensional result and the ship are present,
 * it then adds the ship's particulars, the dimensional damping and a comparison table, and it ends
 * with the warnings. appendTable sizes every column before it writes anything, so it needs all the
 * rows at once; the rows vector is filled for the records first and then reused for the
 * comparison. Everything is appended to one string, so the order of the calls is the order of the
 * report.
 */
#include "decay/decay_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <iterator>

#include "rolldamp/io/decay_message.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/report_lines.h"

using rolldamp::io::appendQuantity;
using rolldamp::io::decayRefusalText;

namespace {

// Counts the extremes the analysis marked as used, for the "used/total" cell; 7 of 9 used reads
// 7/9.
std::size_t usedExtremes(const rolldamp::DecayRecordAnalysis& record) {
    return static_cast<std::size_t>(std::count_if(record.extremes.begin(), record.extremes.end(),
                                                  [](const rolldamp::DecayExtreme& e) { return e.used; }));
}

// A table with right-aligned columns, each as wide as its heading or its longest cell and
// a blank.
void appendTable(std::string& text, const std::vector<std::string>& headings,
                 const std::vector<std::vector<std::string>>& rows) {
    // Each width starts at the heading's length plus two, and a longer cell raises it: the heading
    // "R^2" gives 5, and a cell "0.99871" raises that to 9.
    std::vector<std::size_t> widths;
    for (const std::string& heading : headings) widths.push_back(heading.size() + 2);
    // A row must have no more cells than there are headings, because widths holds one entry per
    // heading.
    for (const auto& row : rows)
        for (std::size_t c = 0; c < row.size(); ++c) widths[c] = std::max(widths[c], row[c].size() + 2);
    auto out = std::back_inserter(text);
    // The leading newline separates the table from whatever text already holds.
    text += '\n';
    // The first column (names) to the left, the numbers to the right.
    auto cell = [&](std::size_t c, const std::string& value) {
        // The width only pads and never truncates, and it already covers every cell.
        if (c == 0)
            fmt::format_to(out, "{:<{}}", value, widths[c]);
        else
            fmt::format_to(out, "{:>{}}", value, widths[c]);
    };
    for (std::size_t c = 0; c < headings.size(); ++c) cell(c, headings[c]);
    text += '\n';
    for (const auto& row : rows) {
        for (std::size_t c = 0; c < row.size(); ++c) cell(c, row[c]);
        text += '\n';
    }
}

std::string g6(double value) { return fmt::format("{:.6g}", value); }

}  // namespace

// Needs both report.input and report.result set; record r of the input, of the result and of
// report.files must be the same file.
std::string formatDecayReport(const DecayReportInput& report) {
    const rolldamp::DecayResult& result = *report.result;
    const rolldamp::DecayInput& input = *report.input;
    std::string text;
    auto out = std::back_inserter(text);
    const std::size_t count = report.files.size();
    // Wording follows the file count: one file gives "1 record of one condition", three give "3
    // records of one condition pooled".
    fmt::format_to(out, "Roll decay analysis, {} {} of one condition{}: time from column '{}', roll from '{}' ({})\n",
                   count, count == 1 ? "record" : "records", count == 1 ? "" : " pooled", report.timeColumn,
                   report.rollColumn, report.radians ? "radians" : "degrees");

    std::vector<std::vector<std::string>> rows;
    for (std::size_t r = 0; r < count; ++r) {
        const rolldamp::DecayRecordAnalysis& a = result.records[r];
        // A record the analysis did not fit shows "-" for R^2 and rms, so the row keeps one cell
        // per heading.
        rows.push_back({report.files[r], std::to_string(input.records[r].time.size()),
                        fmt::format("{}/{}", usedExtremes(a), a.extremes.size()), g6(rolldamp::recordOffsetDeg(a)),
                        g6(rolldamp::recordOffsetTime(a)), g6(rolldamp::recordDriftDegPerSecond(a)),
                        g6(rolldamp::recordNoiseDeg(a)), a.fitted ? fmt::format("{:.5f}", a.rSquared) : "-",
                        a.fitted ? g6(a.rmsResidualDeg) : "-"});
    }
    // The offset holds at the time "at": the first fitted sample's, then drifts.
    appendTable(text,
                {"record", "samples", "extremes used", "offset [deg]", "at [s]", "drift [deg/s]", "noise [deg]", "R^2",
                 "rms [deg]"},
                rows);
    text += '\n';

    const rolldamp::DecayCoefficients& fit = result.fit;
    // Each line gives a name, a value, a unit and a description to appendQuantity, whose layout
    // lives in report_lines.
    appendQuantity(text, "Tn", fit.naturalPeriod, "s", "natural roll period, 2 pi / omega_n");
    appendQuantity(text, "Td", result.dampedPeriod, "s", "damped period, from the extremes' times");
    appendQuantity(text, "alpha", fit.alpha, "1/s", "linear decay coefficient, B1 / (2 (I44 + A44))");
    appendQuantity(text, "beta", fit.beta, "1/rad", "quadratic decay coefficient, B2 / (I44 + A44)");
    // a has no unit, so it goes in as text already at six significant digits, and its description
    // continues on b's line.
    appendQuantity(text, "a", g6(fit.extinctionA), "decrement per half cycle a phi_m + b phi_m^2 [rad],");
    appendQuantity(text, "b", fit.extinctionB, "1/rad", "phi_m the mean of two successive extremes [rad]");
    appendQuantity(text, "R^2", fmt::format("{:.6f}", result.rSquared),
                   fmt::format("of the equation's fit to the records, rms residual {:.3g} deg", result.rmsResidualDeg));
    appendQuantity(text, "range", fmt::format("{:.3g} to {:.3g} deg", result.smallestAmplitudeDeg,
                                               result.largestAmplitudeDeg),
                   "amplitudes of the extremes used");
    // The extinction-curve fit is listed apart from the equation's fit, with the number of
    // extinction points it was fitted to.
    const rolldamp::DecayCoefficients& peak = result.extinctionFit;
    fmt::format_to(out,
                   "\nThe extinction curve alone ({} pairs of extremes, the start of the fit): alpha {:.6g} 1/s,\n"
                   "beta {:.6g} 1/rad, a {:.6g}, b {:.6g} 1/rad, Tn {:.6g} s\n",
                   result.extinction.size(), peak.alpha, peak.beta, peak.extinctionA, peak.extinctionB,
                   peak.naturalPeriod);

    // Both are needed: the particulars, GM and density come from input.ship, and the damping comes
    // from result.dimensional.
    if (result.dimensional && input.ship) {
        const rolldamp::DecayDimensional& d = *result.dimensional;
        const rolldamp::Particulars& p = input.ship->particulars;
        fmt::format_to(out, "\nShip     Lpp {:g} m, Lpp/B {:g}, B/d {:g}, Cb {:g}, Cm {:g}, OG/d {:g}\n", p.Lpp,
                       p.LppOverB, p.BOverD, p.Cb, p.Cm, p.OGOverD);
        if (p.hasBilgeKeels)
            fmt::format_to(out, "         bilge keels lBK/Lpp {:g}, bBK/B {:g}\n", p.lBKOverLpp, p.bBKOverB);
        else
            fmt::format_to(out, "         no bilge keels\n");
        fmt::format_to(out, "         volume {:.6g} m^3, GM {:g} m, rho {:g} kg/m^3, speed {:g} m/s\n\n",
                       d.displacementVolume, input.ship->metacentricHeight, input.ship->waterDensity, p.speed);
        appendQuantity(text, "C44", d.restoring, "N m/rad", "restoring, rho g volume GM");
        appendQuantity(text, "I44+A44", d.rollInertia, "kg m^2", "roll inertia with added inertia, C44 / omega_n^2");
        appendQuantity(text, "B1", d.linearDamping, "N m s/rad", "linear damping, measured");
        appendQuantity(text, "B2", d.quadraticDamping, "N m s^2/rad^2", "quadratic damping, measured");
        appendQuantity(text, "B1 pred", d.prediction.linearDamping, "N m s/rad",
                       fmt::format("the method's, fitted over {:g} to {:g} deg", d.prediction.fitFromDeg,
                                   d.prediction.fitToDeg));
        appendQuantity(text, "B2 pred", d.prediction.quadraticDamping, "N m s^2/rad^2", "the method's");
        // Clearing reuses the vector; the record rows were already written into text.
        rows.clear();
        for (const rolldamp::DecayComparisonRow& row : d.comparison)
            rows.push_back({g6(row.rollDeg), g6(row.B44), g6(row.predictedB44), fmt::format("{:.3f}", row.ratio),
                            g6(row.zeta), g6(row.B44HAT), g6(row.predictedB44HAT)});
        appendTable(text,
                    {"roll [deg]", "B44 [N m s/rad]", "predicted", "ratio", "zeta", "B44HAT", "predicted"}, rows);
    }
    // Warnings go through the same refusal text as the errors, with the same escaped file names.
    if (!result.warnings.empty()) {
        text += '\n';
        for (const rolldamp::DecayMessage& warning : result.warnings)
            fmt::format_to(out, "warning: {}\n", decayRefusalText(warning, report.files));
    }
    return text;
}
