// Computes the damping of the method's reference ship through the installed library
// and prints its total, then the natural period the fit estimates for GM 1 m.
#include <rolldamp/damping.h>
#include <rolldamp/fit.h>

#include <cstdio>

int main() {
    rolldamp::Particulars ship;
    ship.Lpp = 100.0;
    ship.LppOverB = 6.0;
    ship.BOverD = 3.0;
    ship.Cb = 0.7;
    ship.Cm = 0.95;
    ship.OGOverD = -0.3;
    ship.phiDeg = 10.0;
    ship.Tw = 10.0;
    ship.hasBilgeKeels = true;
    ship.lBKOverLpp = 0.25;
    ship.bBKOverB = 0.025;
    const rolldamp::DampingComponents damping = rolldamp::rollDamping(ship);
    std::printf("B44HAT %.6g\n", damping.B44HAT);
    rolldamp::FitInput input;
    input.particulars = ship;
    input.metacentricHeight = 1.0;
    std::printf("Tn %.6g\n", rolldamp::fitRollDamping(input).naturalPeriod);
    return 0;
}
