/*
 * Tests the pure layout rules of the port map window. These cover how many diagrams fit in a given
 * height, and how unusable maps-per settings still give a bounded count. They also cover how a
 * fill plan assigns ticked tests to diagrams starting at the highlighted row while keeping each
 * test's plane, and how notes are cut into legend lines.
 */
#include "views/PortMapLayout.h"

#include <gtest/gtest.h>
#include <limits>

using namespace parvane::views::portmap;

TEST(PortMapLayout, DiagramsThatFitAFrame)
{
    struct Case {
        double heights;
        int diagrams;
    };
    // The frame height is given as a multiple of one diagram's 1500. A height of 2.8 diagrams
    // still fits three and 2.6 fits two, while 0.2 or 0 still give one.
    for (const Case c : { Case { 3.0, 3 }, Case { 2.8, 3 }, Case { 2.6, 2 }, Case { 0.2, 1 }, Case { 0, 1 } })
        EXPECT_EQ(diagramCount(c.heights * 1500, 1500), c.diagrams) << c.heights;
}

TEST(PortMapLayout, UnusableSettingsStillGiveABoundedNumberOfDiagrams)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Zero, negative, huge and NaN maps-per values each still give a positive height and a count
    // from 1 to kMaxDiagrams.
    for (const float mapsPer : { 0.0f, -1.0f, 1e6f, nan }) {
        const double h = diagramHeight(14400, 1000, 900, mapsPer);
        EXPECT_GT(h, 0) << mapsPer;
        const int n = diagramCount(9000, h);
        EXPECT_GE(n, 1) << mapsPer;
        EXPECT_LE(n, kMaxDiagrams) << mapsPer;
    }
    // A notes pane taller than the screen leaves no height: one diagram.
    EXPECT_EQ(diagramCount(9000, diagramHeight(14400, 20000, 900, 3.01f)), kMaxDiagrams);
    // With no height to fill, the count is one.
    EXPECT_EQ(diagramCount(0, diagramHeight(14400, 20000, 900, 3.01f)), 1);
    // clampMapsPer keeps values within 1 to 10 and turns NaN into kDefaultMapsPer. mapsPerAccepted
    // refuses 0 and 10.5 but takes 3.01.
    EXPECT_EQ(clampMapsPer(0), 1.0f);
    EXPECT_EQ(clampMapsPer(1e6f), 10.0f);
    EXPECT_EQ(clampMapsPer(nan), kDefaultMapsPer);
    EXPECT_FALSE(mapsPerAccepted(0));
    EXPECT_FALSE(mapsPerAccepted(10.5));
    EXPECT_TRUE(mapsPerAccepted(3.01));
}

TEST(PortMapLayout, FillingStartsAtTheHighlightedRowAndKeepsPlanes)
{
    int a, b, c, d;
    // The addresses of local ints serve only as four distinct test identities.
    const std::vector<const void*> tests { &a, &b, &c, &d };
    const std::vector<bool> ticked { true, false, true, true };

    // Row 3 is the second ticked test; row 4 follows it.
    auto plan = fillPlan(tests, ticked, 3, {}, 3);
    ASSERT_EQ(plan.size(), 3u);
    EXPECT_EQ(plan[0].row, 3);
    EXPECT_EQ(plan[1].row, 4);
    // No ticked row follows row 4, so the third diagram gets row 0, hidden; filling does not go
    // back to row 1.
    EXPECT_EQ(plan[2].row, 0);

    // Row 3 moves from diagram 2 to diagram 1 and keeps the plane it showed;
    // a diagram that keeps its test is not reloaded.
    const std::vector<Shown> before { { &a, 1 }, { &c, 6 }, { &d, 2 } };
    // Previously the diagrams showed a on plane 1, c on plane 6 and d on plane 2. Each test keeps
    // its plane in its new diagram, and each diagram whose test changed is reloaded.
    plan = fillPlan(tests, ticked, 3, before, 3);
    EXPECT_TRUE(plan[0].reload);
    EXPECT_EQ(plan[0].firstPlane, 6);
    EXPECT_TRUE(plan[1].reload);
    EXPECT_EQ(plan[1].firstPlane, 2);
    // Starting at row 1 gives the first diagram test a again, so it is not reloaded.
    plan = fillPlan(tests, ticked, 1, before, 3);
    EXPECT_FALSE(plan[0].reload);

    // No ticks: every diagram hidden.
    for (const Fill& f : fillPlan(tests, { false, false, false, false }, 1, before, 3))
        EXPECT_EQ(f.row, 0);
}

TEST(PortMapLayout, LegendLinesAreCutAndTrimmed)
{
    // 228 characters: 57 'a', 57 'b', then 114 blanks. Cut at 57, the all-blank pieces are
    // dropped, leaving at most two lines; the count limits this further to one, or to none at 0.
    const QString notes = QString(57, 'a') + QString(57, 'b') + QString(57, ' ') + QString(57, ' ');
    EXPECT_EQ(legendLines(notes, 9), QStringList({ QString(57, 'a'), QString(57, 'b') }));
    EXPECT_EQ(legendLines(notes, 1), QStringList({ QString(57, 'a') }));
    EXPECT_TRUE(legendLines(notes, 0).isEmpty());
}
