#include "TestSupport.h"

#include <QDir>
#include <QSettings>

namespace testsupport {

QString fixturePath(const QString& relative)
{
#ifdef PARVANE_FIXTURES
    return QDir(QStringLiteral(PARVANE_FIXTURES)).filePath(relative);
#else
    return QDir(QStringLiteral("tests/fixtures")).filePath(relative);
#endif
}

ScratchDataRoot::ScratchDataRoot()
{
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
