#include "textio/text_unit.h"
