/*
 * Fills the two named ships' particulars field by field; only hasBilgeKeels follows the argument,
 * and the bilge keel sizes are set either way.
 */
#include "tests/support/named_ships.h"

rolldamp::Particulars referenceHull(bool withBilgeKeels) {
    rolldamp::Particulars p;
    p.Lpp = 100, p.LppOverB = 6, p.BOverD = 3, p.Cb = 0.7, p.Cm = 0.95, p.OGOverD = -0.3;
    p.phiDeg = 10, p.Tw = 10;
    p.hasBilgeKeels = withBilgeKeels, p.lBKOverLpp = 0.25, p.bBKOverB = 0.025;
    return p;
}

rolldamp::Particulars workedExampleShip(bool withBilgeKeels) {
    rolldamp::Particulars p;
    p.Lpp = 150, p.LppOverB = 6.5, p.BOverD = 3.2, p.Cb = 0.65, p.Cm = 0.98, p.OGOverD = -0.2;
    p.phiDeg = 10, p.Tw = 12;
    p.hasBilgeKeels = withBilgeKeels, p.lBKOverLpp = 0.25, p.bBKOverB = 0.02;
    return p;
}
