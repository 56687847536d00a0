#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "rolldamp/damping.h"

// A chart of the damping against one varying quantity: the components stacked as filled
// bands (friction at the bottom, then wave, eddy, bilge keel and, at speed, lift) and the total
// B44HAT as a line on top. Plain SVG 1.1, UTF-8, built as a string with no dependency.

struct ChartPoint {
    double x = 0.0;
    rolldamp::DampingComponents damping;
};

struct ChartText {
    std::string title;
    std::vector<std::string> subtitleLines;  // the fixed particulars
    std::string xLabel;
    bool withLift = false;  // a run at speed: the hull lift stacked on top
};

// Points are drawn in order of x; points with a non-finite x or component are left
// out (and counted in a note under the chart), since they have no place on an axis.
std::string renderDampingChart(std::vector<ChartPoint> points, const ChartText& text);

// Replaces the five characters that XML reserves by their entities.
std::string escapeXml(std::string_view text);

// A tick label of value on an axis whose ticks are `step` apart: as many decimals as
// the step needs and no more, exponent notation for very large or small steps.
std::string tickLabel(double value, double step);

// The tick spacing for about `wanted` ticks over [low, high]: 1, 2 or 5 times a power
// of ten.
double niceTickStep(double low, double high, int wanted);
