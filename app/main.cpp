// rolldamp: roll damping of a conventional hull by the simplified prediction method.
// One run is one dialogue, one computation and one results file.

#include "dialogue/dialogue.h"
#include "results/results_file.h"
#include "rolldamp/damping.h"
#include "textio/call_stack.h"
#include "textio/console_interrupts.h"
#include "textio/text_unit.h"

int main() {
    installConsoleInterrupts();
    RoutineScope scope("main");

    const rolldamp::Particulars particulars = collectParticulars();
    const rolldamp::DampingComponents components = rolldamp::rollDamping(particulars);
    writeResultsFile(particulars, components);

    closeAllUnits();
    return 0;
}
