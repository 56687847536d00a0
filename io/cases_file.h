#pragma once

// The ships of a cases file: one ship per row, the columns named as the sweep's options
// (lpp, lpp-b, b-d, cb, cm, og-d, roll, period, and optionally bk-length and
// bk-breadth) in any order. A ship has bilge keels when both bilge keel fields are
// filled and none when both are empty or the columns are absent.

#include <array>
#include <string>

#include "io/cases_reader.h"
#include "io/input_columns.h"
#include "rolldamp/damping.h"

namespace rolldamp::io {

// The columns of the particulars, in the order of kInputColumns: another front end
// reads its own columns after these (CasesColumn i is kInputColumns[i] for i < 10).
inline constexpr std::array<CasesColumn, kInputColumns.size()> kParticularColumns{{
    {"lpp"},
    {"lpp-b"},
    {"b-d"},
    {"cb"},
    {"cm"},
    {"og-d"},
    {"roll"},
    {"period"},
    {"bk-length", false, "bilge keel"},
    {"bk-breadth", false, "bilge keel"},
}};

// The ship of the reader's current row, read from its first kParticularColumns.size()
// columns, with the roll amplitude as its size, as the dialogue stores it. Refuses (as
// an InputError naming the line and column) a particular without physical meaning.
rolldamp::Particulars shipOfRow(const CasesReader& reader);

// The shortest text that reads back as the value.
std::string shortestText(double value);

}  // namespace rolldamp::io
