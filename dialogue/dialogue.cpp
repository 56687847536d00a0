#include "dialogue/dialogue.h"

#include <cmath>

#include "dialogue/echo.h"
#include "textio/call_stack.h"
#include "textio/list_output.h"
#include "textio/text_unit.h"
#include "textio/typed_input.h"

namespace {

using namespace dialogue_text;

// One prompt, message or heading: one statement of one text item, so the line is a
// blank and the text, on the screen before the program waits for the answer.
void say(std::string_view text) { writeList(consoleOutput(), {text}); }

// The full prompt again after every rejection: Cb, Cm and the bilge keel ratios.
void askInRange(std::string_view prompt, std::string_view rangeMessage, const ValidityRange& range,
                double& value) {
    for (;;) {
        say(prompt);
        readNumber(value);
        if (!outsideRange(value, range)) return;
        say(rangeMessage);
    }
}

// B/d alone is asked again without its prompt: the range message is the question.
void askBOverD(double& value) {
    say(kBOverDPrompt);
    readNumber(value);
    while (outsideRange(value, kBOverDRange)) {
        say(kBOverDMessage);
        readNumber(value);
    }
}

// OG/d, the roll angle and the wave period, until omegaHat lies in its range. A
// rejected omegaHat goes back to OG/d, so all three are asked again, while Lpp, Lpp/B
// and B/d keep their values.
void askLoadingAndWave(rolldamp::Particulars& p) {
    for (;;) {
        for (;;) {
            say(kOGOverDPrompt);
            say(kOGOverDDirection);
            readNumber(p.OGOverD);
            if (!outsideRange(p.OGOverD, kOGOverDRange)) break;
            say(kOGOverDMessage);
        }
        say(kRollAnglePrompt);
        readNumber(p.phiDeg);
        // Port and starboard amplitudes damp alike: only the size of the angle counts.
        p.phiDeg = std::fabs(p.phiDeg);

        say(kWavePeriodPrompt);
        readNumber(p.Tw);
        if (!outsideRange(rolldamp::deriveParticulars(p).omegaHat, kOmegaHatRange)) return;
        say(kOmegaHatMessage);
    }
}

}  // namespace

rolldamp::Particulars collectParticulars() {
    RoutineScope scope("collectParticulars");

    rolldamp::Particulars p;
    // Kept across passes: an answer that leaves them unchanged (a comma or a slash)
    // repeats the previous pass's decision; the zero byte before any answer means yes.
    char bilgeKeelAnswer = '\0';
    char confirmation = '\0';
    for (;;) {
        say(kParticularsHeading);
        say(kLppPrompt);
        readNumber(p.Lpp);
        say(kLppOverBPrompt);
        readNumber(p.LppOverB);
        askBOverD(p.BOverD);
        askInRange(kCbPrompt, kCbMessage, kCbRange, p.Cb);
        askInRange(kCmPrompt, kCmMessage, kCmRange, p.Cm);
        askLoadingAndWave(p);

        say(kBilgeKeelHeading);
        say(kBilgeKeelQuestion);
        readCharacter(bilgeKeelAnswer);
        p.hasBilgeKeels = !answersNo(bilgeKeelAnswer);
        if (p.hasBilgeKeels) {
            askInRange(kLBKOverLppPrompt, kLBKOverLppMessage, kLBKOverLppRange, p.lBKOverLpp);
            askInRange(kBBKOverBPrompt, kBBKOverBMessage, kBBKOverBRange, p.bBKOverB);
        }

        echoParticulars(p);
        say(kConfirmationQuestion);
        readCharacter(confirmation);
        if (!answersNo(confirmation)) return p;
    }
}
