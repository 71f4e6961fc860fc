/*
 * Drives the TestSetupPick window in its two modes: picking and editing setups on three tabs, and
 * editing one loaded test's details on five. Window points the context at a fixture database with
 * My Head as the current setup. type() acts like a user: it fills a line edit, marks it modified
 * and leaves it, so the window's field entry runs. accept() saves and makes the choice current,
 * while reject() leaves the tables as they were.
 */
#include "setups/TestSetupPick.h"

#include "SetupFixture.h"
#include "common/FakeSeams.h"
#include "core/ProjectTests.h"
#include "database/TestStore.h"
#include "setups/WarningPanel.h"

#include <QComboBox>
#include <QLineEdit>
#include <QTabWidget>
#include <QTreeWidget>

using namespace parvane;
using namespace parvane::setups;
using setuptest::Fixture;

namespace {

struct Window {
    Fixture f;
    testsupport::FakeContext ctx;
    Window()
    {
        ctx->state().databaseFile = f.path;
        ctx->state().project.TSetupID = f.myHead;
    }
    void type(TestSetupPick& w, Field field, const QString& text, int index = 0)
    {
        QLineEdit* b = w.box(field, index);
        b->setText(text);
        // QLineEdit::setText clears the modified flag, so it is set again as real typing would.
        b->setModified(true);
        w.leaveBox(b);
    }
};

QStringList tabTexts(const QTabWidget* t)
{
    QStringList all;
    for (int i = 0; i < t->count(); ++i)
        all << t->tabText(i);
    return all;
}

} // namespace

TEST(TestSetupPick, PickAndEditMakesTheHighlightedSetupCurrentOnOk)
{
    Window w;
    {
        TestSetupPick win(*w.ctx);
        EXPECT_EQ(win.windowTitle(), QStringLiteral("Pick & Edit Test Setups"));
        EXPECT_EQ(
            tabTexts(win.tabs()), (QStringList { " Test Setups ", " Custom Details ", " Head Setups " }));
        w.type(win, Field::FudgeFactor, QStringLiteral("98.5"));
        // The box shows the formatted value without the leading space that showField gives.
        EXPECT_EQ(win.box(Field::FudgeFactor)->text(), QStringLiteral("98.500"));
        w.type(win, Field::Name, QStringLiteral("Renamed"));
        // The setup list row follows the rename at once, padded to 20 characters.
        EXPECT_EQ(win.setupsList()->currentItem()->text(0), QStringLiteral("Renamed             "));
        win.accept();
    }
    // After accept() the current condition holds the fraction and the database holds the padded
    // name.
    EXPECT_FLOAT_EQ(w.ctx->state().CurrentCondition.FudgeFactor, 0.985f);
    EXPECT_EQ(w.f.scalar(QStringLiteral("SELECT TestName FROM TblTestSetups WHERE ID = %1").arg(w.f.myHead))
                  .toString(),
        QStringLiteral("Renamed             "));
}

TEST(TestSetupPick, CancelLeavesTheListsAsTheyWere)
{
    Window w;
    const int setups = w.f.count(QStringLiteral("TblTestSetups"));
    const int heads = w.f.count(QStringLiteral("TblHead"));
    {
        TestSetupPick win(*w.ctx);
        win.newSetup();
        win.newHead();
        w.type(win, Field::HeadDescription, QStringLiteral("Gone"));
        // Rejecting drops both the new setup and the new head, so both table counts stay as
        // counted before.
        win.reject();
    }
    EXPECT_EQ(w.f.count(QStringLiteral("TblTestSetups")), setups);
    EXPECT_EQ(w.f.count(QStringLiteral("TblHead")), heads);
}

TEST(TestSetupPick, ARefusedEntryBeepsAndTheWarningPanelHidesByItself)
{
    Window w;
    TestSetupPick win(*w.ctx);
    w.type(win, Field::ValvesPer, QStringLiteral("0"));
    // The refused entry resets the box to 1 and beeps once through the fake prompter.
    EXPECT_EQ(win.box(Field::ValvesPer)->text(), QStringLiteral("1"));
    EXPECT_EQ(w.ctx.prompter->beeps, 1);

    win.pasteSetup(); // nothing copied
    // The warning panel shows with its auto-hide timer running for kShowMs, and a second beep
    // sounds.
    EXPECT_TRUE(win.warningPanel()->isVisibleTo(&win));
    EXPECT_TRUE(win.warningPanel()->text().startsWith(QStringLiteral("Nothing to Paste.")));
    EXPECT_EQ(win.warningPanel()->timer().interval(), WarningPanel::kShowMs);
    EXPECT_TRUE(win.warningPanel()->timer().isActive());
    EXPECT_EQ(w.ctx.prompter->beeps, 2);
}

TEST(TestSetupPick, TestDetailsOffersTheByLiftKindsAndSavesOnOk)
{
    Window w;
    auto t = std::make_unique<FlowTest>();
    t->Condition.Kind = testkind::ByLiftAuto;
    t->Condition.Name = QStringLiteral("measured");
    t->Condition.FudgeFactor = 1;
    t->BenchKind = 2;
    database::SaveTest(*t, w.f.path, true);
    const int position = AddTestToList(w.ctx->state(), std::move(t), true);
    FlowTest& test = w.ctx->state().LoadedHeadTests.test(position);

    TestSetupPick win(*w.ctx, test, position);
    EXPECT_EQ(win.windowTitle(), QStringLiteral("Edit Test Details"));
    EXPECT_EQ(tabTexts(win.tabs()),
        (QStringList { "Conditions ", "Test Setup", " Custom Details ", "Head", " Bench " }));
    // Only the two by-lift kinds are offered for this test; index 0 is the manual kind, as the
    // check after accept() shows.
    ASSERT_EQ(win.kindBox()->count(), 2);
    win.kindBox()->setCurrentIndex(0);
    // Humidity 150 is refused, so the saved value stays at or below 100.
    w.type(win, Field::Humidity, QStringLiteral("150"));
    // Names not listed yet are added on OK.
    win.customerBox()->setEditText(QStringLiteral("New Shop"));
    win.operatorBox()->setEditText(QStringLiteral("Pat"));
    EXPECT_EQ(test.Condition.Kind, testkind::ByLiftAuto); // nothing before OK
    win.accept();
    EXPECT_EQ(test.Condition.Kind, testkind::ByLiftManual);
    FlowTest back;
    back.TestID = test.TestID;
    ASSERT_TRUE(database::ReadTest(back, w.f.path));
    EXPECT_EQ(back.Condition.Kind, testkind::ByLiftManual);
    EXPECT_LE(back.Condition.Humidity, 100.0f);
    EXPECT_EQ(back.Operator, QStringLiteral("Pat"));
    EXPECT_EQ(w.f.scalar(QStringLiteral("SELECT ID FROM TblCustomer WHERE Name = 'New Shop'")).toInt(),
        back.CustomerID);
}
