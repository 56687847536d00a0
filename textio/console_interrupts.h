#pragma once

// Console interrupts end the run at once with a diagnostic and the call-stack listing:
//   SIGINT  (Ctrl+C)        "control-C"      exit status 130
//   SIGQUIT (Ctrl+\)        "control-BREAK"  exit status 1
//   SIGHUP  (terminal gone) "window-CLOSE"   exit status 2
// A results file not yet complete is removed first (textio/unfinished_file.h).
// SIGPIPE is ignored, so that a closed standard output is reported as a write error.
void installConsoleInterrupts();
