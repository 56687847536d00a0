/*
 * Builds the plain-text report of one fit as a single string, in reading order. First come a
 * heading, the ship's particulars with the derived breadth, draft and volume, and a speed line
 * when there is a speed. Then come the fitted quantities through appendQuantity, the IMO period
 * note when the period was estimated, and appendTable with the warnings. The back_inserter and +=
 * both append to the same string, so the order of the calls is the order of the report.
 */
#include "fit/fit_report.h"

#include <fmt/format.h>

#include <algorithm>
#include <string>
#include <vector>

#include "rolldamp/io/report_lines.h"

using rolldamp::io::appendQuantity;

namespace {

// The table of the method and the fit per amplitude. Each column is as wide as its usual
// width or, for longer numbers, its longest number and a blank, so that the columns stay
// apart and aligned whatever the numbers.
void appendTable(std::string& text, const std::vector<rolldamp::FitTableRow>& rows) {
    // Each column pairs its heading with a pointer to a row field, so one loop formats every field
    // of every row. The width starts at the column's usual width and only grows.
    struct Column {
        const char* heading;
        double rolldamp::FitTableRow::*field;
        std::size_t width;
    };
    Column columns[] = {
        {"roll [deg]", &rolldamp::FitTableRow::rollDeg, 10},
        {"B44HAT", &rolldamp::FitTableRow::B44HAT, 13},
        {"B44 [N m s/rad]", &rolldamp::FitTableRow::B44, 17},
        {"fit [N m s/rad]", &rolldamp::FitTableRow::B44Fit, 17},
        {"zeta", &rolldamp::FitTableRow::zeta, 12},
        {"N [1/deg]", &rolldamp::FitTableRow::N, 12},
    };
    // Cells are formatted before anything is written, because a column's final width is known only
    // after its longest cell has been seen.
    std::vector<std::vector<std::string>> cells(rows.size());
    for (std::size_t r = 0; r < rows.size(); ++r)
        for (Column& column : columns) {
            cells[r].push_back(fmt::format("{:.6g}", rows[r].*column.field));
            // The first column has nothing to its left, so it needs no separating blank. For
            // example, a zeta of -1.23457e-05 gives a 12-character cell, and 12 + 1 widens the
            // zeta column from 12 to 13.
            const std::size_t blank = &column == &columns[0] ? 0 : 1;
            column.width = std::max(column.width, cells[r].back().size() + blank);
        }
    auto out = std::back_inserter(text);
    // The blank line separates the table from the quantities above it.
    text += '\n';
    for (const Column& column : columns)
        fmt::format_to(out, "{:>{}}", column.heading, column.width);
    text += '\n';
    for (const std::vector<std::string>& row : cells) {
        // Every row holds one cell per column, so c also indexes columns.
        for (std::size_t c = 0; c < row.size(); ++c)
            fmt::format_to(out, "{:>{}}", row[c], columns[c].width);
        text += '\n';
    }
}

}  // namespace

std::string formatFitReport(const rolldamp::FitInput& input, const rolldamp::FitResult& result,
                            double froude) {
    const rolldamp::Particulars& p = input.particulars;
    std::string text;
    auto out = std::back_inserter(text);
    fmt::format_to(out,
                   "Roll damping at the natural period, about the longitudinal axis through the "
                   "centre of gravity\n\n");
    fmt::format_to(out, "Ship     Lpp {:g} m, Lpp/B {:g}, B/d {:g}, Cb {:g}, Cm {:g}, OG/d {:g}\n",
                   p.Lpp, p.LppOverB, p.BOverD, p.Cb, p.Cm, p.OGOverD);
    if (p.hasBilgeKeels)
        fmt::format_to(out, "         bilge keels lBK/Lpp {:g}, bBK/B {:g}\n", p.lBKOverLpp,
                       p.bBKOverB);
    else
        fmt::format_to(out, "         no bilge keels\n");
    fmt::format_to(
        out, "         B {:.6g} m, d {:.6g} m, volume {:.6g} m^3, GM {:g} m, rho {:g} kg/m^3\n\n",
        result.breadth, result.draft, result.displacementVolume, input.metacentricHeight,
        input.waterDensity);
    // Any speed other than exactly 0.0 counts as at speed.
    const bool atSpeed = p.speed != 0.0;
    if (atSpeed) {
        // The blank line above ends the ship's lines: the speed goes before it.
        text.pop_back();
        fmt::format_to(out, "         speed U {:g} m/s ({:.4g} kn), Fn {:.4g}\n\n", p.speed,
                       p.speed / rolldamp::kMetresPerSecondPerKnot, froude);
    }

    appendQuantity(text, "Tn", result.naturalPeriod, "s",
                   result.naturalPeriodEstimated ? "natural roll period, estimated (see below)"
                                                 : "natural roll period, as given");
    appendQuantity(text, "omega_n", result.naturalFrequency, "rad/s",
                   fmt::format("2 pi / Tn; the method's omegaHat {:.6g}", result.omegaHat));
    appendQuantity(text, "C44", result.restoring, "N m/rad", "restoring, rho g volume GM");
    appendQuantity(text, "I44+A44", result.rollInertia, "kg m^2",
                   "roll inertia with added inertia, C44 / omega_n^2");
    appendQuantity(text, "B1", result.linearDamping, "N m s/rad", "linear damping");
    // The lift's share is given as a percentage of B1: a lift part of 200 with a B1 of 800 shows
    // "25 %".
    if (atSpeed)
        appendQuantity(text, "B1 lift", result.liftDamping, "N m s/rad",
                       fmt::format("the hull lift's part of B1, {:.3g} %",
                                   100.0 * result.liftDamping / result.linearDamping));
    appendQuantity(text, "B2", result.quadraticDamping, "N m s^2/rad^2", "quadratic damping");
    // The residual is passed already formatted, as a percentage to three significant digits:
    // 0.0123 becomes "1.23 %".
    appendQuantity(text, "residual", fmt::format("{:.3g} %", 100.0 * result.fitMaxRelativeResidual),
                   fmt::format("largest relative difference of the fit over {:g} to {:g} deg",
                               result.fitFromDeg, result.fitToDeg));
    appendQuantity(text, "alpha", result.alpha, "1/s", "B1 / (2 (I44 + A44))");
    appendQuantity(text, "beta", result.beta, "1/rad", "B2 / (I44 + A44)");
    // The descriptions of a and b form one sentence split across the two lines.
    appendQuantity(text, "a", fmt::format("{:.6g}", result.extinctionA),
                   "decrement per half cycle a phi_m + b phi_m^2 [rad],");
    appendQuantity(text, "b", result.extinctionB, "1/rad",
                   "phi_m the mean of two successive extremes [rad]");
    if (result.naturalPeriodEstimated)
        fmt::format_to(out,
                       "\nTn by the IMO weather criterion (2008 IS Code): 2 C B / sqrt(GM),\n"
                       "C = 0.373 + 0.023 B/d - 0.043 Lpp/100 = {:.6g}\n",
                       result.imoPeriodCoefficient);

    // The table and the warnings are each left out when empty, so no bare heading or blank line
    // appears for them.
    if (!result.amplitudes.empty()) appendTable(text, result.amplitudes);
    if (!result.warnings.empty()) {
        text += '\n';
        for (const rolldamp::FitWarning& warning : result.warnings)
            fmt::format_to(out, "warning: {}\n", warning.message);
    }
    return text;
}
