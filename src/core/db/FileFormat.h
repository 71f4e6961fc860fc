#pragma once
// A database file's kind, told by its header bytes (never by its name):
//   SQLite: "SQLite format 3\0" at offset 0; page size (2 bytes, big-endian,
//           1 = 65536) at 16, change counter at 24, page count (4 bytes) at 28
//           and the counter it belongs to at 92 (the count is trusted only
//           when both counters agree). Beside a hot journal the length is
//           not judged: a save that grew the file writes page 1 before
//           extending it, and SQLite rolls such a save back on open.
//   Jet:    "Standard Jet DB\0" (or "Standard ACE DB\0") at offset 4, the
//           version byte at 0x14: 0 Jet 3, 1 Jet 4, 2 and up the later ACE
//           formats, which this program does not read.
#include <QString>

namespace parvane::db {

enum class FileKind {
    Missing, // no file at the path
    Empty, // zero bytes
    SQLite, // a whole SQLite file
    SQLiteTruncated, // a SQLite header, but shorter than its page count says
    Jet3,
    Jet4,
    JetUnsupported, // a Jet/ACE header of a version we do not read
    Unknown, // anything else
};

struct FileFormat {
    FileKind kind = FileKind::Missing;
    int jetVersion = -1; // the version byte of a Jet/ACE file
    bool hotJournal = false; // SQLite: an interrupted save's journal waits beside it
    bool isJet() const { return kind == FileKind::Jet3 || kind == FileKind::Jet4; }
};

FileFormat detectFileFormat(const QString& path);
// The same from the file's first bytes (up to 100) and its length.
FileFormat detectFileFormat(const QByteArray& head, qint64 size, bool hotJournal = false);

// True when a rollback journal that is not empty lies beside `path`.
bool hasHotJournal(const QString& path);

// A message for the operator when the file cannot be opened as a SQLite
// database ("" when it can).
QString fileFormatProblem(const QString& path, const FileFormat& format);

} // namespace parvane::db
