/*
 * Reads, edits and writes INI-style profile files while keeping every line the program does not
 * touch. parse splits Windows-1252 text into a preamble and sections whose bodies stay as raw
 * lines. entries and value read those lines on demand, and writeSection and setValue rewrite only
 * the body of one section, so serialize gives back every other line as read. The profile functions
 * turn stored text into numbers, flags and dates and back; they accept either decimal separator
 * and give 0, or day 0, for text that does not convert.
 */
#include "core/IniFile.h"

#include "model/Cp1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSaveFile>
#include <charconv>
#include <cmath>
#include <limits>

namespace parvane {
namespace {

// A project file is a few tens of kilobytes; anything this large is not one.
constexpr qint64 kMaxFileBytes = 16 * 1024 * 1024;

// A CRLF pair counts as one break, and a final line end adds no empty line: "a\r\n\r\nb\n" gives
// "a", "", "b". Empty text gives no lines.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// "[name]" with optional spaces around; returns the name.
std::optional<QString> sectionName(const QString& line)
{
    const QString t = line.trimmed();
    if (!t.startsWith(u'['))
        return std::nullopt;
    const qsizetype close = t.indexOf(u']', 1);
    if (close < 0)
        return std::nullopt;
    // Text after the closing bracket is ignored, so "[ Setup ] x" names Setup.
    return t.mid(1, close - 1).trimmed();
}

// Key of an entry line: text before the first "=", spaces removed; empty when
// the line is not an entry.
std::optional<IniEntry> entryOf(const QString& line)
{
    const QString t = line.trimmed();
    const qsizetype eq = t.indexOf(u'=');
    // A line with no "=", or one that starts with it, is not an entry.
    if (eq <= 0)
        return std::nullopt;
    return IniEntry { t.left(eq).trimmed(), t.mid(eq + 1).trimmed() };
}

bool hasLineBreak(const QString& t)
{
    return t.contains(u'\r') || t.contains(u'\n');
}

// A key that would read back as something else (or as a section line) cannot
// be stored; its entry is left out rather than damage the lines around it.
bool storableKey(const QString& key)
{
    const QString t = key.trimmed();
    return !t.isEmpty() && t == key && !t.contains(u'=') && !t.startsWith(u'[') && !hasLineBreak(t);
}

// A line break inside a value would end the entry there and hide the keys
// after it; it is stored as a space.
QString entryLine(const IniEntry& e)
{
    QString value = e.value;
    if (hasLineBreak(value)) {
        // CRLF is replaced first so that it becomes one space, not two.
        value.replace(QStringLiteral("\r\n"), QStringLiteral(" "));
        value.replace(u'\r', u' ');
        value.replace(u'\n', u' ');
    }
    return e.key + QStringLiteral(" = ") + value;
}

bool isBlank(const QString& line)
{
    return line.trimmed().isEmpty();
}

} // namespace

IniSection::IniSection(const QList<IniEntry>& entries)
    : entries_(entries)
{
    index_.reserve(entries_.size());
    // insert() overwrites: walk backwards so the first occurrence stays.
    for (qsizetype i = entries_.size() - 1; i >= 0; --i)
        index_.insert(entries_[i].key.toCaseFolded(), i);
}

std::optional<QString> IniSection::value(const QString& key) const
{
    const auto it = index_.constFind(key.toCaseFolded());
    if (it == index_.constEnd())
        return std::nullopt;
    return entries_[*it].value;
}

std::optional<QString> IniSection::occurrence(const QString& key, int n) const
{
    for (const IniEntry& e : entries_) {
        // n counts matches down to zero; an n below 1 never reaches zero and finds nothing.
        if (e.key.compare(key, Qt::CaseInsensitive) == 0 && --n == 0)
            return e.value;
    }
    return std::nullopt;
}

IniFile IniFile::parse(const QByteArray& bytes)
{
    IniFile f;
    Section* current = nullptr;
    // Lines before the first section line go to the preamble; each section keeps its header line
    // and its raw body lines.
    for (QString& line : splitLines(cp1252::toUnicode(bytes))) {
        if (auto name = sectionName(line)) {
            f.sections_.append(Section { line, *name, {} });
            current = &f.sections_.last();
        } else if (current) {
            current->body.append(line);
        } else {
            f.preamble_.append(line);
        }
    }
    return f;
}

QByteArray IniFile::serialize() const
{
    QString out;
    // Starting as blank means a section added to an empty file gets no blank line before it.
    bool lastBlank = true;
    auto put = [&](const QString& line) {
        out += line;
        out += QStringLiteral("\r\n");
        lastBlank = isBlank(line);
    };
    for (const QString& line : preamble_)
        put(line);
    for (const Section& s : sections_) {
        // Only added sections get a separating blank line, and only when the line before is not
        // already blank; sections read from the file come back exactly as read.
        if (s.added && !lastBlank)
            put(QString());
        put(s.header);
        for (const QString& line : s.body)
            put(line);
    }
    return cp1252::fromUnicode(out);
}

IniFile::LoadStatus IniFile::load(const QString& path)
{
    *this = IniFile();
    QFileInfo info(path);
    if (!info.exists())
        return LoadStatus::Missing;
    if (!info.isFile() || info.size() > kMaxFileBytes)
        return LoadStatus::Unreadable;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return LoadStatus::Unreadable;
    // The read stays bounded even if the file is larger than the size check saw.
    const QByteArray bytes = file.read(kMaxFileBytes + 1);
    if (file.error() != QFileDevice::NoError)
        return LoadStatus::Unreadable;
    *this = parse(bytes);
    return LoadStatus::Loaded;
}

bool IniFile::save(const QString& path, QString* error) const
{
    const QFileInfo info(path);
    // Missing parent folders are created; if that fails, opening the file fails as well.
    QDir().mkpath(info.absolutePath());
    QSaveFile file(path);
    const QByteArray bytes = serialize();
    // A short write also counts as a failure. commit renames the temporary file into place, and
    // cancelWriting discards it on failure.
    bool ok = file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
    ok = ok && file.commit();
    if (!ok) {
        if (error)
            *error = file.errorString();
        file.cancelWriting();
    }
    return ok;
}

QStringList IniFile::sectionNames() const
{
    QStringList names;
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

qsizetype IniFile::findSection(const QString& name) const
{
    for (qsizetype i = 0; i < sections_.size(); ++i) {
        if (sections_[i].name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

QList<IniEntry> IniFile::entries(const QString& section) const
{
    QList<IniEntry> out;
    const qsizetype i = findSection(section);
    if (i < 0)
        return out;
    for (const QString& line : sections_[i].body) {
        // Blank lines are skipped, but the first other line that is not an entry ends the section
        // for readers.
        if (isBlank(line))
            continue;
        auto e = entryOf(line);
        if (!e)
            break;
        out.append(std::move(*e));
    }
    return out;
}

std::optional<QString> IniFile::value(const QString& section, const QString& key) const
{
    for (const IniEntry& e : entries(section)) {
        if (e.key.compare(key, Qt::CaseInsensitive) == 0)
            return e.value;
    }
    return std::nullopt;
}

IniFile::Section& IniFile::sectionForWrite(const QString& name)
{
    const qsizetype i = findSection(name);
    if (i >= 0)
        return sections_[i];
    // A new section is marked added so that serialize sets it apart with a blank line.
    sections_.append(Section { QLatin1Char('[') + name + QLatin1Char(']'), name, {}, true });
    return sections_.last();
}

void IniFile::writeSection(const QString& section, const QList<IniEntry>& entries)
{
    Section& s = sectionForWrite(section);
    // Blank lines that end the old body keep the file's spacing between sections.
    qsizetype trailing = 0;
    // Counts the blank lines at the end of the old body: ["a = 1", "", ""] gives 2, so the new
    // body also ends with two empty lines.
    while (trailing < s.body.size() && isBlank(s.body[s.body.size() - 1 - trailing]))
        ++trailing;
    QStringList body;
    body.reserve(entries.size() + trailing);
    for (const IniEntry& e : entries) {
        if (storableKey(e.key))
            body.append(entryLine(e));
    }
    for (qsizetype k = 0; k < trailing; ++k)
        body.append(QString());
    s.body = std::move(body);
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value)
{
    // An unstorable key changes nothing; the section is not even created.
    if (!storableKey(key))
        return;
    Section& s = sectionForWrite(section);
    qsizetype lastEntry = -1;
    // Only the entries a reader sees count: a new key goes before a line that
    // would hide it.
    for (qsizetype i = 0; i < s.body.size(); ++i) {
        if (isBlank(s.body[i]))
            continue;
        const auto e = entryOf(s.body[i]);
        if (!e)
            break;
        if (e->key.compare(key, Qt::CaseInsensitive) == 0) {
            s.body[i] = entryLine({ key, value });
            return;
        }
        lastEntry = i;
    }
    // With the body ["a = 1", "", "junk"], lastEntry stays 0, so the new entry goes in at 1,
    // before the blank line and the line that ends reading. In a section with no entries it goes
    // first.
    s.body.insert(lastEntry + 1, entryLine({ key, value }));
}

namespace profile {
namespace {

// Removes thousands separators sep from digits; each group after the first must
// have exactly three digits.
std::optional<QString> ungroup(const QString& s, QChar sep)
{
    // Splitting "-1,234,567" on "," gives "-1", "234" and "567". A sign is allowed on the first
    // group only, and later groups need exactly three digits, so "1,23" fails.
    const QStringList parts = s.split(sep);
    for (qsizetype i = 0; i < parts.size(); ++i) {
        QStringView digits = parts[i];
        if (i == 0 && (digits.startsWith(u'-') || digits.startsWith(u'+')))
            digits = digits.mid(1);
        if (digits.isEmpty() || digits.size() > 3 || (i > 0 && digits.size() != 3))
            return std::nullopt;
        for (QChar c : digits) {
            if (!c.isDigit())
                return std::nullopt;
        }
    }
    return parts.join(QString());
}

double roundHalfEven(double v)
{
    return std::nearbyint(v);
} // default rounding mode is to nearest even

} // namespace

// A separator that occurs more than once can only group thousands: "1.234.567" has three dots, so
// "." groups and the result is 1234567, while "1.234" reads as 1.234. When both separators occur,
// "1,234.5" is cut at the last dot, "1,234" is ungrouped to "1234", and the result is 1234.5.
std::optional<double> parseNumber(QStringView text)
{
    QString s = text.trimmed().toString();
    if (s.isEmpty())
        return std::nullopt;
    const qsizetype lastDot = s.lastIndexOf(u'.');
    const qsizetype lastComma = s.lastIndexOf(u',');
    QChar decimal;
    QChar group;
    if (lastDot >= 0 && lastComma >= 0) {
        decimal = lastDot > lastComma ? u'.' : u',';
        group = lastDot > lastComma ? u',' : u'.';
    } else if (lastComma >= 0) {
        (s.count(u',') == 1 ? decimal : group) = u',';
    } else if (lastDot >= 0) {
        (s.count(u'.') == 1 ? decimal : group) = u'.';
    }
    if (!group.isNull()) {
        const qsizetype cut = decimal.isNull() ? s.size() : s.lastIndexOf(decimal);
        auto whole = ungroup(s.left(cut), group);
        if (!whole)
            return std::nullopt;
        s = *whole + s.mid(cut);
    }
    if (decimal == u',')
        s.replace(u',', u'.');
    if (s.startsWith(u'+'))
        s.remove(0, 1);
    const QByteArray latin = s.toLatin1();
    const char* first = latin.constData();
    const char* last = first + latin.size();
    // from_chars takes "inf" and "nan" too; no stored number is either.
    for (const char* p = first; p != last; ++p) {
        const char c = *p;
        if (!((c >= '0' && c <= '9') || c == '.' || c == '-' || c == '+' || c == 'e' || c == 'E'))
            return std::nullopt;
    }
    double v = 0;
    const auto [end, ec] = std::from_chars(first, last, v);
    // "1-2" passes the character check, but from_chars stops after "1", so the text gives nothing;
    // an out-of-range value fails through ec.
    if (ec != std::errc() || end != last || !std::isfinite(v))
        return std::nullopt;
    return v;
}

double toDouble(QStringView text)
{
    return parseNumber(text).value_or(0.0);
}

float toSingle(QStringView text)
{
    const double v = toDouble(text);
    // A double beyond the float range gives 0, like any other text that does not convert.
    if (std::fabs(v) > double(std::numeric_limits<float>::max()))
        return 0.0f;
    return float(v);
}

namespace {
template <typename T> T toInteger(QStringView text)
{
    const auto v = parseNumber(text);
    if (!v)
        return 0;
    // Half-way values go to the even neighbour, so 2.5 gives 2 and 3.5 gives 4. 32767.6 rounds to
    // 32768, which is above the int16 range, so toInt16 gives 0.
    const double r = roundHalfEven(*v);
    if (r < double(std::numeric_limits<T>::min()) || r > double(std::numeric_limits<T>::max()))
        return 0;
    return T(r);
}
} // namespace

int16_t toInt16(QStringView text)
{
    return toInteger<int16_t>(text);
}
int32_t toInt32(QStringView text)
{
    return toInteger<int32_t>(text);
}

bool toBool(QStringView text)
{
    const QStringView t = text.trimmed();
    // Only "true" is read as a word. "-1", "2" and "0.5" are true; "0", "yes" and empty text are
    // false.
    if (t.compare(u"true", Qt::CaseInsensitive) == 0)
        return true;
    const auto v = parseNumber(t);
    return v && *v != 0.0;
}

QDate dayZero()
{
    return QDate(1899, 12, 30);
}

namespace {
QString fourDigitYear(QString format)
{
    // Widens a two-digit year, so "M/d/yy" becomes "M/d/yyyy"; a format that already has yyyy is
    // left alone.
    if (!format.contains(QStringLiteral("yyyy")))
        format.replace(QStringLiteral("yy"), QStringLiteral("yyyy"));
    return format;
}
} // namespace

QDate toDate(QStringView text)
{
    const QString t = text.trimmed().toString();
    if (t.isEmpty())
        return dayZero();
    const QLocale locale;
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    // The locale's format is tried first in its widened form, so four-digit years are read in the
    // locale's order before the fixed fallbacks are tried.
    const QStringList formats = { fourDigitYear(shortFormat), shortFormat, QStringLiteral("yyyy-MM-dd"),
        QStringLiteral("M/d/yyyy"), QStringLiteral("d.M.yyyy"), QStringLiteral("d/M/yyyy"),
        QStringLiteral("M/d/yy"), QStringLiteral("d.M.yy") };
    for (const QString& f : formats) {
        QDate d = QDate::fromString(t, f);
        if (!d.isValid())
            continue;
        // A format without yyyy reads a two-digit year in the 1900s; a year below 1930 moves on a
        // century, so 29 becomes 2029 and 30 stays 1930.
        if (!f.contains(QStringLiteral("yyyy")) && d.year() < 1930)
            d = d.addYears(100);
        return d;
    }
    return dayZero();
}

QString fromBool(bool value)
{
    return value ? QStringLiteral("-1") : QStringLiteral("0");
}

QString fromInt(qint64 value)
{
    return QString::number(value);
}

QString fromSingle(float value, QChar decimalPoint)
{
    char buf[32];
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, value);
    // A failed conversion takes no characters and, like a non-finite value, gives "0".
    QString s = QString::fromLatin1(buf, ec == std::errc() ? end - buf : 0);
    if (ec != std::errc() || !std::isfinite(value))
        return QStringLiteral("0");
    if (decimalPoint.isNull())
        decimalPoint = QLocale().decimalPoint().front();
    if (decimalPoint != u'.')
        s.replace(u'.', decimalPoint);
    return s;
}

QString fromDate(QDate date)
{
    const QLocale locale;
    // Uses the locale's short format widened to a four-digit year, the same format toDate tries
    // first.
    return locale.toString(date, fourDigitYear(locale.dateFormat(QLocale::ShortFormat)));
}

} // namespace profile
} // namespace parvane
