#pragma once
// Read-only access to the earlier product's Jet database files through
// libmdb. A Jet file is never written: callers convert the tables they need
// into a SQLite file once (see JetConvert.h).
//
// Values come as QVariant typed by column: Boolean bool; Byte, Integer, Long
// qint64; Single float (from the stored 4 bytes, not a printed form); Double,
// Currency and Numeric double; Date QDateTime; Text and Memo QString
// (Windows-1252 in Jet 3 files); Binary and OLE QByteArray. A null is an
// invalid QVariant.
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <vector>

namespace parvane::db {

struct JetColumn {
    QString name;
    int type = 0; // DAO type code (1 Boolean ... 12 Memo)
    int size = 0; // Text: characters
};

class JetFile {
public:
    // Throws DbError with a clear text for a file that is missing, not a Jet
    // file, of an unsupported version, not a whole number of pages, or that
    // libmdb cannot read.
    explicit JetFile(const QString& path);
    ~JetFile();
    JetFile(const JetFile&) = delete;
    JetFile& operator=(const JetFile&) = delete;

    int version() const; // 3 or 4
    QStringList tableNames() const; // user tables
    std::vector<JetColumn> columns(const QString& table) const;
    // Calls onRow for every row in stored order with one value per column;
    // onRow returns false to stop. Returns the rows delivered. Throws DbError
    // for a damaged row or value, and when fewer rows can be read than the
    // table's definition declares.
    qint64 readRows(const QString& table, const std::function<bool(const QVariantList&)>& onRow) const;

private:
    struct Impl;
    std::unique_ptr<Impl> d_;
};

// Days since 30 December 1899 (the Jet date number) as a date and time,
// rounded to the second.
QDateTime jetDateToDateTime(double days);

} // namespace parvane::db
