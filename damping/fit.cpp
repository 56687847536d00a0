// The fit of the method's equivalent linear damping to a linear plus quadratic roll damping,
// the decay coefficients that follow from it, and the solver files.

#include "rolldamp/fit.h"
#include "rolldamp/number_text.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstddef>
#include <limits>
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
    else if (range.quantity == RangedQuantity::Froude)
        message += " lies above the method's limit " + shortestText(range.upper) +
                   ": the method is for displacement ships";
    else
        message += " lies outside the method's range of validity " + shortestText(range.lower) +
                   " to " + shortestText(range.upper);
    return {std::string(range.name), message};
}

// What the fit learnt of the method's damping at the amplitudes it evaluated, for the
// warnings.
struct Evaluations {
    int count = 0;
    int nonFinite = 0;  // amplitudes with B44HAT not finite
    double firstNonFiniteDeg = 0.0;
    std::vector<std::string_view> negativeComponents;  // at any amplitude, each once

    void add(double rollDeg, const DampingComponents& damping) {
        ++count;
        if (!std::isfinite(damping.B44HAT) && nonFinite++ == 0) firstNonFiniteDeg = rollDeg;
        for (const std::string_view name : rolldamp::negativeComponents(damping))
            if (std::find(negativeComponents.begin(), negativeComponents.end(), name) ==
                negativeComponents.end())
                negativeComponents.push_back(name);
    }
};

// The line intercept + slope t that minimises the sum of the squared relative differences
// ((intercept + slope t_i) - y_i) / y_i, for t_i > 0 rising: least squares with weights
// 1 / y_i^2. The method's damping curves upwards (the bilge keels' share grows faster than
// the amplitude), and plain least squares would give up the small amplitudes, where a
// decaying roll spends most of its cycles, for the large ones; this fit halves the largest
// relative difference.
//
// The sums run in units of the smallest |y_i| and of the largest t_i, so that the weights lie
// in (0, 1] and no sum exceeds kFitSampleCount whatever the scale of the damping (rho, the
// natural period) and of the amplitudes. They run about the weighted means, so that they do
// not cancel: over a narrow range the differences t_i - mean are nearly exact, and B2 keeps
// the accuracy the data allow. Where the damping spans more than kWeighableSpan over the
// range, the smallest weights would lose their digits: the line is NaN then.
struct Line {
    double intercept = 0.0;
    double slope = 0.0;
};

constexpr double kWeighableSpan = 1e150;

Line fitRelativeDifferences(const std::array<double, kFitSampleCount>& t,
                            const std::array<double, kFitSampleCount>& y) {
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    double yUnit = std::numeric_limits<double>::infinity(), yLargest = 0.0;
    for (const double value : y) {
        if (!std::isfinite(value)) return {kNaN, kNaN};
        yUnit = std::fmin(yUnit, std::fabs(value));
        yLargest = std::fmax(yLargest, std::fabs(value));
    }
    if (!(yLargest <= kWeighableSpan * yUnit)) return {kNaN, kNaN};
    const double tUnit = t[kFitSampleCount - 1];
    std::array<double, kFitSampleCount> tau{}, eta{}, weight{};
    double weightSum = 0.0, tauMean = 0.0, etaMean = 0.0;
    for (int i = 0; i < kFitSampleCount; ++i) {
        tau[i] = t[i] / tUnit;
        eta[i] = y[i] / yUnit;
        weight[i] = 1.0 / (eta[i] * eta[i]);
        weightSum += weight[i];
        tauMean += weight[i] * tau[i];
        etaMean += weight[i] * eta[i];
    }
    tauMean /= weightSum;
    etaMean /= weightSum;
    double sxy = 0.0, sxx = 0.0;
    for (int i = 0; i < kFitSampleCount; ++i) {
        sxy += weight[i] * ((tau[i] - tauMean) * (eta[i] - etaMean));
        sxx += weight[i] * ((tau[i] - tauMean) * (tau[i] - tauMean));
    }
    const double slope = sxy / sxx;
    return {(etaMean - slope * tauMean) * yUnit, (slope / tUnit) * yUnit};
}

// Six significant digits, for quantities the user did not type.
std::string sixDigits(double value) {
    char buffer[32];
    const auto end =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::general, 6).ptr;
    return std::string(buffer, end);
}

// "a", "a and b", "a, b and c"; each name as describe gives it.
template <typename Describe>
std::string joined(const std::vector<std::string_view>& names, Describe describe) {
    std::string text;
    for (std::size_t i = 0; i < names.size(); ++i) {
        if (i > 0) text += i + 1 == names.size() ? " and " : ", ";
        text += describe(names[i]);
    }
    return text;
}

std::string componentName(std::string_view name) {
    const std::string_view kind = name == "BFHAT"   ? "friction"
                                  : name == "BWHAT" ? "wave"
                                  : name == "BEHAT" ? "eddy"
                                                    : "bilge keel";
    return std::string(kind) + " component " + std::string(name);
}

// The negative components, named; "is" or "are" after them.
std::string negativeComponentsText(const std::vector<std::string_view>& names) {
    return joined(names, componentName) + (names.size() > 1 ? " are negative" : " is negative");
}

// A result that is not finite, with the input that makes it so: first the method's damping
// (then a particular outside its ranges or an extreme amplitude is to blame), then its
// dimensional unit rho volume B^2 sqrt(2g / B) (rho or the ship's size), then the fit, then
// the results in the order of kFitQuantities.
std::optional<FitWarning> nonFiniteWarning(const FitInput& input, const FitResult& result,
                                           const Evaluations& evaluations, const Line& line,
                                           double dampingUnit, unsigned outside) {
    if (evaluations.nonFinite > 0) {
        std::string message =
            "the method's damping B44HAT is not finite at " +
            std::to_string(evaluations.nonFinite) + " of the " + std::to_string(evaluations.count) +
            " amplitudes evaluated, the first " + shortestText(evaluations.firstNonFiniteDeg) + " deg";
        std::vector<std::string_view> names;
        for (std::size_t i = 0; i < kValidityRanges.size(); ++i)
            if (outside & (1u << i)) names.push_back(kValidityRanges[i].name);
        // At every amplitude it is the particulars, most likely those out of range; at some
        // it is the amplitude named.
        if (!names.empty() && evaluations.nonFinite == evaluations.count)
            message += ", with " +
                       joined(names, [](std::string_view name) { return std::string(name); }) +
                       " outside the method's range" + (names.size() > 1 ? "s" : "");
        return FitWarning{"non-finite", message};
    }
    const std::string volume = sixDigits(result.displacementVolume) + " m^3";
    if (!std::isfinite(dampingUnit))
        return FitWarning{"non-finite",
                          "the dimensional damping B44 = B44HAT rho volume B^2 sqrt(2g / B) is "
                          "not finite for rho = " +
                              shortestText(input.waterDensity) + " kg/m^3 and a volume of " + volume};
    const std::string range =
        shortestText(input.fitFromDeg) + " to " + shortestText(input.fitToDeg) + " deg";
    if (!(std::isfinite(line.intercept) && std::isfinite(line.slope)))
        return FitWarning{"non-finite", "the fitted B1 and B2 are not finite: over " + range +
                                            " the method's damping spans more than a factor of " +
                                            sixDigits(kWeighableSpan) +
                                            " or is zero, beyond what a fit of relative "
                                            "differences can weigh"};
    const std::string period =
        "a natural period of " + shortestText(result.naturalPeriod) + " s" +
        (result.naturalPeriodEstimated
             ? " (the IMO estimate for gm = " + shortestText(input.metacentricHeight) + " m)"
             : "");
    for (const FitQuantity& quantity : kFitQuantities) {
        const double value = result.*quantity.field;
        if (std::isfinite(value) || quantity.field == &FitResult::imoPeriodCoefficient) continue;
        const std::string what =
            std::string(quantity.name) + " (" + std::string(quantity.meaning) + ") is not finite";
        if (quantity.field == &FitResult::restoring)
            return FitWarning{"non-finite", what +
                                                " for gm = " + shortestText(input.metacentricHeight) +
                                                " m, rho = " + shortestText(input.waterDensity) +
                                                " kg/m^3 and a volume of " + volume};
        if (quantity.field == &FitResult::linearDamping)
            return FitWarning{"non-finite", what + " for rho = " + shortestText(input.waterDensity) +
                                                " kg/m^3 and a volume of " + volume};
        // Everything else divides by omega_n or its square.
        return FitWarning{"non-finite", what + " for " + period + ", omega_n = " +
                                            sixDigits(result.naturalFrequency) + " rad/s"};
    }
    for (const FitTableRow& row : result.amplitudes)
        for (const FitTableColumn& column : kFitTableColumns)
            if (!std::isfinite(row.*column.field))
                return FitWarning{"non-finite", "the table's " + std::string(column.name) +
                                                    " is not finite at " + shortestText(row.rollDeg) +
                                                    " deg"};
    return std::nullopt;
}

FitWarning negativeComponentWarning(const std::vector<std::string_view>& names) {
    std::string message = "the method's " + negativeComponentsText(names) + " for this hull";
    if (std::find(names.begin(), names.end(), "BEHAT") != names.end())
        message += " (its eddy formula gives negative values for full hulls, Cb above about 0.843)";
    return {"negative-component",
            message + ", so its damping lies below the sum of the other components"};
}

// Which of B1 and B2 is negative, with its verb; at least one is.
const char* negativeDampingSubject(double B1, double B2) {
    return B1 < 0.0 && B2 < 0.0 ? "B1 and B2 are"
           : B1 < 0.0           ? "the linear damping B1 is"
                                : "the quadratic damping B2 is";
}

FitWarning negativeDampingWarning(double B1, double B2,
                                  const std::vector<std::string_view>& negativeComponents) {
    const char* which = negativeDampingSubject(B1, B2);
    // BFHAT and BWHAT do not depend on the amplitude, and BEHAT and BBKHAT grow with it: only
    // a negative one of these two makes the damping fall. Then B2 < 0 is the method's, not an
    // artefact of the fit.
    std::vector<std::string_view> falling;
    for (const std::string_view name : negativeComponents)
        if (name == "BEHAT" || name == "BBKHAT") falling.push_back(name);
    if (B2 < 0.0 && !falling.empty())
        return {"negative-damping", std::string(which) +
                                        " negative: the method's damping falls with the amplitude "
                                        "for this hull, since its " +
                                        negativeComponentsText(falling)};
    return {"negative-damping", std::string(which) +
                                    " negative: a simulated roll would gain energy at some "
                                    "amplitudes; try a narrower fit range"};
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

// The natural period the fit is made at, and the fit's range, as the result repeats them.
FitResult periodAndRange(const FitInput& input) {
    FitResult result;
    result.naturalPeriodEstimated = !input.hasNaturalPeriod;
    result.naturalPeriod = naturalPeriodOf(input);
    result.imoPeriodCoefficient =
        input.hasNaturalPeriod
            ? std::nan("")
            : imoRollPeriodCoefficient(input.particulars.Lpp, input.particulars.BOverD);
    result.fitFromDeg = input.fitFromDeg;
    result.fitToDeg = input.fitToDeg;
    return result;
}

// The method at resonance: the wave period is the natural period. Nothing derived depends
// on the roll amplitude, so one Derived serves every amplitude. Every evaluation is noted
// for the warnings, and leaves its amplitude in ship.
struct MethodAtResonance {
    Particulars ship;
    Derived derived;
    Evaluations evaluations;

    double operator()(double rollDeg) {
        ship.phiDeg = rollDeg;
        const DampingComponents damping = rollDamping(ship, derived);
        evaluations.add(rollDeg, damping);
        return damping.B44HAT;
    }
};

MethodAtResonance methodAtResonance(const FitInput& input, double naturalPeriod) {
    MethodAtResonance method{input.particulars, {}, {}};
    method.ship.Tw = naturalPeriod;
    method.derived = deriveParticulars(method.ship);
    return method;
}

// The ship's hydrostatics and inertia at the natural period.
void setShip(FitResult& result, const FitInput& input, const MethodAtResonance& method) {
    const Particulars& ship = method.ship;
    const Derived& derived = method.derived;
    result.omegaHat = derived.omegaHat;
    result.breadth = derived.breadth;
    result.draft = derived.draft;
    result.displacementVolume = displacementVolume(ship, derived);
    // Lift does not depend on the roll amplitude: one evaluation is its share of every B_eq.
    result.liftDamping =
        dimensionalDamping(liftComponent(ship, derived), ship, derived, input.waterDensity);
    // The method's omega, at which the damping is evaluated, for everything of the period.
    const double omegaN = derived.omega;
    result.naturalFrequency = omegaN;
    result.restoring =
        ((input.waterDensity * kGravity) * result.displacementVolume) * input.metacentricHeight;
    result.rollInertia = result.restoring / (omegaN * omegaN);
    result.criticalDamping = (2.0 * result.rollInertia) * omegaN;
}

// The fit in the method's own unit, B44HAT against degrees, with the factors that turn its
// line into B1 and B2 in SI: the relative differences do not depend on the scale, and B44HAT
// is of order 0.01 whatever rho is.
struct MethodFit {
    std::array<double, kFitSampleCount> rollDeg{}, B44HAT{};
    Line line;
    double dampingUnit = 0.0;  // B44 [N m s/rad] per unit of B44HAT
    double slopeScale = 0.0;   // the line's slope per degree over B2's, 8/(3 pi) omega_n
};

MethodFit fitMethod(const FitInput& input, MethodAtResonance& method, double omegaN) {
    MethodFit fit;
    for (int i = 0; i < kFitSampleCount; ++i) {
        fit.rollDeg[i] = fitSampleDeg(input, i);
        fit.B44HAT[i] = method(fit.rollDeg[i]);
    }
    fit.line = fitRelativeDifferences(fit.rollDeg, fit.B44HAT);
    fit.dampingUnit = dimensionalDamping(1.0, method.ship, method.derived, input.waterDensity);
    fit.slopeScale = kQuadraticToLinear * omegaN * kRadiansPerDegree;
    return fit;
}

// The largest relative difference of the line from the method. NaN in any term leaves it
// NaN: the comparison lets it through.
struct LargestResidual {
    Line line;
    double value = 0.0;

    void compare(double amplitude, double direct) {
        const double fitted = line.intercept + line.slope * amplitude;
        const double relative = std::fabs(fitted - direct) / std::fabs(direct);
        if (!(relative <= value)) value = std::isnan(value) ? value : relative;
    }
};

// The decay coefficients of B1 and B2: alpha and beta of the equation of motion, and the
// extinction curve's a and b.
void setDecayCoefficients(FitResult& result) {
    result.alpha = result.linearDamping / (2.0 * result.rollInertia);
    result.beta = result.quadraticDamping / result.rollInertia;
    result.extinctionA = (kPi * result.alpha) / result.naturalFrequency;
    result.extinctionB = (4.0 * result.beta) / 3.0;
}

// The table at the asked amplitudes: the method, the fit and the decay. An amplitude within
// the fit's range counts for its residual too.
void fillTable(FitResult& result, const FitInput& input, MethodAtResonance& method,
               double slopeScale, LargestResidual& residual) {
    const double B1 = result.linearDamping, B2 = result.quadraticDamping;
    result.amplitudes.reserve(input.tableAmplitudesDeg.size());
    for (const double amplitude : input.tableAmplitudesDeg) {
        FitTableRow row;
        row.rollDeg = amplitude;
        row.B44HAT = method(amplitude);
        row.B44 = dimensionalDamping(row.B44HAT, method.ship, method.derived, input.waterDensity);
        row.B44Fit = B1 + (slopeScale * amplitude) * B2;
        row.zeta = criticalDampingRatio(row.B44HAT, method.derived, input.metacentricHeight);
        row.N = result.extinctionA / amplitude + result.extinctionB * kRadiansPerDegree;
        if (amplitude >= input.fitFromDeg && amplitude <= input.fitToDeg)
            residual.compare(amplitude, row.B44HAT);
        result.amplitudes.push_back(row);
    }
}

// In order: the particulars outside the method's ranges, what is not finite, a poor fit, the
// method's negative components and a negative B1 or B2.
void addFitWarnings(FitResult& result, const FitInput& input, const MethodAtResonance& method,
                    const MethodFit& fit) {
    const unsigned outside = outOfRangeMask(method.ship, method.derived);
    for (std::size_t i = 0; i < kValidityRanges.size(); ++i)
        if (outside & (1u << i))
            result.warnings.push_back(rangeWarning(
                kValidityRanges[i],
                rangedValue(method.ship, method.derived, kValidityRanges[i].quantity)));
    if (auto warning =
            nonFiniteWarning(input, result, method.evaluations, fit.line, fit.dampingUnit, outside))
        result.warnings.push_back(*warning);
    const double residual = result.fitMaxRelativeResidual;
    if (residual > kFitResidualWarningLimit)
        result.warnings.push_back(
            {"fit-residual", "the fit differs from the method by up to " + percent(residual) +
                                 " over " + shortestText(input.fitFromDeg) + " to " +
                                 shortestText(input.fitToDeg) + " deg (more than " +
                                 percent(kFitResidualWarningLimit) + ")"});
    const std::vector<std::string_view>& negative = method.evaluations.negativeComponents;
    if (!negative.empty()) result.warnings.push_back(negativeComponentWarning(negative));
    const double B1 = result.linearDamping, B2 = result.quadraticDamping;
    if (B1 < 0.0 || B2 < 0.0) result.warnings.push_back(negativeDampingWarning(B1, B2, negative));
}

}  // namespace

double imoRollPeriodCoefficient(double Lpp, double BOverD) {
    return (0.373 + 0.023 * BOverD) - 0.043 * (Lpp / 100.0);
}

double imoNaturalRollPeriod(double Lpp, double breadth, double BOverD, double metacentricHeight) {
    return ((2.0 * imoRollPeriodCoefficient(Lpp, BOverD)) * breadth) / std::sqrt(metacentricHeight);
}

double criticalDampingRatio(double B44HAT, const Derived& derived, double metacentricHeight) {
    return ((B44HAT * derived.omegaHat) * derived.breadth) / metacentricHeight;
}

std::optional<NonPhysicalValue> findInvalidFitRange(double fromDeg, double toDeg) {
    const auto invalid = [](std::string_view reason) {
        return NonPhysicalValue{Input::FitRange, nameOf(Input::FitRange), reason};
    };
    if (!(isPositive(fromDeg) && std::isfinite(toDeg) && toDeg > fromDeg))
        return invalid("must be two finite amplitudes FROM:TO with 0 < FROM < TO [deg]");
    static_assert(kFitRangeMinimumRelativeWidth == 1e-5, "the message below quotes it");
    if (toDeg - fromDeg < kFitRangeMinimumRelativeWidth * toDeg)
        return invalid(
            "must be wider, TO - FROM at least 1e-05 TO: a narrower range cannot determine both "
            "B1 and B2");
    return std::nullopt;
}

std::optional<NonPhysicalValue> findInvalidAmplitudeCount(std::uint64_t count) {
    const auto invalid = [](std::string_view reason) {
        return NonPhysicalValue{Input::Amplitudes, nameOf(Input::Amplitudes), reason};
    };
    if (count == 0) return invalid("must be at least one amplitude");
    if (count > kMaxTableAmplitudes) return invalid("must be at most 1000 amplitudes");
    static_assert(kMaxTableAmplitudes == 1000, "the reason above names the limit");
    return std::nullopt;
}

std::optional<NonPhysicalValue> findInvalidAmplitudes(const std::vector<double>& amplitudesDeg) {
    if (auto refused = findInvalidAmplitudeCount(amplitudesDeg.size())) return refused;
    for (const double amplitude : amplitudesDeg)
        if (auto refused = findInvalidValue(Input::Amplitudes, amplitude)) return refused;
    return std::nullopt;
}

std::optional<double> fitInputValue(const FitInput& input, Input which) {
    const Particulars& p = input.particulars;
    switch (which) {
        case Input::MetacentricHeight: return input.metacentricHeight;
        case Input::NaturalPeriod:
            if (input.hasNaturalPeriod) return input.naturalPeriod;
            return std::nullopt;
        case Input::WaterDensity: return input.waterDensity;
        case Input::Speed: return p.speed;
        case Input::BilgeKeelLength:
        case Input::BilgeKeelBreadth:
            if (!p.hasBilgeKeels) return std::nullopt;
            break;
        default: break;
    }
    if (indexOf(which) < kParticularCount) return p.*kParticularFields[indexOf(which)];
    return std::nullopt;  // the Froude number, and what a fit does not take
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
    return findInvalidAmplitudes(input.tableAmplitudesDeg);
}

FitResult fitRollDamping(const FitInput& input) {
    FitResult result = periodAndRange(input);
    MethodAtResonance method = methodAtResonance(input, result.naturalPeriod);
    setShip(result, input, method);

    const MethodFit fit = fitMethod(input, method, result.naturalFrequency);
    result.linearDamping = fit.line.intercept * fit.dampingUnit;
    result.quadraticDamping = (fit.line.slope * fit.dampingUnit) / fit.slopeScale;
    LargestResidual residual{fit.line};
    for (int i = 0; i < kFitSampleCount; ++i) residual.compare(fit.rollDeg[i], fit.B44HAT[i]);

    setDecayCoefficients(result);
    fillTable(result, input, method, fit.slopeScale, residual);
    result.fitMaxRelativeResidual = residual.value;

    addFitWarnings(result, input, method, fit);
    return result;
}

std::string hydroDynDampingBlocks(double linearDamping, double quadraticDamping) {
    std::string text;
    appendRollMatrix(text, linearDamping,
                     "AddBLin  - Additional linear damping(N/(m/s), N/(rad/s), N-m/(m/s), "
                     "N-m/(rad/s))");
    appendRollMatrix(text, quadraticDamping,
                     "AddBQuad - Additional quadratic drag(N/(m/s)^2, N/(rad/s)^2, "
                     "N-m/(m/s)^2, N-m/(rad/s)^2)");
    return text;
}

std::string linearDampingMatrix(double linearDamping) {
    std::string text;
    appendRollMatrix(text, linearDamping, "");
    return text;
}

std::optional<std::string> solverFileRefusal(double B1, double B2,
                                             std::optional<std::string_view> nonFiniteWarning) {
    if (nonFiniteWarning || !std::isfinite(B1) || !std::isfinite(B2))
        return "not every result is finite for these inputs, so no solver file is written: " +
               (nonFiniteWarning ? std::string(*nonFiniteWarning) : std::string("see the report"));
    // A negative coefficient makes the simulated roll gain energy at some amplitudes: a
    // solver takes it as silently as a NaN.
    if (B1 < 0.0 || B2 < 0.0)
        return std::string(negativeDampingSubject(B1, B2)) + " negative (" +
               (B1 < 0.0 ? "B1 = " + sixDigits(B1) + " N m s/rad" : "") +
               (B1 < 0.0 && B2 < 0.0 ? ", " : "") +
               (B2 < 0.0 ? "B2 = " + sixDigits(B2) + " N m s^2/rad^2" : "") +
               "), so no solver file is written: a simulated roll would gain energy at some "
               "amplitudes";
    return std::nullopt;
}

std::optional<std::string> solverFileRefusal(const FitResult& result) {
    // The warning that names what is not finite, not one of the ranges before it.
    const auto nonFinite =
        std::find_if(result.warnings.begin(), result.warnings.end(),
                     [](const FitWarning& warning) { return warning.code == "non-finite"; });
    std::optional<std::string_view> warning;
    if (nonFinite != result.warnings.end()) warning = nonFinite->message;
    return solverFileRefusal(result.linearDamping, result.quadraticDamping, warning);
}

}  // namespace rolldamp
