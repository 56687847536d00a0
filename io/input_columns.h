#pragma once

// The web page's binding (web/binding.cpp) still reads the particulars through this view
// until it takes rolldamp::kInputs itself; the tools read the library's table directly.
// Built from that table, so that no name is spelled here.

#include <array>
#include <cstddef>

#include "rolldamp/damping.h"

struct InputColumn {
    const char* name;
    double rolldamp::Particulars::*field;
};

inline constexpr std::array<InputColumn, rolldamp::kParticularCount> kInputColumns = [] {
    std::array<InputColumn, rolldamp::kParticularCount> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i)
        columns[i] = {rolldamp::kInputs[i].name.data(), rolldamp::kParticularFields[i]};
    return columns;
}();
