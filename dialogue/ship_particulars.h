#pragma once

// The particulars of one ship as the naval architect entered them, and the values
// derived from them. One record serves a whole run: the dialogue fills it, everything
// else only reads it. Lengths in metres, the roll amplitude in degrees, the wave period
// in seconds; the ratios are non-dimensional.
struct ShipParticulars {
    double Lpp = 0.0;         // length between perpendiculars [m]
    double LppOverB = 0.0;    // Lpp/B
    double BOverD = 0.0;      // B/d, 2.5 to 4.5
    double Cb = 0.0;          // block coefficient, 0.5 to 0.85
    double Cm = 0.0;          // midship section coefficient, 0.9 to 0.99
    double OGOverD = 0.0;     // OG/d, downward positive, -1.5 to 0.2
    double phiDeg = 0.0;      // roll amplitude [deg], kept as its absolute value
    double Tw = 0.0;          // wave period [s]
    char withBilgeKeel = '\0';  // answer to the bilge keel question; see answersNo
    double lBKOverLpp = 0.0;  // bilge keel length ratio, 0.05 to 0.4
    double bBKOverB = 0.0;    // bilge keel breadth ratio, 0.01 to 0.06

    double breadth = 0.0;     // B [m]
    double draft = 0.0;       // d [m]
    double omega = 0.0;       // wave circular frequency [rad/s]
    double omegaScale = 0.0;  // sqrt(B / 2g) [s]: turns omega into omegaHat
    double omegaHat = 0.0;    // non-dimensional wave frequency, at most 1.0
};

// Computes omega, breadth, draft, omegaScale and omegaHat from Lpp, LppOverB, BOverD
// and Tw. Division by zero and invalid operations give infinities and NaN, unreported.
void deriveParticulars(ShipParticulars& particulars);

// A one-byte answer means no for N and n only; every other byte, the zero byte of an
// unanswered question included, means yes.
constexpr bool answersNo(char answer) { return answer == 'N' || answer == 'n'; }
