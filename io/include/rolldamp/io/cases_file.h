#pragma once

// The ships of a cases file: one ship per row, the columns named as the inputs are
// (rolldamp::kInputs: lpp, lpp-b, b-d, cb, cm, og-d, roll, period, and optionally bk-length
// and bk-breadth) in any order. A ship has bilge keels when a bilge keel field is filled
// (rolldamp::bilgeKeelsGiven); one filled without the other is refused.

#include <array>
#include <cstddef>
#include <memory>
#include <span>
#include <string_view>
#include <string>

#include "rolldamp/io/cases_reader.h"
#include "rolldamp/damping.h"

namespace rolldamp::io {

// The column of an input: required unless the table calls the input optional.
constexpr CasesColumn casesColumn(rolldamp::Input input) {
    return {rolldamp::nameOf(input), !rolldamp::inputName(input).optional};
}

// The columns of the particulars, in the order of rolldamp::kInputs: another front end
// reads its own columns after these (CasesColumn i is kInputs[i] for i < kParticularCount).
inline constexpr std::array<CasesColumn, rolldamp::kParticularCount> kParticularColumns = [] {
    std::array<CasesColumn, rolldamp::kParticularCount> columns{};
    for (std::size_t i = 0; i < columns.size(); ++i) columns[i] = casesColumn(kInputs[i].input);
    return columns;
}();

// The sweep's columns: the particulars, then the ship's speed in either form, optional
// (CasesColumn i is kParticularColumns[i] for i < kParticularCount).
inline constexpr std::size_t kSpeedColumn = rolldamp::kParticularCount;
inline constexpr std::size_t kFroudeColumn = kSpeedColumn + 1;
inline constexpr std::array<CasesColumn, rolldamp::kParticularCount + 2> kShipColumns = [] {
    std::array<CasesColumn, rolldamp::kParticularCount + 2> columns{};
    for (std::size_t i = 0; i < kParticularColumns.size(); ++i) columns[i] = kParticularColumns[i];
    columns[kSpeedColumn] = casesColumn(rolldamp::Input::Speed);
    columns[kFroudeColumn] = casesColumn(rolldamp::Input::Froude);
    return columns;
}();

using rolldamp::ShipSpeed;

// Refuses, right after the header is read, a file with both speed columns: a ship's speed
// is given one way.
void checkSpeedColumns(const CasesReader& reader, std::size_t speedColumn,
                       std::size_t froudeColumn);

// The speed of the current row from whichever of the two columns the file has, an empty
// field being the ship at rest (0), by rolldamp::shipSpeed for the row's Lpp (checked
// before). Refuses (as an InputError naming the line and column) a value
// rolldamp::findInvalidShipSpeed refuses: negative, for a ship running astern.
ShipSpeed speedOfRow(const CasesReader& reader, std::size_t speedColumn, std::size_t froudeColumn,
                     double Lpp);

// The value of column i of the current row, NaN when its field is empty or the column
// absent: what rolldamp::bilgeKeelsGiven calls not given.
double givenValue(const CasesReader& reader, std::size_t column);

// Refuses, right after the header is read, a header with one bilge keel column and not the
// other (an InputError naming the missing column, with the library's reason).
void checkBilgeKeelColumns(const CasesReader& reader, std::size_t lengthColumn,
                           std::size_t breadthColumn);

// Whether the current row's ship has bilge keels, by rolldamp::bilgeKeelsGiven over the two
// columns; refuses (as an InputError naming the line and the missing column) a row with one
// ratio and not the other.
bool bilgeKeelsOfRow(const CasesReader& reader, std::size_t lengthColumn,
                     std::size_t breadthColumn);

// Throws the InputError of a value of column i refused by the library, naming the line
// and column: "<value> refused: <name> <reason>", or "<name> <reason>" for an empty field.
[[noreturn]] void refuseField(const CasesReader& reader, std::size_t column,
                              const rolldamp::NonPhysicalValue& refused);

// The ship of the reader's current row, read from its first kParticularColumns.size()
// columns (the roll amplitude as given: the model takes its size). Refuses (as an
// InputError naming the line and column) a particular without physical meaning.
rolldamp::Particulars shipOfRow(const CasesReader& reader);

// A cases file of ships, as every tool that takes one opens it: read by CasesReader::open
// for option with columns, then its header's bilge keel pair and speed columns checked
// (checkBilgeKeelColumns, checkSpeedColumns), each column found in columns by its input's
// name. Throws InputError as those do.
std::unique_ptr<CasesReader> openShipCases(const std::string& path, std::string_view option,
                                           std::span<const CasesColumn> columns);

}  // namespace rolldamp::io
