/*
 * Moves test setups between the database and a TestCondition. Reading starts at the TblTestSetups
 * row, which gives the head, carburetor and map keys; by kind it then reads the carburetor row, or
 * the head row and, for a port map, the layout row. Writing goes the other way inside one
 * transaction, adding a carburetor or layout row when the key finds none, while head rows are
 * written only through headDataFromConditionToDB and addHeadRow. RetrieveCurrentTestCondition
 * chooses which setup to load and reads it into a copy, so that a failure keeps the setup already
 * held.
 */
#include "setups/SetupStore.h"

#include "core/AppContext.h"
#include "core/db/RowUpdate.h"
#include "database/CarbFields.h"
#include "database/HeadFields.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace parvane::setups {

using namespace parvane::db;
using database::headFields;

namespace {

using Values = ColumnValues;

// Every table here is keyed by its ID column, so each write names the row by that column and the
// id.
void update(Database& db, const QString& table, qint32 id, const Values& v)
{
    updateRow(db, table, v, QStringLiteral("ID"), id);
}

bool rowExists(Database& db, const QString& table, qint32 id)
{
    // A negative id never matches, so the -1 of an empty key counts as a missing row and the
    // caller adds a new one.
    return id >= 0 && db.scalar(QStringLiteral("SELECT 1 FROM %1 WHERE ID = ?").arg(table), id).isValid();
}

// Texts cut to their columns.
Values headTexts(const TestCondition& c)
{
    // The carburetor row uses these same four texts, so carburetor and head texts are cut to the
    // same column sizes of 25 and 20.
    return { { "Description", c.HeadDescription.left(kHeadDescriptionSize) },
        { "Mfg", c.HeadMfg.left(kHeadTextSize) }, { "ModelNo", c.HeadModelNo.left(kHeadTextSize) },
        { "SerialNo", c.HeadSerialNo.left(kHeadTextSize) } };
}

void readHeadTexts(const Row& r, TestCondition& c)
{
    // Head and carburetor rows both fill the condition's Head* text members, so reading a
    // carburetor replaces any head texts held there.
    c.HeadDescription = r.readText("Description");
    c.HeadMfg = r.readText("Mfg");
    c.HeadModelNo = r.readText("ModelNo");
    c.HeadSerialNo = r.readText("SerialNo");
}

int clampPlane(int v, int lo, int hi)
{
    return std::clamp(v, lo, hi);
}

} // namespace

bool HeadDataFromDBtoCondition(Database& db, qint32 headId, TestCondition& c)
{
    // Returns false with `c` untouched when no row has that ID. Byte and long columns are read as
    // integers and kept as float; every read passes the field table's headDefault as its fallback.
    Statement st = db.prepare(QStringLiteral("SELECT * FROM TblHead WHERE ID = ?"));
    st.bind(1, headId);
    if (!st.next())
        return false;
    const Row r = st.row();
    readHeadTexts(r, c);
    for (const auto& f : headFields()) {
        if (f.isByte)
            f.set(c, r.readByte(f.name, quint8(f.headDefault)));
        else if (f.isLong)
            f.set(c, float(r.readLong(f.name, qint32(f.headDefault))));
        else
            f.set(c, r.readSingle(f.name, f.headDefault));
    }
    return true;
}

bool CarbDataFromDBtoCondition(Database& db, qint32 carbId, TestCondition& c)
{
    // Texts come from the row through readHeadTexts and the numbers through the carburetor field
    // reader; false, with `c` unchanged, when the row is missing.
    Statement st = db.prepare(QStringLiteral("SELECT * FROM TblCarbDef WHERE ID = ?"));
    st.bind(1, carbId);
    if (!st.next())
        return false;
    const Row r = st.row();
    readHeadTexts(r, c);
    database::readCarbValues(r, database::CarbTable::Definition, c);
    return true;
}

bool DGridDataFromDBtoCondition(Database& db, qint32 mapId, TestCondition& c)
{
    Statement st = db.prepare(QStringLiteral("SELECT * FROM TblMapDef WHERE ID = ?"));
    st.bind(1, mapId);
    if (!st.next())
        return false;
    const Row r = st.row();
    for (int n = 1; n <= TestCondition::kPlanes; ++n) {
        // Absent columns give kind 0 and a 2 by 2 grid, matching the plane values NewBlankSetup
        // uses.
        int kind = r.readLong(QStringLiteral("PlaneKind%1").arg(n), 0);
        int rows = r.readLong(QStringLiteral("PlaneRows%1").arg(n), 2);
        int cols = r.readLong(QStringLiteral("PlaneCols%1").arg(n), 2);
        // A kind outside 1..3 is read as 0, a plane that is not used.
        if (kind < 1 || kind > 3)
            kind = 0;
        // Rectangular kinds (1, 2) keep rows and columns in 1..8; circular kind 3 keeps walls in
        // 2..8 and centres in 0..3. For example kind 3 with rows 1 and cols 5 becomes 2 and 3.
        if (kind == 1 || kind == 2) {
            rows = clampPlane(rows, 1, 8);
            cols = clampPlane(cols, 1, 8);
        } else if (kind == 3) {
            rows = clampPlane(rows, 2, 8);
            cols = clampPlane(cols, 0, 3);
        }
        c.setPlaneKind(n, kind);
        // The 16-bit clamp matters only for kind 0, whose numbers are not bounded above.
        c.setPlaneWallRow(n, int16_t(std::clamp(rows, -32768, 32767)));
        c.setPlaneCenterCol(n, int16_t(std::clamp(cols, -32768, 32767)));
    }
    return true;
}

std::optional<SetupKeys> DataFromDBtoCondition(Database& db, qint32 id, TestCondition& c)
{
    Statement st = db.prepare(QStringLiteral("SELECT * FROM TblTestSetups WHERE ID = ?"));
    st.bind(1, id);
    if (!st.next())
        return std::nullopt;
    const Row r = st.row();
    SetupKeys k;
    k.id = id;
    // A row with no TestKind is read as NoSetup, so neither the carburetor nor the layout branch
    // below runs for it.
    c.Kind = r.readLong("TestKind", testkind::NoSetup);
    c.Name = r.readText("TestName");
    c.StdFlowMethod = r.readLong("StdFlowMethod", 0);
    c.WeatherCorrection = r.readBoolean("WeatherCorrect", false);
    // SwirlOn wins when both flags are set, giving 1; neither set gives 0.
    c.SwirlTumble = r.readBoolean("SwirlOn", false) ? 1 : (r.readBoolean("TumbleOn", false) ? 2 : 0);
    c.Leakage = r.readSingle("Leakage", 0);
    c.FudgeFactor = r.readSingle("FudgeFactor", 1);
    c.PitotPerLift = r.readInteger("PitotPerLift", 0);
    c.UseLDRatio = r.readBoolean("UseLDRatio", false);
    for (int n = 1; n <= 24; ++n)
        c.setLift(n, r.readSingle(QStringLiteral("Lift%1").arg(n), 0));
    c.IsIntake = r.readBoolean("IsIntake", true);
    // QChar(64 + i) runs from 'A' to 'Z' for i = 1..26, naming the columns CustomA to CustomZ.
    for (int i = 1; i <= 26; ++i)
        c.setCustomData(i, r.readText(QStringLiteral("Custom") + QChar(64 + i)));
    // -1 when the key column is empty, which the child readers below treat as a missing row.
    k.headId = r.readLong("HeadID", -1);
    k.carbId = r.readLong("CarbID", -1);
    k.mapId = r.readLong("MapID", -1);
    st = Statement(); // one statement at a time on the connection
    // The child readers' results are ignored: a missing carburetor, head or layout row leaves
    // those values as they were and the keys are still returned.
    if (c.Kind == testkind::Carburetor) {
        CarbDataFromDBtoCondition(db, k.carbId, c);
    } else {
        HeadDataFromDBtoCondition(db, k.headId, c);
        if (c.Kind == testkind::PortMap)
            DGridDataFromDBtoCondition(db, k.mapId, c);
    }
    return k;
}

void headDataFromConditionToDB(Database& db, qint32 headId, const TestCondition& c)
{
    // Byte and long fields are rounded to the nearest whole number before storing, so 2.6 is
    // written as 3; the others are written as double. The row must already exist, since only an
    // update is made.
    Values v = headTexts(c);
    for (const auto& f : headFields()) {
        const float x = f.get(c);
        v.emplace_back(
            f.name, f.isByte || f.isLong ? QVariant(qint64(std::llround(x))) : QVariant(double(x)));
    }
    update(db, QStringLiteral("TblHead"), headId, v);
}

void dataFromConditionToDB(Database& db, SetupKeys& keys, const TestCondition& c)
{
    // The keys are edited on a copy and written back only after the commit returns, so a thrown
    // error leaves the caller's keys as they were.
    Transaction tx(db);
    SetupKeys k = keys;
    if (c.Kind == testkind::PortMap) {
        if (!rowExists(db, QStringLiteral("TblMapDef"), k.mapId))
            k.mapId = qint32(db.insert(QStringLiteral("INSERT INTO TblMapDef DEFAULT VALUES")));
        Values v;
        for (int n = 1; n <= TestCondition::kPlanes; ++n) {
            v.emplace_back(QStringLiteral("PlaneKind%1").arg(n), qint64(c.PlaneKind(n)));
            v.emplace_back(QStringLiteral("PlaneRows%1").arg(n), qint64(c.PlaneWallRow(n)));
            v.emplace_back(QStringLiteral("PlaneCols%1").arg(n), qint64(c.PlaneCenterCol(n)));
        }
        update(db, QStringLiteral("TblMapDef"), k.mapId, v);
    } else if (c.Kind == testkind::Carburetor) {
        if (!rowExists(db, QStringLiteral("TblCarbDef"), k.carbId))
            k.carbId = qint32(db.insert(QStringLiteral("INSERT INTO TblCarbDef DEFAULT VALUES")));
        Values v = headTexts(c);
        database::addCarbValues(v, c);
        update(db, QStringLiteral("TblCarbDef"), k.carbId, v);
    }
    // Kinds other than port map and carburetor write no child row; HeadID is stored as the keys
    // hold it. SwirlTumble is split back into two flags, at most one of them true.
    Values v = { { "TestKind", qint64(c.Kind) }, { "TestName", c.Name }, { "IsIntake", QVariant(c.IsIntake) },
        { "HeadID", qint64(k.headId) }, { "CarbID", qint64(k.carbId) }, { "MapID", qint64(k.mapId) },
        { "StdFlowMethod", qint64(c.StdFlowMethod) }, { "WeatherCorrect", QVariant(c.WeatherCorrection) },
        { "SwirlOn", QVariant(c.SwirlTumble == 1) }, { "TumbleOn", QVariant(c.SwirlTumble == 2) },
        { "Leakage", double(c.Leakage) }, { "FudgeFactor", double(c.FudgeFactor) },
        { "PitotPerLift", qint64(c.PitotPerLift) }, { "UseLDRatio", QVariant(c.UseLDRatio) } };
    for (int n = 1; n <= 24; ++n)
        v.emplace_back(QStringLiteral("Lift%1").arg(n), double(c.Lift(n)));
    for (int i = 1; i <= 26; ++i)
        v.emplace_back(QStringLiteral("Custom") + QChar(64 + i), c.CustomData(i));
    update(db, QStringLiteral("TblTestSetups"), k.id, v);
    tx.commit();
    keys = k;
}

void NewBlankSetup(TestCondition& c, bool withHead)
{
    // Without a head, both sides are reset to a default-constructed head and then given the sizes
    // of a new setup; the exhaust valve is the larger (1.7 against 1.5).
    if (!withHead) {
        TestCondition blank;
        c.HeadIntake = blank.HeadIntake;
        c.HeadExhaust = blank.HeadExhaust;
        c.HeadIntake.Per = 1;
        c.HeadIntake.VDia = 1.5f;
        c.HeadIntake.StemDia = 0.3445f;
        c.HeadIntake.ProfileDia = 0.25f;
        c.HeadIntake.SeatAngle = 45;
        c.HeadIntake.InnerDia = 1.35f;
        c.HeadExhaust.Per = 1;
        c.HeadExhaust.VDia = 1.7f;
        c.HeadExhaust.StemDia = 0.3445f;
        c.HeadExhaust.ProfileDia = 0.25f;
        c.HeadExhaust.SeatAngle = 45;
        c.HeadExhaust.InnerDia = 1.55f;
        c.HeadDescription.clear();
        c.HeadMfg.clear();
        c.HeadModelNo.clear();
        c.HeadSerialNo.clear();
    }
    // The setup starts as a manual test by lift with neutral corrections: fudge factor 1, no
    // leakage, intake side.
    c.Kind = testkind::ByLiftManual;
    c.Name = QStringLiteral("[NEW]");
    c.IsIntake = true;
    c.WeatherCorrection = false;
    c.StdFlowMethod = 0;
    c.SwirlTumble = 0;
    c.FudgeFactor = 1;
    c.PitotPerLift = 0;
    c.Leakage = 0;
    c.UseLDRatio = false;
    // Worked in double and narrowed once: the single-precision product is one
    // unit in the last place off 0.05 x n at n = 9, 13, 18 and 21.
    for (int n = 1; n <= 24; ++n)
        c.setLift(n, float(0.05 * n));
    // Every plane is unused with a 2 by 2 grid, the same values DGridDataFromDBtoCondition falls
    // back to.
    for (int p = 1; p <= TestCondition::kPlanes; ++p) {
        c.setPlaneKind(p, 0);
        c.setPlaneWallRow(p, 2);
        c.setPlaneCenterCol(p, 2);
    }
}

void NewBlankHead(TestCondition& c)
{
    c.HeadDescription = QStringLiteral("[NEW]");
    c.HeadMfg.clear();
    c.HeadModelNo.clear();
    c.HeadSerialNo.clear();
    // Every geometry value takes its table default first; the edge radius set after the loop
    // overrides whatever the loop wrote for it on both sides.
    for (const auto& f : headFields())
        f.set(c, f.headDefault);
    c.HeadIntake.EdgeRadius = c.HeadExhaust.EdgeRadius = 0.1f; // a new head's edge radius
}

qint32 addSetupRow(Database& db)
{
    // Returns the id of a row filled with the table's column defaults; the caller writes the setup
    // into it afterwards.
    return qint32(db.insert(QStringLiteral("INSERT INTO TblTestSetups DEFAULT VALUES")));
}

qint32 addHeadRow(Database& db, const TestCondition& c)
{
    Transaction tx(db);
    // The row is added and then filled, both inside one transaction.
    const auto id = qint32(db.insert(QStringLiteral("INSERT INTO TblHead DEFAULT VALUES")));
    headDataFromConditionToDB(db, id, c);
    tx.commit();
    return id;
}

std::optional<qint32> FindCurrentTestSetup(Database& db, const TestCondition& c)
{
    // Exact name: the column compares without regard to case, so compare again as written.
    Statement st
        = db.prepare(QStringLiteral("SELECT ID, TestName FROM TblTestSetups WHERE TestKind = ? ORDER BY ID"));
    // Rows are scanned in ID order, so the first of several same-named setups wins; the ID is read
    // with -1 as its fallback.
    st.bind(1, c.Kind);
    while (st.next())
        if (st.row().readText("TestName") == c.Name)
            return st.row().readLong("ID", -1);
    return std::nullopt;
}

bool CheckHeadForOkToDelete(Database& db, qint32 headId, QString* usedBy)
{
    // Setups of kind 6 do not count as users of the head, while a NULL kind does. Only the first
    // user in ID order is named, and `usedBy` may be null.
    Statement st = db.prepare(QStringLiteral("SELECT TestName FROM TblTestSetups WHERE HeadID = ? AND "
                                             "(TestKind IS NULL OR TestKind <> 6) ORDER BY ID LIMIT 1"));
    st.bind(1, headId);
    if (!st.next())
        return true;
    if (usedBy)
        *usedBy = st.row().readText("TestName");
    return false;
}

bool RetrieveCurrentTestCondition(
    const QString& dbPath, qint32& setupId, TestCondition& current, bool startup)
{
    try {
        // Read only: loading the setup never changes the database.
        Database db = Database::open(dbPath, OpenMode::ReadOnly);
        std::optional<qint32> id;
        // The stored key is kept only while its row still exists; otherwise the kind and name of
        // `current` are searched for.
        if (db.scalar(QStringLiteral("SELECT 1 FROM TblTestSetups WHERE ID = ?"), setupId).isValid())
            id = setupId;
        if (!id)
            id = FindCurrentTestSetup(db, current);
        if (!id && startup) {
            const QVariant first
                = db.scalar(QStringLiteral("SELECT ID FROM TblTestSetups ORDER BY ID LIMIT 1"));
            if (first.isValid())
                id = first.toInt();
        }
        // Nothing found: true is returned with `current` and `setupId` untouched.
        if (!id)
            return true;
        // Read into a copy: a failure part-way leaves the current setup whole.
        TestCondition c = current;
        // The row is known to exist here, so the nullopt result of DataFromDBtoCondition is not
        // looked at.
        DataFromDBtoCondition(db, *id, c);
        current = c;
        setupId = *id;
        return false;
    } catch (...) {
        // Cleared: start-up and opening a project go on with the setup they had.
    }
    return true;
}

bool RetrieveCurrentTestCondition(AppState& st, bool startup)
{
    // The id passes through a local and is written back, which on failure is the value it already
    // had.
    qint32 id = st.project.TSetupID;
    const bool failed = RetrieveCurrentTestCondition(st.databaseFile, id, st.CurrentCondition, startup);
    st.project.TSetupID = id;
    return failed;
}

void retrieveCurrentSetup(AppContext& ctx, bool startup)
{
    // The failure result is dropped: the project goes on with whatever setup it held.
    RetrieveCurrentTestCondition(ctx.state(), startup);
}

void KeepTestAmbient(AppState& st, const FlowTest& test)
{
    // Only the weather values, leakage and HRatio are carried over; the rest of CurrentCondition
    // stays as the setup made it.
    const TestCondition& t = test.Condition;
    TestCondition& current = st.CurrentCondition;
    current.Barometer = t.Barometer;
    current.DryBulb = t.DryBulb;
    current.WetBulb = t.WetBulb;
    current.HumidityMethod = t.HumidityMethod;
    current.Humidity = t.Humidity;
    current.Leakage = t.Leakage;
    current.HRatio = t.HRatio;
    st.project.CustID = test.CustomerID;
    st.project.Oper = test.Operator;
}

} // namespace parvane::setups
