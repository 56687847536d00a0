#pragma once

// rolldamp/inputs.h: the inputs of the model and of its fit, as every front end names them.
// One table gives each input its name in the tools (the option --<name> and the column of a
// cases file or a CSV), its Python keyword, its symbol and unit, and the line that describes
// it; the tools, the Python package and the web page take their names from here, so that a
// name is spelled once. The rules each input must meet are beside it: findInvalidValue.

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace rolldamp {

// The ten particulars every ship has come first, in the order of struct Particulars; then the
// settings that turn the non-dimensional damping into what a solver takes; last the ship's
// speed, in either of its two forms. The speed is a member of Particulars (its last) but
// optional, 0 when not given, so it stays out of the block of the first kParticularCount
// and the indices of the particulars and of the settings do not move for it;
// findNonPhysical and findInvalidFitInput check it on their own.
enum class Input : unsigned char {
    Lpp,
    LppOverB,
    BOverD,
    Cb,
    Cm,
    OGOverD,
    Roll,
    Period,
    BilgeKeelLength,
    BilgeKeelBreadth,
    MetacentricHeight,
    NaturalPeriod,
    WaterDensity,
    FitRange,
    Amplitudes,
    Speed,   // Particulars::speed
    Froude,  // the speed as a Froude number: a front end turns it into Speed (speedFromFroude)
};

struct InputName {
    Input input;
    std::string_view name;         // the tools' option --<name> and column <name>
    std::string_view keyword;      // the Python keyword
    std::string_view symbol;       // short symbol for chart titles and reports (UTF-8)
    std::string_view unit;         // "m", "deg", "s", "kg/m^3", "m/s"; empty for a ratio
    std::string_view description;  // what the value is, with its unit, for help texts
    bool optional;                 // false: every ship must have it where the input is taken
};

// clang-format off: one input a line
inline constexpr std::array<InputName, 17> kInputs{{
    {Input::Lpp, "lpp", "lpp", "Lpp", "m", "length between perpendiculars Lpp [m]", false},
    {Input::LppOverB, "lpp-b", "lpp_b", "Lpp/B", "", "ratio of length to breadth Lpp/B", false},
    {Input::BOverD, "b-d", "b_d", "B/d", "", "ratio of breadth to draft B/d", false},
    {Input::Cb, "cb", "cb", "Cb", "", "block coefficient Cb", false},
    {Input::Cm, "cm", "cm", "Cm", "", "midship section coefficient Cm", false},
    {Input::OGOverD, "og-d", "og_d", "OG/d", "",
     "ratio of centre of gravity to draft OG/d (downward positive)", false},
    {Input::Roll, "roll", "roll", "\xCF\x86", "deg", "roll amplitude [deg]", false},
    {Input::Period, "period", "period", "Tw", "s", "wave period Tw [s]", false},
    {Input::BilgeKeelLength, "bk-length", "bk_length", "lBK/Lpp", "",
     "ratio of bilge keel length to ship length lBK/Lpp", true},
    {Input::BilgeKeelBreadth, "bk-breadth", "bk_breadth", "bBK/B", "",
     "ratio of bilge keel breadth to ship breadth bBK/B", true},
    {Input::MetacentricHeight, "gm", "gm", "GM", "m", "metacentric height GM [m]", false},
    {Input::NaturalPeriod, "natural-period", "natural_period", "Tn", "s",
     "natural roll period Tn [s]", true},
    {Input::WaterDensity, "rho", "rho", "\xCF\x81", "kg/m^3", "water density [kg/m^3]", true},
    {Input::FitRange, "fit-range", "fit_range", "", "deg",
     "roll amplitudes FROM:TO [deg] of the fit", true},
    {Input::Amplitudes, "amplitudes", "amplitudes", "\xCF\x86" "a", "deg",
     "roll amplitudes [deg] of the fit's table", true},
    {Input::Speed, "speed", "speed", "U", "m/s", "ship speed ahead U [m/s]", true},
    {Input::Froude, "froude", "froude", "Fn", "",
     "Froude number Fn = U / sqrt(g Lpp) of the speed ahead", true},
}};
// clang-format on

// The particulars every ship has are the first kParticularCount inputs; the bilge keel
// ratios, the last two of them, come as a pair: both or neither. The speed, optional, is
// not among them (Input::Speed).
inline constexpr std::size_t kParticularCount = 10;
inline constexpr std::size_t kFirstBilgeKeelInput = 8;

constexpr std::size_t indexOf(Input input) { return static_cast<std::size_t>(input); }
constexpr const InputName& inputName(Input input) { return kInputs[indexOf(input)]; }
constexpr std::string_view nameOf(Input input) { return kInputs[indexOf(input)].name; }

// The input the tools call `name`, if any.
constexpr std::optional<Input> inputNamed(std::string_view name) {
    for (const InputName& entry : kInputs)
        if (entry.name == name) return entry.input;
    return std::nullopt;
}

// Whether a ship has bilge keels, from what a front end was given for the two bilge keel
// ratios, NaN standing for a ratio not given (an empty field, an option left out, None in
// Python): a ratio given means bilge keels. One without the other is no ship at all; the
// front end refuses it with findHalfBilgeKeelPair's reason. (The console dialogue asks a
// yes or no question instead and then both ratios.)
constexpr bool isGiven(double ratio) { return ratio == ratio; }
constexpr bool bilgeKeelsGiven(double lengthRatio, double breadthRatio) {
    return isGiven(lengthRatio) || isGiven(breadthRatio);
}

// An input value the model cannot give a meaningful result for, and why.
struct NonPhysicalValue {
    Input input;
    std::string_view name;    // nameOf(input)
    std::string_view reason;  // completes "<name> ...", e.g. "must be a finite number greater than 0"
};

// The rule of one scalar input, whatever the front end: lengths, ratios, periods, GM and
// the density finite and greater than 0; OG/d finite; the roll amplitude finite and not 0
// (its sign is the side only: a roll to port damps as one to starboard, and the model takes
// its size); each amplitude of the fit's table finite and greater than 0; the speed and the
// Froude number finite and 0 or greater (the speed terms are for a ship running ahead; -0
// is 0). The fit range, a pair, has its own check (findInvalidFitRange in rolldamp/fit.h).
std::optional<NonPhysicalValue> findInvalidValue(Input input, double value);

// The bilge keel ratio missing when only one of the two is given (NaN: not given, as for
// bilgeKeelsGiven), named as its input.
std::optional<NonPhysicalValue> findHalfBilgeKeelPair(double lengthRatio, double breadthRatio);

}  // namespace rolldamp
