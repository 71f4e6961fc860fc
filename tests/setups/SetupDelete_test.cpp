#include "setups/SetupEditor.h"

#include "../database/DbTestSupport.h"
#include "SetupFixture.h"

using namespace parvane;
using namespace parvane::setups;
using setuptest::Fixture;

namespace {

int rowOfSetup(SetupEditor& e, const QString& name)
{
    for (size_t i = 0; i < e.setups().size(); ++i)
        if (e.setups()[i].name == name)
            return int(i);
    return -1;
}

int rowOfHead(SetupEditor& e, qint32 id)
{
    for (size_t i = 0; i < e.heads().size(); ++i)
        if (e.heads()[i].id == id)
            return int(i);
    return -1;
}

} // namespace

TEST(SetupDelete, TheCurrentSetupAsksFirstThenOkMakesTheHighlightedCurrentAndCancelBringsItBack)
{
    for (const bool ok : { true, false }) {
        Fixture f;
        const QString before = dbtest::dumpRows(f.path);
        TestCondition current;
        current.Name = "untouched";
        {
            SetupEditor e(f.path, f.myHead);
            ASSERT_EQ(e.setups()[size_t(e.highlighted())].name, "My Head");
            EXPECT_EQ(e.deleteSetup(false), SetupEditor::DeleteOutcome::AskActive);
            EXPECT_EQ(e.setups().size(), 3u); // not deleted before the answer
            EXPECT_EQ(e.deleteSetup(true), SetupEditor::DeleteOutcome::Deleted);
            EXPECT_EQ(rowOfSetup(e, "My Head"), -1);
            const SetupListRow now = e.setups()[size_t(e.highlighted())];
            EXPECT_EQ(e.working().Name, now.name); // the next one is loaded
            if (ok) {
                EXPECT_EQ(e.ok(current), now.keys.id);
                EXPECT_EQ(current.Name, now.name);
            } else {
                e.cancel();
            }
        }
        if (ok) {
            EXPECT_FALSE(f.scalar(QStringLiteral("SELECT 1 FROM TblTestSetups WHERE ID = %1").arg(f.myHead))
                             .isValid());
        } else {
            EXPECT_EQ(dbtest::dumpRows(f.path), before);
            EXPECT_EQ(current.Name, "untouched");
        }
    }
}

TEST(SetupDelete, AHeadIsCheckedAgainstEverySetupAsThisSessionLeftThem)
{
    Fixture f;
    SetupEditor e(f.path, f.myHead);
    const qint32 shared = e.highlightedRow().keys.headId; // "My Head", "My Carb" and "My Map" use it
    QString warning;
    ASSERT_NE(rowOfHead(e, shared), -1);
    e.highlightHead(rowOfHead(e, shared));
    EXPECT_FALSE(e.deleteHead(&warning));
    EXPECT_EQ(warning, "Can't delete head.\r\nIt is used by Test Setup My Head");

    // Setups deleted in this session no longer hold it.
    e.highlight(rowOfSetup(e, "My Head"));
    ASSERT_EQ(e.deleteSetup(true), SetupEditor::DeleteOutcome::Deleted);
    EXPECT_FALSE(e.deleteHead(&warning));
    EXPECT_EQ(warning, "Can't delete head.\r\nIt is used by Test Setup My Map");
    e.highlight(rowOfSetup(e, "My Map"));
    ASSERT_EQ(e.deleteSetup(false), SetupEditor::DeleteOutcome::Deleted);

    // Only the carburetor setup is left on it: a carburetor has no head.
    e.highlight(rowOfSetup(e, "My Carb"));
    EXPECT_TRUE(e.deleteHead(&warning));
    EXPECT_EQ(rowOfHead(e, shared), -1);

    // A setup added in this session holds the head it was given, even before
    // its row is left.
    e.newHead();
    const qint32 fresh = e.heads()[size_t(e.highlightedHead())].id;
    e.newSetup();
    e.working().Kind = testkind::ByLiftAuto;
    e.highlightedRow().keys.headId = fresh; // the head choice box
    EXPECT_FALSE(e.deleteHead(&warning));
    EXPECT_EQ(warning, "Can't delete head.\r\nIt is used by Test Setup [NEW]");
    // Made a carburetor setup, it lets the head go.
    e.working().Kind = testkind::Carburetor;
    EXPECT_TRUE(e.deleteHead(&warning));
}
