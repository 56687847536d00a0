#include "textio/console_interrupts.h"
