/*
 * Builds the sweep's CSV text: csvHeader names the columns, and CsvRowWriter writes each case's
 * row in the same order. That order is the particulars, then the shown results not tied to speed,
 * then the warnings, and with a speed the speed, the Froude number and the at-speed results. Both
 * functions must apply the same isResultShown tests, or names and values drift apart. Each row's
 * numbers pass through a per-column cache of formatted text.
 */
#include "rolldamp/io/csv_rows.h"

#include <bit>
#include <cstring>
#include <string_view>

#include "rolldamp/number_text.h"

namespace rolldamp::io {

std::string csvHeader(const DimensionalSettings& settings, bool withSpeed) {
    std::string header;
    for (std::size_t c = 0; c < rolldamp::kParticularCount; ++c)
        (header += rolldamp::kInputs[c].name) += ',';
    for (const rolldamp::ResultColumn& column : kResultColumns)
        if (column.shown != rolldamp::ResultShown::AtSpeed &&
            rolldamp::isResultShown(column, settings, withSpeed))
            (header += column.name) += ',';
    header += rolldamp::kWarningsKey;
    // The speed block follows the warnings, so it starts with its own comma, and its names are
    // joined comma first, leaving no trailing comma.
    if (withSpeed) {
        ((header += ',') += rolldamp::nameOf(rolldamp::Input::Speed)) += ',';
        header += rolldamp::nameOf(rolldamp::Input::Froude);
        for (const rolldamp::ResultColumn& column : kResultColumns)
            if (column.shown == rolldamp::ResultShown::AtSpeed) (header += ',') += column.name;
    }
    return header + '\n';
}

char* CsvRowWriter::number(char* at, std::size_t column, double value) {
    CachedNumber& cached = cache_[column];
    const auto bits = std::bit_cast<std::uint64_t>(value);
    // The cache is keyed on the bit pattern, so +0.0 and -0.0 are formatted apart. valid is needed
    // because a zeroed cache holds the bits of +0.0 with empty text.
    if (!cached.valid || cached.bits != bits) {
        cached.length = static_cast<unsigned char>(rolldamp::writeShortest(cached.text, value) -
                                                   cached.text);
        cached.bits = bits;
        cached.valid = true;
    }
    std::memcpy(at, cached.text, cached.length);
    at += cached.length;
    *at++ = ',';
    return at;
}

void CsvRowWriter::writeRow(const rolldamp::Particulars& p, const rolldamp::Derived& derived,
                            const rolldamp::DampingComponents& damping, double froude) {
    char* at = out_.cursor();
    std::size_t column = 0;
    for (; column < rolldamp::kParticularCount; ++column) {
        // Without bilge keels their columns stay empty, only a comma each, but still use up their
        // cache slots.
        if (column >= rolldamp::kFirstBilgeKeelInput && !p.hasBilgeKeels)
            *at++ = ',';
        else if (column == rolldamp::indexOf(rolldamp::Input::Roll))
            // The roll column echoes the amplitude the model took, its size (docs/sweep.md).
            at = number(at, column, rolldamp::rollAmplitudeDeg(p));
        else
            at = number(at, column, p.*rolldamp::kParticularFields[column]);
    }
    const ResultValues results = rolldamp::resultValues(p, derived, damping, settings_);
    for (std::size_t r = 0; r < kResultColumns.size(); ++r)
        if (kResultColumns[r].shown != rolldamp::ResultShown::AtSpeed &&
            rolldamp::isResultShown(kResultColumns[r], settings_, withSpeed_))
            at = number(at, column++, results[r]);
    at = rolldamp::writeCaseWarnings(at, p, derived, damping, results, settings_);
    // The warnings field ends without a comma, so the speed block adds one.
    if (withSpeed_) {
        *at++ = ',';
        at = number(at, column++, p.speed);
        at = number(at, column++, froude);
        for (std::size_t r = 0; r < kResultColumns.size(); ++r)
            if (kResultColumns[r].shown == rolldamp::ResultShown::AtSpeed)
                at = number(at, column++, results[r]);
        // number leaves a comma after each value; the last one would end the row.
        --at;  // the last number's comma
    }
    *at++ = '\n';
    out_.commitBytes(at);
}

}  // namespace rolldamp::io
