#include "core/ProjectTests.h"

#include <gtest/gtest.h>

using namespace parvane;

namespace {

std::unique_ptr<FlowTest> testOf(int32_t kind, const QString& path = QString())
{
    auto t = std::make_unique<FlowTest>();
    t->Condition.Kind = kind;
    t->PathFile = path;
    return t;
}

} // namespace

TEST(LoadedTests, EachKindJoinsItsListAndTheFirstBecomesReference)
{
    AppState st;
    st.HeadReference = 0;
    st.CarbReference = 0;
    struct Case {
        int32_t kind;
        LoadedTestList AppState::*list;
    } cases[] = {
        { testkind::PortMap, &AppState::LoadedMapTests },
        { testkind::Carburetor, &AppState::LoadedCarbTests },
        { testkind::ByLiftManual, &AppState::LoadedHeadTests },
        { testkind::ByDepression, &AppState::LoadedHeadTests },
        { testkind::Old, &AppState::LoadedHeadTests },
    };
    for (const Case& c : cases) {
        const int before = (st.*c.list).count();
        const int pos = AddTestToList(st, testOf(c.kind, "C:\\TK\\RUN 12.tk"), true);
        EXPECT_EQ(pos, before + 1) << c.kind;
        EXPECT_EQ((st.*c.list).display(pos).name, QStringLiteral("RUN 12")) << c.kind;
        EXPECT_TRUE((st.*c.list).display(pos).shown) << c.kind;
    }
    EXPECT_EQ(st.HeadReference, 1);
    EXPECT_EQ(st.CarbReference, 1);
    EXPECT_EQ(st.headGraphHighlight, 3);
    EXPECT_EQ(st.mapHighlight, 1);
}

TEST(LoadedTests, RemovalFindsThatVeryTestAndReselectsTheReference)
{
    AppState st;
    for (int i = 0; i < 3; ++i)
        AddTestToList(st, testOf(testkind::ByLiftManual), i != 1);
    FlowTest& second = st.LoadedHeadTests.test(2);
    FlowTest& third = st.LoadedHeadTests.test(3);
    second.Condition.Kind = testkind::Carburetor; // edited since it joined
    st.HeadReference = 3;

    std::unique_ptr<FlowTest> out = RemoveTestFromList(st, second);
    ASSERT_EQ(out.get(), &second);
    EXPECT_EQ(out->Condition.Kind, testkind::Carburetor);
    EXPECT_EQ(st.LoadedHeadTests.count(), 2);
    EXPECT_EQ(&st.LoadedHeadTests.test(2), &third);
    EXPECT_TRUE(st.LoadedHeadTests.display(2).shown); // display records moved down with it
    EXPECT_EQ(st.headGraphHighlight, 2); // the highlight (on the third) moved down with it
    EXPECT_EQ(st.HeadReference, 2); // the reference moved down with its test
    EXPECT_EQ(headReferenceTest(st), &third);
    RemoveTestFromList(st, third); // the reference itself: its place is past the end now
    EXPECT_EQ(st.HeadReference, 1);

    FlowTest stranger;
    EXPECT_EQ(RemoveTestFromList(st, stranger), nullptr);
    RemoveTestFromList(st, st.LoadedHeadTests.test(1));
    EXPECT_EQ(headReferenceTest(st), nullptr);
}

TEST(LoadedTests, ColourCycleSkipsBlackAndWrapsAtSixteen)
{
    AppState st;
    std::vector<uint32_t> colours;
    for (int i = 0; i < 17; ++i)
        colours.push_back(nextTestColor(st));
    EXPECT_EQ(colours[0], QBColor(1));
    EXPECT_EQ(colours[14], QBColor(15));
    EXPECT_EQ(colours[15], QBColor(1)); // 16 mod 16 is 0, taken as 1
    EXPECT_EQ(colours[16], QBColor(2));
    EXPECT_EQ(QBColor(12), 0x0000FFu); // red as 0x00BBGGRR
}

TEST(LoadedTests, NewTestFromTheCurrentSetup)
{
    AppState st;
    st.CurrentCondition.Kind = testkind::ByLiftAuto;
    st.CurrentCondition.Name = "4V head";
    st.project.TInc = "TEST NO 000041";
    st.project.CustID = 8;
    st.project.Oper = "kim";
    ActiveBench bench;
    bench.baseKind = 31;
    bench.intake[2] = 3.5f;
    const NewTestPlace a = StartNewTest(st, bench, QDate(2026, 12, 13), "10:31:45");
    ASSERT_EQ(a.list, &st.LoadedHeadTests);
    const FlowTest& t = st.LoadedHeadTests.test(a.position);
    EXPECT_EQ(t.Condition.Kind, testkind::ByLiftManual);
    EXPECT_EQ(t.Name(), QStringLiteral("TEST NO 000041"));
    EXPECT_EQ(t.Condition.TheTime, QStringLiteral("10:31"));
    EXPECT_EQ(t.CustomerID, 8);
    EXPECT_EQ(t.IERangeCal(3), 3.5f);
    EXPECT_EQ(uint32_t(t.PlotColor), QBColor(1));
    EXPECT_EQ(st.LoadedHeadTests.display(a.position).color, QBColor(1));
    EXPECT_TRUE(st.LoadedHeadTests.display(a.position).shown);

    st.CurrentCondition.Kind = testkind::PortMap;
    const NewTestPlace m = StartNewTest(st, bench, QDate(2026, 12, 13), "10:32:00");
    ASSERT_EQ(m.list, &st.LoadedMapTests);
    EXPECT_EQ(st.LoadedMapTests.test(m.position).PlotColor, 0xFFFF);
    EXPECT_EQ(nextTestColor(st), QBColor(2)); // the port map took no colour
}

TEST(TestName, AdvancesByTheFileNameSequenceAfterASave)
{
    struct Case {
        const char* before;
        const char* after;
    } cases[] = {
        { "RUN 08", "RUN 09" }, { "RUN 09", "RUN 10" }, { "RUN 9", "RUO 0" }, // the code keeps its length
        { "PORT A", "PORT B" }, { "999", "000" }, { "HEAD 1.5", "HEAD 2.5" }, // the part before the last dot
        { "", "" }, { ".25 LIFT", ".25 LIFT" }, // would advance to nothing: the name is kept
    };
    for (const Case& c : cases) {
        AppState st;
        st.project.TInc = QString::fromLatin1(c.before);
        EXPECT_EQ(AdvanceTestName(st), QString::fromLatin1(c.after)) << c.before;
        EXPECT_EQ(st.project.TInc, QString::fromLatin1(c.after)) << c.before;
    }
}
