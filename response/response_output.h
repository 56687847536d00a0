#pragma once

// The texts rolldamp-response writes. Numbers in CSV and JSON in their shortest round-trip
// form (a number that is not finite: an empty field, null); reports to six significant
// digits for reading.

#include <string>
#include <vector>

#include "response/response_request.h"

// Regular waves: the CSV of kRegularWaveColumns, one row a period, a row's warnings the
// codes of the model's and its own joined by ';'; the JSON of the model's figures and the
// rows.
std::string regularWavesCsv(const rolldamp::RollModel& model, const rolldamp::RegularWaveResult& result);
std::string regularWavesJson(const rolldamp::RollModel& model, const rolldamp::RegularWaveResult& result);

// A sea state: the report and the JSON of kSeaStateKeys (the optional keys those asked for).
std::string seaStateReport(const ResponseRequest& request, const rolldamp::RollModel& model,
                           const rolldamp::SeaStateResult& result);
std::string seaStateJson(const ResponseRequest& request, const rolldamp::SeaStateResult& result);

// A scatter table: the report (the table, the weighted exceedance, the largest roll), the
// CSV of every state (kSeaStateKeys' numbers, occurrences after the periods) and the JSON.
std::string scatterReport(const ResponseRequest& request, const rolldamp::RollModel& model,
                          const rolldamp::ScatterResult& result);
std::string scatterCsv(const ResponseRequest& request, const rolldamp::ScatterResult& result);
std::string scatterJson(const ResponseRequest& request, const rolldamp::ScatterResult& result);

// SVG charts: the roll amplitude against the wave period (with the given damping, the
// method's curve beside it: method non-null); the wave and roll spectra of a sea state and,
// with the simulation, its first record's histogram against the Gaussian law.
std::string regularWavesSvg(const rolldamp::RollModel& model, const rolldamp::RegularWaveResult& result,
                            const rolldamp::RegularWaveResult* method);
std::string seaStateSvg(const ResponseRequest& request, const rolldamp::RollModel& model,
                        const rolldamp::SeaStateResult& result, const std::vector<double>& recordRad);
