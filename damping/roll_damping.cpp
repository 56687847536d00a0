#include "damping/damping.h"

DampingComponents rollDamping(const ShipParticulars& particulars) {
    DampingComponents components;
    components.BFHAT = frictionComponent(particulars);
    components.BWHAT = waveComponent(particulars);
    components.BEHAT = eddyComponent(particulars);
    components.BBKHAT = bilgeKeelComponent(particulars);
    // Summed in this order so that without bilge keels (BBKHAT = +0) the total is exactly the
    // sum of the first three.
    components.B44HAT =
        ((components.BFHAT + components.BWHAT) + components.BEHAT) + components.BBKHAT;
    return components;
}
