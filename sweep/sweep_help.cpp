/*
 * Supplies the fixed description of rolldamp-sweep and builds the footer of its --help from shared
 * io paragraphs and the option names of the library's input table. The text therefore follows
 * whatever names the options actually get.
 */
#include "sweep/sweep_help.h"

#include "rolldamp/io/cases_file.h"
#include "rolldamp/io/help_text.h"
#include "rolldamp/io/ship_options.h"

using rolldamp::Input;
using rolldamp::io::optionName;

// Passed as the description of the CLI app that readCommandLine builds.
const char* const kSweepDescription =
    "rolldamp-sweep: the roll damping of a conventional hull by the simplified prediction\n"
    "method, over ranges of particulars or for a batch of ships. Writes one CSV row per case\n"
    "with the five non-dimensional coefficients and the dimensional damping B44.\n";

// The inputs' names come from the library's table, the paragraphs every tool shares from io/.
std::string sweepHelpFooter() {
    // Particulars named in the prose go through o rather than being spelled by hand.
    const auto o = [](Input input) { return optionName(input); };
    // The first operand is a std::string, so each literal after it is appended, and the paragraphs
    // appear in the order written here. The row limit below is literal text, while readSweepValues
    // enforces kMaxCombinations, so a change to one needs the other. The first example varies only
    // the period, which meets what checkChartRequest asks of --svg.
    return rolldamp::io::valuesHelp() +
           "\nEvery combination of all values is computed, the last particular varying fastest;\n"
           "at most 100000000 rows. Each value must have a physical meaning: lengths, ratios,\n"
           "coefficients and periods greater than 0, the roll amplitude other than 0 (its size\n"
           "is taken).\n"
           "\n" +
           rolldamp::io::optionRulesHelp(Input::Roll) + "\n\n" + "Without " +
           o(Input::BilgeKeelLength) + " and " + o(Input::BilgeKeelBreadth) +
           " the bilge keel component is not computed.\n"
           "\n" +
           rolldamp::io::speedHelp() + "\n\n" +
           "--cases FILE: a CSV file, one ship per row, instead of the particulars' options. Its\n"
           "header names the columns as the options are named, in any order:\n  " +
           rolldamp::io::columnList(rolldamp::io::kShipColumns) +
           ".\nEach row holds numbers, quoted or not. Blank lines and lines starting with # are\n"
           "skipped. A ship whose two bilge keel fields are empty has no bilge keels. Rows are\n"
           "read one at a time.\n"
           "\n"
           "Output columns: the particulars, breadth, draft, omega, omegaHat, BFHAT, BWHAT, "
           "BEHAT,\n"
           "BBKHAT, B44HAT, B44 [N m s/rad] (from " +
           o(Input::WaterDensity) + "), zeta (with " + o(Input::MetacentricHeight) +
           ") and warnings: the\n"
           "values outside the method's ranges of validity and any result that is not finite\n"
           "(such rows are kept); with a speed (0 too) speed, froude and BLHAT follow. --svg: the\n"
           "components stacked (the lift too at speed) and B44HAT as a line against the one\n"
           "particular that varies (against omegaHat when the period varies).\n"
           "\n" +
           rolldamp::io::outputFilesHelp("where the CSV goes without --output") + "\n\n" +
           "Examples:\n"
           "  rolldamp-sweep " +
           rolldamp::io::optionExample({{Input::Lpp, "100"},
                                        {Input::LppOverB, "6"},
                                        {Input::BOverD, "3"},
                                        {Input::Cb, "0.7"},
                                        {Input::Cm, "0.95"},
                                        {Input::OGOverD, "-0.3"}}) +
           " \\\n    " +
           rolldamp::io::optionExample({{Input::Roll, "10"},
                                        {Input::Period, "6:20:0.5"},
                                        {Input::BilgeKeelLength, "0.25"},
                                        {Input::BilgeKeelBreadth, "0.025"}}) +
           " --svg period.svg\n"
           "  rolldamp-sweep --cases ships.csv --output results.csv\n"
           "\n" +
           rolldamp::io::exitStatusHelp("cases file");
}
