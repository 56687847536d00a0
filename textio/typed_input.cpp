#include "textio/typed_input.h"
