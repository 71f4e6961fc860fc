/*
 * Builds the texts of the test lists, the find windows and the report setup: kind names, column
 * titles and headers, each test field's text, and the list of test field names. A list column's
 * title, leading spaces included, sets the column's width; testListCell fits a TestFieldText
 * result into that width, and testListColumnHeader strips the padding for a header. List fields
 * 1..31 come from a fixed title table, 32..57 are custom data entries, and 58..60 are figures
 * computed from the test's rows. Lengths, flows, depressions and speeds are converted through the
 * given Units.
 */
#include "model/TestFields.h"

#include "model/FlowCalc.h"
#include "model/FlowTest.h"
#include "model/NumberFormat.h"

#include <QLocale>

namespace parvane {

QString KindText(int32_t kind)
{
    // Only the named kinds get text; kinds 0, 1, -1 and -100 and any unknown code fall to a single
    // space.
    switch (kind) {
    case 2:
        return QStringLiteral("By Lift (Auto)");
    case 3:
        return QStringLiteral("By Depression");
    case 4:
        return QStringLiteral("Port Map");
    case 5:
        return QStringLiteral("By Lift (Manual)");
    case 6:
        return QStringLiteral("Carburetor");
    case 10:
        return QStringLiteral("By Lift (Keyed In CFM)");
    case -200:
        return QStringLiteral("[ANY]");
    default:
        return QStringLiteral(" ");
    }
}

QString customDataName(int n, const QStringList& customNames)
{
    // QStringList::value gives an empty string past the end, so a short or empty list falls back
    // too. A name of only spaces counts as empty: n = 3 with no name gives "Custom Data C".
    QString name = customNames.value(n - 1);
    if (name.trimmed().isEmpty())
        return QStringLiteral("Custom Data ") + QChar(u'A' + (n - 1));
    return name;
}

namespace {

// Indexed by field number, with 0 unused. Fields 8 and 9 are null because their titles depend on
// the flow unit. Only 0..31 are filled; higher fields never index this table.
const char* const kTitles[kTestListFieldCount + 1] = { "", "      Date", "    Time", "             Test Type",
    "           Test Name", " Test No.", "                      Customer", "       Operator", nullptr,
    nullptr, "             Manufacturer", "               Model", "          Serial No.", "Cylinder",
    "              Description", "Int/Exh", "Valves Per Cyl", "Valve Dia.", "Stem Dia.", "Profile Dia.",
    "Profile Length", "Profile Taper", "Backcut Width", "Backcut Angle", "Back Angle", "Back Radius",
    " Margin", "  Edge", "Edge Radius", "Seat Dia.", "Seat Angle", "Seat Width" };

// The same order as list fields 16..31; TestFieldNames repeats it for the intake and exhaust
// sides.
const char* const kValveFields[16] = { "Valves Per Cylinder", "Valve Diameter", "Stem Diameter",
    "Profile Diameter", "Profile Length", "Profile Taper", "Backcut Width", "Backcut Angle", "Back Angle",
    "Back Radius", "Margin", "Edge", "Edge Radius", "Inner Seat Diameter", "Seat Angle", "Seat Width" };

} // namespace

QString testListColumnTitle(int field, const Units& units, const QStringList& customNames)
{
    if (field == 8)
        return QStringLiteral("Max ") + units.FlowUnitWord();
    if (field == 9)
        return QStringLiteral("Avg ") + units.FlowUnitWord();
    // The upper bound keeps the table's null tail out of reach; 8 and 9 have already returned.
    if (field >= 1 && field < kFirstCustomField)
        return QString::fromLatin1(kTitles[field]);
    // The custom column's width is the length of its name, so renaming an entry changes the
    // column's width.
    if (field >= kFirstCustomField && field < kFirstCustomField + 26)
        return customDataName(field - kFirstCustomField + 1, customNames);
    // Any field not matched here, 0 included, gives an empty title and so a zero-width column.
    switch (field) {
    case 58:
        return QStringLiteral("Avg Depr");
    case 59:
        return QStringLiteral("Max Air Vel.");
    case 60:
        return QStringLiteral("Min Air Vel.");
    default:
        return QString();
    }
}

QString testListColumnHeader(int field, const Units& units, const QStringList& customNames)
{
    switch (field) {
    case 3:
        return QStringLiteral("Type");
    case 4:
        return QStringLiteral("Name");
    case 10:
        return QStringLiteral("Mfg.");
    default: {
        QString title = testListColumnTitle(field, units, customNames);
        qsizetype i = 0;
        // Only leading spaces are removed, so the padding that sets the width never reaches the
        // header.
        while (i < title.size() && title[i] == u' ')
            ++i;
        return title.mid(i);
    }
    }
}

QString testListCell(const QString& fieldText, int field, const Units& units, const QStringList& customNames)
{
    // The width counts the padding: field 1, "      Date", gives 10.
    return fitRight(fieldText, int(testListColumnTitle(field, units, customNames).size()));
}

QStringList TestFieldNames(const QStringList& customNames)
{
    QStringList names { QStringLiteral("[Not Used]"), QStringLiteral("Date"), QStringLiteral("Time"),
        QStringLiteral("Test Type"), QStringLiteral("Test Name"), QStringLiteral("Test Number"),
        QStringLiteral("Customer"), QStringLiteral("Operator"), QStringLiteral("Maximum CFM"),
        QStringLiteral("Average CFM"), QStringLiteral("Manufacturer"), QStringLiteral("Model No."),
        QStringLiteral("Serial No."), QStringLiteral("Cylinder No."), QStringLiteral("Description"),
        QStringLiteral("Intake/Exhaust") };
    // Intake names first, then exhaust: 16 fixed names, 32 valve names and 26 custom names make
    // 74.
    for (const char* side : { "Intake ", "Exhaust " })
        for (const char* field : kValveFields)
            names << QLatin1String(side) + QLatin1String(field);
    for (int n = 1; n <= 26; ++n)
        names << customDataName(n, customNames);
    return names;
}

QString shortDateText(const QDate& date)
{
    const QLocale locale;
    QString format = locale.dateFormat(QLocale::ShortFormat);
    // A two-digit year is widened: "M/d/yy" becomes "M/d/yyyy"; a format that already has "yyyy"
    // is left unchanged.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return locale.toString(date, format);
}

namespace {

// The list formats: a base width and decimals for English units, shifted for
// the unit system as the item formats are (m 1 when metric, f 2 when full
// metric, h 1 when carburetor depressions are in mercury).
QString depressionText(float value, bool carb, const Units& units)
{
    const int f = units.fullMetric() ? 2 : 0;
    const int h = carb && units.CarbInHg ? 1 : 0;
    const float shown = carb ? units.carbDepressionToDisplay(value) : units.depressionToDisplay(value);
    // English, not carburetor: width 4, 2 decimals. Full metric: width 6, 0 decimals. A carburetor
    // reading in mercury in English units: width 3, 3 decimals.
    return FormatFixed(shown, 4 + f - h, 2 - f + h);
}

QString velocityText(float value, const Units& units)
{
    const int m = units.metric() ? 1 : 0;
    // English gives width 3 and 1 decimal; any metric system gives width 4 and none.
    return FormatFixed(units.velocityToDisplay(value), 3 + m, 1 - m);
}

constexpr int32_t kCorrectedFlowId = 3; // any flow id gives the flow format

// Air speeds are listed for port maps and for manual tests by lift with pitot
// readings; the maximum also in pitot mode -2, which shows in that column.
bool listsAirSpeed(const TestCondition& c, bool maximum)
{
    if (c.Kind == testkind::PortMap)
        return true;
    if (c.Kind != testkind::ByLiftManual)
        return false;
    // PitotPerLift -1 (one extra column) lists neither speed, and 0 lists neither.
    return c.PitotPerLift > 0 || (maximum && c.PitotPerLift == -2);
}

} // namespace

QString TestFieldText(const FlowTest& test, int field, const Units& units, const QString& customerName)
{
    const TestCondition& c = test.Condition;
    // Custom fields are checked before the switch, so fields 32..57 never reach it.
    if (field >= kFirstCustomField && field < kFirstCustomField + TestCondition::kCustomData)
        return c.CustomData(field - kFirstCustomField + 1);
    switch (field) {
    case 1:
        return shortDateText(daysToDate(c.TheDate));
    case 2:
        return c.TheTime;
    case 3:
        return KindText(c.Kind);
    case 4:
        return c.Name;
    case 5:
        return QString::number(test.TestID);
    case 6:
        return customerName;
    case 7:
        return test.Operator;
    case 8:
        return ItemText(test.MaxCfm, kCorrectedFlowId, false, units);
    case 9:
        return ItemText(test.AvgCfm, kCorrectedFlowId, false, units);
    case 10:
        return c.HeadMfg;
    case 11:
        return c.HeadModelNo;
    case 12:
        return c.HeadSerialNo;
    case 13:
        return QString::number(c.CylinderNo);
    case 14:
        return c.HeadDescription;
    case 15:
        // The space pads " Intake" to the seven characters of "Exhaust".
        return c.IsIntake ? QStringLiteral(" Intake") : QStringLiteral("Exhaust");
    case 16:
        return FormatFixed(c.NumValves(), 2, 0);
    case 17:
        return lengthText(c.ValveDiameter(), 5, 4, units);
    case 18:
        return lengthText(c.StemDiameter(), 4, 4, units);
    case 19:
        return lengthText(c.ProfileDia(), 7, 4, units);
    case 20:
        return lengthText(c.ProfileLength(), 9, 4, units);
    case 21: // taper and the two angles are in degrees: not converted as lengths
        return FormatFixed(c.ProfileTaper(), 8, 4);
    case 22:
        return lengthText(c.BackcutWidth(), 8, 4, units);
    case 23:
        return FormatFixed(c.BackcutAngle(), 8, 4);
    case 24:
        return FormatFixed(c.BackAngle(), 5, 4);
    case 25:
        return lengthText(c.BackRadius(), 6, 4, units);
    case 26:
        return lengthText(c.Margin(), 2, 4, units);
    case 27:
        return edgeKindText(c.edge());
    case 28:
        return lengthText(c.EdgeRadius(), 6, 4, units);
    case 29:
        return lengthText(c.SeatDiameter(), 4, 4, units);
    case 30:
        return FormatFixed(c.SeatAngle(), 7, 2);
    case 31:
        return lengthText(c.SeatWidth(), 5, 4, units);
    case 58:
        // A carburetor test's average goes through the carburetor conversion, so it can show in
        // mercury.
        return depressionText(AverageDepression(test), test.isCarb(), units);
    case 59:
        // A test that lists no air speed gets an empty cell rather than a zero.
        return listsAirSpeed(c, true) ? velocityText(MaxAirSpeed(test), units) : QString();
    case 60:
        return listsAirSpeed(c, false) ? velocityText(MinAirSpeed(test), units) : QString();
    default:
        return QString();
    }
}

QString edgeKindText(int32_t edge)
{
    // Any value other than 0 or 2 reads as "Break", matching the edge codes of ValveSide.
    if (edge == 0)
        return QStringLiteral("Sharp");
    if (edge == 2)
        return QStringLiteral("Radius");
    return QStringLiteral("Break");
}

} // namespace parvane
