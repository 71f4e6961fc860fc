#pragma once
// The small entry dialog of the measuring window, in its two uses: the lift
// the valve opens to ("Open Valve to :") and the depression setpoint or power
// level ("Depression Setpoint"). A refused entry beeps and the dialog stays.
#include "core/AppContext.h"
#include "measure/DepressionControl.h"

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;

namespace parvane::measure {

class frmExactMove : public QDialog {
    Q_OBJECT
public:
    // The exact lift: `accepted` gets the lift in inches.
    static frmExactMove* ExactMoveTarget(
        AppContext& ctx, float lastTarget, QWidget* parent, std::function<void(float inches)> accepted);
    // The setpoint: `accepted` gets the form's result and whether the power
    // level was offered.
    static frmExactMove* DepressionSetpoint(AppContext& ctx, int kind, int dcVer, QWidget* parent,
        std::function<void(const SetpointForm::Accepted&, bool levelOffered)> accepted);

    QLineEdit* entry() const { return entry_; }
    QCheckBox* levelBox() const { return level_; }
    QLabel* refusalLabel() const { return refusal_; }

private:
    frmExactMove(AppContext& ctx, QWidget* parent);
    void build(const QString& title, const QString& prompt, const QString& text, bool offerLevel);
    void ok();

    AppContext& ctx_;
    QLabel* prompt_ = nullptr;
    QLineEdit* entry_ = nullptr;
    QCheckBox* level_ = nullptr;
    QLabel* refusal_ = nullptr;
    std::function<bool()> accept_; // true: done, the dialog closes
    std::unique_ptr<SetpointForm> form_;
};

// The verdict of the site's own sequence: "PASS" on green or "FAIL" on red,
// "OK" and "Quit".
class frmPassFail : public QDialog {
    Q_OBJECT
public:
    frmPassFail(bool pass, QWidget* parent);
    // Which button ended it: OK, Quit, or neither (closed another way).
    enum class Ending { Ok, Quit, Closed };
    std::function<void(Ending)> ended;

protected:
    void done(int r) override;

private:
    Ending ending_ = Ending::Closed;
    bool reported_ = false;
};

} // namespace parvane::measure
