/*
 * Holds rolldamp-fit's --help texts: a fixed description of the tool, and a footer built at call
 * time from the library's option names, the help paragraphs that io/ shares and the batch column
 * table. Renaming an input or a column therefore changes the help with it.
 */
#include "fit/fit_help.h"

#include <span>

#include "fit/fit_batch.h"
#include "rolldamp/io/help_text.h"
#include "rolldamp/io/ship_options.h"

using rolldamp::Input;
using rolldamp::io::optionName;

// Shown at the top of --help; each line ends in its own newline, so the text keeps its line
// breaks.
const char* const kFitDescription =
    "rolldamp-fit: roll damping as simulation tools take it. Evaluates the simplified\n"
    "prediction method at the natural roll period over a range of roll amplitudes, fits a\n"
    "linear and a quadratic damping coefficient to it, and derives the fraction of critical\n"
    "damping and the decay coefficients; writes them as a report, JSON, OpenFAST HydroDyn\n"
    "input lines or a 6x6 damping matrix.\n";

// The inputs' names come from the library's table, the paragraphs every tool shares from io/.
std::string fitHelpFooter() {
    // Shorthand for an input's command-line name, used wherever the footer names an option.
    const auto o = [](Input input) { return optionName(input); };
    // The chain starts from the std::string that o returns, so each + joins a literal to a
    // std::string and never two bare literals. columnList gets only the columns before Roll, so
    // the help never lists the refused roll and period columns. The examples are built with
    // optionExample, so they use the current option names.
    return "Without " + o(Input::NaturalPeriod) +
           ", Tn is estimated by the IMO weather criterion (2008 IS Code):\n"
           "Tn = 2 C B / sqrt(GM), C = 0.373 + 0.023 B/d - 0.043 Lpp/100. The roll inertia with\n"
           "added inertia follows as C44 / omega_n^2, C44 = rho g volume GM.\n"
           "\n"
           "B1 [N m s/rad] and B2 [N m s^2/rad^2] are fitted, minimising the squared relative\n"
           "differences, to the method's equivalent linear damping over " +
           o(Input::FitRange) +
           ":\n"
           "B_eq(phi_a) = B1 + 8/(3 pi) omega_n phi_a B2, for the moment B1 p + B2 p |p| at roll\n"
           "rate p about the longitudinal axis through the centre of gravity.\n"
           "\n" +
           rolldamp::io::valuesHelp() + "\n\n" + rolldamp::io::optionRulesHelp(Input::Amplitudes) +
           "\n\n" + rolldamp::io::speedHelp() + "\n\n" +
           "--cases FILE: a CSV file, one ship per row, instead of the particulars' options. Its\n"
           "header names the columns as the options are named, in any order:\n  " +
           rolldamp::io::columnList(
               std::span(kFitCasesColumns).first(fitCasesColumn(Input::Roll))) +
           ".\nAn empty " + std::string(rolldamp::nameOf(Input::NaturalPeriod)) +
           " is estimated. Writes one CSV row per ship to --output\n"
           "(standard output by default).\n"
           "\n" +
           rolldamp::io::outputFilesHelp("the report is then not printed") + "\n\n" +
           "Examples:\n"
           "  rolldamp-fit " +
           rolldamp::io::optionExample({{Input::Lpp, "150"},
                                        {Input::LppOverB, "6.5"},
                                        {Input::BOverD, "3.2"},
                                        {Input::Cb, "0.65"},
                                        {Input::Cm, "0.98"},
                                        {Input::OGOverD, "-0.2"}}) +
           " \\\n    " +
           rolldamp::io::optionExample({{Input::BilgeKeelLength, "0.25"},
                                        {Input::BilgeKeelBreadth, "0.02"},
                                        {Input::MetacentricHeight, "1.5"}}) +
           " --hydrodyn hydrodyn.txt\n"
           "  rolldamp-fit --cases ships.csv --output fits.csv\n"
           "\n" +
           rolldamp::io::exitStatusHelp("cases file");
}
