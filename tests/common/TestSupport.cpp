/*
 * Shared helpers for the test programs: locating fixture files, lending each test a throwaway data
 * folder and settings store, and choosing where a storage test's new database lives.
 * ScratchDataRoot points PARVANE_DATA and the user-scope INI settings at its temporary folder for
 * its lifetime, and its destructor puts the variable back. databaseLocation returns a file in that
 * folder on the SQLite engine; on the server engine it creates a uniquely named database through
 * the server's postgres database and returns connection text that serverLocation builds from the
 * first line of the server's state file.
 */
#include "TestSupport.h"

#include "core/db/Database.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QUuid>
#include <gtest/gtest.h>

namespace testsupport {

QString fixturePath(const QString& relative)
{
#ifdef PARVANE_FIXTURES
    // The build-time fixture folder wins; the relative fallback only works when the test runs from
    // the source root.
    return QDir(QStringLiteral(PARVANE_FIXTURES)).filePath(relative);
#else
    return QDir(QStringLiteral("tests/fixtures")).filePath(relative);
#endif
}

ScratchDataRoot::ScratchDataRoot()
{
    // Presence is recorded apart from the value, because an empty saved value cannot tell "unset"
    // from "set to empty"; the destructor uses it to choose between restoring and unsetting.
    hadData_ = qEnvironmentVariableIsSet("PARVANE_DATA");
    oldData_ = qgetenv("PARVANE_DATA");
    qputenv("PARVANE_DATA", dir_.path().toLocal8Bit());
    QSettings::setDefaultFormat(QSettings::IniFormat);
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, dir_.filePath("settings"));
}

ScratchDataRoot::~ScratchDataRoot()
{
    if (hadData_)
        qputenv("PARVANE_DATA", oldData_);
    else
        qunsetenv("PARVANE_DATA");
}

} // namespace testsupport

namespace testsupport {

bool serverEngine()
{
    return qgetenv("PARVANE_TEST_ENGINE") == "server";
}

QString serverLocation(const QString& dbname)
{
#ifdef PARVANE_TEST_SERVER_STATE
    const QString state
        = qEnvironmentVariable("PARVANE_TEST_SERVER", QStringLiteral(PARVANE_TEST_SERVER_STATE));
#else
    const QString state = qEnvironmentVariable("PARVANE_TEST_SERVER");
#endif
    QFile f(state);
    if (state.isEmpty() || !f.open(QIODevice::ReadOnly)) {
        ADD_FAILURE() << "The test server is not running: no state file '" << state.toStdString()
                      << "' (scripts/pg-test-server start did not succeed)";
        return {};
    }
    // The state file's first line, trimmed, is the server's folder, which becomes the host= part
    // of the connection text.
    const QString folder = QString::fromUtf8(f.readLine()).trimmed();
    return QStringLiteral("host=%1 user=parvane dbname=%2").arg(folder, dbname);
}

QString databaseLocation(const ScratchDataRoot& root, const QString& name)
{
    if (!serverEngine())
        return root.file(name);
    // For name "Flow.db" this gives "t_", 16 hex digits of a fresh UUID, then "_flow_db": the dot
    // becomes an underscore and the text is lowercased, so repeated runs never collide on one
    // server.
    const QString dbname = QStringLiteral("t_") + QUuid::createUuid().toString(QUuid::Id128).left(16)
        + QLatin1Char('_') + QString(name).replace(QLatin1Char('.'), QLatin1Char('_')).toLower();
    const QString admin = serverLocation(QStringLiteral("postgres"));
    // serverLocation has already recorded the failure here, so a file path lets the test run on
    // and report it.
    if (admin.isEmpty())
        return root.file(name);
    try {
        parvane::db::Database db = parvane::db::Database::open(admin);
        db.exec(QStringLiteral("CREATE DATABASE %1").arg(dbname));
    } catch (const parvane::db::DbError& e) {
        ADD_FAILURE() << "The test server refused a new database: " << e.text().toStdString();
    }
    // A refused CREATE DATABASE is only recorded as a failure; the connection text is still
    // returned and the test's own open shows the outcome.
    return serverLocation(dbname);
}

} // namespace testsupport
