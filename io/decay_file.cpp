#include "rolldamp/io/decay_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <numbers>
#include <utility>

#include "rolldamp/io/input_error.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/quoted_fields.h"
#include "rolldamp/io/value_set.h"
#include "rolldamp/number_text.h"

namespace rolldamp::io {

namespace {

constexpr std::string_view kUtf8ByteOrderMark = "\xEF\xBB\xBF";
constexpr std::size_t kMaxLineBytes = 65536;

// The byte order marks of the encodings that are not read, UTF-32's first: its little
// endian mark starts with UTF-16's.
constexpr std::pair<std::string_view, std::string_view> kOtherByteOrderMarks[] = {
    {std::string_view("\xFF\xFE\0\0", 4), "UTF-32LE"},
    {std::string_view("\0\0\xFE\xFF", 4), "UTF-32BE"},
    {"\xFF\xFE", "UTF-16LE"},
    {"\xFE\xFF", "UTF-16BE"},
};

constexpr std::size_t kReadBytes = 1 << 16;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// The separator a header (or a first row) uses, looking outside quotes.
char separatorOf(std::string_view line) {
    bool quoted = false, comma = false;
    for (char c : line) {
        if (c == '"') quoted = !quoted;
        if (quoted) continue;
        if (c == '\t') return '\t';
        if (c == ',') comma = true;
    }
    return comma ? ',' : ' ';
}

bool allNumbers(const std::vector<std::string_view>& fields) {
    double value = 0.0;
    return std::all_of(fields.begin(), fields.end(),
                       [&](std::string_view f) { return parseNumber(f, value) == NumberError::None; });
}

std::string lowerCase(std::string_view text) {
    std::string lower(text);
    for (char& c : lower)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return lower;
}

// A column's name as people write it, for matching: lower case, its unit ("[s]", "(deg)")
// and the blanks and underscores before it left out.
std::string baseName(std::string_view name) {
    std::string base = lowerCase(name.substr(0, std::min(name.find_first_of("[("), name.size())));
    while (!base.empty() && (isBlank(base.back()) || base.back() == '_')) base.pop_back();
    return base;
}

bool isDigits(std::string_view text) {
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// The field of the column named like one of `names` (its base name is one, or starts with
// one followed by a blank or an underscore: "time_s", "Time stamp").
std::size_t findDefault(const std::vector<std::string>& names, std::initializer_list<std::string_view> wanted) {
    for (std::size_t i = 0; i < names.size(); ++i) {
        const std::string base = baseName(names[i]);
        for (std::string_view w : wanted)
            if (base == w || (base.starts_with(w) && base.size() > w.size() &&
                              (base[w.size()] == ' ' || base[w.size()] == '_')))
                return i;
    }
    return kNone;
}

bool isNameSeparator(char c) { return c == ' ' || c == '_' || c == '-' || c == '.'; }

// The words of a name, split at blanks, underscores, hyphens and points.
std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    std::size_t at = 0;
    while (at < text.size()) {
        while (at < text.size() && isNameSeparator(text[at])) ++at;
        std::size_t end = at;
        while (end < text.size() && !isNameSeparator(text[end])) ++end;
        if (end > at) words.push_back(text.substr(at, end - at));
        at = end;
    }
    return words;
}

// The unit a column's name gives, lower case: in brackets ("Roll [deg]", "roll (rad)"), or
// else its last word ("roll_deg", "phi rad").
std::string unitOf(std::string_view name) {
    const std::size_t open = name.find_first_of("[(");
    if (open != std::string_view::npos) {
        std::string_view unit = name.substr(open + 1);
        unit = unit.substr(0, std::min(unit.find_first_of("])"), unit.size()));
        return lowerCase(trimBlanks(unit));
    }
    const std::string base = lowerCase(name);
    const std::vector<std::string_view> words = wordsOf(base);
    return words.size() > 1 ? std::string(words.back()) : std::string();
}

enum class AngleUnit { None, Degrees, Radians };

AngleUnit angleUnitOf(std::string_view unit) {
    for (std::string_view degrees : {"deg", "degs", "degree", "degrees", "\xC2\xB0"})
        if (unit == degrees) return AngleUnit::Degrees;
    for (std::string_view radians : {"rad", "rads", "radian", "radians"})
        if (unit == radians) return AngleUnit::Radians;
    return AngleUnit::None;
}

// What a column's name says of it as the roll angle: the name itself ("roll", "phi",
// "Roll [deg]", "roll_rad"), a name that starts with it ("roll angle", "phi_port"), or a
// derivative of the roll ("Roll rate [deg/s]", "phi_dot", "rollrate"), which a logger
// records beside the angle and which must never be taken for it.
enum class RollName { None, Exact, Prefixed, Rate };

RollName rollNameOf(std::string_view name) {
    static constexpr std::string_view kRateWords[] = {"rate",  "dot", "vel",   "velocity",
                                                      "speed", "acc", "accel", "acceleration"};
    const auto startsWithRateWord = [](std::string_view text) {
        return std::any_of(std::begin(kRateWords), std::end(kRateWords),
                           [&](std::string_view word) { return text.starts_with(word); });
    };
    const std::string base = baseName(name);
    for (std::string_view stem : {"roll", "phi"}) {
        if (!base.starts_with(stem)) continue;
        const std::string_view rest = std::string_view(base).substr(stem.size());
        if (!rest.empty() && !isNameSeparator(rest.front())) {  // "rollrate", "phidot", "rolling"
            if (startsWithRateWord(rest)) return RollName::Rate;
            continue;
        }
        const std::vector<std::string_view> words = wordsOf(rest);
        const bool rateWord = std::any_of(words.begin(), words.end(), [](std::string_view word) {
            return std::find(std::begin(kRateWords), std::end(kRateWords), word) != std::end(kRateWords);
        });
        if (rateWord || unitOf(name).find('/') != std::string::npos) return RollName::Rate;
        if (words.empty() || (words.size() == 1 && angleUnitOf(words[0]) != AngleUnit::None)) return RollName::Exact;
        return RollName::Prefixed;
    }
    return RollName::None;
}

// "'a'", "'a' or 'b'", "'a', 'b' or 'c'" (with `last` "and": "'a' and 'b'").
std::string quotedList(const std::vector<std::string>& names, const std::vector<std::size_t>& fields,
                       std::string_view last) {
    std::string list;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) list += i + 1 == fields.size() ? " " + std::string(last) + " " : ", ";
        list += quoteForMessage(names[fields[i]]);
    }
    return list;
}

}  // namespace

DecayFileParser::DecayFileParser(std::string fileName, DecayColumnChoice choice)
    : fileName_(std::move(fileName)), choice_(std::move(choice)) {}

void DecayFileParser::fail(const std::string& what) const {
    throw InputError(fileName_ + ':' + std::to_string(std::max<std::size_t>(line_, 1)) + ": " + what);
}

void DecayFileParser::feed(std::string_view bytes) {
    std::size_t at = 0;
    if (pendingCR_ && !bytes.empty()) {
        if (bytes.front() == '\n') at = 1;
        pendingCR_ = false;
    }
    while (at < bytes.size()) {
        std::size_t end = bytes.find_first_of("\r\n", at);
        if (end == std::string_view::npos) {
            if (pending_.size() + bytes.size() - at > kMaxLineBytes) {
                ++line_;
                fail("line longer than 65536 bytes");
            }
            pending_.append(bytes.substr(at));
            return;
        }
        if (pending_.empty()) {
            line(bytes.substr(at, end - at));
        } else {
            pending_.append(bytes.substr(at, end - at));
            line(pending_);
            pending_.clear();
        }
        if (bytes[end] == '\r') {
            if (end + 1 == bytes.size())
                pendingCR_ = true;
            else if (bytes[end + 1] == '\n')
                ++end;
        }
        at = end + 1;
    }
}

rolldamp::DecayRecord DecayFileParser::finish() {
    if (!pending_.empty()) {
        const std::string last = std::move(pending_);
        pending_.clear();
        line(last);
    }
    if (separator_ == 0) fail("no header line naming the columns, and no samples");
    if (record_.time.empty()) fail("no samples after the header");
    return std::move(record_);
}

void DecayFileParser::split(std::string_view content) {
    if (const FieldError error = splitQuotedFields(content, separator_, fields_); error != FieldError::None)
        fail(std::string(fieldErrorText(error)));
}

void DecayFileParser::line(std::string_view text) {
    ++line_;
    if (text.size() > kMaxLineBytes) fail("line longer than 65536 bytes");
    if (line_ == 1) {
        for (const auto& [mark, encoding] : kOtherByteOrderMarks)
            if (text.starts_with(mark))
                fail("the file is " + std::string(encoding) + " text (by its byte order mark); convert it to " +
                     "UTF-8 or ASCII, e.g. iconv -f " + std::string(encoding) + " -t UTF-8 FILE > NEW");
        if (text.starts_with(kUtf8ByteOrderMark)) text.remove_prefix(kUtf8ByteOrderMark.size());
    }
    // UTF-16 and UTF-32 without a byte order mark: every ASCII character comes with zero
    // bytes, which no text of a logger holds.
    if (separator_ == 0 && text.find('\0') != std::string_view::npos)
        fail("the line holds zero bytes, as UTF-16 or UTF-32 text does; convert the file to UTF-8 or "
             "ASCII (iconv -f ENCODING -t UTF-8)");
    std::string_view content = trimBlanks(text);
    if (content.empty()) return;
    if (content.front() == '#') {
        if (separator_ == 0) {
            // Perhaps the names of a file without a header, as numpy's savetxt writes them.
            content = trimBlanks(content.substr(1));
            lastComment_.clear();
            if (splitQuotedFields(content, separatorOf(content), fields_) == FieldError::None)
                for (std::string_view field : fields_) lastComment_.emplace_back(field);
        }
        return;
    }
    if (separator_ == 0) {
        separator_ = separatorOf(content);
        split(content);
        if (fields_.size() == 1 && content.find(';') != std::string_view::npos)
            fail("the fields are separated by semicolons; export the file with commas, tabs or "
                 "blanks between fields and a point as decimal separator");
        const bool named = !allNumbers(fields_);
        header(fields_, named);
        if (named) return;
    }
    split(content);
    // A row of empty fields is how spreadsheets write a blank line.
    if (std::all_of(fields_.begin(), fields_.end(), [](std::string_view f) { return f.empty(); })) return;
    sample(fields_);
}

void DecayFileParser::header(const std::vector<std::string_view>& fields, bool named) {
    std::vector<std::string> names;
    if (named)
        for (std::string_view field : fields) names.emplace_back(field);
    else if (lastComment_.size() == fields.size())
        names = lastComment_;
    while (names.size() > 1 && names.back().empty()) names.pop_back();  // spreadsheets' trailing columns
    fieldCount_ = named ? names.size() : fields.size();

    auto listed = [&] {
        std::string list;
        for (std::size_t i = 0; i < names.size(); ++i)
            list += (i ? ", " : "") + quoteForMessage(names[i]);
        return names.empty() ? std::string("no names") : list;
    };
    auto chosen = [&](const std::string& choice, std::string_view what) -> std::size_t {
        if (isDigits(choice)) {
            std::size_t number = 0;
            for (char c : choice) number = std::min<std::size_t>(number * 10 + static_cast<std::size_t>(c - '0'), 1u << 30);
            if (number < 1 || number > fieldCount_)
                fail("no column " + choice + " for the " + std::string(what) + ": the file has " +
                     std::to_string(fieldCount_) + " columns");
            return number - 1;
        }
        for (std::size_t i = 0; i < names.size(); ++i)
            if (names[i] == choice) return i;
        for (std::size_t i = 0; i < names.size(); ++i)
            if (lowerCase(names[i]) == lowerCase(choice)) return i;
        fail("no column named " + quoteForMessage(choice) + " for the " + std::string(what) +
             " (the columns are " + listed() + ")");
    };
    if (fieldCount_ < 2) fail("one column only; a record needs a time and a roll column");
    timeField_ = choice_.time.empty() ? findDefault(names, {"time", "t"}) : chosen(choice_.time, "time");
    rollField_ = choice_.roll.empty() ? defaultRoll(names) : chosen(choice_.roll, "roll");
    if (timeField_ == kNone) timeField_ = rollField_ == 0 ? 1 : 0;
    if (rollField_ == kNone) rollField_ = timeField_ == 1 ? 0 : (timeField_ == 0 ? 1 : 0);
    if (timeField_ == rollField_)
        fail("the time and the roll would be the same column " + std::to_string(timeField_ + 1) +
             "; " + std::string(choice_.words.chooseBoth));
    auto nameOf = [&](std::size_t field) {
        return field < names.size() && !names[field].empty() ? names[field] : "column " + std::to_string(field + 1);
    };
    timeName_ = nameOf(timeField_);
    rollName_ = nameOf(rollField_);
    // A roll read in another unit than its name gives is 57 times too large or too small,
    // and the damping with it: a decay from 0.3 rad read in degrees has no extreme above the
    // minimum amplitude, one from 3 deg read in radians starts at 172 deg.
    const AngleUnit unit = rollField_ < names.size() ? angleUnitOf(unitOf(names[rollField_])) : AngleUnit::None;
    if (unit == AngleUnit::Radians && !choice_.radians)
        fail("the roll column " + quoteForMessage(rollName_) +
             " is in radians by its name, and would be read in degrees; " +
             std::string(choice_.words.giveRadians));
    if (unit == AngleUnit::Degrees && choice_.radians)
        fail("the roll column " + quoteForMessage(rollName_) +
             " is in degrees by its name, and " + std::string(choice_.words.dropRadians));
}

// The roll column by the names: the one named for the roll itself, else the one name that
// starts like it, else none (the first two columns are taken). A choice between names alike,
// or a header that names only the roll's rates, is the user's: a rate analysed as the angle
// gives a damping twice too large without a sign of it.
std::size_t DecayFileParser::defaultRoll(const std::vector<std::string>& names) const {
    std::vector<std::size_t> exact, prefixed, rates;
    for (std::size_t i = 0; i < names.size(); ++i) switch (rollNameOf(names[i])) {
            case RollName::Exact:
                exact.push_back(i);
                break;
            case RollName::Prefixed:
                prefixed.push_back(i);
                break;
            case RollName::Rate:
                rates.push_back(i);
                break;
            case RollName::None:
                break;
        }
    const std::vector<std::size_t>& candidates = exact.empty() ? prefixed : exact;
    if (candidates.size() == 1) return candidates.front();
    const std::string how = "; " + std::string(choice_.words.chooseRoll);
    if (candidates.size() > 1) fail("the roll could be column " + quotedList(names, candidates, "or") + how);
    if (!rates.empty())
        fail(quotedList(names, rates, "and") + (rates.size() == 1 ? " names a rate" : " name rates") +
             " of the roll, not the roll angle" + how);
    return kNone;
}

void DecayFileParser::sample(const std::vector<std::string_view>& fields) {
    const std::size_t needed = std::max(timeField_, rollField_) + 1;
    if (fields.size() < needed)
        fail(std::to_string(fields.size()) + (fields.size() == 1 ? " field" : " fields") + " where the " +
             (timeField_ > rollField_ ? "time" : "roll") + " is field " + std::to_string(needed));
    auto number = [&](std::size_t field, const std::string& name) {
        const std::string_view text = fields[field];
        double value = 0.0;
        const std::string where =
            "field " + std::to_string(field + 1) + " (" + escapeForMessage(name, 60) + "): ";
        switch (parseNumber(text, value)) {
            case NumberError::None:
                return value;
            case NumberError::Empty:
                fail(where + "empty");
            case NumberError::NotFinite:
                fail(where + quoteForMessage(text) + " is not a finite number");
            default:
                if (text.find(',') != std::string_view::npos)
                    fail(where + quoteForMessage(text) +
                         " has a decimal comma; export the file with a point as decimal separator");
                fail(where + quoteForMessage(text) + " is not a decimal number");
        }
    };
    const double time = number(timeField_, timeName_);
    double roll = number(rollField_, rollName_);
    if (choice_.radians) roll *= 180.0 / std::numbers::pi;
    if (!record_.time.empty() && !(time > record_.time.back()))
        fail("the time " + rolldamp::shortestText(time) + " does not follow " +
             rolldamp::shortestText(record_.time.back()) + " of the sample before; times must increase");
    if (!std::isfinite(roll) || std::fabs(roll) > 180.0)
        fail("the roll " + std::string(fields[rollField_]) +
             (choice_.radians ? " rad lies beyond pi" : " deg lies beyond 180 deg") +
             ", so it is no roll angle" +
             (choice_.radians ? "" : " in degrees (" + std::string(choice_.words.radiansIfSo) + ")"));
    record_.time.push_back(time);
    record_.rollDeg.push_back(roll);
}

DecayFile readDecayFile(const std::string& path, const DecayColumnChoice& choice, std::string_view option) {
    const bool standardInput = path == "-";
    const int fd = standardInput ? STDIN_FILENO : ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        throw InputError(std::string(option) + ": cannot read " + quoteForMessage(path) + ": " +
                         std::strerror(errno));
    struct Closer {
        int fd;
        bool owned;
        ~Closer() {
            if (owned) close(fd);
        }
    } closer{fd, !standardInput};
    DecayFileParser parser(standardInput ? "<stdin>" : escapeForMessage(path), choice);
    std::string buffer(kReadBytes, '\0');
    while (true) {
        ssize_t n = 0;
        do n = read(fd, buffer.data(), buffer.size());
        while (n < 0 && errno == EINTR);
        if (n < 0)
            throw InputError(std::string(option) + ": cannot read " + quoteForMessage(path) + ": " +
                             std::strerror(errno));
        if (n == 0) break;
        parser.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n)));
    }
    DecayFile file;
    file.record = parser.finish();
    file.timeName = parser.timeName();
    file.rollName = parser.rollName();
    return file;
}

}  // namespace rolldamp::io
