#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "rolldamp/io/cases_reader.h"
#include "rolldamp/io/csv_rows.h"
#include "rolldamp/io/output_file.h"
#include "rolldamp/io/value_set.h"
#include "rolldamp/damping.h"

// One run of rolldamp-sweep, as the command line asked for it: either every combination
// of the values given for the particulars, or the ships of a cases file.
// The inputs a sweep varies, in the output's column order and the nesting order (the last
// varying fastest): the particulars, in the order of kInputs, then the ship's speed given
// as --speed or --froude (kSpeedInput).
inline constexpr std::size_t kSpeedInput = rolldamp::kParticularCount;
inline constexpr std::size_t kSweptInputCount = kSpeedInput + 1;

struct SweepRequest {
    std::array<rolldamp::io::ValueSet, kSweptInputCount>
        values;                                        // per swept input; unused for cases
    // The speed's form: Input::Speed or Input::Froude. The speed columns are written whenever
    // a speed was given (--speed, --froude, or a speed or froude column), whatever its value,
    // so that a script looping over speeds gets one shape of CSV, at rest too; the chart
    // stacks the lift only when some run is at a speed other than 0.
    rolldamp::Input speedForm = rolldamp::Input::Speed;
    bool speedGiven = false;                           // --speed or --froude given
    bool withSpeed = false;                            // the speed columns are written
    bool atSpeed = false;                              // some --speed or --froude is not 0
    bool withBilgeKeel = false;                        // the sweep's bilge keel columns given
    std::unique_ptr<rolldamp::io::CasesReader> cases;  // set for --cases, its header read
    // The files named, each resolved once, when the command line is read: the file the
    // checks looked at is the file written.
    std::optional<rolldamp::io::OutputTarget> output;  // the CSV's; none: standard output
    std::optional<rolldamp::io::OutputTarget> chart;   // none: no chart
    rolldamp::io::DimensionalSettings dimensional;
};

// The library's entry of swept input c: kInputs[c], or the speed's form.
const rolldamp::InputName& sweptInput(const SweepRequest& request, std::size_t c);

// The number of rows a sweep produces (0 for a cases file, read as it goes); the count
// saturates just above kMaxCombinations, so a count above it means "too many".
std::uint64_t rowCount(const SweepRequest& request);

// The columns of a sweep that take more than one value.
std::vector<std::size_t> varyingColumns(const SweepRequest& request);

// Computes every row with deriveParticulars and rollDamping and streams it out, a cases
// file one row at a time; writes the chart when one is asked for (the request has then
// exactly one varying column). Nothing named is left behind unless the whole run
// succeeds. Throws OutputError when an output cannot be written and InputError for a
// malformed row of a cases file.
void runSweep(SweepRequest& request);
