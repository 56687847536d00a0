// The browser test's reference for a case at speed, which rolldamp-sweep does not take
// yet: the damping library built natively (system C++ library and libm), for options named
// as the library's table of inputs names them.
//   native_case --lpp 150 ... [--bk-length X --bk-breadth Y] [--speed U | --froude Fn]
//               [--gm G] [--rho R]
// prints "<name> <shortest double>" for every result column (kResultColumns, the hull lift
// BLHAT among them), then "warnings <caseWarnings>". A Froude number is turned into a speed
// as every front end turns it, with shipSpeed.

#include <cmath>
#include <cstdio>
#include <string>
#include <string_view>

#include "rolldamp/case_results.h"
#include "rolldamp/damping.h"
#include "rolldamp/inputs.h"
#include "web/test/native_numbers.h"

int main(int argc, char** argv) {
    using rolldamp::Input;
    rolldamp::Particulars p;
    rolldamp::DimensionalSettings settings;
    double froude = std::nan("");
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view option = argv[i];
        const auto input = option.starts_with("--") ? rolldamp::inputNamed(option.substr(2))
                                                    : std::nullopt;
        if (!input) {
            std::fprintf(stderr, "native_case: unknown option %s\n", argv[i]);
            return 2;
        }
        const double value = numberArgument("native_case", argv[i + 1]);
        const std::size_t index = rolldamp::indexOf(*input);
        if (index < rolldamp::kParticularCount) {
            p.*rolldamp::kParticularFields[index] = value;
            if (index >= rolldamp::kFirstBilgeKeelInput) p.hasBilgeKeels = true;
        } else if (*input == Input::Speed) {
            p.speed = value;
        } else if (*input == Input::Froude) {
            froude = value;
        } else if (*input == Input::MetacentricHeight) {
            settings.metacentricHeight = value;
        } else if (*input == Input::WaterDensity) {
            settings.waterDensity = value;
        } else {
            std::fprintf(stderr, "native_case: %s is not an input of a case\n", argv[i]);
            return 2;
        }
    }
    if (!std::isnan(froude)) p.speed = rolldamp::shipSpeed(Input::Froude, froude, p.Lpp).speed;
    const rolldamp::Derived derived = rolldamp::deriveParticulars(p);
    const rolldamp::DampingComponents damping = rolldamp::rollDamping(p, derived);
    const rolldamp::ResultValues values = rolldamp::resultValues(p, derived, damping, settings);
    for (std::size_t i = 0; i < values.size(); ++i)
        std::printf("%.*s %s\n", static_cast<int>(rolldamp::kResultColumns[i].name.size()),
                    rolldamp::kResultColumns[i].name.data(), shortest(values[i]).c_str());
    std::printf("warnings %s\n", rolldamp::caseWarnings(p, derived, damping, settings).c_str());
}
