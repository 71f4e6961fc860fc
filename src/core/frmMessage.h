#pragma once
// Transient message windows: a label and, for OkMsg, one button.
#include <QDialog>

class QLabel;
class QPushButton;

namespace parvane {

class frmMessage : public QDialog {
    Q_OBJECT
public:
    explicit frmMessage(QWidget* parent = nullptr);
    QLabel* label() const { return lblMessage_; }
    QPushButton* button() const { return cmdContinue_; }

private:
    QLabel* lblMessage_;
    QPushButton* cmdContinue_;
};

// Light grey window, black text, no button; shown without waiting. The caller
// closes (deletes) it.
frmMessage* WaitMsg(const QString& message, QWidget* parent = nullptr);
// A red strip 800 twips high with white text of size 30; shown without waiting.
frmMessage* WaitMsgRed(const QString& message, QWidget* parent = nullptr);
// Borderless red window with one button captioned `buttonText`; returns when the
// button is pressed. Reached through the Prompter so tests need no window.
void OkMsg(const QString& message, const QString& buttonText, QWidget* parent = nullptr);

// "PRINTING" over the whole window while a report prints; KillMe closes it.
class frmPrinting : public QWidget {
    Q_OBJECT
public:
    explicit frmPrinting(QWidget* parent = nullptr);
    void KillMe();
};

} // namespace parvane
