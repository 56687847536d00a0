/*
 * Builds the text of rolldamp-response's --help: a fixed description, and a footer assembled from
 * paragraphs that name each option through the option tables, so the spellings shown are the ones
 * registered. The footer's own paragraphs go through wrapText one at a time and are joined by
 * blank lines; io's shared paragraphs (values, option rules, speed, output files, exit status) are
 * placed between them unchanged.
 */
#include "response/response_help.h"

#include "rolldamp/io/help_text.h"
#include "rolldamp/io/ship_options.h"
#include "response/response_inputs.h"

using rolldamp::Input;
using rolldamp::ResponseInput;

// Already broken into lines, each ending in "\n"; unlike the footer's paragraphs it is not passed
// through wrapText.
const char* const kResponseDescription =
    "rolldamp-response: the roll that the damping allows in beam seas. Solves the roll of one\n"
    "degree of freedom, (I44 + A44) phi'' + B(phi') + C44 phi = C44 r alpha(t), in regular\n"
    "waves by harmonic balance and in a sea state by stochastic linearisation of the damping,\n"
    "with the method's damping or measured coefficients; writes CSV rows, a report, JSON and an\n"
    "SVG chart, and simulates the nonlinear roll in time beside the linearisation.\n";

// The inputs' names come from the library's tables, the paragraphs every tool shares from io/.
std::string responseHelpFooter() {
    // Shorthand for this tool's own option names; the ship's Input options use io's optionName
    // instead, a different function for a different table.
    const auto o = [](ResponseInput input) { return optionName(input); };
    // Each wrapText call covers exactly one paragraph, so a sentence added to a paragraph is
    // wrapped with it, while text placed outside those calls, like "Examples:" and the example
    // lines, is kept as typed. The first example runs over two lines with a shell continuation, "
    // \\\n    ", between its two optionExample groups. The second example elides the ship with
    // "...". The argument to exitStatusHelp names the inputs whose faults this tool reports.
    return rolldamp::io::wrapText(
               "The ship is rolldamp-fit's: C44 = rho g volume GM, I44 + A44 = C44 / omega_n^2, Tn " +
               rolldamp::io::optionName(Input::NaturalPeriod) +
               " or the IMO estimate. The damping is the method's unless " + o(ResponseInput::LinearDamping) +
               " B1 and " + o(ResponseInput::QuadraticDamping) +
               " B2 or --damping FILE give the moment B1 p + B2 p |p|. r is 0.73 - 0.6 OG/d unless " +
               o(ResponseInput::WaveSlopeCoefficient) + " gives it.") +
           "\n\n" +
           rolldamp::io::wrapText(
               "Regular waves: " + o(ResponseInput::WavePeriod) + " VALUES with " + o(ResponseInput::WaveHeight) +
               " or " + o(ResponseInput::Steepness) +
               "; one CSV row per period, to standard output or --output. With the method's damping "
               "the equivalent damping is its B44 at the roll amplitude solved for and the wave period; "
               "with B1 and B2, B1 + 8/(3 pi) omega phi_a B2.") +
           "\n\n" +
           rolldamp::io::wrapText(
               "A sea state: " + o(ResponseInput::SignificantWaveHeight) + " with " +
               o(ResponseInput::ZeroCrossingPeriod) + " or " + o(ResponseInput::PeakPeriod) +
               "; a report, and --json. The damping B1 + sqrt(8/pi) sigma_phi' B2 is iterated to a fixed "
               "point (with the method's damping, rolldamp-fit's B1 and B2 at Tn). --scatter FILE: a CSV "
               "hs,tz,occurrences, every row a sea state; a report with the exceedance of " +
               o(ResponseInput::RollLimit) + " weighted by the occurrences, the rows to --output.") +
           "\n\n" + rolldamp::io::valuesHelp() + "\n\n" +
           rolldamp::io::optionRulesHelp(std::nullopt) + "\n\n" + rolldamp::io::speedHelp() + "\n\n" +
           rolldamp::io::outputFilesHelp("the CSV or the report is then not written there") + "\n\n" +
           "Examples:\n"
           "  rolldamp-response " +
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
           " " + o(ResponseInput::WavePeriod) + " 8:20:0.5 " + o(ResponseInput::WaveHeight) + " 3\n" +
           "  rolldamp-response ... " + o(ResponseInput::SignificantWaveHeight) + " 4 " +
           o(ResponseInput::ZeroCrossingPeriod) + " 9 " + o(ResponseInput::RollLimit) + " 20 --json sea.json\n" +
           "\n" + rolldamp::io::exitStatusHelp("damping file or scatter table");
}
