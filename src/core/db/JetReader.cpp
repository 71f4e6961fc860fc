/*
 * Reads Jet 3 and Jet 4 files through libmdb. The JetFile constructor checks the file's format and
 * page count, opens it and loads the catalog; Impl keeps the handle, the path and the version for
 * later calls. columns maps each libmdb column type to a DAO type code through daoType. readRows
 * walks a table's rows and decodes most values from the row bytes after checking them against the
 * row's extent, while memo, numeric and Jet 4 text come through libmdb's bound buffers. Damage
 * found by these checks surfaces as a DbError instead of a partial read.
 */
#include "core/db/JetReader.h"

#include "core/db/DbError.h"
#include "core/db/FileFormat.h"
#include "core/db/Schema.h"
#include "model/Cp1252.h"

#include <QFileInfo>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <mdbtools.h>

namespace parvane::db {

namespace {

// Row offsets in a data page carry two flag bits (lookup, deleted) above the offset.
constexpr int kOffsetMask = 0x1fff;
// Longest memo text taken from a row.
constexpr size_t kBindSize = 1 << 20;

// Numeric shares dbDouble, replication IDs read as text, and any type not listed, memo included,
// falls to dbMemo.
int daoType(int mdbType)
{
    switch (mdbType) {
    case MDB_BOOL:
        return dbBoolean;
    case MDB_BYTE:
        return dbByte;
    case MDB_INT:
        return dbInteger;
    case MDB_LONGINT:
        return dbLong;
    case MDB_MONEY:
        return dbCurrency;
    case MDB_FLOAT:
        return dbSingle;
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        return dbDouble;
    case MDB_DATETIME:
        return dbDate;
    case MDB_BINARY:
        return dbBinary;
    case MDB_OLE:
        return dbLongBinary;
    case MDB_TEXT:
    case MDB_REPID:
        return dbText;
    default:
        return dbMemo;
    }
}

// memcpy instead of a pointer cast, so row bytes at any alignment can be read.
template <class T> T little(const void* p)
{
    T v;
    std::memcpy(&v, p, sizeof v);
    return v; // the build targets little-endian machines only, as Jet files are
}

} // namespace

QDateTime jetDateToDateTime(double days)
{
    // Non-finite day numbers, or ones beyond three million days either way, give an invalid
    // QDateTime, which readRows turns into a null.
    if (!std::isfinite(days) || std::fabs(days) > 3.0e6)
        return {};
    // The fraction's sign is dropped, so the time counts forward from the whole day: -1.25 gives
    // whole -1 and 0.25 × 86400 = 21600 seconds, six in the morning of the day before the base
    // day; 2.5 gives noon two days after it.
    const double whole = std::trunc(days);
    const qint64 seconds = std::llround(std::fabs(days - whole) * 86400.0);
    return QDateTime(QDate(1899, 12, 30).addDays(qint64(whole)), QTime(0, 0)).addSecs(seconds);
}

// Holds the libmdb handle, which the destructor closes, the path used in error texts, and the
// version 3 or 4 set by the constructor.
struct JetFile::Impl {
    MdbHandle* mdb = nullptr;
    QString path;
    int version = 3;

    // Linear search of the catalog by exact, case-sensitive name; it throws instead of returning
    // null.
    MdbCatalogEntry* entry(const QString& table) const
    {
        for (guint i = 0; i < mdb->num_catalog; ++i) {
            auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
            if (e->object_type == MDB_TABLE && QString::fromUtf8(e->object_name) == table)
                return e;
        }
        throw DbError(3078, QStringLiteral("The table '%1' was not found in %2.").arg(table, path));
    }

    // The caller owns the returned definition and must free it with mdb_free_tabledef; a partly
    // read one is freed here before the throw.
    MdbTableDef* open(const QString& table) const
    {
        MdbTableDef* t = mdb_read_table(entry(table));
        if (!t || !mdb_read_columns(t)) {
            if (t)
                mdb_free_tabledef(t);
            throw DbError(
                kErrNotADatabase, QStringLiteral("The table '%1' of %2 cannot be read.").arg(table, path));
        }
        return t;
    }
};

JetFile::JetFile(const QString& path)
    : d_(std::make_unique<Impl>())
{
    d_->path = path;
    // A SQLite file gets its own message, and a missing file a different error code from the other
    // rejections.
    const FileFormat format = detectFileFormat(path);
    if (!format.isJet()) {
        const QString problem = format.kind == FileKind::SQLite
            ? QStringLiteral("%1 is not a database file of the earlier product.").arg(path)
            : fileFormatProblem(path, format);
        throw DbError(format.kind == FileKind::Missing ? 3024 : kErrNotADatabase, problem);
    }
    d_->version = format.kind == FileKind::Jet3 ? 3 : 4;
    // libmdb reads whole pages and trusts them to be there.
    const qint64 pageSize = d_->version == 3 ? 2048 : 4096;
    // Jet 3 pages are 2048 bytes and Jet 4 pages 4096. A 10,000-byte Jet 3 file holds 4 pages plus
    // 1808 bytes, so it is refused.
    if (QFileInfo(path).size() % pageSize != 0)
        throw DbError(kErrNotADatabase,
            QStringLiteral("%1 is damaged: it is not a whole number of pages (it may have been cut off while "
                           "copying).")
                .arg(path));
    // libmdb takes the absolute path as a C string in the local 8-bit encoding.
    d_->mdb = mdb_open(QFileInfo(path).absoluteFilePath().toLocal8Bit().constData(), MDB_NOFLAGS);
    if (!d_->mdb)
        throw DbError(kErrNotADatabase, QStringLiteral("%1 cannot be read as a Jet database.").arg(path));
    // Matches the kBindSize buffers that readRows allocates for bound columns.
    mdb_set_bind_size(d_->mdb, kBindSize);
    mdb_set_boolean_fmt_numbers(d_->mdb);
    // The handle is closed and cleared here because a JetFile whose constructor throws never runs
    // its destructor.
    if (!mdb_read_catalog(d_->mdb, MDB_ANY)) {
        mdb_close(d_->mdb);
        d_->mdb = nullptr;
        throw DbError(
            kErrNotADatabase, QStringLiteral("%1 is damaged: its table list cannot be read.").arg(path));
    }
}

JetFile::~JetFile()
{
    if (d_->mdb)
        mdb_close(d_->mdb);
}

int JetFile::version() const
{
    return d_->version;
}

QStringList JetFile::tableNames() const
{
    QStringList names;
    for (guint i = 0; i < d_->mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(d_->mdb->catalog, i));
        // Lists only user tables, while entry() also finds system tables by name.
        if (e->object_type == MDB_TABLE && mdb_is_user_table(e))
            names << QString::fromUtf8(e->object_name);
    }
    return names;
}

std::vector<JetColumn> JetFile::columns(const QString& table) const
{
    MdbTableDef* t = d_->open(table);
    std::vector<JetColumn> out;
    for (guint i = 0; i < t->num_cols; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        JetColumn jc;
        jc.name = QString::fromUtf8(c->name);
        jc.type = daoType(c->col_type);
        // Size is set only for text, replication IDs and binary; other columns keep 0. A Jet 4
        // text column with col_size 100 gives 50 characters.
        if (c->col_type == MDB_TEXT)
            jc.size = d_->version == 3 ? c->col_size : c->col_size / 2; // Jet 4 stores two bytes a character
        else if (c->col_type == MDB_REPID)
            jc.size = 38;
        else if (c->col_type == MDB_BINARY)
            jc.size = c->col_size;
        out.push_back(jc);
    }
    mdb_free_tabledef(t);
    return out;
}

qint64 JetFile::readRows(const QString& table, const std::function<bool(const QVariantList&)>& onRow) const
{
    MdbHandle* mdb = d_->mdb;
    // Guard frees the definition on every exit, including a throw from onRow or from a damage
    // check.
    MdbTableDef* t = d_->open(table);
    struct Guard {
        MdbTableDef* t;
        ~Guard() { mdb_free_tabledef(t); }
    } guard { t };

    const guint n = t->num_cols;
    // Checked before anything else because fields holds only MDB_MAX_COLS entries and
    // mdb_crack_row fills one per column.
    if (n > MDB_MAX_COLS)
        throw DbError(
            kErrNotADatabase, QStringLiteral("The table '%1' of %2 is damaged.").arg(table, d_->path));
    // Memos (and Jet 4 text, numerics) come through libmdb's own conversion;
    // every other value is taken from the row's stored bytes.
    std::vector<QByteArray> bound(n);
    std::vector<int> boundLen(n, 0);
    for (guint i = 0; i < n; ++i) {
        auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        // Only these columns are bound; for every other column bound[i] stays empty and
        // boundLen[i] stays 0.
        if (c->col_type == MDB_MEMO || c->col_type == MDB_NUMERIC
            || (c->col_type == MDB_TEXT && d_->version != 3)) {
            bound[i].resize(qsizetype(kBindSize));
            mdb_bind_column(t, int(i) + 1, bound[i].data(), &boundLen[i]);
        }
    }
    mdb_rewind_table(t);
    // Sized to MDB_MAX_COLS, which is enough for any table that passed the column check above.
    std::vector<MdbField> fields(MDB_MAX_COLS);
    qint64 rows = 0;
    QVariantList values;
    while (mdb_fetch_row(t)) {
        int start = 0;
        size_t size = 0;
        // After a fetch, cur_row counts from 1, so the row just fetched is index cur_row - 1 on
        // the current page; mdb_find_row gives its offset and length.
        if (t->cur_row < 1 || mdb_find_row(mdb, int(t->cur_row) - 1, &start, &size) != 0)
            throw DbError(kErrNotADatabase,
                QStringLiteral("A row of table '%1' in %2 is damaged.").arg(table, d_->path));
        // The mask keeps the low 13 bits: an offset word of 0x4123 becomes 0x0123.
        start &= kOffsetMask;
        // The row must end inside the page buffer before mdb_crack_row reads it. With 4096-byte
        // pages, a row at offset 4000 with size 200 is refused.
        if (qint64(start) + qint64(size) > qint64(mdb->fmt->pg_size)
            || mdb_crack_row(t, start, size, fields.data()) < 0)
            throw DbError(kErrNotADatabase,
                QStringLiteral("A row of table '%1' in %2 is damaged.").arg(table, d_->path));
        // Every value must lie inside its row: a damaged row gives negative or far-off sizes.
        const auto rowBegin = reinterpret_cast<std::uintptr_t>(mdb->pg_buf) + std::uintptr_t(start);
        const auto rowEnd = rowBegin + size;
        // values is reused for each row, so onRow must copy it if it keeps it past the call.
        values.clear();
        for (guint i = 0; i < n; ++i) {
            auto* c = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
            const MdbField& f = fields[i];
            if (c->col_type == MDB_BOOL) {
                values << QVariant(f.is_null == 0); // a Jet boolean lives in the null mask
                continue;
            }
            const auto* p = static_cast<const unsigned char*>(f.value);
            // A null pointer with is_null unset is also read as a null.
            if (f.is_null || !p) {
                values << QVariant();
                continue;
            }
            const int siz = f.siz;
            auto damaged = [&] {
                return DbError(kErrNotADatabase,
                    QStringLiteral("A value of table '%1' in %2 is damaged.").arg(table, d_->path));
            };
            const auto at = reinterpret_cast<std::uintptr_t>(p);
            // The value must start within [rowBegin, rowEnd]. The size test uses a subtraction so
            // a huge siz cannot wrap the sum.
            if (siz < 0 || at < rowBegin || at > rowEnd || std::uintptr_t(siz) > rowEnd - at)
                throw damaged();
            // Guards only the fixed-width types; text, binary, memo and numeric values use siz or
            // the bound buffer as they are.
            auto need = [&](int bytes) {
                if (siz < bytes)
                    throw damaged();
            };
            switch (c->col_type) {
            case MDB_BYTE:
                need(1);
                values << QVariant(qint64(p[0]));
                break;
            case MDB_INT:
                need(2);
                values << QVariant(qint64(little<qint16>(p)));
                break;
            case MDB_LONGINT:
                need(4);
                values << QVariant(qint64(little<qint32>(p)));
                break;
            case MDB_FLOAT:
                need(4);
                values << QVariant(little<float>(p));
                break;
            case MDB_DOUBLE:
                need(8);
                values << QVariant(little<double>(p));
                break;
            case MDB_MONEY:
                need(8);
                // A stored 123450000 becomes 12345.0.
                values << QVariant(double(little<qint64>(p)) / 10000.0); // scaled by 10,000
                break;
            case MDB_DATETIME: {
                need(8);
                const QDateTime d = jetDateToDateTime(little<double>(p));
                values << (d.isValid() ? QVariant(d) : QVariant());
                break;
            }
            case MDB_TEXT:
                // Jet 3 text is taken from the row's own bytes as Windows-1252; Jet 4 text is
                // boundLen bytes of UTF-8 from libmdb's bound buffer.
                if (d_->version == 3)
                    values << QVariant(
                        cp1252::toUnicode(std::string_view(reinterpret_cast<const char*>(p), size_t(siz))));
                else
                    values << QVariant(QString::fromUtf8(bound[i].constData(), boundLen[i]));
                break;
            case MDB_REPID: {
                need(16);
                // libmdb allocates the formatted string, so it is released with g_free once
                // copied.
                gchar* s = mdb_uuid_to_string(p, 0);
                values << QVariant(QString::fromUtf8(s));
                g_free(s);
                break;
            }
            case MDB_NUMERIC:
                // libmdb supplies the number as printed text, which is parsed back; text that does
                // not parse gives 0.0.
                values << QVariant(QString::fromUtf8(bound[i].constData(), boundLen[i]).toDouble());
                break;
            case MDB_MEMO:
                values << QVariant(QString::fromUtf8(bound[i].constData(), boundLen[i]));
                break;
            case MDB_BINARY:
                values << QVariant(QByteArray(reinterpret_cast<const char*>(p), siz));
                break;
            default:
                // OLE objects (pictures and the like) are not carried over.
                values << QVariant();
                break;
            }
        }
        ++rows;
        // The row is counted before onRow, so an early stop still reports it, and the check
        // against the declared row count is skipped.
        if (!onRow(values))
            return rows;
    }
    // libmdb skips rows it cannot read without a word; the table's definition
    // says how many there are.
    if (rows < qint64(t->num_rows))
        throw DbError(kErrNotADatabase,
            QStringLiteral("The table '%1' of %2 is damaged: only %3 of its %4 rows can be read.")
                .arg(table, d_->path)
                .arg(rows)
                .arg(qint64(t->num_rows)));
    // Reached only when at least the declared number of rows was read.
    return rows;
}

} // namespace parvane::db
