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

} // namespace testsupport
