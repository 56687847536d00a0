/*
 * Checks the decay analysis settings and ship against their allowed ranges, returning the
 * setting's name and a reason on the first failure. The ship check reuses the fit's input check.
 */
#include <cmath>
#include <optional>

#include "rolldamp/decay.h"

namespace rolldamp {

std::optional<InvalidDecaySetting> findInvalidDecaySetting(DecaySetting setting, double value) {
    const auto invalid = [setting](std::string_view reason) {
        return InvalidDecaySetting{setting, decaySettingName(setting).name, reason};
    };
    switch (setting) {
        case DecaySetting::MinAmplitude:
            // Written so that NaN fails: an extreme is compared with it.
            if (!(value > 0.0 && value < 180.0)) return invalid("must be greater than 0 and below 180 deg");
            return std::nullopt;
        case DecaySetting::Skip:
            static_assert(kDecayMostSkippedHalfCycles == 1'000'000, "the reason below names it");
            // NaN and infinity fail these comparisons. The floor test accepts 3 and refuses 2.5.
            if (!(value >= 0.0 && value <= kDecayMostSkippedHalfCycles && value == std::floor(value)))
                return invalid("must be a whole number of half cycles from 0 to 1000000");
            return std::nullopt;
    }
    // A setting outside the listed cases is accepted.
    return std::nullopt;
}

std::optional<NonPhysicalValue> findInvalidDecayShip(const DecayShip& ship) {
    FitInput check;
    check.particulars = ship.particulars;
    check.metacentricHeight = ship.metacentricHeight;
    check.waterDensity = ship.waterDensity;
    // Because a period is given, findInvalidFitInput checks it instead of the IMO estimate, so a
    // long ship whose estimate is not positive is not refused.
    check.hasNaturalPeriod = true;
    check.naturalPeriod = 1.0;  // measured, so not the ship's to get wrong
    return findInvalidFitInput(check);
}

}  // namespace rolldamp
