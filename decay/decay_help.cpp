/*
 * Supplies the --help text of rolldamp-decay: a fixed description of the analysis, and a footer
 * that joins the tool's own paragraphs on record files and on B1 and B2 with paragraphs shared
 * with the other tools. The footer names the GM option through optionName, so the text follows
 * that option's spelling, and it hands each shared helper the wording that fits this tool.
 */
#include "decay/decay_help.h"

#include "rolldamp/io/help_text.h"
#include "rolldamp/io/ship_options.h"

using rolldamp::Input;

// Plain C text, so it can be passed straight to the command-line parser as the tool's description.
// Each line ends in a newline, so the wrapping is fixed here.
const char* const kDecayDescription =
    "rolldamp-decay: the roll damping measured by roll decay tests. Reads the records of one\n"
    "condition (one decay a file, pooled), finds the extremes, fits the decay equation\n"
    "phi'' + 2 alpha phi' + beta phi' |phi'| + omega_n^2 (phi - phi_0) = 0 through the\n"
    "extinction curve and then to the records themselves, and, given the ship, writes the\n"
    "linear and quadratic damping B1 and B2 beside the method's prediction.\n";

// The paragraphs every tool shares come from io/.
std::string decayHelpFooter() {
    // Adjacent literals are joined at compile time. The first string returned by a helper starts
    // the run-time concatenation of the pieces that follow it.
    return "A record file is text with a header line naming the columns, one sample a line, "
           "fields\n"
           "separated by commas, tabs or blanks; # lines are comments. --time and --roll choose "
           "the\n"
           "columns by name or number (from 1); by default a column named like time, t or\n"
           "'Time [s]', and the one named roll or phi, a unit aside ('Roll [deg]'), else the one\n"
           "name that starts so and is no rate ('Roll angle', never 'Roll rate'), else the first\n"
           "two; names that leave a choice are refused. The roll is in degrees unless --radians.\n"
           "A FILE of - is standard input.\n"
           "\n"
           "With the ship's particulars and " +
           rolldamp::io::optionName(Input::MetacentricHeight) +
           ", the restoring C44 = rho g volume GM and the roll\n"
           "inertia with added inertia C44 / omega_n^2 give B1 = 2 alpha (I44 + A44) [N m s/rad]\n"
           "and B2 = beta (I44 + A44) [N m s^2/rad^2], compared with the method at the measured "
           "Tn.\n"
           "\n" +
           rolldamp::io::speedHelp() + "\n\n" + rolldamp::io::optionRulesHelp(std::nullopt) +
           "\n\n" + rolldamp::io::outputFilesHelp("the report is then not printed") +
           "\nNo output is written over a record.\n\n"
           "Examples:\n"
           "  rolldamp-decay decay1.csv decay2.csv --svg decay.svg\n"
           "  rolldamp-decay log.txt --time 1 --roll 'Roll [rad]' --radians --lpp 150 --lpp-b 6.5 "
           "\\\n"
           "    --b-d 3.2 --cb 0.65 --cm 0.98 --og-d -0.2 --gm 1.5 --hydrodyn hydrodyn.txt\n"
           "\n" +
           rolldamp::io::exitStatusHelp("record file or condition");
}
