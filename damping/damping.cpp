#include "damping/damping.h"
