#include "io/csv_rows.h"

#include <bit>
#include <charconv>
#include <cmath>
#include <cstring>
#include <string_view>

#include "io/input_columns.h"
#include "rolldamp/fit.h"

namespace rolldamp::io {

std::string csvHeader(const DimensionalSettings& settings) {
    std::string header;
    for (const InputColumn& column : kInputColumns) {
        header += column.name;
        header += ',';
    }
    for (std::size_t r = 0; r < rolldamp::kZetaResult; ++r)
        (header += kResultColumns[r].name) += ',';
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
    const ResultValues results = rolldamp::resultValues(p, derived, damping, settings_);
    const std::size_t resultCount =
        settings_.metacentricHeight ? kResultColumns.size() : rolldamp::kZetaResult;
    for (std::size_t r = 0; r < resultCount; ++r) at = number(at, column++, results[r]);
    at = rolldamp::writeCaseWarnings(at, p, derived, damping, results, settings_);
    *at++ = '\n';
    out_.commitBytes(at);
}

}  // namespace rolldamp::io
