#pragma once

#include <array>
#include <cstddef>

#include "rolldamp/damping.h"

// The entered particulars as the sweep names them: the option --<name>, the column
// <name> of a cases file and of the output. The order is the output's column order and
// the nesting order of a sweep (the last column varies fastest).
struct InputColumn {
    const char* name;
    double rolldamp::Particulars::*field;
    const char* label;   // for help texts and chart axes: what the value is, with its unit
    const char* symbol;  // short name in chart titles (UTF-8)
    const char* unit;    // unit in chart titles, empty for ratios
};

// clang-format off: one column a line
inline constexpr std::array<InputColumn, 10> kInputColumns{{
    {"lpp", &rolldamp::Particulars::Lpp, "length between perpendiculars Lpp [m]", "Lpp", " m"},
    {"lpp-b", &rolldamp::Particulars::LppOverB, "ratio of length to breadth Lpp/B", "Lpp/B", ""},
    {"b-d", &rolldamp::Particulars::BOverD, "ratio of breadth to draft B/d", "B/d", ""},
    {"cb", &rolldamp::Particulars::Cb, "block coefficient Cb", "Cb", ""},
    {"cm", &rolldamp::Particulars::Cm, "midship section coefficient Cm", "Cm", ""},
    {"og-d", &rolldamp::Particulars::OGOverD,
     "ratio of centre of gravity to draft OG/d (downward positive)", "OG/d", ""},
    {"roll", &rolldamp::Particulars::phiDeg, "roll amplitude [deg]", "\xCF\x86", "\xC2\xB0"},
    {"period", &rolldamp::Particulars::Tw, "wave period Tw [s]", "Tw", " s"},
    {"bk-length", &rolldamp::Particulars::lBKOverLpp,
     "ratio of bilge keel length to ship length lBK/Lpp", "lBK/Lpp", ""},
    {"bk-breadth", &rolldamp::Particulars::bBKOverB,
     "ratio of bilge keel breadth to ship breadth bBK/B", "bBK/B", ""},
}};
// clang-format on

// The bilge keel columns are the last two; the first eight are always needed.
inline constexpr std::size_t kFirstBilgeKeelColumn = 8;
inline constexpr std::size_t kRollColumn = 6;
inline constexpr std::size_t kPeriodColumn = 7;
