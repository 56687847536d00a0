#include "dialogue/echo.h"
