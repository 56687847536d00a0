// End-to-end tests of rolldamp-fit: the built program is run with prepared command lines;
// its JSON is checked against the library, its B44HAT against rolldamp-sweep's CSV, and its
// solver files are parsed back.
#include <dirent.h>
#include <gtest/gtest.h>

#include <charconv>
#include <cstdio>
#include <cmath>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "rolldamp/fit.h"
#include "rolldamp/number_text.h"
#include "tests/support/child_process.h"
#include "tests/support/tool_runs.h"

namespace {

// Paths of the two built programs, taken from macros the file does not define; every test starts
// these as separate processes through run and never calls their main code in this process.
const std::string kFit = ROLLDAMP_FIT_EXE;
const std::string kSweep = ROLLDAMP_SWEEP_EXE;

// The worked example's ship with bilge keels, GM 1.5 m.
const Arguments kShip = withOptions(optionsOf(workedExampleShip(), false), {"--gm", "1.5"});

// The library-side twin of kShip: the same particulars and GM 1.5 m, with every other FitInput
// field left at its default. Tests that compare the program's output bit for bit call
// fitRollDamping on this, or on a copy with one field changed.
rolldamp::FitInput shipInput() {
    rolldamp::FitInput input;
    input.particulars = workedExampleShip();
    input.metacentricHeight = 1.5;
    return input;
}

// The ship with the value of an option replaced where it has one, added where not.
Arguments shipWith(const Arguments& options) { return withOptions(kShip, options); }

// Reorders the arguments for runTool so that most calls need only the program and its arguments.
// The empty working directory and empty standard input are passed through as they are.
ProgramOutcome run(const std::string& program, const Arguments& arguments,
                   const std::string& workDir = {}, std::string_view input = {}) {
    return runTool(program, arguments, input, workDir);
}

// The JSON text of one number in a flat record: the characters after "key": up to the
// next comma or brace, as the program wrote them.
std::string numberText(const std::string& json, std::size_t from, const std::string& key) {
    // The pattern includes both quotes and the following ": ", so "B44" never matches inside
    // "B44HAT". The value starts key.size() + 4 characters after the match (quote, key, quote,
    // colon, space): for "restoring", found at 100, it starts at 113. A missing key gives "",
    // which fails any comparison. If no terminator follows, substr takes the rest of the text.
    const std::size_t at = json.find("\"" + key + "\": ", from);
    if (at == std::string::npos) return "";
    const std::size_t start = at + key.size() + 4;
    return json.substr(start, json.find_first_of(",}\n", start) - start);
}

// EXPECT_EQ on doubles, not EXPECT_NEAR: the JSON text must parse back to exactly the library's
// value for every quantity, so any formatting that loses a bit fails here.
TEST(FitProgram, JsonHoldsTheLibrarysResultToTheLastBit) {
    const ProgramOutcome outcome = run(kFit, shipWith({"--json", "-"}));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    const rolldamp::FitResult expected = rolldamp::fitRollDamping(shipInput());

    for (const char* key :
         {"linear_damping", "quadratic_damping", "natural_period", "natural_period_estimated",
          "restoring", "roll_inertia", "fit_range_deg", "fit_max_relative_residual", "alpha",
          "beta", "extinction_a", "extinction_b", "amplitudes", "warnings", "units", "axis"})
        EXPECT_TRUE(json.contains(key)) << key;
    // Each kFitQuantities entry pairs a JSON name with a pointer to a FitResult member and a unit;
    // expected.*quantity.field reads that member, so a quantity added to the table is checked here
    // without changing the test.
    for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities) {
        SCOPED_TRACE(std::string(quantity.name));
        EXPECT_EQ(json.at(std::string(quantity.name)).get<double>(), expected.*quantity.field);
        EXPECT_EQ(json.at("units").at(std::string(quantity.name)), std::string(quantity.unit));
    }
    // Without --natural-period or --fit-range on the command line, the period is the estimate and
    // the fit range is the default 2 to 30 degrees.
    EXPECT_EQ(json.at("natural_period_estimated"), true);
    EXPECT_EQ(json.at("fit_range_deg"), nlohmann::json::array({2.0, 30.0}));
    // The default table has six rows; each cell is checked through the member pointers of
    // kFitTableColumns, in the same way as the quantities above.
    ASSERT_EQ(json.at("amplitudes").size(), 6u);
    for (std::size_t i = 0; i < 6; ++i)
        for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
            EXPECT_EQ(json.at("amplitudes")[i].at(std::string(column.name)).get<double>(),
                      expected.amplitudes[i].*column.field)
                << column.name << " row " << i;
    // The default fit range leaves about 11 % at 2 degrees for this ship.
    ASSERT_EQ(json.at("warnings").size(), 1u);
    // Only the code is checked here, not the text of the message; the text is covered by
    // ReportNamesTheEstimateAndTheWarnings.
    EXPECT_EQ(json.at("warnings")[0].at("code"), "fit-residual");
    EXPECT_EQ(json.at("axis"),
              "roll about the longitudinal axis through the centre of gravity; the damping is a "
              "pure moment");
    // Shortest round-trip decimals, as std::to_chars writes them.
    EXPECT_EQ(numberText(outcome.out, 0, "restoring"), "244734160.10777533");
}

// A given period is echoed under the input's hyphenated name and reported under the result's
// underscored name; with no estimate made, the IMO coefficient is null rather than absent.
TEST(FitProgram, GivenPeriodIsReportedAsGiven) {
    const ProgramOutcome outcome = run(kFit, shipWith({"--natural-period", "14", "--json", "-"}));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const nlohmann::json json = nlohmann::json::parse(outcome.out);
    EXPECT_EQ(json.at("natural_period"), 14.0);
    EXPECT_EQ(json.at("natural_period_estimated"), false);
    EXPECT_TRUE(json.at("imo_period_coefficient").is_null());
    EXPECT_EQ(json.at("inputs").at("natural-period"), 14.0);
}

// On ordered_json, items() yields keys in the order they were parsed, which is the order the
// program wrote them. Plain nlohmann::json keeps them sorted, which is why the key test below
// parses with ordered_json.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

// The JSON names what the library's tables name, in their order, and nothing else: the top
// level (kFitResultKeys, the quantities each a key), the inputs (kFitInputs: the speed in
// both forms only at speed), the table's rows, the warnings and the units, one for every
// number. Python's dict is compared with this JSON key by key (python/tests/test_fit.py).
TEST(FitProgram, JsonKeysAreTheLibrarysTables) {
    using rolldamp::FitResultShape;
    using rolldamp::Input;
    // One command line, with what the JSON should then show: the speed inputs present, bilge keels
    // given, and the period estimated.
    struct Case {
        const char* what;
        Arguments options;
        bool atSpeed;
        bool bilgeKeels;
        bool estimated;
    };
    // The case list below expects bk-length and bk-breadth to be null for this ship.
    const Arguments withoutKeels =
        withOptions(optionsOf(workedExampleShip(false), false), {"--gm", "1.5"});
    const Case cases[] = {
        {"at rest, Tn estimated", shipWith({}), false, true, true},
        {"no bilge keels, Tn given", withOptions(withoutKeels, {"--natural-period", "14"}), false,
         false, false},
        {"at a Froude number", shipWith({"--froude", "0.2"}), true, true, true},
    };
    // Set once any case writes a warning, so the check at the end proves that the loop over
    // warning keys actually ran at least once.
    bool sawWarning = false;  // the worked example's ship over 2 to 30 deg: fit-residual
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ProgramOutcome outcome = run(kFit, withOptions(c.options, {"--json", "-"}));
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        const nlohmann::ordered_json json = nlohmann::ordered_json::parse(outcome.out);

        std::vector<std::string> top, inputs, units;
        // The inputs expected are kFitInputs in order, with Speed and Froude left out unless the
        // command line gave a speed.
        for (const Input which : rolldamp::kFitInputs)
            if (c.atSpeed || (which != Input::Speed && which != Input::Froude))
                inputs.emplace_back(rolldamp::nameOf(which));
        std::vector<std::string> columns;
        for (const rolldamp::FitTableColumn& column : rolldamp::kFitTableColumns)
            columns.emplace_back(column.name);
        // Builds the expected top-level keys and unit keys from kFitResultKeys. Inputs assigns the
        // input names to units. Quantities adds each quantity as its own key and unit, and
        // continue keeps the group's name out of the top level. Range adds its name as a unit, and
        // Table adds the column names. Any other shape is a top-level key with no unit.
        for (const rolldamp::FitResultKey& key : rolldamp::kFitResultKeys) {
            switch (key.shape) {
                case FitResultShape::Inputs: units = inputs; break;
                case FitResultShape::Quantities:
                    for (std::size_t q = key.firstQuantity; q < key.endQuantity; ++q) {
                        top.emplace_back(rolldamp::kFitQuantities[q].name);
                        units.emplace_back(rolldamp::kFitQuantities[q].name);
                    }
                    continue;
                case FitResultShape::Range: units.emplace_back(key.name); break;
                case FitResultShape::Table:
                    units.insert(units.end(), columns.begin(), columns.end());
                    break;
                default: break;
            }
            top.emplace_back(key.name);
        }
        // Whole-vector comparisons: the keys must match in order, and any extra or missing key
        // fails.
        EXPECT_EQ(keysOf(json), top);
        EXPECT_EQ(keysOf(json.at("inputs")), inputs);
        EXPECT_EQ(keysOf(json.at("units")), units);
        ASSERT_FALSE(json.at("amplitudes").empty());
        for (const auto& row : json.at("amplitudes")) EXPECT_EQ(keysOf(row), columns);
        // Every warning object must carry exactly kMessageKeys, in order.
        sawWarning = sawWarning || !json.at("warnings").empty();
        for (const auto& warning : json.at("warnings"))
            EXPECT_EQ(keysOf(warning),
                      std::vector<std::string>(rolldamp::kMessageKeys.begin(),
                                               rolldamp::kMessageKeys.end()));

        // The command lines above: which inputs are null, and whether Tn was estimated.
        EXPECT_EQ(json.at("inputs").at("bk-length").is_null(), !c.bilgeKeels);
        EXPECT_EQ(json.at("inputs").at("bk-breadth").is_null(), !c.bilgeKeels);
        EXPECT_EQ(json.at("inputs").at("natural-period").is_null(), c.estimated);
        EXPECT_EQ(json.at("natural_period_estimated"), c.estimated);
        if (c.atSpeed) {
            EXPECT_EQ(json.at("inputs").at("froude"), 0.2);
        }
        // Every number of the top level and of the inputs has its unit.
        for (const auto* object : {&json, &json.at("inputs")})
            for (const auto& [key, value] : object->items()) {
                // Null counts as a number slot, because an omitted number still needs its unit. An
                // array counts when its first element is a number, as fit_range_deg does. Strings,
                // booleans and objects need no unit.
                const bool isNumber = value.is_number() || value.is_null() ||
                                      (value.is_array() && !value.empty() && value[0].is_number());
                EXPECT_TRUE(!isNumber || json.at("units").contains(key)) << key;
            }
    }
    EXPECT_TRUE(sawWarning);
}

// rolldamp-sweep's CSV for the ship at the natural period the fit's JSON reports, at the
// roll amplitudes given.
Csv sweepAtNaturalPeriod(const std::string& fitJson, const std::string& rolls) {
    const ProgramOutcome sweep =
        run(kSweep, withOptions(kShip, {"--roll", rolls, "--period",
                                        numberText(fitJson, 0, "natural_period")}));
    // EXPECT, not ASSERT, because gtest's ASSERT macros return void and this function returns a
    // Csv.
    EXPECT_EQ(sweep.exitStatus, 0) << sweep.err;
    return parseCsv(sweep.out);
}

// zeta comes from one library function for both programs, at the method's omega of Tn.
TEST(FitProgram, TableEqualsTheSweepsToTheLastBit) {
    // The fit's default rows are compared in order with the sweep at 5, 10, ..., 30 degrees, as
    // text, so both the value and its formatting must agree.
    const ProgramOutcome fit = run(kFit, shipWith({"--json", "-"}));
    ASSERT_EQ(fit.exitStatus, 0) << fit.err;
    const Csv sweep = sweepAtNaturalPeriod(fit.out, "5,10,15,20,25,30");
    ASSERT_EQ(sweep.rows.size(), 6u);
    // Each search starts after the previous row's opening, and numberText then searches from that
    // row, so it finds that row's key before any later row's. This relies on rows written as
    // {"roll_deg" with no space.
    std::size_t row = fit.out.find("\"amplitudes\"");
    for (std::size_t r = 0; r < sweep.rows.size(); ++r) {
        row = fit.out.find("{\"roll_deg\"", row + 1);
        ASSERT_NE(row, std::string::npos);
        for (const auto& [json, csv] :
             {std::pair{"roll_deg", "roll"}, std::pair{"B44HAT", "B44HAT"}, std::pair{"B44", "B44"},
              std::pair{"zeta", "zeta"}})
            EXPECT_EQ(numberText(fit.out, row, json), sweep.text(r, csv))
                << json << " at " << sweep.text(r, "roll") << " deg";
    }
}

// The residual against the method's damping from rolldamp-sweep at the fit's amplitudes,
// every half degree from 2 to 30, and the fit B1 + 8 / (3 pi) omega_n phi_a B2 of the JSON.
TEST(FitProgram, ResidualIsTheLargestDifferenceFromTheSweepsDamping) {
    const ProgramOutcome fit = run(kFit, shipWith({"--json", "-"}));
    ASSERT_EQ(fit.exitStatus, 0) << fit.err;
    const nlohmann::json json = nlohmann::json::parse(fit.out);
    // At 10 degrees, phi_a = 0.17453 rad and 8 / (3 pi) = 0.84883, so the fitted value is B1 +
    // 0.14815 omega B2.
    const Csv sweep = sweepAtNaturalPeriod(fit.out, "2:30:0.5");
    ASSERT_EQ(sweep.rows.size(), 57u);
    const double B1 = json.at("linear_damping"), B2 = json.at("quadratic_damping");
    const double omega = json.at("natural_frequency");
    constexpr double kPi = 3.141592653589793;
    double largest = 0.0;
    for (std::size_t r = 0; r < sweep.rows.size(); ++r) {
        const double roll = sweep.number(r, "roll");
        const double B44 = sweep.number(r, "B44");
        const double fitted = B1 + (8 / (3 * kPi)) * omega * (roll * kPi / 180) * B2;
        // The relative difference divides by the sweep's B44, so the largest value is the worst
        // fraction of the method's damping. The tolerance of 1e-13 then allows only rounding.
        largest = std::fmax(largest, std::fabs(fitted - B44) / B44);
    }
    EXPECT_NEAR(json.at("fit_max_relative_residual").get<double>(), largest, 1e-13);
}

// lines is two 6x6 blocks for HydroDyn (the linear and then the quadratic matrix) or one for the
// plain matrix. rollRollKeys lists the JSON key for each block's roll-roll entry.
struct SolverFileCase {
    const char* option;
    std::size_t lines;
    std::vector<const char*> rollRollKeys;  // the JSON quantity at row 4, column 4 per block
};

// Both files are named relative to the temporary directory, because the program runs there.
TEST(FitProgram, SolverFilesParseBackToB1AndB2) {
    const SolverFileCase cases[] = {
        {"--hydrodyn", 12, {"linear_damping", "quadratic_damping"}},
        {"--matrix", 6, {"linear_damping"}},
    };
    for (const SolverFileCase& c : cases) {
        SCOPED_TRACE(c.option);
        TempDir dir;
        const ProgramOutcome outcome =
            run(kFit, shipWith({c.option, "solver.txt", "--json", "result.json"}), dir.path());
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        const nlohmann::json json = nlohmann::json::parse(readFileBytes(dir.file("result.json")));
        const std::vector<std::string> lines = linesOf(readFileBytes(dir.file("solver.txt")));
        ASSERT_EQ(lines.size(), c.lines);
        for (std::size_t i = 0; i < lines.size(); ++i) {
            // The first six blank-separated fields are numbers; HydroDyn ignores the rest.
            std::istringstream in(lines[i]);
            std::vector<std::string> fields;
            for (std::string field; in >> field;) fields.push_back(field);
            ASSERT_GE(fields.size(), 6u) << lines[i];
            // Only the first line of each block may carry text after its six numbers, namely the
            // label checked below; every other line holds exactly six fields.
            if (i % 6 != 0) {
                EXPECT_EQ(fields.size(), 6u) << lines[i];
            }
            for (std::size_t j = 0; j < 6; ++j) {
                // i % 6 == 3 with j == 3 is the fourth row and fourth column of each block, the
                // roll-roll entry; i / 6 picks the block's key. Every other entry must parse to
                // exactly 0.
                const double expected =
                    i % 6 == 3 && j == 3 ? json.at(c.rollRollKeys[i / 6]).get<double>() : 0.0;
                EXPECT_EQ(parseDouble(fields[j]), expected)
                    << "line " << i + 1 << " field " << j + 1;
            }
        }
        if (c.lines == 12) {
            EXPECT_NE(lines[0].find("   AddBLin  - "), std::string::npos);
            EXPECT_NE(lines[6].find("   AddBQuad - "), std::string::npos);
        }
    }
}

// "-" sends the matrix to standard output in place of the report, so only six lines appear. The
// first row is all zeros in fixed-width fields, because the roll entry is on the fourth row.
TEST(FitProgram, FileToStandardOutputReplacesTheReport) {
    const ProgramOutcome outcome = run(kFit, shipWith({"--matrix", "-"}));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const std::vector<std::string> lines = linesOf(outcome.out);
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(
        lines[0],
        "             0             0             0             0             0             0");
}

// Whole lines including newlines, so column widths, six significant digits and the warning's
// one-decimal percentages are all fixed by this test.
TEST(FitProgram, ReportNamesTheEstimateAndTheWarnings) {
    const ProgramOutcome outcome = run(kFit, shipWith({"--amplitudes", "10"}));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    for (const char* line :
         {"Tn       14.3992 s                   natural roll period, estimated (see below)\n",
          "Tn by the IMO weather criterion (2008 IS Code): 2 C B / sqrt(GM),\n"
          "C = 0.373 + 0.023 B/d - 0.043 Lpp/100 = 0.3821\n",
          "B1       7.15586e+06 N m s/rad       linear damping\n",
          "        10   0.00569592      4.65173e+07      4.87986e+07   0.0414696    0.013667\n",
          "warning: the fit differs from the method by up to 10.9 % over 2 to 30 deg (more than "
          "5.0 %)\n"})
        EXPECT_NE(outcome.out.find(line), std::string::npos) << line << "\nin\n" << outcome.out;
}

// Each row of the report's table reads back as six blank-separated numbers, the JSON's to
// six digits, and lines up with the heading, however long the numbers are: the zeta of a
// ship with negative damping (-0.000438265), the N of a tiny amplitude (2.00414e+298)
// after an infinite zeta.
TEST(FitProgram, ReportTableKeepsItsColumnsApart) {
    // The plain ship, a ship whose zeta is negative, and a table whose first amplitude is 1e-300,
    // which gives an infinite zeta and a very long number.
    const Arguments cases[] = {{}, {"--og-d", "5"}, {"--amplitudes", "1e-300,5"}};
    for (const Arguments& options : cases) {
        // The trace label is the option and its value, for example "--og-d 5".
        SCOPED_TRACE(options.empty() ? "the ship" : options[0] + " " + options[1]);
        const ProgramOutcome report = run(kFit, shipWith(options));
        Arguments jsonOptions = options;
        jsonOptions.insert(jsonOptions.end(), {"--json", "-"});
        // The same options with --json - are run a second time to get the values the report's rows
        // should show.
        const ProgramOutcome jsonRun = run(kFit, shipWith(jsonOptions));
        ASSERT_EQ(report.exitStatus, 0) << report.err;
        ASSERT_EQ(jsonRun.exitStatus, 0) << jsonRun.err;
        const nlohmann::json table = nlohmann::json::parse(jsonRun.out).at("amplitudes");

        const std::vector<std::string> lines = linesOf(report.out);
        std::size_t at = 0;
        while (at < lines.size() && lines[at].find("roll [deg]") == std::string::npos) ++at;
        ASSERT_LT(at + table.size(), lines.size());
        const std::string& heading = lines[at];
        for (std::size_t i = 0; i < table.size(); ++i) {
            const std::string& line = lines[at + 1 + i];
            // A row as long as its heading keeps its columns aligned whatever the width of its
            // numbers.
            EXPECT_EQ(line.size(), heading.size()) << line;
            std::istringstream in(line);
            std::vector<std::string> fields;
            for (std::string field; in >> field;) fields.push_back(field);
            ASSERT_EQ(fields.size(), rolldamp::kFitTableColumns.size()) << line;
            for (std::size_t c = 0; c < fields.size(); ++c) {
                const nlohmann::json& expected =
                    table[i].at(std::string(rolldamp::kFitTableColumns[c].name));
                const double shown = parseDouble(fields[c]);
                // A null in the JSON stands for a value that is not finite, so the report's field
                // must parse to infinity or NaN.
                if (expected.is_null()) {
                    EXPECT_FALSE(std::isfinite(shown)) << fields[c];
                } else {
                    const double value = expected.get<double>();
                    // A relative tolerance of 5e-6 allows rounding to six significant digits; a
                    // value of 0 must be shown as exactly 0.
                    EXPECT_NEAR(shown, value, 5e-6 * std::fabs(value)) << fields[c];
                }
            }
        }
    }
}

// ---------------------------------------------------------------------------------------
// Bad input: status 2, one line naming the option, nothing written.

struct ErrorCase {
    const char* what;
    Arguments arguments;
    const char* message;
};

// Each case becomes one test, named by caseName from what, so what must be unique within this
// list.
const ErrorCase kErrorCases[] = {
    {"no GM",
     {"--lpp", "150", "--lpp-b", "6.5", "--b-d", "3.2", "--cb", "0.65", "--cm", "0.98", "--og-d",
      "-0.2"},
     "--gm is required (or give --cases FILE)"},
    {"GM zero", shipWith({"--gm", "0"}), "--gm: 0 refused: gm must be a finite number greater than 0"},
    {"GM not a number", shipWith({"--gm", "1.5m"}), "--gm: '1.5m' is not a finite decimal number"},
    {"period negative", shipWith({"--natural-period", "-12"}),
     "--natural-period: -12 refused: natural-period must be a finite number greater than 0"},
    {"Lpp zero", shipWith({"--lpp", "0"}),
     "--lpp: 0 refused: lpp must be a finite number greater than 0"},
    {"IMO estimate negative", shipWith({"--lpp", "1100"}),
     "--natural-period: must be given: its IMO estimate 2 C B / sqrt(GM) is not greater than 0 "
     "for so long a ship"},
    {"rho zero", shipWith({"--rho", "0"}),
     "--rho: 0 refused: rho must be a finite number greater than 0"},
    {"fit range reversed", shipWith({"--fit-range", "30:2"}),
     "--fit-range: 30:2 refused: fit-range must be two finite amplitudes FROM:TO with "
     "0 < FROM < TO [deg]"},
    {"fit range malformed", shipWith({"--fit-range", "2-30"}),
     "--fit-range: '2-30' is not a range FROM:TO of roll amplitudes in degrees, such as 2:30"},
    {"amplitude zero", shipWith({"--amplitudes", "0,10"}),
     "--amplitudes: 0,10 refused: amplitudes must each be a finite number greater than 0"},
    // A range is refused by the table's own limit, not by a sweep's, before it is made.
    {"more amplitudes than the table takes", shipWith({"--amplitudes", "1:1000000000:1"}),
     "--amplitudes: 1:1000000000:1 refused: amplitudes must be at most 1000 amplitudes"},
    {"one amplitude too many", shipWith({"--amplitudes", "1:1001:1"}),
     "--amplitudes: 1:1001:1 refused: amplitudes must be at most 1000 amplitudes"},
    // An option without its value, followed by another option or by nothing; the ship's
    // --og-d -0.2 shows that a negative value is still a value.
    {"option followed by an option",
     [] {
         // The dangling option is placed first, so the word after it is kShip's first option.
         Arguments arguments = kShip;
         arguments.insert(arguments.begin(), "--natural-period");
         return arguments;
     }(),
     "--natural-period needs a value (see --help)"},
    {"option last without its value",
     [] {
         Arguments arguments = kShip;
         // Appended last, so nothing follows it.
         arguments.push_back("--rho");
         return arguments;
     }(),
     "--rho needs a value (see --help)"},
    {"both forms of the speed", shipWith({"--speed", "5", "--froude", "0.1"}),
     "give --speed or --froude, not both"},
    {"a negative Froude number", shipWith({"--froude", "-0.1"}),
     "--froude: -0.1 refused: froude must be a finite number, 0 or greater: the speed terms are "
     "for a ship running ahead"},
    {"amplitudes malformed", shipWith({"--amplitudes", "5,,10"}),
     "--amplitudes: empty item in the list '5,,10'"},
    {"half the bilge keel",
     {"--lpp", "150", "--lpp-b", "6.5", "--b-d", "3.2", "--cb", "0.65", "--cm", "0.98", "--og-d",
      "-0.2", "--bk-length", "0.25", "--gm", "1.5"},
     "--bk-breadth is missing: bilge keels take both bk-length and bk-breadth, or neither"},
    {"option given twice",
     [] {
         // shipWith has already set --gm 1.5, so the message names the two values in the order
         // given.
         Arguments arguments = shipWith({});
         arguments.insert(arguments.end(), {"--gm", "2"});
         return arguments;
     }(),
     "--gm is given more than once ('1.5', '2')"},
    // The same rule for every option: a list option names its values as one list, a file
    // option is not left to the last one given.
    {"list option given twice",
     [] {
         // The two list values are named in order, and the message suggests joining them with a
         // comma.
         Arguments arguments = shipWith({"--amplitudes", "5"});
         arguments.insert(arguments.end(), {"--amplitudes", "10:20:10"});
         return arguments;
     }(),
     "--amplitudes is given more than once ('5', '10:20:10'); write one list: --amplitudes "
     "5,10:20:10"},
    {"file option given twice",
     [] {
         Arguments arguments = shipWith({"--json", "a.json"});
         arguments.insert(arguments.end(), {"--json", "b.json"});
         return arguments;
     }(),
     "--json is given more than once ('a.json', 'b.json')"},
    {"two outputs to one file", shipWith({"--json", "out.txt", "--matrix", "out.txt"}),
     "--json and --matrix name the same file 'out.txt'"},
    // An unset variable (--json "$OUT"): no file would be written, with status 0.
    {"empty file name", shipWith({"--json", ""}), "--json: the file name is empty"},
    {"output without cases", shipWith({"--output", "fits.csv"}),
     "--output is the CSV of a batch (--cases); for one ship use --json, --hydrodyn or --matrix"},
    // The eddy component has no value for Cm above 1: B1 and B2 are NaN.
    {"damping not finite for a solver file", shipWith({"--cm", "1.5", "--hydrodyn", "hd.txt"}),
     "not every result is finite for these inputs, so no solver file is written: the method's "
     "damping B44HAT is not finite at 63 of the 63 amplitudes evaluated, the first 2 deg, with "
     "cm outside the method's range"},
    // The omegaHat warning comes first; the message quotes the one about the restoring.
    {"restoring not finite for a solver file", shipWith({"--gm", "1e308", "--matrix", "m.txt"}),
     "not every result is finite for these inputs, so no solver file is written: restoring "
     "(C44 = rho g volume GM) is not finite for gm = 1e+308 m, rho = 1025 kg/m^3 and a volume "
     "of 16226 m^3"},
    // Over 10 to 30 deg the fitted line crosses zero above 0 deg: B1 < 0 (fit_test), the
    // report's B1 with --fit-range 10:30.
    {"negative damping for a solver file", shipWith({"--fit-range", "10:30", "--matrix", "m.txt"}),
     "the linear damping B1 is negative (B1 = -1.10442e+06 N m s/rad), so no solver file is "
     "written: a simulated roll would gain energy at some amplitudes"},
    {"fit range too narrow", shipWith({"--fit-range", "2:2.00000000000001"}),
     "--fit-range: 2:2.00000000000001 refused: fit-range must be wider, TO - FROM at least "
     "1e-05 TO: a narrower range cannot determine both B1 and B2"},
};

// A test name from the case's description.
std::string caseName(const testing::TestParamInfo<ErrorCase>& param) {
    // gtest accepts only letters, digits and underscores in parameter names, so every other
    // character becomes '_': "GM zero" becomes "GM_zero".
    std::string name;
    for (const char* c = param.param.what; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
    return name;
}

class FitErrorTest : public testing::TestWithParam<ErrorCase> {};

// Each command line runs in an empty directory. It must exit with 2, write exactly one line to
// standard error and nothing to standard output, and leave the directory empty, so no output file
// is even begun.
TEST_P(FitErrorTest, OneLineStatusTwoNothingWritten) {
    const ErrorCase& c = GetParam();
    TempDir dir;
    const ProgramOutcome outcome = run(kFit, c.arguments, dir.path());
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err, std::string("rolldamp-fit: ") + c.message + "\n");
    EXPECT_EQ(outcome.out, "");
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(CommandLines, FitErrorTest, testing::ValuesIn(kErrorCases), caseName);

// The arguments are valid but the JSON's directory does not exist. The status is 1, not the 2 of
// bad input, the message names the path, and hd.txt is not left in the directory either.
TEST(FitOutputs, AFailedOutputLeavesTheOthersUnwritten) {
    TempDir dir;
    const ProgramOutcome outcome =
        run(kFit, shipWith({"--hydrodyn", "hd.txt", "--json", "missing/result.json"}), dir.path());
    EXPECT_EQ(outcome.exitStatus, 1);
    EXPECT_NE(outcome.err.find("missing/result.json"), std::string::npos) << outcome.err;
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{});
}

// The child's standard output is redirected into the file that --json names. The program refuses
// with status 2 and writes nothing into that file.
TEST(FitOutputs, FileThatIsStandardOutputWouldReplaceTheReport) {
    TempDir dir;
    std::vector<std::string> argv{kFit};
    const Arguments arguments = shipWith({"--json", "out.json"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.workDir = dir.path();
    options.stdoutPath = dir.file("out.json");
    const ProgramOutcome outcome = ChildProcess(argv, options).finish();
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err,
              "rolldamp-fit: --json 'out.json' is standard output, where the report goes; give "
              "--json - to write it there instead of the report\n");
    EXPECT_EQ(readFileBytes(dir.file("out.json")), "");
}

// Outputs to one character device do not overwrite each other: discarding them is fine.
TEST(FitOutputs, DevNullTakesEveryOutput) {
    std::vector<std::string> argv{kFit};
    const Arguments arguments = shipWith({"--json", "/dev/null", "--matrix", "/dev/null"});
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    ProgramOptions options;
    options.stdoutPath = "/dev/null";
    const ProgramOutcome outcome = ChildProcess(argv, options).finish();
    EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(outcome.err, "");
}

TEST(FitOutputs, NamedFileIsReplacedWhole) {
    TempDir dir;
    // 5000 bytes in advance, far more than the twelve lines. The run must leave only those twelve
    // lines and no other directory entry.
    writeFileBytes(dir.file("hd.txt"), std::string(5000, 'x'));
    const ProgramOutcome outcome = run(kFit, shipWith({"--hydrodyn", "hd.txt"}), dir.path());
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(linesOf(readFileBytes(dir.file("hd.txt"))).size(), 12u);
    EXPECT_EQ(folderEntries(dir.path()), std::vector<std::string>{"hd.txt"});
}

// ---------------------------------------------------------------------------------------
// Batches.

// Three ships: one with bilge keels and the IMO period, one with a given period, one
// without bilge keels; the columns in an order of their own.
constexpr std::string_view kFleet =
    "gm,lpp,lpp-b,b-d,cb,cm,og-d,bk-length,bk-breadth,natural-period\n"
    "# container ship, tanker, ferry without bilge keels\n"
    "1.2,280,7.8,2.9,0.65,0.98,-0.4,0.25,0.015,\n"
    "6,250,5.6,2.6,0.82,0.99,0.1,0.3,0.02,12\n"
    "0.8,120,6.2,4.0,0.58,0.92,-0.8,,,\n";

TEST(FitBatch, EveryRowIsTheLibrarysFitFromAFileOrStandardInput) {
    // Three library inputs mirroring kFleet's rows. The array's columns are in the header's order
    // at 874, not the file's, with gm last.
    rolldamp::FitInput ships[3];
    const double particulars[3][9] = {{280, 7.8, 2.9, 0.65, 0.98, -0.4, 0.25, 0.015, 1.2},
                                      {250, 5.6, 2.6, 0.82, 0.99, 0.1, 0.3, 0.02, 6},
                                      {120, 6.2, 4.0, 0.58, 0.92, -0.8, 0, 0, 0.8}};
    for (int i = 0; i < 3; ++i) {
        rolldamp::Particulars& p = ships[i].particulars;
        const double* v = particulars[i];
        p.Lpp = v[0], p.LppOverB = v[1], p.BOverD = v[2], p.Cb = v[3], p.Cm = v[4];
        // Bilge keels are present when bk-length is above 0; the third ship's zeros leave them
        // out, as the file's empty fields do.
        p.OGOverD = v[5], p.hasBilgeKeels = v[6] > 0, p.lBKOverLpp = v[6], p.bBKOverB = v[7];
        ships[i].metacentricHeight = v[8];
        // The table's amplitudes are cleared for every ship; the batch's CSV has no table columns.
        ships[i].tableAmplitudesDeg.clear();
    }
    ships[1].hasNaturalPeriod = true;
    ships[1].naturalPeriod = 12;

    TempDir dir;
    writeFileBytes(dir.file("fleet.csv"), kFleet);
    // The same file is read once by name and once from standard input ("-" with kFleet piped in).
    const std::pair<Arguments, std::string_view> runs[] = {{{"--cases", "fleet.csv"}, ""},
                                                           {{"--cases", "-"}, kFleet}};
    for (const auto& [arguments, input] : runs) {
        SCOPED_TRACE(arguments[1]);
        const ProgramOutcome outcome = run(kFit, arguments, dir.path(), input);
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        const std::vector<std::string> lines = linesOf(outcome.out);
        ASSERT_EQ(lines.size(), 4u);
        // The inputs come back in a fixed order of the program's own, not the file's, followed by
        // the results, with warnings last.
        EXPECT_EQ(lines[0],
                  "lpp,lpp-b,b-d,cb,cm,og-d,bk-length,bk-breadth,gm,natural-period,natural_period,"
                  "restoring,roll_inertia,linear_damping,quadratic_damping,"
                  "fit_max_relative_residual,alpha,beta,extinction_a,extinction_b,warnings");
        const std::vector<std::string> header = splitFields(lines[0], ',');
        for (std::size_t row = 0; row < 3; ++row) {
            SCOPED_TRACE("row " + std::to_string(row + 1));
            const std::vector<std::string> fields = splitFields(lines[row + 1], ',');
            ASSERT_EQ(fields.size(), header.size());
            const rolldamp::FitResult expected = rolldamp::fitRollDamping(ships[row]);
            // Columns 0 to 9 are inputs and the last is the warnings, so only the columns between
            // are results, each matched to a quantity by name.
            for (std::size_t c = 10; c + 1 < header.size(); ++c)
                for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities)
                    if (quantity.name == header[c]) {
                        EXPECT_EQ(parseDouble(fields[c]), expected.*quantity.field) << header[c];
                    }
            std::string warnings;
            // The warning codes are joined by ';' with no space, in the library's order; a ship
            // without warnings has an empty field.
            for (const rolldamp::FitWarning& warning : expected.warnings)
                warnings += (warnings.empty() ? "" : ";") + warning.code;
            EXPECT_EQ(fields.back(), warnings);
        }
        // The inputs as given: no bilge keels, no period where the file has none.
        EXPECT_EQ(splitFields(lines[1], ',')[9], "");
        EXPECT_EQ(splitFields(lines[2], ',')[9], "12");
        EXPECT_EQ(splitFields(lines[3], ',')[6], "");
    }
}

// At rest, a speed of 0 in either form changes no byte of any output: the report, the JSON,
// the solver files and a batch's CSV are the zero-speed program's.
TEST(FitSpeed, SpeedZeroIsTheShipAtRestByteForByte) {
    TempDir dir;
    // Runs the report and then the JSON in the same directory; the second run rewrites hd.txt and
    // m.txt, which are read after it.
    const auto outputs = [&](const Arguments& speed) {
        Arguments arguments = shipWith({"--hydrodyn", "hd.txt", "--matrix", "m.txt"});
        arguments.insert(arguments.end(), speed.begin(), speed.end());
        const ProgramOutcome report = run(kFit, arguments, dir.path());
        EXPECT_EQ(report.exitStatus, 0) << report.err;
        arguments.insert(arguments.end(), {"--json", "-"});
        const ProgramOutcome json = run(kFit, arguments, dir.path());
        return std::vector<std::string>{report.out, json.out, readFileBytes(dir.file("hd.txt")),
                                        readFileBytes(dir.file("m.txt"))};
    };
    const std::vector<std::string> atRest = outputs({});
    EXPECT_EQ(outputs({"--speed", "0"}), atRest);
    EXPECT_EQ(outputs({"--froude", "0"}), atRest);
    // No word "lift" appears in the report at rest.
    EXPECT_EQ(atRest[0].find("lift"), std::string::npos);
}

// A Froude number is the speed speedFromFroude(Fn, Lpp): given either, the fit is the same
// to the last bit; only the echo of the Froude number differs (the one typed, or the
// speed's).
TEST(FitSpeed, FroudeNumberIsItsSpeed) {
    // 150 is the ship's Lpp, the value the error cases also give with --lpp.
    const double speed = rolldamp::speedFromFroude(0.2, 150.0);
    const auto json = [](const Arguments& arguments) {
        const ProgramOutcome outcome = run(kFit, shipWith(arguments));
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        return nlohmann::json::parse(outcome.out);
    };
    nlohmann::json byFroude = json({"--froude", "0.2", "--json", "-"});
    // shortestText writes the speed so that the program parses it back to the same double.
    nlohmann::json bySpeed = json({"--speed", rolldamp::shortestText(speed), "--json", "-"});
    EXPECT_EQ(byFroude.at("inputs").at("froude"), 0.2);
    EXPECT_EQ(byFroude.at("inputs").at("speed"), speed);
    // The Froude number is echoed as typed, or computed back from the speed, and the two can
    // differ in their last bits; it is erased from both before the whole-document comparison.
    EXPECT_EQ(bySpeed.at("inputs").at("froude"), rolldamp::froudeNumber(speed, 150.0));
    byFroude["inputs"].erase("froude");
    bySpeed["inputs"].erase("froude");
    EXPECT_EQ(byFroude, bySpeed);

    // The library's fit at that speed, lift included, to the last bit.
    rolldamp::FitInput input = shipInput();
    input.particulars.speed = speed;
    const rolldamp::FitResult expected = rolldamp::fitRollDamping(input);
    for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities) {
        SCOPED_TRACE(std::string(quantity.name));
        EXPECT_EQ(bySpeed.at(std::string(quantity.name)).get<double>(), expected.*quantity.field);
    }
    // The lift term must add damping, or this test would not show that speed changes the fit at
    // all.
    EXPECT_GT(expected.liftDamping, 0.0);
    EXPECT_EQ(bySpeed.at("units").at("speed"), "m/s");
}

// The report names the speed in m/s and knots (15 kn is 7.7167 m/s to five digits) and
// gives the lift's part of B1 as the library's liftDamping / linearDamping.
TEST(FitSpeed, ReportNamesTheSpeedAndTheLiftsShare) {
    // 15 kn is 15 * 1852 / 3600 = 7.71667 m/s, and Fn = 7.7167 / sqrt(g 150), about 0.2012.
    const ProgramOutcome outcome = run(kFit, shipWith({"--speed", "7.7167"}));
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_NE(outcome.out.find("         speed U 7.7167 m/s (15 kn), Fn 0.2012\n\n"),
              std::string::npos)
        << outcome.out;
    rolldamp::FitInput input = shipInput();
    input.particulars.speed = 7.7167;
    const rolldamp::FitResult expected = rolldamp::fitRollDamping(input);
    char share[32];
    // %.3g is the percentage as the report prints it, from the library's own values.
    std::snprintf(share, sizeof share, "%.3g %%",
                  100.0 * expected.liftDamping / expected.linearDamping);
    EXPECT_NE(outcome.out.find(std::string("the hull lift's part of B1, ") + share),
              std::string::npos)
        << outcome.out;
}

// A batch with a speed column: the columns of a batch at rest keep their places, and the
// speed, its Froude number and the lift's part of B1 follow the warnings; an empty field is
// the ship at rest.
TEST(FitSpeed, BatchAppendsTheSpeedColumns) {
    TempDir dir;
    // The first row is at Fn 0.2; the second has an empty froude, so it is the ship at rest.
    writeFileBytes(dir.file("fleet.csv"), "lpp,lpp-b,b-d,cb,cm,og-d,gm,froude\n"
                                          "150,6.5,3.2,0.65,0.98,-0.2,1.5,0.2\n"
                                          "150,6.5,3.2,0.65,0.98,-0.2,1.5,\n");
    writeFileBytes(dir.file("rest.csv"), "lpp,lpp-b,b-d,cb,cm,og-d,gm\n"
                                         "150,6.5,3.2,0.65,0.98,-0.2,1.5\n");
    const ProgramOutcome atSpeed = run(kFit, {"--cases", "fleet.csv"}, dir.path());
    const ProgramOutcome atRest = run(kFit, {"--cases", "rest.csv"}, dir.path());
    ASSERT_EQ(atSpeed.exitStatus, 0) << atSpeed.err;
    ASSERT_EQ(atRest.exitStatus, 0) << atRest.err;
    const std::vector<std::string> lines = linesOf(atSpeed.out);
    const std::vector<std::string> rest = linesOf(atRest.out);
    ASSERT_EQ(lines.size(), 3u);
    EXPECT_EQ(lines[0], rest[0] + ",speed,froude,lift_damping");
    // The ship at rest gets the rest file's row plus zeros for speed, froude and lift_damping.
    EXPECT_EQ(lines[2], rest[1] + ",0,0,0");
    rolldamp::FitInput input = shipInput();
    // No bk columns in the file, so no bilge keels; the table is cleared for a batch row.
    input.particulars.hasBilgeKeels = false;
    input.tableAmplitudesDeg.clear();
    input.particulars.speed = rolldamp::speedFromFroude(0.2, 150.0);
    const rolldamp::FitResult expected = rolldamp::fitRollDamping(input);
    const std::vector<std::string> fields = splitFields(lines[1], ',');
    const std::vector<std::string> header = splitFields(lines[0], ',');
    ASSERT_EQ(fields.size(), header.size());
    EXPECT_EQ(parseDouble(fields[header.size() - 3]), input.particulars.speed);
    // The Froude number is echoed as typed, while the speed is compared as a number.
    EXPECT_EQ(fields[header.size() - 2], "0.2");
    EXPECT_EQ(parseDouble(fields[header.size() - 1]), expected.liftDamping);
    // Index 13 follows from the header order: ten inputs, then natural_period, restoring,
    // roll_inertia and linear_damping.
    EXPECT_EQ(parseDouble(fields[13]), expected.linearDamping);  // linear_damping
}

// Errors in a cases file name the file and its line (1 is the header) and, where one applies, the
// column.
const ErrorCase kBatchErrorCases[] = {
    {"GM zero in the third line",
     {"--cases", "bad.csv"},
     "bad.csv:3: column gm: 0 refused: gm must be a finite number greater than 0"},
    {"no GM column", {"--cases", "nogm.csv"}, "nogm.csv:1: no column gm"},
    // The sweep's roll and period, which the fit refuses, are not among the columns listed.
    {"an unknown column",
     {"--cases", "draft.csv"},
     "draft.csv:1: unknown column 'draft' (the columns are "
     "lpp,lpp-b,b-d,cb,cm,og-d,bk-length,bk-breadth,gm,natural-period,speed,froude)"},
    {"IMO estimate negative",
     {"--cases", "long.csv"},
     "long.csv:2: column natural-period: natural-period must be given: its IMO estimate "
     "2 C B / sqrt(GM) is not greater than 0 for so long a ship"},
    {"a sweep's cases file",
     {"--cases", "sweep.csv"},
     "sweep.csv:1: column roll: the fit sets the roll amplitudes itself, over its fit range; "
     "leave the column out"},
    {"a period column",
     {"--cases", "period.csv"},
     "period.csv:1: column period: the fit evaluates the method at the natural roll period; "
     "give that period in the natural period's column, or leave the column out"},
    {"cases with gm",
     {"--cases", "bad.csv", "--gm", "1"},
     "--cases cannot be combined with --gm: the cases file gives it for each ship"},
    {"cases with json",
     {"--cases", "bad.csv", "--json", "fit.json"},
     "--cases writes one CSV row per ship; --json, --hydrodyn, --matrix and --amplitudes are "
     "for one ship"},
    {"a negative speed",
     {"--cases", "astern.csv"},
     "astern.csv:2: column speed: -1 refused: speed must be a finite number, 0 or greater: the "
     "speed terms are for a ship running ahead"},
    {"both speed columns",
     {"--cases", "both.csv"},
     "both.csv:1: column froude: a ship's speed is given as speed or froude, not both"},
    {"cases with a reversed fit range",
     {"--cases", "bad.csv", "--fit-range", "30:2"},
     "--fit-range: 30:2 refused: fit-range must be two finite amplitudes FROM:TO with "
     "0 < FROM < TO [deg]"},
};

class FitBatchErrorTest : public testing::TestWithParam<ErrorCase> {};

TEST_P(FitBatchErrorTest, OneLineStatusTwoNoOutputFile) {
    const ErrorCase& c = GetParam();
    TempDir dir;
    // Every case's files are written each time, though each case reads one; bad.csv's GM of 0 is
    // on its third line.
    writeFileBytes(
        dir.file("bad.csv"),
        "lpp,lpp-b,b-d,cb,cm,og-d,gm\n100,6,3,0.7,0.95,-0.3,1\n100,6,3,0.7,0.95,-0.3,0\n");
    writeFileBytes(dir.file("astern.csv"),
                   "lpp,lpp-b,b-d,cb,cm,og-d,gm,speed\n100,6,3,0.7,0.95,-0.3,1,-1\n");
    writeFileBytes(dir.file("both.csv"), "lpp,lpp-b,b-d,cb,cm,og-d,gm,speed,froude\n");
    writeFileBytes(dir.file("nogm.csv"), "lpp,lpp-b,b-d,cb,cm,og-d\n100,6,3,0.7,0.95,-0.3\n");
    // C = 0.373 + 0.023 * 3 - 0.043 * 11 < 0.
    writeFileBytes(dir.file("long.csv"), "lpp,lpp-b,b-d,cb,cm,og-d,gm\n1100,6,3,0.7,0.95,-0.3,1\n");
    writeFileBytes(dir.file("sweep.csv"),
                   "lpp,lpp-b,b-d,cb,cm,og-d,roll,period,gm\n100,6,3,0.7,0.95,-0.3,10,10,1\n");
    writeFileBytes(dir.file("period.csv"),
                   "lpp,lpp-b,b-d,cb,cm,og-d,period,gm\n100,6,3,0.7,0.95,-0.3,10,1\n");
    writeFileBytes(dir.file("draft.csv"),
                   "lpp,lpp-b,b-d,cb,cm,og-d,gm,draft\n100,6,3,0.7,0.95,-0.3,1,5\n");
    Arguments arguments = c.arguments;
    // --output is added to every case, so the check on the directory shows that no fits.csv was
    // created.
    arguments.insert(arguments.end(), {"--output", "fits.csv"});
    const ProgramOutcome outcome = run(kFit, arguments, dir.path());
    EXPECT_EQ(outcome.exitStatus, 2);
    EXPECT_EQ(outcome.err, std::string("rolldamp-fit: ") + c.message + "\n");
    EXPECT_EQ(outcome.out, "");
    // The cases files only: no fits.csv and no temporary file left behind.
    EXPECT_EQ(folderEntries(dir.path()),
              (std::vector<std::string>{"astern.csv", "bad.csv", "both.csv", "draft.csv",
                                        "long.csv", "nogm.csv", "period.csv", "sweep.csv"}));
}

INSTANTIATE_TEST_SUITE_P(CasesFiles, FitBatchErrorTest, testing::ValuesIn(kBatchErrorCases),
                         caseName);

TEST(FitProgram, HelpAndVersionSucceed) {
    const ProgramOutcome help = run(kFit, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--natural-period"), std::string::npos);
    const ProgramOutcome version = run(kFit, {"--version"});
    EXPECT_EQ(version.exitStatus, 0);
    // rfind with a start position of 0 matches only at the beginning, so this tests that the
    // version line starts with "rolldamp-fit ".
    EXPECT_EQ(version.out.rfind("rolldamp-fit ", 0), 0u) << version.out;
}

}  // namespace
