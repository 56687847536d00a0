#pragma once

#include "dialogue/ship_particulars.h"

#include <array>
#include <limits>

// The ranges of validity of the prediction method: the bounds the dialogue asks again
// for, both inclusive, each the double nearest to the decimal that the dialogue prints.

enum class RangedValue { BOverD, Cb, Cm, OGOverD, OmegaHat, LBKOverLpp, BBKOverB };

struct ValidityRange {
    RangedValue value;
    const char* name;  // the sweep's column name of the value
    double lower;      // -infinity where only an upper bound applies
    double upper;
};

inline constexpr std::array<ValidityRange, 7> kValidityRanges{{
    {RangedValue::BOverD, "b-d", 2.5, 4.5},
    {RangedValue::Cb, "cb", 0.5, 0.85},
    {RangedValue::Cm, "cm", 0.9, 0.99},
    {RangedValue::OGOverD, "og-d", -1.5, 0.2},
    {RangedValue::OmegaHat, "omegaHat", -std::numeric_limits<double>::infinity(), 1.0},
    {RangedValue::LBKOverLpp, "bk-length", 0.05, 0.4},
    {RangedValue::BBKOverB, "bk-breadth", 0.01, 0.06},
}};

// One bit per entry of kValidityRanges, in its order, for each value of the record that
// lies outside its range. Unlike the dialogue, which lets NaN pass its checks, NaN is
// flagged here: a row computed from it means nothing. The bilge keel ratios count only
// when the record has bilge keels. The record's derived values must be computed.
unsigned outOfRangeMask(const ShipParticulars& particulars);
