// The charts of rolldamp-response: plain SVG 1.1 built as a string, one panel under another.

#include <fmt/format.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <numbers>

#include "response/response_output.h"

namespace {

// The canvas width and the plot's left and right edges in pixels, shared by every panel.
constexpr double kWidth = 900.0, kLeft = 90.0, kRight = 860.0;
constexpr double kPanelHeight = 280.0, kGap = 70.0;
// Series colours, reused in turn when a panel has more than three series.
constexpr const char* kColours[] = {"#d0342c", "#4a78b5", "#2e8b57"};

// Ticks 1, 2 or 5 times a power of ten, about six over [low, high], which they enclose.
struct Scale {
    double low = 0.0, high = 1.0, step = 0.2;
};

Scale scaleOver(double low, double high) {
    // An empty, reversed or NaN range is widened to low + 1 when low is 0, otherwise to low +
    // |low|.
    if (!(high > low)) high = low + (low == 0.0 ? 1.0 : std::fabs(low));
    const double rough = (high - low) / 6.0;
    const double power = std::pow(10.0, std::floor(std::log10(rough)));
    const double ratio = rough / power;
    // The step rounds a sixth of the span to 1, 2, 5 or 10 times a power of ten. For 0 to 13,
    // rough is about 2.17 with power 1, so the step is 2 and the axis runs 0 to 14.
    const double step = (ratio < 1.5 ? 1.0 : ratio < 3.5 ? 2.0 : ratio < 7.5 ? 5.0 : 10.0) * power;
    return {std::floor(low / step) * step, std::ceil(high / step) * step, step};
}

struct Series {
    std::vector<double> x, y;
    std::string label;
    bool bars = false;  // a histogram: y per bin starting at x, all of one width
};

// A panel at top: its frame, ticks, labels and series, each with its legend line.
void appendPanel(std::string& svg, double top, const std::string& title, const std::string& xLabel,
                 const std::string& yLabel, const std::vector<Series>& series) {
    // yHigh starts at 0, so the y axis always includes zero. A point with a non-finite coordinate
    // does not widen the range.
    double xLow = INFINITY, xHigh = -INFINITY, yHigh = 0.0;
    for (const Series& s : series)
        for (std::size_t i = 0; i < s.x.size(); ++i)
            if (std::isfinite(s.x[i]) && std::isfinite(s.y[i])) {
                xLow = std::min(xLow, s.x[i]);
                xHigh = std::max(xHigh, s.x[i]);
                yHigh = std::max(yHigh, s.y[i]);
            }
    // With no finite point at all, the x axis falls back to 0 to 1.
    if (!std::isfinite(xLow)) xLow = 0.0, xHigh = 1.0;
    const Scale xs = scaleOver(xLow, xHigh), ys = scaleOver(0.0, yHigh);
    const double bottom = top + kPanelHeight;
    const auto px = [&](double v) { return kLeft + (v - xs.low) / (xs.high - xs.low) * (kRight - kLeft); };
    // py subtracts from the panel bottom, so larger values are drawn higher.
    const auto py = [&](double v) { return bottom - (v - ys.low) / (ys.high - ys.low) * kPanelHeight; };
    auto out = std::back_inserter(svg);
    fmt::format_to(out, "<text x=\"{}\" y=\"{:.1f}\" font-size=\"15\" font-weight=\"bold\">{}</text>\n", kLeft,
                   top - 14.0, title);
    // Ticks run to half a step past high, so rounding in low + k*step cannot drop the tick at
    // high.
    for (int k = 0; xs.low + k * xs.step <= xs.high + 0.5 * xs.step; ++k) {
        const double v = xs.low + k * xs.step, x = px(v);
        fmt::format_to(out,
                       "<line x1=\"{0:.1f}\" y1=\"{1:.1f}\" x2=\"{0:.1f}\" y2=\"{2:.1f}\" stroke=\"#e4e4e4\"/>"
                       "<text x=\"{0:.1f}\" y=\"{3:.1f}\" text-anchor=\"middle\">{4:g}</text>\n",
                       x, top, bottom, bottom + 16.0, std::fabs(v) < 1e-9 * xs.step ? 0.0 : v);
    }
    for (int k = 0; ys.low + k * ys.step <= ys.high + 0.5 * ys.step; ++k) {
        const double v = ys.low + k * ys.step, y = py(v);
        fmt::format_to(out,
                       "<line x1=\"{0}\" y1=\"{2:.1f}\" x2=\"{1}\" y2=\"{2:.1f}\" stroke=\"#e4e4e4\"/>"
                       "<text x=\"{3}\" y=\"{4:.1f}\" text-anchor=\"end\">{5:g}</text>\n",
                       kLeft, kRight, y, kLeft - 6.0, y + 4.0, v);
    }
    fmt::format_to(out,
                   "<rect x=\"{}\" y=\"{:.1f}\" width=\"{}\" height=\"{}\" fill=\"none\" stroke=\"#808080\"/>\n"
                   "<text x=\"{}\" y=\"{:.1f}\" text-anchor=\"middle\">{}</text>\n"
                   "<text transform=\"translate({} {:.1f}) rotate(-90)\" text-anchor=\"middle\">{}</text>\n",
                   kLeft, top, kRight - kLeft, kPanelHeight, 0.5 * (kLeft + kRight), bottom + 36.0, xLabel,
                   kLeft - 62.0, top + 0.5 * kPanelHeight, yLabel);
    for (std::size_t s = 0; s < series.size(); ++s) {
        const Series& one = series[s];
        const char* colour = kColours[s % std::size(kColours)];
        if (one.bars) {
            // Bar width is the spacing of the first two bins, or 1 with a single bin. Each bar
            // reaches from its value down to the panel bottom.
            const double width = one.x.size() > 1 ? one.x[1] - one.x[0] : 1.0;
            for (std::size_t i = 0; i < one.x.size(); ++i)
                fmt::format_to(out,
                               "<rect x=\"{:.2f}\" y=\"{:.2f}\" width=\"{:.2f}\" height=\"{:.2f}\" fill=\"{}\" "
                               "fill-opacity=\"0.45\"/>\n",
                               px(one.x[i]), py(one.y[i]), px(one.x[i] + width) - px(one.x[i]), bottom - py(one.y[i]),
                               colour);
        } else {
            fmt::format_to(out, "<polyline fill=\"none\" stroke=\"{}\" stroke-width=\"1.6\" points=\"", colour);
            // Non-finite points are skipped, so the polyline joins straight across them.
            for (std::size_t i = 0; i < one.x.size(); ++i)
                if (std::isfinite(one.x[i]) && std::isfinite(one.y[i]))
                    fmt::format_to(out, "{:.2f},{:.2f} ", px(one.x[i]), py(one.y[i]));
            svg += "\"/>\n";
        }
        // Legend entries stack 18 pixels apart from the top of the panel, near its right edge.
        const double y = top + 16.0 + 18.0 * static_cast<double>(s);
        fmt::format_to(out,
                       "<line x1=\"{}\" y1=\"{:.1f}\" x2=\"{}\" y2=\"{:.1f}\" stroke=\"{}\" stroke-width=\"3\"/>"
                       "<text x=\"{}\" y=\"{:.1f}\">{}</text>\n",
                       kRight - 330.0, y, kRight - 305.0, y, colour, kRight - 298.0, y + 4.0, one.label);
    }
}

std::string document(double panels, const std::string& body) {
    // Each panel takes its height plus a gap above it, and one more gap closes the bottom: two
    // panels give 2 × 350 + 70 = 770 pixels.
    const double height = panels * (kPanelHeight + kGap) + kGap;
    return fmt::format(
               "<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"{0:g}\" height=\"{1:g}\" viewBox=\"0 0 {0:g} {1:g}\" "
               "font-family=\"sans-serif\" font-size=\"12\">\n<rect width=\"100%\" height=\"100%\" fill=\"white\"/>\n",
               kWidth, height) +
           body + "</svg>\n";
}

Series amplitudes(const rolldamp::RegularWaveResult& result, std::string label) {
    Series series;
    series.label = std::move(label);
    for (const rolldamp::RegularWaveRow& row : result.rows) {
        series.x.push_back(row.wavePeriod);
        series.y.push_back(row.rollAmplitudeDeg);
    }
    return series;
}

}  // namespace

std::string regularWavesSvg(const rolldamp::RollModel& model, const rolldamp::RegularWaveResult& result,
                            const rolldamp::RegularWaveResult* method) {
    // Under the method's damping no second curve is passed; otherwise method, when given, adds the
    // method's curve beside the given damping's.
    std::vector<Series> series{amplitudes(result, model.methodDamping ? "the method's damping" : "the given damping")};
    if (method) series.push_back(amplitudes(*method, "the method's damping"));
    std::string body;
    appendPanel(body, kGap,
                fmt::format("Steady roll in regular beam waves, Tn {:.4g} s, r {:.3g}", model.naturalPeriod,
                            model.waveSlopeCoefficient),
                "wave period [s]", "roll amplitude [deg]", series);
    return document(1.0, body);
}

std::string seaStateSvg(const ResponseRequest& request, const rolldamp::RollModel& model,
                        const rolldamp::SeaStateResult& result, const std::vector<double>& recordRad) {
    const rolldamp::WaveSpectrum spectrum = rolldamp::makeWaveSpectrum(request.seaState);
    constexpr double kDegree = 180.0 / std::numbers::pi;
    Series wave{{}, {}, "S(omega), waves [m^2 s]"}, roll{{}, {}, "S_phi(omega), roll [deg^2 s]"};
    constexpr int kPoints = 600;
    for (int i = 1; i <= kPoints; ++i) {
        // There are 600 frequencies from maxFrequency/600 up to maxFrequency, with zero left out.
        const double omega = result.maxFrequency * i / kPoints;
        wave.x.push_back(omega);
        wave.y.push_back(rolldamp::spectralDensity(spectrum, omega));
        roll.x.push_back(omega);
        // Multiplying by the square of degrees per radian turns a density per rad² into one per
        // deg².
        roll.y.push_back(rolldamp::rollSpectralDensity(model, spectrum, result.equivalentLinearDamping, omega) *
                         kDegree * kDegree);
    }
    std::string body;
    appendPanel(body, kGap,
                fmt::format("Wave spectrum: {}, Hs {:g} m, Tz {:.4g} s, Tp {:.4g} s", rolldamp::nameOf(result.spectrum),
                            result.significantWaveHeight, result.zeroCrossingPeriod, result.peakPeriod),
                "omega [rad/s]", "S [m^2 s]", {wave});
    // Each later panel sits one panel height and one gap lower than the one before it.
    appendPanel(body, 2.0 * kGap + kPanelHeight,
                fmt::format("Roll spectrum, linearised: sigma_phi {:.4g} deg, damping ratio {:.3g}", result.rollStdDeg,
                            result.dampingRatio),
                "omega [rad/s]", "S_phi [deg^2 s]", {roll});
    double panels = 2.0;
    if (!recordRad.empty()) {
        // The record's density in bins of a tenth of sigma, against the Gaussian law of the
        // linearised sigma.
        const double sigma = result.rollStdDeg;
        // Forty bins of 0.2 sigma span −4 to +4 sigma. Values outside that span are not binned but
        // still count in the normalising total.
        const double width = 0.2 * sigma, reach = 4.0 * sigma;
        const int bins = 40;
        Series histogram{{}, std::vector<double>(bins, 0.0), "simulated record (first realisation)", true};
        for (int b = 0; b < bins; ++b) histogram.x.push_back(-reach + b * width);
        for (const double phi : recordRad) {
            // phi is converted to degrees to match sigma. With sigma 2, width is 0.4 and reach 8,
            // so 1 degree falls in bin floor(9/0.4) = 22.
            const double bin = std::floor((phi * kDegree + reach) / width);
            if (bin >= 0.0 && bin < bins) histogram.y[static_cast<std::size_t>(bin)] += 1.0;
        }
        // Dividing by the sample count times the bin width turns counts into a density in 1/deg,
        // comparable with the Gaussian curve.
        for (double& count : histogram.y) count /= static_cast<double>(recordRad.size()) * width;
        Series gauss{{}, {}, "Gaussian law of the linearised sigma_phi"};
        // 201 evenly spaced points over ±4 sigma trace the zero-mean normal density.
        for (int i = 0; i <= 200; ++i) {
            const double x = -reach + 2.0 * reach * i / 200.0;
            gauss.x.push_back(x);
            gauss.y.push_back(std::exp(-x * x / (2.0 * sigma * sigma)) / (sigma * std::sqrt(2.0 * std::numbers::pi)));
        }
        appendPanel(body, 3.0 * kGap + 2.0 * kPanelHeight,
                    fmt::format("Simulated roll: sigma_phi {:.4g} deg over {} realisation{}", result.simulatedRollStdDeg,
                                result.simulatedRollStdDegs.size(), result.simulatedRollStdDegs.size() == 1 ? "" : "s"),
                    "roll [deg]", "probability density [1/deg]", {histogram, gauss});
        // The third panel extends the document height.
        panels = 3.0;
    }
    return document(panels, body);
}
