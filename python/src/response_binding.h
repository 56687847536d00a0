#pragma once

// rolldamp.response's part of the compiled module (response.cpp), registered by core.cpp.

#include <pybind11/pybind11.h>

void registerResponse(pybind11::module_& m);
