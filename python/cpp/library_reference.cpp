// The damping library's own results for cases read from standard input, as hex doubles, for
// the Python package's test of bit-equality: the test compares the package's doubles with
// these, computed here by calling the library directly and without the package's loop.
//
// Input, one case per line: lpp lpp-b b-d cb cm og-d roll period bk-length bk-breadth rho
// speed, with "-" for both bilge keel fields of a ship without bilge keels, and the speed
// either in m/s or as "fn=" and a Froude number. Output, one line per case: breadth draft
// omega omegaHat BFHAT BWHAT BEHAT BBKHAT B44HAT B44 BLHAT as hex doubles and the mask of
// ranges in decimal; or "refused NAME REASON" for a non-physical case.

#include <array>
#include <charconv>
#include <cstdlib>
#include <iostream>
#include <sstream>
#include <string>

#include "rolldamp/damping.h"

namespace {

double parsed(const std::string& field) {
    double value = 0.0;
    const auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (error != std::errc() || end != field.data() + field.size()) {
        std::cerr << "library_reference: '" << field << "' is not a number\n";
        std::exit(2);
    }
    return value;
}

std::string hex(double value) {
    std::array<char, 64> text{};
    const auto result =
        std::to_chars(text.data(), text.data() + text.size(), value, std::chars_format::hex);
    return std::string(text.data(), result.ptr);
}

}  // namespace

int main() {
    std::string line;
    while (std::getline(std::cin, line)) {
        std::istringstream fields(line);
        std::array<std::string, 12> f;
        for (std::string& field : f) fields >> field;
        if (!fields) {
            std::cerr << "library_reference: a case needs 12 fields: " << line << '\n';
            return 2;
        }
        rolldamp::Particulars p;
        p.Lpp = parsed(f[0]);
        p.LppOverB = parsed(f[1]);
        p.BOverD = parsed(f[2]);
        p.Cb = parsed(f[3]);
        p.Cm = parsed(f[4]);
        p.OGOverD = parsed(f[5]);
        p.phiDeg = parsed(f[6]);
        p.Tw = parsed(f[7]);
        p.hasBilgeKeels = f[8] != "-";
        if (p.hasBilgeKeels) {
            p.lBKOverLpp = parsed(f[8]);
            p.bBKOverB = parsed(f[9]);
        }
        const double rho = parsed(f[10]);
        const bool froude = f[11].starts_with("fn=");
        const double speed = parsed(froude ? f[11].substr(3) : f[11]);
        p.speed = froude ? rolldamp::speedFromFroude(speed, p.Lpp) : speed;

        if (const auto nonPhysical = rolldamp::findNonPhysical(p)) {
            std::cout << "refused " << nonPhysical->name << ' ' << nonPhysical->reason << '\n';
            continue;
        }
        const rolldamp::Derived d = rolldamp::deriveParticulars(p);
        const rolldamp::DampingComponents c = rolldamp::rollDamping(p, d);
        for (double value : {d.breadth, d.draft, d.omega, d.omegaHat, c.BFHAT, c.BWHAT, c.BEHAT,
                             c.BBKHAT, c.B44HAT, rolldamp::dimensionalDamping(c.B44HAT, p, d, rho),
                             c.BLHAT})
            std::cout << hex(value) << ' ';
        std::cout << rolldamp::outOfRangeMask(p, d) << '\n';
    }
    return 0;
}
