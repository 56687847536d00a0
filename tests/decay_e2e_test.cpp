// End-to-end tests of rolldamp-decay: records made by Boost.Odeint (tests/support/
// decay_records.h) are written as files in the layouts loggers export, the built program
// reads them, and its JSON must carry the library's own result for the same doubles; bad
// files and conditions end with status 2, a message naming them and no output written.
#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <functional>
#include <nlohmann/json.hpp>
#include <numbers>
#include <string>
#include <vector>

#include "rolldamp/decay.h"
#include "rolldamp/number_text.h"
#include "tests/support/child_process.h"
#include "tests/support/decay_records.h"
#include "tests/support/tool_runs.h"

namespace {

const std::string kDecay = ROLLDAMP_DECAY_EXE;
using Json = nlohmann::json;

// The worked example's ship with bilge keels, GM 1.5 m.
const Arguments kShip = withOptions(optionsOf(workedExampleShip(), false), {"--gm", "1.5"});

rolldamp::DecayShip ship() {
    rolldamp::DecayShip s;
    s.particulars = workedExampleShip();
    s.metacentricHeight = 1.5;
    return s;
}

// A full-scale decay (Tn about 12 s) with noise, offset and drift: what a logger records.
rolldamp::DecayRecord fullScaleRecord(double initialDeg, std::uint32_t seed) {
    decay_records::Recording how;
    how.initialDeg = initialDeg;
    how.sampleHz = 10.0;
    how.durationSeconds = 90.0;
    how.restSeconds = 2.0;
    how.offsetDeg = 0.4;
    how.driftDegPerSecond = 0.002;
    how.noiseDeg = 0.02;
    how.seed = seed;
    return decay_records::integratedRecord({0.03, 0.4, 2.0 * std::numbers::pi / 12.0}, how);
}

std::string text(double value) { return rolldamp::shortestText(value); }

// The record as text: a header, then a line per sample with `layout` making the fields.
std::string recordText(const rolldamp::DecayRecord& record, const std::string& header,
                       const std::function<std::string(double, double)>& layout, const std::string& lineEnd = "\n") {
    std::string out = header + lineEnd;
    for (std::size_t i = 0; i < record.time.size(); ++i) out += layout(record.time[i], record.rollDeg[i]) + lineEnd;
    return out;
}

std::string plainCsv(const rolldamp::DecayRecord& record) {
    return recordText(record, "time,roll", [](double t, double r) { return text(t) + "," + text(r); });
}

ProgramOutcome run(const Arguments& arguments, const std::string& workDir, std::string_view input = {}) {
    return runTool(kDecay, arguments, input, workDir);
}

rolldamp::DecayResult libraryResult(std::vector<rolldamp::DecayRecord> records, bool withShip) {
    rolldamp::DecayInput input;
    input.records = std::move(records);
    if (withShip) input.ship = ship();
    return rolldamp::analyzeRollDecay(input);
}

// The JSON's number, read back as the double it was written from.
double number(const Json& value) {
    EXPECT_TRUE(value.is_number()) << value.dump();
    return value.get<double>();
}

class DecayProgram : public ::testing::Test {
protected:
    TempDir dir;
    rolldamp::DecayRecord first = fullScaleRecord(15.0, 1);
    rolldamp::DecayRecord second = fullScaleRecord(9.0, 2);
};

TEST_F(DecayProgram, JsonCarriesTheLibrarysResultForPooledFiles) {
    writeFileBytes(dir.file("first.csv"), plainCsv(first));
    writeFileBytes(dir.file("second.csv"), plainCsv(second));
    Arguments arguments{"first.csv", "second.csv", "--json", "-"};
    arguments.insert(arguments.end(), kShip.begin(), kShip.end());
    const ProgramOutcome outcome = run(arguments, dir.path());
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const Json json = Json::parse(outcome.out);

    const rolldamp::DecayResult expected = libraryResult({first, second}, true);
    ASSERT_FALSE(expected.refusal);
    for (const rolldamp::DecayQuantity& q : rolldamp::kDecayQuantities) {
        EXPECT_EQ(number(json[std::string(q.name)]), expected.fit.*q.field) << q.name;
        EXPECT_EQ(number(json["extinction"][std::string(q.name)]), expected.extinctionFit.*q.field) << q.name;
    }
    EXPECT_EQ(number(json["damped_period"]), expected.dampedPeriod);
    EXPECT_EQ(number(json["r_squared"]), expected.rSquared);
    EXPECT_EQ(number(json["rms_residual_deg"]), expected.rmsResidualDeg);
    EXPECT_EQ(number(json["amplitude_range_deg"][1]), expected.largestAmplitudeDeg);
    ASSERT_EQ(json["offset_deg"].size(), 2u);
    EXPECT_EQ(number(json["offset_deg"][1]), expected.records[1].fitOffsetDeg);
    // The offset holds at the first fitted sample and drifts: the records were made with a
    // drift of 0.002 deg/s and noise of 0.02 deg.
    for (std::size_t r = 0; r < 2; ++r) {
        const rolldamp::DecayRecordAnalysis& record = expected.records[r];
        EXPECT_EQ(number(json["offset_time_s"][r]), (r == 0 ? first : second).time[record.fitFirst]);
        EXPECT_EQ(number(json["drift_deg_s"][r]), record.fitDriftDegPerSecond);
        EXPECT_NEAR(number(json["drift_deg_s"][r]), 0.002, 0.0005);
        EXPECT_NEAR(number(json["noise_deg"][r]), 0.02, 0.004);
    }
    EXPECT_EQ(json["units"]["drift_deg_s"], "deg/s");
    ASSERT_EQ(json["extremes"][0].size(), expected.records[0].extremes.size());
    EXPECT_EQ(number(json["extremes"][0][2]["time"]), expected.records[0].extremes[2].time);
    EXPECT_EQ(json["extinction"]["points"].size(), expected.extinction.size());
    const rolldamp::DecayDimensional& d = *expected.dimensional;
    EXPECT_EQ(number(json["linear_damping"]), d.linearDamping);
    EXPECT_EQ(number(json["quadratic_damping"]), d.quadraticDamping);
    EXPECT_EQ(number(json["roll_inertia"]), d.rollInertia);
    EXPECT_EQ(number(json["restoring"]), d.restoring);
    ASSERT_EQ(json["comparison"].size(), d.comparison.size());
    EXPECT_EQ(number(json["comparison"][0]["predicted_B44"]), d.comparison[0].predictedB44);
    EXPECT_EQ(number(json["prediction"]["linear_damping"]), d.prediction.linearDamping);
    EXPECT_EQ(json["units"]["linear_damping"], "N m s/rad");
    // The coefficients are the decay's: the records were made with alpha 0.03, beta 0.4.
    EXPECT_NEAR(number(json["alpha"]), 0.03, 0.003);
    EXPECT_NEAR(number(json["beta"]), 0.4, 0.04);
}

// The JSON names what the library's tables name, in their order, and nothing else: the
// keys of the top level (kDecayResultKeys, the coefficients and the per-record figures each
// a key), of each object inside, and of the units, one for every number. Python's dict is
// compared with this JSON (python/tests/test_decay.py), the page's figures too.
std::vector<std::string> keysOf(const nlohmann::ordered_json& object) {
    std::vector<std::string> keys;
    for (const auto& [key, value] : object.items()) keys.push_back(key);
    return keys;
}

template <typename Table, typename Name>
void appendNames(std::vector<std::string>& names, const Table& table, Name name) {
    for (const auto& entry : table) names.emplace_back(name(entry));
}

TEST_F(DecayProgram, JsonKeysAreTheLibrarysTables) {
    using rolldamp::DecayResultShape;
    writeFileBytes(dir.file("first.csv"), plainCsv(first));
    const auto nameOf = [](const auto& entry) { return entry.name; };
    for (const bool withShip : {false, true}) {
        SCOPED_TRACE(withShip ? "with the ship" : "without the ship");
        Arguments arguments{"first.csv", "--json", "-"};
        if (withShip) arguments.insert(arguments.end(), kShip.begin(), kShip.end());
        const ProgramOutcome outcome = run(arguments, dir.path());
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        const auto json = nlohmann::ordered_json::parse(outcome.out);

        std::vector<std::string> top, numbers;
        for (const rolldamp::DecayResultKey& key : rolldamp::kDecayResultKeys) {
            if (key.shape == DecayResultShape::Coefficients) {
                appendNames(top, rolldamp::kDecayQuantities, nameOf);
            } else if (key.shape == DecayResultShape::PerRecord) {
                appendNames(top, rolldamp::kDecayRecordQuantities, nameOf);
            } else {
                top.emplace_back(key.name);
                if (key.shape == DecayResultShape::Number) {
                    EXPECT_EQ(json[top.back()].is_null(), !key.number(libraryResult({first}, withShip)))
                        << key.name;
                }
            }
        }
        EXPECT_EQ(keysOf(json), top);

        std::vector<std::string> extinction;
        appendNames(extinction, rolldamp::kDecayQuantities, nameOf);
        extinction.emplace_back(rolldamp::kDecayPointsKey);
        EXPECT_EQ(keysOf(json["extinction"]), extinction);
        const auto names = [](const auto& table) { return std::vector<std::string>(table.begin(), table.end()); };
        EXPECT_EQ(keysOf(json["extinction"][std::string(rolldamp::kDecayPointsKey)][0]),
                  names(rolldamp::kDecayPointKeys));
        EXPECT_EQ(keysOf(json["extremes"][0][0]), names(rolldamp::kDecayExtremeKeys));

        std::vector<std::string> units;
        appendNames(units, rolldamp::kDecayUnits, nameOf);
        EXPECT_EQ(keysOf(json["units"]), units);
        // Every number of the top level and of the comparison's rows has its unit.
        for (const auto& [key, value] : json.items()) {
            const bool isNumber =
                value.is_number() || (value.is_array() && !value.empty() && value[0].is_number());
            EXPECT_TRUE(!isNumber || json["units"].contains(key)) << key;
        }

        if (!withShip) {
            EXPECT_TRUE(json["comparison"].is_null());
            EXPECT_TRUE(json["prediction"].is_null());
            continue;
        }
        std::vector<std::string> columns;
        appendNames(columns, rolldamp::kDecayComparisonColumns, nameOf);
        EXPECT_EQ(keysOf(json["comparison"][0]), columns);
        for (const std::string& column : columns) EXPECT_TRUE(json["units"].contains(column)) << column;
        std::vector<std::string> prediction;
        appendNames(prediction, rolldamp::kDecayPredictionQuantities, nameOf);
        prediction.emplace_back(rolldamp::kDecayPredictionRangeKey);
        EXPECT_EQ(keysOf(json["prediction"]), prediction);
    }
}

TEST_F(DecayProgram, ReportShowsTheCoefficientsAndTheMeasuredDamping) {
    writeFileBytes(dir.file("first.csv"), plainCsv(first));
    Arguments arguments{"first.csv", "--hydrodyn", "hydrodyn.txt", "--svg", "decay.svg"};
    arguments.insert(arguments.end(), kShip.begin(), kShip.end());
    const ProgramOutcome outcome = run(arguments, dir.path());
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    const rolldamp::DecayResult expected = libraryResult({first}, true);
    auto line = [](const char* symbol, double value, const char* unit) {
        char buffer[128];
        char numberText[64];
        std::snprintf(numberText, sizeof numberText, "%.6g %s", value, unit);
        std::snprintf(buffer, sizeof buffer, "\n%-9s%-28s", symbol, numberText);
        return std::string(buffer);
    };
    EXPECT_NE(outcome.out.find(line("alpha", expected.fit.alpha, "1/s")), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find(line("Tn", expected.fit.naturalPeriod, "s")), std::string::npos) << outcome.out;
    EXPECT_NE(outcome.out.find(line("B1", expected.dimensional->linearDamping, "N m s/rad")), std::string::npos)
        << outcome.out;

    // HydroDyn's row 4, column 4 of each block, read back.
    const std::string hydroDyn = readFileBytes(dir.file("hydrodyn.txt"));
    std::vector<double> diagonal;
    std::size_t at = 0;
    for (int row = 0; row < 12; ++row) {
        const std::size_t end = hydroDyn.find('\n', at);
        if (row == 3 || row == 9) {
            std::vector<std::string> words;
            std::string word;
            for (char c : hydroDyn.substr(at, end - at)) {
                if (c == ' ') {
                    if (!word.empty()) words.push_back(word);
                    word.clear();
                } else {
                    word += c;
                }
            }
            if (!word.empty()) words.push_back(word);
            ASSERT_GE(words.size(), 6u);
            double value = 0.0;
            std::from_chars(words[3].data(), words[3].data() + words[3].size(), value);
            diagonal.push_back(value);
        }
        at = end + 1;
    }
    EXPECT_EQ(diagonal, (std::vector<double>{expected.dimensional->linearDamping,
                                             expected.dimensional->quadraticDamping}));
    const std::string svg = readFileBytes(dir.file("decay.svg"));
    EXPECT_TRUE(svg.starts_with("<svg ") && svg.ends_with("</svg>\n"));
    EXPECT_NE(svg.find("the method's prediction"), std::string::npos);
}

// The same record in the layouts loggers and spreadsheets write, chosen by name, by
// number and by default: each must give the coefficients of the plain CSV to the bit.
TEST_F(DecayProgram, LayoutsAndColumnChoicesGiveTheSameCoefficients) {
    rolldamp::DecayRecord radians = first;
    for (double& roll : radians.rollDeg) roll *= std::numbers::pi / 180.0;
    const auto triple = [](double t, double r) { return "7\t" + text(r) + "\t" + text(t); };
    struct Case {
        const char* name;
        std::string content;
        Arguments options;
        bool viaStandardInput = false;
        bool inRadians = false;
    };
    const std::vector<Case> cases{
        {"plain CSV", plainCsv(first), {}},
        {"tabs, columns by name, BOM, CR LF",
         "\xEF\xBB\xBF" + recordText(first, "pitch\tRoll [deg]\tTime [s]", triple, "\r\n"),
         {"--time", "Time [s]", "--roll", "Roll [deg]"}},
        {"tabs, columns found by their names' look", recordText(first, "pitch\tRoll [deg]\tTime [s]", triple), {}},
        {"blanks, quotes, comments, columns by number",
         "# logger 12, channel 3\n" +
             recordText(first, "\"heave m\"  \"roll\"    time",
                        [](double t, double r) { return "0.5   \"" + text(r) + "\"   " + text(t); }),
         {"--time", "3", "--roll", "2"}},
        {"no header, numpy's commented names",
         "# t phi\n" + recordText(first, "", [](double t, double r) { return text(t) + " " + text(r); }).substr(1),
         {}},
        {"standard input", plainCsv(first), {"-"}, true},
        {"radians", recordText(radians, "t,phi", [](double t, double r) { return text(t) + "," + text(r); }),
         {"--radians"}, false, true},
    };
    rolldamp::DecayRecord converted = radians;
    for (double& roll : converted.rollDeg) roll *= 180.0 / std::numbers::pi;  // as the reader converts
    const double expectedAlpha = libraryResult({first}, false).fit.alpha;
    const double expectedRadiansAlpha = libraryResult({converted}, false).fit.alpha;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Arguments arguments = c.options;
        if (!c.viaStandardInput) {
            writeFileBytes(dir.file("record.txt"), c.content);
            arguments.insert(arguments.begin(), "record.txt");
        }
        arguments.insert(arguments.end(), {"--json", "-"});
        const ProgramOutcome outcome = run(arguments, dir.path(), c.viaStandardInput ? c.content : "");
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        const Json json = Json::parse(outcome.out);
        EXPECT_EQ(number(json["alpha"]), c.inRadians ? expectedRadiansAlpha : expectedAlpha);
        EXPECT_EQ(json["files"][0], c.viaStandardInput ? "<stdin>" : "record.txt");
    }
}

// Loggers record the roll's rate beside it, often first: the default column is the roll
// angle, by its name with or without a unit, before a name that only starts like it, and a
// rate never. Taking the rate halves the period's share of the decrement and doubles beta.
TEST_F(DecayProgram, DefaultRollColumnIsTheAngleNotItsRate) {
    std::vector<double> rate(first.time.size(), 0.0);  // central differences [deg/s]
    for (std::size_t i = 1; i + 1 < first.time.size(); ++i)
        rate[i] = (first.rollDeg[i + 1] - first.rollDeg[i - 1]) / (first.time[i + 1] - first.time[i - 1]);
    struct Case {
        std::string header;  // of the columns time, the rate, the roll
        bool radians = false;
    };
    const std::vector<Case> cases{
        {"Time [s],Roll rate [deg/s],Roll [deg]"},
        {"time,roll_rate,roll"},
        {"t,phi_dot,phi"},
        {"TIME,ROLL VELOCITY,ROLL_DEG"},
        {"time,rollrate,Roll angle"},
        {"time,roll rate (rad/s),roll (rad)", true},
    };
    rolldamp::DecayRecord converted = first;  // to radians and back, as the reader converts
    for (double& roll : converted.rollDeg) roll = roll * (std::numbers::pi / 180.0) * (180.0 / std::numbers::pi);
    const double expectedAlpha = libraryResult({first}, false).fit.alpha;
    const double expectedRadiansAlpha = libraryResult({converted}, false).fit.alpha;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.header);
        std::string content = c.header + "\n";
        const double scale = c.radians ? std::numbers::pi / 180.0 : 1.0;
        for (std::size_t i = 0; i < first.time.size(); ++i)
            content += text(first.time[i]) + "," + text(rate[i] * scale) + "," + text(first.rollDeg[i] * scale) + "\n";
        writeFileBytes(dir.file("record.csv"), content);
        Arguments arguments{"record.csv", "--json", "-"};
        if (c.radians) arguments.push_back("--radians");
        const ProgramOutcome outcome = run(arguments, dir.path());
        ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
        EXPECT_EQ(number(Json::parse(outcome.out)["alpha"]), c.radians ? expectedRadiansAlpha : expectedAlpha);
    }
}

// A header's bytes reach the terminal escaped, as file names do: an escape sequence in a
// column's name must not clear the screen or retitle the window.
TEST_F(DecayProgram, ReportEscapesColumnNames) {
    writeFileBytes(dir.file("record.csv"),
                   recordText(first, "time\t\x1B[2J\x1B]0;roll\x07", [](double t, double r) {
                       return text(t) + "\t" + text(r);
                   }));
    const ProgramOutcome outcome = run({"record.csv"}, dir.path());
    ASSERT_EQ(outcome.exitStatus, 0) << outcome.err;
    EXPECT_EQ(linesOf(outcome.out).at(0),
              "Roll decay analysis, 1 record of one condition: time from column 'time', roll from "
              "'\\x1B[2J\\x1B]0;roll\\x07' (degrees)");
    EXPECT_EQ(outcome.out.find('\x1B'), std::string::npos);
}

// --froude Fn is the speed Fn sqrt(g Lpp), g the method's 9.81 m/s^2: the prediction is the
// library's at the speed worked out by hand from the Froude number, and not the one at rest.
// The method keeps g in single precision (4e-8 above 9.81), hence the tolerance.
TEST_F(DecayProgram, FroudeNumberGivesTheShipsSpeed) {
    writeFileBytes(dir.file("first.csv"), plainCsv(first));
    const auto prediction = [&](const Arguments& speed) {
        Arguments arguments{"first.csv", "--json", "-"};
        arguments.insert(arguments.end(), kShip.begin(), kShip.end());
        arguments.insert(arguments.end(), speed.begin(), speed.end());
        const ProgramOutcome outcome = run(arguments, dir.path());
        EXPECT_EQ(outcome.exitStatus, 0) << outcome.err;
        return Json::parse(outcome.out)["prediction"];
    };
    rolldamp::DecayInput input;
    input.records = {first};
    input.ship = ship();
    input.ship->particulars.speed = 0.2 * std::sqrt(9.81 * workedExampleShip().Lpp);
    const rolldamp::DecayResult expected = rolldamp::analyzeRollDecay(input);
    ASSERT_TRUE(expected.dimensional);
    const Json byFroude = prediction({"--froude", "0.2"});
    EXPECT_NEAR(number(byFroude["linear_damping"]) / expected.dimensional->prediction.linearDamping,
                1.0, 1e-7);
    EXPECT_NEAR(number(byFroude["quadratic_damping"]) /
                    expected.dimensional->prediction.quadraticDamping,
                1.0, 1e-7);
    EXPECT_NE(number(byFroude["linear_damping"]), number(prediction({})["linear_damping"]));
}

// An output is never the record it is made from, by whatever name it reaches it: the
// measurement would be gone. Run by the shell, for its redirections.
TEST_F(DecayProgram, RefusesAnOutputThatIsARecord) {
    const std::string record = plainCsv(first);
    writeFileBytes(dir.file("rec.csv"), record);
    writeFileBytes(dir.file("other.csv"), plainCsv(second));
    std::filesystem::create_symlink("rec.csv", dir.file("link.svg"));
    std::filesystem::create_hard_link(dir.file("rec.csv"), dir.file("hard.txt"));
    std::string ship;
    for (const std::string& word : kShip) ship += " " + word;
    struct Case {
        const char* name;
        std::string command;  // after the program's name
        std::string message;
    };
    const std::vector<Case> cases{
        {"the record's name", "rec.csv --json rec.csv",
         "--json 'rec.csv' is the record file 'rec.csv', which would be lost; write it to another file"},
        {"a symbolic link, the second record", "other.csv rec.csv --svg link.svg",
         "--svg 'link.svg' is the record file 'rec.csv'"},
        {"a hard link", "rec.csv --hydrodyn hard.txt" + ship, "--hydrodyn 'hard.txt' is the record file 'rec.csv'"},
        {"standard input redirected from the record", "- --json rec.csv < rec.csv",
         "--json 'rec.csv' is the record file read on standard input"},
        {"the report appended to the record", "rec.csv >> rec.csv",
         "standard output, where the report goes, is the record file 'rec.csv'"},
        {"the JSON appended to the record", "rec.csv --json - >> hard.txt",
         "--json - (standard output) is the record file 'rec.csv'"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ProgramOutcome outcome = runTool("/bin/sh", {"-c", "exec \"$0\" " + c.command, kDecay}, {}, dir.path());
        EXPECT_EQ(outcome.exitStatus, 2) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(readFileBytes(dir.file("rec.csv")), record);
        EXPECT_EQ(folderEntries(dir.path()), (std::vector<std::string>{"hard.txt", "link.svg", "other.csv", "rec.csv"}));
    }
}

// Damping that falls with the amplitude (beta -0.1 1/rad, the roll still decaying): the
// report says so, naming beta and B2, and no HydroDyn block holds the negative B2.
TEST_F(DecayProgram, NegativeFittedDampingIsWarnedAndKeptOutOfTheSolverFile) {
    decay_records::Recording how;
    how.sampleHz = 10.0;
    how.durationSeconds = 120.0;
    how.restSeconds = 2.0;
    writeFileBytes(dir.file("falling.csv"),
                   plainCsv(decay_records::integratedRecord({0.03, -0.1, 2.0 * std::numbers::pi / 12.0}, how)));
    const ProgramOutcome report = run(withOptions({"falling.csv"}, kShip), dir.path());
    ASSERT_EQ(report.exitStatus, 0) << report.err;
    EXPECT_NE(report.out.find("warning: The fitted beta is negative (-0.1 1/rad), and so is B2 (-"), std::string::npos)
        << report.out;
    writeFileBytes(dir.file("hydrodyn.txt"), "kept\n");
    const ProgramOutcome solver = run(withOptions({"falling.csv", "--hydrodyn", "hydrodyn.txt"}, kShip), dir.path());
    EXPECT_EQ(solver.exitStatus, 2);
    EXPECT_NE(solver.err.find("the quadratic damping B2 is negative (B2 = -"), std::string::npos) << solver.err;
    EXPECT_NE(solver.err.find("so no solver file is written"), std::string::npos) << solver.err;
    EXPECT_EQ(readFileBytes(dir.file("hydrodyn.txt")), "kept\n");
}

// Every refusal: status 2, one line naming the file, line or condition, and the existing
// output untouched.
TEST_F(DecayProgram, RefusesBadFilesAndConditionsWritingNothing) {
    const std::string good = plainCsv(first);
    std::string backwards = good;
    backwards.replace(backwards.find("\n0.2,"), 5, "\n0.05,");  // the third sample before the second
    std::string word = good;
    word.replace(word.find("\n0.3,") + 5, 0, "x");
    rolldamp::DecayRecord growing = first;  // played backwards
    std::reverse(growing.rollDeg.begin(), growing.rollDeg.end());
    Arguments badShip = kShip;
    badShip[1] = "-150";
    rolldamp::DecayRecord radians = first;
    for (double& roll : radians.rollDeg) roll *= std::numbers::pi / 180.0;
    const auto inRadians = [&](const std::string& header) {
        return recordText(radians, header, [](double t, double r) { return text(t) + "," + text(r); });
    };
    std::string utf16;  // "\uFEFFtime,roll\n0,1\n" as Windows' "Unicode" text
    for (char c : std::string("time,roll\n0,1\n")) utf16 += std::string{c, '\0'};
    rolldamp::DecayRecord shortRecord;
    for (std::size_t i = 0; i < 150; ++i) {  // 15 s: about one and a half cycles
        shortRecord.time.push_back(first.time[i]);
        shortRecord.rollDeg.push_back(first.rollDeg[i]);
    }
    struct Case {
        const char* name;
        std::string content;
        Arguments options;  // pairs of an option and its value
        const char* message;
        Arguments flags = {};
    };
    const std::vector<Case> cases{
        {"time not increasing", backwards, {}, "rec.csv:4: the time 0.05 does not follow 0.1"},
        {"a word for a number", word, {}, "rec.csv:5: field 2 (roll): 'x"},
        {"too few extremes", plainCsv(shortRecord), {}, "pairs of successive extremes reach the minimum amplitude"},
        {"growing amplitude", plainCsv(growing), {}, "'rec.csv': the roll amplitude grows"},
        {"no such column", good, {"--roll", "heel"}, "rec.csv:1: no column named 'heel' for the roll (the columns are"},
        {"column number beyond the header", good, {"--time", "3"}, "rec.csv:1: no column 3 for the time"},
        {"degrees beyond 180", recordText(first, "time,roll", [](double t, double r) { return text(t) + "," + text(r * 20); }),
         {}, "rec.csv:2: the roll 3"},
        {"semicolons", "time;roll\n0;1\n", {}, "rec.csv:1: the fields are separated by semicolons"},
        // An empty cell between tabs is a field: the roll is not taken from the pitch beside it.
        {"an empty roll between tabs", "time\troll\tpitch\n0\t1\t0.5\n0.1\t\t0.5\n", {},
         "rec.csv:3: field 2 (roll): empty"},
        // The roll's column by default: never a rate, never a guess between names alike.
        {"only rates of the roll", "time,roll_rate,phi_dot\n0,1,2\n", {},
         "rec.csv:1: 'roll_rate' and 'phi_dot' name rates of the roll, not the roll angle; choose the roll "
         "with --roll and its column's name or number"},
        {"one rate of the roll", "Time [s],Roll rate [deg/s]\n0,1\n", {},
         "rec.csv:1: 'Roll rate [deg/s]' names a rate of the roll, not the roll angle; choose the roll with --roll"},
        {"two names alike", "time,roll angle,roll_port,pitch\n0,1,2,3\n", {},
         "rec.csv:1: the roll could be column 'roll angle' or 'roll_port'; choose the roll with --roll"},
        {"radians by the name, read in degrees", inRadians("time,roll [rad]"), {},
         "rec.csv:1: the roll column 'roll [rad]' is in radians by its name, and would be read in degrees; "
         "give --radians"},
        {"degrees by the name, read in radians", "time,Roll_deg\n0,1\n", {},
         "rec.csv:1: the roll column 'Roll_deg' is in degrees by its name, and --radians would read it in "
         "radians; leave --radians out",
         {"--radians"}},
        {"radians read in degrees, the header silent", inRadians("t,phi"), {},
         "need at least 3; the roll, read in degrees, stays within 0.26"},  // 15.4 deg at most
        // Text the terminal must not receive raw, and encodings the reader does not take.
        {"a column name with an escape sequence", "time,\x1B]0;owned\x07roll\n0,x\n", {},
         "rec.csv:2: field 2 (\\x1B]0;owned\\x07roll): 'x' is not a decimal number"},
        {"UTF-16 with its byte order mark", "\xFF\xFE" + utf16, {},
         "rec.csv:1: the file is UTF-16LE text (by its byte order mark); convert it to UTF-8 or ASCII, e.g. "
         "iconv -f UTF-16LE -t UTF-8 FILE > NEW"},
        {"UTF-32 with its byte order mark", std::string("\0\0\xFE\xFF\0\0\0t", 8), {},
         "rec.csv:1: the file is UTF-32BE text (by its byte order mark)"},
        {"UTF-16 without a byte order mark", utf16, {},
         "rec.csv:1: the line holds zero bytes, as UTF-16 or UTF-32 text does; convert the file to UTF-8 or ASCII"},
        {"no samples", "time,roll\n", {}, "rec.csv:1: no samples after the header"},
        {"a particular without meaning", good, badShip, "--lpp: must be"},
        {"hydrodyn without the ship", good, {"--hydrodyn", "h.txt"}, "--hydrodyn needs the ship"},
        {"bad minimum amplitude", good, {"--min-amplitude", "0"}, "--min-amplitude: must be greater than 0"},
        {"bad skip", good, {"--skip", "1.5"}, "--skip: must be a whole number of half cycles from 0 to 1000000, not '1.5'"},
        {"an option without its value", good, {"--skip", "--min-amplitude"}, "--skip needs a value"},
        // Every option at most once, a flag too; the ship's speed one way.
        {"an option given twice", good, {}, "--skip is given more than once ('1', '2')", {"--skip", "1", "--skip", "2"}},
        {"a flag given twice", good, {}, "--radians is given more than once", {"--radians", "--radians"}},
        {"a particular given twice", good, kShip, "--lpp is given more than once", {"--lpp", "150"}},
        {"both forms of the speed", good, withOptions(kShip, {"--speed", "5", "--froude", "0.1"}),
         "give --speed or --froude, not both"},
        {"a negative Froude number", good, withOptions(kShip, {"--froude", "-0.1"}),
         "--froude: -0.1 refused: froude must be a finite number, 0 or greater"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        writeFileBytes(dir.file("rec.csv"), c.content);
        writeFileBytes(dir.file("out.json"), "kept\n");
        Arguments arguments = withOptions({"rec.csv", "--json", "out.json"}, c.options);
        arguments.insert(arguments.end(), c.flags.begin(), c.flags.end());
        const ProgramOutcome outcome = run(arguments, dir.path());
        EXPECT_EQ(outcome.exitStatus, 2) << outcome.err;
        EXPECT_NE(outcome.err.find(c.message), std::string::npos) << outcome.err;
        EXPECT_EQ(outcome.err.find('\n'), outcome.err.size() - 1) << "one line: " << outcome.err;
        EXPECT_EQ(readFileBytes(dir.file("out.json")), "kept\n");
        EXPECT_TRUE(outcome.out.empty()) << outcome.out;
    }
}

}  // namespace
