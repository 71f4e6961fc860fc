#pragma once
// The sensor ports at work: which ports are opened for whom, the transmit
// request of each electronics version (paced by timers), reading and
// completing a frame, the swirl and tumble streams, the Flow Com and
// Companion calibration, and the inverter status on the DC port.
//
// Owners: 1 the measuring window, 2 the setup window, 3 a one-off check. The
// newest owner receives the sensor port's notifications; older ones are
// suspended and get them back, in order of preference, when it closes.
// Everything runs on the UI thread; handlers are plain calls, no locks.
#include "bench/FlowComValues.h"
#include "bench/MeterStreams.h"
#include "bench/ReadPV.h"
#include "bench/SensorCalibration.h"
#include "bench/SensorFramer.h"
#include "bench/SensorReadings.h"
#include "core/AppState.h"
#include "core/serial/IoScheduler.h"
#include "core/serial/PacedCommandQueue.h"
#include "core/serial/SerialPorts.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace parvane {

namespace SensorOwners {
constexpr int kNobody = 0;
constexpr int kMeasuring = 1;
constexpr int kSetup = 2;
constexpr int kOneOff = 3;
} // namespace SensorOwners

namespace OwnerClaims {
constexpr int kNone = 0;
constexpr int kActive = 1;
constexpr int kSuspended = 2;
} // namespace OwnerClaims

struct SensorIOHooks {
    // A message for the operator ("Unable to open Sensor COM Port ...").
    std::function<void(const QString&)> warn;
    // An unexpected failure for the error trace: error number and text.
    std::function<void(int, const QString&)> reportError;
};

class SensorIO {
public:
    // The DC port's receive threshold: the inverter's reply is 14 bytes.
    static constexpr int kDCReceiveThreshold = 14;
    // Pause before version 2's request, and version 3's between its two "S".
    static constexpr int kVer2RequestDelayMs = 80;
    static constexpr int kVer3RequestGapMs = 9;
    // Text protocol: wait for the key after LF, and re-synchronise this often.
    static constexpr int kPvSyncWaitMs = 300;
    static constexpr double kPvSyncInterval = 5.0;

    SensorIO(SerialPorts& ports, SensorCalibration& cal, IoScheduler& scheduler, SensorIOHooks hooks);

    // The active bench: its base bench kind (flow conversion) and, for the
    // system's own electronics, its model code.
    void setBench(int baseBenchKind, int modelCode);
    // Air density (kg/m3) at a temperature (F) under the current ambient
    // conditions, for the pitot air speed; unset means standard air.
    void setAirDensity(std::function<float(float)> density) { density_ = std::move(density); }
    // Follows the application state: the air density of its ambient
    // conditions, and for the installation "Halvard Racing" its own pause
    // (sensorDelay, 0..3 s) before version 2's request instead of 0.08 s.
    void useAppState(const AppState& state);
    // "Flow Com Capture": each Flow Com frame's text is appended to this file;
    // an empty path switches it off.
    void setFlowComCapture(const QString& path) { capturePath_ = path; }

    // Receive handlers of the owners (measuring window, setup window) and the
    // measuring window's DC handler. The main window's routing calls them.
    void setOwnerHandler(int owner, std::function<void()> handler);
    void setDCHandler(std::function<void()> handler) { dcHandler_ = std::move(handler); }

    // Opens the ports the configuration needs and makes owner the active
    // receiver; swirlOrTumble 1 also opens the swirl port, 2 the tumble port.
    // Returns whether the sensor port is open.
    bool OpenSensorComPort(int owner, bool quiet, int swirlOrTumble);
    // Ends the owner's claim; closes the ports when no claim remains.
    void CloseSensorComPort(int owner);
    // Discards the sensor port's input and sends the request of the hardware
    // version; pauses are timers, so the call returns at once.
    void SendXmitRequest(int swirlOrTumble, int owner);
    // Reads and completes the newest frame (ReadingStatus 0 when there is none
    // or it was dropped), then the swirl and tumble streams.
    void ReadSensors(SensorReadings& r);
    // Reads the calibration Flow Com / Companion electronics hold into the
    // sensor calibration; false when no valid frame was waiting.
    bool ReadFlowComCal();
    bool ReadCompanionCal();
    // Writes the sensor calibration into Flow Com / Companion electronics;
    // false (nothing written) when no valid frame was waiting.
    bool SendFlowComCalibration();
    // A command on the sensor port: unchanged for versions 5 and 10, every
    // character doubled for the others. It goes through the sensor port's
    // command queue, after any paced command still leaving.
    void SendToElectronics(const QByteArray& text);

    // The paced command queues of the sensor port and the DC port. Valve and
    // motor commands go through them; transmit requests wait for them.
    PacedCommandQueue& sensorQueue() { return comQueue_; }
    PacedCommandQueue& dcQueue() { return dcQueue_; }
    // Version 9: decodes the inverter's reply waiting on the DC port.
    std::optional<int> ReadInverterStatus();
    int inverterStatus() const { return inverterStatus_; }

    int OnCommRoute() const { return route_; }
    int claim(int owner) const;
    bool swirlPortOpen() const { return ports_.SwirlPort->isOpen(); }
    bool tumblePortOpen() const { return ports_.TumblePort->isOpen(); }
    int flowComFrameLength() const { return flowComLength_; }
    const FramerStats& stats() const { return stats_; }

private:
    int version() const { return cal_.HardwareVer; }
    int ver2DelayMs() const;
    bool openPort(SerialPort& port, int portIndex, int threshold, const char* name, bool quiet);
    void onSensorReceive();
    void onDCReceive();
    void sendRequest();
    void startPvResync();
    void finishPvResync();
    bool pvResyncDue() const;
    void readPV(SensorReadings& r);
    void completeReadings(SensorReadings& r);
    void readMeterStreams(SensorReadings& r, bool swirl);
    void capture(std::span<const uint8_t> frame);
    std::optional<FlowComRaw> newestCalibrationFrame();
    void writeRegister(int reg, int value);
    void sendUnpaced(const QByteArray& bytes);
    void queueFailed(SerialPort& port, const SerialPortError& e);
    void handleError(const SerialPortError& e);

    SerialPorts& ports_;
    SensorCalibration& cal_;
    IoScheduler& scheduler_;
    SensorIOHooks hooks_;
    PacedCommandQueue comQueue_;
    PacedCommandQueue dcQueue_;
    std::function<float(float)> density_;
    std::array<std::function<void()>, 4> ownerHandlers_;
    std::function<void()> dcHandler_;

    int baseBenchKind_ = 0;
    int modelCode_ = 0;
    const AppState* state_ = nullptr;
    QString capturePath_;

    int route_ = SensorOwners::kNobody;
    std::array<int, 4> claims_ {};
    int flowComLength_ = 0;
    unsigned requestGeneration_ = 0;
    bool pvSyncing_ = false;
    double pvNextSync_ = 0;
    PvLineAssembler pvLines_;
    SwirlStreamParser swirl_;
    TumbleStreamParser tumble_;
    FramerStats stats_;
    int inverterStatus_ = 0;
};

} // namespace parvane
