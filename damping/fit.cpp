// The fit of the method's equivalent linear damping to a linear plus quadratic roll damping,
// the decay coefficients that follow from it, and the solver files.

#include "rolldamp/fit.h"
#include "rolldamp/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace rolldamp {

namespace {

constexpr double kPi = std::numbers::pi;
constexpr double kRadiansPerDegree = kPi / 180.0;
// A moment B2 p |p| does the work over one cycle of roll at amplitude phi_a and frequency
// omega that a linear moment (8 / (3 pi)) omega phi_a B2 p does.
constexpr double kQuadraticToLinear = 8.0 / (3.0 * kPi);

std::string percent(double fraction) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, 100.0 * fraction, std::chars_format::fixed, 1)
            .ptr;
    return std::string(buffer, end) + " %";
}

bool isPositive(double value) { return std::isfinite(value) && value > 0.0; }

double naturalPeriodOf(const FitInput& input) {
    if (input.hasNaturalPeriod) return input.naturalPeriod;
    const Particulars& p = input.particulars;
    return imoNaturalRollPeriod(p.Lpp, p.Lpp / p.LppOverB, p.BOverD, input.metacentricHeight);
}

// The amplitudes the fit goes through; the last is the range's end exactly.
double fitSampleDeg(const FitInput& input, int index) {
    if (index == kFitSampleCount - 1) return input.fitToDeg;
    const double fraction = static_cast<double>(index) / (kFitSampleCount - 1);
    return input.fitFromDeg + (input.fitToDeg - input.fitFromDeg) * fraction;
}

FitWarning rangeWarning(const ValidityRange& range, double value) {
    std::string message = std::string(range.name) + " = " + shortestText(value);
    if (range.quantity == RangedQuantity::OmegaHat)
        message += " at the natural period lies above the method's limit " + shortestText(range.upper);
    else
        message += " lies outside the method's range of validity " + shortestText(range.lower) +
                   " to " + shortestText(range.upper);
    return {std::string(range.name), message};
}

// The number right-aligned in a field of 14 characters, as HydroDyn's sample files lay out
// their matrices; a wider number still gets a blank before it, since HydroDyn splits on
// blanks.
void appendField(std::string& text, double value) {
    const std::string number = shortestText(value);
    text.append(number.size() < 14 ? 14 - number.size() : 1, ' ');
    text += number;
}

// Six lines of six numbers, only the roll-roll element non-zero; the first line followed by
// the label when there is one.
void appendRollMatrix(std::string& text, double rollRoll, std::string_view label) {
    for (int row = 0; row < 6; ++row) {
        for (int column = 0; column < 6; ++column)
            appendField(text, row == 3 && column == 3 ? rollRoll : 0.0);
        if (row == 0 && !label.empty()) {
            text += "   ";
            text += label;
        }
        text += '\n';
    }
}

}  // namespace

double imoRollPeriodCoefficient(double Lpp, double BOverD) {
    return (0.373 + 0.023 * BOverD) - 0.043 * (Lpp / 100.0);
}

double imoNaturalRollPeriod(double Lpp, double breadth, double BOverD, double metacentricHeight) {
    return ((2.0 * imoRollPeriodCoefficient(Lpp, BOverD)) * breadth) / std::sqrt(metacentricHeight);
}

std::optional<NonPhysicalValue> findInvalidFitRange(double fromDeg, double toDeg) {
    if (isPositive(fromDeg) && std::isfinite(toDeg) && toDeg > fromDeg) return std::nullopt;
    return NonPhysicalValue{Input::FitRange, nameOf(Input::FitRange),
                            "must be two finite amplitudes FROM:TO with 0 < FROM < TO [deg]"};
}

std::optional<NonPhysicalValue> findInvalidAmplitudes(const std::vector<double>& amplitudesDeg) {
    const auto invalid = [](std::string_view reason) {
        return NonPhysicalValue{Input::Amplitudes, nameOf(Input::Amplitudes), reason};
    };
    if (amplitudesDeg.empty()) return invalid("must hold at least one amplitude");
    if (amplitudesDeg.size() > kMaxTableAmplitudes)
        return invalid("must hold at most 1000 amplitudes");
    static_assert(kMaxTableAmplitudes == 1000, "the reason above names the limit");
    for (const double amplitude : amplitudesDeg)
        if (auto refused = findInvalidValue(Input::Amplitudes, amplitude)) return refused;
    return std::nullopt;
}

std::optional<NonPhysicalValue> findInvalidFitInput(const FitInput& input) {
    const Particulars& p = input.particulars;
    const std::size_t count = p.hasBilgeKeels ? kParticularCount : kFirstBilgeKeelInput;
    for (std::size_t i = 0; i < count; ++i) {
        const Input particular = kInputs[i].input;
        if (particular == Input::Roll || particular == Input::Period) continue;
        if (auto invalid = findInvalidValue(particular, p.*kParticularFields[i])) return invalid;
    }
    if (auto invalid = findInvalidValue(Input::Speed, p.speed)) return invalid;
    if (auto invalid = findInvalidValue(Input::MetacentricHeight, input.metacentricHeight))
        return invalid;
    if (input.hasNaturalPeriod) {
        if (auto invalid = findInvalidValue(Input::NaturalPeriod, input.naturalPeriod))
            return invalid;
    } else if (!isPositive(naturalPeriodOf(input))) {
        return NonPhysicalValue{Input::NaturalPeriod, nameOf(Input::NaturalPeriod),
                                "must be given: its IMO estimate 2 C B / sqrt(GM) is not greater "
                                "than 0 for so long a ship"};
    }
    if (auto invalid = findInvalidValue(Input::WaterDensity, input.waterDensity)) return invalid;
    if (auto invalid = findInvalidFitRange(input.fitFromDeg, input.fitToDeg)) return invalid;
    // No table is a fit alone, as a batch row has it; a list the user gave is checked whole.
    if (input.tableAmplitudesDeg.empty()) return std::nullopt;
    return findInvalidAmplitudes(input.tableAmplitudesDeg);
}

FitResult fitRollDamping(const FitInput& input) {
    FitResult result;
    result.naturalPeriodEstimated = !input.hasNaturalPeriod;
    result.naturalPeriod = naturalPeriodOf(input);
    result.imoPeriodCoefficient =
        input.hasNaturalPeriod
            ? std::nan("")
            : imoRollPeriodCoefficient(input.particulars.Lpp, input.particulars.BOverD);
    result.fitFromDeg = input.fitFromDeg;
    result.fitToDeg = input.fitToDeg;

    // The method at resonance: the wave period is the natural period. Nothing derived
    // depends on the roll amplitude, so one Derived serves every amplitude.
    Particulars ship = input.particulars;
    ship.Tw = result.naturalPeriod;
    const Derived derived = deriveParticulars(ship);
    auto equivalentDamping = [&](double rollDeg, double& B44HAT) {
        ship.phiDeg = rollDeg;
        B44HAT = rollDamping(ship, derived).B44HAT;
        return dimensionalDamping(B44HAT, ship, derived, input.waterDensity);
    };

    result.omegaHat = derived.omegaHat;
    result.breadth = derived.breadth;
    result.draft = derived.draft;
    result.displacementVolume = displacementVolume(ship, derived);
    // Lift does not depend on the roll amplitude: one evaluation is its share of every B_eq.
    result.liftDamping =
        dimensionalDamping(liftComponent(ship, derived), ship, derived, input.waterDensity);
    const double omegaN = (2.0 * kPi) / result.naturalPeriod;
    result.naturalFrequency = omegaN;
    result.restoring =
        ((input.waterDensity * kGravity) * result.displacementVolume) * input.metacentricHeight;
    result.rollInertia = result.restoring / (omegaN * omegaN);
    result.criticalDamping = (2.0 * result.rollInertia) * omegaN;

    // Least squares of the relative differences between B1 + x B2, x = (8 / (3 pi)) omega_n
    // phi_a, and B_eq: weights 1 / B_eq^2. The method's damping curves upwards (the bilge
    // keels' share grows faster than the amplitude), and plain least squares would give up
    // the small amplitudes, where a decaying roll spends most of its cycles, for the large
    // ones; this fit halves the largest relative difference. Sums about the weighted means,
    // so that they do not cancel.
    const double slopeScale = kQuadraticToLinear * omegaN * kRadiansPerDegree;
    std::array<double, kFitSampleCount> x{}, y{}, weight{};
    double B44HAT = 0.0;
    int nonFinite = 0;
    double weightSum = 0.0, xMean = 0.0, yMean = 0.0;
    for (int i = 0; i < kFitSampleCount; ++i) {
        const double rollDeg = fitSampleDeg(input, i);
        x[i] = slopeScale * rollDeg;
        y[i] = equivalentDamping(rollDeg, B44HAT);
        if (!std::isfinite(y[i])) ++nonFinite;
        weight[i] = 1.0 / (y[i] * y[i]);
        weightSum += weight[i];
        xMean += weight[i] * x[i];
        yMean += weight[i] * y[i];
    }
    xMean /= weightSum;
    yMean /= weightSum;
    double sxy = 0.0, sxx = 0.0;
    for (int i = 0; i < kFitSampleCount; ++i) {
        sxy += weight[i] * ((x[i] - xMean) * (y[i] - yMean));
        sxx += weight[i] * ((x[i] - xMean) * (x[i] - xMean));
    }
    const double B2 = sxy / sxx;
    const double B1 = yMean - B2 * xMean;
    result.linearDamping = B1;
    result.quadraticDamping = B2;

    // NaN in any term leaves the residual NaN: the comparison below lets it through.
    double residual = 0.0;
    auto compare = [&](double fitted, double direct) {
        const double relative = std::fabs(fitted - direct) / std::fabs(direct);
        if (!(relative <= residual)) residual = std::isnan(residual) ? residual : relative;
    };
    for (int i = 0; i < kFitSampleCount; ++i) compare(B1 + x[i] * B2, y[i]);

    result.alpha = B1 / (2.0 * result.rollInertia);
    result.beta = B2 / result.rollInertia;
    result.extinctionA = (kPi * result.alpha) / omegaN;
    result.extinctionB = (4.0 * result.beta) / 3.0;

    const int evaluated = kFitSampleCount + static_cast<int>(input.tableAmplitudesDeg.size());
    result.amplitudes.reserve(input.tableAmplitudesDeg.size());
    for (const double rollDeg : input.tableAmplitudesDeg) {
        FitTableRow row;
        row.rollDeg = rollDeg;
        row.B44 = equivalentDamping(rollDeg, row.B44HAT);
        row.B44Fit = B1 + (slopeScale * rollDeg) * B2;
        row.zeta = row.B44 / result.criticalDamping;
        row.N = result.extinctionA / rollDeg + result.extinctionB * kRadiansPerDegree;
        if (!std::isfinite(row.B44)) ++nonFinite;
        if (rollDeg >= input.fitFromDeg && rollDeg <= input.fitToDeg) compare(row.B44Fit, row.B44);
        result.amplitudes.push_back(row);
    }
    result.fitMaxRelativeResidual = residual;

    const unsigned outside = outOfRangeMask(ship, derived);
    for (std::size_t i = 0; i < kValidityRanges.size(); ++i)
        if (outside & (1u << i))
            result.warnings.push_back(rangeWarning(
                kValidityRanges[i], rangedValue(ship, derived, kValidityRanges[i].quantity)));
    if (nonFinite > 0)
        result.warnings.push_back(
            {"non-finite", "the method's damping is not finite at " + std::to_string(nonFinite) +
                               " of the " + std::to_string(evaluated) + " amplitudes evaluated"});
    else if (!(std::isfinite(B1) && std::isfinite(B2)))
        // The damping is finite but its sums are not: the terms x^2 and 1 / B_eq^2 overflow
        // or vanish for so extreme a natural period or fit range.
        result.warnings.push_back(
            {"non-finite", "the fitted B1 and B2 are not finite: a natural period of " +
                               shortestText(result.naturalPeriod) + " s and a fit over " +
                               shortestText(input.fitFromDeg) + " to " + shortestText(input.fitToDeg) +
                               " deg are beyond what the fit can sum"});
    if (residual > kFitResidualWarningLimit)
        result.warnings.push_back(
            {"fit-residual", "the fit differs from the method by up to " + percent(residual) +
                                 " over " + shortestText(input.fitFromDeg) + " to " +
                                 shortestText(input.fitToDeg) + " deg (more than " +
                                 percent(kFitResidualWarningLimit) + ")"});
    if (B1 < 0.0 || B2 < 0.0) {
        const char* which = B1 < 0.0 && B2 < 0.0 ? "B1 and B2 are"
                            : B1 < 0.0           ? "the linear damping B1 is"
                                                 : "the quadratic damping B2 is";
        result.warnings.push_back(
            {"negative-damping", std::string(which) +
                                     " negative: a simulated roll would gain energy at some "
                                     "amplitudes; try a narrower fit range"});
    }
    return result;
}

std::string hydroDynDampingBlocks(const FitResult& result) {
    std::string text;
    appendRollMatrix(text, result.linearDamping,
                     "AddBLin  - Additional linear damping(N/(m/s), N/(rad/s), N-m/(m/s), "
                     "N-m/(rad/s))");
    appendRollMatrix(text, result.quadraticDamping,
                     "AddBQuad - Additional quadratic drag(N/(m/s)^2, N/(rad/s)^2, "
                     "N-m/(m/s)^2, N-m/(rad/s)^2)");
    return text;
}

std::string linearDampingMatrix(const FitResult& result) {
    std::string text;
    appendRollMatrix(text, result.linearDamping, "");
    return text;
}

}  // namespace rolldamp
