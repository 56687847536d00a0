// End-to-end tests of rolldamp-response. Its figures are held against independent ones:
// the balance of regular waves written out by hand (with rolldamp-sweep's B44 for the
// method's damping), the restoring and the spectra's periods worked out by hand, the roll
// spectrum integrated by Boost.Math (which the library does not use), the statistics'
// formulas of the reference evaluated on the program's own sigma; and the JSON must carry
// the library's doubles. Bad input ends with status 2, a message naming it and no output.

#include <gtest/gtest.h>

#include <boost/math/quadrature/gauss_kronrod.hpp>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "rolldamp/number_text.h"
#include "rolldamp/response.h"
#include "tests/support/tool_runs.h"

namespace {

// Programs these tests run: the response under test, rolldamp-sweep for the method's B44 at a
// given roll and period, and rolldamp-fit for a damping file.
const std::string kResponse = ROLLDAMP_RESPONSE_EXE;
const std::string kSweep = ROLLDAMP_SWEEP_EXE;
const std::string kFit = ROLLDAMP_FIT_EXE;
using Json = nlohmann::json;

// kPi is the exact pi, used for degrees, for the 8/(3 pi) of the equivalent damping and inside the
// wave spectrum, while periods become frequencies through kTwoPi instead.
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180.0;
// The method's g and 2 pi (rolldamp/damping.h), as the response takes them.
const double kG = static_cast<double>(9.81f);
// Taken through float so the hand figures match the program's to 1e-12; the float of 9.81 differs
// from 9.81 by a few parts in a hundred million, far above those tolerances.
const double kTwoPi = static_cast<double>(6.28318f);

// The worked example's ship with bilge keels, GM 1.5 m, the IMO estimate of Tn.
const Arguments kShip = withOptions(optionsOf(workedExampleShip(), false), {"--gm", "1.5"});

// Arguments built from doubles go through this; the scatter test reruns states from their printed
// inputs and compares exactly, so it relies on this text reading back as the same double.
std::string text(double value) { return rolldamp::shortestText(value); }

// Six significant digits, as the reports print them.
std::string fmtSix(double value) {
    // %.6g keeps six significant digits and picks fixed or exponent form, e.g. 0.001234567 gives
    // "0.00123457"; 32 bytes hold the longest such text of a double.
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%.6g", value);
    return buffer;
}

// Every run gets the ship's options first and the case's options after them; runs that must lack
// the ship, like the missing-GM refusal, call run directly.
Arguments with(const Arguments& extra) {
    Arguments arguments = kShip;
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return arguments;
}

// Gives each test its own scratch directory, in which the programs run and their input and output
// files are written.
class ResponseProgram : public ::testing::Test {
protected:
    void SetUp() override {
        // Named after the test so tests don't share files; removing it first clears what a stopped
        // earlier run left, which the refusals' check that out.json is absent depends on.
        dir_ = std::filesystem::temp_directory_path() /
               ("response_e2e_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::remove_all(dir_);
        std::filesystem::create_directories(dir_);
    }
    void TearDown() override { std::filesystem::remove_all(dir_); }

    // Hands dir_ to runTool, so the relative names the tests use, such as table.csv or fit.json,
    // point into dir_. Adds no ship options; callers use with for that.
    ProgramOutcome run(const Arguments& arguments, std::string_view input = {}) const {
        return runTool(kResponse, arguments, input, dir_.string());
    }
    // Adds the ship, expects status 0 and parses stdout, where the callers' "--json -" sends the
    // JSON. A failed run leaves an empty or non-JSON text, and the exception nlohmann throws on it
    // ends the test.
    Json json(const Arguments& arguments) const {
        const ProgramOutcome outcome = run(with(arguments));
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        return Json::parse(outcome.out);
    }
    void write(const std::string& name, const std::string& content) const {
        // Binary mode keeps the "\r\n" line ends of the scatter table exactly as written.
        std::ofstream(dir_ / name, std::ios::binary) << content;
    }
    std::filesystem::path dir_;
};

// The ship of the runs, for the library's own figures.
rolldamp::ResponseShip libraryShip() {
    // The library-side twin of kShip: the worked example's particulars with GM 1.5, every other
    // setting left at its default.
    rolldamp::ResponseShip ship;
    ship.ship.particulars = workedExampleShip();
    ship.ship.metacentricHeight = 1.5;
    return ship;
}

// C44 = rho g volume GM, volume = Cb Lpp B d, by hand from the particulars.
double handRestoring() {
    // With Lpp 150 m, B = 150/6.5 ≈ 23.08 m and d = B/3.2 ≈ 7.21 m, Cb 0.65 gives a volume near
    // 16230 m^3 and C44 near 2.45e8 N m per radian.
    const double lpp = 150.0, breadth = lpp / 6.5, draft = breadth / 3.2;
    return 1025.0 * kG * (0.65 * lpp * breadth * draft) * 1.5;
}

// The residual of the harmonic balance phi_a sqrt((C - I w^2)^2 + (Be w)^2) = r alpha_0 C,
// relative to its right side.
double balanceResidual(double C, double I, double r, double period, double height, double amplitudeDeg, double Be) {
    const double omega = kTwoPi / period;
    // alpha_0 = k H/2 is the wave slope amplitude, k = w^2/g the deep-water wave number; at T = 10
    // s and H = 3 m, w ≈ 0.628, k ≈ 0.0402 and alpha_0 ≈ 0.0604 rad.
    const double alpha0 = (omega * omega / kG) * height / 2.0;
    const double phi = amplitudeDeg * kDeg;
    // Dividing by the right side makes the 1e-9 bound independent of the ship's size and of the
    // wave.
    return std::fabs(phi * std::hypot(C - I * omega * omega, Be * omega) - r * alpha0 * C) / (r * alpha0 * C);
}

TEST_F(ResponseProgram, RegularWavesWithTwoCoefficientsSolveTheBalanceWrittenOutByHand) {
    // "6:20:2" is expected to give eight periods, 6 to 20 s inclusive. The quadratic damping
    // becomes the equivalent linear Be = B1 + 8/(3 pi) w phi_a B2 at each row's own amplitude, and
    // the balance must hold with that Be.
    const double B1 = 7e6, B2 = 6e8;
    const Json out = json({"--wave-period", "6:20:2", "--wave-height", "3", "--linear-damping", text(B1),
                           "--quadratic-damping", text(B2), "--height", "12", "--json", "-"});
    const double C = out["restoring"], I = out["roll_inertia"], r = out["wave_slope_coefficient"];
    EXPECT_NEAR(C, handRestoring(), 1e-12 * C);
    // r = 0.73 + 0.12 = 0.85, compared as a double.
    EXPECT_DOUBLE_EQ(r, 0.73 + 0.6 * 0.2);  // the IS Code's r, OG/d = -0.2
    ASSERT_EQ(out["regular_waves"].size(), 8u);
    for (const Json& row : out["regular_waves"]) {
        const double T = row["wave_period"], phi = row["roll_amplitude_deg"];
        const double omega = kTwoPi / T;
        SCOPED_TRACE("T = " + text(T));
        const double Be = B1 + 8.0 / (3.0 * kPi) * omega * (phi * kDeg) * B2;
        EXPECT_NEAR(double(row["equivalent_damping"]), Be, 1e-12 * Be);
        EXPECT_LT(balanceResidual(C, I, r, T, 3.0, phi, Be), 1e-9);
        // Lateral acceleration at 12 m above the roll axis is (g + h w^2) phi_a, with phi_a in
        // radians.
        EXPECT_NEAR(double(row["lateral_acceleration"]), (kG + 12.0 * omega * omega) * phi * kDeg, 1e-12);
        // Steepness is H/lambda with lambda = 2 pi g / w^2, about 156 m at T = 10 s, so 3 m gives
        // about 0.0192.
        EXPECT_NEAR(double(row["steepness"]), 3.0 / (kTwoPi * kG / (omega * omega)), 1e-15);
    }
}

TEST_F(ResponseProgram, RegularWavesWithTheMethodsDampingBalanceRolldampSweepsB44) {
    // By steepness: each period's wave is H = S lambda high.
    const ProgramOutcome csvRun = run(with({"--wave-period", "8,12,14.5,18", "--steepness", "0.02"}));
    ASSERT_EQ(csvRun.exitStatus, 0) << csvRun.err;
    const Csv csv = parseCsv(csvRun.out);
    const Json model = json({"--wave-period", "10", "--steepness", "0.02", "--json", "-"});
    const double C = model["restoring"], I = model["roll_inertia"], r = model["wave_slope_coefficient"];
    for (std::size_t i = 0; i < csv.rows.size(); ++i) {
        // Roll and period pass on as the CSV's own text, so rolldamp-sweep sees the amplitude the
        // response ended with; its B44 must then equal the row's damping exactly, showing the
        // balance used the method's damping at that amplitude.
        const std::string period = csv.text(i, "wave_period"), roll = csv.text(i, "roll_amplitude_deg");
        SCOPED_TRACE("T = " + period);
        const ProgramOutcome sweep = runTool(
            kSweep, withOptions(optionsOf(workedExampleShip()), {"--roll", roll, "--period", period, "--gm", "1.5"}));
        ASSERT_EQ(sweep.exitStatus, 0) << sweep.err;
        const double B44 = parseCsv(sweep.out).number(0, "B44");
        EXPECT_EQ(csv.number(i, "equivalent_damping"), B44);
        const double T = parseDouble(period);
        // At T = 8 s, w ≈ 0.785 and lambda ≈ 99.9 m, so steepness 0.02 asks for H ≈ 2.0 m.
        const double lambda = kTwoPi * kG / ((kTwoPi / T) * (kTwoPi / T));
        EXPECT_NEAR(csv.number(i, "wave_height"), 0.02 * lambda, 1e-12 * lambda);
        EXPECT_LT(balanceResidual(C, I, r, T, csv.number(i, "wave_height"), parseDouble(roll), B44), 1e-9);
        EXPECT_EQ(csv.text(i, "lateral_acceleration"), "");  // no --height
    }
}

// sigma_phi^2 and sigma_phi'^2 of the linear roll, the reference's spectra written out here
// and integrated by Boost's adaptive Gauss-Kronrod over 0 < w <= wmax, split at the peaks.
std::array<double, 2> boostRollVariances(double C, double I, double B, double r, double hs, double tz, double wn,
                                          double wmax) {
    const auto S = [&](double w) {
        const double tz4 = tz * tz * tz * tz;
        const double wave = 4.0 * kPi * kPi * kPi * hs * hs / (tz4 * std::pow(w, 5)) *
                            std::exp(-16.0 * kPi * kPi * kPi / (tz4 * w * w * w * w));
        const double k = w * w / kG;
        const double h2 = C * C / (std::pow(C - I * w * w, 2) + std::pow(B * w, 2));
        return r * r * h2 * k * k * wave;
    };
    using GK = boost::math::quadrature::gauss_kronrod<double, 61>;
    // m0 is the roll variance in rad^2, m2 the roll-rate variance in rad^2/s^2.
    double m0 = 0.0, m2 = 0.0;
    // wp = 2 pi / Tp with Tp ≈ 1.408 Tz, so Tz = 9 s gives Tp ≈ 12.67 s and wp ≈ 0.496 rad/s.
    const double wp = 2.0 * kPi / (tz * 2.0 * kPi * std::pow(5.0 / (64.0 * kPi * kPi * kPi), 0.25));
    // Starting at 1e-9 keeps w = 0, where w^5 divides by zero, out of the sums; the exp factor is
    // zero there anyway. Cutting at wn and wp puts both peaks on interval ends, so the adaptive
    // rule cannot step over the narrow roll resonance.
    std::vector<double> cuts{1e-9, std::min(wn, wp), std::max(wn, wp), wmax};
    for (std::size_t i = 0; i + 1 < cuts.size(); ++i) {
        // Depth 15 and relative tolerance 1e-13 ask Boost for an error far below the 1e-8 the
        // checks allow.
        m0 += GK::integrate(S, cuts[i], cuts[i + 1], 15, 1e-13);
        m2 += GK::integrate([&](double w) { return w * w * S(w); }, cuts[i], cuts[i + 1], 15, 1e-13);
    }
    return {m0, m2};
}

TEST_F(ResponseProgram, SeaStateWithLinearDampingGivesBoostsIntegralAndTheReferencesStatistics) {
    const double B1 = 3e7;
    // Quadratic damping 0 makes the roll linear, so the equivalent damping is B1 exactly; that is
    // what lets an integral with a fixed B be the reference.
    const Json out = json({"--hs", "4", "--tz", "9", "--linear-damping", text(B1), "--quadratic-damping", "0",
                           "--roll-limit", "10", "--json", "-"});
    const double C = out["restoring"], I = out["roll_inertia"], r = out["wave_slope_coefficient"];
    const double wn = kTwoPi / double(out["natural_period"]);
    // Tp = 2 pi (5 / (64 pi^3))^(1/4) Tz for the two-parameter spectrum
    EXPECT_NEAR(double(out["peak_period"]), 9.0 * 2.0 * kPi * std::pow(5.0 / (64.0 * kPi * kPi * kPi), 0.25), 1e-12);
    // Exact equality: the upper limit must be exactly five times the larger of the natural and
    // peak frequencies.
    EXPECT_EQ(double(out["max_frequency"]), 5.0 * std::max(wn, 2.0 * kPi / double(out["peak_period"])));
    const auto [m0, m2] = boostRollVariances(C, I, B1, r, 4.0, 9.0, wn, out["max_frequency"]);
    const double sigma = std::sqrt(m0) / kDeg;
    EXPECT_NEAR(double(out["roll_std_deg"]), sigma, 1e-8 * sigma);
    EXPECT_NEAR(double(out["roll_rate_std_deg_s"]), std::sqrt(m2) / kDeg, 1e-8 * std::sqrt(m2) / kDeg);
    EXPECT_EQ(double(out["equivalent_linear_damping"]), B1);
    EXPECT_LT(double(out["quadrature_relative_error"]), 1e-9);
    // The reference's statistics on the program's own sigma and roll period.
    const double s = out["roll_std_deg"], tzRoll = out["roll_zero_crossing_period"];
    // 10800 s is three hours, the duration a run gets without --duration; N = 10800 / Tz_roll is
    // the number of roll cycles in it.
    const double cycles = 10800.0 / tzRoll;
    EXPECT_NEAR(double(out["significant_roll_amplitude_deg"]), 2.0 * s, 1e-14 * s);
    // Most probable maximum sigma sqrt(2 ln N); N = 1000 gives sqrt(13.8) ≈ 3.72 sigma. The
    // exceedance of the 10 deg limit puts 10^2 = 100 in the exponent.
    EXPECT_NEAR(double(out["most_probable_maximum_roll_deg"]), s * std::sqrt(2.0 * std::log(cycles)), 1e-12 * s);
    EXPECT_NEAR(double(out["exceedance_probability"]), 1.0 - std::exp(-cycles * std::exp(-100.0 / (2.0 * s * s))),
                1e-12);
    EXPECT_FALSE(out.contains("lateral_acceleration_std"));  // not asked for
    EXPECT_EQ(out["units"]["roll_std_deg"], "deg");
}

// The program's numbers are the library's doubles, for the method's damping and a JONSWAP sea.
TEST_F(ResponseProgram, JsonCarriesTheLibrarysDoubles) {
    // Same inputs on both sides: a JONSWAP sea by Tp 13 s with gamma 2 and a height of 8 m for
    // lateral acceleration, in the library call and as the program's options.
    const rolldamp::RollModel model = rolldamp::prepareRollModel(libraryShip());
    rolldamp::SeaState sea;
    sea.significantWaveHeight = 5.5;
    sea.byPeakPeriod = true;
    sea.period = 13.0;
    sea.spectrum = rolldamp::SpectrumKind::Jonswap;
    sea.gamma = 2.0;
    rolldamp::SeaStateSettings settings;
    settings.hasHeight = true;
    settings.height = 8.0;
    const rolldamp::SeaStateResult expected = rolldamp::seaStateResponse(model, sea, settings);
    const Json out = json({"--hs", "5.5", "--tp", "13", "--spectrum", "jonswap", "--gamma", "2", "--height", "8",
                           "--json", "-"});
    // Each key with a member pointer is compared exactly; keys without one, or not written in this
    // run's JSON, are skipped.
    for (const rolldamp::SeaStateKey& key : rolldamp::kSeaStateKeys)
        if (key.field && out.contains(key.name)) {
            SCOPED_TRACE(std::string(key.name));
            EXPECT_EQ(double(out[key.name]), expected.*key.field);
        }
    EXPECT_EQ(out["spectrum"], "jonswap");
    EXPECT_EQ(out["iterations"], expected.iterations);
    EXPECT_TRUE(out.contains("lateral_acceleration_std"));

    rolldamp::RegularWaves waves;
    waves.periods = {9.5, 15.0};
    waves.waveHeight = 2.5;
    const rolldamp::RegularWaveResult regular = rolldamp::regularWaveResponse(model, waves);
    const Json rows = json({"--wave-period", "9.5,15", "--wave-height", "2.5", "--json", "-"})["regular_waves"];
    for (std::size_t i = 0; i < 2; ++i)
        for (const rolldamp::RegularWaveColumn& column : rolldamp::kRegularWaveColumns)
            if (column.field && !rows[i][column.name].is_null()) {
                EXPECT_EQ(double(rows[i][column.name]), regular.rows[i].*column.field) << column.name;
            }
}

// rolldamp-fit's JSON as the damping file: the same B1 and B2, and so the same sea state as
// the method's damping gives (which is rolldamp-fit's B1 and B2 at Tn).
TEST_F(ResponseProgram, DampingFileOfRolldampFitGivesTheMethodsSeaState) {
    // rolldamp-fit writes fit.json into dir_, where the response then reads it by the same
    // relative name.
    const ProgramOutcome fit = runTool(kFit, withOptions(kShip, {"--json", "fit.json"}), {}, dir_.string());
    ASSERT_EQ(fit.exitStatus, 0) << fit.err;
    const Json given = json({"--hs", "4", "--tz", "9", "--damping", "fit.json", "--json", "-"});
    const Json method = json({"--hs", "4", "--tz", "9", "--json", "-"});
    // Exact equality of B1, B2 and the results shows the file carries the fit's doubles unchanged.
    for (const char* key : {"linear_damping", "quadratic_damping", "roll_std_deg", "equivalent_linear_damping"})
        EXPECT_EQ(double(given[key]), double(method[key])) << key;
}

// Each state is the sea state's own run; the weighted exceedance is sum n_i p_i / sum n_i of
// the states' probabilities, worked out here. The table as a spreadsheet or pandas exports it.
TEST_F(ResponseProgram, ScatterTableWeighsEachStatesExceedanceByItsOccurrences) {
    // The table has a comment line, CRLF ends, an unnamed index column and an empty last column, a
    // blank line, a quoted "4.5" and a state with zero occurrences; all three states must still
    // come out.
    write("table.csv", "# hs [m], tz [s]\r\n,hs,tz,occurrences,\r\n0,2.5,7.5,310,\r\n\r\n1,\"4.5\",9.5,140,\r\n2,6.5,11.5,0,\r\n");
    const Json out = json({"--scatter", "table.csv", "--roll-limit", "12", "--json", "-"});
    const Json& states = out["states"];
    ASSERT_EQ(states.size(), 3u);
    // Total 310 + 140 + 0 = 450; the zero state is listed but adds nothing to the weighted sum.
    const double occurrences[] = {310, 140, 0};
    double weighted = 0.0;
    for (std::size_t i = 0; i < 3; ++i) {
        // Each state rerun on its own from its printed Hs and Tz must give exactly the same
        // figures.
        const Json one = json({"--hs", text(states[i]["significant_wave_height"]), "--tz",
                               text(states[i]["zero_crossing_period"]), "--roll-limit", "12", "--json", "-"});
        EXPECT_EQ(double(states[i]["roll_std_deg"]), double(one["roll_std_deg"]));
        EXPECT_EQ(double(states[i]["exceedance_probability"]), double(one["exceedance_probability"]));
        EXPECT_EQ(double(states[i]["occurrences"]), occurrences[i]);
        weighted += occurrences[i] * double(one["exceedance_probability"]);
    }
    EXPECT_EQ(double(out["total_occurrences"]), 450.0);
    // The weighted probability is (310 p0 + 140 p1) / 450.
    EXPECT_NEAR(double(out["exceedance_probability"]), weighted / 450.0, 1e-15);
    // The CSV rows carry the same figures; the report names the weighted probability.
    const ProgramOutcome csv = run(with({"--scatter", "table.csv", "--roll-limit", "12", "-o", "-"}));
    ASSERT_EQ(csv.exitStatus, 0) << csv.err;
    const Csv rows = parseCsv(csv.out);
    ASSERT_EQ(rows.rows.size(), 3u);
    EXPECT_EQ(rows.number(1, "exceedance_probability"), double(states[1]["exceedance_probability"]));
    EXPECT_EQ(rows.number(2, "occurrences"), 0.0);
    const ProgramOutcome report = run(with({"--scatter", "table.csv", "--roll-limit", "12"}));
    // The plain report prints the weighted probability after its name with six significant digits.
    EXPECT_NE(report.out.find("exceedance_probability " + fmtSix(double(out["exceedance_probability"]))),
              std::string::npos)
        << report.out;
}

// The simulation is the library's, realisation for realisation, and its seed repeats it.
TEST_F(ResponseProgram, SimulationIsTheLibrarysAndRepeatsWithItsSeed) {
    // Two realisations of 1800 s from seed 7, made both by the library and by the program.
    const rolldamp::RollModel model = rolldamp::prepareRollModel(libraryShip());
    rolldamp::SeaState sea;
    sea.significantWaveHeight = 3.0;
    sea.period = 8.0;
    rolldamp::SeaStateSettings settings;
    settings.simulate = true;
    settings.seed = 7;
    settings.realisations = 2;
    settings.duration = 1800.0;
    const rolldamp::SeaStateResult expected = rolldamp::seaStateResponse(model, sea, settings);
    const Arguments arguments{"--hs", "3", "--tz", "8", "--simulate", "--seed", "7", "--realisations", "2",
                              "--duration", "1800", "--json", "-"};
    const Json out = json(arguments);
    EXPECT_EQ(double(out["simulated_roll_std_deg"]), expected.simulatedRollStdDeg);
    EXPECT_EQ(double(out["simulated_roll_std_spread_deg"]), expected.simulatedRollStdSpreadDeg);
    // A second run with the same seed must give identical JSON, every field included.
    EXPECT_EQ(json(arguments), out);
    const std::vector<double> record = rolldamp::firstSimulatedRecord(model, sea, settings, expected);
    double squares = 0.0;
    // The root mean square of the first record, in degrees, agrees with the first realisation's
    // standard deviation to 1e-9 relative, tying the record to that realisation.
    for (const double phi : record) squares += phi * phi;
    EXPECT_NEAR(std::sqrt(squares / double(record.size())) / kDeg, expected.simulatedRollStdDegs[0],
                1e-9 * expected.simulatedRollStdDegs[0]);
}

// The charts hold what the run computed: with a measured damping the method's curve beside
// it; a sea state's two spectra and, simulated, the record's histogram.
TEST_F(ResponseProgram, ChartsDrawEveryCurveOfTheRun) {
    // Each case gives the arguments, the expected numbers of polylines and grey frames, and a text
    // the chart must hold.
    struct Case {
        Arguments arguments;
        std::size_t curves;      // polylines: the amplitudes, the spectra, the Gaussian law
        std::size_t panels;      // framed plots
        const char* legend;
    };
    // Regular waves draw one amplitude curve, two with a given damping since the method's is drawn
    // beside it; a sea state has two spectra in two panels; simulation adds a third panel whose
    // Gaussian law is the third polyline.
    const Case cases[] = {
        {{"--wave-period", "10:18:2", "--wave-height", "3", "-o", "rows.csv"}, 1, 1, "the method's damping"},
        {{"--wave-period", "10:18:2", "--wave-height", "3", "-o", "rows.csv", "--linear-damping", "5e6",
          "--quadratic-damping", "8e8"}, 2, 1, "the given damping"},
        {{"--hs", "4", "--tz", "9"}, 2, 2, "S_phi(omega)"},
        {{"--hs", "4", "--tz", "9", "--simulate", "--realisations", "1", "--duration", "1800"}, 3, 3,
         "simulated record"},
    };
    const auto count = [](const std::string& text, const std::string& what) {
        std::size_t n = 0;
        // Steps one character past each match, so overlapping matches are counted too.
        for (std::size_t at = text.find(what); at != std::string::npos; at = text.find(what, at + 1)) ++n;
        return n;
    };
    for (const Case& c : cases) {
        Arguments arguments = with(c.arguments);
        arguments.insert(arguments.end(), {"--svg", "chart.svg"});
        const ProgramOutcome outcome = run(arguments);
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        std::ifstream file(dir_ / "chart.svg");
        const std::string svg{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
        SCOPED_TRACE(c.legend);
        // rfind from position 0 can only match at the start, so this checks the file begins with
        // the svg element.
        EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\"", 0), 0u);
        EXPECT_EQ(count(svg, "<polyline"), c.curves);
        EXPECT_EQ(count(svg, "fill=\"none\" stroke=\"#808080\""), c.panels);
        EXPECT_NE(svg.find(c.legend), std::string::npos);
        // The text nan must appear nowhere in the chart.
        EXPECT_EQ(svg.find("nan"), std::string::npos);
    }
}

TEST_F(ResponseProgram, WarningsComeWithTheFigures) {
    // Each case gives the arguments, the warning code expected among the JSON warnings, and the
    // figure that warning leaves null.
    struct Case {
        Arguments arguments;
        const char* code;
        const char* nullKey;  // a figure the warning stands for, null; nullptr for none
    };
    // An r of 1.2 is accepted with a warning rather than refused; 10 s is too short for the most
    // probable maximum, and one realisation has no spread.
    const Case cases[] = {
        {{"--hs", "3", "--tz", "8", "--wave-slope-coefficient", "1.2"}, "wave-slope-coefficient", nullptr},
        {{"--hs", "3", "--tz", "8", "--duration", "10"}, "short-duration", "most_probable_maximum_roll_deg"},
        {{"--hs", "3", "--tz", "8", "--duration", "600", "--simulate", "--realisations", "1"},
         "one-realisation", "simulated_roll_std_spread_deg"},
    };
    for (const Case& c : cases) {
        Arguments arguments = c.arguments;
        arguments.insert(arguments.end(), {"--json", "-"});
        const Json out = json(arguments);
        SCOPED_TRACE(c.code);
        bool found = false;
        // Any warning with the code counts; order and other warnings don't matter.
        for (const Json& w : out["warnings"]) found = found || w["code"] == c.code;
        EXPECT_TRUE(found) << out["warnings"].dump();
        if (c.nullKey) {
            EXPECT_TRUE(out[c.nullKey].is_null());
        }
    }
    // In the report too, as the other tools print them.
    const ProgramOutcome report = run(with({"--hs", "3", "--tz", "8", "--wave-slope-coefficient", "-0.1"}));
    EXPECT_NE(report.out.find("warning: the effective wave slope coefficient r = -0.1"), std::string::npos)
        << report.out;
}

TEST_F(ResponseProgram, RefusalsNameTheInputAndWriteNothing) {
    struct Case {
        // The message is a prefix only, so the text after it may change without failing the test.
        Arguments arguments;
        const char* message;  // the start of the message after "rolldamp-response: "
    };
    const Case cases[] = {
        {{"--hs", "0", "--tz", "8"}, "--hs: 0 refused: hs must be a finite number greater than 0"},
        {{"--hs", "3", "--tz", "-8"}, "--tz: -8 refused: tz must be"},
        {{"--hs", "3", "--tp", "0"}, "--tp: 0 refused: tp must be"},
        {{"--hs", "3", "--tz", "8", "--duration", "0"}, "--duration: 0 refused: duration must be"},
        {{"--hs", "3", "--tz", "nan"}, "--tz: 'nan' is not a finite decimal number"},
        {{"--wave-period", "10", "--wave-height", "-1"}, "--wave-height: -1 refused: wave-height must be"},
        {{"--wave-period", "0,10", "--wave-height", "1"}, "--wave-period: 0,10 refused: wave-period must be"},
        {{"--wave-period", "4", "--wave-height", "4"}, "--wave-height: 4 refused: wave-height must be below 1/7"},
        {{"--wave-period", "10", "--steepness", "0.15"}, "--steepness: 0.15 refused: steepness must be"},
        {{"--hs", "3", "--tz", "8", "--spectrum", "jonswap", "--gamma", "11"}, "--gamma: 11 refused: gamma must be"},
        {{"--hs", "3", "--tz", "8", "--spectrum", "jonswap", "--gamma", "0.5"}, "--gamma: 0.5 refused"},
        {{"--hs", "3", "--tz", "8", "--gamma", "2"}, "--gamma is for --spectrum jonswap"},
        {{"--hs", "3", "--tz", "8", "--spectrum", "pm"}, "--spectrum: 'pm' is not a spectrum"},
        {{"--hs", "3", "--tz", "8", "--linear-damping", "1e6"}, "--linear-damping needs --quadratic-damping"},
        {{"--hs", "3", "--tz", "8", "--quadratic-damping", "1e6"}, "--quadratic-damping needs --linear-damping"},
        {{"--hs", "3", "--tz", "8", "--linear-damping", "-1", "--quadratic-damping", "1"},
         "--linear-damping: -1 refused: linear-damping must be a finite number, 0 or greater"},
        {{"--hs", "3", "--tz", "8", "--linear-damping", "0", "--quadratic-damping", "0"},
         "--linear-damping: 0 refused: linear-damping must not be 0"},
        {{"--hs", "3", "--tz", "8", "--damping", "none.json"}, "--damping: cannot read 'none.json'"},
        {{"--hs", "3", "--tz", "8", "--damping", "empty.json"}, "--damping 'empty.json' has no number under \"linear_damping\""},
        {{"--hs", "3", "--tz", "8", "--damping", "text.json"}, "--damping 'text.json' is not a JSON object"},
        {{"--hs", "3"}, "--hs needs --tz T or --tp T"},
        {{"--hs", "3", "--tz", "8", "--tp", "11"}, "give --tz or --tp, not both"},
        {{"--wave-period", "10"}, "--wave-period needs --wave-height H [m] or --steepness H/lambda"},
        {{}, "give the waves: --wave-period"},
        {{"--wave-period", "10", "--wave-height", "1", "--hs", "2"}, "give one of --wave-period, --hs and --scatter"},
        {{"--wave-period", "10", "--wave-height", "1", "--roll-limit", "20"}, "--roll-limit is for a sea state"},
        {{"--hs", "3", "--tz", "8", "--steepness", "0.02"}, "--steepness is for regular waves"},
        {{"--hs", "3", "--tz", "8", "--seed", "4"}, "--seed is for --simulate"},
        {{"--hs", "3", "--tz", "8", "--simulate", "--realisations", "0"},
         "--realisations: 0 refused: realisations must be a whole number from 1 to 1000"},
        {{"--hs", "3", "--tz", "8", "--simulate", "--realisations", "2.5"}, "--realisations: 2.5 refused"},
        {{"--hs", "3", "--tz", "8", "--simulate", "--seed", "-1"}, "--seed: '-1' is not a whole number"},
        {{"--hs", "3", "--tz", "8", "--output", "out.csv"}, "--output is for the CSV rows"},
        {{"--scatter", "negative.csv"}, "negative.csv:3: column occurrences: -2 refused: occurrences must be"},
        {{"--scatter", "zero.csv"}, "--scatter 'zero.csv': occurrences must add up to"},
        {{"--scatter", "header.csv"}, "--scatter 'header.csv': occurrences must be given for at least one"},
        {{"--scatter", "zero.csv", "--tz", "8"}, "--tz is for --hs: each row of --scatter gives its sea state"},
    };
    // The files for the file cases are written before the loop; none.json is never written, so
    // reading it fails.
    write("empty.json", "{\"quadratic_damping\": 1e8, \"linear_damping\": null}");
    write("text.json", "B1 = 1e6");
    write("negative.csv", "hs,tz,occurrences\n# a comment\n2,7,-2\n");
    // Both rows have zero occurrences; the blank line between them is passed over.
    write("zero.csv", "hs,tz,occurrences\n2,7,0\n\n4,9,0\n");
    write("header.csv", "hs,tz,occurrences\n");
    // Each case also asks for out.json; neither stdout nor that file may appear, so the program
    // must refuse before it writes anything.
    for (const Case& c : cases) {
        Arguments arguments = with(c.arguments);
        arguments.insert(arguments.end(), {"--json", "out.json"});
        const ProgramOutcome outcome = run(arguments);
        SCOPED_TRACE(c.message);
        EXPECT_EQ(outcome.exitStatus, 2);
        // The first stderr line must begin with the program's name followed by the message.
        EXPECT_EQ(outcome.firstErrLine().rfind(std::string("rolldamp-response: ") + c.message, 0), 0u)
            << outcome.err;
        EXPECT_EQ(outcome.out, "");
        EXPECT_FALSE(std::filesystem::exists(dir_ / "out.json"));
    }
    // The ship as rolldamp-fit reads it.
    const ProgramOutcome noGm = run({"--lpp", "150", "--hs", "3", "--tz", "8"});
    EXPECT_EQ(noGm.exitStatus, 2);
    EXPECT_NE(noGm.err.find("is required"), std::string::npos) << noGm.err;
    // The ship's GM is given as -1, and the whole first error line is compared.
    const ProgramOutcome badGm = run(withOptions(with({"--hs", "3", "--tz", "8"}), {"--gm", "-1"}));
    EXPECT_EQ(badGm.firstErrLine(), "rolldamp-response: --gm: -1 refused: gm must be a finite number greater than 0");
}

}  // namespace
