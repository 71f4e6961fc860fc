#pragma once
// Small helpers shared by the test programs.
#include <QString>
#include <QTemporaryDir>

namespace testsupport {

// Absolute path of a file under tests/fixtures.
QString fixturePath(const QString& relative);

// A scratch folder that also serves as DataRoot ($PARVANE_DATA) while it lives,
// and an isolated settings store (QSettings redirected into it).
class ScratchDataRoot {
public:
    ScratchDataRoot();
    ~ScratchDataRoot();
    QString path() const { return dir_.path(); }
    QString file(const QString& name) const { return dir_.filePath(name); }

private:
    QTemporaryDir dir_;
    QByteArray oldData_;
    bool hadData_ = false;
};

// The engine the storage tests run on: SQLite files, or the throwaway test
// server when PARVANE_TEST_ENGINE=server (ctest runs the storage tests both
// ways; the state file of scripts/pg-test-server is the build's own unless
// PARVANE_TEST_SERVER names another).
bool serverEngine();
// Where a new, empty database named `name` goes: a file path in `root`, or a
// new database on the test server (its connection text). On the server a
// test fails, with the reason, when the server cannot be reached.
QString databaseLocation(const ScratchDataRoot& root, const QString& name);
// The connection text of the test server's database `dbname`, "" (and a
// failure) when no server is there.
QString serverLocation(const QString& dbname);

} // namespace testsupport
