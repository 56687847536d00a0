#pragma once

// The ship and its condition as every tool takes them on its command line: one option
// --<name> for each input of the library's table (rolldamp::kInputs), each tool choosing
// which inputs it takes and whether an input takes one number or VALUES (a number, a comma
// list or ranges: io/value_set.h). Reading them applies the library's rules once for every
// tool: the bilge keel ratios come as a pair, the speed is given as a speed or a Froude
// number (not both), checked as typed and turned into a speed with the ship's Lpp.
// Registering them with the option parser is io/cli_arguments.h's.

#include <array>
#include <cstddef>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "rolldamp/io/cases_file.h"
#include "rolldamp/damping.h"
#include "rolldamp/fit.h"

namespace rolldamp::io {

// How an input's option takes its value.
enum class OptionForm {
    Number,  // one number: NUMBER
    Values,  // VALUES: a number, a comma list or ranges start:stop:step
};

// The sections of a tool's --help that list the inputs.
inline constexpr std::string_view kParticularsSection = "Particulars";
inline constexpr std::string_view kConditionSection = "Condition";

// An input a tool takes as the option --<name>: its help line is the library's description
// followed by note.
struct InputOption {
    rolldamp::Input input;
    OptionForm form = OptionForm::Number;
    std::string_view note = {};                    // " (1025)", " (required)"
    std::string_view section = kConditionSection;  // where --help lists it
};

// The options of the particulars every ship has, in the order of rolldamp::kInputs, each
// taking form and listed under kParticularsSection; without the roll amplitude and the wave
// period (N = kParticularCount - 2) for a tool that sets them itself.
template <std::size_t N>
constexpr std::array<InputOption, N> particularOptions(OptionForm form) {
    static_assert(N == rolldamp::kParticularCount || N == rolldamp::kParticularCount - 2);
    std::array<InputOption, N> options{};
    std::size_t n = 0;
    for (std::size_t i = 0; i < rolldamp::kParticularCount; ++i) {
        const rolldamp::Input input = rolldamp::kInputs[i].input;
        const bool setByTool = input == rolldamp::Input::Roll || input == rolldamp::Input::Period;
        if (N == rolldamp::kParticularCount || !setByTool)
            options[n++] = {input, form, {}, kParticularsSection};
    }
    return options;
}

// A tool's input options: the particulars', then those of its condition.
template <std::size_t N, std::size_t M>
constexpr std::array<InputOption, N + M> withCondition(
    const std::array<InputOption, N>& particulars, const InputOption (&condition)[M]) {
    std::array<InputOption, N + M> options{};
    for (std::size_t i = 0; i < N; ++i) options[i] = particulars[i];
    for (std::size_t i = 0; i < M; ++i) options[N + i] = condition[i];
    return options;
}

// "--lpp": the option of an input.
std::string optionName(rolldamp::Input input);

// The text typed for each input option given. The command line layer refuses an option
// given more than once, so each has one text.
using TypedInputs = std::map<rolldamp::Input, std::string>;

// The first input of the tool's that the library calls required and that is not given.
std::optional<rolldamp::Input> firstMissing(const TypedInputs& typed,
                                            std::span<const InputOption> inputs);

// The one number typed for an input: throws InputError "<option>: '<text>' is not a finite
// decimal number".
double typedNumber(const TypedInputs& typed, rolldamp::Input input);

// The particulars given among the tool's inputs, one number each (a bilge keel ratio not
// given is NaN for the pair rule). Refuses half a bilge keel pair with the library's reason
// ("--bk-breadth is missing: bilge keels take both bk-length and bk-breadth, or neither");
// without bilge keels their ratios are 0. The speed is left at rest (readShipSpeed).
rolldamp::Particulars readParticulars(const TypedInputs& typed,
                                      std::span<const InputOption> inputs);

// Whether bilge keels are given, by the library's rule over the first value of each ratio
// (NaN: the option not given); throws InputError for half a pair, as readParticulars does.
bool bilgeKeelPairGiven(double lengthRatio, double breadthRatio);

// The form in which the speed is given: Input::Speed, Input::Froude, or nothing (at rest).
// Throws InputError "give --speed or --froude, not both".
std::optional<rolldamp::Input> speedFormGiven(const TypedInputs& typed);

// The ship's speed from --speed or --froude, one number each, by rolldamp::shipSpeed with
// Lpp: refused by rolldamp::findInvalidShipSpeed (the value typed, then Lpp, since the speed
// is made of it). Nothing when neither is given: at rest.
std::optional<ShipSpeed> readShipSpeed(const TypedInputs& typed, double Lpp);

// The ship as rolldamp-fit takes it, and every tool that evaluates the damping at the natural
// roll period (rolldamp-response): the particulars but the roll amplitude and the wave
// period, which the fit sets itself, then GM, the natural period, rho and the speed.
inline constexpr auto kFitShipOptions = withCondition(
    particularOptions<rolldamp::kParticularCount - 2>(OptionForm::Number),
    {{rolldamp::Input::MetacentricHeight, OptionForm::Number, " (required)"},
     {rolldamp::Input::NaturalPeriod, OptionForm::Number, " (default: IMO estimate)"},
     {rolldamp::Input::WaterDensity, OptionForm::Number, " (1025)"},
     {rolldamp::Input::Speed, OptionForm::Number, " (0: at rest)"},
     {rolldamp::Input::Froude, OptionForm::Number, ", instead of the speed"}});

// Reads that ship into input, in this order: the particulars, GM, rho when given, the speed,
// the natural period when given (else the IMO estimate's flag stays off). Throws InputError
// "<option> is required<missingNote>" for the first required option not given, and the
// readers' refusals. The Froude number of the speed given (as typed when given as one);
// nothing at rest.
std::optional<double> readFitShip(const TypedInputs& typed, rolldamp::FitInput& input,
                                  std::string_view missingNote);

}  // namespace rolldamp::io
