#pragma once
// Small stored tests for the finder's tests: one per call, with the few
// values the searches look at.
#include "DbTestSupport.h"
#include "database/TestStore.h"
#include "model/FlowTest.h"

namespace findertest {

struct TestRecipe {
    int kind = 5;
    QString name = QStringLiteral("RUN 01");
    QString serial = QStringLiteral("SN");
    QDate date = QDate(2026, 3, 5);
    double timeOfDay = 0.5; // fraction of the day
    int32_t customerId = -1;
    QString op = {};
    float intakeValve = 1.5f;
    bool intake = true;
    float avgCfm = 100.0f;
};

inline parvane::FlowTest makeTest(const TestRecipe& s)
{
    parvane::FlowTest t;
    auto& c = t.Condition;
    c.Kind = s.kind;
    c.Name = s.name;
    c.HeadSerialNo = s.serial;
    c.TheDate = parvane::dateToDays(s.date) + s.timeOfDay;
    c.IsIntake = s.intake;
    c.HeadIntake.VDia = s.intakeValve;
    t.CustomerID = s.customerId;
    t.Operator = s.op;
    t.AvgCfm = s.avgCfm;
    t.setRecords(1);
    t.setFDataForClone(parvane::flowcol::Lift, 1, 0.1f);
    t.setFDataForClone(parvane::flowcol::CCFM, 1, s.avgCfm);
    t.setNotes(QStringLiteral("notes of ") + s.name);
    return t;
}

// Stores the test as a new test; returns its id.
inline int32_t store(const QString& dbPath, const TestRecipe& s)
{
    parvane::FlowTest t = makeTest(s);
    parvane::database::SaveTest(t, dbPath, true);
    return t.TestID;
}

inline int32_t addCustomer(const QString& dbPath, const QString& name)
{
    parvane::db::Database db = parvane::db::Database::open(dbPath);
    return int32_t(db.insert(QStringLiteral("INSERT INTO TblCustomer (Name) VALUES (?)"), name));
}

} // namespace findertest
