/*
 * Builds an SVG chart of roll damping against one quantity as a single string. renderDampingChart
 * drops points that cannot be placed and sorts the rest by x. It takes the axis extents from the
 * stack tops and the total, and makeAxis widens them to whole ticks of niceTickStep. scale maps
 * values into the fixed plot rectangle with y turned upwards. The grid, bands, total line,
 * markers, frame and legend are appended in that order, so later elements paint over earlier ones.
 */
#include "sweep/svg_chart.h"

#include <fmt/format.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <iterator>
#include <limits>
#include <utility>

namespace {

// Canvas and plot area in SVG user units (pixels).
constexpr double kWidth = 900.0;
constexpr double kHeight = 560.0;
constexpr double kPlotLeft = 90.0;
constexpr double kPlotRight = 700.0;
constexpr double kPlotTop = 90.0;
constexpr double kPlotBottom = 480.0;
constexpr double kLegendLeft = 720.0;
// This is a wish for niceTickStep, not a count: a span of 0 to 10 gives a rough step of 10/6,
// which rounds to 2, and so six ticks at 0, 2, ..., 10.
constexpr int kWantedTicks = 6;

// A component's index in kComponents is both its place in the stack and its index in the array
// stackTops returns; its colour fills both its band and its legend swatch.
struct Series {
    const char* name;
    const char* colour;
};
// Bottom to top of the stack.
constexpr std::array<Series, 5> kComponents{{
    {"friction BFHAT", "#8fbce6"},
    {"wave BWHAT", "#9fd89a"},
    {"eddy BEHAT", "#f5c27a"},
    {"bilge keel BBKHAT", "#d9a3d9"},
    {"lift BLHAT", "#e6a08f"},
}};
// Without the lift (a run at rest) the chart is the zero-speed method's, band for band.
constexpr std::size_t kComponentsAtRest = 4;
constexpr const char* kTotalName = "total B44HAT";
constexpr const char* kTotalColour = "#202020";

// BLHAT must be finite even for a run at rest, since stackTops adds it into the fifth top of every
// point and all five tops feed the y extent.
bool isDrawable(const ChartPoint& point) {
    const rolldamp::DampingComponents& d = point.damping;
    return std::isfinite(point.x) && std::isfinite(d.BFHAT) && std::isfinite(d.BWHAT) &&
           std::isfinite(d.BEHAT) && std::isfinite(d.BBKHAT) && std::isfinite(d.BLHAT) &&
           std::isfinite(d.B44HAT);
}

// The cumulative heights of the stack at one point: after friction, wave, eddy, bilge keel
// and lift (+0 at rest, where the last two are one).
std::array<double, 5> stackTops(const rolldamp::DampingComponents& d) {
    // Each top adds one component to the one below it: 0.001, 0.002, 0.003, 0.004 and a lift of 0
    // give 0.001, 0.003, 0.006, 0.010 and 0.010. A negative component puts its top below the one
    // beneath.
    const double afterFriction = d.BFHAT;
    const double afterWave = afterFriction + d.BWHAT;
    const double afterEddy = afterWave + d.BEHAT;
    const double afterBilgeKeel = afterEddy + d.BBKHAT;
    return {afterFriction, afterWave, afterEddy, afterBilgeKeel, afterBilgeKeel + d.BLHAT};
}

struct Axis {
    double low = 0.0, high = 1.0, step = 0.2;
};

// Widens [low, high] to whole ticks; a span of zero gets a width of its own so that the
// scale stays finite. So does a span too narrow for ticks of its own (100 and the next
// double up): its ticks would round to one value and the scale would divide by zero.
Axis makeAxis(double low, double high) {
    // The negated test also catches a NaN span. Two ends at zero widen to [-1, 1]; two ends at 0.5
    // get a pad of 0.05 and become [0.45, 0.55].
    if (!(high - low > std::max(std::fabs(low), std::fabs(high)) * 1e-12)) {
        // At least the smallest normal double: a tenth of 5e-324 is zero.
        const double pad =
            low == 0.0 ? 1.0 : std::max(std::fabs(low) * 0.1, std::numeric_limits<double>::min());
        low -= pad;
        high += pad;
    }
    Axis axis;
    // In the 0.5 case the rough step 0.1/6 becomes 0.02, and floor and ceil move the ends out to
    // 0.44 and 0.56, multiples of the step, so the tick loops land on both ends.
    axis.step = niceTickStep(low, high, kWantedTicks);
    axis.low = std::floor(low / axis.step) * axis.step;
    axis.high = std::ceil(high / axis.step) * axis.step;
    return axis;
}

// This is a linear map from the axis onto [from, to]; passing a from greater than to, as py does,
// turns the axis over. makeAxis keeps high above low, so the division is finite.
double scale(double value, const Axis& axis, double from, double to) {
    return from + (value - axis.low) / (axis.high - axis.low) * (to - from);
}

// Coordinates are written with two decimals: a hundredth of a pixel.
template <typename... Arguments>
void append(std::string& svg, fmt::format_string<Arguments...> format, Arguments&&... arguments) {
    fmt::format_to(std::back_inserter(svg), format, std::forward<Arguments>(arguments)...);
}

// Only the text content is escaped; extra goes in raw as attributes, with a leading space only
// when it is not empty.
void appendText(std::string& svg, double x, double y, std::string_view anchor,
                std::string_view text, std::string_view extra = {}) {
    append(svg, "<text x=\"{:.2f}\" y=\"{:.2f}\" text-anchor=\"{}\"{}{}>{}</text>\n", x, y, anchor,
           extra.empty() ? "" : " ", extra, escapeXml(text));
}

void appendTicks(std::string& svg, const Axis& xAxis, const Axis& yAxis) {
    svg += "<g font-size=\"12\" fill=\"#333333\">\n";
    // Both ends are multiples of the step, so lround absorbs the quotient's rounding error: 0.44
    // to 0.56 by 0.02 gives 6, drawn as 7 ticks. Each value is low plus i steps, not a running
    // sum, so the error does not build up.
    const long xCount = std::lround((xAxis.high - xAxis.low) / xAxis.step);
    for (long i = 0; i <= xCount; ++i) {
        const double value = xAxis.low + static_cast<double>(i) * xAxis.step;
        const double x = scale(value, xAxis, kPlotLeft, kPlotRight);
        append(
            svg,
            "<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" stroke=\"#dddddd\"/>\n",
            x, kPlotTop, x, kPlotBottom + 5);
        appendText(svg, x, kPlotBottom + 20, "middle", tickLabel(value, xAxis.step));
    }
    const long yCount = std::lround((yAxis.high - yAxis.low) / yAxis.step);
    for (long i = 0; i <= yCount; ++i) {
        const double value = yAxis.low + static_cast<double>(i) * yAxis.step;
        const double y = scale(value, yAxis, kPlotBottom, kPlotTop);
        append(
            svg,
            "<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" stroke=\"#dddddd\"/>\n",
            kPlotLeft - 5, y, kPlotRight, y);
        appendText(svg, kPlotLeft - 8, y + 4, "end", tickLabel(value, yAxis.step));
    }
    svg += "</g>\n";
}

// Rows run 24 units apart, the total first and then the components from the top of the stack down,
// as they lie on the chart.
void appendLegend(std::string& svg, std::size_t componentCount) {
    double y = kPlotTop + 10;
    svg += "<g font-size=\"13\">\n";
    append(svg,
           "<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" stroke=\"{}\" "
           "stroke-width=\"2.5\"/>\n",
           kLegendLeft, y, kLegendLeft + 24, y, kTotalColour);
    appendText(svg, kLegendLeft + 32, y + 4, "start", kTotalName);
    // Stepping componentCount back from rend starts at the bilge keel for a run at rest and at the
    // lift at speed, and ends at friction.
    for (auto series = kComponents.rend() - static_cast<std::ptrdiff_t>(componentCount);
         series != kComponents.rend(); ++series) {
        y += 24;
        append(svg, "<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"24\" height=\"14\" fill=\"{}\"/>\n",
               kLegendLeft, y - 7, series->colour);
        appendText(svg, kLegendLeft + 32, y + 4, "start", series->name);
    }
    svg += "</g>\n";
}

}  // namespace

// Bytes other than the five are copied as they are, so UTF-8 text passes through unchanged. The
// reserve covers only the input's own size.
std::string escapeXml(std::string_view text) {
    std::string escaped;
    escaped.reserve(text.size());
    for (char c : text) {
        switch (c) {
            case '&':
                escaped += "&amp;";
                break;
            case '<':
                escaped += "&lt;";
                break;
            case '>':
                escaped += "&gt;";
                break;
            case '"':
                escaped += "&quot;";
                break;
            case '\'':
                escaped += "&apos;";
                break;
            default:
                escaped += c;
        }
    }
    return escaped;
}

// rough is the span over wanted, and power is its decade; the thresholds pick the nearest of 1, 2,
// 5 and 10 times that power. A span of 2.4 over 6 ticks gives rough 0.4, fraction 4 and a step of
// 0.5.
double niceTickStep(double low, double high, int wanted) {
    const double rough = (high - low) / wanted;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    const double mantissa = fraction < 1.5   ? 1.0
                            : fraction < 3.5 ? 2.0
                            : fraction < 7.5 ? 5.0
                                             : 10.0;
    return mantissa * power;
}

std::string tickLabel(double value, double step) {
    // Snaps the value to its tick so that 0.30000000000000004 reads 0.3 and a tick at
    // zero never reads -0.
    value = std::round(value / step) * step + 0.0;
    char text[64];
    // The 1e-9 lifts a logarithm such as log10(0.001), which may come out a hair under -3, before
    // the floor. A step of 0.02 gives two decimals and a step of 5 none. Steps under 1e-5, or of
    // 1e7 and up, use exponent notation with one digit after the point.
    const int exponent = static_cast<int>(std::floor(std::log10(step) + 1e-9));
    std::to_chars_result result;
    if (exponent < -5 || exponent > 6) {
        result = std::to_chars(text, text + sizeof text, value, std::chars_format::scientific, 1);
    } else {
        const int decimals = exponent < 0 ? -exponent : 0;
        result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, decimals);
    }
    return std::string(text, result.ptr);
}

// points is a copy, so dropping and sorting leave the caller's vector alone; stable_sort keeps
// points of equal x in their given order.
std::string renderDampingChart(std::vector<ChartPoint> points, const ChartText& text) {
    const std::size_t givenPoints = points.size();
    std::erase_if(points, [](const ChartPoint& p) { return !isDrawable(p); });
    const std::size_t componentCount = text.withLift ? kComponents.size() : kComponentsAtRest;
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });

    // The y extent starts at zero, the base of the friction band, so zero is always on the y axis.
    // With no drawable point, both axes start as [0, 0] and makeAxis widens them to [-1, 1].
    double xLow = 0.0, xHigh = 0.0, yLow = 0.0, yHigh = 0.0;
    if (!points.empty()) {
        xLow = points.front().x;
        xHigh = points.back().x;
    }
    for (const ChartPoint& point : points) {
        for (double top : stackTops(point.damping)) {
            yLow = std::min(yLow, top);
            yHigh = std::max(yHigh, top);
        }
        yLow = std::min(yLow, point.damping.B44HAT);
        yHigh = std::max(yHigh, point.damping.B44HAT);
    }
    const Axis xAxis = makeAxis(xLow, xHigh);
    const Axis yAxis = makeAxis(yLow, yHigh);
    auto px = [&](double x) { return scale(x, xAxis, kPlotLeft, kPlotRight); };
    auto py = [&](double y) { return scale(y, yAxis, kPlotBottom, kPlotTop); };

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    append(svg,
           "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"{0:.2f}\" "
           "height=\"{1:.2f}\" viewBox=\"0 0 {0:.2f} {1:.2f}\" font-family=\"sans-serif\">\n",
           kWidth, kHeight);
    append(svg, "<title>{}</title>\n", escapeXml(text.title));
    svg += "<rect width=\"100%\" height=\"100%\" fill=\"#ffffff\"/>\n";
    appendText(svg, kWidth / 2, 28, "middle", text.title, "font-size=\"18\" font-weight=\"bold\"");
    double subtitleY = 50;
    for (const std::string& line : text.subtitleLines) {
        appendText(svg, kWidth / 2, subtitleY, "middle", line, "font-size=\"12\" fill=\"#444444\"");
        subtitleY += 16;
    }
    appendTicks(svg, xAxis, yAxis);

    // Each band runs along the top of its component and back along the top of the one
    // below it, so the bands tile without gaps.
    for (std::size_t band = 0; band < componentCount && points.size() > 1; ++band) {
        append(svg, "<polygon fill=\"{}\" stroke=\"none\" points=\"", kComponents[band].colour);
        for (const ChartPoint& point : points)
            append(svg, "{:.2f},{:.2f} ", px(point.x), py(stackTops(point.damping)[band]));
        for (auto point = points.rbegin(); point != points.rend(); ++point)
            append(svg, "{:.2f},{:.2f} ", px(point->x),
                   py(band == 0 ? 0.0 : stackTops(point->damping)[band - 1]));
        svg += "\"/>\n";
    }
    if (!points.empty()) {
        append(svg, "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"2.5\" points=\"",
               kTotalColour);
        for (const ChartPoint& point : points)
            append(svg, "{:.2f},{:.2f} ", px(point.x), py(point.damping.B44HAT));
        svg += "\"/>\n";
        // Markers show where the values lie as long as they do not crowd the line.
        constexpr std::size_t kMaxMarkers = 60;
        // The size test sits in the loop condition, so 61 or more points get no markers at all
        // rather than the first 60.
        for (std::size_t i = 0; i < points.size() && points.size() <= kMaxMarkers; ++i) {
            const ChartPoint& point = points[i];
            append(svg, "<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"3\" fill=\"{}\"/>\n", px(point.x),
                   py(point.damping.B44HAT), kTotalColour);
        }
    }

    append(svg,
           "<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" fill=\"none\" "
           "stroke=\"#333333\"/>\n",
           kPlotLeft, kPlotTop, kPlotRight - kPlotLeft, kPlotBottom - kPlotTop);
    appendText(svg, (kPlotLeft + kPlotRight) / 2, kPlotBottom + 45, "middle", text.xLabel,
               "font-size=\"14\"");
    // The label is placed at the origin and then moved by its transform: turned a quarter turn
    // anticlockwise, it reads upwards, centred 24 units from the left edge at the plot's
    // mid-height.
    appendText(svg, 0, 0, "middle", "roll damping coefficient (non-dimensional)",
               fmt::format("font-size=\"14\" transform=\"translate(24 {:.2f}) rotate(-90)\"",
                           (kPlotTop + kPlotBottom) / 2));
    // componentCount limits both the bands and the legend rows, so for a run at rest the lift
    // appears in neither.
    appendLegend(svg, componentCount);
    // givenPoints was counted before the filter, so the difference is the number of points
    // isDrawable refused.
    if (points.size() < givenPoints) {
        appendText(svg, kPlotLeft, kHeight - 10, "start",
                   fmt::format("{} point(s) with an infinite or undefined value are not drawn",
                               givenPoints - points.size()),
                   "font-size=\"12\" fill=\"#aa0000\"");
    }
    svg += "</svg>\n";
    return svg;
}
