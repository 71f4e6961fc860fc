#pragma once
// The measuring window's actuator commands: "&Start Test", the setpoint
// dialog, the valve entries and keys of the menu and toolbar, Esc, and the
// motors stopped when the window loses the focus. The logic is the
// AutoTestSequence's; this only connects widgets to it.
#include "core/WindowHost.h"
#include "measure/AutoTestSequence.h"

#include <QObject>
#include <memory>

class QKeyEvent;
class QMenu;
class QToolBar;
class QToolButton;
class QAction;
class QMdiSubWindow;

namespace parvane::measure {

class ActuatorUi : public QObject {
    Q_OBJECT
public:
    // `window` is the measuring window; its "&Start Test" and setpoint
    // entries are found by name, the valve entries join their menu.
    ActuatorUi(
        QWidget* window, WindowHost& host, BenchServices bench, MeasureMachine& machine, QToolBar* bar);
    ~ActuatorUi() override;

    AutoTestSequence& sequence() { return *seq_; }
    // Enables and shows by state; cheap when nothing changed.
    void refresh();
    // Keys the window did not use: F2 / F3 start valve moves, Esc cancels.
    void keyPress(QKeyEvent* e);
    // The measuring window's own sub-window, once it is in the MDI area.
    void watchActivation(QMdiSubWindow* own);

    void openSetpointDialog();
    void openExactMove();

private:
    QAction* addEntry(QMenu* menu, const QString& text, const char* name, const QKeySequence& key,
        std::function<void()> fn);
    QToolButton* addKey(QToolBar* bar, QAction* before, const char* name, const QString& caption);
    void showVerdict(bool pass);

    QWidget* window_;
    WindowHost& host_;
    MeasureMachine& machine_;
    std::unique_ptr<AutoTestSequence> seq_;
    QAction* start_ = nullptr;
    QAction* startKey_ = nullptr;
    QAction* setpoint_ = nullptr;
    QAction* deleteRow_ = nullptr;
    QAction *stepOpen_ = nullptr, *stepClose_ = nullptr, *open_ = nullptr, *close_ = nullptr;
    QAction *exact_ = nullptr, *cancel_ = nullptr;
    QToolButton *extend_ = nullptr, *retract_ = nullptr, *stepExtend_ = nullptr, *stepRetract_ = nullptr;
    QToolButton *moveTo_ = nullptr, *stopValve_ = nullptr, *powerDn_ = nullptr, *powerUp_ = nullptr;
    QAction *powerDnAction_ = nullptr, *powerUpAction_ = nullptr;
};

} // namespace parvane::measure
