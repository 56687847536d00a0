/*
 * Turns the text of a cases file into a list of ship particulars, stopping at the first error.
 * parseCases goes through the text line by line. It drops a leading UTF-8 byte order mark and
 * trailing carriage returns, and it skips blank lines and lines starting with #. The first
 * remaining line goes to readHeader, which records which field holds each particular. Every later
 * line goes to readShip, which reads its fields through that table and checks them against the
 * header's field count. On an error the CasesParse keeps the error's kind, line and details, and
 * also keeps the ships read before it.
 */
#include "sweep/cases_file.h"

#include "sweep/input_columns.h"
#include "sweep/value_set.h"

#include <array>
#include <cmath>

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
// One past the last column index, so it is never mistaken for a real column. It marks a header
// name that is not found, or a particular that has no field.
constexpr std::size_t kNoColumn = kInputColumns.size();

// Empty fields are kept. For example, "1,,2" gives three fields, the middle one empty, and a line
// with no comma gives one field. A row's field count is therefore its comma count plus one.
std::vector<std::string_view> splitFields(std::string_view line) {
    std::vector<std::string_view> fields;
    while (true) {
        const std::size_t comma = line.find(',');
        fields.push_back(trimBlanks(line.substr(0, comma)));
        if (comma == std::string_view::npos) return fields;
        line.remove_prefix(comma + 1);
    }
}

std::size_t columnIndex(std::string_view name) {
    for (std::size_t i = 0; i < kInputColumns.size(); ++i)
        if (name == kInputColumns[i].name) return i;
    return kNoColumn;
}

// Where each particular sits among the fields of a row; kNoColumn when absent.
using ColumnPositions = std::array<std::size_t, kInputColumns.size()>;

bool readHeader(std::string_view line, std::size_t lineNumber, ColumnPositions& positions,
                std::size_t& fieldCount, CasesParse& result) {
    positions.fill(kNoColumn);
    const std::vector<std::string_view> names = splitFields(line);
    fieldCount = names.size();
    for (std::size_t f = 0; f < names.size(); ++f) {
        const std::size_t column = columnIndex(names[f]);
        CasesError error = CasesError::None;
        if (column == kNoColumn) error = CasesError::UnknownColumn;
        else if (positions[column] != kNoColumn) error = CasesError::DuplicateColumn;
        if (error != CasesError::None) {
            result.error = error;
            result.line = lineNumber;
            result.column = names[f];
            return false;
        }
        positions[column] = f;
    }
    // Only the columns before kFirstBilgeKeelColumn are required. The bilge keel columns may be
    // left out of the header altogether.
    for (std::size_t column = 0; column < kFirstBilgeKeelColumn; ++column) {
        if (positions[column] == kNoColumn) {
            result.error = CasesError::MissingColumn;
            result.line = lineNumber;
            result.column = kInputColumns[column].name;
            return false;
        }
    }
    return true;
}

bool readShip(std::string_view line, std::size_t lineNumber, const ColumnPositions& positions,
              std::size_t fieldCount, CasesParse& result) {
    const std::vector<std::string_view> fields = splitFields(line);
    if (fields.size() != fieldCount) {
        result.error = CasesError::FieldCount;
        result.line = lineNumber;
        result.expectedFields = fieldCount;
        result.foundFields = fields.size();
        return false;
    }
    rolldamp::Particulars ship;
    std::size_t bilgeKeelFields = 0;
    for (std::size_t column = 0; column < kInputColumns.size(); ++column) {
        if (positions[column] == kNoColumn) continue;
        const std::string_view field = fields[positions[column]];
        // An empty bilge keel field counts as not filled. An empty field in any other column goes
        // to parseNumber like any other text.
        if (column >= kFirstBilgeKeelColumn && field.empty()) continue;
        double value = 0.0;
        if (parseNumber(field, value) != NumberError::None) {
            result.error = CasesError::MalformedNumber;
            result.line = lineNumber;
            result.column = kInputColumns[column].name;
            result.field = field;
            return false;
        }
        ship.*kInputColumns[column].field = value;
        if (column >= kFirstBilgeKeelColumn) ++bilgeKeelFields;
    }
    // Exactly one filled bilge keel field is an error, whether the other field is empty or its
    // column is absent. For example, a header with only one bilge keel column and a row that fills
    // it gives HalfBilgeKeel.
    if (bilgeKeelFields == 1) {
        result.error = CasesError::HalfBilgeKeel;
        result.line = lineNumber;
        return false;
    }
    ship.phiDeg = std::fabs(ship.phiDeg);
    ship.hasBilgeKeels = bilgeKeelFields == 2;
    result.ships.push_back(ship);
    return true;
}

}  // namespace

CasesParse parseCases(std::string_view text) {
    CasesParse result;
    if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    ColumnPositions positions{};
    std::size_t fieldCount = 0;
    bool haveHeader = false;
    std::size_t lineNumber = 0;
    while (!text.empty()) {
        ++lineNumber;
        const std::size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        // When no newline is left, the rest of the text is the last line, so a file without a
        // final newline loses nothing.
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.ends_with('\r')) line.remove_suffix(1);
        const std::string_view content = trimBlanks(line);
        if (content.empty() || content.front() == '#') continue;
        if (!haveHeader) {
            if (!readHeader(content, lineNumber, positions, fieldCount, result)) return result;
            haveHeader = true;
        } else if (!readShip(content, lineNumber, positions, fieldCount, result)) {
            return result;
        }
    }
    if (!haveHeader) {
        result.error = CasesError::NoHeader;
        result.line = lineNumber == 0 ? 1 : lineNumber;
    }
    return result;
}
