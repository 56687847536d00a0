/*
 * Draws the decay chart as an SVG string: one plot per record stacked from the top, each showing
 * the measured roll, the fitted solution over the fitted samples and the extremes, with one
 * extinction-curve plot below them all. A Plot pairs two axes from makeAxis with a vertical pixel
 * band and maps data to pixels. appendFrame draws a plot's grid, tick labels and titles, and
 * appendCurve draws a polyline reduced per pixel column. The total height is fixed first from the
 * record count, and a running top coordinate places each plot in turn.
 */
#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "decay/decay_report.h"

namespace {

// Plots run across x from 80 to 860 of the 900-wide canvas, leaving the left margin for tick
// labels and the rotated axis label.
constexpr double kWidth = 900.0;
constexpr double kLeft = 80.0;
constexpr double kRight = 860.0;
constexpr double kRecordHeight = 230.0;  // of a record's plot area
constexpr double kExtinctionHeight = 300.0;
constexpr double kGap = 70.0;  // above each plot: its title; below: its axis labels
constexpr const char* kMeasuredColour = "#4a78b5";
constexpr const char* kFittedColour = "#d0342c";
constexpr const char* kPredictedColour = "#2e8b57";

// A tick range: low and high are whole multiples of step.
struct Axis {
    double low = 0.0, high = 1.0, step = 0.2;
};

// Whole ticks 1, 2 or 5 times a power of ten, about six over the range.
Axis makeAxis(double low, double high) {
    // A range that is empty, or nearly so for its size, is widened first: a constant roll of 2
    // becomes 1.8 to 2.2, and a constant 0 becomes -1 to 1.
    if (!(high - low > 1e-12 * std::max(std::fabs(low), std::fabs(high)))) {
        const double pad = low == 0.0 ? 1.0 : std::fabs(low) * 0.1;
        low -= pad;
        high += pad;
    }
    // From 0 to 37: rough 6.17, power 1, fraction 6.17 gives step 5 and ticks 0 to 40; from 0 to
    // 130: rough 21.7, power 10, fraction 2.17 gives step 20 and ticks 0 to 140.
    const double rough = (high - low) / 6.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double fraction = rough / power;
    Axis axis;
    axis.step = (fraction < 1.5 ? 1.0 : fraction < 3.5 ? 2.0 : fraction < 7.5 ? 5.0 : 10.0) * power;
    axis.low = std::floor(low / axis.step) * axis.step;
    axis.high = std::ceil(high / axis.step) * axis.step;
    return axis;
}

struct Plot {
    Axis x, y;
    double top = 0.0, bottom = 0.0;
    // Maps the x axis linearly onto kLeft to kRight; py also inverts, so y.low sits at bottom and
    // larger values rise.
    double px(double v) const { return kLeft + (v - x.low) / (x.high - x.low) * (kRight - kLeft); }
    double py(double v) const { return bottom - (v - y.low) / (y.high - y.low) * (bottom - top); }
};

void appendFrame(std::string& svg, const Plot& plot, const std::string& title, const char* xLabel,
                 const char* yLabel) {
    auto out = std::back_inserter(svg);
    fmt::format_to(out, "<text x=\"{:.2f}\" y=\"{:.2f}\" font-size=\"15\" font-weight=\"bold\">{}</text>\n", kLeft,
                   plot.top - 14.0, title);
    // Adding step repeatedly gathers rounding error, so the bound has half a step of slack to
    // still draw the last tick. A label within a billionth of a step of zero prints as 0 rather
    // than a residue such as 1e-17.
    for (double v = plot.x.low; v <= plot.x.high + 0.5 * plot.x.step; v += plot.x.step) {
        const double x = plot.px(v);
        fmt::format_to(out, "<line x1=\"{0:.2f}\" y1=\"{1:.2f}\" x2=\"{0:.2f}\" y2=\"{2:.2f}\" stroke=\"#e4e4e4\"/>\n", x,
                       plot.top, plot.bottom);
        fmt::format_to(out, "<text x=\"{:.2f}\" y=\"{:.2f}\" text-anchor=\"middle\">{:g}</text>\n", x,
                       plot.bottom + 16.0, std::fabs(v) < 1e-9 * plot.x.step ? 0.0 : v);
    }
    for (double v = plot.y.low; v <= plot.y.high + 0.5 * plot.y.step; v += plot.y.step) {
        const double y = plot.py(v);
        fmt::format_to(out, "<line x1=\"{0:.2f}\" y1=\"{2:.2f}\" x2=\"{1:.2f}\" y2=\"{2:.2f}\" stroke=\"#e4e4e4\"/>\n",
                       kLeft, kRight, y);
        fmt::format_to(out, "<text x=\"{:.2f}\" y=\"{:.2f}\" text-anchor=\"end\">{:g}</text>\n", kLeft - 6.0, y + 4.0,
                       std::fabs(v) < 1e-9 * plot.y.step ? 0.0 : v);
    }
    fmt::format_to(out,
                   "<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" fill=\"none\" stroke=\"#808080\"/>\n",
                   kLeft, plot.top, kRight - kLeft, plot.bottom - plot.top);
    fmt::format_to(out, "<text x=\"{:.2f}\" y=\"{:.2f}\" text-anchor=\"middle\">{}</text>\n", 0.5 * (kLeft + kRight),
                   plot.bottom + 34.0, xLabel);
    // The y label is rotated about its own anchor, 50 pixels left of the plot and centred on its
    // height.
    fmt::format_to(out,
                   "<text transform=\"translate({:.2f} {:.2f}) rotate(-90)\" text-anchor=\"middle\">{}</text>\n",
                   kLeft - 50.0, 0.5 * (plot.top + plot.bottom), yLabel);
}

// A curve through (x[i], y[i]), i in [first, last]: per pixel column its first, lowest,
// highest and last points, so that a record of any length draws as what it looks like.
void appendCurve(std::string& svg, const Plot& plot, const std::vector<double>& x, const std::vector<double>& y,
                 std::size_t first, std::size_t last, const char* colour, const char* extra) {
    auto out = std::back_inserter(svg);
    // extra goes in verbatim before points, so when it is not empty it must end in a blank.
    fmt::format_to(out, "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.3\" {}points=\"", colour, extra);
    // last is inclusive. Consecutive points that round to the same pixel column form one group, so
    // a dense stretch of thousands of samples gives at most four vertices per column and keeps its
    // peaks.
    std::size_t i = first;
    while (i <= last) {
        const long column = std::lround(plot.px(x[i]));
        std::size_t low = i, high = i, end = i;
        // The group grows while the next point lands in the same rounded column, and it tracks the
        // indices of the lowest and highest y.
        while (end + 1 <= last && std::lround(plot.px(x[end + 1])) == column) {
            ++end;
            if (y[end] < y[low]) low = end;
            if (y[end] > y[high]) high = end;
        }
        // Lowest and highest are taken in index order so the line never goes back in x. The four
        // picks are ascending, i ≤ min ≤ max ≤ end, so repeats are adjacent.
        std::size_t picks[] = {i, std::min(low, high), std::max(low, high), end};
        // The start value equals no index within a record, so the first pick is always written.
        std::size_t previous = static_cast<std::size_t>(-1);
        for (std::size_t k : picks)
            if (k != previous) {
                fmt::format_to(out, "{:.2f},{:.2f} ", plot.px(x[k]), plot.py(y[k]));
                previous = k;
            }
        i = end + 1;
    }
    svg += "\"/>\n";
}

// A key entry near the right edge of the plot: a 30-pixel sample of the line style, then its text.
void appendLegend(std::string& svg, double y, const char* colour, const char* dash, const char* text) {
    fmt::format_to(std::back_inserter(svg),
                   "<line x1=\"{:.2f}\" y1=\"{:.2f}\" x2=\"{:.2f}\" y2=\"{:.2f}\" stroke=\"{}\" stroke-width=\"2\" {}/>"
                   "<text x=\"{:.2f}\" y=\"{:.2f}\">{}</text>\n",
                   kRight - 250.0, y, kRight - 220.0, y, colour, dash, kRight - 212.0, y + 4.0, text);
}

// Escapes the characters that would break SVG text content; the result is used only between tags,
// never inside an attribute.
std::string escaped(const std::string& text) {
    std::string out;
    for (char c : text) {
        if (c == '&') out += "&amp;";
        else if (c == '<') out += "&lt;";
        else if (c == '>') out += "&gt;";
        else out += c;
    }
    return out;
}

}  // namespace

std::string decaySvg(const DecayReportInput& report) {
    const rolldamp::DecayResult& result = *report.result;
    const rolldamp::DecayInput& input = *report.input;
    const std::size_t count = input.records.size();
    // Each record takes its plot height and one gap, and the extinction plot takes its height and
    // two gaps: two records give 2 × 300 + 300 + 140 = 1040.
    const double height = static_cast<double>(count) * (kRecordHeight + kGap) + kExtinctionHeight + 2.0 * kGap;
    std::string svg;
    auto out = std::back_inserter(svg);
    fmt::format_to(out,
                   "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:g}\" height=\"{1:g}\" viewBox=\"0 0 {0:g} {1:g}\" "
                   "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
                   kWidth, height);

    double top = kGap;
    for (std::size_t r = 0; r < count; ++r) {
        const rolldamp::DecayRecord& record = input.records[r];
        const rolldamp::DecayRecordAnalysis& analysis = result.records[r];
        Plot plot;
        plot.top = top;
        plot.bottom = top + kRecordHeight;
        // The y axis spans the record's measured roll from its lowest to its highest value; x
        // spans its first to last time.
        const auto [low, high] = std::minmax_element(record.rollDeg.begin(), record.rollDeg.end());
        plot.x = makeAxis(record.time.front(), record.time.back());
        plot.y = makeAxis(*low, *high);
        appendFrame(svg, plot, "Record " + escaped(report.files[r]), "time [s]", "roll [deg]");
        appendCurve(svg, plot, record.time, record.rollDeg, 0, record.time.size() - 1, kMeasuredColour, "");
        // The fitted roll covers samples fitFirst to fitLast, so the times are sliced to the same
        // span to pair up with it.
        const std::vector<double> fitted = rolldamp::fittedRollDeg(result, record, r);
        if (!fitted.empty()) {
            const std::vector<double> times(record.time.begin() + static_cast<std::ptrdiff_t>(analysis.fitFirst),
                                            record.time.begin() + static_cast<std::ptrdiff_t>(analysis.fitLast) + 1);
            appendCurve(svg, plot, times, fitted, 0, fitted.size() - 1, kFittedColour, "stroke-dasharray=\"6 3\" ");
        }
        for (const rolldamp::DecayExtreme& e : analysis.extremes) {
            // The extreme's roll is drawn with the record's offset and drift at its time added
            // back, which puts the marker on the measured curve. Used extremes are filled dark and
            // unused ones white.
            const double offset = analysis.offsetDeg + analysis.driftDegPerSecond * e.time;
            fmt::format_to(out, "<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"3.5\" fill=\"{}\" stroke=\"#202020\"/>\n",
                           plot.px(e.time), plot.py(e.rollDeg + offset), e.used ? "#202020" : "white");
        }
        // The key is drawn once, on the first record's plot.
        if (r == 0) {
            appendLegend(svg, top + 14.0, kMeasuredColour, "", "measured");
            appendLegend(svg, top + 30.0, kFittedColour, "stroke-dasharray=\"6 3\"", "fitted equation");
        }
        top = plot.bottom + kGap;
    }

    // The extinction curve: decrement against mean amplitude, in degrees.
    Plot plot;
    plot.top = top;
    plot.bottom = top + kExtinctionHeight;
    // Both maxima start at zero, so the extinction axes always include the origin.
    double largest = 0.0, highest = 0.0;
    for (const rolldamp::ExtinctionPoint& p : result.extinction) {
        largest = std::max(largest, p.meanAmplitudeDeg);
        highest = std::max(highest, p.decrementDeg);
    }
    constexpr double kRadian = std::numbers::pi / 180.0;
    // Decrement in degrees from a φ + b φ² with φ in radians: a 0.05, b 0.2 and 10 deg give 0.5 +
    // 0.2 × 0.01745 × 100 ≈ 0.85 deg.
    auto decrement = [&](double a, double b, double amplitudeDeg) {
        return a * amplitudeDeg + b * kRadian * amplitudeDeg * amplitudeDeg;
    };
    const rolldamp::FitResult* prediction = result.dimensional ? &result.dimensional->prediction : nullptr;
    // The y range also takes in each curve's value at the largest measured amplitude, so the
    // fitted and predicted curves stay in view there.
    highest = std::max(highest, decrement(result.fit.extinctionA, result.fit.extinctionB, largest));
    if (prediction) highest = std::max(highest, decrement(prediction->extinctionA, prediction->extinctionB, largest));
    plot.x = makeAxis(0.0, largest);
    plot.y = makeAxis(0.0, highest);
    appendFrame(svg, plot, "Extinction curve", "mean amplitude of successive extremes [deg]",
                "decrement per half cycle [deg]");
    std::vector<double> xs, fit, predicted;
    // 201 evenly spaced points from 0 to the axis's rounded top, which can lie past the largest
    // amplitude.
    for (int i = 0; i <= 200; ++i) {
        const double x = plot.x.high * i / 200.0;
        xs.push_back(x);
        fit.push_back(decrement(result.fit.extinctionA, result.fit.extinctionB, x));
        if (prediction) predicted.push_back(decrement(prediction->extinctionA, prediction->extinctionB, x));
    }
    // The curves run out to plot.x.high and may rise above plot.y.high, so they are clipped to the
    // plot frame; the measured points drawn after the group are not clipped.
    fmt::format_to(out, "<clipPath id=\"extinction\"><rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\"/></clipPath>\n",
                   kLeft, plot.top, kRight - kLeft, plot.bottom - plot.top);
    svg += "<g clip-path=\"url(#extinction)\">\n";
    appendCurve(svg, plot, xs, fit, 0, xs.size() - 1, kFittedColour, "");
    if (prediction) appendCurve(svg, plot, xs, predicted, 0, xs.size() - 1, kPredictedColour, "stroke-dasharray=\"6 3\" ");
    svg += "</g>\n";
    for (const rolldamp::ExtinctionPoint& p : result.extinction)
        fmt::format_to(out, "<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"3.5\" fill=\"{}\"/>\n", plot.px(p.meanAmplitudeDeg),
                       plot.py(p.decrementDeg), kMeasuredColour);
    // The key sits in the upper left, where small amplitudes and decrements leave room.
    fmt::format_to(out, "<circle cx=\"{:.2f}\" cy=\"{:.2f}\" r=\"3.5\" fill=\"{}\"/><text x=\"{:.2f}\" y=\"{:.2f}\">measured</text>\n",
                   kLeft + 25.0, plot.top + 14.0, kMeasuredColour, kLeft + 38.0, plot.top + 18.0);
    fmt::format_to(out, "<line x1=\"{0:.2f}\" y1=\"{1:.2f}\" x2=\"{2:.2f}\" y2=\"{1:.2f}\" stroke=\"{3}\" stroke-width=\"2\"/>"
                        "<text x=\"{4:.2f}\" y=\"{5:.2f}\">fitted equation, a {6:.4g}, b {7:.4g} 1/rad</text>\n",
                   kLeft + 10.0, plot.top + 32.0, kLeft + 35.0, kFittedColour, kLeft + 38.0, plot.top + 36.0,
                   result.fit.extinctionA, result.fit.extinctionB);
    // The prediction's key line appears only when the ship gave a dimensional result with its
    // prediction.
    if (prediction)
        fmt::format_to(out, "<line x1=\"{0:.2f}\" y1=\"{1:.2f}\" x2=\"{2:.2f}\" y2=\"{1:.2f}\" stroke=\"{3}\" stroke-width=\"2\" stroke-dasharray=\"6 3\"/>"
                            "<text x=\"{4:.2f}\" y=\"{5:.2f}\">the method's prediction, a {6:.4g}, b {7:.4g} 1/rad</text>\n",
                       kLeft + 10.0, plot.top + 50.0, kLeft + 35.0, kPredictedColour, kLeft + 38.0, plot.top + 54.0,
                       prediction->extinctionA, prediction->extinctionB);
    svg += "</svg>\n";
    return svg;
}
