/*
 * Formats one CSV row per ship, in the column order that csvHeader lays out: the entered
 * particulars, the derived values, the damping coefficients and dimensional damping, an optional
 * zeta, and then the names of the validity ranges the ship falls outside. writeRow writes straight
 * into out_ at its cursor and commits the bytes at the end. number keeps the last text formatted
 * for each column, so a value that repeats from row to row is not formatted again.
 */
#include "sweep/csv_rows.h"

#include "sweep/input_columns.h"
#include "sweep/validity_ranges.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>

double dimensionalDamping(const ShipParticulars& p, const DampingComponents& damping,
                          const DimensionalSettings& settings) {
    const double volume = ((p.Cb * p.Lpp) * p.breadth) * p.draft;
    return (((damping.B44HAT * settings.waterDensity) * volume) * (p.breadth * p.breadth)) *
           std::sqrt((2.0 * settings.gravity) / p.breadth);
}

double criticalDampingRatio(const ShipParticulars& p, const DampingComponents& damping,
                            double metacentricHeight) {
    return ((damping.B44HAT * p.omegaHat) * p.breadth) / metacentricHeight;
}

std::string csvHeader(const DimensionalSettings& settings) {
    std::string header;
    for (const InputColumn& column : kInputColumns) {
        header += column.name;
        header += ',';
    }
    header += "breadth,draft,omega,omegaHat,BFHAT,BWHAT,BEHAT,BBKHAT,B44HAT,B44,";
    if (settings.metacentricHeight) header += "zeta,";
    header += "warnings\n";
    return header;
}

char* CsvRowWriter::number(char* at, std::size_t column, double value) {
    CachedNumber& cached = cache_[column];
    // The cache is keyed on the bit pattern rather than on ==, because 0.0 and -0.0 compare equal
    // but print differently, and a NaN never equals itself.
    const auto bits = std::bit_cast<std::uint64_t>(value);
    if (!cached.valid || cached.bits != bits) {
        const auto result = std::to_chars(cached.text, cached.text + sizeof cached.text, value);
        cached.length = static_cast<unsigned char>(result.ptr - cached.text);
        cached.bits = bits;
        cached.valid = true;
    }
    std::memcpy(at, cached.text, cached.length);
    at += cached.length;
    *at++ = ',';
    return at;
}

void CsvRowWriter::writeRow(const ShipParticulars& p, const DampingComponents& damping) {
    char* at = out_.cursor();
    const bool withBilgeKeel = !answersNo(p.withBilgeKeel);
    std::size_t column = 0;
    for (const InputColumn& input : kInputColumns) {
        // A ship without bilge keels leaves both bilge keel fields empty, which matches what
        // parseCases accepts.
        if (column >= kFirstBilgeKeelColumn && !withBilgeKeel) *at++ = ',';
        else at = number(at, column, p.*input.field);
        ++column;
    }
    for (double value : {p.breadth, p.draft, p.omega, p.omegaHat, damping.BFHAT, damping.BWHAT,
                         damping.BEHAT, damping.BBKHAT, damping.B44HAT,
                         dimensionalDamping(p, damping, settings_)})
        at = number(at, column++, value);
    // This field is written under the same condition that adds zeta to the header, so rows and
    // header keep the same field count.
    if (settings_.metacentricHeight)
        at = number(at, column, criticalDampingRatio(p, damping, *settings_.metacentricHeight));

    const unsigned outside = outOfRangeMask(p);
    const char* separator = "";
    // Bit i of the mask stands for kValidityRanges[i]. The names are joined with ';' because ','
    // separates fields, so bits 0 and 2 give the first and third names as one field.
    for (std::size_t i = 0; i < kValidityRanges.size(); ++i) {
        if (!(outside & (1u << i))) continue;
        for (const char* c = separator; *c; ++c) *at++ = *c;
        for (const char* c = kValidityRanges[i].name; *c; ++c) *at++ = *c;
        separator = ";";
    }
    *at++ = '\n';
    out_.commitBytes(at);
}
