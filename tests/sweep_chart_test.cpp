// The sweep's SVG chart: its tick labels read as the tick values, its tick steps are round
// numbers, and its text is escaped for XML.
#include <gtest/gtest.h>

#include "sweep/svg_chart.h"

namespace {

struct TickCase {
    double value, step;
    const char* expected;
};

const TickCase kTickCases[] = {
    {0.30000000000000004, 0.1, "0.3"},
    {-0.0, 0.002, "0.000"},
    {-1e-18, 0.002, "0.000"},  // a tick at zero reached through rounding
    {0.006, 0.002, "0.006"},
    {15.0, 5.0, "15"},
    {2500.0, 500.0, "2500"},
    {3e-7, 1e-7, "3.0e-07"},
    {2e8, 1e8, "2.0e+08"},
};

TEST(ChartTicks, LabelsReadAsTheTickValues) {
    for (const TickCase& c : kTickCases)
        EXPECT_EQ(tickLabel(c.value, c.step), c.expected) << c.value << " step " << c.step;
}

TEST(ChartTicks, StepsAreOneTwoOrFiveTimesAPowerOfTen) {
    EXPECT_EQ(niceTickStep(0.0, 1.0, 6), 0.2);
    EXPECT_EQ(niceTickStep(0.0, 0.016, 6), 0.002);
    EXPECT_EQ(niceTickStep(6.0, 20.0, 6), 2.0);
    EXPECT_EQ(niceTickStep(0.0, 600.0, 6), 100.0);
    EXPECT_EQ(niceTickStep(0.0, 900.0, 6), 200.0);
}

TEST(ChartText, EscapesXml) {
    EXPECT_EQ(escapeXml("a<b & \"c\" > 'd'"), "a&lt;b &amp; &quot;c&quot; &gt; &apos;d&apos;");
}

}  // namespace
