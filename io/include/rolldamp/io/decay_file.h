#pragma once

// Roll decay records as data loggers and spreadsheets export them: text, a header line
// naming the columns, then one sample a line. Fields are separated by commas, by tabs or
// by blanks, whichever the header uses (a tab wins over a comma, a comma over blanks).
// Taken as the cases reader takes its files: a UTF-8 byte order mark, LF, CR LF or CR
// line ends, quoted fields ("Time [s]"), blank lines and lines starting with # are fine.
// A file without a header (its first line all numbers) has its columns by number only,
// unless a # comment line just before it names as many columns (numpy's savetxt).
//
// The parser takes the text in chunks of any size, as it is read, so that a record of a
// few hundred thousand samples is read once and kept only as its two columns. It is plain
// text in and a rolldamp::DecayRecord out, so that the web page parses a dropped file as the
// program does.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/decay.h"

namespace rolldamp::io {

// How a front end's user makes each choice of DecayColumnChoice, for the messages that ask
// for one: rolldamp-decay's options by default; the page names its fields.
struct DecayChoiceWords {
    std::string_view chooseBoth = "choose them with --time and --roll";
    std::string_view chooseRoll = "choose the roll with --roll and its column's name or number";
    std::string_view giveRadians = "give --radians";
    std::string_view dropRadians = "--radians would read it in radians; leave --radians out";
    std::string_view radiansIfSo = "--radians if it is in radians";
};

// Which columns hold the time and the roll, and the roll's unit.
struct DecayColumnChoice {
    // A column's name as in the header, or its number from 1; empty: the default, a column
    // named like "time", "t" or "Time [s]", else the first column; for the roll the column
    // named "roll" or "phi" (with or without a unit: "Roll [deg]", "roll_rad"), else the one
    // column whose name starts so ("Roll angle"), a rate ("Roll rate", "phi_dot") never,
    // else the second column. Several such columns, or only rates, are refused.
    std::string time;
    std::string roll;
    bool radians = false;  // the roll is in radians, not degrees
    DecayChoiceWords words;
};

class DecayFileParser {
public:
    // fileName names the input in messages ("<file>:<line>: ...").
    DecayFileParser(std::string fileName, DecayColumnChoice choice);

    // The next bytes of the file. Throws InputError for a line that is wrong.
    void feed(std::string_view bytes);
    // The end of the file: the record read. Throws InputError for a file without samples.
    rolldamp::DecayRecord finish();

    // After the header: the chosen columns' names as the header gives them ("column 2"
    // in a file without one).
    const std::string& timeName() const { return timeName_; }
    const std::string& rollName() const { return rollName_; }

private:
    void line(std::string_view text);
    void split(std::string_view content);  // into fields_, at separator_
    void header(const std::vector<std::string_view>& fields, bool named);
    std::size_t defaultRoll(const std::vector<std::string>& names) const;
    void sample(const std::vector<std::string_view>& fields);
    [[noreturn]] void fail(const std::string& what) const;

    std::string fileName_;
    DecayColumnChoice choice_;
    std::string pending_;        // the start of a line not yet ended
    bool pendingCR_ = false;     // the last chunk ended with CR: an LF next is its pair
    std::size_t line_ = 0;
    char separator_ = 0;         // ',', '\t' or ' ' (blanks), once the header is read
    std::vector<std::string> lastComment_;  // the fields of the # line just before
    std::size_t fieldCount_ = 0;
    std::size_t timeField_ = 0, rollField_ = 0;
    std::string timeName_, rollName_;
    std::vector<std::string_view> fields_;
    rolldamp::DecayRecord record_;
};

struct DecayFile {
    rolldamp::DecayRecord record;
    std::string timeName, rollName;  // the columns read, as the header names them
};

// Reads a whole record from a file, "-" being standard input (named <stdin>). Throws
// InputError "<option>: cannot read '<path>': <reason>" when it cannot be opened.
DecayFile readDecayFile(const std::string& path, const DecayColumnChoice& choice,
                          std::string_view option);

}  // namespace rolldamp::io
