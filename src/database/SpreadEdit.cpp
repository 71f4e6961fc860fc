/*
 * Backs a grid that edits many stored tests at once. Each row is one test, and each column is one
 * field of TblTest or of the header table for the test's kind. A fixed column table, numbered from
 * 1, says where each column lives and how its value turns into display text (shown) and back
 * (stored), converting through the grid's Units. load reads each test and keeps a copy of its
 * cells as loaded. save compares the current cells with that copy, checks every changed cell
 * before writing any, writes them in one transaction, and then refreshes any loaded copies of the
 * tests it wrote.
 */
#include "database/SpreadEdit.h"

#include "core/db/RowUpdate.h"
#include "database/TestStore.h"
#include "model/NumberFormat.h"
#include "model/TestFields.h"

#include <QLocale>
#include <algorithm>
#include <cmath>
#include <optional>

namespace parvane::database {

namespace {

// How a column's value is shown and read back.
enum class V {
    Text, // as it stands, cut to the field's size
    IntExh, // "I" / "E"
    Byte, // whole number 0..255
    Date,
    Flow, // flow format (2, 1)
    Baro, // length format (2, 2)
    Plain31, // FormatFixed (3, 1), no conversion
    Temp, // temperature format (3, 1)
    YesNo, // "Y" / "N"
    Fudge, // 100 x value, FormatFixed (3, 3)
    Count, // FormatFixed (1, 0), a number
    Area,
    Length, // length format (2, 4)
    JetMethod, // "H" / "P"
    JetSize, // a jet number with "H", else a length (1, 3)
};

// Test columns live in TblTest; the other sources live in the header table of the test's kind, and
// hasColumn limits them by kind.
enum class Src { Test, Head, Manual, Carb };

struct Col {
    QString title;
    QString column;
    Src src = Src::Test;
    V v = V::Text;
    // Used by shown when the stored value is null or the row has no such column.
    double def = 0;
    // Only Text columns use this: stored cuts the edited text to this many characters.
    int size = 0; // text size
};

const std::vector<Col>& columns()
{
    // Built on first use. Columns 1-17 are test fields, 18-43 are CustomA to CustomZ, 44 is
    // UseLDRatio, 45-63 are intake head fields, 64-82 are exhaust head fields and 83-95 are
    // carburetor fields. Column 85 is JetMethod and column 86 is JetSize, which save relies on.
    static const std::vector<Col> cols = [] {
        // The empty entry makes each index equal its column number.
        std::vector<Col> c(1); // column 0 unused
        auto add = [&c](const char* title, const char* column, Src src, V v, double def = 0, int size = 0) {
            c.push_back({ QString::fromLatin1(title), QString::fromLatin1(column), src, v, def, size });
        };
        add("   Name   ", "TestName", Src::Test, V::Text, 0, 20);
        add("Head Description", "HeadDescription", Src::Test, V::Text, 0, 25);
        add("Head Mfg", "HeadMfg", Src::Test, V::Text, 0, 20);
        add("Head Model No", "HeadModelNo", Src::Test, V::Text, 0, 20);
        add("Head Serial No", "HeadSerialNo", Src::Test, V::Text, 0, 20);
        add("Int/Exh", "IsIntake", Src::Test, V::IntExh, 1);
        add("Cylinder", "CylinderNo", Src::Test, V::Byte, 1);
        add("  Date  ", "Date", Src::Test, V::Date);
        add(" Time  ", "Time", Src::Test, V::Text, 0, 8);
        add("Operator", "Operator", Src::Test, V::Text, 0, 25);
        add("Leakage", "Leakage", Src::Test, V::Flow, 0);
        add("Barometer", "Barometer", Src::Test, V::Baro, 29.92);
        add("Humidity", "Humidity", Src::Test, V::Plain31, 0);
        add("WetBulb", "WetBulb", Src::Test, V::Temp, 59);
        add("DryBulb", "DryBulb", Src::Test, V::Temp, 70);
        add("Weather Correct", "WeatherCorrectSF", Src::Test, V::YesNo, 0);
        add("Flow Adjustment", "FudgeFactor", Src::Test, V::Fudge, 1);
        for (int i = 0; i < 26; ++i)
            c.push_back({ QString(), QStringLiteral("Custom") + QChar(u'A' + i), Src::Test, V::Text, 0, 12 });
        add("Use LD Ratio", "UseLDRatio", Src::Manual, V::YesNo, 0);
        struct HeadCol {
            const char* title;
            const char* column;
            V v;
            double intake, exhaust;
        };
        static const HeadCol head[19] = { { "Valves", "Per", V::Byte, 1, 1 },
            { "Valve Dia.", "VDia", V::Length, 1.5, 1.7 },
            { "Stem Dia.", "StemDia", V::Length, 0.3445, 0.3445 },
            { "Profile Dia.", "ProfileDia", V::Length, 0.25, 0.25 },
            { "Seat Angle", "SeatAngle", V::Plain31, 45, 45 },
            { "Seat Width", "SeatWidth", V::Length, 0.1, 0.1 },
            { "Inner Seat Dia.", "InnerDia", V::Length, 1.35, 1.55 }, { "Area 1", "XArea1", V::Area, 0, 0 },
            { "Area 2", "XArea2", V::Area, 0, 0 }, { "Area 3", "XArea3", V::Area, 0, 0 },
            { "Area 4", "XArea4", V::Area, 0, 0 }, { "Profile Taper", "ProfileTaper", V::Plain31, 0, 0 },
            { "Profile Length", "ProfileLength", V::Length, 0, 0 },
            { "Backcut Width", "BackcutWidth", V::Length, 0, 0 },
            { "Backcut Angle", "BackcutAngle", V::Plain31, 0, 0 },
            { "Back Angle", "BackAngle", V::Plain31, 0, 0 }, { "Back Radius", "BackRadius", V::Length, 0, 0 },
            { "Margin", "Margin", V::Length, 0, 0 }, { "Edge Radius", "EdgeRadius", V::Length, 0, 0 } };
        // For example, the intake entry "Valve Dia." becomes the title "Int Valve Dia." with
        // column "HeadIntakeVDia" and default 1.5; the exhaust entry defaults to 1.7.
        for (int side = 0; side < 2; ++side)
            for (const HeadCol& h : head)
                c.push_back({ QLatin1String(side == 0 ? "Int " : "Exh ") + QLatin1String(h.title),
                    QLatin1String(side == 0 ? "HeadIntake" : "HeadExhaust") + QLatin1String(h.column),
                    Src::Head, h.v, side == 0 ? h.intake : h.exhaust });
        add("Venturis", "Venturis", Src::Carb, V::Count, 4);
        add("Restrictor", "Restrictor", Src::Carb, V::Length, 0);
        add("Jet Method", "JetMethod", Src::Carb, V::JetMethod, 0);
        add("Jet Size", "JetSize", Src::Carb, V::JetSize, 1);
        add("Air Bleed", "AirBleed", Src::Carb, V::Length, 0.1);
        const char* venturi[8]
            = { "Primary Venturi", "Primary Body", "Primary Booster ID", "Primary Booster OD",
                  "Secondary Venturi", "Secondary Body", "Secondary Booster ID", "Secondary Booster OD" };
        const double defs[8] = { 1, 2, 0.375, 0.625, 1, 2, 0.375, 0.625 };
        for (int i = 0; i < 8; ++i) {
            QString name = QLatin1String(venturi[i]);
            // The column name is the title without spaces, so "Primary Booster ID" reads column
            // "PrimaryBoosterID".
            add(venturi[i], name.remove(u' ').toLatin1().constData(), Src::Carb, V::Length, defs[i]);
        }
        return c;
    }();
    return cols;
}

const Col& col(int c)
{
    // The index is not range-checked, so callers keep c within the table.
    return columns()[size_t(c)];
}

bool isHeadKind(int32_t kind)
{
    return kind == 2 || kind == 3 || kind == 4 || kind == 5 || kind == -1 || kind == 10;
}

bool hasColumn(int32_t kind, int c)
{
    switch (col(c).src) {
    case Src::Test:
        return true;
    case Src::Manual:
        // Manual columns apply only to kinds 5 and -1, Head columns to the kinds isHeadKind lists,
        // and Carb columns to kind 6 alone.
        return kind == 5 || kind == -1;
    case Src::Head:
        return isHeadKind(kind);
    case Src::Carb:
        return kind == 6;
    }
    return false;
}

std::optional<double> number(const QString& text)
{
    const QString t = text.trimmed();
    bool ok = false;
    // The user's locale is tried first, then the C locale, so a number typed with '.' as the
    // decimal point still reads in a locale that uses ','.
    double v = QLocale().toDouble(t, &ok);
    if (!ok)
        v = QLocale::c().toDouble(t, &ok);
    // Infinity and NaN are rejected like text that is not a number.
    if (!ok || !std::isfinite(v))
        return std::nullopt;
    return v;
}

QDate dateOf(const QString& text)
{
    const QString t = text.trimmed();
    const QLocale locale;
    for (const QString& f : { locale.dateFormat(QLocale::ShortFormat), QStringLiteral("yyyy-MM-dd"),
             QStringLiteral("M/d/yyyy"), QStringLiteral("d.M.yyyy") }) {
        QDate d = QDate::fromString(t, f);
        // A format with a two-digit year is retried with a four-digit one, so "3/4/2021" still
        // reads under "M/d/yy".
        if (!d.isValid() && f.contains(QStringLiteral("yy")) && !f.contains(QStringLiteral("yyyy")))
            d = QDate::fromString(t, QString(f).replace(QStringLiteral("yy"), QStringLiteral("yyyy")));
        if (d.isValid())
            return d;
    }
    return {};
}

QString shown(int c, const db::Row& row, int32_t kind, bool jetByNumber, const Units& u)
{
    const Col& k = col(c);
    // Text is shown exactly as stored: not trimmed and not cut.
    if (k.v == V::Text)
        return row.readText(k.column);
    if (k.v == V::Date)
        return shortDateText(row.readDate(k.column, QDateTime(QDate(1980, 1, 1), QTime())).date());
    // A null or absent value falls back to the column default; for example, a null Barometer is
    // shown from 29.92 after unit conversion.
    const double v = row.isNull(k.column) || !row.has(k.column) ? k.def : row.readDouble(k.column);
    // Unit conversions take the value as a float.
    const float f = float(v);
    switch (k.v) {
    case V::IntExh:
        return v != 0 ? QStringLiteral("I") : QStringLiteral("E");
    case V::Byte:
    case V::Count:
        return FormatFixed(v, 1, 0);
    case V::Flow:
        // Flow shows three decimals in kFullMetricCmm and one in every other unit system.
        return FormatFixed(u.flowToDisplay(f), 2, u.UnitSystem == kFullMetricCmm ? 3 : 1);
    case V::Baro:
        return lengthText(f, 2, 2, u);
    case V::Plain31:
        return FormatFixed(v, 3, 1);
    case V::Temp:
        return FormatFixed(u.temperatureToDisplay(f), 3, 1);
    case V::YesNo:
        return v != 0 ? QStringLiteral("Y") : QStringLiteral("N");
    case V::Fudge:
        // The factor is shown as a percentage, so a stored 1.05 shows as 105.
        return FormatFixed(100.0 * double(f), 3, 3);
    case V::Area:
        return FormatFixed(u.areaToDisplay(f), 3, u.metric() ? 2 : 3);
    case V::Length:
        return lengthText(f, 2, 4, u);
    case V::JetMethod:
        return v != 0 ? QStringLiteral("H") : QStringLiteral("P");
    case V::JetSize:
        // In jet-number mode the size is a plain whole number; otherwise it is a length in display
        // units.
        return jetByNumber ? FormatFixed(v, 3, 0) : lengthText(f, 1, 3, u);
    default:
        break;
    }
    (void)kind;
    return {};
}

// The stored value of a changed cell; an invalid QVariant when the text
// cannot be read (`why` says what it should have been).
QVariant stored(
    int c, const QString& text, bool jetByNumber, const QDateTime& oldDate, const Units& u, QString& why)
{
    const Col& k = col(c);
    const QString t = text.trimmed();
    // Accepts the yes or no letter in either case, so "i" stores true for Int/Exh. Any other text
    // gives an invalid result, with `why` naming both letters.
    auto letter = [&](QChar yes, QChar no) -> QVariant {
        if (t.compare(QString(yes), Qt::CaseInsensitive) == 0)
            return true;
        if (t.compare(QString(no), Qt::CaseInsensitive) == 0)
            return false;
        why = QStringLiteral("\"%1\" or \"%2\"").arg(yes).arg(no);
        return {};
    };
    switch (k.v) {
    case V::Text:
        // The untrimmed text is stored, cut to the field size, so leading blanks the user typed
        // are kept.
        return text.left(k.size);
    case V::IntExh:
        return letter(u'I', u'E');
    case V::YesNo:
        return letter(u'Y', u'N');
    case V::JetMethod:
        return letter(u'H', u'P');
    case V::Date: {
        const QDate d = dateOf(t);
        if (!d.isValid()) {
            why = QStringLiteral("a date");
            return {};
        }
        // The old time of day is kept, or midnight when the old value has none.
        return db::dateToText(QDateTime(d, oldDate.isValid() ? oldDate.time() : QTime(0, 0)));
    }
    default:
        break;
    }
    const std::optional<double> n = number(t);
    if (!n) {
        why = QStringLiteral("a number");
        return {};
    }
    const float f = float(*n);
    switch (k.v) {
    case V::Byte:
        // Fractions and values outside 0-255 are refused rather than rounded.
        if (*n < 0 || *n > 255 || *n != std::floor(*n)) {
            why = QStringLiteral("a whole number from 0 to 255");
            return {};
        }
        return int(*n);
    case V::Count:
        // Counts are rounded instead: 3.6 stores as 4.
        return int(std::lround(*n));
    case V::Flow:
        return double(u.flowFromDisplay(f));
    case V::Baro:
    case V::Length:
        return double(u.lengthFromDisplay(f));
    case V::Temp:
        return double(u.temperatureFromDisplay(f));
    case V::Fudge:
        // The reverse of shown: an entry of 105 stores 1.05, rounded to float precision.
        return double(float(*n / 100.0));
    case V::Area:
        return double(u.areaFromDisplay(f));
    case V::JetSize:
        return jetByNumber ? double(f) : double(u.lengthFromDisplay(f));
    default:
        // Plain31 values pass through float, so they are stored at float precision without unit
        // conversion.
        return double(f);
    }
}

} // namespace

QString spreadColumnTitle(int c, const QStringList& customNames)
{
    // Columns 18-43 map to custom names 1-26; for example, column 18 is custom name 1.
    if (c >= 18 && c <= 43)
        return customDataName(c - 17, customNames);
    return c >= 1 && c <= kSpreadColumns ? col(c).title : QString();
}

QString spreadEntryFormat(int c, const Units& units)
{
    if (c < 1 || c > kSpreadColumns)
        return {};
    const bool m = units.metric();
    switch (col(c).v) {
    case V::Byte:
    case V::Count:
        return QStringLiteral("0");
    case V::Flow:
        return units.UnitSystem == kFullMetricCmm ? QStringLiteral("0.000") : QStringLiteral("0.0");
    case V::Baro:
        // A metric barometer is entered as a whole number; otherwise it takes two decimals.
        return m ? QStringLiteral("0") : QStringLiteral("0.00");
    case V::Plain31:
    case V::Temp:
        return QStringLiteral("0.0");
    case V::Fudge:
        return QStringLiteral("0.000");
    case V::YesNo:
        return QStringLiteral("YyNn");
    case V::JetMethod:
        return QStringLiteral("HhPp");
    case V::Area:
        return m ? QStringLiteral("0.00") : QStringLiteral("0.000");
    case V::Length:
    case V::JetSize:
        return m ? QStringLiteral("0.00") : QStringLiteral("0.0000");
    default:
        return {};
    }
}

int spreadEditMode(int c)
{
    if (c < 1 || c > kSpreadColumns)
        return 0;
    const V v = col(c).v;
    // Int/Exh gives 2, the other two-letter columns give 4, and every remaining column gives 0.
    return v == V::IntExh ? 2 : (v == V::YesNo || v == V::JetMethod) ? 4 : 0;
}

SpreadEdit::SpreadEdit(const QString& dbPath, const Units& units)
    : dbPath_(dbPath)
    , units_(units)
{
}

void SpreadEdit::load(const std::vector<int32_t>& ids)
{
    rows_.clear();
    // Opened read-only for the length of this load.
    db::Database db = db::Database::open(dbPath_, db::OpenMode::ReadOnly);
    for (int32_t id : ids) {
        SpreadRow r;
        r.id = id;
        db::Statement t = db.prepare(QStringLiteral("SELECT * FROM TblTest WHERE ID = ?"));
        t.bindAll(id);
        // A missing test still gets a row, with id 0, so that rows stay in step with `ids`; save
        // skips it.
        if (!t.next()) {
            r.id = 0;
            rows_.push_back(r);
            continue;
        }
        // A missing kind reads as -1, which hasColumn treats as a head kind with manual columns.
        r.kind = t.row().readLong(QStringLiteral("TestKind"), -1);
        r.name = t.row().readText(QStringLiteral("TestName")).trimmed();
        for (int c = 1; c <= 43; ++c)
            r.cells[size_t(c)] = shown(c, t.row(), r.kind, false, units_);
        const QString header = headerTableOfKind(r.kind);
        if (!header.isEmpty()) {
            db::Statement h
                = db.prepare(QStringLiteral("SELECT * FROM ") + header + QStringLiteral(" WHERE TestID = ?"));
            h.bindAll(id);
            if (!h.next()) {
                // Without a header row the test's own cells are still shown, but id 0 keeps the
                // row from being saved.
                r.id = 0;
            } else {
                // Only carburetor tests with JetMethod set show the jet size as a number.
                const bool byNumber = r.kind == 6 && h.row().readBoolean(QStringLiteral("JetMethod"));
                for (int c = 44; c <= kSpreadColumns; ++c)
                    if (hasColumn(r.kind, c))
                        r.cells[size_t(c)] = shown(c, h.row(), r.kind, byNumber, units_);
            }
        }
        // This snapshot is what save compares against to find changed cells.
        r.loaded = r.cells;
        rows_.push_back(r);
    }
}

SpreadSave SpreadEdit::save(AppState& st)
{
    SpreadSave out;
    // Every changed cell is read before anything is written.
    struct Write {
        size_t row;
        db::ColumnValues test, header;
    };
    std::vector<Write> writes;
    // Opened for writing. A DbError from here on is not caught in this method.
    db::Database db = db::Database::open(dbPath_);
    for (size_t i = 0; i < rows_.size(); ++i) {
        const SpreadRow& r = rows_[i];
        if (r.id == 0)
            continue;
        Write w { i, {}, {} };
        // Uses the edited Jet Method cell, not the loaded one, so the size is read the way the
        // grid now shows it.
        const QString jet = r.cells[85].trimmed();
        const bool byNumber = jet.compare(QStringLiteral("H"), Qt::CaseInsensitive) == 0;
        QDateTime oldDate;
        for (int c = 1; c <= kSpreadColumns; ++c) {
            // Blanks around a number are the grid's padding, not a change.
            auto differs = [&r](int k) {
                const bool text = col(k).v == V::Text;
                return text ? r.cells[size_t(k)] != r.loaded[size_t(k)]
                            : r.cells[size_t(k)].trimmed() != r.loaded[size_t(k)].trimmed();
            };
            // A new jet method reads the size in the new way.
            const bool changed = differs(c) || (c == 86 && differs(85));
            // Changed cells in columns that this test kind does not have are ignored.
            if (!changed || !hasColumn(r.kind, c))
                continue;
            // Read only when a date changed, so that the stored time of day survives the edit.
            if (col(c).v == V::Date)
                oldDate = db::dateFromText(
                    db.scalar(QStringLiteral("SELECT Date FROM TblTest WHERE ID = ?"), r.id).toString());
            QString why;
            const QVariant v = stored(c, r.cells[size_t(c)], byNumber, oldDate, units_, why);
            // The first unreadable cell ends the save before any transaction is opened, so nothing
            // is written.
            if (!v.isValid()) {
                out.error = QStringLiteral("Test \"%1\", column \"%2\": \"%3\" is not %4. Nothing was saved.")
                                .arg(r.name, col(c).title.trimmed(), r.cells[size_t(c)].trimmed(), why);
                return out;
            }
            (col(c).src == Src::Test ? w.test : w.header).emplace_back(col(c).column, v);
        }
        if (!w.test.empty() || !w.header.empty())
            writes.push_back(std::move(w));
    }
    std::vector<int32_t> written;
    {
        db::Transaction tx(db);
        for (const Write& w : writes) {
            const SpreadRow& r = rows_[w.row];
            const QString header = headerTableOfKind(r.kind);
            // A test or header row deleted since load is not an error: its name is listed in
            // skipped and the other rows are still written.
            const bool testThere
                = db.scalar(QStringLiteral("SELECT 1 FROM TblTest WHERE ID = ?"), r.id).isValid();
            const bool headerThere = header.isEmpty()
                || db.scalar(QStringLiteral("SELECT 1 FROM ") + header + QStringLiteral(" WHERE TestID = ?"),
                         r.id)
                       .isValid();
            if (!testThere || !headerThere) {
                out.skipped << r.name;
                continue;
            }
            if (!w.test.empty())
                db::updateRow(db, QStringLiteral("TblTest"), w.test, QStringLiteral("ID"), r.id);
            if (!w.header.empty())
                db::updateRow(db, header, w.header, QStringLiteral("TestID"), r.id);
            written.push_back(r.id);
        }
        tx.commit();
    }
    // The connection is closed before ReadTest, which opens the file by path.
    db.close();
    out.written = int(written.size());
    // Every loaded copy shows the stored values again, so that no stale copy
    // is saved back over the edit later.
    for (LoadedTestList* list : { &st.LoadedHeadTests, &st.LoadedCarbTests, &st.LoadedMapTests })
        for (int i = 1; i <= list->count(); ++i) {
            FlowTest& t = list->test(i);
            // Copies that are not stored, are open for editing, or were not written are left
            // alone.
            if (!t.InDB || t.BeingEdited
                || std::find(written.begin(), written.end(), t.TestID) == written.end())
                continue;
            FlowTest fresh;
            fresh.TestID = t.TestID;
            // If the fresh read fails, the copy keeps its old values. On success its file path is
            // carried over before the copy takes the stored values.
            if (ReadTest(fresh, dbPath_)) {
                fresh.PathFile = t.PathFile;
                t.Clone(fresh);
            }
        }
    // The save counts as a success even when some rows were skipped.
    out.ok = true;
    return out;
}

} // namespace parvane::database
