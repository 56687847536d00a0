#include "sweep/svg_chart.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>

namespace {

// Canvas and plot area in SVG user units (pixels).
constexpr double kWidth = 900.0;
constexpr double kHeight = 560.0;
constexpr double kPlotLeft = 90.0;
constexpr double kPlotRight = 700.0;
constexpr double kPlotTop = 90.0;
constexpr double kPlotBottom = 480.0;
constexpr double kLegendLeft = 720.0;
constexpr int kWantedTicks = 6;

struct Series {
    const char* name;
    const char* colour;
};
// Bottom to top of the stack.
constexpr std::array<Series, 4> kComponents{{
    {"friction BFHAT", "#8fbce6"},
    {"wave BWHAT", "#9fd89a"},
    {"eddy BEHAT", "#f5c27a"},
    {"bilge keel BBKHAT", "#d9a3d9"},
}};
constexpr const char* kTotalName = "total B44HAT";
constexpr const char* kTotalColour = "#202020";

std::string number(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value, std::chars_format::fixed, 2);
    return std::string(text, result.ptr);
}

bool isDrawable(const ChartPoint& point) {
    const rolldamp::DampingComponents& d = point.damping;
    return std::isfinite(point.x) && std::isfinite(d.BFHAT) && std::isfinite(d.BWHAT) &&
           std::isfinite(d.BEHAT) && std::isfinite(d.BBKHAT) && std::isfinite(d.B44HAT);
}

// The cumulative heights of the stack at one point: after friction, wave, eddy, bilge keel.
std::array<double, 4> stackTops(const rolldamp::DampingComponents& d) {
    const double afterFriction = d.BFHAT;
    const double afterWave = afterFriction + d.BWHAT;
    const double afterEddy = afterWave + d.BEHAT;
    return {afterFriction, afterWave, afterEddy, afterEddy + d.BBKHAT};
}

struct Axis {
    double low = 0.0, high = 1.0, step = 0.2;
};

// Widens [low, high] to whole ticks; a span of zero gets a width of its own so that the
// scale stays finite.
Axis makeAxis(double low, double high) {
    if (!(high > low)) {
        const double pad = low == 0.0 ? 1.0 : std::fabs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    Axis axis;
    axis.step = niceTickStep(low, high, kWantedTicks);
    axis.low = std::floor(low / axis.step) * axis.step;
    axis.high = std::ceil(high / axis.step) * axis.step;
    return axis;
}

double scale(double value, const Axis& axis, double from, double to) {
    return from + (value - axis.low) / (axis.high - axis.low) * (to - from);
}

void appendText(std::string& svg, double x, double y, std::string_view anchor,
                std::string_view text, std::string_view extra = {}) {
    svg += "<text x=\"" + number(x) + "\" y=\"" + number(y) + "\" text-anchor=\"";
    svg += anchor;
    svg += '"';
    if (!extra.empty()) {
        svg += ' ';
        svg += extra;
    }
    svg += '>' + escapeXml(text) + "</text>\n";
}

void appendTicks(std::string& svg, const Axis& xAxis, const Axis& yAxis) {
    svg += "<g font-size=\"12\" fill=\"#333333\">\n";
    const long xCount = std::lround((xAxis.high - xAxis.low) / xAxis.step);
    for (long i = 0; i <= xCount; ++i) {
        const double value = xAxis.low + static_cast<double>(i) * xAxis.step;
        const double x = scale(value, xAxis, kPlotLeft, kPlotRight);
        svg += "<line x1=\"" + number(x) + "\" y1=\"" + number(kPlotTop) + "\" x2=\"" + number(x) +
               "\" y2=\"" + number(kPlotBottom + 5) + "\" stroke=\"#dddddd\"/>\n";
        appendText(svg, x, kPlotBottom + 20, "middle", tickLabel(value, xAxis.step));
    }
    const long yCount = std::lround((yAxis.high - yAxis.low) / yAxis.step);
    for (long i = 0; i <= yCount; ++i) {
        const double value = yAxis.low + static_cast<double>(i) * yAxis.step;
        const double y = scale(value, yAxis, kPlotBottom, kPlotTop);
        svg += "<line x1=\"" + number(kPlotLeft - 5) + "\" y1=\"" + number(y) + "\" x2=\"" +
               number(kPlotRight) + "\" y2=\"" + number(y) + "\" stroke=\"#dddddd\"/>\n";
        appendText(svg, kPlotLeft - 8, y + 4, "end", tickLabel(value, yAxis.step));
    }
    svg += "</g>\n";
}

void appendLegend(std::string& svg) {
    double y = kPlotTop + 10;
    svg += "<g font-size=\"13\">\n";
    svg += "<line x1=\"" + number(kLegendLeft) + "\" y1=\"" + number(y) + "\" x2=\"" +
           number(kLegendLeft + 24) + "\" y2=\"" + number(y) + "\" stroke=\"" + kTotalColour +
           "\" stroke-width=\"2.5\"/>\n";
    appendText(svg, kLegendLeft + 32, y + 4, "start", kTotalName);
    for (auto series = kComponents.rbegin(); series != kComponents.rend(); ++series) {
        y += 24;
        svg += "<rect x=\"" + number(kLegendLeft) + "\" y=\"" + number(y - 7) +
               "\" width=\"24\" height=\"14\" fill=\"" + series->colour + "\"/>\n";
        appendText(svg, kLegendLeft + 32, y + 4, "start", series->name);
    }
    svg += "</g>\n";
}

}  // namespace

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

std::string renderDampingChart(std::vector<ChartPoint> points, const ChartText& text) {
    const std::size_t givenPoints = points.size();
    std::erase_if(points, [](const ChartPoint& p) { return !isDrawable(p); });
    std::stable_sort(points.begin(), points.end(),
                     [](const ChartPoint& a, const ChartPoint& b) { return a.x < b.x; });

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
    auto px = [&](double x) { return number(scale(x, xAxis, kPlotLeft, kPlotRight)); };
    auto py = [&](double y) { return number(scale(y, yAxis, kPlotBottom, kPlotTop)); };

    std::string svg;
    svg += "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
    svg += "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"" + number(kWidth) +
           "\" height=\"" + number(kHeight) + "\" viewBox=\"0 0 " + number(kWidth) + ' ' +
           number(kHeight) + "\" font-family=\"sans-serif\">\n";
    svg += "<title>" + escapeXml(text.title) + "</title>\n";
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
    for (std::size_t band = 0; band < kComponents.size() && points.size() > 1; ++band) {
        svg += "<polygon fill=\"";
        svg += kComponents[band].colour;
        svg += "\" stroke=\"none\" points=\"";
        for (const ChartPoint& point : points)
            svg += px(point.x) + ',' + py(stackTops(point.damping)[band]) + ' ';
        for (auto point = points.rbegin(); point != points.rend(); ++point)
            svg += px(point->x) + ',' + py(band == 0 ? 0.0 : stackTops(point->damping)[band - 1]) +
                   ' ';
        svg += "\"/>\n";
    }
    if (!points.empty()) {
        svg += "<polyline fill=\"none\" stroke=\"";
        svg += kTotalColour;
        svg += "\" stroke-width=\"2.5\" points=\"";
        for (const ChartPoint& point : points)
            svg += px(point.x) + ',' + py(point.damping.B44HAT) + ' ';
        svg += "\"/>\n";
        // Markers show where the values lie as long as they do not crowd the line.
        constexpr std::size_t kMaxMarkers = 60;
        for (std::size_t i = 0; i < points.size() && points.size() <= kMaxMarkers; ++i) {
            const ChartPoint& point = points[i];
            svg += "<circle cx=\"" + px(point.x) + "\" cy=\"" + py(point.damping.B44HAT) +
                   "\" r=\"3\" fill=\"" + kTotalColour + "\"/>\n";
        }
    }

    svg += "<rect x=\"" + number(kPlotLeft) + "\" y=\"" + number(kPlotTop) + "\" width=\"" +
           number(kPlotRight - kPlotLeft) + "\" height=\"" + number(kPlotBottom - kPlotTop) +
           "\" fill=\"none\" stroke=\"#333333\"/>\n";
    appendText(svg, (kPlotLeft + kPlotRight) / 2, kPlotBottom + 45, "middle", text.xLabel,
               "font-size=\"14\"");
    appendText(svg, 0, 0, "middle", "roll damping coefficient (non-dimensional)",
               "font-size=\"14\" transform=\"translate(24 " + number((kPlotTop + kPlotBottom) / 2) +
                   ") rotate(-90)\"");
    appendLegend(svg);
    if (points.size() < givenPoints) {
        appendText(svg, kPlotLeft, kHeight - 10, "start",
                   std::to_string(givenPoints - points.size()) +
                       " point(s) with an infinite or undefined value are not drawn",
                   "font-size=\"12\" fill=\"#aa0000\"");
    }
    svg += "</svg>\n";
    return svg;
}
