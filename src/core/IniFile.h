#pragma once
// Private profile (INI) files as the earlier product wrote them, and the
// forgiving text-to-value conversions their readers use.
//
// File form: Windows-1252 text, CRLF line ends (LF or CR alone read as well).
// "[name]" opens a section; the lines after it up to the next section line are
// its entries, each "key = value". Section and key names match without regard
// to case; when a name occurs twice the first occurrence counts. Keys and
// values lose the spaces around them. Lines before the first section and
// sections the program never writes are kept as they are, where they are.
//
// Sections are read whole. The earlier product read each section into a
// buffer of fixed capacity and silently gave defaults to the entries past it;
// that limit is not applied, so a long "LOADED" or report section is read as
// written instead of losing its last entries.
#include <QByteArray>
#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <cstdint>
#include <optional>

namespace parvane {

struct IniEntry {
    QString key;
    QString value;
    bool operator==(const IniEntry&) const = default;
};

// The entries of one section, looked up by key without regard to case; the
// first of two equal keys wins.
class IniSection {
public:
    IniSection() = default;
    explicit IniSection(const QList<IniEntry>& entries);

    std::optional<QString> value(const QString& key) const;
    // The n-th (1-based) entry of that key, for files that stored two lists
    // under one key.
    std::optional<QString> occurrence(const QString& key, int n) const;
    bool contains(const QString& key) const { return index_.contains(key.toCaseFolded()); }
    const QList<IniEntry>& entries() const { return entries_; }

private:
    QList<IniEntry> entries_;
    QHash<QString, qsizetype> index_; // case-folded key -> first entry
};

class IniFile {
public:
    enum class LoadStatus { Loaded, Missing, Unreadable };

    static IniFile parse(const QByteArray& bytes);
    QByteArray serialize() const;

    // Replaces the contents with the file's; a missing or unreadable file
    // leaves the object empty.
    LoadStatus load(const QString& path);
    // Writes through a temporary file renamed over the old one, so a failure
    // leaves the old file whole. On failure *error says why.
    bool save(const QString& path, QString* error = nullptr) const;

    bool hasSection(const QString& name) const { return findSection(name) >= 0; }
    QStringList sectionNames() const;

    // Entries of the first section of that name, in file order. Reading stops
    // at the first non-blank line that has no "=" after its first character
    // (such a line ends the section for the program, as it always has).
    QList<IniEntry> entries(const QString& section) const;
    IniSection section(const QString& name) const { return IniSection(entries(name)); }
    std::optional<QString> value(const QString& section, const QString& key) const;

    // Replaces every line of the first section of that name with the entries,
    // written "key = value"; a new section goes to the end of the file. Line
    // breaks in values are written as spaces; an entry whose key has an "=",
    // a line break, surrounding spaces or a leading "[" cannot be read back
    // and is left out.
    void writeSection(const QString& section, const QList<IniEntry>& entries);
    // Sets one key: replaces its first occurrence, else appends it to the section.
    void setValue(const QString& section, const QString& key, const QString& value);

private:
    struct Section {
        QString header; // the line as read, written back unchanged
        QString name;
        QStringList body;
        bool added = false; // created by this program: set apart by a blank line
    };
    qsizetype findSection(const QString& name) const;
    Section& sectionForWrite(const QString& name);

    QStringList preamble_;
    QList<Section> sections_;
};

// Conversions of profile text to values. Text that does not convert gives 0
// (never the key's default): this is what stored files rely on.
namespace profile {

// Either "." or "," is read as the decimal separator. When both occur, the last
// one is the decimal separator and the other groups thousands (groups of three
// digits only). A single "," is a decimal comma. Exponents are accepted.
std::optional<double> parseNumber(QStringView text);

double toDouble(QStringView text);
float toSingle(QStringView text); // 0 outside the single range as well
int16_t toInt16(QStringView text); // rounded half to even; 0 out of range
int32_t toInt32(QStringView text); // rounded half to even; 0 out of range
bool toBool(QStringView text); // any non-zero number, or "True"
// The locale's short date, ISO dates and the usual d/M/y orders; two-digit
// years 00..29 are 2000..2029. Text that is no date gives day 0 (1899-12-30).
QDate toDate(QStringView text);
QDate dayZero();

QString fromBool(bool value); // "-1" or "0"
QString fromInt(qint64 value);
// Shortest text that reads back as the same single, with the given decimal
// separator (the user's locale by default).
QString fromSingle(float value, QChar decimalPoint = QChar());
QString fromDate(QDate date); // the locale's short form, four-digit year

} // namespace profile
} // namespace parvane
