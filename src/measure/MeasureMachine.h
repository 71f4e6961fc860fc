#pragma once
// The measuring window's logic without its widgets: the test being measured
// and its snapshot, the receive cycle and the watchdog, taking a reading,
// the running means of the big displays, manual recording into the data
// sheet, automatic zero tracking, the range keys and letting go of a test.
//
// Driven from outside: `onFrame` by the sensor port's receive notification,
// `onWatchdog` by a 50 ms timer, keys and menu commands by the window. Time
// is the context's clock; pauses are the scheduler's one-shot timers. What
// the window shows is kept in `display()`; the window repaints when told
// through `onDisplay`.
#include "bench/BenchServices.h"
#include "bench/SensorReadings.h"
#include "core/AppContext.h"
#include "measure/FlowTestSheet.h"
#include "measure/MapMeasure.h"

#include <QString>
#include <array>
#include <functional>
#include <memory>

namespace parvane::measure {

// Colours of the displays, 0x00BBGGRR.
inline constexpr uint32_t kBlack = 0x000000;
inline constexpr uint32_t kRed = 0x0000FF;
inline constexpr uint32_t kDarkRed = 0x000080;
inline constexpr uint32_t kYellow = 0x00FFFF;

struct BigDisplay {
    QString caption;
    QString text;
    QString below; // the second line (setpoint, flow reading)
    uint32_t colour = kBlack;
    uint32_t captionColour = kBlack;
    bool visible = true;
};

struct MeasureDisplay {
    QString windowCaption;
    BigDisplay depression, swirl, lift, flow, pitot;
    QString vanishing; // the red message box; empty: hidden
    bool showSheet = true, showMap = false, showCarb = false, showRangePanel = false;
    bool regionButtons = false, regionButtonsEnabled = false;
    bool setpointEntry = false; // "&Depression Control Setpoint"
    QString status; // the state's text in the status box
    uint32_t statusColour = kBlack;
    bool newTestEntry = true;
    bool halvardFix = false;
};

inline const QString kSaveQuestion = QStringLiteral("Save changes made to the test?");
inline const QString kTooManyReadings
    = QStringLiteral("WARNING: TOO MANY READINGS\r\n40 Readings per Test Maximum\r\nPress Enter to Continue");
inline const QString kOverRange
    = QStringLiteral("WARNING: OVERRANGE\r\nSet Bench for Next Range\r\nPress Enter to Continue Test");
inline const QString kFlowComCaptureFile = QStringLiteral("aaaaaaaaaa.txt");

// A recorded row's means corrected to the depression setpoint: bench kind
// 122 corrects its actual flow, kinds 8 and 9 only take the setpoint as test
// pressure, the others correct the flow reading (square-rooted unless the
// bench's signal is linear in the pressure). Outside the band the row keeps
// its depression as test pressure.
struct SetpointCorrection {
    float flow = 0;
    float flowReading = 0;
    float testPressure = 0;
};
SetpointCorrection correctToSetpoint(
    int benchKind, SetpointCorrection means, float depression, float setpoint, float band);

// What the machine may ask of the rest of the program; any may be empty.
struct MeasureHooks {
    // The setup and conditions editor on the highlighted (this) test.
    std::function<void()> editDetails;
    // The states of the actuators and the automatic tests tick here.
    std::function<void()> stateTick;
    // Leaving with the motors running stops the test first.
    std::function<void()> stopTest;
    // A range key was sent while the motors run.
    std::function<void()> rangeCommand;
    // The over-range stop: false before the warning, true after it.
    std::function<void(bool run)> overRangeMotors;
};

class MeasureMachine {
public:
    MeasureMachine(AppContext& ctx, BenchServices bench, MeasureHooks hooks = {});
    ~MeasureMachine();
    MeasureMachine(const MeasureMachine&) = delete;
    MeasureHooks& hooks() { return hooks_; }
    MeasureMachine& operator=(const MeasureMachine&) = delete;

    // The grid the data sheet lives on (null for no sheet: tests of the logic
    // alone, port maps).
    void setGrid(tabulo::TabuloGrid* grid);
    FlowTestSheet& sheet() { return *sheet_; }

    // Opening. False when there is nothing to measure (no current setup).
    bool NewTest();
    bool EditOldTest(FlowTest& test);

    // Events.
    void onFrame();
    void onWatchdog();
    void keyDown(int key, bool autoRepeat, Qt::KeyboardModifiers mods);
    void keyUp(int key, bool autoRepeat);
    // The sheet's highlighted row moved.
    void onSheetRow(int row);

    // Commands. Leaving returns true when the window may close; the port is
    // then released after the last command has left.
    bool Leave();
    void NewTestCommand();
    void DeleteHighlightedRow();
    void EditDetails();
    void afterDetailsEdited();
    void afterBenchSetup();
    // The window got the focus: electronics without a dial indicator input
    // never read one, whatever the calibration says.
    void onActivated();
    void toggleFlowComCapture();
    bool flowComCapture() const { return capture_; }
    // "Halvard Fix": the version-2 request delay, 0..3 s; false (with a beep)
    // outside.
    bool setHalvardFix(double seconds);
    // Range keys: 1..10 a range, 'I' intake, 'E' exhaust.
    void rangeKey(int key);
    // "Next Region" (+1) / "Previous Region" (-1): the venturi of a
    // carburetor test, the region of a port map; the plane buttons and the
    // diagram's own choice of region. A port map ignores them while a
    // recording runs; a region choice then answers false.
    void nextRegion(int step);
    void nextPlane(int step);
    bool mapRegionChosen(int region);
    const MapMeasure& portMap() const { return portMap_; }

    // State.
    FlowTest* test() const { return test_; }
    const FlowTest& snapshot() const { return snapshot_; }
    bool isNew() const { return isNew_; }
    const SensorReadings& readings() const { return readings_; }
    const MeasureDisplay& display() const { return display_; }
    int row() const { return row_; }
    int lastRow() const { return lastRow_; }
    int deletedRows() const { return deletedRows_; }
    int state = 0;
    bool watchdogRunning() const { return watchdogOn_; }
    int timeouts() const { return timeouts_; }
    bool ownsPort() const;
    bool motorsRunning = false;
    int region() const { return region_; }
    // F2 / F3 while held (113 / 114), else 0.
    int valveKey() const { return valveKey_; }
    // The operator's recording is under way (Enter held, or armed).
    bool recording() const { return recordArmed_ || enterHeld_; }
    // Samples taken for a row not yet recorded.
    bool rowPending() const { return row_means_.n > 0; }
    // Frames that carried a fresh dial indicator lift, counted.
    unsigned liftReadings() const { return liftReadings_; }
    // The reading's lift is an L/D ratio (a manual L/D test), not inches.
    bool liftIsRatio() const { return liftIsRatio_; }
    // The sheet on the row after the last recorded one.
    void moveToNextRow();
    void setStatus(const QString& text, uint32_t colour = kBlack);
    // The over-range check waits a while after a range change.
    void noteRangeChange() { lastRangeChange_ = now(); }
    // The next test of the site's own sequence: the finished one saved
    // without asking, a new one from the current setup, no editor.
    bool MarlundNewTest();

    // The window repaints its displays; the window raises itself.
    std::function<void()> onDisplay;
    std::function<void()> onRaise;

private:
    struct Means {
        std::array<double, 18> v {};
        int n = 0;
        void add(std::initializer_list<float> values);
        void clear()
        {
            v.fill(0);
            n = 0;
        }
    };
    enum RowItem {
        rLift,
        rTestPressure,
        rDepression,
        rT1,
        rT2,
        rFlowReading,
        rFlow,
        rTestFlow,
        rPitot,
        rAirSpeed,
        rSwirl,
        rMapPitot,
        rTumble1,
        rTumble2,
        rAuxCount,
        rAux2,
        kRowItems
    };
    enum DisplayItem {
        dPitot,
        dAirSpeed,
        dMapPitot,
        dLift,
        dDepression,
        dTestFlow,
        dT1,
        dT2,
        dFlowReading,
        dSwirl,
        dTumble1,
        dTumble2,
        dAuxCount,
        dAux2,
        kDisplayItems
    };

    SensorIO* io() const { return bench_.sensorIO ? bench_.sensorIO() : nullptr; }
    int version() const { return bench_.sensorCalibration.HardwareVer; }
    int benchKind() const;
    float setpoint() const { return ctx_.state().targetDepression; }
    double now() const { return ctx_.clock().secondsSinceMidnight(); }
    static double since(double now, double then);
    bool flowComFamily() const { return version() == 5 || version() == 10 || version() == 6; }
    int swirlOrTumble() const;

    bool openNew(bool showEditor);
    void start(bool showEditor);
    void layout();
    void claimPort(bool quiet);
    void sendRequest();
    void presetWatchdog();
    void takeReading();
    void trackZero();
    void smooth();
    void checkRange();
    void manualRecording();
    void recordRow();
    void updateDisplays();
    void showDisplays();
    void tick();
    // A one-shot timer that is dropped when the machine is gone.
    void later(int ms, std::function<void()> fn);
    void setFlowCaption(int captionState);
    void changed();
    // Lets go of the test: saves (Yes), reverts (No) or keeps it (Cancel,
    // false). `ask` false: saved without asking.
    bool releaseTest(bool ask);
    bool saveTest();
    void finishUnload();
    void message(const QString& text, const QString& button);

    AppContext& ctx_;
    BenchServices bench_;
    MeasureHooks hooks_;
    std::unique_ptr<FlowTestSheet> sheet_;
    tabulo::TabuloGrid* grid_ = nullptr;

    FlowTest* test_ = nullptr;
    FlowTest snapshot_;
    bool isNew_ = false;
    SensorReadings readings_;
    Means display_means_;
    Means row_means_;
    int rowRange_ = 0;
    double nextDisplayTime_ = 0;
    int row_ = 1, lastRow_ = 0, deletedRows_ = 0, pitotStep_ = 0;
    bool recordArmed_ = false, recordDone_ = false;
    double recordStart_ = 0;
    bool enterHeld_ = false, enterOnce_ = false;
    // A release of Enter counts once no press has followed it for a moment:
    // a held key's repeats may arrive as release and press pairs.
    bool enterReleasePending_ = false;
    double enterReleasedAt_ = 0;
    int valveKey_ = 0;
    int watchdog_ = 20, timeouts_ = 0;
    bool watchdogOn_ = false;
    bool busy_ = false; // one guard for frames and watchdog ticks
    bool paused_ = false; // a pause between watchdog steps is running
    bool showPercent_ = true;
    double lastRangeChange_ = -100000;
    int flowCaption_ = -1;
    float setpointAtOpen_ = 28;
    int region_ = 1;
    unsigned liftReadings_ = 0;
    bool liftIsRatio_ = false; // the reading's lift is an L/D ratio
    MapMeasure portMap_;
    bool capture_ = false;
    bool leaving_ = false;
    MeasureDisplay display_;
    std::shared_ptr<int> life_ = std::make_shared<int>(0);

    struct Ring {
        std::array<float, 9> v {};
        int n = 0, next = 0;
        float push(float x);
        void clear() { *this = Ring {}; }
    };
    Ring depressionRing_, flowRing_, auxRing_, humidityRing_, aux2Ring_, temp2Ring_;

    struct ZeroTrack {
        int readings = 0;
        double start = 0;
        int flowMin = 0, flowMax = 0, deprMin = 0, deprMax = 0;
        bool reported = false; // a failed write is told once
    } zero_;
};

} // namespace parvane::measure
