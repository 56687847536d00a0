// The reports of rolldamp-response: the figures under the names of rolldamp/response.h's
// tables, so that the report reads as the JSON does.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>

#include "response/response_output.h"

using rolldamp::SeaStateKey;
using rolldamp::SeaStateResult;
using rolldamp::SeaStateValue;

namespace {

// The ship's and the damping's lines every report starts with.
void appendShip(std::string& text, const ResponseRequest& request, const rolldamp::RollModel& model) {
    const rolldamp::Particulars& p = request.ship.ship.particulars;
    auto out = std::back_inserter(text);
    // {:g} prints at most six significant digits with trailing zeros dropped; the Froude number
    // gets four.
    fmt::format_to(out, "Ship      Lpp {:g} m, Lpp/B {:g}, B/d {:g}, Cb {:g}, Cm {:g}, OG/d {:g}, GM {:g} m", p.Lpp,
                   p.LppOverB, p.BOverD, p.Cb, p.Cm, p.OGOverD, request.ship.ship.metacentricHeight);
    // The bilge keel ratios appear only when the ship has keels, and the speed and Froude number
    // only when it is moving.
    if (p.hasBilgeKeels) fmt::format_to(out, ", bilge keels {:g} and {:g}", p.lBKOverLpp, p.bBKOverB);
    if (p.speed != 0.0) fmt::format_to(out, ", U {:g} m/s (Fn {:.4g})", p.speed, request.froude);
    // The continuation line is indented under the first label and says whether Tn was estimated or
    // given.
    fmt::format_to(out, "\n          Tn {:.6g} s, {}\n", model.naturalPeriod,
                   model.naturalPeriodEstimated ? "the IMO estimate (2008 IS Code)" : "as given");
    text += model.methodDamping
                ? "Damping   the method's, as rolldamp-fit's B1 and B2 at Tn\n"
                : "Damping   as given\n";
}

// A figure that is not finite comes with a warning that says why.
void appendNumberLine(std::string& text, std::string_view name, double value, std::string_view unit) {
    if (!std::isfinite(value)) {
        // Names are padded to 32 columns so the values line up. A non-finite value prints "none"
        // in place of a number.
        fmt::format_to(std::back_inserter(text), "{:<32}none (see the warnings)\n", name);
        return;
    }
    // A space separates the value from its unit only when there is a unit.
    fmt::format_to(std::back_inserter(text), "{:<32}{:.6g}{}{}\n", name, value, unit.empty() ? "" : " ", unit);
}

void appendWarnings(std::string& text, const std::vector<rolldamp::ResponseWarning>& warnings) {
    // With no warnings, the blank separating line is left out as well.
    if (warnings.empty()) return;
    text += '\n';
    for (const rolldamp::ResponseWarning& w : warnings) text += "warning: " + w.message + '\n';
}


}  // namespace

std::string seaStateReport(const ResponseRequest& request, const rolldamp::RollModel& model,
                           const SeaStateResult& result) {
    std::string text = "Roll in irregular beam seas, one degree of freedom, by stochastic linearisation\n\n";
    auto out = std::back_inserter(text);
    fmt::format_to(out, "Sea state {} spectrum", rolldamp::nameOf(result.spectrum));
    // gamma is printed only for the JONSWAP spectrum.
    if (result.spectrum == rolldamp::SpectrumKind::Jonswap) fmt::format_to(out, ", gamma {:g}", result.gamma);
    text += '\n';
    appendShip(text, request, model);
    text += '\n';
    for (const SeaStateKey& key : rolldamp::kSeaStateKeys) {
        if (!rolldamp::seaStateKeyShown(key, request.settings)) continue;
        // A unit of "1" is passed as empty, so dimensionless figures print bare.
        if (key.value == SeaStateValue::Number || key.value == SeaStateValue::Optional)
            appendNumberLine(text, key.name, result.*key.field, key.unit == "1" ? "" : key.unit);
        else if (key.value == SeaStateValue::Iterations)
            fmt::format_to(out, "{:<32}{} ({} integrand evaluations)\n", key.name, result.iterations,
                           result.integrandEvaluations);
    }
    // Each realisation's standard deviation is listed to four significant digits, and
    // "realisation" takes an s unless there is exactly one.
    if (request.settings.simulate) {
        fmt::format_to(out, "\nSimulated roll std [deg], {} realisation{} of {:g} s, seed {}:\n ",
                       result.simulatedRollStdDegs.size(), result.simulatedRollStdDegs.size() == 1 ? "" : "s",
                       result.duration, request.settings.seed);
        for (const double sigma : result.simulatedRollStdDegs) fmt::format_to(out, " {:.4g}", sigma);
        text += '\n';
    }
    appendWarnings(text, result.warnings);
    return text;
}

std::string scatterReport(const ResponseRequest& request, const rolldamp::RollModel& model,
                          const rolldamp::ScatterResult& result) {
    std::string text = "Roll in a table of sea states, one degree of freedom, by stochastic linearisation\n\n";
    auto out = std::back_inserter(text);
    fmt::format_to(out, "Table     {}: {} sea states, {:g} occurrences, {} spectrum\n", request.scatterName,
                   result.states.size(), result.totalOccurrences, rolldamp::nameOf(request.seaState.spectrum));
    appendShip(text, request, model);
    text += '\n';
    // On ties, max_element keeps the first, so the earliest row with the largest roll is reported.
    const auto largest = std::max_element(result.states.begin(), result.states.end(),
                                          [](const SeaStateResult& a, const SeaStateResult& b) {
                                              return a.rollStdDeg < b.rollStdDeg;
                                          });
    // at is zero-based, and the line adds 1 so rows count from 1.
    const std::size_t at = static_cast<std::size_t>(largest - result.states.begin());
    for (const SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.field == &SeaStateResult::rollStdDeg)
            fmt::format_to(out, "largest {} {:.6g} {} at hs {:g} m, tz {:g} s (row {})\n", key.name,
                           largest->rollStdDeg, key.unit, largest->significantWaveHeight,
                           largest->zeroCrossingPeriod, at + 1);
        else if (key.field == &SeaStateResult::exceedanceProbability && request.settings.hasRollLimit)
            fmt::format_to(out, "{} {:.6g}, weighted by the occurrences, of {:g} deg within {:g} s\n", key.name,
                           result.exceedanceProbability, request.settings.rollLimitDeg, request.settings.duration);
    // Each warning once, with the number of states it concerns.
    std::map<std::string, std::pair<std::string, std::size_t>> warnings;
    // The map groups warnings by code while order records first appearances, so warnings print in
    // the states' order rather than in the map's sorted order.
    std::vector<std::string> order;
    for (const SeaStateResult& state : result.states)
        for (const rolldamp::ResponseWarning& w : state.warnings) {
            // try_emplace keeps the first message seen for a code, and later ones only raise the
            // count. A code repeated within one state counts once per repetition.
            auto [entry, added] = warnings.try_emplace(w.code, w.message, 0);
            if (added) order.push_back(w.code);
            ++entry->second.second;
        }
    if (!order.empty()) text += '\n';
    for (const std::string& code : order) {
        const auto& [message, count] = warnings.at(code);
        // A count equal to the number of states prints with no note; 3 of 10 prints " (3 of the
        // sea states)".
        fmt::format_to(out, "warning: {}{}\n", message,
                       count == result.states.size() ? std::string()
                                                     : fmt::format(" ({} of the sea states)", count));
    }
    return text;
}
