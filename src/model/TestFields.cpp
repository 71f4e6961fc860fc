#include "model/TestFields.h"

#include "model/NumberFormat.h"

namespace parvane {

QString KindText(int32_t kind)
{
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
    QString name = customNames.value(n - 1);
    if (name.trimmed().isEmpty())
        return QStringLiteral("Custom Data ") + QChar(u'A' + (n - 1));
    return name;
}

namespace {

const char* const kTitles[kTestListFieldCount + 1] = { "", "      Date", "    Time", "             Test Type",
    "           Test Name", " Test No.", "                      Customer", "       Operator", nullptr,
    nullptr, "             Manufacturer", "               Model", "          Serial No.", "Cylinder",
    "              Description", "Int/Exh", "Valves Per Cyl", "Valve Dia.", "Stem Dia.", "Profile Dia.",
    "Profile Length", "Profile Taper", "Backcut Width", "Backcut Angle", "Back Angle", "Back Radius",
    " Margin", "  Edge", "Edge Radius", "Seat Dia.", "Seat Angle", "Seat Width" };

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
    if (field >= 1 && field < kFirstCustomField)
        return QString::fromLatin1(kTitles[field]);
    if (field >= kFirstCustomField && field < kFirstCustomField + 26)
        return customDataName(field - kFirstCustomField + 1, customNames);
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
        while (i < title.size() && title[i] == u' ')
            ++i;
        return title.mid(i);
    }
    }
}

QString testListCell(const QString& fieldText, int field, const Units& units, const QStringList& customNames)
{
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
    for (const char* side : { "Intake ", "Exhaust " })
        for (const char* field : kValveFields)
            names << QLatin1String(side) + QLatin1String(field);
    for (int n = 1; n <= 26; ++n)
        names << customDataName(n, customNames);
    return names;
}

QString edgeKindText(int32_t edge)
{
    if (edge == 0)
        return QStringLiteral("Sharp");
    if (edge == 2)
        return QStringLiteral("Radius");
    return QStringLiteral("Break");
}

} // namespace parvane
