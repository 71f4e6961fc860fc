/*
 * Turns tests into CSV text. csvText escapes one field, and testsCsv builds a header from the
 * program's head and carburetor data items with their display units, then writes one line per
 * point, or per plane and region for port maps. unitOf picks each header unit from the same Units
 * settings the values are converted with, so headers and numbers agree. Every line is padded to
 * the header width, so the item columns a test's kind doesn't fill stay empty.
 */
#include "database/TestCsv.h"

#include "model/FlowCalc.h"
#include "model/TestFields.h"

#include <algorithm>

namespace parvane::database {

namespace {

QString unitOf(int32_t id, bool carb, const Units& u)
{
    if (isFlowId(id))
        return u.FlowUnitWord();
    // As Units::ItemValueToDisplay converts them: a carburetor test's
    // depressions are carburetor depressions.
    const QString water = u.fullMetric() ? QStringLiteral("mm H2O") : QStringLiteral("in H2O");
    // Water depressions use millimetres only under fullMetric, while the Hg choice for carburetor
    // depressions follows metric(). For example, metric but not fullMetric with CarbInHg gives "mm
    // Hg" for carburetor depressions and "in H2O" for water ones.
    const QString carbDepression
        = u.CarbInHg ? (u.metric() ? QStringLiteral("mm Hg") : QStringLiteral("in Hg")) : water;
    // A plain depression id takes the carburetor unit only in a carburetor column, while an
    // isCarbDepressionId item takes it in both.
    if (isDepressionId(id))
        return carb ? carbDepression : water;
    if (isCarbDepressionId(id))
        return carbDepression;
    if (isVelocityId(id))
        return u.metric() ? QStringLiteral("m/s") : QStringLiteral("ft/s");
    if (isTemperatureId(id))
        return u.metric() ? QStringLiteral("C") : QStringLiteral("F");
    // Data id 1 gets a length unit. Ids matched by none of these tests get no unit, and their
    // header shows the bare name.
    if (id == 1)
        return u.metric() ? QStringLiteral("mm") : QStringLiteral("in");
    return {};
}

QString number(std::optional<float> v)
{
    // Up to seven significant digits in 'g' form, so 0.1f prints as 0.1 without its binary tail. A
    // missing value becomes an empty field.
    return v ? QString::number(double(*v), 'g', 7) : QString();
}

// Counted from the header: twelve description fields plus Point, Plane and Region, so data item
// columns start at this index.
constexpr int kFixed = 15; // description columns and the point, plane and region

} // namespace

QString csvText(const QString& text)
{
    QString t = text;
    // The apostrophe goes in before the quoting test so it ends up inside the quotes: -3,5 becomes
    // "'-3,5".
    if (!t.isEmpty() && (t[0] == u'=' || t[0] == u'+' || t[0] == u'-' || t[0] == u'@'))
        t.prepend(u'\'');
    // Quotes are doubled inside the surrounding quotes: a"b becomes "a""b".
    if (t.contains(u',') || t.contains(u'"') || t.contains(u'\n') || t.contains(u'\r'))
        return u'"' + t.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
    return t;
}

QString testsCsv(const std::vector<const FlowTest*>& tests, const AppState& st,
    const std::function<QString(const FlowTest&)>& customerName)
{
    const Units& u = st.units;
    QStringList header { "Test No.", "Test Name", "Test Type", "Date", "Time", "Operator", "Customer",
        "Manufacturer", "Model No.", "Serial No.", "Description", "Intake/Exhaust", "Point", "Plane",
        "Region" };
    std::vector<int32_t> headIds, carbIds;
    // Head item columns come first, then carburetor item columns, then the two region columns.
    // headIds and carbIds keep this order so data lines can index into it. Items are numbered from
    // 1.
    for (int p = 1; p <= kHeadItemCount; ++p) {
        const DataItem& d = st.items.HeadItems[size_t(p)];
        headIds.push_back(d.dataId);
        const QString unit = unitOf(d.dataId, false, u);
        header << d.name.trimmed() + (unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + u')');
    }
    for (int p = 1; p <= kCarbItemCount; ++p) {
        const DataItem& d = st.items.CarbItems[size_t(p)];
        carbIds.push_back(d.dataId);
        const QString unit = unitOf(d.dataId, true, u);
        header << d.name.trimmed() + (unit.isEmpty() ? QString() : QStringLiteral(" (") + unit + u')');
    }
    header << (QStringLiteral("Region Depth (") + (u.metric() ? "mm" : "in") + u')')
           << (QStringLiteral("Region Velocity (") + (u.metric() ? "m/s" : "ft/s") + u')');
    QStringList lines;
    QStringList h;
    for (const QString& t : header)
        h << csvText(t);
    lines << h.join(u',');
    // width = 15 + head items + carburetor items + 2. Every line is padded to it, so a head test's
    // carburetor and region columns stay empty.
    const int width = int(header.size());
    for (const FlowTest* t : tests) {
        const TestCondition& c = t->Condition;
        // Test No. is written unquoted as a number, the date as ISO text, and free texts through
        // csvText; the customer name comes from the caller's lookup.
        QStringList base { QString::number(t->TestID), csvText(t->Name()),
            csvText(KindText(c.Kind).trimmed()), daysToDate(c.TheDate).toString(Qt::ISODate),
            csvText(c.TheTime.trimmed()), csvText(t->Operator.trimmed()), csvText(customerName(*t).trimmed()),
            csvText(c.HeadMfg.trimmed()), csvText(c.HeadModelNo.trimmed()), csvText(c.HeadSerialNo.trimmed()),
            csvText(c.HeadDescription.trimmed()),
            c.IsIntake ? QStringLiteral("Intake") : QStringLiteral("Exhaust") };
        auto line = [&](const QString& point, const QString& plane, const QString& region) {
            QStringList l = base;
            l << point << plane << region;
            while (l.size() < width)
                l << QString();
            return l;
        };
        if (t->isPortMap()) {
            // Port maps get one line per plane and region with an empty point, and only the last
            // two columns are filled: depth and velocity in display units.
            for (int plane = 1; plane <= TestCondition::kPlanes; ++plane)
                for (int r = 1; r <= c.PlaneRegionCnt(plane); ++r) {
                    QStringList l = line({}, QString::number(plane), QString::number(r));
                    l[width - 2] = number(u.lengthToDisplay(c.PlaneInches(plane, r)));
                    l[width - 1] = number(u.velocityToDisplay(c.PlaneVelocity(plane, r)));
                    lines << l.join(u',');
                }
        } else if (t->isCarb()) {
            int points = 0;
            // The point count is the largest record count among the venturi entries. Any point
            // where FDataAtPoint returns no value gives an empty field.
            for (int n = 0; n < FlowTest::kVenturiEntries; ++n)
                points = std::max<int>(points, t->VenturiRecsCount(n));
            for (int k = 1; k <= points; ++k) {
                QStringList l = line(QString::number(k), {}, {});
                for (size_t i = 0; i < carbIds.size(); ++i) {
                    const std::optional<float> v = FDataAtPoint(*t, k, kXDepression, carbIds[i], nullptr);
                    // Carburetor values sit after all the head columns, at kFixed + head count +
                    // i, and are converted with the carburetor flag set.
                    l[kFixed + int(headIds.size() + i)]
                        = v ? number(u.ItemValueToDisplay(*v, carbIds[i], true)) : QString();
                }
                lines << l.join(u',');
            }
        } else {
            for (int row = 1; row <= t->Records(); ++row) {
                QStringList l = line(QString::number(row), {}, {});
                for (size_t i = 0; i < headIds.size(); ++i) {
                    // Each row is looked up by its point number against lift.
                    const std::optional<float> v = FDataAtPoint(*t, row, kXLift, headIds[i], nullptr);
                    l[kFixed + int(i)] = v ? number(u.ItemValueToDisplay(*v, headIds[i], false)) : QString();
                }
                lines << l.join(u',');
            }
        }
    }
    // Every line, the last one included, ends in CR LF.
    return lines.join(QStringLiteral("\r\n")) + QStringLiteral("\r\n");
}

} // namespace parvane::database
