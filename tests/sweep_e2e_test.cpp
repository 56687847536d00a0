// End-to-end tests of rolldamp-sweep: the built program is run with prepared command
// lines and cases files, and its CSV is checked against the damping library itself.
#include <dirent.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <map>
#include <ostream>
#include <regex>
#include <string>
#include <vector>

#include "rolldamp/damping.h"
#include "rolldamp/number_text.h"
#include "tests/support/child_process.h"
#include "tests/support/tool_runs.h"

namespace {

const std::string kSweep = ROLLDAMP_SWEEP_EXE;

// The method's reference hull without bilge keels, and its bilge keels.
const Arguments kReferenceShip = optionsOf(referenceHull(false));
const Arguments kBilgeKeels = {"--bk-length", "0.25", "--bk-breadth", "0.025"};

// The reference hull with some values replaced and some arguments added.
Arguments referenceWith(const std::map<std::string, std::string>& replaced,
                        const Arguments& added = {}) {
    Arguments pairs;
    for (const auto& [option, value] : replaced) pairs.insert(pairs.end(), {option, value});
    Arguments arguments = withOptions(kReferenceShip, pairs);
    arguments.insert(arguments.end(), added.begin(), added.end());
    return arguments;
}

ProgramOutcome runSweep(const Arguments& arguments, std::string_view input = {},
                        const std::string& workDir = {}) {
    return runTool(kSweep, arguments, input, workDir);
}

int runProgramStatus(const std::vector<std::string>& argv) {
    return ChildProcess(argv).finish().exitStatus;
}

// Same double, NaN included; prints both on failure.
void expectSameDouble(double actual, double expected, const std::string& what) {
    if (std::isnan(expected))
        EXPECT_TRUE(std::isnan(actual)) << what << ": " << actual << ", expected NaN";
    else
        EXPECT_EQ(std::bit_cast<std::uint64_t>(actual), std::bit_cast<std::uint64_t>(expected))
            << what << ": " << actual << ", expected " << expected;
}

// Rebuilds the record of a row from its input columns, runs the library on it and
// compares every derived and computed column bit for bit.
void expectRowMatchesLibrary(const Csv& csv, std::size_t row) {
    rolldamp::Particulars ship;
    ship.Lpp = csv.number(row, "lpp");
    ship.LppOverB = csv.number(row, "lpp-b");
    ship.BOverD = csv.number(row, "b-d");
    ship.Cb = csv.number(row, "cb");
    ship.Cm = csv.number(row, "cm");
    ship.OGOverD = csv.number(row, "og-d");
    ship.phiDeg = csv.number(row, "roll");
    ship.Tw = csv.number(row, "period");
    const bool withBilgeKeel = !csv.text(row, "bk-length").empty();
    EXPECT_EQ(withBilgeKeel, !csv.text(row, "bk-breadth").empty()) << "row " << row;
    ship.hasBilgeKeels = withBilgeKeel;
    if (withBilgeKeel) {
        ship.lBKOverLpp = csv.number(row, "bk-length");
        ship.bBKOverB = csv.number(row, "bk-breadth");
    }
    const bool atSpeed = csv.hasColumn("speed");
    if (atSpeed) ship.speed = csv.number(row, "speed");
    const rolldamp::Derived derived = rolldamp::deriveParticulars(ship);
    const rolldamp::DampingComponents damping = rolldamp::rollDamping(ship, derived);
    if (atSpeed) expectSameDouble(csv.number(row, "BLHAT"), damping.BLHAT, "BLHAT");
    const std::pair<const char*, double> expected[] = {
        {"breadth", derived.breadth},   {"draft", derived.draft},   {"omega", derived.omega},
        {"omegaHat", derived.omegaHat}, {"BFHAT", damping.BFHAT},   {"BWHAT", damping.BWHAT},
        {"BEHAT", damping.BEHAT},       {"BBKHAT", damping.BBKHAT}, {"B44HAT", damping.B44HAT},
    };
    for (const auto& [name, value] : expected)
        expectSameDouble(csv.number(row, name), value,
                         std::string(name) + " of row " + std::to_string(row));
}

TEST(SweepRows, EveryCombinationEqualsTheLibraryInNestingOrder) {
    // -10 is used as 10, and a period of 4 lies outside the range of omegaHat: all rows
    // still appear.
    const ProgramOutcome outcome = runSweep(referenceWith(
        {{"--lpp-b", "6,7"}, {"--roll", "-10,5,45"}, {"--period", "4,10"}}, kBilgeKeels));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const Csv csv = parseCsv(outcome.out);
    ASSERT_EQ(csv.rows.size(), 12u);
    const double lppOverB[] = {6, 6, 6, 6, 6, 6, 7, 7, 7, 7, 7, 7};
    const double roll[] = {10, 10, 5, 5, 45, 45, 10, 10, 5, 5, 45, 45};
    const double period[] = {4, 10, 4, 10, 4, 10, 4, 10, 4, 10, 4, 10};
    for (std::size_t row = 0; row < csv.rows.size(); ++row) {
        EXPECT_EQ(csv.number(row, "lpp-b"), lppOverB[row]) << "row " << row;
        EXPECT_EQ(csv.number(row, "roll"), roll[row]) << "row " << row;
        EXPECT_EQ(csv.number(row, "period"), period[row]) << "row " << row;
        expectRowMatchesLibrary(csv, row);
    }
    EXPECT_EQ(csv.text(0, "warnings"), "omegaHat");
    EXPECT_EQ(csv.text(1, "warnings"), "");
}

TEST(SweepRows, RangeEndsOnItsStopAndListsMix) {
    const ProgramOutcome outcome =
        runSweep(referenceWith({{"--cb", "0.5:0.85:0.05"}, {"--roll", "2:6:4,10"}}));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const Csv csv = parseCsv(outcome.out);
    ASSERT_EQ(csv.rows.size(), 24u);
    EXPECT_EQ(csv.text(23, "cb"), "0.85");    // not 0.8500000000000001
    // So not outside the range; its eddy component is negative (by hand, at SweepRows.RangesAreDecimal).
    EXPECT_EQ(csv.text(23, "warnings"), "BEHAT<0");
    EXPECT_EQ(csv.text(1, "roll"), "6");      // the stop, on the grid
    EXPECT_EQ(csv.text(2, "roll"), "10");
    EXPECT_EQ(csv.text(0, "bk-length"), "");  // no bilge keel options: none
    EXPECT_EQ(csv.number(0, "BBKHAT"), 0.0);
    for (std::size_t row = 0; row < csv.rows.size(); ++row) expectRowMatchesLibrary(csv, row);
}

struct DecimalRangeCase {
    const char* option;
    const char* values;
    std::vector<std::string> expected;  // the column as printed, row by row
    const char* lastRowWarnings = "";   // every other row lies inside every range
};

// A range writes its values as they would be typed.
const DecimalRangeCase kDecimalRangeCases[] = {
    {"--roll", "0.1:0.9:0.1", {"0.1", "0.2", "0.3", "0.4", "0.5", "0.6", "0.7", "0.8", "0.9"}},
    {"--og-d", "-0.3:0.1:0.1", {"-0.3", "-0.2", "-0.1", "0", "0.1"}},
    {"--cm",
     "0.9:0.99:0.01",
     {"0.9", "0.91", "0.92", "0.93", "0.94", "0.95", "0.96", "0.97", "0.98", "0.99"}},
    // At Cb 0.85 the method's eddy coefficient (0.0155 - 0.0182 Cb)(B/d - 1.8)^3 + (-79.414 Cb^4
    // + 215.695 Cb^3 - 215.883 Cb^2 + 93.894 Cb - 14.848) is -0.00443 for B/d 3, by hand.
    {"--cb",
     "0.5:0.86:0.05",
     {"0.5", "0.55", "0.6", "0.65", "0.7", "0.75", "0.8", "0.85"},
     "BEHAT<0"},
};

TEST(SweepRows, RangesAreDecimal) {
    for (const DecimalRangeCase& c : kDecimalRangeCases) {
        const ProgramOutcome outcome = runSweep(referenceWith({{c.option, c.values}}));
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        const Csv csv = parseCsv(outcome.out);
        std::vector<std::string> column;
        for (std::size_t row = 0; row < csv.rows.size(); ++row) {
            column.push_back(csv.text(row, std::string(c.option).substr(2)));
            EXPECT_EQ(csv.text(row, "warnings"),
                      row + 1 == csv.rows.size() ? c.lastRowWarnings : "")
                << c.option << ' ' << c.values << " row " << row;
        }
        EXPECT_EQ(column, c.expected) << c.option << ' ' << c.values;
    }
    // Cm 0.94 of a range is the very row of Cm 0.94 typed.
    const std::string typed = runSweep(referenceWith({{"--cm", "0.94"}})).out;
    const std::string ranged = runSweep(referenceWith({{"--cm", "0.93:0.95:0.01"}})).out;
    const std::string typedRow = typed.substr(typed.find('\n') + 1);
    EXPECT_NE(ranged.find(typedRow), std::string::npos) << ranged;
}

// An empty warnings field means a finite row inside every range: a result that
// overflows is named. Lpp = 1e300 m gives a volume of about 1e900 m^3, beyond a double.
TEST(SweepRows, NonFiniteResultIsNamed) {
    const ProgramOutcome outcome = runSweep(referenceWith({{"--lpp", "1e300"}}));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const Csv csv = parseCsv(outcome.out);
    ASSERT_EQ(csv.rows.size(), 1u);
    EXPECT_FALSE(std::isfinite(csv.number(0, "B44")));
    EXPECT_NE(csv.text(0, "warnings").find("B44="), std::string::npos) << csv.text(0, "warnings");
}

constexpr const char* kCasesFile =
    "# two ships\n"
    "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,bk-length,bk-breadth\n"
    "100,6,3,0.7,0.95,-0.3,10,10,0.25,0.025\n"
    "\n"
    "150,6,2.4,0.9,0.98,0.1,-20,12,,\n"
    "120,6.5,3.5,0.6,0.97,0,5,3,0.5,0.02\n";

TEST(SweepCases, FileAndStandardInputGiveTheLibrarysRows) {
    TempDir dir;
    writeFileBytes(dir.file("ships.csv"), kCasesFile);
    const ProgramOutcome fromFile = runSweep({"--cases", dir.file("ships.csv")});
    const ProgramOutcome fromInput = runSweep({"--cases", "-"}, kCasesFile);
    ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.err;
    ASSERT_EQ(fromInput.exitStatus, 0) << fromInput.err;
    EXPECT_EQ(fromFile.out, fromInput.out);
    const Csv csv = parseCsv(fromFile.out);
    ASSERT_EQ(csv.rows.size(), 3u);
    for (std::size_t row = 0; row < csv.rows.size(); ++row) expectRowMatchesLibrary(csv, row);
    EXPECT_EQ(csv.text(1, "roll"), "20");
    EXPECT_EQ(csv.text(1, "bk-length"), "");
    // Out-of-range ships are computed and listed, never dropped.
    EXPECT_EQ(csv.text(0, "warnings"), "");
    // The eddy coefficient at Cb 0.9, B/d 2.4 is -0.0707 by hand: a negative component.
    EXPECT_EQ(csv.text(1, "warnings"), "b-d;cb;BEHAT<0");
    EXPECT_EQ(csv.text(2, "warnings"), "omegaHat;bk-length");
}

// Hand figures from the method's published reference case (B44HAT = 0.00620857 and
// omegaHat = 0.579101, six digits): B = 100/6 m, d = B/3, volume = 0.7 * 100 * B * d =
// 6481.48 m^3; B44 = B44HAT * rho * volume * B^2 * sqrt(2 * 9.81 / B) = 1.24312e7 N m s/rad
// at rho = 1025 and 1.21280e7 at rho = 1000; zeta = B44HAT * omegaHat * B / GM = 0.0399488
// at GM = 1.5 m. Six digits in, so agreement to about one part in a million.
// A speed given is a shape of CSV, whatever its value: --speed 0, --speed 0,0 and --froude 0
// write the rows of the run without a speed, byte for byte, with speed, froude and BLHAT
// appended as 0,0,0, so that a script looping over speeds reads the same columns at rest.
// The chart of a single speed of 0 is the ship's at rest, byte for byte (two speeds vary,
// and a chart takes one varying value).
TEST(SweepSpeed, SpeedZeroWritesTheSpeedColumnsAndTheRowsAtRest) {
    TempDir dir;
    const auto outputs = [&](const Arguments& speed, bool chart) {
        Arguments arguments = referenceWith({{"--period", "6:20:2"}}, kBilgeKeels);
        arguments.insert(arguments.end(), {"--gm", "1.5"});
        if (chart) arguments.insert(arguments.end(), {"--svg", "chart.svg"});
        arguments.insert(arguments.end(), speed.begin(), speed.end());
        const ProgramOutcome outcome = runSweep(arguments, {}, dir.path());
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        return std::pair{linesOf(outcome.out), chart ? readFileBytes(dir.file("chart.svg")) : ""};
    };
    const auto atRest = outputs({}, true);
    ASSERT_EQ(atRest.first.size(), 9u);
    EXPECT_EQ(atRest.first[0].find("speed"), std::string::npos);
    EXPECT_EQ(atRest.second.find("BLHAT"), std::string::npos);
    const struct {
        Arguments speed;
        std::size_t rowsPerPeriod;
    } cases[] = {{{"--speed", "0"}, 1}, {{"--froude", "0"}, 1}, {{"--speed", "0,0"}, 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.speed[0] + " " + c.speed[1]);
        const bool chart = c.rowsPerPeriod == 1;
        const auto [lines, svg] = outputs(c.speed, chart);
        ASSERT_EQ(lines.size(), 1 + c.rowsPerPeriod * (atRest.first.size() - 1));
        EXPECT_EQ(lines[0], atRest.first[0] + ",speed,froude,BLHAT");
        for (std::size_t i = 1; i < lines.size(); ++i)
            EXPECT_EQ(lines[i], atRest.first[1 + (i - 1) / c.rowsPerPeriod] + ",0,0,0") << "row " << i;
        if (chart) {
            EXPECT_EQ(svg, atRest.second);
        }
    }
}

// A run at speed keeps every column of a run at rest where it was, and appends speed, froude
// and BLHAT after warnings; each row is the library's at its speed. The hull lift at 6 m/s
// is that of the hand calculation in docs/forward-speed.md (2.65169e-3, six digits), and a
// speed of 0 among others is the ship at rest.
TEST(SweepSpeed, ColumnsFollowTheWarningsAndRowsAreTheLibrarys) {
    const Arguments ship = {"--lpp",  "150",  "--lpp-b",     "6.5",  "--b-d",        "3.2",
                            "--cb",   "0.65", "--cm",        "0.98", "--og-d",       "-0.2",
                            "--roll", "10",   "--period",    "12",   "--bk-length",  "0.25",
                            "--bk-breadth", "0.02"};
    const ProgramOutcome atRest = runSweep(ship);
    Arguments atSpeedArguments = ship;
    atSpeedArguments.insert(atSpeedArguments.end(), {"--speed", "0,6"});
    const ProgramOutcome atSpeed = runSweep(atSpeedArguments);
    ASSERT_EQ(atSpeed.exitStatus, 0) << atSpeed.err;
    const std::vector<std::string> rest = linesOf(atRest.out);
    const std::vector<std::string> lines = linesOf(atSpeed.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], rest[0] + ",speed,froude,BLHAT");
    EXPECT_EQ(lines[1], rest[1] + ",0,0,0");
    const Csv csv = parseCsv(atSpeed.out);
    expectRowMatchesLibrary(csv, 1);
    EXPECT_EQ(csv.text(1, "speed"), "6");
    EXPECT_EQ(csv.number(1, "froude"), rolldamp::froudeNumber(6.0, 150.0));
    EXPECT_NEAR(csv.number(1, "BLHAT"), 2.65169e-3, 0.000005e-3);
}

// --froude F computes at speedFromFroude(F, Lpp), the very doubles of that speed typed; the
// froude column echoes F as typed. A cases file takes either column, an empty field at rest.
TEST(SweepSpeed, FroudeNumberIsItsSpeed) {
    const double speed = rolldamp::speedFromFroude(0.2, 100.0);
    const ProgramOutcome byFroude = runSweep(referenceWith({}, {"--froude", "0.2"}));
    const ProgramOutcome bySpeed =
        runSweep(referenceWith({}, {"--speed", rolldamp::shortestText(speed)}));
    ASSERT_EQ(byFroude.exitStatus, 0) << byFroude.err;
    const Csv froudeCsv = parseCsv(byFroude.out);
    const Csv speedCsv = parseCsv(bySpeed.out);
    ASSERT_EQ(froudeCsv.header, speedCsv.header);
    for (const std::string& name : froudeCsv.header)
        if (name != "froude") {
            EXPECT_EQ(froudeCsv.text(0, name), speedCsv.text(0, name)) << name;
        }
    EXPECT_EQ(froudeCsv.text(0, "froude"), "0.2");
    expectRowMatchesLibrary(froudeCsv, 0);

    const ProgramOutcome cases = runSweep(
        {"--cases", "-"}, "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,froude\n"
                          "100,6,3,0.7,0.95,-0.3,10,10,0.2\n100,6,3,0.7,0.95,-0.3,10,10,\n");
    ASSERT_EQ(cases.exitStatus, 0) << cases.err;
    const std::vector<std::string> lines = linesOf(cases.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[1], linesOf(byFroude.out)[1]);
    EXPECT_EQ(lines[2], linesOf(runSweep(kReferenceShip).out)[1] + ",0,0,0");

    // A speed column of zeros is a speed given: its columns are written.
    const ProgramOutcome zeros = runSweep({"--cases", "-"}, "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,speed\n"
                                                            "100,6,3,0.7,0.95,-0.3,10,10,0\n");
    ASSERT_EQ(zeros.exitStatus, 0) << zeros.err;
    const std::vector<std::string> atRest = linesOf(runSweep(kReferenceShip).out);
    EXPECT_EQ(linesOf(zeros.out),
              (std::vector<std::string>{atRest[0] + ",speed,froude,BLHAT", atRest[1] + ",0,0,0"}));
}

TEST(SweepColumns, DimensionalDampingAndCriticalRatioByHand) {
    const ProgramOutcome defaults = runSweep(referenceWith({}, kBilgeKeels));
    const ProgramOutcome chosen = runSweep(referenceWith(
        {}, {"--bk-length", "0.25", "--bk-breadth", "0.025", "--rho", "1000", "--gm", "1.5"}));
    ASSERT_EQ(defaults.exitStatus, 0) << defaults.err;
    ASSERT_EQ(chosen.exitStatus, 0) << chosen.err;
    const Csv plain = parseCsv(defaults.out);
    const Csv withGm = parseCsv(chosen.out);
    ASSERT_EQ(plain.rows.size(), 1u);
    ASSERT_EQ(withGm.rows.size(), 1u);
    EXPECT_NEAR(plain.number(0, "B44HAT") / 0.00620857, 1.0, 1e-6);
    EXPECT_NEAR(plain.number(0, "B44") / 1.24312e7, 1.0, 2e-6);
    EXPECT_NEAR(withGm.number(0, "B44") / 1.21280e7, 1.0, 2e-6);
    EXPECT_NEAR(withGm.number(0, "zeta") / 0.0399488, 1.0, 2e-6);
    EXPECT_EQ(plain.header.back(), "warnings");
    EXPECT_EQ(plain.header[plain.header.size() - 2], "B44");  // no zeta without --gm
}

struct ErrorCase {
    Arguments arguments;
    const char* input;
    const char* message;  // the whole of standard error, without the line end
};

const ErrorCase kErrorCases[] = {
    {{"--foo", "1"}, "", "The following arguments were not expected: 1 --foo (see --help)"},
    {referenceWith({{"--cb", "0.7x"}}), "", "--cb: '0.7x' is not a finite decimal number or range"},
    {referenceWith({{"--cb", "0.5:0.8:0"}}), "", "--cb: the range '0.5:0.8:0' has a zero step"},
    {referenceWith({{"--og-d", "0.2:-1.5:0.1"}}), "",
     "--og-d: the step of the range '0.2:-1.5:0.1' leads away from its stop"},
    {referenceWith({{"--roll", ""}}), "", "--roll: empty list of values"},
    // At most 60 characters of a value are quoted, control bytes escaped.
    {referenceWith({{"--cb", std::string(100, '7') + "\x1b[2J"}}), "",
     "--cb: '777777777777777777777777777777777777777777777777777777777777...' is not a finite "
     "decimal number or range"},
    {referenceWith({{"--cb", "0.7\x1b[2J"}}), "",
     "--cb: '0.7\\x1B[2J' is not a finite decimal number or range"},
    {referenceWith({}, {"--gravity", "9.80665"}), "",
     "--gravity is not an option: omegaHat and B44 both use the method's g = 9.81 m/s^2"},
    {referenceWith({{"--roll", "5,,10"}}), "", "--roll: empty item in the list '5,,10'"},
    {referenceWith({{"--period", "8:20"}}), "", "--period: '8:20' is not a range start:stop:step"},
    {referenceWith({{"--lpp", "0:1e9:1"}}), "", "--lpp: more than 100000000 values"},
    // An option without its value, followed by another option or by nothing; the reference
    // ship's --og-d -0.3 shows that a negative value is still a value.
    {referenceWith({}, {"--bk-length", "--gm", "1.5"}), "", "--bk-length needs a value (see --help)"},
    {referenceWith({}, {"--gm"}), "", "--gm needs a value (see --help)"},
    {referenceWith({}, {"--speed", "5", "--froude", "0.1"}), "", "give --speed or --froude, not both"},
    // One rule for a repeated option in every tool: refused, naming the first two values; the
    // values of a particular go in one list (a repeat once read as one).
    {referenceWith({{"--roll", "5"}}, {"--roll", "10", "--roll", "15"}), "",
     "--roll is given more than once ('5', '10'); write one list: --roll 5,10,15"},
    {referenceWith({}, {"--gm", "1.5", "--gm", "1.5"}), "", "--gm is given more than once ('1.5', '1.5')"},
    // -o and --output are one option; the case adds --output out.csv.
    {referenceWith({}, {"-o", "a.csv"}), "", "--output is given more than once ('a.csv', 'out.csv')"},
    {referenceWith({}, {"--speed", "-1:5:1"}), "",
     "--speed: -1 refused: speed must be a finite number, 0 or greater: the speed terms are for a "
     "ship running ahead"},
    {{"--cases", "-"}, "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,speed,froude\n",
     "<stdin>:1: column froude: a ship's speed is given as speed or froude, not both"},
    {{"--cases", "-"}, "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,froude\n100,6,3,0.7,0.95,-0.3,10,10,-0.1\n",
     "<stdin>:2: column froude: -0.1 refused: froude must be a finite number, 0 or greater: the "
     "speed terms are for a ship running ahead"},
    {referenceWith({{"--roll", "0:10000:1"}, {"--period", "1:10000:1"}}), "",
     "the sweep has more than 100000000 combinations; split it into smaller runs"},
    {{"--lpp", "100", "--lpp-b", "6", "--b-d", "3", "--cb", "0.7", "--og-d", "-0.3", "--roll", "10",
      "--period", "10"},
     "",
     "--cm is required (or give --cases FILE)"},
    {referenceWith({}, {"--bk-breadth", "0.02"}), "", "--bk-length is missing: bilge keels take both bk-length and bk-breadth, or neither"},
    {referenceWith({}, {"--gm", "0"}), "", "--gm: 0 refused: gm must be a finite number greater than 0"},
    {referenceWith({}, {"--rho", "heavy"}), "", "--rho: 'heavy' is not a finite decimal number"},
    {referenceWith({}, {"--cases", "-"}), "", "--cases cannot be combined with --lpp"},
    {{"--cases", "missing.csv"},
     "",
     "--cases: cannot read 'missing.csv': No such file or directory"},
    // Control bytes of a file name are escaped, so that the message stays one line.
    {{"--cases", "missing\n\x1b[2J.csv"},
     "",
     "--cases: cannot read 'missing\\n\\x1B[2J.csv': No such file or directory"},
    {{"--cases", "-"},
     "lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n100,6,3,0.7,0.95,-0.3,10,10\n100,6,3,x,0.95,-0.3,"
     "10,"
     "10\n",
     "<stdin>:3: column cb: 'x' is not a decimal number"},
    {{"--cases", "-"},
     "lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n\n100,6,3,0.7,0.95\n",
     "<stdin>:3: 5 fields where the header has 8"},
    {{"--cases", "-"}, "lpp,lpp-b,b-d,cb,cm,og-d,roll\n", "<stdin>:1: no column period"},
    {{"--cases", "-"},
     "lpp,beam\n",
     "<stdin>:1: unknown column 'beam' (the columns are lpp,lpp-b,b-d,cb,cm,og-d,roll,period,"
     "bk-length,bk-breadth,speed,froude)"},
    {{"--cases", "-"}, "", "<stdin>:1: no header line naming the columns"},
    // A bad row after good ones: the rows already computed are not kept.
    {{"--cases", "-"},
     "lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n100,6,3,0.7,0.95,-0.3,10,10\n100,6,3,0.7,0.95,-0.3,"
     "0,"
     "10\n",
     "<stdin>:3: column roll: 0 refused: roll must be a finite number other than 0: the "
     "friction "
     "term is undefined at zero amplitude"},
    // Particulars without physical meaning, refused before anything is computed.
    {referenceWith({{"--roll", "0:30:5"}}), "",
     "--roll: 0 refused: roll must be a finite number other than 0: the friction term is "
     "undefined at zero amplitude"},
    {referenceWith({{"--roll", "-10:10:5"}}), "",
     "--roll: 0 refused: roll must be a finite number other than 0: the friction term is "
     "undefined at zero amplitude"},
    {referenceWith({{"--lpp", "0"}}), "",
     "--lpp: 0 refused: lpp must be a finite number greater than 0"},
    {referenceWith({{"--lpp-b", "6,-6"}}), "",
     "--lpp-b: -6 refused: lpp-b must be a finite number greater than 0"},
    {referenceWith({{"--b-d", "-1:3:1"}}), "",
     "--b-d: -1 refused: b-d must be a finite number greater than 0"},
    {referenceWith({{"--cb", "0"}}), "",
     "--cb: 0 refused: cb must be a finite number greater than 0"},
    {referenceWith({{"--cm", "0.99:-0.01:-0.25"}}), "",
     "--cm: -0.01 refused: cm must be a finite number greater than 0"},
    {referenceWith({{"--period", "-10"}}), "",
     "--period: -10 refused: period must be a finite number greater than 0"},
    {referenceWith({}, {"--bk-length", "0", "--bk-breadth", "0.025"}), "",
     "--bk-length: 0 refused: bk-length must be a finite number greater than 0"},
    {referenceWith({}, {"--bk-length", "0.25", "--bk-breadth", "-0.01"}), "",
     "--bk-breadth: -0.01 refused: bk-breadth must be a finite number greater than 0"},
    {referenceWith({{"--lpp", "1e-30:1e10:1e9"}}), "",
     "--lpp: the range '1e-30:1e10:1e9' needs more than 30 digits to be written exactly"},
    // Two outputs at one file.
    {referenceWith({{"--roll", "5,10"}}, {"--svg", "out.csv"}), "",
     "--output and --svg name the same file 'out.csv'"},
    {referenceWith({{"--roll", "5,10"}}, {"--svg", "./out.csv"}), "",
     "--output and --svg name the same file './out.csv'"},
    // An unset variable (--svg "$CHART"): no chart would be written, with status 0.
    {referenceWith({{"--roll", "5,10"}}, {"--svg", ""}), "", "--svg: the file name is empty"},
    {referenceWith({{"--roll", "5,10"}, {"--period", "8,10"}}, {"--svg", "chart.svg"}), "",
     "--svg: a chart needs exactly one particular with more than one value, here 2 (--roll, "
     "--period)"},
    {{"--cases", "-", "--svg", "chart.svg"},
     "lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n",
     "--svg: a chart needs a sweep over options, not --cases"},
    {referenceWith({{"--roll", "0:20000:1"}}, {"--svg", "chart.svg"}), "",
     "--svg: a chart takes at most 10000 values, --roll has 20001"},
};

void PrintTo(const ErrorCase& c, std::ostream* os) { *os << c.message; }

class SweepErrorTest : public testing::TestWithParam<ErrorCase> {};

// Each error is one line naming the option or the line, status 2, and nothing written:
// standard output stays empty and an existing output file keeps its content.
TEST_P(SweepErrorTest, OneLineStatusTwoNothingWritten) {
    const ErrorCase& c = GetParam();
    TempDir dir;
    writeFileBytes(dir.file("out.csv"), "earlier results\n");
    Arguments arguments = c.arguments;
    arguments.insert(arguments.end(), {"--output", "out.csv"});
    const ProgramOutcome outcome = runSweep(arguments, c.input, dir.path());
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err, std::string("rolldamp-sweep: ") + c.message + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(readFileBytes(dir.file("out.csv")), "earlier results\n");
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"out.csv"});
}

INSTANTIATE_TEST_SUITE_P(CommandLines, SweepErrorTest, testing::ValuesIn(kErrorCases));

TEST(SweepOutput, NamedFileIsReplacedWhole) {
    TempDir dir;
    writeFileBytes(dir.file("out.csv"), "earlier results\n");
    const ProgramOutcome toStdout = runSweep(referenceWith({{"--roll", "5:30:5"}}));
    const ProgramOutcome toFile =
        runSweep(referenceWith({{"--roll", "5:30:5"}}, {"-o", "out.csv"}), {}, dir.path());
    ASSERT_EQ(toFile.exitStatus, 0) << toFile.err;
    EXPECT_EQ(toFile.out, "");
    EXPECT_EQ(readFileBytes(dir.file("out.csv")), toStdout.out);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"out.csv"});
}

TEST(SweepOutput, UnwritableDirectoryIsAFailureNotAFile) {
    const ProgramOutcome outcome = runSweep(referenceWith({}, {"-o", "/nonexistent-dir/out.csv"}));
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.firstErrLine(),
              "rolldamp-sweep: cannot create a temporary file beside '/nonexistent-dir/out.csv': "
              "No such file or directory");
    // A name with control bytes is escaped: the message stays one line and sends the
    // terminal no escape sequence.
    const ProgramOutcome escaped =
        runSweep(referenceWith({}, {"-o", "/nonexistent-dir\n\x1b[2J/out.csv"}));
    EXPECT_EQ(escaped.exitStatus, 1);
    EXPECT_EQ(escaped.err,
              "rolldamp-sweep: cannot create a temporary file beside "
              "'/nonexistent-dir\\n\\x1B[2J/out.csv': No such file or directory\n");
}

// The CSV of the reference ship, as the sweep writes it to standard output.
std::string referenceCsv() { return runSweep(kReferenceShip).out; }

ProgramOutcome sweepInto(const TempDir& dir, const std::string& output) {
    return runSweep(referenceWith({}, {"--output", output}), {}, dir.path());
}

TEST(SweepOutput, SymbolicLinkLeadsToItsTarget) {
    TempDir dir;
    writeFileBytes(dir.file("target.csv"), "earlier results\n");
    ASSERT_EQ(symlink("target.csv", dir.file("link.csv").c_str()), 0);
    ASSERT_EQ(symlink("missing.csv", dir.file("dangling.csv").c_str()), 0);
    for (const char* link : {"link.csv", "dangling.csv"}) {
        const ProgramOutcome outcome = sweepInto(dir, link);
        ASSERT_EQ(outcome.exitStatus, 0) << link << ": " << outcome.err;
        struct stat status {};
        ASSERT_EQ(lstat(dir.file(link).c_str(), &status), 0);
        EXPECT_TRUE(S_ISLNK(status.st_mode)) << link << " is no longer a link";
    }
    EXPECT_EQ(readFileBytes(dir.file("target.csv")), referenceCsv());
    EXPECT_EQ(readFileBytes(dir.file("missing.csv")), referenceCsv());
    std::vector<std::string> entries = folderEntries(dir.path());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries,
              (std::vector<std::string>{"dangling.csv", "link.csv", "missing.csv", "target.csv"}));
}

TEST(SweepOutput, ReplacedFileKeepsItsModeAndANewOneGetsTheUmasks) {
    TempDir dir;
    writeFileBytes(dir.file("private.csv"), "earlier results\n");
    chmod(dir.file("private.csv").c_str(), 0600);
    ASSERT_EQ(sweepInto(dir, "private.csv").exitStatus, 0);
    ASSERT_EQ(sweepInto(dir, "new.csv").exitStatus, 0);
    struct stat status {};
    ASSERT_EQ(stat(dir.file("private.csv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0600u);
    const mode_t mask = umask(0);
    umask(mask);
    ASSERT_EQ(stat(dir.file("new.csv").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 07777, 0666u & ~mask);
    EXPECT_EQ(readFileBytes(dir.file("private.csv")), referenceCsv());
}

TEST(SweepOutput, HardLinkedFileIsWrittenInPlace) {
    TempDir dir;
    writeFileBytes(dir.file("out.csv"),
                   "earlier results, a longer text than the new one will be... " +
                       std::string(4000, 'x') + "\n");
    ASSERT_EQ(link(dir.file("out.csv").c_str(), dir.file("other-name.csv").c_str()), 0);
    ASSERT_EQ(sweepInto(dir, "out.csv").exitStatus, 0);
    EXPECT_EQ(readFileBytes(dir.file("out.csv")), referenceCsv());
    EXPECT_EQ(readFileBytes(dir.file("other-name.csv")), referenceCsv());
}

TEST(SweepOutput, DashAndDevStdoutAreStandardOutput) {
    for (const char* path : {"-", "/dev/stdout", "/dev/fd/1"}) {
        TempDir dir;
        const ProgramOutcome outcome = sweepInto(dir, path);
        ASSERT_EQ(outcome.exitStatus, 0) << path << ": " << outcome.err;
        EXPECT_EQ(outcome.out, referenceCsv()) << path;
        EXPECT_TRUE(folderEntries(dir.path()).empty()) << path;
    }
    struct stat status {};
    ASSERT_EQ(lstat("/dev/stdout", &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode)) << "/dev/stdout was replaced";
}

TEST(SweepOutput, ChartAndCsvCannotBothGoToStandardOutput) {
    const ProgramOutcome outcome =
        runSweep(referenceWith({{"--roll", "5,10"}}, {"--svg", "/dev/stdout"}));
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err,
              "rolldamp-sweep: --svg '/dev/stdout' is standard output, where the CSV goes; give "
              "--output FILE\n");
    EXPECT_EQ(outcome.out, "");
}

// Outputs to one character device do not overwrite each other: discarding both is fine.
TEST(SweepOutput, DevNullTakesBothOutputs) {
    const Arguments cases[] = {
        referenceWith({{"--roll", "5,10"}}, {"--svg", "/dev/null"}),
        referenceWith({{"--roll", "5,10"}}, {"--svg", "/dev/null", "--output", "/dev/null"}),
    };
    for (const Arguments& arguments : cases) {
        std::vector<std::string> argv{kSweep};
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        ProgramOptions options;
        options.stdoutPath = "/dev/null";
        const ProgramOutcome outcome = ChildProcess(argv, options).finish();
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        EXPECT_EQ(outcome.err, "");
    }
}

TEST(SweepOutput, LongestFileNameFits) {
    TempDir dir;
    const std::string name = std::string(251, 'r') + ".csv";  // 255 bytes, the usual limit
    const ProgramOutcome outcome = sweepInto(dir, name);
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(readFileBytes(dir.file(name)), referenceCsv());
}

TEST(SweepOutput, OutputMayBeTheCasesFileItReplaces) {
    TempDir dir;
    writeFileBytes(dir.file("ships.csv"),
                   "lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n100,6,3,0.7,0.95,-0.3,10,10\n");
    const ProgramOutcome replaced =
        runSweep({"--cases", "ships.csv", "-o", "ships.csv"}, {}, dir.path());
    ASSERT_EQ(replaced.exitStatus, 0) << replaced.err;
    EXPECT_EQ(readFileBytes(dir.file("ships.csv")), referenceCsv());

    // Written in place, the cases file would be read as it is overwritten.
    writeFileBytes(dir.file("ships.csv"),
                   "lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n100,6,3,0.7,0.95,-0.3,10,10\n");
    ASSERT_EQ(link(dir.file("ships.csv").c_str(), dir.file("out.csv").c_str()), 0);
    const ProgramOutcome refused =
        runSweep({"--cases", "out.csv", "-o", "ships.csv"}, {}, dir.path());
    EXPECT_EQ(refused.exitStatus, 2);
    EXPECT_EQ(refused.err,
              "rolldamp-sweep: 'ships.csv' is the cases file, which would be overwritten while it "
              "is read\n");
    EXPECT_EQ(parseCsv(readFileBytes(dir.file("ships.csv"))).header.size(), 8u);
}

// The user may not write the file: refused, as the dialogue refuses it. Run as a user
// without privileges, from a copy of the program that user may run.
TEST(SweepOutput, ReadOnlyFileIsRefusedAndKept) {
    TempDir dir;
    const std::string program = dir.file("rolldamp-sweep");
    std::filesystem::copy_file(kSweep, program);
    chmod(program.c_str(), 0755);
    chmod(dir.path().c_str(), 0777);
    writeFileBytes(dir.file("out.csv"), "earlier results\n");
    chmod(dir.file("out.csv").c_str(), 0444);
    std::vector<std::string> argv{program};
    const Arguments arguments = referenceWith({}, {"--output", "out.csv"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.workDir = dir.path();
    options.unprivileged = true;
    ChildProcess child(argv, options);
    const ProgramOutcome outcome = child.finish();
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_EQ(outcome.err, "rolldamp-sweep: cannot write 'out.csv': Permission denied\n");
    EXPECT_EQ(readFileBytes(dir.file("out.csv")), "earlier results\n");
    std::vector<std::string> entries = folderEntries(dir.path());
    std::sort(entries.begin(), entries.end());
    EXPECT_EQ(entries, (std::vector<std::string>{"out.csv", "rolldamp-sweep"}));
    chmod(dir.path().c_str(), 0755);
}

constexpr const char* kCasesHeader = "lpp,lpp-b,b-d,cb,cm,og-d,roll,period\n";
constexpr const char* kCasesRow = "100,6,3,0.7,0.95,-0.3,10,10\n";

// Waits until the run has created its temporary file in dir.
bool temporaryFileAppears(const TempDir& dir) {
    for (int i = 0; i < 1000; ++i) {
        for (const std::string& name : folderEntries(dir.path()))
            if (name.starts_with(".rolldamp-")) return true;
        usleep(10000);
    }
    return false;
}

class SweepSignalTest : public testing::TestWithParam<int> {};

// The cases file is read from a pipe kept open, so the signal comes while the output is
// being written under its temporary name.
TEST_P(SweepSignalTest, EndsTheRunAndRemovesTheTemporaryFile) {
    const int signalNumber = GetParam();
    TempDir dir;
    ProgramOptions options;
    options.workDir = dir.path();
    ChildProcess child({kSweep, "--cases", "-", "--output", "out.csv"}, options);
    child.writeInput(std::string(kCasesHeader) + kCasesRow);
    ASSERT_TRUE(temporaryFileAppears(dir));
    child.sendSignal(signalNumber);
    const ProgramOutcome outcome = child.finish();
    EXPECT_EQ(outcome.termSignal, signalNumber) << outcome.err;
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

INSTANTIATE_TEST_SUITE_P(Signals, SweepSignalTest,
                         testing::Values(SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGUSR1, SIGUSR2,
                                         SIGALRM, SIGXFSZ, SIGPIPE),
                         [](const testing::TestParamInfo<int>& param) {
                             return std::string(sigabbrev_np(param.param));
                         });

// Under nohup a hang-up is ignored, and stays so: the run completes.
TEST(SweepSignals, IgnoredAtStartStaysIgnored) {
    TempDir dir;
    ProgramOptions options;
    options.workDir = dir.path();
    ChildProcess child({"/bin/sh", "-c", "trap '' HUP; exec \"$0\" \"$@\"", kSweep, "--cases", "-",
                        "--output", "out.csv"},
                       options);
    child.writeInput(std::string(kCasesHeader) + kCasesRow);
    ASSERT_TRUE(temporaryFileAppears(dir));
    child.sendSignal(SIGHUP);
    child.writeInput(kCasesRow);
    const ProgramOutcome outcome = child.finish();
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(parseCsv(readFileBytes(dir.file("out.csv"))).rows.size(), 2u);
}

// The reader of the CSV stops early: the run ends quietly by SIGPIPE, and the chart it
// was writing is neither left under its name nor as a temporary file.
TEST(SweepSignals, ClosedPipeLeavesNoChart) {
    TempDir dir;
    ProgramOptions options;
    options.workDir = dir.path();
    const ProgramOutcome outcome =
        ChildProcess(
            {"/bin/bash", "-c",     "\"$0\" \"$@\" | head -c 100 >/dev/null; echo ${PIPESTATUS[0]}",
             kSweep,      "--lpp",  "100",
             "--lpp-b",   "6",      "--b-d",
             "3",         "--cb",   "0.7",
             "--cm",      "0.95",   "--og-d",
             "-0.3",      "--roll", "1:10000:1",
             "--period",  "10",     "--svg",
             "chart.svg"},
            options)
            .finish();
    EXPECT_EQ(outcome.out, "141\n");
    EXPECT_EQ(outcome.err, "");
    EXPECT_TRUE(folderEntries(dir.path()).empty());
}

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#define ROLLDAMP_UNDER_SANITIZER 1
#endif
#endif
#if defined(__SANITIZE_ADDRESS__)
#define ROLLDAMP_UNDER_SANITIZER 1
#endif

// 400,000 ships, 11 MB of text, and a comment line of 24 MB: a reader that kept the file,
// its ships or the comment would need more than the 16 MB allowed.
TEST(SweepCases, StreamsInFlatMemory) {
#ifdef ROLLDAMP_UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizers' own memory hides the program's";
#endif
    ChildProcess child({kSweep, "--cases", "-", "--output", "/dev/null"});
    // Made after the start: the child is a copy of this process until it runs the program,
    // and would count a text held here as its own.
    std::string ships;
    for (int i = 0; i < 200000; ++i) ships += kCasesRow;
    const std::string dashes(1 << 20, '-');
    child.writeInput(kCasesHeader);
    child.writeInput(ships);
    child.writeInput("# ");
    for (int i = 0; i < 24; ++i) child.writeInput(dashes);
    child.writeInput("\n");
    child.writeInput(ships);
    const ProgramOutcome outcome = child.finish();
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    struct rusage usage {};
    getrusage(RUSAGE_CHILDREN, &usage);
    EXPECT_LT(usage.ru_maxrss, 16 * 1024) << "peak resident memory in KiB";
}

// Out of memory is not an output that could not be written: status 3. A list of 60,000
// values for each of the ten particulars and the speed (one argument may hold at most 128 KiB)
// needs some 40 MB, beyond the 30 MB of address space allowed here.
TEST(SweepStatus, OutOfMemoryIsAnInternalFailure) {
#ifdef ROLLDAMP_UNDER_SANITIZER
    GTEST_SKIP() << "the sanitizers reserve more address space than the limit";
#endif
    std::string list = "1";
    for (int i = 1; i < 60000; ++i) list += ",1";
    std::vector<std::string> argv{"/bin/sh", "-c", "ulimit -v 30000; exec \"$0\" \"$@\"", kSweep};
    for (const char* option : {"--lpp", "--lpp-b", "--b-d", "--cb", "--cm", "--og-d", "--roll",
                               "--period", "--bk-length", "--bk-breadth", "--speed"})
        argv.insert(argv.end(), {option, list});
    const ProgramOutcome outcome = ChildProcess(argv).finish();
    EXPECT_EQ(outcome.exitStatus, 3);
    EXPECT_EQ(outcome.err, "rolldamp-sweep: out of memory\n");
    EXPECT_EQ(outcome.out, "");
}

struct ChartCase {
    const char* name;
    Arguments arguments;
    const char* expectedText;  // a piece of the title or subtitle
};

const ChartCase kChartCases[] = {
    {"period", referenceWith({{"--period", "6:20:0.5"}}, kBilgeKeels), "Tw = 6 to 20 s"},
    {"roll", referenceWith({{"--roll", "2:40:2"}}), "roll amplitude"},
    // Lpp = 1e300 m gives a NaN friction component: that point is left out and said so.
    {"lpp", referenceWith({{"--lpp", "100,1e300,150"}}), "not drawn"},
    {"cb", referenceWith({{"--cb", "0.5,0.85,0.6"}}, kBilgeKeels), "block coefficient"},
    {"equal values", referenceWith({{"--og-d", "-0.3,-0.3"}}), "Roll damping against"},
    // Two values a double apart: too close for ticks of their own, drawn as one value.
    {"adjacent doubles", referenceWith({{"--lpp", "100,100.00000000000001"}}), "Roll damping"},
    {"smallest double", referenceWith({{"--og-d", "5e-324,5e-324"}}), "Roll damping against"},
    // At speed the lift is stacked with the others.
    {"speed", referenceWith({}, {"--speed", "0:8:1"}), "lift BLHAT"},
    {"roll at a Froude number", referenceWith({{"--roll", "2:40:2"}}, {"--froude", "0.2"}),
     "Fn = 0.2"},
};

void PrintTo(const ChartCase& c, std::ostream* os) { *os << c.name; }

class SweepChartTest : public testing::TestWithParam<ChartCase> {};

TEST_P(SweepChartTest, IsWellFormedAndRenders) {
    const ChartCase& c = GetParam();
    TempDir dir;
    Arguments arguments = c.arguments;
    arguments.insert(arguments.end(), {"--svg", "chart.svg", "--output", "rows.csv"});
    const ProgramOutcome outcome = runSweep(arguments, {}, dir.path());
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const std::string svg = readFileBytes(dir.file("chart.svg"));
    EXPECT_NE(svg.find(c.expectedText), std::string::npos) << svg.substr(0, 2000);
    // A coordinate that is not a number draws nothing, though the file stays well formed.
    EXPECT_FALSE(std::regex_search(svg, std::regex(R"([", ]-?(nan|inf)[ ,"])")))
        << svg.substr(0, 2000);
    EXPECT_EQ(runProgramStatus({XMLLINT_EXE, "--noout", dir.file("chart.svg")}), 0);
    ASSERT_EQ(runProgramStatus({RSVG_CONVERT_EXE, "-o", dir.file("chart.png"), dir.file("chart.svg")}), 0);
    EXPECT_EQ(readFileBytes(dir.file("chart.png")).substr(0, 4), "\x89PNG");
}

INSTANTIATE_TEST_SUITE_P(Sweeps, SweepChartTest, testing::ValuesIn(kChartCases),
                         [](const testing::TestParamInfo<ChartCase>& param) {
                             std::string name = param.param.name;
                             for (char& ch : name)
                                 if (ch == ' ') ch = '_';
                             return name;
                         });

TEST(SweepCommandLine, HelpAndVersionSucceed) {
    const ProgramOutcome help = runSweep({"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    for (const char* option : {"--lpp", "--lpp-b", "--b-d", "--cb", "--cm", "--og-d", "--roll",
                               "--period", "--bk-length", "--bk-breadth", "--cases", "--output",
                               "--svg", "--rho", "--gm", "start:stop:step"})
        EXPECT_NE(help.out.find(option), std::string::npos) << option;
    const ProgramOutcome version = runSweep({"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out.rfind("rolldamp-sweep 1.", 0), 0u) << version.out;
}

// Help and version text that cannot be written is a failure like any other output's
// (the message is the C library's text for the error, as `cat --help > /dev/full` says).
TEST(SweepCommandLine, HelpAndVersionThatCannotBeWrittenFail) {
    struct Case {
        ProgramOptions options;
        const char* reason;
    };
    ProgramOptions full, closed;
    full.stdoutPath = "/dev/full";
    closed.closeStdout = true;
    for (const Case& c :
         {Case{full, "No space left on device"}, Case{closed, "Bad file descriptor"}})
        for (const char* flag : {"--help", "--version"}) {
            SCOPED_TRACE(std::string(flag) + ": " + c.reason);
            const ProgramOutcome outcome = ChildProcess({kSweep, flag}, c.options).finish();
            EXPECT_EQ(outcome.exitStatus, 1);
            EXPECT_EQ(outcome.err, std::string("rolldamp-sweep: cannot write 'standard output': ") +
                                       c.reason + "\n");
        }
}

}  // namespace
