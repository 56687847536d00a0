#pragma once

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "io/cases_reader.h"
#include "io/csv_rows.h"
#include "io/value_set.h"
#include "rolldamp/damping.h"

// One run of rolldamp-sweep, as the command line asked for it: either every combination
// of the values given for the particulars, or the ships of a cases file.
struct SweepRequest {
    std::array<rolldamp::io::ValueSet, rolldamp::kParticularCount>
        values;                                        // per kInputs entry; unused for cases
    bool withBilgeKeel = false;                        // the sweep's bilge keel columns given
    std::unique_ptr<rolldamp::io::CasesReader> cases;  // set for --cases, its header read
    std::string outputPath;                            // empty: standard output
    std::string chartPath;                             // empty: no chart
    rolldamp::io::DimensionalSettings dimensional;
};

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
