#pragma once

// A reader of CSV files of numbers with a header naming the columns, one row at a time,
// so that memory stays flat whatever the file's length. It takes files as people export
// them: LF, CR LF or CR line ends, a UTF-8 byte order mark, RFC 4180 quoting (a quoted
// number is a number), blanks around fields, blank lines and lines starting with # of
// any length, a leading unnamed index column (pandas) and trailing unnamed columns
// (spreadsheets), which are ignored. A header commented as numpy writes it, "# lpp,..."
// or with pandas' index column "# ,lpp,...", is still the header: a # line before the
// header is taken for it when its names are all columns or include every required one,
// and is a comment otherwise ("# lpp, in m"). A line of data, the header included, holds
// at most kMaxLineBytes. Semicolon-separated files and decimal commas are refused with a
// message saying how to export. Errors throw InputError as "<file>:<line>: ..." with the
// column named and at most 60 characters of the offending text quoted, control and
// non-UTF-8 bytes escaped.

#include <cstddef>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/io/input_error.h"

namespace rolldamp::io {

// A column the reader knows.
struct CasesColumn {
    std::string_view name;
    bool required = true;  // a required column must be in the header and filled in every row
    // Optional columns sharing a non-empty group are all in the header or none is, and
    // in each row are all filled or all empty (the two bilge keel ratios).
    std::string_view group = {};
    // Set: a column of another tool's files, known only to be refused with this reason
    // (what to do instead). It is not among the columns a message lists as valid.
    std::string_view refusal = {};
};

class CasesReader {
public:
    // The longest line of data, header included, without its line end; a comment line is
    // skipped whatever its length.
    static constexpr std::size_t kMaxLineBytes = 65536;

    // Reads from a file descriptor (not closed here) or from text held in memory.
    // `fileName` names the input in messages. Reads the header: throws InputError when
    // it is missing or does not fit the columns.
    CasesReader(int fd, std::string fileName, std::span<const CasesColumn> columns);
    CasesReader(std::string_view text, std::string fileName, std::span<const CasesColumn> columns);
    // Opens a file by name, "-" being standard input (named <stdin> in messages).
    // Throws InputError "<option>: cannot read '<path>': <reason>" when it cannot be opened.
    static std::unique_ptr<CasesReader> open(const std::string& path, std::string_view option,
                                             std::span<const CasesColumn> columns);
    ~CasesReader();
    CasesReader(const CasesReader&) = delete;
    CasesReader& operator=(const CasesReader&) = delete;

    // The descriptor read, -1 for text in memory.
    int descriptor() const { return fd_; }

    // Reads the next row; false at the end of the input. Throws InputError for a
    // malformed row.
    bool next();

    // Of the current row, for column i of the column set.
    bool hasColumn(std::size_t i) const { return positions_[i] != kAbsent; }
    bool isFilled(std::size_t i) const { return filled_[i]; }
    double value(std::size_t i) const { return values_[i]; }  // 0 when not filled
    std::size_t line() const { return line_; }                // 1-based line of the current row

    // Throws InputError "<file>:<line>: column <name>: <what>" for the current row.
    [[noreturn]] void rowError(std::size_t column, std::string_view what) const;

private:
    static constexpr std::size_t kAbsent = static_cast<std::size_t>(-1);
    void readHeader();
    std::size_t columnOf(std::string_view name) const;  // kAbsent when not a column
    bool namesColumns() const;
    bool readLine(std::string_view& line);
    bool atComment() const;
    void skipLine();
    bool fill();
    void splitFields(std::string_view line);
    [[noreturn]] void lineError(std::string_view what) const;

    int fd_ = -1;
    bool ownsDescriptor_ = false;
    std::string fileName_;
    std::span<const CasesColumn> columns_;
    std::string buffer_;  // bytes read and not yet consumed, from start_
    std::size_t start_ = 0;
    bool atEnd_ = false;
    std::size_t line_ = 0;
    std::size_t fieldCount_ = 0;          // fields in the header
    std::size_t namedFields_ = 0;         // without the trailing unnamed ones
    std::vector<std::size_t> positions_;  // field of each column, kAbsent when absent
    std::vector<std::string_view> fields_;
    std::vector<double> values_;
    std::vector<char> filled_;
};

}  // namespace rolldamp::io
