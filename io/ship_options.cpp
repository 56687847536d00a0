/*
 * Turns typed command-line inputs, keyed by rolldamp::Input, into the library's ship description.
 * readFitShip first checks the required options. It then fills the particulars through the
 * member-pointer table, followed by the metacentric height, the optional water density and natural
 * period, and a speed given either as speed or as Froude number. Each refusal from the library's
 * checks becomes an InputError naming the option. A number is read from its typed text only when
 * it is used.
 */
#include "rolldamp/io/ship_options.h"

#include <limits>

#include "rolldamp/io/input_error.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/value_set.h"

namespace rolldamp::io {

std::string optionName(rolldamp::Input input) {
    return "--" + std::string(rolldamp::nameOf(input));
}

// Inputs that the library's table marks optional are skipped. The first required input absent from
// typed, in the order of inputs, is returned, so the message names a single option.
std::optional<rolldamp::Input> firstMissing(const TypedInputs& typed,
                                            std::span<const InputOption> inputs) {
    for (const InputOption& option : inputs)
        if (!rolldamp::inputName(option.input).optional && !typed.count(option.input))
            return option.input;
    return std::nullopt;
}

double typedNumber(const TypedInputs& typed, rolldamp::Input input) {
    return readOptionNumber(optionName(input), typed.at(input));
}

bool bilgeKeelPairGiven(double lengthRatio, double breadthRatio) {
    // A refusal from the library's pair check becomes an InputError whose text begins with the
    // option's "--".
    if (const auto refused = rolldamp::findHalfBilgeKeelPair(lengthRatio, breadthRatio))
        throw InputError("--" + refusalText(*refused));
    return rolldamp::bilgeKeelsGiven(lengthRatio, breadthRatio);
}

rolldamp::Particulars readParticulars(const TypedInputs& typed,
                                      std::span<const InputOption> inputs) {
    rolldamp::Particulars ship;
    // NaN stands for a ratio not given, as the library's pair rule reads it.
    ship.lBKOverLpp = ship.bBKOverB = std::numeric_limits<double>::quiet_NaN();
    // Only inputs whose index falls below kParticularCount map to a Particulars field through
    // kParticularFields. Inputs not typed keep the default-constructed value, or NaN for the two
    // ratios.
    for (const InputOption& option : inputs)
        if (rolldamp::indexOf(option.input) < rolldamp::kParticularCount &&
            typed.count(option.input))
            ship.*rolldamp::kParticularFields[rolldamp::indexOf(option.input)] =
                typedNumber(typed, option.input);
    ship.hasBilgeKeels = bilgeKeelPairGiven(ship.lBKOverLpp, ship.bBKOverB);
    // Without bilge keels both ratios become 0 instead of staying NaN, so no NaN ratio leaves this
    // function.
    if (!ship.hasBilgeKeels) ship.lBKOverLpp = ship.bBKOverB = 0.0;
    return ship;
}

std::optional<rolldamp::Input> speedFormGiven(const TypedInputs& typed) {
    // The library decides the form from which of the two options were typed. Both forms together
    // are refused here, and any other result gives no speed.
    switch (rolldamp::speedFormGiven(typed.count(rolldamp::Input::Speed) > 0,
                                     typed.count(rolldamp::Input::Froude) > 0)) {
        case rolldamp::SpeedForm::Speed: return rolldamp::Input::Speed;
        case rolldamp::SpeedForm::Froude: return rolldamp::Input::Froude;
        case rolldamp::SpeedForm::Both:
            throw InputError("give " + optionName(rolldamp::Input::Speed) + " or " +
                             optionName(rolldamp::Input::Froude) + ", not both");
        default: return std::nullopt;
    }
}

std::optional<ShipSpeed> readShipSpeed(const TypedInputs& typed, double Lpp) {
    const std::optional<rolldamp::Input> form = speedFormGiven(typed);
    if (!form) return std::nullopt;
    const double value = typedNumber(typed, *form);
    // The refusal shows the typed text of the input it names, escaped and cut at 60 characters. If
    // that input was not typed, only the option and the reason appear.
    if (const auto refused = rolldamp::findInvalidShipSpeed(*form, value, Lpp)) {
        const auto shown = typed.find(refused->input);
        throw InputError(optionRefusalText(
            shown == typed.end() ? std::string() : escapeForMessage(shown->second, 60), *refused));
    }
    return rolldamp::shipSpeed(*form, value, Lpp);
}

std::optional<double> readFitShip(const TypedInputs& typed, rolldamp::FitInput& input,
                                  std::string_view missingNote) {
    if (const auto missing = firstMissing(typed, kFitShipOptions))
        throw InputError(optionName(*missing) + " is required" + std::string(missingNote));
    input.particulars = readParticulars(typed, kFitShipOptions);
    input.metacentricHeight = typedNumber(typed, rolldamp::Input::MetacentricHeight);
    if (typed.count(rolldamp::Input::WaterDensity))
        input.waterDensity = typedNumber(typed, rolldamp::Input::WaterDensity);
    const std::optional<ShipSpeed> speed = readShipSpeed(typed, input.particulars.Lpp);
    // Only the speed goes into the particulars, and the Froude number is returned on its own.
    // nullopt means no speed was given, and particulars.speed then keeps its default.
    if (speed) input.particulars.speed = speed->speed;
    if (typed.count(rolldamp::Input::NaturalPeriod)) {
        input.hasNaturalPeriod = true;
        input.naturalPeriod = typedNumber(typed, rolldamp::Input::NaturalPeriod);
    }
    if (!speed) return std::nullopt;
    return speed->froude;
}

}  // namespace rolldamp::io
