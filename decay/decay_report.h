#pragma once

#include <string>
#include <vector>

#include "rolldamp/decay.h"

// What the outputs of rolldamp-decay are written from: the analysis and where its records
// came from.
struct DecayReportInput {
    std::vector<std::string> files;  // as named in messages, one per record
    std::string timeColumn, rollColumn;  // of the first file, as its header names them
    bool radians = false;                // the files' roll is in radians
    const rolldamp::DecayInput* input = nullptr;
    const rolldamp::DecayResult* result = nullptr;
};

// The report for reading: the records, the coefficients of the equation's fit and of the
// extinction curve, the fit's quality, the dimensional damping and the comparison with
// the method when the ship is given, the warnings. Six significant digits; --json carries
// every digit.
std::string formatDecayReport(const DecayReportInput& report);

// Every result as one JSON object, under rolldamp-fit's names where the quantity is the
// same; numbers in their shortest round-trip form.
std::string decayJson(const DecayReportInput& report);

// An SVG chart: each record with the fitted solution and its extremes marked, and the
// extinction curve (the measured points, the fitted curve and, with the ship, the method's
// prediction).
std::string decaySvg(const DecayReportInput& report);
