#include "response/response_output.h"

std::string regularWavesSvg(const rolldamp::RollModel&, const rolldamp::RegularWaveResult&,
                            const rolldamp::RegularWaveResult*) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
}
std::string seaStateSvg(const ResponseRequest&, const rolldamp::RollModel&, const rolldamp::SeaStateResult&,
                        const std::vector<double>&) {
    return "<svg xmlns=\"http://www.w3.org/2000/svg\"/>\n";
}
