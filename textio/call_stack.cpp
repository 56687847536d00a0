#include "textio/call_stack.h"
