#pragma once
// The measuring window: big displays, the data sheet, the range panel, the
// carburetor and port map views, its menus. Everything it does is the
// MeasureMachine's; the window shows the machine's display record and hands
// it keys, timer ticks and commands.
#include "core/WindowHost.h"
#include "measure/ActuatorUi.h"
#include "measure/MeasureMachine.h"

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QAction;
class QLabel;
class QPushButton;
class QMenuBar;
class QLineEdit;
class QToolBar;

namespace barrelview {
class CarburetorMap;
}
class Ductgrid;

namespace parvane::measure {

class frmMeasure : public QWidget, public ChildWindow {
    Q_OBJECT
public:
    frmMeasure(WindowHost& host, BenchServices bench, QWidget* parent = nullptr);
    ~frmMeasure() override;

    // ChildWindow
    int helpTopic() const override { return 30; }

    MeasureMachine& machine() { return *machine_; }
    ActuatorUi& actuators() { return *actuators_; }
    tabulo::TabuloGrid* grid() const { return grid_; }
    QAction* action(const QString& objectName) const;

protected:
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void keyReleaseEvent(QKeyEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;
    void changeEvent(QEvent* e) override;

private:
    struct Big {
        QLabel* caption = nullptr;
        QLabel* value = nullptr;
        QLabel* below = nullptr;
        QWidget* box = nullptr;
        // What the labels were last given: restyling is costly.
        uint32_t colour = 0xFFFFFFFF, captionColour = 0xFFFFFFFF;
    };
    Big makeBig(QWidget* parent, int points);
    void showBig(Big& big, const BigDisplay& d);
    void refresh();
    void refreshMap(const FlowTest& t);
    void buildMenus(QMenuBar* bar);
    QToolBar* buildToolbar();
    void runCommand(CommandId id);
    void halvardFix();

    WindowHost& host_;
    std::unique_ptr<MeasureMachine> machine_;
    ActuatorUi* actuators_ = nullptr;
    QTimer watchdog_;
    tabulo::TabuloGrid* grid_ = nullptr;
    barrelview::CarburetorMap* carb_ = nullptr;
    ::Ductgrid* map_ = nullptr;
    QWidget* rangePanel_ = nullptr;
    QPushButton* prevRegion_ = nullptr;
    QPushButton* nextRegion_ = nullptr;
    QPushButton* prevPlane_ = nullptr;
    QPushButton* nextPlane_ = nullptr;
    QLabel* vanishing_ = nullptr;
    QLineEdit* status_ = nullptr;
    uint32_t statusColour_ = kBlack;
    Big depression_, swirl_, lift_, flow_, pitot_;
    QAction* newTestAction_ = nullptr;
    QAction* halvardAction_ = nullptr;
    QAction* deleteRowAction_ = nullptr;
    QAction* printoutAction_ = nullptr;
    const FlowTest* mapShown_ = nullptr;
    MapMeasureView mapView_; // what the diagram and its buttons last showed
    int mapRevision_ = -1;
    bool benchSetupOpen_ = false;
    bool notifying_ = false;
};

// Registers "New &Test via Sensors" and "Edit Highlighted Test via &Sensors".
void registerMeasure(WindowHost& host, BenchServices bench);

} // namespace parvane::measure
