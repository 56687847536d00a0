#include "io/csv_rows.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "io/input_columns.h"
#include "rolldamp/fit.h"

namespace rolldamp::io {

ResultValues resultValues(const rolldamp::Particulars& p, const rolldamp::Derived& derived,
                          const rolldamp::DampingComponents& damping,
                          const DimensionalSettings& settings) {
    return {derived.breadth,
            derived.draft,
            derived.omega,
            derived.omegaHat,
            damping.BFHAT,
            damping.BWHAT,
            damping.BEHAT,
            damping.BBKHAT,
            damping.B44HAT,
            rolldamp::dimensionalDamping(damping.B44HAT, p, derived, settings.waterDensity),
            settings.metacentricHeight ? rolldamp::criticalDampingRatio(damping.B44HAT, derived,
                                                                        *settings.metacentricHeight)
                                       : std::nan("")};
}

std::string csvHeader(const DimensionalSettings& settings) {
    std::string header;
    for (const InputColumn& column : kInputColumns) {
        header += column.name;
        header += ',';
    }
    for (std::size_t r = 0; r + 1 < kResultColumns.size(); ++r)
        (header += kResultColumns[r]) += ',';
    if (settings.metacentricHeight) header += "zeta,";
    header += "warnings\n";
    return header;
}

char* CsvRowWriter::number(char* at, std::size_t column, double value) {
    CachedNumber& cached = cache_[column];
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

void CsvRowWriter::writeRow(const rolldamp::Particulars& p, const rolldamp::Derived& derived,
                            const rolldamp::DampingComponents& damping) {
    char* at = out_.cursor();
    std::size_t column = 0;
    for (const InputColumn& input : kInputColumns) {
        if (column >= kFirstBilgeKeelColumn && !p.hasBilgeKeels)
            *at++ = ',';
        else
            at = number(at, column, p.*input.field);
        ++column;
    }
    const ResultValues results = resultValues(p, derived, damping, settings_);
    const std::size_t resultCount =
        settings_.metacentricHeight ? kResultColumns.size() : kResultColumns.size() - 1;
    for (std::size_t r = 0; r < resultCount; ++r) at = number(at, column++, results[r]);

    const unsigned outside = rolldamp::outOfRangeMask(p, derived);
    const char* separator = "";
    auto appendText = [&](std::string_view text) {
        for (const char* c = separator; *c; ++c) *at++ = *c;
        for (const char c : text) *at++ = c;
        separator = ";";
    };
    for (std::size_t i = 0; i < rolldamp::kValidityRanges.size(); ++i)
        if (outside & (1u << i)) appendText(rolldamp::kValidityRanges[i].name);
    // So that an empty warnings field always means a finite row inside every range.
    for (std::size_t r = 0; r < resultCount; ++r) {
        if (std::isfinite(results[r])) continue;
        appendText(kResultColumns[r]);
        for (const char c : std::string_view(std::isnan(results[r]) ? "=nan"
                                             : results[r] > 0       ? "=inf"
                                                                    : "=-inf"))
            *at++ = c;
    }
    *at++ = '\n';
    out_.commitBytes(at);
}

}  // namespace rolldamp::io
