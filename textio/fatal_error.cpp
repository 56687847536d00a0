#include "textio/fatal_error.h"
