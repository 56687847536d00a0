#pragma once

#include "rolldamp/damping.h"


#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// A cases file: CSV text with one ship per row. The first line that is neither blank
// nor a comment (#) is the header, naming the columns as the sweep's options are named
// (lpp, lpp-b, b-d, cb, cm, og-d, roll, period, and optionally bk-length and
// bk-breadth) in any order. Each later line holds one plain number per column. A ship
// has bilge keels when both bilge keel fields are filled and none when both are empty
// or the columns are absent.

enum class CasesError {
    None,
    NoHeader,         // no line other than blank lines and comments
    UnknownColumn,    // a header name that is not a particular
    DuplicateColumn,  // a header name given twice
    MissingColumn,    // one of the eight particulars without a column
    FieldCount,       // a row with more or fewer fields than the header
    MalformedNumber,  // a field that is not a finite decimal number
    HalfBilgeKeel,    // one bilge keel field filled, the other empty
};

struct CasesParse {
    std::vector<rolldamp::Particulars> ships;  // entered values only; nothing derived yet
    CasesError error = CasesError::None;
    std::size_t line = 0;    // 1-based line number of the error
    std::string column;      // the column concerned, where there is one
    std::string field;       // the offending text, where there is one
    std::size_t expectedFields = 0, foundFields = 0;  // for FieldCount
};

// Reads the whole text before anything is computed, so that a malformed line further
// down ends the run before any row is written. The roll amplitude is stored as its
// absolute value and the bilge keel answer as 'Y' or 'N', as the dialogue stores them.
CasesParse parseCases(std::string_view text);
