/*
 * Tests the head graph setup in two layers: GraphSetupModel, whose check() must pass before
 * store() writes the settings, and the GraphSetup dialog, whose boxes clip and reformat values as
 * they lose focus. Together they cover how a change of x axis carries the cursor lines to the new
 * scale, and that opening and pressing OK changes nothing in any unit system. They also cover the
 * extra scale name, how an inverted range keeps the dialog open, and whole-number boxes that are
 * corrected only on accept.
 */
#include "ViewsFixture.h"
#include "views/GraphSetup.h"
#include "views/GraphSetupModel.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTabWidget>
#include <gtest/gtest.h>

using namespace parvane;
using namespace parvane::views;

namespace {

// Shorthand for the head graph descriptor that every test here sets up.
const GraphDescriptor& head()
{
    return headGraphDescriptor();
}

} // namespace

// Lift spans 0 to 1 inch and depression 0 to 30 inches of water. Switching to mode 4 keeps each
// line's fraction of the range, so 0.1 → 3, 0.2 → 6 and 0.4 → 12, all scaled by 25.4 under metric.
TEST(GraphSetup, ChangingTheXAxisMovesTheCursorLines)
{
    struct Case {
        int32_t system;
        float inch; // display units of one inch of lift
        float water; // display units of one inch of water
    };
    for (const Case c : { Case { kEnglish, 1, 1 }, Case { kFullMetricCmm, 25.4f, 25.4f } }) {
        viewstest::Context ctx(c.system);
        ProjectSettings& s = ctx.state().project;
        s.Lift = { 0, 1 };
        s.Dpr = { 0, 30 };
        s.XScale = 1;
        s.cursor = { 0.1f * c.inch, 0.4f * c.inch, 0.2f * c.inch, 0.1f * c.inch, false };
        GraphSetupModel m(ctx.state(), head());
        m.xMode = 4;
        // check() reports no problem here, which store() needs before it writes.
        ASSERT_FALSE(m.check());
        m.store();
        EXPECT_NEAR(s.cursor.LftLine, 3 * c.water, 1e-3) << c.system;
        EXPECT_NEAR(s.cursor.VLine, 6 * c.water, 1e-3) << c.system;
        EXPECT_NEAR(s.cursor.RhtLine, 12 * c.water, 1e-3) << c.system;
        EXPECT_EQ(s.XScale, 4);
    }
}

TEST(GraphSetup, BoxesClipFormatAndKeepUneditedValues)
{
    viewstest::Context ctx;
    ctx.state().project.Lift = { 0.05f, 1 };
    GraphSetup dialog(*ctx, head(), nullptr);
    // 150 exceeds what the box takes, so it is clipped to 99.900 with one beep. Text that is not a
    // number reads as 0.000.
    dialog.xBox(0)->setText(QStringLiteral("150"));
    dialog.xBoxLeft(0);
    EXPECT_EQ(dialog.xBox(0)->text(), "99.900");
    EXPECT_EQ(ctx.prompter->beeps, 1);
    dialog.xBox(0)->setText(QStringLiteral("abc"));
    dialog.xBoxLeft(0);
    EXPECT_EQ(dialog.xBox(0)->text(), "0.000");

    // The mercury boxes show the same format after leaving as at opening.
    const QString opened = dialog.xBox(10)->text();
    // Adding a blank and leaving the box must not convert or round the mercury value again.
    dialog.xBox(10)->setText(dialog.xBox(10)->text() + QStringLiteral(" "));
    dialog.xBoxLeft(10);
    EXPECT_EQ(dialog.xBox(10)->text(), opened);
}

// Values such as 12.3 and 456.7 must come back unchanged from display units in each system. The
// checks compare the whole ProjectSettings, and auxName too.
TEST(GraphSetup, OpenAndOkChangesNoSettingInAnyUnitSystem)
{
    for (int32_t system : { kEnglish, kHalfMetric, kFullMetricCmm, kFullMetricLps }) {
        viewstest::Context ctx(system);
        ProjectSettings& s = ctx.state().project;
        s.CfmY = { 0, 400 };
        s.Vel = { 12.3f, 456.7f };
        s.LiftY = { 0.013f, 0.987f };
        const ProjectSettings before = s;
        const QString name = ctx.state().auxName;
        GraphSetup dialog(*ctx, head(), nullptr);
        dialog.accept();
        EXPECT_EQ(dialog.result(), QDialog::Accepted) << system;
        EXPECT_TRUE(s == before) << system;
        EXPECT_EQ(ctx.state().auxName, name);
    }
}

TEST(GraphSetup, ExtraScaleName)
{
    viewstest::Context ctx;
    // An empty stored name shows "Extra" in the box.
    ctx.state().auxName = QString();
    GraphSetup dialog(*ctx, head(), nullptr);
    EXPECT_EQ(dialog.extraNameBox()->text(), "Extra");

    // On leaving the box, the surrounding blanks and the brackets and '=' are dropped. Accepting
    // then renames head item 29 as well as auxName.
    dialog.extraNameBox()->setText(QStringLiteral(" [Boost=] "));
    dialog.extraNameLeft();
    dialog.accept();
    EXPECT_EQ(ctx.state().auxName, "Boost");
    EXPECT_EQ(ctx.state().items.HeadItems[29].name, "Boost");

    GraphSetup again(*ctx, head(), nullptr);
    // "lift" is refused: the dialog stays open with its warning shown, and the stored name stays
    // "Boost".
    again.extraNameBox()->setText(QStringLiteral("lift"));
    again.accept();
    EXPECT_NE(again.result(), QDialog::Accepted);
    EXPECT_TRUE(again.warning()->isVisibleTo(&again));
    EXPECT_EQ(ctx.state().auxName, "Boost");
}

TEST(GraphSetup, InvertedRangeKeepsTheDialogOpen)
{
    viewstest::Context ctx;
    const ProjectSettings before = ctx.state().project;
    GraphSetup dialog(*ctx, head(), nullptr);
    // The bad box lives on tab 1, so accept switches there from tab 3 and shows the message. No
    // setting is written.
    dialog.tabs()->setCurrentIndex(3);
    dialog.yBox(1)->setText(QStringLiteral("-5"));
    dialog.accept();
    EXPECT_NE(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.tabs()->currentIndex(), 1);
    EXPECT_EQ(dialog.warning()->text(), "TOP MUST BE MORE THAN BOTTOM");
    EXPECT_TRUE(ctx.state().project == before);
}

TEST(GraphSetup, ListsLocationAndUncheckedNumbers)
{
    viewstest::Context ctx;
    ProjectSettings& s = ctx.state().project;
    // GLay 11 opens with the "above" option checked, and accepting stores it as 1.
    s.GLay = 11;
    GraphSetup dialog(*ctx, head(), nullptr);
    EXPECT_TRUE(dialog.aboveOption()->isChecked());
    dialog.fontSizeBox()->setText(QStringLiteral("99"));
    // 99 is clipped to kFontSizeMax, 36, as soon as the box is left.
    dialog.wholeBoxLeft(dialog.fontSizeBox(), kFontSizeMin, kFontSizeMax);
    EXPECT_EQ(dialog.fontSizeBox()->text(), "36");
    // This box is never left, so -4 is only corrected on accept, to 0 notes lines, with a beep.
    dialog.notesLinesBox()->setText(QStringLiteral("-4"));
    dialog.accept();
    EXPECT_EQ(s.GLay, 1);
    EXPECT_EQ(s.FontSz, 36);
    EXPECT_EQ(s.GPrintNotes, 0);
    EXPECT_GE(ctx.prompter->beeps, 1);
}
