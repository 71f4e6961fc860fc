/*
 * Declares the setup dialog. It owns its BenchSetupSession through a unique pointer and holds raw
 * widget pointers, each null until set, next to the timer, the sensor monitor and the last
 * readings used for live display. The public accessors look widgets up by enum or index, so tests
 * can reach the same controls and call the same commands the buttons trigger. A group of flags
 * records whether monitoring, the motors, a pending calibration read or send, and the port claim
 * are active.
 */
#pragma once
// "Hardware & Units Setup": units and display resolution, the bench and its
// calibration, the sensor calibration and depression control tuning, the
// ports, and live sensors and motors. Modal through open(); OK stores
// through the session, any other way out puts everything back, stops the
// motors and ends this window's claim on the ports.
#include "bench/BenchServices.h"
#include "bench/BenchSetup.h"

#include <QDialog>
#include <QTimer>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <vector>

class QCheckBox;
class QComboBox;
class QDoubleSpinBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace parvane {
class AppContext;
}

namespace parvane::bench {

class BenchRangeEditor;

class frmBenchCal : public QDialog {
    Q_OBJECT
public:
    frmBenchCal(AppContext& ctx, BenchServices services, QWidget* parent = nullptr);
    ~frmBenchCal() override;

    BenchSetupSession& session() { return *session_; }
    QTabWidget* tabs() const { return tabs_; }
    // The enum value is used directly as the array index, so it must be below kCalFields; there is
    // no bounds check.
    QLineEdit* calBox(CalField f) const { return calBoxes_[size_t(f)]; }
    QLineEdit* gainBox(Gain g) const { return gains_[size_t(g)]; }
    // The index is not checked and must be 0, 1 or 2 to stay inside the three boxes.
    QLineEdit* portBox(int which) const { return portBoxes_[size_t(which)]; } // 0 sensor, 1 swirl, 2 DC
    // Four unit options exist, so valid systems are 0 to 3, again without a check.
    QRadioButton* unitOption(int system) const { return units_[size_t(system)]; }
    QPushButton* monitorKey() const { return monitorKey_; }
    QPushButton* motorKey() const { return motorKey_; }
    // There is one label more than the monitor has channels, so valid channels run from 0 to
    // SensorMonitor::kChannels inclusive.
    QLabel* readingText(int channel) const { return readings_[size_t(channel)]; }
    // Returns null whenever the dialog holds no monitor, so callers must test it before use.
    const SensorMonitor* monitor() const { return monitor_.get(); }

    // The commands, also driven by tests.
    bool gainLeft(Gain g);
    bool calLeft(CalField f);
    bool portLeft(int which);
    void toggleMonitor();
    void monitorTick();
    void toggleMotors();
    void readElectronicsCalibration();
    void sendElectronicsCalibration();
    void accept() override;
    void reject() override;

private:
    QWidget* buildGeneral();
    QWidget* buildHardware();
    QWidget* buildDepression();
    QWidget* buildComputer();
    void tabChanged(int index);
    void showCalibration();
    void showVersionLayout();
    void onFrame();
    void stopAll();
    // Returns null when the services carry no sensorIO function, and otherwise whatever that
    // function returns, which may also be null.
    SensorIO* io() const { return services_.sensorIO ? services_.sensorIO() : nullptr; }
    void sendMotorBytes(const QByteArray& bytes);
    // Takes the flag by reference, so one routine can update whichever pending flag the caller
    // passes in.
    void startCalibrationTransfer(bool& pending);
    bool claim();
    void endClaim();
    void powerChanged();

    AppContext& ctx_;
    BenchServices services_;
    std::unique_ptr<BenchSetupSession> session_;
    std::map<int32_t, BenchCalRow> rows_;
    // Starts at 0, the first tab.
    int lastTab_ = 0;

    QTabWidget* tabs_ = nullptr;
    std::array<QRadioButton*, 4> units_ {};
    QRadioButton* carbHg_ = nullptr;
    QRadioButton* carbWater_ = nullptr;
    QCheckBox* flowFine_ = nullptr;
    QCheckBox* flowRounded_ = nullptr;
    QCheckBox* deprFine_ = nullptr;
    QCheckBox* deprRounded_ = nullptr;
    QLineEdit* refresh_ = nullptr;
    BenchRangeEditor* bench_ = nullptr;
    QComboBox* modelCode_ = nullptr;
    std::array<QLineEdit*, kCalFields> calBoxes_ {};
    std::array<QLineEdit*, 3> gains_ {};
    QLabel* gainHint_ = nullptr;
    std::array<QLabel*, 7> calLabels_ {};
    std::array<QComboBox*, 2> probeStyles_ {};
    std::vector<QWidget*> version7Cells_;
    QWidget* calFrame_ = nullptr;
    QWidget* tuningFrame_ = nullptr;
    QDoubleSpinBox* power_ = nullptr;
    QLabel* powerLabel_ = nullptr;
    QPushButton* motorKey_ = nullptr;
    QPushButton* monitorKey_ = nullptr;
    QPushButton* readCal_ = nullptr;
    QPushButton* sendCal_ = nullptr;
    // The extra label beyond the channel count shows a value that is not one of the monitor's
    // channels.
    std::array<QLabel*, SensorMonitor::kChannels + 1> readings_ {};
    QLabel* stats_ = nullptr;
    QDoubleSpinBox* sensorDelay_ = nullptr;
    std::array<QLineEdit*, 3> portBoxes_ {};
    std::array<QCheckBox*, 3> portNone_ {};
    std::array<QComboBox*, 3> devices_ {};

    QTimer timer_;
    std::unique_ptr<SensorMonitor> monitor_;
    bool monitoring_ = false;
    bool motorsRunning_ = false;
    bool pendingRead_ = false;
    bool pendingSend_ = false;
    bool claimed_ = false;
    // The counter lives in a shared pointer, so any copy of the pointer keeps the counter alive
    // after the dialog is destroyed.
    std::shared_ptr<int> claimGeneration_ = std::make_shared<int>(0);
    SensorReadings last_;
};

// Opens the window modal over `parent`; `done` runs after it closed (true: OK).
void EditBench(AppContext& ctx, BenchServices services, QWidget* parent, std::function<void(bool)> done = {});

} // namespace parvane::bench
