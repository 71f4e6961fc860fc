// Page layout, legend heading, legend rows and annotation wrapping of a print run.
#include "controls/plotwick/PrintLayout.h"

#include <gtest/gtest.h>

using namespace plotwick;

namespace {

// Builds the input for an 8 by 11 inch page at 600 dpi (4800 by 6600 pixels), swapped for
// landscape. The font heights are fixed so that every expected number below can be traced by hand.
PageInput page(bool landscape, bool twoScales, int lastHeading)
{
    PageInput in;
    in.pageWidth = landscape ? 6600 : 4800;
    in.pageHeight = landscape ? 4800 : 6600;
    in.dpiX = 600;
    in.dpiY = 600;
    in.landscape = landscape;
    in.twoScales = twoScales;
    in.lastHeadingLine = lastHeading;
    in.fixed12BoldHeight = 100;
    in.fixed10Height = 80;
    in.label10Height = 70;
    return in;
}

TEST(PageLayout, Portrait)
{
    // The chart width 4176 is 0.87 of the 4800-pixel page width, and the height follows from the
    // 1.25 aspect. The legend starts below the chart bottom (550 + 3341) by a 70th of the chart
    // height plus the 70-pixel label height, and runs to the last pixel row, 6599.
    const PageLayout p = computePageLayout(page(false, false, 2));
    EXPECT_DOUBLE_EQ(p.aspect, 1.25);
    EXPECT_EQ(p.topMargin, 330);
    EXPECT_EQ(p.y0, 430);
    EXPECT_EQ(p.chartTop, 430 + 120);
    EXPECT_EQ(p.chartWidth, 4176);
    EXPECT_EQ(p.chartHeight, 3341); // 4176 / 1.25 = 3340.8
    EXPECT_EQ(p.chartLeft, 480);
    EXPECT_EQ(p.legendLeft, 144);
    EXPECT_EQ(p.legendTop, std::nearbyint(550 + 3341 + 3341 / 70.0 + 70));
    EXPECT_EQ(p.legendRight, 480 + 4176);
    EXPECT_EQ(p.legendBottom, 6599);
}

TEST(PageLayout, PortraitTwoScalesAndNoHeading)
{
    // With two scales and no heading line (-1), the chart top lies 120 above y0 instead of 120
    // below it as in the plain portrait case.
    const PageLayout p = computePageLayout(page(false, true, -1));
    EXPECT_EQ(p.chartWidth, 3960); // 0.825 of the page
    EXPECT_EQ(p.chartHeight, 3341); // still 0.87 / aspect
    EXPECT_EQ(p.chartTop, p.y0 - 120); // 1.5 lines of 10 points above Y0
}

TEST(PageLayout, LandscapeAndUnequalResolution)
{
    // The chart height 3744 is 0.78 of the 4800-pixel page height, and the width is 2.5 times
    // that. The chart is centred in what is left after a 45th of its height is set aside. The x
    // scale name pushes the legend down by a further 40th of the chart height.
    PageInput in = page(true, false, 0);
    in.dpiX = 1200; // twice as many pixels across: the chart is twice as wide in pixels
    in.pageWidth = 13200;
    in.hasXScaleName = true;
    const PageLayout p = computePageLayout(in);
    EXPECT_DOUBLE_EQ(p.aspect, 2.5);
    EXPECT_EQ(p.topMargin, 336);
    EXPECT_EQ(p.chartHeight, 3744);
    EXPECT_EQ(p.chartWidth, 9360);
    EXPECT_EQ(p.chartLeft, std::nearbyint((13200 - 9360 - 3744 / 45.0) / 2));
    EXPECT_EQ(p.legendLeft, p.chartLeft);
    EXPECT_EQ(p.legendTop, std::nearbyint(p.chartBottom() + 3744 / 70.0 + 70) + std::nearbyint(3744 / 40.0));
}

TEST(LegendHead, TriplesAndWidth)
{
    // The first string is the row count and the rest are read as triples. The expected widest(),
    // 43, is 30 plus the 13 characters of "Date and time" in the third triple.
    const LegendHead h
        = parseLegendHead({ "1", "-1", "", "", "1", "1", "Test", "1", "30", "Date and time", "-2", "", "" });
    EXPECT_EQ(h.rows, 1);
    ASSERT_EQ(h.entries.size(), 4u);
    EXPECT_EQ(h.entries[0].row, -1);
    EXPECT_EQ(h.entries[2].text, "Date and time");
    EXPECT_EQ(h.widest(), 43);
    EXPECT_EQ(parseLegendHead({ "2", "1", "5" }).entries.size(), 0u); // an incomplete triple is dropped
}

TEST(LegendRows, HeadingTakesARow)
{
    // 1000 over a row height of 100 gives 10 rows, or one fewer when a heading takes a row. A zero
    // row height yields 0 rows rather than a division by zero.
    EXPECT_EQ(rowsPerBlock(1000, 100, true), 9);
    EXPECT_EQ(rowsPerBlock(1000, 100, false), 10);
    EXPECT_EQ(rowsPerBlock(1000, 0, false), 0);
}

TEST(LegendRows, ALegendThatDoesNotFitStartsANewPage)
{
    struct Case {
        double linePosition;
        int lines;
        int rows;
        bool headingDue;
        LegendStart want;
    };
    // legendStart is asked for lines + 1 rows. From position 2, 4 rows reach 6 and fit exactly, so
    // the legend goes after the heading or right here. From 3 or 2.5 they overrun the 6 rows and
    // start a new page, as does a position already past the block even with a heading due.
    for (const Case c :
        { Case { 2, 3, 6, true, LegendStart::AfterHeading }, Case { 2, 3, 6, false, LegendStart::Here },
            Case { 3, 3, 6, false, LegendStart::OnNewPage }, // 3 lines, 3 rows left
            Case { 2.5, 3, 6, false, LegendStart::OnNewPage },
            Case { 40, 1, 30, true, LegendStart::OnNewPage } }) {
        EXPECT_EQ(legendStart(c.linePosition, c.lines + 1, c.rows, c.headingDue), c.want) << c.linePosition;
    }
}

TEST(Annotation, WrapsAtBlanksAndTabs)
{
    struct Case {
        QString text;
        int width;
        QStringList want;
    };
    // Width 9 breaks at the tab, because adding it and "three" to "one two" passes 9 characters. A
    // word longer than the width is cut every 5 characters, and the run of blanks in "a    b"
    // vanishes at the break.
    for (const Case& c : { Case { "short", 20, { "short" } },
             Case { "one two\tthree four", 9, { "one two", "three", "four" } },
             Case { "abcdefghijkl mn", 5, { "abcde", "fghij", "kl mn" } },
             Case { "a    b", 2, { "a", "b" } } }) {
        EXPECT_EQ(wrapAnnotation(c.text, c.width), c.want) << c.text.toStdString();
    }
}

TEST(MonochromePens, FiveStyles)
{
    // monochromePen fills p only when it succeeds: style 4 is expected to be 5 wide, style 3
    // dashed, and 6 is rejected.
    MonoPen p;
    ASSERT_TRUE(monochromePen(4, p));
    EXPECT_EQ(p.width, 5);
    ASSERT_TRUE(monochromePen(3, p));
    EXPECT_EQ(p.style, MonoPen::Dashed);
    EXPECT_FALSE(monochromePen(6, p));
    EXPECT_EQ(p.style, MonoPen::Dashed); // unchanged
}

} // namespace
