/*
 * Tells a database file's kind from its first 100 bytes and its length, never from its name, and
 * turns that kind into a message for the operator. The path overload gathers the head, the length
 * and whether a non-empty rollback journal lies beside the file. It then hands them to the byte
 * overload, which holds every rule and can also be used on bytes alone.
 */
#include "core/db/FileFormat.h"

#include <QFile>
#include <QFileInfo>

namespace parvane::db {

namespace {

// Reads `bytes` bytes starting at `at`, most significant first; for example 0x10 0x00 gives 4096.
// The caller makes sure the range lies inside `b`.
quint32 bigEndian(const QByteArray& b, int at, int bytes)
{
    quint32 v = 0;
    for (int i = 0; i < bytes; ++i)
        v = (v << 8) | quint8(b[at + i]);
    return v;
}

} // namespace

bool hasHotJournal(const QString& path)
{
    // Only a regular file named "<path>-journal" that holds at least one byte counts.
    const QFileInfo journal(path + QStringLiteral("-journal"));
    return journal.isFile() && journal.size() > 0;
}

FileFormat detectFileFormat(const QString& path)
{
    FileFormat f;
    QFileInfo info(path);
    // Nothing at the path, or a folder there, keeps the default kind Missing.
    if (!info.exists() || !info.isFile())
        return f;
    QFile file(path);
    // A file that exists but cannot be read is reported as Unknown, not Missing.
    if (!file.open(QIODevice::ReadOnly)) {
        f.kind = FileKind::Unknown;
        return f;
    }
    return detectFileFormat(file.read(100), file.size(), hasHotJournal(path));
}

FileFormat detectFileFormat(const QByteArray& head, qint64 size, bool hotJournal)
{
    FileFormat f;
    // Zero bytes is judged before any header, so an empty file is Empty rather than Unknown.
    if (size == 0) {
        f.kind = FileKind::Empty;
        return f;
    }
    if (head.startsWith(QByteArray("SQLite format 3\0", 16))) {
        // A SQLite signature without a whole 100-byte header counts as truncated; this also keeps
        // the reads below inside the head.
        if (head.size() < 100) {
            f.kind = FileKind::SQLiteTruncated;
            return f;
        }
        f.hotJournal = hotJournal;
        qint64 pageSize = bigEndian(head, 16, 2);
        if (pageSize == 1)
            pageSize = 65536;
        const quint32 changeCounter = bigEndian(head, 24, 4);
        const quint32 pages = bigEndian(head, 28, 4);
        const quint32 validFor = bigEndian(head, 92, 4);
        // The page count is used only when it is non-zero and the two header counters agree.
        const bool countTrusted = pages != 0 && validFor == changeCounter;
        // The page size must be a power of two of at least 512; any other value counts as damage,
        // with or without a journal.
        const bool pageSizeValid = pageSize >= 512 && (pageSize & (pageSize - 1)) == 0;
        // Example: page size 4096 and a trusted count of 10 need 40960 bytes. A file of 36864
        // bytes is a whole number of pages but too short, so it is SQLiteTruncated unless a hot
        // journal lies beside it.
        const bool lengthWrong
            = pageSizeValid && (size % pageSize != 0 || (countTrusted && size < pageSize * qint64(pages)));
        if (!pageSizeValid || (lengthWrong && !hotJournal))
            f.kind = FileKind::SQLiteTruncated;
        else
            f.kind = FileKind::SQLite;
        return f;
    }
    // The length test makes sure offset 0x14 lies inside the head before it is read.
    if (head.size() > 0x14
        && (head.mid(4, 16) == QByteArray("Standard Jet DB\0", 16)
            || head.mid(4, 16) == QByteArray("Standard ACE DB\0", 16))) {
        f.jetVersion = quint8(head[0x14]);
        f.kind = f.jetVersion == 0 ? FileKind::Jet3
            : f.jetVersion == 1    ? FileKind::Jet4
                                   : FileKind::JetUnsupported;
        return f;
    }
    f.kind = FileKind::Unknown;
    return f;
}

QString fileFormatProblem(const QString& path, const FileFormat& format)
{
    // Every kind but SQLite yields a message naming the path; Unknown breaks out to the general
    // text after the switch.
    switch (format.kind) {
    case FileKind::SQLite:
        return {};
    case FileKind::Missing:
        return QStringLiteral("%1 was not found.").arg(path);
    case FileKind::Empty:
        return QStringLiteral("%1 is empty: it is not a database file.").arg(path);
    case FileKind::SQLiteTruncated:
        return QStringLiteral("%1 is damaged: the file is shorter than its header says (it may have been cut "
                              "off while copying).")
            .arg(path);
    case FileKind::Jet3:
    case FileKind::Jet4:
        return QStringLiteral("%1 is a database file of the earlier product; it is read only through "
                              "conversion into a new file.")
            .arg(path);
    case FileKind::JetUnsupported:
        return QStringLiteral("%1 is a Jet/ACE database of version %2, which this program cannot read.")
            .arg(path)
            .arg(format.jetVersion);
    case FileKind::Unknown:
        break;
    }
    return QStringLiteral("%1 is not a database file.").arg(path);
}

} // namespace parvane::db
