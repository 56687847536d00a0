#include "io/cases_file.h"

#include <charconv>
#include <cmath>

namespace rolldamp::io {

static_assert([] {
    for (std::size_t c = 0; c < kInputColumns.size(); ++c)
        if (kParticularColumns[c].name != kInputColumns[c].name) return false;
    return true;
}());

std::string shortestText(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    return std::string(text, result.ptr);
}

rolldamp::Particulars shipOfRow(const CasesReader& reader) {
    rolldamp::Particulars ship;
    for (std::size_t c = 0; c < kInputColumns.size(); ++c)
        ship.*kInputColumns[c].field = reader.value(c);
    ship.phiDeg = std::fabs(ship.phiDeg);
    ship.hasBilgeKeels = reader.isFilled(kFirstBilgeKeelColumn);
    if (const auto refused = rolldamp::findNonPhysical(ship)) {
        for (std::size_t c = 0; c < kInputColumns.size(); ++c) {
            if (refused->name != kInputColumns[c].name) continue;
            reader.rowError(c, shortestText(reader.value(c)) + " refused: " +
                                   std::string(refused->name) + ' ' + std::string(refused->reason));
        }
    }
    return ship;
}

}  // namespace rolldamp::io
