/*
 * Turns the current row of a CasesReader into a ship's particulars, bilge keel flag and speed, and
 * checks column pairs once the file is opened. openShipCases opens the reader, which reads and
 * checks the header, then checks the bilge keel and speed column pairs so they are refused before
 * any row is read. For each row, shipOfRow and speedOfRow take the parsed values and ask the
 * rolldamp checks for a refused input. A refusal goes through the reader's rowError, which throws
 * an InputError naming the line and column, so a refusing call never returns.
 */
#include "rolldamp/io/cases_file.h"

#include <limits>
#include <optional>

#include "rolldamp/io/message_text.h"
#include "rolldamp/number_text.h"

namespace rolldamp::io {

// NaN marks an empty or absent field, so callers can tell it from a filled 0; the reader gives
// such a field as 0.
double givenValue(const CasesReader& reader, std::size_t column) {
    return reader.isFilled(column) ? reader.value(column)
                                   : std::numeric_limits<double>::quiet_NaN();
}

namespace {

// The length column gets the error only when the refused input is the bilge keel length; any other
// refused input is reported at the breadth column. rowError throws, so this never returns.
[[noreturn]] void refusePair(const CasesReader& reader, std::size_t lengthColumn,
                             std::size_t breadthColumn, const rolldamp::NonPhysicalValue& refused) {
    reader.rowError(
        refused.input == rolldamp::Input::BilgeKeelLength ? lengthColumn : breadthColumn,
        refusalText(refused));
}

}  // namespace

void checkBilgeKeelColumns(const CasesReader& reader, std::size_t lengthColumn,
                           std::size_t breadthColumn) {
    // A column in the header stands for a ratio given, so that a file with one of the pair
    // is refused at its header, not at its first row.
    const auto presence = [&](std::size_t column) {
        // Example: a header with the length column but not the breadth gives (0, NaN), the same
        // pair a row gives with the length filled as 0 and the breadth empty.
        return reader.hasColumn(column) ? 0.0 : std::numeric_limits<double>::quiet_NaN();
    };
    if (const auto refused =
            rolldamp::findHalfBilgeKeelPair(presence(lengthColumn), presence(breadthColumn)))
        refusePair(reader, lengthColumn, breadthColumn, *refused);
}

bool bilgeKeelsOfRow(const CasesReader& reader, std::size_t lengthColumn,
                     std::size_t breadthColumn) {
    // Empty fields become NaN here, so the pair check judges a filled 0 and an empty field
    // differently.
    const double length = givenValue(reader, lengthColumn);
    const double breadth = givenValue(reader, breadthColumn);
    if (const auto refused = rolldamp::findHalfBilgeKeelPair(length, breadth))
        refusePair(reader, lengthColumn, breadthColumn, *refused);
    // Reached only when findHalfBilgeKeelPair found nothing to refuse.
    return rolldamp::bilgeKeelsGiven(length, breadth);
}

void refuseField(const CasesReader& reader, std::size_t column,
                 const rolldamp::NonPhysicalValue& refused) {
    // An empty field has no value to quote, so only the refusal text is given; rowError throws, so
    // the next line runs only for a filled field.
    if (!reader.isFilled(column)) reader.rowError(column, refusalText(refused));
    reader.rowError(column, refusedValueText(reader.value(column), refused));
}

void checkSpeedColumns(const CasesReader& reader, std::size_t speedColumn,
                       std::size_t froudeColumn) {
    // Only the header counts here: a file with both columns is refused even if each row fills just
    // one, and the message points at the Froude column.
    if (rolldamp::speedFormGiven(reader.hasColumn(speedColumn), reader.hasColumn(froudeColumn)) ==
        rolldamp::SpeedForm::Both)
        reader.rowError(froudeColumn, "a ship's speed is given as " +
                                          std::string(rolldamp::nameOf(Input::Speed)) + " or " +
                                          std::string(rolldamp::nameOf(Input::Froude)) +
                                          ", not both");
}

ShipSpeed speedOfRow(const CasesReader& reader, std::size_t speedColumn, std::size_t froudeColumn,
                     double Lpp) {
    // When the Froude column is present, it decides the form for every row; otherwise the speed
    // column is read.
    const bool byFroude = reader.hasColumn(froudeColumn);
    const std::size_t column = byFroude ? froudeColumn : speedColumn;
    const rolldamp::Input given = byFroude ? Input::Froude : Input::Speed;
    const double value = reader.value(column);  // 0 when empty or absent: at rest
    if (const auto refused = rolldamp::findInvalidShipSpeed(given, value, Lpp)) {
        // The row's Lpp was refused before it came to its speed.
        if (refused->input != given) reader.rowError(column, refusalText(*refused));
        // Reached only when the refused input is the speed itself, so the message can quote the
        // row's value.
        refuseField(reader, column, *refused);
    }
    return rolldamp::shipSpeed(given, value, Lpp);
}

rolldamp::Particulars shipOfRow(const CasesReader& reader) {
    rolldamp::Particulars ship;
    // kParticularFields is used as pointers to members of Particulars, in column order, so column
    // c fills its own field; an empty field stays 0.
    for (std::size_t c = 0; c < kParticularColumns.size(); ++c)
        ship.*rolldamp::kParticularFields[c] = reader.value(c);
    // The bilge keel pair is judged before the whole ship, so a half-filled pair is refused at its
    // own column before findNonPhysical sees the particulars.
    ship.hasBilgeKeels = bilgeKeelsOfRow(reader, rolldamp::indexOf(Input::BilgeKeelLength),
                                         rolldamp::indexOf(Input::BilgeKeelBreadth));
    if (const auto refused = rolldamp::findNonPhysical(ship))
        refuseField(reader, rolldamp::indexOf(refused->input), *refused);
    return ship;
}

std::unique_ptr<CasesReader> openShipCases(const std::string& path, std::string_view option,
                                           std::span<const CasesColumn> columns) {
    // Looks a column up by name in the caller's list, so the pair checks below run only when the
    // caller's list has both columns of a pair.
    const auto column = [&](Input input) -> std::optional<std::size_t> {
        for (std::size_t c = 0; c < columns.size(); ++c)
            if (columns[c].name == rolldamp::nameOf(input)) return c;
        return std::nullopt;  // a column this tool does not read: never given
    };
    // By the time open returns, the header has been read and checked, so the pair checks run
    // before the first row.
    std::unique_ptr<CasesReader> reader = CasesReader::open(path, option, columns);
    const auto length = column(Input::BilgeKeelLength), breadth = column(Input::BilgeKeelBreadth);
    if (length && breadth) checkBilgeKeelColumns(*reader, *length, *breadth);
    const auto speed = column(Input::Speed), froude = column(Input::Froude);
    if (speed && froude) checkSpeedColumns(*reader, *speed, *froude);
    return reader;
}

}  // namespace rolldamp::io
