#pragma once
// The logic of the bench, sensors and units setup window: the copies taken at
// opening (put back by Cancel), the bench table held while the window is
// open, the port boxes, the checks on gains and calibration boxes, the
// resolution boxes and what OK stores. Values the operator did not touch are
// stored back as they were, so an OK that changes only the units leaves the
// ports, the electronics version and the swirl source alone.
#include "bench/BenchCal.h"
#include "bench/SensorCalibration.h"
#include "bench/SensorReadings.h"
#include "core/AppState.h"

#include <QByteArray>
#include <QString>
#include <array>
#include <optional>

namespace parvane::bench {

// Electronics version 10 speaks as version 5 wherever the window cares.
inline int effectiveVersion(int hardwareVer)
{
    return hardwareVer == 10 ? 5 : hardwareVer;
}
// Flow Com and Companion electronics keep their calibration themselves.
inline bool keepsOwnCalibration(int hardwareVer)
{
    const int v = effectiveVersion(hardwareVer);
    return v == 5 || v == 6;
}
// Bench kinds whose flow reading is a height (inches or mm) rather than percent.
bool flowReadsInches(int32_t baseBenchKind);

// A port box: the text shown, "None" checked, and whether the operator
// changed either since opening.
struct PortBox {
    QString text;
    QString stored; // the text at opening, shown again after a refusal
    bool none = false;
    bool touched = false;
};

// The serial port number (1-based) of a stored swirl source: 0..3 are ports
// 1..4, 9..260 ports 5..256; the others are no serial port.
std::optional<int> swirlPortNumber(int32_t swirlPort);

enum class Gain { P, D, Y };
struct GainRange {
    int lo, hi;
};
GainRange gainRange(Gain g);
// "Valid Range is 20 to 83" ...
QString gainRangeText(Gain g);
// The gain typed, or nullopt when it is no number or outside its range.
std::optional<int16_t> checkGain(Gain g, const QString& typed);

// "FlwDec" / "DprDec" from the two boxes: 0 fine, 2 rounded, 1 neither.
int32_t resolutionOf(bool fine, bool rounded);

// The motor test. Gains outside their ranges are first reset to 82, 45, 42.
// The gain commands are the single bytes 138 (P), 141 (D) and 139 (Y), as the
// measuring window sends them.
QByteArray powerLevelCommand(float level); // the power level 0..100 to the motor controller
QByteArray motorStartBytes(SensorCalibration& cal, float powerLevel, float setpoint, int depressionDecimals);
QByteArray motorStopBytes(int hardwareVer);
// Whether the motor bytes go to the electronics (sensor port) rather than
// the motor controller on the DC port.
bool motorsOnElectronics(int hardwareVer);

// The sensor calibration boxes.
enum class CalField {
    DeprLowCount,
    DeprHiCount,
    DeprHiReal,
    FlowLowCount,
    FlowHiCount,
    FlowHiReal,
    PitotLowCount,
    PitotHiCount,
    PitotHiReal,
    AuxLowCount,
    AuxHiCount,
    AuxLoReal,
    AuxHiReal,
    Temp1Adjust,
    Temp2Adjust,
    // Version 7's second auxiliary (the LFE inlet) and humidity channels.
    Aux2LowCount,
    Aux2HiCount,
    Aux2HiReal,
    Aux2LoReal,
    RHLowCount,
    RHHiCount,
    RHHiReal,
    RHLoReal,
    // The temperature probes' calibration counts (T1, T2, R1, R2).
    Probe1TCal,
    Probe2TCal,
    Probe1RCal,
    Probe2RCal,
};
inline constexpr int kCalFields = 27;

// The cursor lines of a graph kept at the same physical place when the unit
// system changes, for the graph's x-axis mode (other modes unchanged).
CursorLines rescaleCursor(const CursorLines& c, int32_t xMode, const Units& from, const Units& to);

struct BenchSetupOpening {
    int32_t ActiveBenchID = 0;
    ActiveBench active;
    AmbientDefaults ambient;
    Units units;
    SensorCalibration cal;
    float DspIntv = 0;
    int32_t TempDec = 0, FlwDec = 0, DprDec = 0;
    float DprPLv = 0;
    float targetDepression = 0;
    float sensorDelay = 0;
};

class BenchSetupSession {
public:
    // Takes the copies and reads the bench table (`benchPath`); the page shown
    // is the active bench's.
    BenchSetupSession(AppState& st, SensorCalibration& cal, ActiveBench& active, const QString& benchPath);

    AppState& state() { return st_; }
    SensorCalibration& cal() { return cal_; }
    BenchCalTable& table() { return table_; }
    const BenchCalRead& tableRead() const { return read_; }
    const BenchSetupOpening& opening() const { return opening_; }

    // The bench kind chosen (with any set offset) and its row index.
    int32_t chosenKind = 0;
    int chosenIndex() const { return BenchIndexOf(chosenKind); }
    // The unit options and the carburetor depression option as shown.
    Units shownUnits;

    // Ports as the boxes show them.
    PortBox sensorPort, swirlPort, dcPort;
    // Leaving a port box: false (beep, stored text back) for a number outside 1..256.
    bool portLeft(PortBox& box, const QString& typed);
    void setNone(PortBox& box, bool none);

    // A sensor calibration box's text, in display units.
    QString calText(CalField f) const;
    // Leaving it: false (beep, stored text back, focus kept) for text that is
    // no number, and for a zero full-scale value, which would divide by zero.
    bool calLeft(CalField f, const QString& typed);
    // A gain box: false leaves the stored gain.
    bool gainLeft(Gain g, const QString& typed);

    // Leaving the general tab: the unit system takes effect at once.
    void applyShownUnits();

    // OK: the ports, units (cursor lines, item names), bench table and sensor
    // calibration file. False with the message when a file could not be
    // written; nothing is then put back, the window stays open.
    bool ok(const QString& calPath, QString* error);
    // Cancel, Escape, the title bar: everything as it was at opening.
    void cancel();
    bool unitsChanged() const { return st_.units.UnitSystem != opening_.units.UnitSystem; }

private:
    float& calReal(CalField f);
    int32_t* calCount(CalField f);
    void storePorts();

    AppState& st_;
    SensorCalibration& cal_;
    ActiveBench& active_;
    QString benchPath_;
    BenchCalTable table_;
    BenchCalRead read_;
    BenchSetupOpening opening_;
};

// The live readings of "Read Sensors": a 100 ms tick asks for a frame at the
// 21st tick; each frame asks for the next at once and presets the count by
// electronics version, so a lost reply is asked for again after fewer ticks.
// Nine channels enter a ring of nine samples; the means are over the samples
// received so far, so the first readings are not pulled towards zero.
class SensorMonitor {
public:
    static constexpr int kRequestTick = 21;
    static constexpr int kRing = 9;
    enum Channel { Depression, DeprCount, FlowReading, FlowCount, Pitot, PitotCount, AuxCount, Temp1, Temp2 };
    static constexpr int kChannels = 9;

    explicit SensorMonitor(int hardwareVer);
    // One tick; true when a transmit request is due now.
    bool tick();
    int count() const { return count_; }
    static int presetFor(int hardwareVer);
    // A frame that arrived (the next request goes out at once).
    void frame(const SensorReadings& r);
    int samples() const { return samples_; }
    double mean(Channel c) const;

    // The texts shown for the means.
    struct Texts {
        std::array<QString, kChannels> values;
        QString aux;
    };
    Texts texts(const SensorCalibration& cal, const Units& u, int32_t baseBenchKind) const;

private:
    int version_;
    int count_ = 0;
    int next_ = 0;
    int samples_ = 0;
    std::array<std::array<double, kChannels>, kRing> ring_ {};
    SensorReadings last_;
};

} // namespace parvane::bench
