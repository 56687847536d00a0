/*
 * Reads a comma-separated cases file line by line, from a descriptor or from text in memory, finds
 * its header, and parses each following row into one number per known column. The buffer keeps
 * only the unconsumed tail plus the newest block. Because fill drops consumed bytes, views of a
 * line and fields_ are good only until the next read. The constructor reads the header and maps
 * each column to a field position. It refuses unknown, duplicate, missing, half-grouped and
 * refused columns. next then moves one data row at a time, filling values_ and filled_. Every
 * error throws an InputError naming the file, the line and, when known, the column.
 */
#include "rolldamp/io/cases_reader.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include "rolldamp/io/message_text.h"
#include "rolldamp/io/quoted_fields.h"
#include "rolldamp/io/value_set.h"

namespace rolldamp::io {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kReadBytes = 65536;

}  // namespace

CasesReader::CasesReader(int fd, std::string fileName, std::span<const CasesColumn> columns)
    : fd_(fd), fileName_(std::move(fileName)), columns_(columns) {
    readHeader();
}

// The whole text is the buffer and atEnd_ is set, so fill returns false at once and never reads.
CasesReader::CasesReader(std::string_view text, std::string fileName,
                         std::span<const CasesColumn> columns)
    : fileName_(std::move(fileName)), columns_(columns), buffer_(text), atEnd_(true) {
    readHeader();
}

std::unique_ptr<CasesReader> CasesReader::open(const std::string& path, std::string_view option,
                                               std::span<const CasesColumn> columns) {
    // Standard input is read but not owned, so the destructor leaves it open.
    if (path == "-") return std::make_unique<CasesReader>(STDIN_FILENO, "<stdin>", columns);
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw InputError(std::string(option) + ": cannot read '" + escapeForMessage(path) +
                         "': " + std::strerror(errno));
    // The constructor reads the header and may throw. The destructor of a half-built object does
    // not run, so the descriptor is closed here before rethrowing.
    try {
        auto reader = std::make_unique<CasesReader>(fd, escapeForMessage(path), columns);
        reader->ownsDescriptor_ = true;
        return reader;
    } catch (...) {
        close(fd);
        throw;
    }
}

CasesReader::~CasesReader() {
    if (ownsDescriptor_) close(fd_);
}

void CasesReader::lineError(std::string_view what) const {
    throw InputError(fileName_ + ':' + std::to_string(std::max<std::size_t>(line_, 1)) + ": " +
                     std::string(what));
}

void CasesReader::rowError(std::size_t column, std::string_view what) const {
    lineError("column " + std::string(columns_[column].name) + ": " + std::string(what));
}

bool CasesReader::fill() {
    if (atEnd_) return false;
    // Dropping the consumed bytes moves start_ to 0 and makes earlier views into the buffer
    // invalid. Callers keep positions as offsets from start_ across a fill, as readLine does.
    buffer_.erase(0, start_);
    start_ = 0;
    const std::size_t kept = buffer_.size();
    buffer_.resize(kept + kReadBytes);
    ssize_t n = 0;
    // A read interrupted by a signal is retried. Any other failure shrinks the buffer back to its
    // kept bytes and throws.
    do n = read(fd_, buffer_.data() + kept, kReadBytes);
    while (n < 0 && errno == EINTR);
    if (n < 0) {
        const int error = errno;
        buffer_.resize(kept);
        throw InputError(fileName_ + ": cannot read: " + std::strerror(error));
    }
    buffer_.resize(kept + static_cast<std::size_t>(n));
    // Only a zero-byte read marks the end, so a short read from a pipe does not end the input.
    if (n == 0) atEnd_ = true;
    return n > 0;
}

bool CasesReader::readLine(std::string_view& line) {
    // searched is where the next search for a line end starts, so bytes already scanned are not
    // scanned again after a fill.
    std::size_t searched = start_;
    while (true) {
        const std::size_t end = buffer_.find_first_of("\r\n", searched);
        // The length runs from start_ to the line end, or to the end of what has been read when no
        // end is found yet. A long line is therefore caught before all of it is buffered.
        if ((end == std::string::npos ? buffer_.size() : end) - start_ > kMaxLineBytes) {
            ++line_;
            // A line over the limit is an error unless it is a comment; a comment is counted and
            // skipped whole.
            if (!atComment()) lineError("line longer than 65536 bytes");
            // Dropped as it is read: a comment of any length takes no more memory.
            start_ = end == std::string::npos ? buffer_.size() : end;
            skipLine();
            searched = start_;
            continue;
        }
        if (end != std::string::npos) {
            // A CR at the end of what has been read may be the first half of CR LF.
            if (buffer_[end] == '\r' && end + 1 == buffer_.size() && !atEnd_) {
                // The offset survives fill moving start_ to 0. The CR is then found again, and
                // once the input has ended it closes the line alone.
                const std::size_t offset = end - start_;
                fill();
                searched = start_ + offset;
                continue;
            }
            ++line_;
            line = std::string_view(buffer_).substr(start_, end - start_);
            start_ = end + 1;
            // A CR followed by LF ends one line, not two; a lone CR or LF also ends a line.
            if (buffer_[end] == '\r' && start_ < buffer_.size() && buffer_[start_] == '\n')
                ++start_;
            return true;
        }
        // No terminator yet: keep how much was scanned, then read more.
        const std::size_t offset = buffer_.size() - start_;
        if (!fill()) {
            // At the end of input, a last line without a terminator is still returned; an empty
            // remainder means there are no more lines.
            if (start_ == buffer_.size()) return false;
            ++line_;
            line = std::string_view(buffer_).substr(start_);
            start_ = buffer_.size();
            return true;
        }
        searched = start_ + offset;
    }
}

// Whether the line at start_, of which more than kMaxLineBytes have been read, is a
// comment: its first byte but blanks, within those, is #.
bool CasesReader::atComment() const {
    // Example: three spaces then # give first - start_ = 3, under the limit, so the line is a
    // comment. A line of only blanks gives npos, whose huge difference stops the check before
    // buffer_[first] is read.
    const std::size_t first = buffer_.find_first_not_of(" \t", start_);
    return first - start_ < kMaxLineBytes && buffer_[first] == '#';
}

void CasesReader::skipLine() {
    while (true) {
        const std::size_t end = buffer_.find_first_of("\r\n", start_);
        if (end == std::string::npos) {
            // Everything buffered belongs to the skipped line, so it is dropped before each fill;
            // memory stays bounded whatever the line's length.
            start_ = buffer_.size();
            if (!fill()) return;
            continue;
        }
        const bool carriageReturn = buffer_[end] == '\r';
        start_ = end + 1;
        // A CR that was the last byte read may have its LF in the next block, so fill is called to
        // skip CR LF as one line end.
        if (carriageReturn && start_ == buffer_.size()) fill();  // its LF may come next
        if (carriageReturn && start_ < buffer_.size() && buffer_[start_] == '\n') ++start_;
        return;
    }
}

void CasesReader::splitFields(std::string_view line) {
    // The views in fields_ point into line, and so into the buffer.
    if (const FieldError error = splitQuotedFields(line, ',', fields_); error != FieldError::None)
        lineError(fieldErrorText(error));
}

std::size_t CasesReader::columnOf(std::string_view name) const {
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (columns_[i].name == name) return i;
    return kAbsent;
}

// The header's names are its fields [first, end): a leading unnamed field is pandas' index
// column and trailing unnamed fields are a spreadsheet's empty columns.
static std::pair<std::size_t, std::size_t> namedRange(const std::vector<std::string_view>& fields) {
    // Example: ",lpp,cb,," splits into five fields; end stops at 3 and the start is 1, so the
    // names are lpp and cb. end never drops below 1.
    std::size_t end = fields.size();
    while (end > 1 && fields[end - 1].empty()) --end;
    return {end > 1 && fields.front().empty() ? 1 : 0, end};
}

// Whether a commented line, split into fields_, is the header. Every name a column (those
// refused included), or every required column named: then the header's own checks name
// what is wrong with it. A comment that starts with a column's name ("# lpp, in m") is
// neither.
bool CasesReader::namesColumns() const {
    const auto [first, end] = namedRange(fields_);
    std::vector<char> named(columns_.size(), 0);
    bool allColumns = true;
    for (std::size_t f = first; f < end; ++f) {
        const std::size_t column = columnOf(fields_[f]);
        if (column == kAbsent)
            allColumns = false;
        else
            named[column] = 1;
    }
    bool anyRequired = false, everyRequired = true;
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (!columns_[i].required) continue;
        anyRequired = true;
        everyRequired = everyRequired && named[i];
    }
    // anyRequired keeps a list with no required columns from counting as having every required
    // column named.
    return allColumns || (anyRequired && everyRequired);
}

void CasesReader::readHeader() {
    // A byte order mark is looked for in text given up front or, for a descriptor, in the first
    // block read.
    if (std::string_view(buffer_).starts_with(kUtf8ByteOrderMark) ||
        (!atEnd_ && fill() && std::string_view(buffer_).starts_with(kUtf8ByteOrderMark)))
        start_ += kUtf8ByteOrderMark.size();
    std::string_view line;
    while (true) {
        // Input with no non-blank line that is not a comment, empty input included, fails here.
        if (!readLine(line)) lineError("no header line naming the columns");
        std::string_view content = trimBlanks(line);
        if (content.empty()) continue;
        if (content.front() == '#') {
            // A comment, unless it names the columns as numpy's savetxt writes them.
            content = trimBlanks(content.substr(1));
            // A commented line is split only to test it. If it names the columns, the text after #
            // is split again below as the header.
            if (splitQuotedFields(content, ',', fields_) != FieldError::None || !namesColumns()) continue;
        }
        splitFields(content);
        break;
    }
    // A whole header in one field that holds a semicolon is taken as a semicolon-separated export.
    if (fields_.size() == 1 && fields_.front().find(';') != std::string_view::npos)
        lineError(
            "the fields are separated by semicolons; export the file as CSV with commas "
            "between fields and a point as decimal separator");
    // fieldCount_ counts trailing unnamed fields and namedFields_ stops before them; a row may
    // have either count.
    fieldCount_ = fields_.size();
    const auto [first, end] = namedRange(fields_);
    namedFields_ = end;
    positions_.assign(columns_.size(), kAbsent);
    // Fields before first, a leading index column, and fields from namedFields_ on are never
    // mapped. Every position is therefore below namedFields_ and exists in a row of either
    // accepted length.
    for (std::size_t f = first; f < namedFields_; ++f) {
        const std::size_t column = columnOf(fields_[f]);
        // An empty name inside the named range, as in "lpp,,cb", cannot be a spreadsheet's
        // trailing column, so it is refused.
        if (fields_[f].empty())
            lineError("field " + std::to_string(f + 1) + " of the header has no name");
        if (column == kAbsent) {
            std::string known;
            for (const CasesColumn& c : columns_)
                if (c.refusal.empty()) known += (known.empty() ? "" : ",") + std::string(c.name);
            lineError("unknown column " + quoteForMessage(fields_[f]) + " (the columns are " +
                      known + ")");
        }
        if (positions_[column] != kAbsent)
            lineError("column " + std::string(fields_[f]) + " given twice");
        positions_[column] = f;
    }
    // A present column with a group needs every column of that group present; with bk-length
    // alone, the error names bk-breadth.
    for (std::size_t i = 0; i < columns_.size(); ++i) {
        if (columns_[i].required && positions_[i] == kAbsent)
            lineError("no column " + std::string(columns_[i].name));
        if (columns_[i].group.empty() || positions_[i] == kAbsent) continue;
        for (std::size_t j = 0; j < columns_.size(); ++j)
            if (columns_[j].group == columns_[i].group && positions_[j] == kAbsent)
                lineError("column " + std::string(columns_[i].name) + " without column " +
                          std::string(columns_[j].name) + ": give both or neither");
    }
    // A refused column is reported at the header, before any row, with its own refusal text.
    for (std::size_t i = 0; i < columns_.size(); ++i)
        if (!columns_[i].refusal.empty() && positions_[i] != kAbsent)
            rowError(i, columns_[i].refusal);
    values_.assign(columns_.size(), 0.0);
    filled_.assign(columns_.size(), 0);
}

bool CasesReader::next() {
    std::string_view line;
    while (readLine(line)) {
        const std::string_view content = trimBlanks(line);
        // Blank and comment lines between rows are skipped; line_ still counts them, so error
        // messages keep the file's line numbers.
        if (content.empty() || content.front() == '#') continue;
        splitFields(content);
        // A row of empty fields is how spreadsheets write a blank line.
        if (std::all_of(fields_.begin(), fields_.end(),
                        [](std::string_view f) { return f.empty(); }))
            continue;
        // Example: the header "lpp,cb,," has fieldCount_ 4 and namedFields_ 2, so rows of 2 or 4
        // fields are taken and a row of 3 is refused.
        if (fields_.size() != fieldCount_ && fields_.size() != namedFields_)
            lineError(std::to_string(fields_.size()) + " fields where the header has " +
                      std::to_string(fieldCount_));
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            // Each column is reset first, so an absent or empty field reads as 0 and unfilled,
            // never as the previous row's value.
            values_[i] = 0.0;
            filled_[i] = 0;
            if (positions_[i] == kAbsent) continue;
            const std::string_view field = fields_[positions_[i]];
            if (field.empty()) {
                // An empty optional field stays 0 and unfilled.
                if (columns_[i].required) rowError(i, "empty field");
                continue;
            }
            // parseNumber writes into values_[i], and every failing branch ends in rowError, which
            // throws; filled_ is set only for a parsed number.
            switch (parseNumber(field, values_[i])) {
                case NumberError::None:
                    break;
                case NumberError::NotFinite:
                    rowError(i, quoteForMessage(field) + " is not a finite number");
                default:
                    // Commas separate fields, so a comma inside one must have been quoted; it is
                    // taken as a decimal comma.
                    if (field.find(',') != std::string_view::npos)
                        rowError(i, quoteForMessage(field) +
                                        " has a decimal comma; export the file with a point as "
                                        "decimal separator");
                    rowError(i, quoteForMessage(field) + " is not a decimal number");
            }
            filled_[i] = 1;
        }
        // Group checks run after every field of the row is parsed; an empty field beside a filled
        // one of its group is refused at the empty column.
        for (std::size_t i = 0; i < columns_.size(); ++i) {
            if (columns_[i].group.empty() || positions_[i] == kAbsent || filled_[i]) continue;
            for (std::size_t j = 0; j < columns_.size(); ++j)
                if (columns_[j].group == columns_[i].group && filled_[j])
                    rowError(i, std::string("empty while ") + std::string(columns_[j].name) +
                                    " is filled; fill both or neither");
        }
        return true;
    }
    return false;
}

}  // namespace rolldamp::io
