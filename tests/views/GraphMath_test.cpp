/*
 * Tests the head graph's pure calculations without opening any widget. These cover how a data id
 * maps to a scale number and style group, and how GraphSettings is built from stored project
 * values, with unit conversion and out-of-range values replaced. They also cover the value, area
 * and average readouts at the cursor lines, the pick distance from a click to a drawn curve, the
 * legend heading layout and the joining of annotation lines.
 */
#include "ViewsFixture.h"
#include "views/GraphMath.h"
#include "views/GraphSettings.h"

#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;

// Each case pairs an item id with its expected scale number and style group; an id with neither,
// such as 36, reads 0 for both.
TEST(HeadGraphSlots, DataIdGivesScaleAndStyleGroup)
{
    struct Case {
        int id, scale, group;
    };
    for (const Case c : { Case { 3, 1, 1 }, Case { 21, 10, 6 }, Case { 30, 13, 11 }, Case { 33, 2, 2 },
             Case { 74, 5, 0 }, Case { 7, 11, 0 }, Case { 36, 0, 0 } }) {
        EXPECT_EQ(headScaleNoForItem(c.id), c.scale) << c.id;
        EXPECT_EQ(headStyleGroupForItem(c.id), c.group) << c.id;
    }
}

TEST(HeadGraphSettings, FlowRangeReachesTheChartInDisplayUnits)
{
    for (auto [system, top] :
        { std::pair { kFullMetricCmm, 11.327f }, std::pair { kFullMetricLps, 188.78f } }) {
        viewstest::Context ctx(system);
        ctx.state().project.CfmY = { 0, 400 };
        const GraphSettings g = graphSettings(headGraphDescriptor(), ctx.state());
        EXPECT_NEAR(g.yScales[0].top, top, 0.01f);
        EXPECT_EQ(g.yScales[0].shortName, system == kFullMetricCmm ? "CMM" : "l/s");
    }
}

// Each value here lies outside what the graph can use. XScale 9 falls back to mode 1 (lift in
// inches), LftScale 40 to 1, RhtScale -2 to 3, a style of 7 to 0 and GridTh 55 to 9. legendField
// turns 75 into 58 and -3 into 0.
TEST(HeadGraphSettings, BadStoredValuesOpenClean)
{
    viewstest::Context ctx;
    ProjectSettings& s = ctx.state().project;
    s.XScale = 9;
    s.LftScale = 40;
    s.RhtScale = -2;
    s.PStyle[3] = 7;
    s.GridTh = 55;
    const GraphSettings g = graphSettings(headGraphDescriptor(), ctx.state());
    EXPECT_EQ(g.x.mode, 1);
    EXPECT_EQ(g.x.name, "Lift (Inch)");
    EXPECT_EQ(g.leftScale, 1);
    EXPECT_EQ(g.rightScale, 3);
    EXPECT_EQ(g.styles[3], 0);
    EXPECT_EQ(g.gridThreshold, 9);
    EXPECT_EQ(legendField(75), 58);
    EXPECT_EQ(legendField(-3), 0);
}

namespace {

// Builds CursorLines in the order left, right, vertical, reference, and whether the reference line
// is in use.
CursorLines lines(float l, float r, float v, float ref, bool used)
{
    return { l, r, v, ref, used };
}

} // namespace

// Cursor positions are given in display units: inches in the English system and millimetres in the
// half-metric one, hence the factor of 25.4. The same readouts in both systems show that the lines
// are converted back to lift before the curve is read.
TEST(CurveNumbers, ValueAreaAndAverageAtTheCursorLines)
{
    const auto t = viewstest::threeRowTest();
    struct Case {
        int32_t system;
        double inch; // display units per inch of lift
    };
    for (const Case c : { Case { kEnglish, 1.0 }, Case { kHalfMetric, 25.4 } }) {
        Units u;
        u.UnitSystem = c.system;
        const auto x = [&](double inches) { return float(inches * c.inch); };
        const CurveNumberTexts at
            = CurveNumbers(*t, 3, lines(x(0.1), x(0.3), x(0.15), 0, false), 1, u, nullptr);
        EXPECT_EQ(at.value.trimmed(), "75.0") << c.system;
        EXPECT_EQ(at.area.trimmed(), "20.0") << c.system;
        EXPECT_EQ(at.average.trimmed(), "100.0") << c.system;

        // With the reference line in use at 0.1, the value reads 25.0 instead of 75.0, taken
        // relative to the curve at the reference line.
        EXPECT_EQ(
            CurveNumbers(*t, 3, lines(x(0.1), x(0.3), x(0.15), x(0.1), true), 1, u, nullptr).value.trimmed(),
            "25.0");
        // The reference line past the curve's end: no value, not the raw one.
        EXPECT_EQ(CurveNumbers(*t, 3, lines(x(0.1), x(0.3), x(0.15), x(0.5), true), 1, u, nullptr).value, "");
        // Left and right lines at the same place give zero width, so the average is left empty.
        const CurveNumberTexts equal
            = CurveNumbers(*t, 3, lines(x(0.2), x(0.2), x(0.2), 0, false), 1, u, nullptr);
        EXPECT_EQ(equal.average, "");
    }
}

// A test with no rows and a test with a single point both leave the area and average blank.
TEST(CurveNumbers, TestsOfNoOrOneRowReadEmpty)
{
    Units u;
    for (int rows : { 0, 1 }) {
        auto t = viewstest::liftTest({});
        if (rows == 1)
            t = viewstest::liftTest({ { 0.2f, 100 } });
        const CurveNumberTexts n = CurveNumbers(*t, 3, lines(0.1f, 0.3f, 0.15f, 0.1f, true), 1, u, nullptr);
        EXPECT_EQ(n.area, "");
        EXPECT_EQ(n.average, "");
    }
}

// The curve runs along the x axis, so a click at (500, 70) is 70 twips from it. kPickTwips lies
// between 70, inclusive, and 80.
TEST(Picking, DistanceFromASegment)
{
    const std::vector<QPointF> curve { { 0, 0 }, { 1000, 0 }, { 2000, 0 } };
    EXPECT_NEAR(*curveDistance(curve, { 500, 70 }), 70.0, 1e-9);
    EXPECT_GT(*curveDistance(curve, { 500, 80 }), kPickTwips);
    EXPECT_LE(*curveDistance(curve, { 500, 70 }), kPickTwips);
    // Past the end of the segment the nearer end point counts.
    EXPECT_NEAR(segmentDistance({ 1300, 400 }, { 0, 0 }, { 1000, 0 }), 500.0, 1e-9);
    // A segment of zero length measures to its single point: 5.
    EXPECT_NEAR(segmentDistance({ 5, 5 }, { 5, 0 }, { 5, 0 }), 5.0, 1e-9);
}

// A one-point curve never yields a distance. A two-point curve yields none past x = 2000, and
// before its start it yields the distance to its first point: 1000 for a click at x 0 and 0 for a
// click at x 1000.
TEST(Picking, ClicksBeyondTheEndsOfShortCurvesAreSafe)
{
    const std::vector<QPointF> one { { 1000, 1000 } };
    const std::vector<QPointF> two { { 1000, 1000 }, { 2000, 1000 } };
    for (const QPointF click : { QPointF(0, 1000), QPointF(5000, 1000), QPointF(1000, 1000) }) {
        EXPECT_FALSE(curveDistance(one, click)) << click.x();
        const auto d = curveDistance(two, click);
        if (click.x() > 2000)
            EXPECT_FALSE(d);
        else // before the curve the first segment's nearer end counts
            EXPECT_NEAR(*d, 1000.0 - click.x(), 1e-9);
    }
    // An empty curve also yields no distance.
    EXPECT_FALSE(curveDistance(std::vector<QPointF> {}, QPointF(0, 0)));
}

TEST(Legend, HeadingColumnsAndTestLines)
{
    Units u;
    const std::array<int32_t, 6> fields { 4, 5, 0, 0, 0, 0 };
    const QStringList head = legendHeading(fields, u, {});
    // The heading is one leading entry followed by eight triples. The first triple is (-1, "", "")
    // and the last is (-2, "", ""), with one text column triple in between for each chosen field.
    ASSERT_EQ(head.size(), 1 + 3 * 8);
    EXPECT_EQ(head.mid(0, 4), (QStringList { "1", "-1", "", "" }));
    // "           Test Name" starts at 8 + its 11 blanks; " Test No." after its 20 characters and 2 blanks.
    EXPECT_EQ(head.mid(4, 6), (QStringList { "1", "19", "Test Name", "1", "31", "Test No." }));
    EXPECT_EQ(head.mid(head.size() - 3), (QStringList { "-2", "", "" }));

    auto t = viewstest::threeRowTest();
    t->setNotes(QStringLiteral("first line\nsecond line"));
    // The count is the fields line plus up to the wanted number of note lines: 0 gives 1 line.
    // With two note lines, 2, 9 and 40 each give 3 lines.
    for (auto [wanted, count] :
        { std::pair { 0, 1 }, std::pair { 2, 3 }, std::pair { 9, 3 }, std::pair { 40, 3 } })
        EXPECT_EQ(legendLines(*t, fields, wanted, u, {}, QString()).size(), count) << wanted;
    // Index 0 is the fields line, so the first note line is at index 1.
    EXPECT_EQ(legendLines(*t, fields, 2, u, {}, QString())[1].trimmed(), "first line");
}

TEST(Annotation, LineBreaksBecomeBlanks)
{
    // A \r\n pair becomes one blank, not two, while a lone \n or \r becomes one blank each.
    EXPECT_EQ(joinAnnotation(QStringLiteral("one\r\ntwo\nthree\rfour")), "one two three four");
}
