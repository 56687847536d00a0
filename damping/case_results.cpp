// The results of one case and its warnings, as the front ends list them.

#include "rolldamp/case_results.h"

#include <cmath>

#include "rolldamp/fit.h"

namespace rolldamp {

// Gathers one case's values in the order of kResultColumns, which writeCaseWarnings relies on when
// it reads values[r] beside kResultColumns[r]. The critical damping ratio is NaN when no
// metacentric height is set.
ResultValues resultValues(const Particulars& p, const Derived& derived,
                          const DampingComponents& damping, const DimensionalSettings& settings) {
    return {derived.breadth,
            derived.draft,
            derived.omega,
            derived.omegaHat,
            damping.BFHAT,
            damping.BWHAT,
            damping.BEHAT,
            damping.BBKHAT,
            damping.B44HAT,
            dimensionalDamping(damping.B44HAT, p, derived, settings.waterDensity),
            settings.metacentricHeight
                ? criticalDampingRatio(damping.B44HAT, derived, *settings.metacentricHeight)
                : std::nan(""),
            damping.BLHAT};
}

// Writes the warnings as entries joined by ";" starting at first and returns one past the last
// character written, with no terminator. The caller's buffer must have room for the whole text.
char* writeCaseWarnings(char* first, const Particulars& p, const Derived& derived,
                        const DampingComponents& damping, const ResultValues& values,
                        const DimensionalSettings& settings) {
    char* at = first;
    // Empty until the first entry, then ";", so two entries come out as "a;b".
    const char* separator = "";
    auto append = [&](std::string_view text, std::string_view suffix) {
        for (const char* c = separator; *c; ++c) *at++ = *c;
        for (const char c : text) *at++ = c;
        for (const char c : suffix) *at++ = c;
        separator = ";";
    };
    // Bit i set means validity range i is out of range; that range's name goes in with no suffix.
    const unsigned outside = outOfRangeMask(p, derived);
    for (std::size_t i = 0; i < kValidityRanges.size(); ++i)
        if (outside & (1u << i)) append(kValidityRanges[i].name, "");
    for (const std::string_view name : negativeComponents(damping)) append(name, "<0");
    // So that an empty text always means a finite case: the lift too, whether or not the
    // tool lists its column.
    for (std::size_t r = 0; r < values.size(); ++r) {
        const double value = values[r];
        if (std::isfinite(value) || !isResultShown(kResultColumns[r], settings, true)) continue;
        // The suffix tells the kind of non-finite value: "=nan", "=inf" for a positive value, or
        // "=-inf" for a negative one.
        append(kResultColumns[r].name, std::isnan(value) ? "=nan" : value > 0 ? "=inf" : "=-inf");
    }
    return at;
}

std::string caseWarnings(const Particulars& p, const Derived& derived,
                         const DampingComponents& damping, const DimensionalSettings& settings) {
    char text[kCaseWarningsCapacity];
    const ResultValues values = resultValues(p, derived, damping, settings);
    // The string runs only up to the returned end, so the rest of the uninitialised buffer is
    // never read.
    return std::string(text, writeCaseWarnings(text, p, derived, damping, values, settings));
}

}  // namespace rolldamp
