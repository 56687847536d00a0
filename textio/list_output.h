#pragma once

#include <initializer_list>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "textio/text_unit.h"

// Value-list output: one statement of text and real items becomes one or more records
// of at most 80 bytes, each written with CR LF in a single write as soon as it is ready.

inline constexpr int kRecordLength = 80;
inline constexpr int kRealFieldWidth = 24;

// One item of a statement: a byte string written unchanged, or a double written as a
// 24-byte field.
struct ListItem {
    enum class Kind { text, real };
    ListItem(std::string_view bytes) : kind(Kind::text), text(bytes) {}
    ListItem(const char* bytes) : kind(Kind::text), text(bytes) {}
    ListItem(double value) : kind(Kind::real), real(value) {}

    Kind kind;
    std::string_view text;
    double real = 0.0;
};

// The 24-byte field of x: fixed notation with 15 significant digits for
// 0.1 <= |x| < 1e15 (judged after rounding to 15 digits), otherwise 16 digits with a
// three-digit exponent; NaN, Infinity and zero have fixed texts.
std::string formatListReal(double x);

// The records (without CR LF) that one statement produces.
std::vector<std::string> listRecords(std::span<const ListItem> items);

// Writes one statement; a refused write ends the run (error 38, or 47 on a read-only unit).
void writeList(TextUnit& unit, std::initializer_list<ListItem> items);

// Writes one record followed by CR LF in a single write; failures end the run as above.
void writeRecord(TextUnit& unit, std::string_view record);
