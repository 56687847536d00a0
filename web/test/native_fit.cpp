// The browser test's reference for the fitting results: the fit of rolldamp/fit.h built
// natively (system C++ library and libm), for the options the page's address holds.
//   native_fit --lpp 150 ... [--bk-length X --bk-breadth Y] --gm G [--natural-period T] [--rho R]
//              [--speed U]
// prints "<name> <shortest double>" for every quantity of kFitQuantities, then
// "natural_period_estimated true|false", then the HydroDyn blocks.

#include <cstdio>
#include <string>
#include <string_view>

#include "rolldamp/fit.h"
#include "web/test/native_numbers.h"

int main(int argc, char** argv) {
    rolldamp::FitInput input;
    rolldamp::Particulars& p = input.particulars;
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string_view name = argv[i];
        const double value = numberArgument("native_fit", argv[i + 1]);
        if (name == "--lpp")
            p.Lpp = value;
        else if (name == "--lpp-b")
            p.LppOverB = value;
        else if (name == "--b-d")
            p.BOverD = value;
        else if (name == "--cb")
            p.Cb = value;
        else if (name == "--cm")
            p.Cm = value;
        else if (name == "--og-d")
            p.OGOverD = value;
        else if (name == "--bk-length")
            p.hasBilgeKeels = true, p.lBKOverLpp = value;
        else if (name == "--bk-breadth")
            p.hasBilgeKeels = true, p.bBKOverB = value;
        else if (name == "--gm")
            input.metacentricHeight = value;
        else if (name == "--natural-period")
            input.hasNaturalPeriod = true, input.naturalPeriod = value;
        else if (name == "--rho")
            input.waterDensity = value;
        else if (name == "--speed")
            p.speed = value;
        else if (name != "--roll" && name != "--period") {
            std::fprintf(stderr, "native_fit: unknown option %s\n", argv[i]);
            return 2;
        }
    }
    const rolldamp::FitResult fit = rolldamp::fitRollDamping(input);
    for (const rolldamp::FitQuantity& quantity : rolldamp::kFitQuantities)
        std::printf("%.*s %s\n", static_cast<int>(quantity.name.size()), quantity.name.data(),
                    shortest(fit.*quantity.field).c_str());
    std::printf("natural_period_estimated %s\n", fit.naturalPeriodEstimated ? "true" : "false");
    std::fputs(rolldamp::hydroDynDampingBlocks(fit.linearDamping, fit.quadraticDamping).c_str(), stdout);
}
