#pragma once
// The splash window shown while the program starts: title, version and what is
// being done.
#include <QWidget>

class QLabel;

namespace parvane {

class frmSplash : public QWidget {
    Q_OBJECT
public:
    explicit frmSplash(QWidget* parent = nullptr);
    // Shows the text at once, without running other events.
    void setStatus(const QString& text);
    QString status() const;
    QString versionLabel() const;

private:
    QLabel* lblVersion_;
    QLabel* lblStatus_;
};

} // namespace parvane
