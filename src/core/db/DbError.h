#pragma once
// Failures of the database layer: an error number and its text. Expected
// conditions (a file held by another program, a file that is not a database)
// are reported by the callers as results; this exception carries the rest.
#include <QString>
#include <stdexcept>

namespace parvane::db {

// Error numbers. SQLite failures carry its extended result code; these
// few are the program's own and are tested by number.
inline constexpr int kErrTableLocked = 3261; // held by another program (busy or locked)
inline constexpr int kErrNotADatabase = 3343; // the file is not a database we can open
inline constexpr int kErrFileExists = 3204; // create over an existing file
inline constexpr int kErrBadDefString = 23000; // malformed field or index definition
inline constexpr int kErrNewerSchema = 23001; // written by a newer version of the program: read only
inline constexpr int kErrInjectedFault = 29999; // a write failed on purpose (tests)
inline constexpr int kErrConnectionLost = 23002; // the database server went away mid-work
inline constexpr int kErrBadConnection = 23003; // a connection text refused before use
inline constexpr int kErrServer = 23004; // any other failure the database server reports
inline constexpr int kErrNotOnServer = 23005; // an operation only a database file supports

class DbError : public std::runtime_error {
public:
    DbError(int number, const QString& text);
    int number() const { return number_; }
    const QString& text() const { return text_; }

private:
    int number_;
    QString text_;
};

} // namespace parvane::db
