/*
 * Turns the text of the fit-range and amplitudes options into fit inputs. Each function throws
 * FitUsageError naming its option when the text is refused.
 */
#include "fit/fit_settings.h"

#include <cstdint>
#include <limits>

#include "fit/fit_request.h"
#include "rolldamp/io/message_text.h"
#include "rolldamp/io/ship_options.h"
#include "rolldamp/io/value_set.h"

using rolldamp::Input;
using rolldamp::io::optionName;

void readFitRange(const std::string& text, rolldamp::FitInput& input) {
    const std::string_view view = text;
    const std::size_t colon = view.find(':');
    using rolldamp::io::parseNumber;
    // Exactly one colon is accepted, with a number on each side: "2:30" gives 2 and 30, while "30"
    // and "2:30:40" are refused.
    if (colon == std::string_view::npos || view.find(':', colon + 1) != std::string_view::npos ||
        parseNumber(view.substr(0, colon), input.fitFromDeg) != rolldamp::io::NumberError::None ||
        parseNumber(view.substr(colon + 1), input.fitToDeg) != rolldamp::io::NumberError::None)
        throw FitUsageError(optionName(Input::FitRange) + ": " +
                            rolldamp::io::quoteForMessage(text) +
                            " is not a range FROM:TO of roll amplitudes in degrees, such as 2:30");
}

std::vector<double> readAmplitudes(const std::string& text) {
    // Refused before the list is made, which a range could make of any length: a range of
    // more values than a sweep takes is past the table's limit too.
    const rolldamp::io::ValueSetParse parse = rolldamp::io::parseValueSet(text);
    // TooManyValues has no count, so it is passed on as the largest uint64.
    // findInvalidAmplitudeCount then judges it like any over-long list.
    const bool tooMany = parse.error == rolldamp::io::ValueSetError::TooManyValues;
    if (tooMany || parse.error == rolldamp::io::ValueSetError::None)
        if (const auto refused = rolldamp::findInvalidAmplitudeCount(
                tooMany ? std::numeric_limits<std::uint64_t>::max() : parse.values.count))
            throw FitUsageError(rolldamp::io::optionRefusalText(
                rolldamp::io::escapeForMessage(text, 60), *refused));
    // Errors other than the count are reported here, where readOptionValues reads the text under
    // the option's name.
    const rolldamp::io::ValueSet values =
        rolldamp::io::readOptionValues(optionName(Input::Amplitudes), text);
    std::vector<double> amplitudes;
    rolldamp::io::ValueCursor cursor;
    // The value at the cursor is taken before each advance, so the first value is read without
    // advancing.
    do amplitudes.push_back(rolldamp::io::valueAt(values, cursor));
    while (rolldamp::io::advance(values, cursor));
    return amplitudes;
}
