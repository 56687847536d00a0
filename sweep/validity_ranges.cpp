/*
 * Flags the values of a ship's record that lie outside the inclusive bounds of kValidityRanges,
 * setting bit i of a mask for entry i. rangedValue picks the record's field for each entry, and
 * the bilge keel ratios are skipped when answersNo holds for the record's bilge keel answer. For
 * example, a Cb of 0.9 alone sets bit 1 and gives a mask of 2.
 */
#include "sweep/validity_ranges.h"

namespace {

double rangedValue(const ShipParticulars& p, RangedValue value) {
    switch (value) {
        case RangedValue::BOverD: return p.BOverD;
        case RangedValue::Cb: return p.Cb;
        case RangedValue::Cm: return p.Cm;
        case RangedValue::OGOverD: return p.OGOverD;
        case RangedValue::OmegaHat: return p.omegaHat;
        case RangedValue::LBKOverLpp: return p.lBKOverLpp;
        case RangedValue::BBKOverB: return p.bBKOverB;
    }
    // Reached only for a value outside the enumeration.
    return 0.0;
}

bool isBilgeKeelRatio(RangedValue value) {
    return value == RangedValue::LBKOverLpp || value == RangedValue::BBKOverB;
}

}  // namespace

unsigned outOfRangeMask(const ShipParticulars& particulars) {
    unsigned mask = 0;
    for (std::size_t i = 0; i < kValidityRanges.size(); ++i) {
        const ValidityRange& range = kValidityRanges[i];
        if (isBilgeKeelRatio(range.value) && answersNo(particulars.withBilgeKeel)) continue;
        const double value = rangedValue(particulars, range.value);
        // Written as "inside" so that NaN, for which no comparison holds, is outside.
        if (!(value >= range.lower && value <= range.upper)) mask |= 1u << i;
    }
    return mask;
}
