#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>
#include <vector>

// The values one sweep option stands for. An option's text is a comma list of items;
// each item is a number or an inclusive range start:stop:step. A single number is kept
// as a range of one value, so the sweep walks every item the same way and never holds
// the expanded values in memory.

// The most values one option, or all options together, may stand for.
inline constexpr std::uint64_t kMaxCombinations = 100'000'000;

// An inclusive range: value i is start + i * step, computed afresh for every i so that
// no rounding error accumulates. The count is floor((stop - start) / step + 1e-9) + 1:
// when the step does not divide the span, the last value is the last one short of
// stop; when it reaches stop within rounding, that last value is stop exactly, never
// a hair beyond it (0.5:0.85:0.05 ends on 0.85, not on 0.8500000000000001).
struct ValueRange {
    double start = 0.0;
    double stop = 0.0;
    double step = 0.0;
    std::uint64_t count = 0;
};

struct ValueSet {
    std::vector<ValueRange> items;
    std::uint64_t count = 0;  // the sum of the items' counts
};

double valueAt(const ValueRange& range, std::uint64_t index);

// The text without the blanks and tabs around it.
std::string_view trimBlanks(std::string_view text);

enum class NumberError {
    None,
    Empty,      // nothing but blanks
    Malformed,  // not a decimal number, or trailing characters after it
    NotFinite,  // nan, inf, or too large to be held in a double
};

// Reads one decimal number, blanks around it allowed, an optional leading '+'
// accepted. Only finite values pass.
NumberError parseNumber(std::string_view text, double& value);

enum class ValueSetError {
    None,
    EmptyList,       // the whole text is empty
    EmptyItem,       // an empty item between commas, or a trailing comma
    MalformedNumber, // a number or range bound that parseNumber rejects
    MalformedRange,  // an item with one colon, or more than two
    ZeroStep,        // a range whose step is zero
    WrongSignStep,   // a range whose step leads away from its stop
    TooManyValues,   // more than kMaxCombinations values
};

struct ValueSetParse {
    ValueSet values;
    ValueSetError error = ValueSetError::None;
    std::string_view item;  // the offending item (a view into the parsed text)
};

ValueSetParse parseValueSet(std::string_view text);

// Steps through the values of a ValueSet in order.
struct ValueCursor {
    std::size_t item = 0;
    std::uint64_t index = 0;
};
double valueAt(const ValueSet& values, const ValueCursor& cursor);
// Moves to the next value; returns false (and rewinds to the first) after the last.
bool advance(const ValueSet& values, ValueCursor& cursor);
