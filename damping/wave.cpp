// Wave component BWHAT: the wave-making damping of the hull in roll. An amplitude divided by
// omegaHat times a bell-shaped exponential in ln(omegaHat); the amplitude, the width of the
// bell and its centre are polynomials in the hull-form ratios with the method's fitted
// coefficients, kept below in tables laid out like the method's own. At forward speed the
// factor of ITTC 7.5-02-07-04.5 (2021) eqs. 31-32, after Ikeda, Himeno & Tanaka (1978) and
// Ikeda et al. (1978), in Omega = U omega / g, the ratio of the ship's speed to the speed
// of the waves it radiates (to a factor).
//
// Evaluation order. The table polynomials (Tables 1 to 4 and the way their rows combine) are
// summed from the constant term up, left to right, each term a coefficient times an explicit
// power that is the left-to-right product of the variable with itself; the short polynomials
// written out in the formulas keep their written order. The coefficients of the centre
// (Table 4) reach several million while the centre is of order one, so the low digits of
// BWHAT depend on this order. Rising powers agree with the method's published results to
// nine significant digits or more, well within the seven digits the method is known to,
// and they let each sum proceed while the next power is being formed instead of waiting
// for the highest power first.

#include <array>
#include <cmath>
#include <cstddef>

#include "rolldamp/damping.h"

namespace {

// Powers x^0 .. x^N of one variable, each the product x * x * ... * x taken left to right,
// so that x^k here has exactly the bits of the written product.
template <std::size_t N>
constexpr std::array<double, N + 1> powersOf(double x) {
    std::array<double, N + 1> powers{};
    powers[0] = 1.0;
    if constexpr (N >= 1) {
        powers[1] = x;
        for (std::size_t k = 2; k <= N; ++k) powers[k] = powers[k - 1] * x;
    }
    return powers;
}

// A polynomial whose coefficients are listed from the highest power down, as in the method's
// tables, summed from the constant term up: ((c[N] + c[N-1] x) + c[N-2] x^2) + ... + c[0] x^N.
template <std::size_t M, std::size_t P>
constexpr double sumFromConstantTerm(const std::array<double, M>& coefficients,
                                     const std::array<double, P>& powers) {
    static_assert(M >= 2 && M <= P);
    constexpr std::size_t degree = M - 1;
    double sum = coefficients[degree];
    for (std::size_t power = 1; power <= degree; ++power)
        sum += coefficients[degree - power] * powers[power];
    return sum;
}

// Every row's polynomial of a table, each summed as sumFromConstantTerm sums it.
template <std::size_t R, std::size_t M, std::size_t P>
constexpr std::array<double, R> sumRowsFromConstantTerm(
    const std::array<std::array<double, M>, R>& table, const std::array<double, P>& powers) {
    std::array<double, R> sums{};
    for (std::size_t r = 0; r < R; ++r) sums[r] = sumFromConstantTerm(table[r], powers);
    return sums;
}

// clang-format off
// Table 1: amplitudeBase. Each row is a polynomial in Bd that multiplies oneMinusOGd^i Cb^j;
// an empty cell of the method's table is a zero here.
constexpr std::array<std::array<double, 5>, 11> kAmplitudeBaseTable{{
    //  Bd^4        Bd^3        Bd^2        Bd           1                  i  j
    {0.0,        -0.002222,  0.040871,   -0.286866,   0.599424},     //  2  2
    {0.0,        0.010185,   -0.161176,  0.904989,    -1.641389},    //  2  1
    {0.0,        -0.015422,  0.220371,   -1.084987,   1.834167},     //  2  0
    {-0.0628667, 0.4989259,  0.52735,    -10.7918672, 16.616327},    //  1  3
    {0.1140667,  -0.8108963, -2.2186833, 25.1269741,  -37.7729778},  //  1  2
    {-0.0589333, 0.2639704,  3.1949667,  -21.8126569, 31.4113508},   //  1  1
    {0.0107667,  0.0018704,  -1.2494083, 6.9427931,   -10.2018992},  //  1  0
    {0.0,        0.192207,   -2.787462,  12.507855,   -14.764856},   //  0  3
    {0.0,        -0.350563,  5.222348,   -23.974852,  29.007851},    //  0  2
    {0.0,        0.237096,   -3.535062,  16.368376,   -20.539908},   //  0  1
    {0.0,        -0.067119,  0.966362,   -4.407535,   5.894703},     //  0  0
}};

// Table 2: amplitudeCorrection. Each row is a polynomial in Bd that multiplies Cm^i Cb^j.
constexpr std::array<std::array<double, 4>, 6> kAmplitudeCorrectionTable{{
    //  Bd^3     Bd^2      Bd        1             i  j
    {-16.872, 156.399,  -460.689, 463.848},   //  0  2
    {24.015,  -222.507, 658.027,  -660.665},  //  0  1
    {-8.56,   79.549,   -235.827, 236.579},   //  0  0
    {17.945,  -166.294, 489.799,  -493.142},  //  1  2
    {-25.507, 236.275,  -698.683, 701.494},   //  1  1
    {9.077,   -84.332,  249.983,  -250.787},  //  1  0
}};

// Table 3: centreShape, powers 9 down to 0 of centreArgument.
constexpr std::array<double, 10> kCentreShapeTable{
    -1.05584, 12.688, -63.70534, 172.84571, -274.05701, 257.68705, -141.40915, 44.13177, -7.1654, -0.61655,
};

// Table 4: centreBase. Row k is a polynomial in Cb (Cb^6 .. 1) that multiplies
// oneMinusOGd^k, rows from k = 6 down to 0.
constexpr std::array<std::array<double, 7>, 7> kCentreBaseTable{{
    //  Cb^6          Cb^5            Cb^4           Cb^3            Cb^2           Cb            1
    {-7686.0287,   30131.5678,    -49048.9664,   42480.7709,    -20665.147,    5355.2035,    -577.8827},     // 6
    {61639.9103,   -241201.0598,  392579.5937,   -340629.4699,  166348.6917,   -43358.7938,  4714.7918},     // 5
    {-130677.4903, 507996.2604,   -826728.7127,  722677.104,    -358360.7392,  95501.4948,   -10682.8619},   // 4
    {-110034.6584, 446051.22,     -724186.4643,  599411.9264,   -264294.7189,  58039.7328,   -4774.6414},    // 3
    {709672.0656,  -2803850.2395, 4553780.5017,  -3888378.9905, 1839829.259,   -457313.6939, 46600.823},     // 2
    {-822735.9289, 3238899.7308,  -5256636.5472, 4500543.147,   -2143487.3508, 538548.1194,  -55751.1528},   // 1
    {299122.8727,  -1175773.1606, 1907356.1357,  -1634256.8172, 780020.9393,   -196679.7143, 20467.0904},    // 0
}};

// clang-format on

// The divisor of the bell's exponent, a single-precision constant of the method.
constexpr double kBellDivisor = static_cast<double>(-1.44f);

}  // namespace

namespace rolldamp {

double waveComponent(const Particulars& p, const Derived& derived) {
    // The order of the statements below is chosen for speed, not dictated by the formulas:
    // the logarithm comes first and the centre's long chain of dependent sums next, so that
    // the independent table work runs in their shadow. Reordering statements changes no bits.
    const double logOmegaHat = std::log(derived.omegaHat);

    const double Bd = p.BOverD;
    const double Cb = p.Cb;
    const double Cm = p.Cm;
    const double oneMinusOGd = 1.0 - p.OGOverD;
    const auto BdPowers = powersOf<4>(Bd);

    const double centreArgument = oneMinusOGd - (-0.0727 * BdPowers[2] + 0.7 * Bd - 1.2818);
    const double centreShape = sumFromConstantTerm(kCentreShapeTable, powersOf<9>(centreArgument)) -
                               0.0495 * BdPowers[2] + 0.4518 * Bd;

    const auto CbPowers = powersOf<6>(Cb);
    const auto x = powersOf<6>(oneMinusOGd);  // powers of oneMinusOGd

    const double centreScale =
        (-0.3767 * BdPowers[3] + 3.39 * BdPowers[2] - 10.356 * Bd + 11.588) *
        (36.566 * CbPowers[3] - 89.203 * CbPowers[2] + 71.8 * Cb - 18.108 +
         (-17.102 * CbPowers[3] + 41.495 * CbPowers[2] - 33.234 * Cb + 8.8007) * oneMinusOGd);
    // Row k of Table 4 is the coefficient of oneMinusOGd^(6 - k).
    const double centreBase =
        sumFromConstantTerm(sumRowsFromConstantTerm(kCentreBaseTable, CbPowers), x);
    const double waveCentre = centreScale * centreShape + centreBase;

    const double waveExponentFactor = -1.402 * x[3] + 7.189 * x[2] - 10.993 * oneMinusOGd + 9.45;
    const double logDistance = logOmegaHat - waveCentre;
    const double waveExponent = logDistance * logDistance * waveExponentFactor / kBellDivisor;

    // Table 1, rows 0 to 2 the coefficient of oneMinusOGd^2, rows 3 to 6 of oneMinusOGd, rows 7
    // to 10 the constant term; each a polynomial in Cb summed from its constant term up.
    const auto base = sumRowsFromConstantTerm(kAmplitudeBaseTable, BdPowers);
    const double amplitudeBaseSquare = (base[2] + base[1] * Cb) + base[0] * CbPowers[2];
    const double amplitudeBaseLinear =
        ((base[6] + base[5] * Cb) + base[4] * CbPowers[2]) + base[3] * CbPowers[3];
    const double amplitudeBaseConstant =
        ((base[10] + base[9] * Cb) + base[8] * CbPowers[2]) + base[7] * CbPowers[3];
    const double amplitudeBase =
        (amplitudeBaseConstant + amplitudeBaseLinear * oneMinusOGd) + amplitudeBaseSquare * x[2];

    // Table 2, rows 0 to 2 without Cm, rows 3 to 5 the coefficient of Cm.
    const auto correction = sumRowsFromConstantTerm(kAmplitudeCorrectionTable, BdPowers);
    const double amplitudeCorrection =
        ((correction[2] + correction[1] * Cb) + correction[0] * CbPowers[2]) +
        ((correction[5] + correction[4] * Cb) + correction[3] * CbPowers[2]) * Cm;

    // (1 - oneMinusOGd) is OGd formed back, as the method does: for OGd = 0 the correction
    // vanishes and Cm has no influence.
    const double waveAmplitude = amplitudeBase * (1.0 + amplitudeCorrection * (1.0 - oneMinusOGd));

    const double atRest = std::exp(waveExponent) * (waveAmplitude / derived.omegaHat);
    if (derived.speed == 0.0) return atRest;
    return atRest * derived.waveFactorAtSpeed;
}

double waveSpeedFactor(const Particulars&, const Derived& derived) {
    // The argument of tanh is 20 (Omega - 0.3) = 20 Omega - kTanhOffset. ITTC 7.5-02-07-04.5
    // (2021) eq. 31 prints 20 Omega - 0.3, which does not give the zero-speed damping at
    // Omega = 0 (at xi = 0.1 the bracket would be 3.7) and puts the step before the hump at
    // Omega = 0.25; it reads as 20 (Omega - 0.3) with the brackets lost in typesetting, which
    // gives 1 at Omega = 0 (within 0.1 % for xi >= 0.1), rises to the hump near 0.25 and
    // settles to A2. The form 20 Omega - 7 has no source: it moves the step to Omega = 0.35
    // and differs from this one by up to 30 % for 0.2 < Omega < 0.5.
    constexpr double kTanhOffset = 6.0;

    const double omegaOverGravity = derived.omega / kGravity;
    const double Omega = derived.speed * omegaOverGravity;
    const double xi = (derived.omega * omegaOverGravity) * derived.draft;
    // xi^-1.2 exp(-2 xi) and xi^-1 exp(-2 xi) as exponentials of one logarithm: a log and two
    // exp cost less than pow, exp and a division.
    const double logXi = std::log(xi);
    const double A1 = 1.0 + std::exp(-2.0 * xi - 1.2 * logXi);
    const double A2 = 0.5 + std::exp(-2.0 * xi - logXi);
    // (A2 + 1) + (A2 - 1) tanh(z) = 2 [(1 - w) + w A2] with w = (1 + tanh(z)) / 2 =
    // 1 / (1 + exp(-2 z)): one exp instead of tanh, and no cancellation between the two terms
    // where tanh(z) is near -1 (at low speed, where A2 is large for long periods).
    const double weight = 1.0 / (1.0 + std::exp(2.0 * (kTanhOffset - 20.0 * Omega)));
    const double fromPeak = Omega - 0.25;
    const double hump = std::exp((-150.0 * fromPeak) * fromPeak);
    return ((1.0 - weight) + weight * A2) + (0.5 * (((2.0 * A1) - A2) - 1.0)) * hump;
}

}  // namespace rolldamp
