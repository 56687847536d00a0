// Wave component BWHAT: the wave-making damping of the hull in roll. An amplitude divided by
// omegaHat times a bell-shaped exponential in ln(omegaHat); the amplitude, the width of the
// bell and its centre are polynomials in the hull-form ratios with the method's fitted
// coefficients, kept below in tables laid out like the method's own.
//
// Evaluation order. Every polynomial is summed as written: from its highest power down to
// its constant term, left to right, each term a coefficient times an explicit power that is
// the left-to-right product of the variable with itself. The coefficients of the centre
// (Table 4) reach several million while the centre is of order one, so the low digits of
// BWHAT depend on this order. This one agrees with the method's published results to about
// nine significant digits; other orders (Horner's scheme, rising powers) differ from it in
// the eighth to tenth digit, well within the seven digits the method is known to.

#include <array>
#include <cmath>
#include <cstddef>

#include "damping/damping.h"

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

// A polynomial whose coefficients are listed from the highest power down, summed in that
// order: c[0] x^N + c[1] x^(N-1) + ... + c[N].
template <std::size_t M, std::size_t P>
constexpr double sumFromHighestPower(const std::array<double, M>& coefficients,
                                     const std::array<double, P>& powers) {
    static_assert(M <= P);
    constexpr std::size_t degree = M - 1;
    double sum = coefficients[0] * powers[degree];
    for (std::size_t i = 1; i < degree; ++i) sum += coefficients[i] * powers[degree - i];
    if constexpr (degree >= 1) sum += coefficients[degree];
    return sum;
}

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

// The divisor of the bell's exponent, a single-precision constant of the method.
constexpr double kBellDivisor = static_cast<double>(-1.44f);

}  // namespace

double waveComponent(const ShipParticulars& p) {
    const double Bd = p.BOverD;
    const double Cb = p.Cb;
    const double Cm = p.Cm;
    const double oneMinusOGd = 1.0 - p.OGOverD;

    const auto BdPowers = powersOf<4>(Bd);
    const auto CbPowers = powersOf<6>(Cb);
    const auto x = powersOf<6>(oneMinusOGd);  // powers of oneMinusOGd

    const auto base = [&](std::size_t row) { return sumFromHighestPower(kAmplitudeBaseTable[row], BdPowers); };
    const double amplitudeBase =
        (base(0) * CbPowers[2] + base(1) * CbPowers[1] + base(2)) * x[2] +
        (base(3) * CbPowers[3] + base(4) * CbPowers[2] + base(5) * CbPowers[1] + base(6)) * x[1] +
        (base(7) * CbPowers[3] + base(8) * CbPowers[2] + base(9) * CbPowers[1] + base(10));

    const auto correction = [&](std::size_t row) {
        return sumFromHighestPower(kAmplitudeCorrectionTable[row], BdPowers);
    };
    const double amplitudeCorrection =
        (correction(0) * CbPowers[2] + correction(1) * CbPowers[1] + correction(2)) +
        (correction(3) * CbPowers[2] + correction(4) * CbPowers[1] + correction(5)) * Cm;

    // (1 - oneMinusOGd) is OGd formed back, as the method does: for OGd = 0 the correction
    // vanishes and Cm has no influence.
    const double waveAmplitude = amplitudeBase * (1.0 + amplitudeCorrection * (1.0 - oneMinusOGd));

    const double waveExponentFactor = -1.402 * x[3] + 7.189 * x[2] - 10.993 * oneMinusOGd + 9.45;

    const double centreScale =
        (-0.3767 * BdPowers[3] + 3.39 * BdPowers[2] - 10.356 * Bd + 11.588) *
        (36.566 * CbPowers[3] - 89.203 * CbPowers[2] + 71.8 * Cb - 18.108 +
         (-17.102 * CbPowers[3] + 41.495 * CbPowers[2] - 33.234 * Cb + 8.8007) * oneMinusOGd);
    const double centreArgument = oneMinusOGd - (-0.0727 * BdPowers[2] + 0.7 * Bd - 1.2818);
    const double centreShape = sumFromHighestPower(kCentreShapeTable, powersOf<9>(centreArgument)) -
                               0.0495 * BdPowers[2] + 0.4518 * Bd;
    double centreBase = 0.0;
    for (std::size_t row = 0; row < kCentreBaseTable.size(); ++row) {
        const double term = sumFromHighestPower(kCentreBaseTable[row], CbPowers) * x[6 - row];
        centreBase = row == 0 ? term : centreBase + term;
    }
    const double waveCentre = centreScale * centreShape + centreBase;

    const double logDistance = std::log(p.omegaHat) - waveCentre;
    const double waveExponent = logDistance * logDistance * waveExponentFactor / kBellDivisor;
    return std::exp(waveExponent) * (waveAmplitude / p.omegaHat);
}
