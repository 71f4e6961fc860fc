/*
 * Runs a live measuring session on one test. It opens a new or existing test and claims the sensor
 * port. On each frame the SensorIO handler delivers readings, which are corrected and smoothed,
 * then averaged for the displays and, while recording is requested, into a row. onWatchdog counts
 * missed frames and re-requests a frame or closes the port for a while. Recorded means go into the
 * next sheet row, the row's next pitot column, a venturi region or the current port map region.
 * releaseTest compares the test with the snapshot taken at start to decide whether to ask, save,
 * revert or drop a new test.
 */
#include "measure/MeasureMachine.h"

#include "bench/BenchKinds.h"
#include "bench/SensorCalibrationFile.h"
#include "bench/SensorConversions.h"
#include "controls/tabulo/TabuloGrid.h"
#include "core/ProjectTests.h"
#include "database/TestStore.h"
#include "model/FlowCalc.h"
#include "model/NumberFormat.h"

#include <QFile>
#include <algorithm>
#include <cmath>

namespace parvane::measure {

namespace {

// A timeout comes when the watchdog count reaches 21. presetWatchdog starts the count at 0, 10, 16
// or 18, so between 21 and 3 watchdog calls without a frame are allowed.
constexpr int kWatchdogLimit = 21;
// When n reaches this, Means::add resets it to 0, so the next value replaces the running mean
// instead of n growing without bound.
constexpr int kCounterWrap = 0x70000000;
// Longer than the gap between a held key's repeats.
constexpr double kEnterReleaseSeconds = 0.08;

// Builds a raw command from ints, keeping only the low byte of each one.
QByteArray bytes(std::initializer_list<int> values)
{
    QByteArray b;
    for (int v : values)
        b.append(char(v & 0xFF));
    return b;
}

bool isMarlund(const AppState& st)
{
    return st.InstallationCustomer == QLatin1String("Marlund");
}

} // namespace

// Moves a row's means to the depression setpoint when the measured value lies within band of it.
// The flow reading scales by the ratio of the two or by its square root, depending on the bench.
// Example: setpoint 28, depression 25 and band 5 give a ratio of 1.12. On a square-root bench the
// reading grows by about 1.058 and the test pressure becomes 28. Outside the band the test
// pressure becomes the measured depression, except for kind 122, which keeps its own test
// pressure.
SetpointCorrection correctToSetpoint(
    int benchKind, SetpointCorrection m, float depression, float setpoint, float band)
{
    const int brand = BenchBrand(benchKind);
    if (benchKind == 122) {
        // A test pressure of 0 or less is never corrected, which also keeps the division by it
        // away from zero.
        if (m.testPressure > 0 && std::fabs(m.testPressure - setpoint) <= band) {
            m.flow = float(m.flow * std::sqrt(double(setpoint) / m.testPressure));
            m.testPressure = setpoint;
        }
    } else if (benchKind == 9 || benchKind == 8) {
        m.testPressure = setpoint;
    } else if (depression > 0 && std::fabs(depression - setpoint) <= band) {
        const double ratio = double(setpoint) / depression;
        const bool linear
            = benchKind == 35 || brand == 3 || brand == 6 || brand == 7 || brand == 8 || brand == 10;
        m.flowReading = float(m.flowReading * (linear ? ratio : std::sqrt(ratio)));
        m.testPressure = setpoint;
    } else {
        m.testPressure = depression;
    }
    return m;
}

// Keeps a running mean per slot, in the order the values are given. Example: a mean of 10 after 2
// samples, with 13 added, gives (10*2 + 13)/3 = 11.
void MeasureMachine::Means::add(std::initializer_list<float> values)
{
    if (n >= kCounterWrap)
        n = 0;
    size_t i = 0;
    for (float x : values) {
        v[i] = (v[i] * n + x) / (n + 1);
        ++i;
    }
    ++n;
}

// A nine-slot moving average. Until nine values have arrived the mean is over those seen so far;
// after the values 3 and 5 it returns 4. After that each push overwrites the oldest slot.
float MeasureMachine::Ring::push(float x)
{
    v[size_t(next)] = x;
    next = (next + 1) % 9;
    n = std::min(n + 1, 9);
    double sum = 0;
    for (int i = 0; i < n; ++i)
        sum += v[size_t(i)];
    return float(sum / n);
}

MeasureMachine::MeasureMachine(AppContext& ctx, BenchServices bench, MeasureHooks hooks)
    : ctx_(ctx)
    , bench_(std::move(bench))
    , hooks_(std::move(hooks))
    , sheet_(std::make_unique<FlowTestSheet>(ctx.state()))
{
}

MeasureMachine::~MeasureMachine()
{
    // The frame handler is removed so that the port no longer calls into a machine that is gone.
    if (SensorIO* s = io())
        s->setOwnerHandler(SensorOwners::kMeasuring, nullptr);
}

void MeasureMachine::setGrid(tabulo::TabuloGrid* grid)
{
    grid_ = grid;
    sheet_->setSheet(grid);
}

int MeasureMachine::benchKind() const
{
    // With no test open, the active bench's base kind is used.
    return test_ ? test_->BenchKind : bench::BaseBenchKind(bench_.activeBench.ActiveBenchID);
}

// Seconds from then to now on a time-of-day clock. Example: now 10 and then 86390 give -86380 +
// 86400 = 20. Differences down to -43200 stay negative, which updateDisplays reads as "not due
// yet".
double MeasureMachine::since(double now, double then)
{
    double d = now - then;
    // Across midnight the clock starts again at 0.
    if (d < -43200)
        d += 86400;
    return d;
}

int MeasureMachine::swirlOrTumble() const
{
    return test_ ? test_->Condition.SwirlTumble : 0;
}

bool MeasureMachine::ownsPort() const
{
    SensorIO* s = io();
    // Both are needed: this window must be the active claimant, and the port's comm route must
    // point at it.
    return s && s->claim(SensorOwners::kMeasuring) == OwnerClaims::kActive
        && s->OnCommRoute() == SensorOwners::kMeasuring;
}

bool MeasureMachine::NewTest()
{
    // Remembered so that Leave can restore the target depression.
    setpointAtOpen_ = setpoint();
    return openNew(true);
}

bool MeasureMachine::openNew(bool showEditor)
{
    AppState& st = ctx_.state();
    // With no current setup there is nothing to measure: the operator hears a beep and no test
    // opens.
    if (st.CurrentCondition.Kind == testkind::NoSetup) {
        ctx_.prompter().beep();
        return false;
    }
    ActiveBench b;
    b.baseKind = bench::BaseBenchKind(bench_.activeBench.ActiveBenchID);
    // Calibrations 1..12 are the intake side and -1..-12 the exhaust side of the active bench.
    // They are copied into slots 0..11.
    for (int i = 1; i <= 12; ++i) {
        b.intake[size_t(i - 1)] = bench_.activeBench.ActiveBenchCal(i);
        b.exhaust[size_t(i - 1)] = bench_.activeBench.ActiveBenchCal(-i);
    }
    const NewTestPlace place = StartNewTest(
        st, b, ctx_.clock().today(), ctx_.clock().timeOfDay().toString(QStringLiteral("hh:mm:ss AP")));
    test_ = &place.list->test(place.position);
    isNew_ = true;
    // The list that now holds the new test is announced as changed.
    ctx_.notifier().loadedListChanged(LoadedList(int(database::loadedListOfKind(test_->Condition.Kind))));
    display_.windowCaption = QStringLiteral("New Test");
    display_.newTestEntry = true;
    start(showEditor);
    return true;
}

bool MeasureMachine::EditOldTest(FlowTest& test)
{
    test_ = &test;
    isNew_ = false;
    display_.windowCaption = QStringLiteral("Editing Test");
    display_.newTestEntry = false;
    setpointAtOpen_ = setpoint();
    start(false);
    return true;
}

void MeasureMachine::start(bool showEditor)
{
    AppState& st = ctx_.state();
    // Clears DLGKind for hardware versions 0, 5, 8 and 10 before takeReading reads it.
    onActivated();
    display_.halvardFix = st.InstallationCustomer == QLatin1String("Halvard Racing");
    // A carburetor test with no venturi count is taken as having four, the same count
    // stepVenturiRegion assumes for unknown counts.
    if (test_->isCarb() && test_->Condition.CarbVenturis == 0)
        test_->Condition.CarbVenturis = 4;
    test_->BeingEdited = true;
    const int bk = benchKind();
    // For these bench kinds setFlowCaption never shows the range warnings.
    showPercent_ = !((bk >= 31 && bk <= 34) || bk == 40 || bk == 50 || bk == 90 || bk == 110);
    pitotStep_ = 0;
    // A lift increment of 0 or less is replaced with 0.05.
    if (st.project.LiftInc <= 0)
        st.project.LiftInc = 0.05f;
    layout();
    // Taken once the sheet shows the test, so that flows the sheet computes
    // for its rows do not count as a change.
    snapshot_.Clone(*test_);
    display_means_.clear();
    row_means_.clear();
    recordArmed_ = recordDone_ = false;
    // The highest row recorded so far: a test that already has rows goes on
    // after them.
    lastRow_ = test_->Records();
    row_ = lastRow_ + 1;
    // A port map has no rows to highlight.
    if (grid_ && !test_->isPortMap()) {
        grid_->setHLRow(int16_t(std::min(row_, kSheetRows)));
        grid_->MakeHLVisible();
    }
    deletedRows_ = 0;
    region_ = firstVenturiRegion(test_->Condition.CarbVenturis);
    if (test_->isPortMap())
        portMap_.begin(*test_);
    else
        portMap_.end();
    // Starts one below the limit, so the first watchdog call that finds no frame times out at once
    // and requests again.
    watchdog_ = 20;
    timeouts_ = 0;
    // -1 matches no state, so the next line always writes the caption; setFlowCaption skips only
    // unchanged states.
    flowCaption_ = -1;
    setFlowCaption(0);
    // The editor is left out for by-depression tests of one installation customer. "Initializing"
    // shows for as long as the hook call lasts.
    if (showEditor && !(test_->Condition.Kind == testkind::ByDepression && isMarlund(st))
        && hooks_.editDetails) {
        display_.vanishing = QStringLiteral("Initializing");
        changed();
        hooks_.editDetails();
        display_.vanishing.clear();
    }
    // The handler and the port claim are set up again here, and the first request goes out only
    // when this window ended up owning the port.
    claimPort(false);
    if (ownsPort())
        sendRequest();
    // The first display update is due one display interval from now. A negative interval counts as
    // 0.
    nextDisplayTime_ = now() + std::max(0.0f, st.project.DspIntv);
    watchdogOn_ = true;
    changed();
}

// Derives which panels, captions and sheet binding the window shows from the test's kind and
// flags. It runs at start and again after the details editor.
void MeasureMachine::layout()
{
    const int kind = test_->Condition.Kind;
    const int v = version();
    display_.showSheet = kind != testkind::PortMap;
    display_.showMap = kind == testkind::PortMap;
    display_.showCarb = kind == testkind::Carburetor;
    display_.regionButtons = kind == testkind::Carburetor || kind == testkind::PortMap;
    display_.regionButtonsEnabled = test_->Condition.CarbVenturis > 1;
    display_.showRangePanel = v == 5 || v == 10 || v == 6;
    display_.setpointEntry = bench_.sensorCalibration.DCVer != 0 && kind != testkind::Carburetor
        && kind != testkind::ByDepression;
    display_.depression.caption = QStringLiteral(" Depression ");
    display_.pitot.visible = kind != testkind::Carburetor;
    if (kind == testkind::Carburetor)
        display_.swirl.caption = QStringLiteral(" Booster ");
    else if (test_->Condition.SwirlTumble == 2)
        display_.swirl.caption = QStringLiteral(" Tumble Left ");
    else
        display_.swirl.caption = QStringLiteral(" Swirl ");
    if (kind == testkind::ByLiftManual && test_->Condition.PitotPerLift == -1)
        display_.pitot.caption = QStringLiteral(" Pressure ");
    else
        display_.pitot.caption = QStringLiteral(" Air Speed  (Pitot) ");
    // For a tumble test this overrides the pitot caption chosen just above.
    if (test_->Condition.SwirlTumble == 2)
        display_.pitot.caption = QStringLiteral(" Tumble Right ");
    display_.lift.caption = test_->Condition.UseLDRatio && kind != testkind::PortMap
        ? QStringLiteral(" L/D Ratio ")
        : QStringLiteral(" Lift ");
    // Without a grid a sheet test is still bound to the sheet, but the sheet is neither configured
    // nor filled.
    if (display_.showSheet && grid_) {
        sheet_->setATest(test_);
        sheet_->RealTimeTest = true;
        sheet_->ConfigureSheet(false);
        sheet_->FillSheet();
    } else {
        sheet_->setATest(display_.showSheet ? test_ : nullptr);
    }
}

void MeasureMachine::claimPort(bool quiet)
{
    SensorIO* s = io();
    if (!s)
        return;
    // Called again after each new test, each bench setup and each cancelled release, so the
    // handler and the claim are restored every time.
    s->setOwnerHandler(SensorOwners::kMeasuring, [this] { onFrame(); });
    s->OpenSensorComPort(SensorOwners::kMeasuring, quiet, swirlOrTumble());
}

void MeasureMachine::sendRequest()
{
    if (SensorIO* s = io())
        s->SendXmitRequest(swirlOrTumble(), SensorOwners::kMeasuring);
}

void MeasureMachine::presetWatchdog()
{
    // The starting count decides how many calls without a frame pass before a timeout. Version 2
    // starts at 10 and allows 11. Versions 5 and 10, and version 8 when model is 0, start at 0 and
    // allow 21. Versions 3, 6 and 12, and version 8 otherwise, start at 16 and allow 5. All others
    // start at 18 and allow 3.
    const int v = version();
    const int model = bench_.activeBench.ActiveBenchID == 130 ? int(bench_.activeBench.ActiveBenchCal(1)) : 0;
    if (v == 2)
        watchdog_ = 10;
    else if (v == 5 || v == 10 || (v == 8 && model == 0))
        watchdog_ = 0;
    else if (v == 3 || v == 6 || v == 12 || v == 8)
        watchdog_ = 16;
    else
        watchdog_ = 18;
}

void MeasureMachine::later(int ms, std::function<void()> fn)
{
    // The machine may be gone (its window closed) before the timer fires.
    std::weak_ptr<int> alive = life_;
    bench_.scheduler.after(ms, [alive, fn = std::move(fn)] {
        if (!alive.expired())
            fn();
    });
}

void MeasureMachine::tick()
{
    if (hooks_.stateTick)
        hooks_.stateTick();
}

void MeasureMachine::onFrame()
{
    // busy_ keeps a frame and a watchdog call from running into each other. A frame resets both
    // the watchdog count and the timeout count.
    if (busy_ || !test_ || leaving_)
        return;
    busy_ = true;
    watchdog_ = 0;
    timeouts_ = 0;
    takeReading();
    const int v = version();
    const int model = bench_.activeBench.ActiveBenchID == 130 ? int(bench_.activeBench.ActiveBenchCal(1)) : 0;
    if (v == 2) {
        // The version-2 electronics need a pause before the next request.
        paused_ = true;
        // paused_ holds off the watchdog during the pause. The callback checks test_ and leaving_
        // again, since the test may have been closed meanwhile.
        later(200, [this] {
            paused_ = false;
            if (!test_ || leaving_)
                return;
            tick();
            updateDisplays();
            if (ownsPort())
                sendRequest();
            presetWatchdog();
        });
        // busy_ is cleared now rather than in the callback, so onFrame accepts frames during the
        // pause.
        busy_ = false;
        return;
    }
    // Versions 5, 6, 8 and 10 get no request after each frame here, except version 8 with model 1.
    if (ownsPort() && ((v == 8 && model == 1) || !(v == 5 || v == 6 || v == 8 || v == 10)))
        sendRequest();
    tick();
    updateDisplays();
    presetWatchdog();
    busy_ = false;
}

void MeasureMachine::onWatchdog()
{
    if (busy_ || paused_ || !watchdogOn_ || !test_)
        return;
    busy_ = true;
    // While a command leaves, the request waits for it: no frame is missing.
    if (!(io() && io()->sensorQueue().pending()))
        ++watchdog_;
    // A timeout repeats the request. From the third timeout on, counted since the last frame and
    // only while this window owns the port, the port is closed and resume runs 150 ms later.
    if (watchdog_ >= kWatchdogLimit) {
        watchdog_ = 0;
        ++timeouts_;
        auto resume = [this] {
            if (!test_ || leaving_)
                return;
            // resume sends again when the claim is active even though the comm route may have
            // moved.
            if (ownsPort() || (io() && io()->claim(SensorOwners::kMeasuring) == OwnerClaims::kActive)) {
                tick();
                sendRequest();
            }
            presetWatchdog();
        };
        // Only the port's active owner may close it: the setup window may be
        // working with it.
        if (timeouts_ >= 3 && ownsPort()) {
            timeouts_ = 0;
            bench_.ports.ComPort->close();
            paused_ = true;
            later(150, [this, resume] {
                paused_ = false;
                resume();
            });
        } else {
            resume();
        }
    }
    // Swirl and tumble ports are also read and shown on each watchdog call.
    if (SensorIO* s = io(); s && (s->swirlPortOpen() || s->tumblePortOpen())) {
        takeReading();
        tick();
        updateDisplays();
    }
    busy_ = false;
}

// Reads the sensors into readings_ and brings them into the test's terms. In turn this covers
// range limits, the Enter key, setpoint correction, zero tracking, smoothing, the lift source,
// range captions and flows. It ends by passing the result to manualRecording.
void MeasureMachine::takeReading()
{
    SensorIO* s = io();
    if (!s)
        return;
    SensorReadings& r = readings_;
    s->ReadSensors(r);
    if (r.ReadingStatus == ReadingStatuses::kNewWithLift)
        ++liftReadings_;
    AppState& st = ctx_.state();
    const int v = version();
    const int bk = benchKind();
    int maxRange = test_->MaxRange();
    if (bk == 9)
        maxRange = r.ElectronicsMode == 1 ? 9 : (r.ElectronicsMode == 5 ? 10 : 6);
    // The range is clamped with its sign kept: with a maximum of 6, a range of -8 becomes -6.
    if (maxRange > 0 && std::abs(r.Range) > maxRange)
        r.Range = int16_t(r.Range < 0 ? -maxRange : maxRange);
    // Enter counts as held until its release is at least kEnterReleaseSeconds old. A press in
    // between cancels the release in keyDown.
    if (enterReleasePending_ && since(now(), enterReleasedAt_) >= kEnterReleaseSeconds) {
        enterReleasePending_ = false;
        enterHeld_ = false;
    }
    if (enterHeld_)
        r.RecordRequest = 1;
    // For versions 5 and 10 a single press also requests recording for one reading, even when
    // Enter was already released.
    if ((v == 5 || v == 10) && enterOnce_) {
        r.RecordRequest = 1;
        enterOnce_ = false;
    }
    // With no new frame the Enter state is kept, but no correction, flow or recording follows. On
    // method 0 a row is therefore written only when a new frame arrives.
    if (r.ReadingStatus == ReadingStatuses::kNothingNew)
        return;
    if (flowComFamily()) {
        // Only a new frame is corrected, and only towards a real setpoint.
        const float sp = setpoint();
        if (sp > 0) {
            // Example: setpoint 28 and depression 9, which is below 28/3 ≈ 9.33, give a reading of
            // 0. Depression 25 scales the reading by sqrt(28/25) ≈ 1.058.
            if (r.Depression < sp / 3)
                r.FlowReading = 0;
            else
                r.FlowReading = float(r.FlowReading * std::sqrt(double(sp) / r.Depression));
        }
        test_->setIERangeCal(12, float(r.ElectronicsMode));
    }
    // Version 12 reports what the pitot shows. PitotPerLift -1 (pressure) and -2 (air speed)
    // record this, and recordRow stores column 8 to match.
    if (v == 12 && test_->Condition.Kind == testkind::ByLiftManual) {
        const int16_t want = r.PitotShowsAirSpeed ? -1 : -2;
        if (test_->Condition.PitotPerLift != want) {
            test_->Condition.PitotPerLift = want;
            display_.pitot.caption = r.PitotShowsAirSpeed ? QStringLiteral(" Air Speed  (Pitot) ")
                                                          : QStringLiteral(" Pressure ");
        }
    }
    trackZero();
    smooth();
    // AuxCount is kept only for bench kind 110 off version 7, where applyInletPressure uses it.
    if (!(bk == 110 && v != 7))
        r.AuxCount = 0;
    else
        applyInletPressure(r, bench_.sensorCalibration, bk, st.ambient.barometer);
    if (bk == 110 && test_->IERangeCal(9) != 0.0f)
        r.Temperature2 = r.Humidity;

    const int kind = test_->Condition.Kind;
    const float dia = test_->Condition.ValveDiameter();
    const bool ld = test_->Condition.UseLDRatio && dia != 0.0f;
    // liftIsRatio_ tells recordRow to multiply the lift back by the valve diameter. Only the
    // manual kinds here can set it.
    liftIsRatio_ = false;
    if (kind == testkind::ByDepression && bench_.sensorCalibration.DCVer != 0) {
        // For these kinds recording follows the automatic sequence state, which replaces any
        // request from the Enter key.
        r.RecordRequest = state == 32;
    } else if (kind == testkind::ByLiftAuto) {
        r.RecordRequest = state == 23;
    } else if (kind != testkind::PortMap && kind != testkind::Carburetor) {
        liftIsRatio_ = ld;
        // With a DLG in use (not on versions 5, 8 or 10) the live lift is used, divided by the
        // diameter for L/D. Otherwise lift comes from the test: the planned lift for the next new
        // row, or the stored lift for an existing row.
        if (bench_.sensorCalibration.DLGKind != 0 && !(v == 5 || v == 10 || v == 8)) {
            r.Lift = ld ? r.Lift / dia : r.Lift;
        } else if (row_ <= 24) {
            if (row_ == lastRow_ + 1)
                r.Lift = test_->Condition.Lift(row_);
            else if (row_ <= test_->Records())
                r.Lift = ld ? test_->FlowData(row_, 1) / dia : test_->FlowData(row_, 1);
        }
    }
    checkRange();
    if (kind == testkind::Carburetor)
        r.MapPitot = r.Pitot;
    if (flowComFamily())
        test_->setIERangeCal(r.Range, r.RangeFlow);
    // A test pressure of 0 or less falls back to the depression.
    const float tp = r.TestPressure > 0 ? r.TestPressure : r.Depression;
    const BenchFlowResult f = BenchFlow(*test_,
        FlowReading { r.Range, r.FlowReading, r.Temperature1, r.Temperature2, tp, r.Aux2 }, r.Flow,
        r.TestFlow);
    r.Flow = f.actual;
    r.TestFlow = f.corrected;
    manualRecording();
}

// Bench kind 8 smooths only Temperature2, and versions 5, 6, 8 and 10 are not smoothed at all.
// Aux2 is always pushed so its ring stays filled, but only version 9 takes the smoothed value.
void MeasureMachine::smooth()
{
    SensorReadings& r = readings_;
    const int v = version();
    const int bk = benchKind();
    if (bk == 8) {
        r.Temperature2 = temp2Ring_.push(r.Temperature2);
        return;
    }
    if (v == 5 || v == 10 || v == 6 || v == 8)
        return;
    r.Depression = depressionRing_.push(r.Depression);
    r.FlowReading = flowRing_.push(r.FlowReading);
    r.AuxCount = auxRing_.push(r.AuxCount);
    r.Humidity = humidityRing_.push(r.Humidity);
    const float aux2 = aux2Ring_.push(r.Aux2);
    if (v == 9)
        r.Aux2 = aux2;
}

// Re-zeros the flow and depression counts while nothing runs. At state 0, with counts within the
// limit, the spread must stay under 5 for at least 20 readings and more than 20 seconds. Each zero
// is then (max + min + 2)/2. Example: counts 100..103 give 102. The calibration file is written
// only when a zero actually moved.
void MeasureMachine::trackZero()
{
    const int v = version();
    // Version 12 reports no counts (all 0): tracking would rewrite the file
    // with zeros moved about.
    if (v == 6 || v == 5 || v == 10 || v == 8 || v == 0 || v == 12)
        return;
    ZeroTrack& z = zero_;
    const SensorReadings& r = readings_;
    const int limit = v == 11 ? 330 : 1200;
    auto restart = [&] {
        z.readings = 0;
        z.start = now();
    };
    // Any sequence state other than 0, or counts above the limit, restarts the window.
    if (state != 0 || r.FlowCount > limit || r.DepressionCount > limit) {
        restart();
        return;
    }
    if (z.readings == 0) {
        z.flowMin = z.flowMax = r.FlowCount;
        z.deprMin = z.deprMax = r.DepressionCount;
        z.start = now();
    }
    z.flowMin = std::min(z.flowMin, r.FlowCount);
    z.flowMax = std::max(z.flowMax, r.FlowCount);
    z.deprMin = std::min(z.deprMin, r.DepressionCount);
    z.deprMax = std::max(z.deprMax, r.DepressionCount);
    if (z.flowMax - z.flowMin >= 5 || z.deprMax - z.deprMin >= 5) {
        restart();
        return;
    }
    ++z.readings;
    if (z.readings < 20 || since(now(), z.start) <= 20)
        return;
    SensorCalibration& cal = bench_.sensorCalibration;
    const int flowZero = (z.flowMax + z.flowMin + 2) / 2;
    const int deprZero = (z.deprMax + z.deprMin + 2) / 2;
    bool moved = false;
    if (flowZero != cal.FlowLowCount) {
        // The high count moves with the low one, so the span stays the same. Example: low 100 and
        // high 900 with a new zero of 102 give a high of 902.
        cal.FlowHiCount += flowZero - cal.FlowLowCount;
        cal.FlowLowCount = flowZero;
        moved = true;
    }
    if (deprZero != cal.DeprLowCount) {
        cal.DeprHiCount += deprZero - cal.DeprLowCount;
        cal.DeprLowCount = deprZero;
        moved = true;
    }
    z.readings = 0;
    if (!moved)
        return;
    const QString path = ctx_.state().DataRoot + QLatin1String(kSensorCalibrationFileName);
    const SensorCalFileResult w = SensorCalibrationRW(path, false, false, cal);
    // reported keeps a failing write from prompting again on every later cycle.
    if (!w.ok && !z.reported) {
        z.reported = true;
        ctx_.prompter().message(w.warning.isEmpty() ? QStringLiteral("Unable to write ") + path : w.warning,
            MessageIcon::Warning);
    }
}

// State 2 shows over range, state 3 shows lower range, and anything else shows the plain caption.
// flowCaption_ keeps the last state shown, so the display is rewritten only on a change.
void MeasureMachine::setFlowCaption(int captionState)
{
    if (!showPercent_)
        captionState = 0;
    if (captionState == flowCaption_)
        return;
    flowCaption_ = captionState;
    if (captionState == 2) {
        display_.flow.caption = QStringLiteral(" Flow  ! Over Range ! ");
        display_.flow.captionColour = kRed;
    } else if (captionState == 3) {
        display_.flow.caption = QStringLiteral(" Flow  ! Lower Range ! ");
        display_.flow.captionColour = kRed;
    } else {
        display_.flow.caption = QStringLiteral(" Flow ");
        display_.flow.captionColour = kBlack;
    }
}

void MeasureMachine::checkRange()
{
    SensorReadings& r = readings_;
    const int v = version();
    const int kind = test_->Condition.Kind;
    const int maxRange = test_->MaxRange();
    // A flow reading above 100 is over range. Nothing more happens within 10 s of the last range
    // change, or on the highest range.
    if (r.FlowReading > 100 && v != 12) {
        if (since(now(), lastRangeChange_) <= 10 || std::abs(r.Range) >= maxRange)
            return;
        if (kind == testkind::ByLiftAuto || kind == testkind::ByDepression) {
            // Flow com electronics in mode 5 step up a range by themselves, except in sequence
            // states 37 and 38.
            if (flowComFamily() && r.ElectronicsMode == 5 && state != 37 && state != 38) {
                rangeKey(std::abs(r.Range) + 1);
                return;
            }
            setFlowCaption(2);
            // While the operator reads the message the watchdog is off and the port is claimed
            // again quietly. The motors hook gets false before and true after. lastRangeChange_
            // then holds off the next check for 10 s.
            if (motorsRunning && r.Depression <= setpoint()) {
                watchdogOn_ = false;
                claimPort(true);
                if (hooks_.overRangeMotors)
                    hooks_.overRangeMotors(false);
                ctx_.prompter().beep();
                message(kOverRange, QStringLiteral("Continue"));
                if (onRaise)
                    onRaise();
                if (hooks_.overRangeMotors)
                    hooks_.overRangeMotors(true);
                lastRangeChange_ = now();
                watchdogOn_ = true;
            }
        } else {
            setFlowCaption(2);
        }
        return;
    }
    // A flow reading under 25 with depression over 4, on a range above 1, shows the lower range
    // caption.
    if (r.FlowReading < 25 && r.Depression > 4 && std::abs(r.Range) > 1 && v != 8 && v != 12)
        setFlowCaption(3);
    else
        setFlowCaption(0);
}

// Turns RecordRequest into rows by MRMthd, where any other value means 0. Method 0 averages while
// the request is held and records on release. Method 1 records once after MRSecs of holding, then
// waits for a release. Method 2 records once after MRSmpls samples, and a new row needs a release
// first. Automatic lift tests always use method 0.
void MeasureMachine::manualRecording()
{
    const SensorReadings& r = readings_;
    const ProjectSettings& p = ctx_.state().project;
    int method = p.MRMthd;
    if (method < 0 || method > 2)
        method = 0;
    if (test_->Condition.Kind == testkind::ByLiftAuto)
        method = 0;
    const bool request = r.RecordRequest != 0;
    auto addSample = [&] {
        // recordRow reads these slots through its r* indices, so this order and those indices must
        // stay together.
        row_means_.add({ r.Lift, r.TestPressure, r.Depression, r.Temperature1, r.Temperature2, r.FlowReading,
            r.Flow, r.TestFlow, r.Pitot, r.AirSpeed, r.Swirl, r.MapPitot, r.Tumble1, r.Tumble2, r.AuxCount,
            r.Aux2 });
        // The row keeps the range of its last sample.
        rowRange_ = r.Range;
    };
    switch (method) {
    case 0:
        if (request) {
            addSample();
        } else if (row_means_.n > 0) {
            recordRow();
            row_means_.clear();
        }
        break;
    case 1:
        if (!request) {
            recordArmed_ = recordDone_ = false;
            break;
        }
        if (recordDone_)
            break;
        if (!recordArmed_) {
            recordArmed_ = true;
            recordStart_ = now();
            row_means_.clear();
        }
        addSample();
        if (since(now(), recordStart_) >= p.MRSecs) {
            recordRow();
            row_means_.clear();
            recordDone_ = true;
        }
        break;
    case 2: {
        const int samples = std::max<int>(1, p.MRSmpls);
        // Example with 5 samples: holding Enter for 5 readings records a row and sets recordDone_.
        // Further readings while Enter is still held record nothing, and a release clears
        // recordDone_ again.
        if (!request && !recordArmed_) {
            recordDone_ = false;
            break;
        }
        if (request && !recordArmed_ && !recordDone_) {
            recordArmed_ = true;
            row_means_.clear();
        }
        if (recordArmed_) {
            addSample();
            if (row_means_.n >= samples) {
                recordRow();
                row_means_.clear();
                recordArmed_ = false;
                recordDone_ = true;
            }
        }
        if (!request && !recordArmed_)
            recordDone_ = false;
        break;
    }
    }
}

void MeasureMachine::message(const QString& text, const QString& button)
{
    ctx_.prompter().okMessage(text, button);
}

// Writes row_means_ to wherever the test expects its next value: the current port map region, the
// next pitot column of the current row, or a new sheet row.
void MeasureMachine::recordRow()
{
    if (test_->isPortMap()) {
        const MapMeasure::Recorded done
            = portMap_.record(float(row_means_.v[rAirSpeed]), float(row_means_.v[rPitot]));
        if (done == MapMeasure::Recorded::Nothing)
            return;
        if (done == MapMeasure::Recorded::LastRegion)
            state = 1; // the end of a sequence
        ctx_.notifier().testChanged(test_);
        changed();
        return;
    }
    // The sheet is full: the operator is told, and the means are not written anywhere.
    if (row_ > kSheetRows) {
        ctx_.prompter().beep();
        message(kTooManyReadings, QStringLiteral("Continue"));
        return;
    }
    const auto& m = row_means_.v;
    const int kind = test_->Condition.Kind;
    const int ppl = test_->Condition.PitotPerLift;
    // While pitotStep_ is above 0 each recording is one air speed in column 7 + step of the
    // current row (step 1 is column 8), not a new row.
    if (pitotStep_ > 0) {
        test_->setFlowData(row_, 7 + pitotStep_, float(m[rAirSpeed]));
        sheet_->AddPitot(float(m[rAirSpeed]), pitotStep_, row_);
        // Twelve velocity columns (ids 8..19): a larger count would write
        // into the derived columns that follow them.
        if (pitotStep_ >= std::min<int>(ppl, 12)) {
            // After the last pitot reading the next recording starts a new row.
            pitotStep_ = 0;
            row_ = lastRow_ + 1;
            if (grid_)
                grid_->setHLRow(int16_t(std::min(row_, kSheetRows)));
        } else {
            ++pitotStep_;
        }
        ctx_.notifier().testChanged(test_);
        changed();
        return;
    }
    const float depr = float(m[rDepression]);
    // The row's flow and pressures are corrected to the setpoint first, and the flows are computed
    // from the corrected values.
    const SetpointCorrection c
        = correctToSetpoint(benchKind(), { float(m[rFlow]), float(m[rFlowReading]), float(m[rTestPressure]) },
            depr, setpoint(), ctx_.state().project.DCRng);
    const float flow = c.flow;
    const float reading = c.flowReading;
    const float tp = c.testPressure;
    const BenchFlowResult f = BenchFlow(*test_,
        FlowReading { rowRange_, reading, float(m[rT1]), float(m[rT2]), tp, float(m[rAux2]) }, flow,
        float(m[rTestFlow]));
    // Recording past the last row grows the record count. Recording into an earlier row chosen on
    // the sheet leaves the count as it is.
    if (row_ > test_->Records())
        test_->setRecords(row_);
    const float dia = test_->Condition.ValveDiameter();
    float lift = float(m[rLift]);
    // Only a ratio turns back into inches: an automatic test's lift is the
    // dial indicator's own.
    if (liftIsRatio_ && dia != 0.0f)
        lift *= dia;
    // A carburetor row's lift column holds the venturi region.
    if (kind == testkind::Carburetor)
        lift = float(region_);
    const int r = row_;
    test_->setFlowData(r, 1, lift);
    // Column 4 holds the depression instead of the test pressure for one installation customer's
    // by-depression tests.
    test_->setFlowData(r, 4, kind == testkind::ByDepression && isMarlund(ctx_.state()) ? depr : tp);
    test_->setFlowData(r, 5, depr);
    test_->setFlowData(r, 7, float(m[rMapPitot]));
    test_->setFlowData(r, 31, float(m[rT1]));
    test_->setFlowData(r, 32, float(m[rT2]));
    test_->setFlowData(r, 36, float(rowRange_));
    test_->setFlowData(r, 37, reading);
    test_->setFlowData(r, 2, f.actual);
    test_->setFlowData(r, 3, f.corrected);
    test_->setFlowData(r, 6, float(m[rSwirl]));
    test_->setFlowData(r, 74, float(m[rTumble1]));
    test_->setFlowData(r, 75, float(m[rTumble2]));
    test_->setFlowData(r, 30, float(m[rAux2]));
    if (kind == testkind::ByLiftManual && ppl == -1)
        test_->setFlowData(r, 8, float(m[rPitot]));
    else if (kind == testkind::ByLiftManual && ppl == -2)
        test_->setFlowData(r, 8, float(m[rAirSpeed]));

    // The sheet is shown the lift as measured, a ratio when L/D is on, together with the corrected
    // pressure and flows.
    RowMeans shown;
    shown.lift = float(m[rLift]);
    shown.testPressure = tp;
    shown.depression = depr;
    shown.temperature1 = float(m[rT1]);
    shown.temperature2 = float(m[rT2]);
    shown.flowReading = reading;
    shown.flow = f.actual;
    shown.testFlow = f.corrected;
    shown.pitot = float(m[rPitot]);
    shown.airSpeed = float(m[rAirSpeed]);
    shown.swirl = float(m[rSwirl]);
    shown.mapPitot = float(m[rMapPitot]);
    shown.tumble1 = float(m[rTumble1]);
    shown.tumble2 = float(m[rTumble2]);
    shown.aux2 = float(m[rAux2]);
    shown.range = rowRange_;
    shown.region = region_;
    sheet_->ShowReadingRow(shown, r);
    // Kept as a maximum, so recording into an earlier row does not move the next new row back.
    lastRow_ = std::max(lastRow_, r);
    // Manual lift with pitots per lift above 0 keeps the row, and the next recordings fill its
    // pitot columns.
    if (kind == testkind::ByLiftManual && ppl > 0) {
        pitotStep_ = 1;
    } else {
        row_ = lastRow_ + 1;
        if (grid_) {
            grid_->setHLRow(int16_t(std::min(row_, kSheetRows)));
            grid_->MakeHLVisible();
        }
        // A carburetor moves to the next venturi. When DCVer is not 0 the sequence state is set as
        // well.
        if (kind == testkind::Carburetor) {
            nextRegion(1);
            if (bench_.sensorCalibration.DCVer != 0)
                state = 33;
        }
    }
    ctx_.notifier().testChanged(test_);
    changed();
}

void MeasureMachine::updateDisplays()
{
    const SensorReadings& r = readings_;
    AppState& st = ctx_.state();
    float testFlow = r.TestFlow;
    // For bench kind 35 within DCRng of the setpoint, the shown flow scales linearly. Example:
    // setpoint 28, depression 27 and flow 200 show 207.4.
    if (benchKind() == 35 && r.Depression > 0 && std::fabs(r.Depression - setpoint()) <= st.project.DCRng)
        testFlow = float(testFlow * setpoint() / r.Depression);
    display_means_.add({ r.Pitot, r.AirSpeed, r.MapPitot, r.Lift, r.Depression, testFlow, r.Temperature1,
        r.Temperature2, r.FlowReading, r.Swirl, r.Tumble1, r.Tumble2, r.AuxCount, r.Aux2 });
    const double t = now();
    // A negative difference means the next update is not due yet. Readings keep being averaged
    // until then.
    if (since(t, nextDisplayTime_) < 0)
        return;
    nextDisplayTime_ = t + std::max(0.0f, st.project.DspIntv);
    showDisplays();
    display_means_.clear();
}

void MeasureMachine::showDisplays()
{
    const auto& m = display_means_.v;
    const AppState& st = ctx_.state();
    const Units& u = st.units;
    const int kind = test_->Condition.Kind;
    const int bk = benchKind();
    const ProjectSettings& p = st.project;
    display_.depression.text = kind == testkind::Carburetor
        ? liveCarbDepressionText(float(m[dDepression]), p.DprDec, u)
        : liveDepressionText(float(m[dDepression]), p.DprDec, u);
    display_.depression.below = QStringLiteral("Setpoint ") + liveDepressionText(setpoint(), p.DprDec, u);
    const int st2 = test_->Condition.SwirlTumble;
    if (kind == testkind::Carburetor)
        display_.swirl.text = liveCarbDepressionText(float(m[dMapPitot]), p.DprDec, u);
    else if (st2 == 0)
        display_.swirl.text = QStringLiteral("OFF");
    else
        display_.swirl.text = FormatFixed(st2 == 2 ? m[dTumble1] : m[dSwirl], 4, 0);
    if (kind == testkind::Carburetor) {
        display_.lift.text = FormatFixed(m[dMapPitot], 2, 2);
        display_.lift.colour = kBlack;
    } else if (kind == testkind::ByLiftManual && pitotStep_ > 0) {
        display_.lift.text = QString::number(pitotStep_) + QStringLiteral("C");
        display_.lift.colour = kBlack;
    } else if (m[dLift] < 0) {
        display_.lift.text = FormatFixed(m[dLift], 1, 3);
        display_.lift.colour = kYellow;
    } else {
        display_.lift.text = FormatFixed(m[dLift], 1, 4);
        display_.lift.colour = kBlack;
    }
    display_.flow.text = liveFlowText(float(m[dTestFlow]), p.FlwDec, u);
    QString unit = QStringLiteral("%");
    // These bench kinds show the reading under the flow in mm or IN instead of %.
    if ((bk >= 31 && bk <= 35) || bk == 40 || bk == 50 || bk == 90 || bk == 110)
        unit = u.metric() ? QStringLiteral(" mm") : QStringLiteral(" IN");
    display_.flow.below = FormatFixed(m[dFlowReading], 1, 1) + unit;
    if (kind != testkind::Carburetor) {
        const int ppl = test_->Condition.PitotPerLift;
        if (st2 == 2) {
            display_.pitot.text = FormatFixed(m[dTumble2], 4, 0);
        } else if (kind == testkind::ByLiftManual && ppl == -1) {
            display_.pitot.text = liveDepressionText(float(m[dPitot]), p.DprDec, u);
        } else if (kind == testkind::ByLiftManual && ppl <= 0 && ppl != -2) {
            display_.pitot.text = QStringLiteral("----");
        } else {
            display_.pitot.text = FormatFixed(u.velocityToDisplay(float(m[dAirSpeed])), 3, 1);
        }
    }
    changed();
}

void MeasureMachine::changed()
{
    if (onDisplay)
        onDisplay();
}

void MeasureMachine::onSheetRow(int row)
{
    // A clicked row becomes the next row to record into, but not during a pitot series, which must
    // finish its own row.
    if (row >= 1 && pitotStep_ == 0)
        row_ = row;
}

void MeasureMachine::keyDown(int key, bool autoRepeat, Qt::KeyboardModifiers mods)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        // enterOnce_ is set only on a fresh press. A press that cancels a pending release does not
        // set it.
        if (!enterHeld_)
            enterOnce_ = true;
        enterHeld_ = true;
        enterReleasePending_ = false;
        return;
    }
    if ((key == Qt::Key_F2 || key == Qt::Key_F3) && !(mods & Qt::ShiftModifier)) {
        valveKey_ = key == Qt::Key_F2 ? 113 : 114;
        return;
    }
    if (!flowComFamily() || (mods & (Qt::ControlModifier | Qt::AltModifier)))
        return;
    if (key >= Qt::Key_1 && key <= Qt::Key_9)
        rangeKey(key - Qt::Key_0);
    else if (key == Qt::Key_0)
        rangeKey(10);
    else if (key == Qt::Key_I)
        rangeKey('I');
    else if (key == Qt::Key_E)
        rangeKey('E');
}

void MeasureMachine::keyUp(int key, bool autoRepeat)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        enterReleasePending_ = true;
        enterReleasedAt_ = now();
    }
    if (key == Qt::Key_F2 || key == Qt::Key_F3)
        valveKey_ = 0;
}

void MeasureMachine::rangeKey(int key)
{
    SensorIO* s = io();
    const int v = version();
    if (!s || !test_ || !flowComFamily())
        return;
    const SensorReadings& r = readings_;
    const int mode = r.ElectronicsMode;
    // Splits a byte into two characters, the high four bits first, each ORed with 0x60. Example:
    // 0x35 gives 0x63 and 0x65.
    auto nibbles = [](int c) { return bytes({ (c / 16) | 0x60, (c & 15) | 0x60 }); };
    if (key == 'I' || key == 'E') {
        const bool intake = key == 'I';
        // Intake only from the exhaust side and back.
        if ((intake && r.Range >= 0) || (!intake && r.Range <= 0))
            return;
        // Bit 0 of RangeStatus is cleared for intake and set for exhaust.
        const int status = intake ? (r.RangeStatus & ~1) : (r.RangeStatus | 1);
        if (v == 6) {
            if (mode == 5)
                s->SendToElectronics(intake ? QByteArrayLiteral("E") : QByteArrayLiteral("F"));
            else
                s->SendToElectronics(QByteArrayLiteral("Dih") + nibbles(status & 0xFF));
        } else if (v == 10) {
            s->SendToElectronics(bytes({ 2, 13, 152, status, 3 }));
        } else {
            s->SendToElectronics(bytes({ 2, 5, 4, intake ? '0' : '1', 3 }));
            if (mode == 5 && motorsRunning)
                motorsRunning = false;
        }
        lastRangeChange_ = now();
        return;
    }
    const int n = key;
    // A range outside 1..10, or above the test's maximum, is refused with a beep.
    if (n < 1 || n > 10 || n > test_->MaxRange()) {
        ctx_.prompter().beep();
        return;
    }
    if (v == 6) {
        int c = n;
        if (mode == 5)
            c = n == 10 ? 65 : n + 48;
        s->SendToElectronics(QByteArrayLiteral("G") + nibbles(c));
    } else {
        // Range 10 in mode 5 is sent as 'A'. Every other range is sent as its digit character, n +
        // 48.
        const int ch = n == 10 && mode == 5 ? 'A' : n + 48;
        s->SendToElectronics(bytes({ 2, 5, 18, ch, 3 }));
    }
    lastRangeChange_ = now();
    if (motorsRunning && hooks_.rangeCommand)
        hooks_.rangeCommand();
}

void MeasureMachine::nextRegion(int step)
{
    if (!test_)
        return;
    if (test_->isPortMap()) {
        // Map moves are refused while Enter is held, so a recording in progress stays in its
        // region.
        if (!enterHeld_ && (step > 0 ? portMap_.NextRegion() : portMap_.PrevRegion()))
            changed();
        return;
    }
    if (!test_->isCarb())
        return;
    region_ = stepVenturiRegion(region_, test_->Condition.CarbVenturis, step);
    changed();
}

void MeasureMachine::nextPlane(int step)
{
    if (test_ && test_->isPortMap() && !enterHeld_
        && (step > 0 ? portMap_.NextPlane() : portMap_.PrevPlane()))
        changed();
}

bool MeasureMachine::mapRegionChosen(int region)
{
    if (!test_ || !test_->isPortMap() || enterHeld_ || !portMap_.regionChosen(region))
        return false;
    changed();
    return true;
}

void MeasureMachine::DeleteHighlightedRow()
{
    if (!test_ || !grid_)
        return;
    const int r = grid_->HLRow();
    // Only recorded rows, up to lastRow_, can be deleted. lastRow_ and row_ then shift down, so
    // the next recording still follows the rows that remain.
    if (test_->Records() == 0 || r > lastRow_ || !sheet_->DeleteRow()) {
        ctx_.prompter().beep();
        return;
    }
    ++deletedRows_;
    lastRow_ = std::max(0, lastRow_ - 1);
    row_ = std::min(row_, lastRow_ + 1);
    ctx_.notifier().testChanged(test_);
}

void MeasureMachine::EditDetails()
{
    if (!test_ || !hooks_.editDetails)
        return;
    if (!test_->isPortMap())
        sheet_->CaptureColumnOrder();
    hooks_.editDetails();
}

void MeasureMachine::afterDetailsEdited()
{
    if (!test_)
        return;
    // A new test takes the current ambient conditions, customer and operator. layout then redoes
    // the captions and the sheet for any changed kind or flags.
    if (isNew_) {
        const AppState& st = ctx_.state();
        test_->Condition.Barometer = st.ambient.barometer;
        test_->Condition.WetBulb = st.ambient.wetBulb;
        test_->Condition.DryBulb = st.ambient.dryBulb;
        test_->Condition.Humidity = st.ambient.relativeHumidity;
        test_->Condition.HRatio = float(st.ambient.humidityRatio);
        test_->CustomerID = st.project.CustID;
        test_->Operator = st.project.Oper;
    }
    layout();
    changed();
}

void MeasureMachine::onActivated()
{
    SensorCalibration& cal = bench_.sensorCalibration;
    const int v = cal.HardwareVer;
    if (v == 0 || v == 5 || v == 10 || v == 8)
        cal.DLGKind = 0;
}

void MeasureMachine::afterBenchSetup()
{
    if (!test_)
        return;
    claimPort(true);
    if (ownsPort())
        sendRequest();
}

void MeasureMachine::toggleFlowComCapture()
{
    capture_ = !capture_;
    if (SensorIO* s = io())
        s->setFlowComCapture(capture_ ? ctx_.state().DataRoot + kFlowComCaptureFile : QString());
}

bool MeasureMachine::setHalvardFix(double seconds)
{
    // Written so that NaN fails as well, since every comparison with it is false.
    if (!(seconds >= 0 && seconds <= 3)) {
        ctx_.prompter().beep();
        return false;
    }
    ctx_.state().sensorDelay = float(seconds);
    return true;
}

bool MeasureMachine::saveTest()
{
    AppState& st = ctx_.state();
    display_.vanishing = QStringLiteral("Saving Test");
    changed();
    CalcStdFlowAndDC(*test_);
    ETracker et("frmMeasure", "SaveTest");
    // Only a new test that is not yet in the database is stored as new. oldId lets savedMessage
    // report an id that changed on saving.
    const bool storeAsNew = isNew_ && !test_->InDB;
    const qint32 oldId = test_->TestID;
    database::Saved saved = database::Saved::InPlace;
    const bool ok = runStep(et, [&] { saved = database::SaveTest(*test_, st.databaseFile, storeAsNew); });
    display_.vanishing.clear();
    changed();
    if (!ok)
        return false;
    if (const QString text = database::savedMessage(saved, oldId, *test_); !text.isEmpty())
        ctx_.prompter().message(text, MessageIcon::Information);
    // A saved new test's name becomes the base for the next test's name.
    if (isNew_) {
        st.project.TInc = test_->Name();
        AdvanceTestName(st);
    }
    ctx_.notifier().testChanged(test_);
    ctx_.notifier().loadedListChanged(LoadedList(int(database::loadedListOfKind(test_->Condition.Kind))));
    return true;
}

bool MeasureMachine::releaseTest(bool ask)
{
    if (!test_)
        return true;
    if (!test_->isPortMap()) {
        // The sheet is read back first, so typed edits count in the comparison with the snapshot.
        sheet_->RetreiveSheet();
        if (test_->isCarb())
            test_->SortCarbTestRecords();
    }
    bool discard = false;
    // Unchanged: a new test is dropped and an old one is simply released.
    if (test_->SameAs(snapshot_)) {
        discard = isNew_;
    } else {
        Answer a = Answer::Yes;
        // Without asking, the answer is Yes and the test is saved. The question is also skipped
        // for one installation customer's by-depression tests.
        if (ask && !(test_->Condition.Kind == testkind::ByDepression && isMarlund(ctx_.state())))
            a = ctx_.prompter().ask(kSaveQuestion, Buttons::YesNoCancel);
        if (a == Answer::Cancel) {
            // The window stays: its grid shows the test's rows as stored.
            if (!test_->isPortMap() && grid_)
                sheet_->FillSheet();
            return false;
        }
        if (a == Answer::Yes) {
            if (!saveTest()) {
                if (!test_->isPortMap() && grid_)
                    sheet_->FillSheet();
                return false;
            }
        } else {
            // No: the test goes back to its snapshot, and a new test is then dropped.
            test_->Clone(snapshot_);
            discard = isNew_;
            ctx_.notifier().testChanged(test_);
        }
    }
    test_->BeingEdited = false;
    if (grid_ && !test_->isPortMap())
        sheet_->CaptureColumnOrder();
    if (discard) {
        const int32_t kind = test_->Condition.Kind;
        RemoveTestFromList(ctx_.state(), *test_);
        ctx_.notifier().loadedListChanged(LoadedList(int(database::loadedListOfKind(kind))));
    }
    test_ = nullptr;
    portMap_.end();
    sheet_->setATest(nullptr);
    return true;
}

bool MeasureMachine::Leave()
{
    if (!test_)
        return true;
    if (motorsRunning && hooks_.stopTest)
        hooks_.stopTest();
    if (!releaseTest(true))
        return false;
    AppState& st = ctx_.state();
    const int kind = snapshot_.Condition.Kind;
    // The target depression goes back to the setpoint at opening, or 28 when there was none, if it
    // was unset or the test was a carburetor or by-depression one.
    if (st.targetDepression <= 0 || kind == testkind::Carburetor || kind == testkind::ByDepression)
        st.targetDepression = setpointAtOpen_ > 0 ? setpointAtOpen_ : 28.0f;
    watchdogOn_ = false;
    // leaving_ stops the deferred callbacks and onFrame from touching the test.
    leaving_ = true;
    const int v = version();
    SensorIO* s = io();
    // Versions 4, 6, 7 and 11 are sent "O" while this window still owns the port.
    if (s && ownsPort() && (v == 6 || v == 4 || v == 7 || v == 11))
        s->SendToElectronics(QByteArrayLiteral("O"));
    if (s) {
        s->setOwnerHandler(SensorOwners::kMeasuring, nullptr);
        // The port is let go once the last command has left.
        SensorIO* held = s;
        // The port closes 300 ms after the queue is idle, and only if sensorIO still gives the
        // same object. A SensorIO that was replaced meanwhile is not closed.
        auto release = [held, sched = &bench_.scheduler, io = bench_.sensorIO] {
            sched->after(300, [held, io] {
                if (io && io() == held)
                    held->CloseSensorComPort(SensorOwners::kMeasuring);
            });
        };
        s->sensorQueue().whenIdle(release);
    }
    return true;
}

void MeasureMachine::moveToNextRow()
{
    row_ = lastRow_ + 1;
    if (grid_ && test_ && !test_->isPortMap()) {
        grid_->setHLRow(int16_t(std::min(row_, kSheetRows)));
        grid_->MakeHLVisible();
    }
    changed();
}

void MeasureMachine::setStatus(const QString& text, uint32_t colour)
{
    if (display_.status == text && display_.statusColour == colour)
        return;
    display_.status = text;
    display_.statusColour = colour;
    changed();
}

// Saves the test without asking, then opens a new one without the editor. When the release fails,
// the port claim and the watchdog come back as they were.
bool MeasureMachine::MarlundNewTest()
{
    if (!test_)
        return false;
    watchdogOn_ = false;
    if (!releaseTest(false)) {
        claimPort(true);
        watchdogOn_ = true;
        return false;
    }
    claimPort(true);
    return openNew(false);
}

// Asks about saving first. openNew's result is not checked, so with no current setup the machine
// is left with no test.
void MeasureMachine::NewTestCommand()
{
    if (!test_)
        return;
    watchdogOn_ = false;
    if (!releaseTest(true)) {
        // Cancel: everything as it was, port and watchdog included.
        claimPort(true);
        watchdogOn_ = true;
        return;
    }
    claimPort(true);
    openNew(false);
}

} // namespace parvane::measure
