#pragma once
// A context over fakes with the program's defaults and data items, and small
// tests built by hand.
#include "common/FakeSeams.h"
#include "core/ProjectFile.h"
#include "core/ProjectTests.h"
#include "model/FlowTest.h"

#include <memory>
#include <vector>

namespace viewstest {

struct Row {
    float lift, ccfm;
};

// A test by lift with lift and corrected flow at each row (row 0 stays zero).
inline std::unique_ptr<parvane::FlowTest> liftTest(const std::vector<Row>& rows, int32_t colour = 0x0000FF)
{
    auto t = std::make_unique<parvane::FlowTest>();
    t->Condition.Kind = parvane::testkind::ByLiftManual;
    t->Condition.Name = QStringLiteral("RUN 01");
    t->PlotColor = colour;
    t->setRecords(int(rows.size()));
    for (int i = 0; i < int(rows.size()); ++i) {
        t->setFlowData(i + 1, 1, rows[size_t(i)].lift);
        t->setFlowData(i + 1, 3, rows[size_t(i)].ccfm);
        t->setFlowData(i + 1, 2, rows[size_t(i)].ccfm);
    }
    return t;
}

// Lift 0.1/0.2/0.3 inch with 50/100/150 CFM.
inline std::unique_ptr<parvane::FlowTest> threeRowTest()
{
    return liftTest({ { 0.1f, 50 }, { 0.2f, 100 }, { 0.3f, 150 } });
}

struct Context : testsupport::FakeContext {
    explicit Context(int32_t unitSystem = parvane::kEnglish)
    {
        parvane::AppState& st = context->state();
        st.items = parvane::buildDataItemTables();
        parvane::DefaultIniValues(st, QDate(2024, 5, 17));
        st.units.UnitSystem = unitSystem;
        st.items.HeadItems[29].name = st.auxName;
        parvane::RenameItemsForUnit(st.items, st.units.FlowUnitWord());
        parvane::checkProjectValues(st);
    }
    parvane::AppState& state() { return context->state(); }
    int add(std::unique_ptr<parvane::FlowTest> t, bool shown = true)
    {
        return parvane::AddTestToList(state(), std::move(t), shown);
    }
};

} // namespace viewstest
