#include "textio/list_output.h"
