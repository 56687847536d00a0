// Computes the damping of the method's reference ship through the installed library
// and prints its total.
#include <rolldamp/damping.h>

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
    return 0;
}
