/*
 * Holds helpers shared by the DOS test-file readers and writers. They read whole files and write
 * them atomically, with messages for the operator, and turn floats into the stored 16-bit forms.
 * They also give the column order of a multi-test row, check kinds, trim names, pack and unpack
 * port-map plane bytes and give the order of the range-calibration slots. planeByte and
 * applyPlaneByte are inverse packings, and rowLayout fixes the order in which a block's row values
 * are both written and read.
 */
#include "model/DosCommon.h"

#include "model/ByteBuffer.h"
#include "model/Colours.h"
#include "model/Cp1252.h"
#include "model/FlowCalc.h"

#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSaveFile>
#include <cmath>
#include <cstring>

namespace parvane::dos::detail {

Result fail(int16_t flag, const QString& message)
{
    return { flag, message };
}

bool readWholeFile(const QString& path, QByteArray& out, QString& why)
{
    QFile f(path);
    if (!f.exists()) {
        why = QStringLiteral("The file \"%1\" does not exist.").arg(path);
        return false;
    }
    // The size is checked before the file is opened, so an oversized file is refused without any
    // of it being read into memory.
    if (f.size() > kMaxFileSize) {
        why = QStringLiteral("\"%1\" is too large to be a test file.").arg(path);
        return false;
    }
    if (!f.open(QIODevice::ReadOnly)) {
        why = QStringLiteral("\"%1\" cannot be read: %2").arg(path, f.errorString());
        return false;
    }
    out = f.readAll();
    return true;
}

bool writeWholeFile(const QString& path, const QByteArray& data, QString& why)
{
    QSaveFile f(path);
    // QSaveFile writes to a temporary file, and commit replaces the target only when every step
    // has succeeded. A short write also counts as a failure, and a failure leaves the old file
    // unchanged.
    if (!f.open(QIODevice::WriteOnly) || f.write(data) != data.size() || !f.commit()) {
        why = QStringLiteral("\"%1\" could not be written: %2").arg(path, f.errorString());
        return false;
    }
    return true;
}

// Tenths: a 16-bit integer holding ten times the value. A value beyond
// +-1000 cannot be held and is stored as 70.0.
int16_t toTenths(float v)
{
    // NaN and infinity also give 700. For example, 12.34 gives 123, and -1000 gives -10000, which
    // still fits in 16 bits.
    if (!std::isfinite(v) || v > 1000.0f || v < -1000.0f)
        return 700;
    return int16_t(std::lround(double(v) * 10.0));
}

int16_t toInt16(float v)
{
    if (!std::isfinite(v))
        return 0;
    // The value is rounded first and then clamped to the 16-bit range, so 40000.0 is stored as
    // 32767 and NaN as 0.
    return int16_t(std::clamp(std::lround(double(v)), -32768L, 32767L));
}

// Pitot columns a row carries.
int pitotColumns(int pitotPerLift)
{
    // A negative count still gives one column, and counts above 12 are capped at 12.
    if (pitotPerLift < 0)
        return 1;
    return std::min(pitotPerLift, kMaxPitot);
}

// The columns of one row of a multi-test block, in stored order.
std::vector<int> rowLayout(int kind, int pitotPerLift)
{
    // Every kind starts with these six columns. For example, a carburetor row adds depression, raw
    // flow, flow range, booster and actual depression, for eleven values in all.
    std::vector<int> c { flowcol::ACFM, flowcol::CCFM, flowcol::Swirl, flowcol::Aux, flowcol::Temp1,
        flowcol::Temp2 };
    if (kind != testkind::Old)
        c.push_back(flowcol::Depression);
    if (kind == testkind::ByLiftAuto || kind == testkind::ByLiftManual || kind == testkind::ByLiftKeyedIn)
        c.push_back(flowcol::Lift);
    if (kind != testkind::PortMap && kind != testkind::ByLiftKeyedIn) {
        c.push_back(flowcol::RawFlow);
        c.push_back(flowcol::FlowRange);
    }
    if (kind == testkind::Carburetor) {
        c.push_back(flowcol::Booster);
    } else if (kind == testkind::ByLiftManual || kind == testkind::ByLiftKeyedIn) {
        // ByLiftManual and ByLiftKeyedIn add one velocity column per pitot; ByLiftAuto adds none.
        for (int i = 0; i < pitotColumns(pitotPerLift); ++i)
            c.push_back(flowcol::Velocity1 + i);
    }
    c.push_back(flowcol::ActualDepr);
    return c;
}

bool knownKind(int kind)
{
    switch (kind) {
    case testkind::OldNoLift:
    case testkind::Old:
    case testkind::ByLiftAuto:
    case testkind::ByDepression:
    case testkind::PortMap:
    case testkind::ByLiftManual:
    case testkind::Carburetor:
    case testkind::ByLiftKeyedIn:
    case testkind::CalcByLift:
        return true;
    default:
        return false;
    }
}

QString trimmed8(const QString& s)
{
    QString t = s;
    // Trailing and then leading blanks and NULs are removed, so a name padded either way compares
    // equal to its bare text.
    while (!t.isEmpty() && (t.back() == ' ' || t.back() == QChar(0)))
        t.chop(1);
    while (!t.isEmpty() && (t.front() == ' ' || t.front() == QChar(0)))
        t.remove(0, 1);
    return t;
}

// Port-map plane byte: bits 0-1 kind, bits 2-4 row figure, bits 5-7 columns.
// Kind-3 planes store (rows - 4) / 2.
bool planeByte(const TestCondition& c, int p, uint8_t& out, QString& why)
{
    const int kind = c.PlaneKind(p);
    // Kind 0 packs to 0 whatever its rows and columns are, so those values are lost when it is
    // stored.
    if (kind == 0) {
        out = 0;
        return true;
    }
    const int rows = c.PlaneWallRow(p);
    const int cols = c.PlaneCenterCol(p);
    // For kind 3, 10 rows gives figure 3, and applyPlaneByte gives back 3*2+4 = 10 rows. A kind-3
    // row count that is odd or below 4 could not be restored this way, so it is refused.
    const int figure = kind == 3 ? (rows - 4) / 2 : rows;
    const bool rowsFit
        = kind == 3 ? (rows >= 4 && (rows - 4) % 2 == 0 && figure <= 7) : (rows >= 0 && rows <= 7);
    if (kind < 0 || kind > 3 || !rowsFit || cols < 0 || cols > 7) {
        why = QStringLiteral("Plane %1 (kind %2, %3 rows, %4 columns) cannot be stored in a DOS file.")
                  .arg(p)
                  .arg(kind)
                  .arg(rows)
                  .arg(cols);
        return false;
    }
    // For example, kind 1 with 5 rows and 2 columns packs as 1 | 5<<2 | 2<<5 = 1 + 20 + 64 = 85.
    out = uint8_t(kind | (figure << 2) | (cols << 5));
    return true;
}

void applyPlaneByte(TestCondition& c, int p, uint8_t b)
{
    const int kind = b & 3;
    const int figure = (b >> 2) & 7;
    const int cols = (b >> 5) & 7;
    c.setPlaneKind(p, kind);
    c.setPlaneWallRow(p, int16_t(kind == 3 ? figure * 2 + 4 : figure));
    c.setPlaneCenterCol(p, int16_t(cols));
}

// Range calibrations at offset 140 of a multi-test header: 22 slots, as
// (side, index) with side +1 intake, -1 exhaust.
std::vector<std::pair<int, int>> rangeSlots(int benchKind)
{
    std::vector<std::pair<int, int>> s;
    // These four bench kinds store exhaust 1..8 and 11, intake 9, exhaust 9, intake 1..8 and 11,
    // then intake 10 and exhaust 10. All other bench kinds store exhaust 1..11 and then intake
    // 1..11. Both orders give 22 slots.
    if (benchKind == 31 || benchKind == 32 || benchKind == 33 || benchKind == 50) {
        for (int i = 1; i <= 8; ++i)
            s.push_back({ -1, i });
        s.push_back({ -1, 11 });
        s.push_back({ 1, 9 });
        s.push_back({ -1, 9 });
        for (int i = 1; i <= 8; ++i)
            s.push_back({ 1, i });
        s.push_back({ 1, 11 });
        s.push_back({ 1, 10 });
        s.push_back({ -1, 10 });
    } else {
        for (int i = 1; i <= 11; ++i)
            s.push_back({ -1, i });
        for (int i = 1; i <= 11; ++i)
            s.push_back({ 1, i });
    }
    return s;
}

// Both sides of a condition from values the old files keep once.
void setBothSides(TestCondition& c, float vdia, float stem, float inner, float angle)
{
    // Intake and exhaust receive the same four values.
    for (ValveSide* s : { &c.HeadIntake, &c.HeadExhaust }) {
        s->VDia = vdia;
        s->StemDia = stem;
        s->InnerDia = inner;
        s->SeatAngle = angle;
    }
}

} // namespace parvane::dos::detail
