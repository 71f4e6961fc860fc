/*
 * Connects the program's SQLite-shaped conventions to a libpq server. Connection texts are told
 * apart from file paths, checked and shortened for display by parsing them with libpq's own option
 * parser. SQL written for SQLite is rewritten into the server's form: numbered $n parameters,
 * lower-cased quoted names, no NOCASE collation and a plain BEGIN. Field definitions become server
 * column declarations whose citext text columns stand in for COLLATE NOCASE.
 */
#include "core/db/Dialect.h"

#include <QRegularExpression>
#include <libpq-fe.h>
#include <memory>

namespace parvane::db {

namespace {

// Lets a parsed option array be held in a unique_ptr that releases it through PQconninfoFree.
struct OptionsFree {
    void operator()(PQconninfoOption* o) const { PQconninfoFree(o); }
};
using Options = std::unique_ptr<PQconninfoOption, OptionsFree>;

bool hasUriScheme(const QString& text)
{
    const QString t = text.trimmed();
    return t.startsWith(QLatin1String("postgresql://"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("postgres://"), Qt::CaseInsensitive);
}

// The parsed options, or null with `error` set.
Options parseOptions(const QString& text, QString* error)
{
    char* message = nullptr;
    // PQconninfoParse reports a failure by returning null and setting `message` to text it
    // allocated, so `error` takes a copy here before the message is freed; a null message on
    // failure is reported as out of memory.
    Options options(PQconninfoParse(text.trimmed().toUtf8().constData(), &message));
    if (!options && error)
        *error = message ? QString::fromUtf8(message).trimmed() : QStringLiteral("out of memory");
    PQfreemem(message);
    return options;
}

QString optionValue(const PQconninfoOption* options, const char* keyword)
{
    // The array ends at an entry with no keyword, and an option that is not set has a null value,
    // so an unset option and an absent one both give an empty text.
    for (const PQconninfoOption* o = options; o && o->keyword; ++o)
        if (qstrcmp(o->keyword, keyword) == 0 && o->val)
            return QString::fromUtf8(o->val);
    return {};
}

} // namespace

// A URI scheme settles it at once; otherwise the text must hold '=' and then parse in full as
// libpq options, so an ordinary path never reaches the parser.
bool isServerLocation(const QString& location)
{
    if (hasUriScheme(location))
        return true;
    // "key=value ..." where the first key is one libpq knows; a file name
    // that merely holds '=' does not parse so.
    if (!location.contains(QLatin1Char('=')))
        return false;
    return parseOptions(location, nullptr) != nullptr;
}

QString connectionTextProblem(const QString& location)
{
    // Checks run in order and the first problem found is returned, so an empty text is reported as
    // empty rather than as unparseable.
    if (location.trimmed().isEmpty())
        return QStringLiteral("The connection text is empty.");
    QString error;
    const Options options = parseOptions(location, &error);
    if (!options)
        return QStringLiteral("The connection text can not be used: %1").arg(error);
    // A password given in the text is refused, whatever the rest of the text holds.
    if (!optionValue(options.get(), "password").isEmpty())
        return QStringLiteral("The connection text holds a password. Parvane never keeps one: put it in the"
                              " password file (~/.pgpass), the service file or the PGPASSWORD environment"
                              " variable, and leave it out here.");
    // A usable text needs at least one of dbname or service; either one alone is enough.
    if (optionValue(options.get(), "dbname").isEmpty() && optionValue(options.get(), "service").isEmpty())
        return QStringLiteral("The connection text names no database (dbname) and no service.");
    return {};
}

QString describeLocation(const QString& location)
{
    // A file path is shown unchanged.
    if (!isServerLocation(location))
        return location;
    // If a URI fails to parse, the options are null and every value below comes back empty, so the
    // text reads "local server".
    const Options options = parseOptions(location, nullptr);
    QString host = optionValue(options.get(), "host");
    const QString port = optionValue(options.get(), "port");
    const QString dbname = optionValue(options.get(), "dbname");
    const QString service = optionValue(options.get(), "service");
    // Examples: "host=db1 port=5433 dbname=tests" gives "db1:5433 / tests", and "service=lab"
    // gives "service lab".
    if (host.isEmpty())
        host = service.isEmpty() ? QStringLiteral("local server") : QStringLiteral("service ") + service;
    // Port 5432 is left out of the description; any other port is appended after a colon.
    if (!port.isEmpty() && port != QLatin1String("5432"))
        host += QLatin1Char(':') + port;
    return dbname.isEmpty() ? host : host + QStringLiteral(" / ") + dbname;
}

// Walks the text once, copying it while turning each ? into a $n parameter, passing quoted text
// through whole and dropping -- comments; `parameters` receives the highest number used, which is
// the count of values to bind. Example: "a = ? AND b = ?3 AND c = ?" becomes "a = $1 AND b = $3
// AND c = $4" with 4 parameters.
QString translateForServer(const QString& sql, int* parameters)
{
    QString out;
    out.reserve(sql.size() + 16);
    int next = 0; // the number a plain ? takes: one past the highest so far
    int highest = 0;
    const qsizetype n = sql.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = sql[i];
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A string literal or a quoted name; a doubled quote stays inside.
            qsizetype j = i + 1;
            // An unclosed quote runs j to the end, so the rest of the text is copied as it stands.
            while (j < n) {
                if (sql[j] == c) {
                    // Two quotes in a row are one quote inside the literal, so the scan skips both
                    // and goes on.
                    if (j + 1 < n && sql[j + 1] == c) {
                        j += 2;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const QString quoted = sql.mid(i, j - i + 1);
            // Names are case-blind, as SQLite treats them even when quoted.
            out += c == QLatin1Char('"') ? quoted.toLower() : quoted;
            // Resumes after the closing quote, so a ? or -- inside a literal is never rewritten.
            i = j;
        } else if (c == QLatin1Char('-') && i + 1 < n && sql[i + 1] == QLatin1Char('-')) {
            // The comment's text is dropped; stopping one short of the line break lets the loop's
            // ++i land on it so it gets copied. A comment with no line break after it ends the
            // scan.
            const qsizetype j = sql.indexOf(QLatin1Char('\n'), i);
            i = j < 0 ? n : j - 1; // the line break stays
        } else if (c == QLatin1Char('?')) {
            qsizetype j = i + 1;
            while (j < n && sql[j].isDigit())
                ++j;
            // Digits after ? give an explicit number; a plain ? takes one past the highest number
            // seen so far, as SQLite numbers them.
            const int number = j > i + 1 ? sql.mid(i + 1, j - i - 1).toInt() : ++next;
            highest = std::max(highest, number);
            next = highest;
            out += QLatin1Char('$') + QString::number(number);
            // Stops on the last digit, so the loop's ++i moves past the whole parameter.
            i = j - 1;
        } else {
            out += c;
        }
    }
    static const QRegularExpression nocase(
        QStringLiteral("\\s+COLLATE\\s+NOCASE\\b"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression immediate(
        QStringLiteral("^\\s*BEGIN\\s+IMMEDIATE\\b"), QRegularExpression::CaseInsensitiveOption);
    // COLLATE NOCASE is dropped wherever it appears, because server text columns are citext and
    // already compare without regard to case. BEGIN IMMEDIATE is matched only at the very start
    // and becomes a plain BEGIN.
    out.replace(nocase, QString());
    out.replace(immediate, QStringLiteral("BEGIN"));
    // `parameters` may be null when the caller needs no count.
    if (parameters)
        *parameters = highest;
    return out;
}

bool isReadOnlySql(const QString& sql)
{
    // Judged only by the first keyword, after trimming and without regard to case.
    const QString t = sql.trimmed();
    return t.startsWith(QLatin1String("SELECT"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("WITH"), Qt::CaseInsensitive)
        || t.startsWith(QLatin1String("PRAGMA"), Qt::CaseInsensitive);
}

// Booleans and the narrow integer kinds share smallint, dates stay text in the stored date form,
// and any other type throws DbError 3259.
static QString serverType(const FieldDef& f)
{
    switch (f.type) {
    case dbBoolean:
    case dbByte:
    case dbInteger:
        return QStringLiteral("smallint");
    case dbLong:
        return QStringLiteral("integer");
    case dbCurrency:
    case dbSingle:
    case dbDouble:
        // Stored as SQLite stores them, so a value reads back to the same bits.
        return QStringLiteral("double precision");
    case dbDate:
        return QStringLiteral("text");
    case dbBinary:
    case dbLongBinary:
        return QStringLiteral("bytea");
    case dbText:
    case dbMemo:
        return QStringLiteral("citext");
    default:
        throw DbError(
            3259, QStringLiteral("Invalid field data type %1 for field %2.").arg(f.type).arg(f.name));
    }
}

QString serverColumnSql(const FieldDef& f)
{
    // The column is named in lower case and quoted, matching the lower-casing that
    // translateForServer applies to quoted names in statements.
    const QString name = quoteName(f.name.toLower());
    QString sql = name + QLatin1Char(' ') + serverType(f);
    // An auto-increment field must be a Long and becomes the identity primary key; this returns
    // early, so no NOT NULL, default or check clause is ever added to it.
    if (f.isAutoIncrement()) {
        if (f.type != dbLong)
            throw DbError(3259, QStringLiteral("Only a Long field can count up by itself (%1).").arg(f.name));
        return sql + QStringLiteral(" GENERATED BY DEFAULT AS IDENTITY PRIMARY KEY");
    }
    if (f.required)
        sql += QStringLiteral(" NOT NULL");
    // Defaults are written only for numeric fields, with 17 significant digits so that a double
    // reads back unchanged; text, boolean and date defaults are left out.
    if (f.defaultValue && !f.isText() && f.type != dbBoolean && f.type != dbDate)
        sql += QStringLiteral(" DEFAULT ") + QString::number(*f.defaultValue, 'g', 17);
    // A text field that may not be empty gets a check that refuses the empty string.
    if (f.isText() && !f.allowZeroLength)
        sql += QStringLiteral(" CHECK (%1 <> '')").arg(name);
    return sql;
}

QString serverColumnComment(const FieldDef& f)
{
    // Keeps the field's name in its original case, which the lower-cased column name loses, joined
    // by '|' to its declared type.
    return f.name + QLatin1Char('|') + declaredType(f);
}

} // namespace parvane::db
