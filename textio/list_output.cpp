#include "textio/list_output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>

#include "textio/call_stack.h"
#include "textio/fatal_error.h"

namespace {

// A fixed-notation number is right-aligned in the first 19 bytes of its field and
// followed by 5 blanks, where the exponent form keeps its "E+nnn".
constexpr int kFixedWidth = 19;
constexpr int kFixedDigits = 15;
constexpr int kExponentDigits = 16;

std::string rightAligned(std::string_view text, int width) {
    std::string field(static_cast<std::size_t>(width) - text.size(), ' ');
    field += text;
    return field;
}

std::string padded(std::string field) {
    field.resize(kRealFieldWidth, ' ');
    return field;
}

// The significant digits of x (without sign or point) and the power of ten of the
// first one, rounded to `digits` significant digits by to_chars: exact binary value,
// ties to even.
struct DecimalDigits {
    std::string digits;
    int exponent = 0;
};

DecimalDigits decimalDigits(double x, int digits) {
    char buffer[64];
    const auto [end, ec] =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(x), std::chars_format::scientific,
                      digits - 1);
    (void)ec;  // 64 bytes hold any double with 16 digits
    const std::string_view text(buffer, static_cast<std::size_t>(end - buffer));
    // text is "d.ddd...e+XX"
    const std::size_t e = text.find('e');
    DecimalDigits result;
    result.digits.push_back(text[0]);
    if (e > 2) result.digits.append(text.substr(2, e - 2));
    std::from_chars(text.data() + e + (text[e + 1] == '+' ? 2 : 1), text.data() + text.size(),
                    result.exponent);
    return result;
}

std::string fixedField(bool negative, const DecimalDigits& rounded) {
    // 15 significant digits with the point placed by the exponent (-1..14); the point is
    // written even when no digit follows it ("999999999999999.").
    std::string text = negative ? "-" : "";
    if (rounded.exponent < 0) {
        text += "0.";
        text += rounded.digits;
    } else {
        const auto integerDigits = static_cast<std::size_t>(rounded.exponent) + 1;
        text += rounded.digits.substr(0, integerDigits);
        text += '.';
        text += rounded.digits.substr(integerDigits);
    }
    return padded(rightAligned(text, kFixedWidth));
}

std::string exponentField(bool negative, const DecimalDigits& shown) {
    std::string text = negative ? "-" : "";
    text += shown.digits[0];
    text += '.';
    text += shown.digits.substr(1);
    text += 'E';
    text += shown.exponent < 0 ? '-' : '+';
    const int magnitude = std::abs(shown.exponent);  // at most 324
    text += static_cast<char>('0' + magnitude / 100);
    text += static_cast<char>('0' + magnitude / 10 % 10);
    text += static_cast<char>('0' + magnitude % 10);
    return rightAligned(text, kRealFieldWidth);
}

// Builds the records of one statement and hands each to `emit` as soon as it is complete.
class RecordBuilder {
public:
    template <typename Emit>
    void run(std::span<const ListItem> items, Emit&& emit) {
        startRecord(true);
        for (const ListItem& item : items) {
            if (item.kind == ListItem::Kind::text) {
                placeText(item.text, emit);
            } else {
                placeReal(item.real, emit);
            }
        }
        if (record_.empty() && recordStart_) record_ += ' ';
        emit(record_);
    }

private:
    enum class LastKind { none, text, real };

    int spaceLeft() const { return kRecordLength - static_cast<int>(record_.size()); }

    void startRecord(bool statementStart) {
        record_.clear();
        if (statementStart) recordStart_ = true;
        lastKind_ = LastKind::none;
    }

    template <typename Emit>
    void placeText(std::string_view text, Emit& emit) {
        const int length = static_cast<int>(text.size());
        // The leading blank goes in only when the text fits after it, so that a text of
        // a whole record's length is not pushed past the record by its own blank.
        if (recordStart_ && length < spaceLeft()) {
            record_ += ' ';
            recordStart_ = false;
        } else if (lastKind_ == LastKind::real && spaceLeft() > 0) {
            if (length + 1 > spaceLeft()) {
                newRecord(emit);
            } else {
                record_ += ' ';
            }
        }
        // The program's texts always fit (the longest is 73 bytes and no text follows a
        // number). Should one not fit, it moves to a new record, and a text longer than
        // a whole record is cut into records of 80 bytes: no record ever exceeds 80.
        if (length > spaceLeft() && !record_.empty()) newRecord(emit);
        while (static_cast<int>(text.size()) > spaceLeft()) {
            const auto chunk = static_cast<std::size_t>(spaceLeft());
            record_.append(text.substr(0, chunk));
            text.remove_prefix(chunk);
            newRecord(emit);
        }
        record_.append(text);
        recordStart_ = false;
        lastKind_ = LastKind::text;
    }

    template <typename Emit>
    void placeReal(double x, Emit& emit) {
        if (spaceLeft() < kRealFieldWidth) newRecord(emit);
        record_ += formatListReal(x);
        recordStart_ = false;
        lastKind_ = LastKind::real;
    }

    template <typename Emit>
    void newRecord(Emit& emit) {
        emit(record_);
        startRecord(false);
    }

    std::string record_;
    bool recordStart_ = true;
    LastKind lastKind_ = LastKind::none;
};

}  // namespace

std::string formatListReal(double x) {
    if (std::isnan(x)) return padded(" NaN");
    if (std::isinf(x)) return padded(x < 0 ? " -Infinity" : " Infinity");
    // Both zeros: no sign, and the exponent form, as zero is below 0.1.
    if (x == 0.0) return exponentField(false, {std::string(kExponentDigits, '0'), 0});

    const bool negative = std::signbit(x);
    // The notation is chosen on the value rounded to 15 digits, so 0.09999999999999999
    // (0.100000000000000) is fixed and 999999999999999.5 (1.00000000000000E+15) is not.
    const DecimalDigits rounded = decimalDigits(x, kFixedDigits);
    if (rounded.exponent >= -1 && rounded.exponent < kFixedDigits) {
        return fixedField(negative, rounded);
    }
    return exponentField(negative, decimalDigits(x, kExponentDigits));
}

std::vector<std::string> listRecords(std::span<const ListItem> items) {
    std::vector<std::string> records;
    RecordBuilder().run(items, [&](const std::string& record) { records.push_back(record); });
    return records;
}

void writeList(TextUnit& unit, std::initializer_list<ListItem> items) {
    RoutineScope scope("writeList");
    RecordBuilder().run(std::span<const ListItem>(items.begin(), items.size()),
                        [&](const std::string& record) { writeRecord(unit, record); });
}

void writeRecord(TextUnit& unit, std::string_view record) {
    if (unit.readOnly) fatalIoError(IoError::writeToReadOnly, unit);

    // One write(2) per record, so that a line is on the screen (or in the file) as soon
    // as it is complete; the loop only finishes a write that the system cut short.
    std::string bytes(record);
    bytes += "\r\n";
    std::string_view pending = bytes;
    while (!pending.empty()) {
        const ssize_t written = ::write(unit.fd, pending.data(), pending.size());
        if (written < 0 && errno == EINTR) continue;
        if (written <= 0) fatalIoError(IoError::writeFailure, unit);
        pending.remove_prefix(static_cast<std::size_t>(written));
    }
}
