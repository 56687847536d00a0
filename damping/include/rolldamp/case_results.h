#pragma once

// rolldamp/case_results.h: the results of one case as every front end shows them. The sweep's
// CSV, the Python package and the web page list the same values under the same names, and
// flag a case with the same warnings; they are written here once.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

#include "rolldamp/damping.h"

namespace rolldamp {

// The keys every result shares, whichever tool writes it (rolldamp-fit's, rolldamp-decay's
// and rolldamp-response's JSON, Python's dicts, the CSV's last column): named here once, so
// that a front end walking a result's table spells none of them.
inline constexpr std::string_view kInputsKey = "inputs";      // the inputs, by the options' names
inline constexpr std::string_view kWarningsKey = "warnings";  // a list of kMessageKeys objects;
                                                              // a CSV's codes joined by ';'
inline constexpr std::string_view kUnitsKey = "units";        // the unit of every number, by key
// A warning or a refusal: its code, for a program to test, and one sentence for a person.
inline constexpr std::string_view kCodeKey = "code";
inline constexpr std::string_view kMessageKey = "message";
inline constexpr std::array<std::string_view, 2> kMessageKeys{kCodeKey, kMessageKey};

// What turns the non-dimensional damping into SI: the water density, and with a metacentric
// height the fraction of critical damping.
struct DimensionalSettings {
    double waterDensity = kSeaWaterDensity;  // rho [kg/m^3]
    std::optional<double> metacentricHeight;  // GM [m]; zeta is NaN without it
};

// When a front end lists a result column.
enum class ResultShown : unsigned char {
    Always,
    WithMetacentricHeight,  // zeta: only with DimensionalSettings::metacentricHeight
    AtSpeed,                // only for a run given a speed, after the speed columns (0 at rest)
};

struct ResultColumn {
    std::string_view name;
    std::string_view unit;  // "1" for a pure number
    std::string_view meaning;
    ResultShown shown = ResultShown::Always;
};

// In the order of the sweep's CSV columns; zeta, which needs GM, then the hull lift, which
// the sweep writes after its speed columns only when a speed is given (so that every column
// of a run at rest keeps its place).
inline constexpr std::array<ResultColumn, 12> kResultColumns{{
    {"breadth", "m", "B = Lpp / (Lpp/B)"},
    {"draft", "m", "d = B / (B/d)"},
    {"omega", "rad/s", "wave circular frequency 2 pi / Tw, with the method's 2 pi"},
    {"omegaHat", "1", "non-dimensional frequency omega sqrt(B / 2g)"},
    {"BFHAT", "1", "skin friction"},
    {"BWHAT", "1", "wave making"},
    {"BEHAT", "1", "eddy making of the hull"},
    {"BBKHAT", "1", "bilge keels"},
    {"B44HAT", "1", "total non-dimensional roll damping"},
    {"B44", "N m s/rad", "equivalent linear roll damping at rho"},
    {"zeta", "1", "fraction of critical damping when the natural period is the wave period",
     ResultShown::WithMetacentricHeight},
    {"BLHAT", "1", "hull lift; +0 at rest", ResultShown::AtSpeed},
}};

// Whether column is listed for these settings (withSpeed: the run was given a speed).
constexpr bool isResultShown(const ResultColumn& column, const DimensionalSettings& settings,
                             bool withSpeed) {
    switch (column.shown) {
        case ResultShown::WithMetacentricHeight: return settings.metacentricHeight.has_value();
        case ResultShown::AtSpeed: return withSpeed;
        default: return true;
    }
}

using ResultValues = std::array<double, kResultColumns.size()>;

// The values of kResultColumns for one case, zeta NaN without a metacentric height; derived
// and damping are those of particulars.
ResultValues resultValues(const Particulars& particulars, const Derived& derived,
                          const DampingComponents& damping, const DimensionalSettings& settings);

// The most characters caseWarnings writes.
inline constexpr std::size_t kCaseWarningsCapacity = 512;

// The warnings of one case, short names joined by ';': the ranges of validity the case lies
// outside of (as kValidityRanges names them), each component below zero as NAME<0 (see
// negativeComponents), then each result that is not finite as NAME=nan, NAME=inf or
// NAME=-inf in the order of kResultColumns (zeta only with a metacentric height, the hull
// lift BLHAT whether or not a speed is given: +0 at rest). An empty text is a finite case inside every range (the Froude number's among them)
// with no negative component. Writes at first, which must have room for
// kCaseWarningsCapacity characters, and returns the end of what was written.
char* writeCaseWarnings(char* first, const Particulars& particulars, const Derived& derived,
                        const DampingComponents& damping, const ResultValues& values,
                        const DimensionalSettings& settings);

std::string caseWarnings(const Particulars& particulars, const Derived& derived,
                         const DampingComponents& damping, const DimensionalSettings& settings);

}  // namespace rolldamp
