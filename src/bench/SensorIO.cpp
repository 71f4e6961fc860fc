/*
 * Drives the sensor electronics and side meters over serial ports. It opens and closes the sensor,
 * vacuum-motor (DC), swirl and tumble ports for up to three owners, sends the per-version transmit
 * requests, and turns received bytes into SensorReadings. claims_ records which owner is active,
 * and route_ names that owner so receive events reach its handler. ReadSensors reads through the
 * framer functions, completes the values with the conversion functions, then merges the swirl and
 * tumble streams. Writes that must not interleave go through comQueue_ and dcQueue_, and serial
 * errors all end in handleError.
 */
#include "bench/SensorIO.h"

#include "bench/BenchKinds.h"
#include "bench/FlowComValues.h"
#include "bench/ReadCompanion.h"
#include "bench/ReadFlowCom.h"
#include "bench/SensorConversions.h"
#include "model/AirFunctions.h"

#include <QFile>

#include <algorithm>

namespace parvane {
namespace {

// ASCII control bytes that frame register writes and drive the text-protocol resync.
constexpr char kStx = 2, kEtx = 3, kCr = 13, kLf = 10, kBel = 7;

// The span points into the array's own storage and is valid only while that QByteArray lives
// unchanged.
std::span<const uint8_t> asBytes(const QByteArray& a)
{
    return { reinterpret_cast<const uint8_t*>(a.constData()), size_t(a.size()) };
}

bool isFlowComFamily(int v)
{
    return v == 5 || v == 10 || v == 6;
}

// Swirl values read from a serial swirl meter: SwirlPort 0-3 and 9-260.
bool swirlOnSerialPort(int32_t swirlPort)
{
    return (swirlPort >= 0 && swirlPort <= 3) || (swirlPort >= 9 && swirlPort <= 260);
}

// 0-based port index of the swirl meter; -1 when it has none.
int swirlPortIndex(int32_t swirlPort)
{
    // Example: SwirlPort 2 gives 2, 9 gives 4 and 260 gives 255, while 4 through 8 give -1.
    if (swirlPort >= 0 && swirlPort <= 3)
        return swirlPort;
    if (swirlPort >= 9 && swirlPort <= 260)
        return swirlPort - 5;
    return -1;
}

} // namespace

// The queues report write failures through queueFailed, which closes the port when its handle has
// vanished.
SensorIO::SensorIO(SerialPorts& ports, SensorCalibration& cal, IoScheduler& scheduler, SensorIOHooks hooks)
    : ports_(ports)
    , cal_(cal)
    , scheduler_(scheduler)
    , hooks_(std::move(hooks))
    , comQueue_(
          *ports_.ComPort, scheduler_, [this](const SerialPortError& e) { queueFailed(*ports_.ComPort, e); })
    , dcQueue_(
          *ports_.DCPort, scheduler_, [this](const SerialPortError& e) { queueFailed(*ports_.DCPort, e); })
{
    // Both handlers capture this, so the ports must not deliver receive events once this object is
    // gone.
    ports_.ComPort->setReceiveHandler([this] { onSensorReceive(); });
    ports_.DCPort->setReceiveHandler([this] { onDCReceive(); });
}

void SensorIO::setBench(int baseBenchKind, int modelCode)
{
    baseBenchKind_ = baseBenchKind;
    modelCode_ = bench::effectiveModelCode(modelCode);
}

void SensorIO::useAppState(const AppState& state)
{
    state_ = &state;
    // The lambda holds state by reference and reads the barometer and humidity ratio at each call,
    // so the AppState must outlive its use here.
    density_ = [&state](float temperature) {
        return float(AirDensity(temperature, state.ambient.barometer, state.ambient.humidityRatio));
    };
}

int SensorIO::ver2DelayMs() const
{
    // For one installation customer, the version-2 request delay comes from sensorDelay, clamped
    // to 0..3 s and rounded to ms. For example, 1.2345 gives 1235 ms.
    if (state_ && state_->InstallationCustomer == QLatin1String("Halvard Racing"))
        return int(std::clamp(double(state_->sensorDelay), 0.0, 3.0) * 1000.0 + 0.5);
    return kVer2RequestDelayMs;
}

void SensorIO::setOwnerHandler(int owner, std::function<void()> handler)
{
    // Owners 1..3 index the arrays directly; slot 0 and every other number are ignored.
    if (owner >= 1 && owner <= 3)
        ownerHandlers_[size_t(owner)] = std::move(handler);
}

int SensorIO::claim(int owner) const
{
    return owner >= 1 && owner <= 3 ? claims_[size_t(owner)] : OwnerClaims::kNone;
}

// Port numbers are 1-based while portIndex is 0-based. A missing or busy port gives a warning
// unless quiet is set; any other error goes to reportError whatever quiet is. Both paths return
// false.
bool SensorIO::openPort(SerialPort& port, int portIndex, int threshold, const char* name, bool quiet)
{
    try {
        port.setPortNumber(portIndex + 1);
        port.open();
        port.setReceiveThreshold(threshold);
        return true;
    } catch (const SerialPortError& e) {
        QString reason;
        if (e.number() == SerialErrors::kBadPortNumber || e.number() == SerialErrors::kNoSuchPort)
            reason = QStringLiteral(" COM Port because it does not exist or is not available");
        else if (e.number() == SerialErrors::kPortInUse)
            reason = QStringLiteral(" COM Port because it is already in use");
        if (reason.isEmpty()) {
            if (hooks_.reportError)
                hooks_.reportError(e.number(), QString::fromStdString(e.what()));
        } else if (!quiet && hooks_.warn) {
            hooks_.warn(QStringLiteral("Unable to open ") + QLatin1String(name) + reason);
        }
        return false;
    }
}

bool SensorIO::OpenSensorComPort(int owner, bool quiet, int swirlOrTumble)
{
    SerialPort& com = *ports_.ComPort;
    const int v = version();
    if (!com.isOpen()) {
        // The frame length doubles as the receive threshold, so an event fires once a whole frame
        // may be waiting. Length 0 (no electronics) leaves the port closed. flowComLength_ keeps
        // the Flow Com length for later reads.
        const int length = sensorFrameLength(v, modelCode_);
        if (v == 5 || v == 10)
            flowComLength_ = length;
        if (length > 0)
            openPort(com, cal_.SensorPort, length, "Sensor", quiet);
    }
    // Claiming suspends any other active owner, so at most one owner is kActive and route_ follows
    // it.
    if (com.isOpen() && owner >= 1 && owner <= 3) {
        route_ = owner;
        for (int o = 1; o <= 3; ++o)
            if (claims_[size_t(o)] == OwnerClaims::kActive)
                claims_[size_t(o)] = OwnerClaims::kSuspended;
        claims_[size_t(owner)] = OwnerClaims::kActive;
    }
    // A one-off user gets only the sensor port, with no DC, swirl or tumble port opened.
    if (owner == SensorOwners::kOneOff)
        return com.isOpen();

    // A next-sync time one second in the past makes pvResyncDue true on the first version-8 read.
    if (v == 8)
        pvNextSync_ = scheduler_.secondsSinceMidnight() - 1.0;
    SerialPort& dc = *ports_.DCPort;
    // The DC port opens only when DC electronics exist and it is a different port from the sensor
    // port.
    if (cal_.DCVer != 0 && cal_.DCPort != cal_.SensorPort && !dc.isOpen())
        openPort(dc, cal_.DCPort, kDCReceiveThreshold, "Vacuum Motor Control", quiet);

    SerialPort& swirl = *ports_.SwirlPort;
    SerialPort& tumble = *ports_.TumblePort;
    if (swirlOrTumble == 1) {
        const int index = swirlPortIndex(cal_.SwirlPort);
        // The swirl meter never takes the sensor port, nor the DC port while that is open. A
        // tumble port already on the same number is closed first unless TmbPort is 9.
        if (index >= 0 && !swirl.isOpen() && index != cal_.SensorPort) {
            if (!(index == cal_.DCPort && dc.isOpen())) {
                if (tumble.isOpen() && tumble.portNumber() == index + 1 && cal_.TmbPort != 9)
                    tumble.close();
                openPort(swirl, index, 0, "Swirl", quiet);
            }
        }
    } else if (swirlOrTumble == 2) {
        const int index = cal_.TmbPort;
        // TmbPort 9 opens no serial tumble port, matching readMeterStreams, which skips tumble for
        // 9.
        if (!tumble.isOpen() && index != cal_.SensorPort && index != 9) {
            if (!(index == cal_.DCPort && dc.isOpen())) {
                if (swirl.isOpen() && swirl.portNumber() == index + 1)
                    swirl.close();
                openPort(tumble, index, 0, "Tumble", quiet);
            }
        }
    }
    return com.isOpen();
}

void SensorIO::CloseSensorComPort(int owner)
{
    if (owner < 1 || owner > 3)
        return;
    claims_[size_t(owner)] = OwnerClaims::kNone;
    // Another owner still holding the ports keeps them open: the active one
    // (when a suspended owner leaves first), else a suspended one in order.
    for (int o = 1; o <= 3; ++o)
        if (claims_[size_t(o)] == OwnerClaims::kActive)
            return;
    // Row is the leaving owner, columns give the order for reactivating suspended owners. For
    // example, owner 2 leaving resumes owner 1 before owner 3.
    static constexpr int kPreference[4][2] = { { 0, 0 }, { 2, 3 }, { 1, 3 }, { 1, 2 } };
    for (int o : kPreference[owner]) {
        if (claims_[size_t(o)] == OwnerClaims::kSuspended) {
            claims_[size_t(o)] = OwnerClaims::kActive;
            route_ = o;
            return;
        }
    }
    // With no owner left, every port closes and all buffered state (queues, meter parsers, text
    // lines, resync flag) is reset.
    ports_.SwirlPort->close();
    ports_.TumblePort->close();
    ports_.DCPort->close();
    dcQueue_.clear();
    route_ = SensorOwners::kNobody;
    ports_.ComPort->close();
    comQueue_.clear();
    swirl_.reset();
    tumble_.reset();
    pvLines_.clear();
    pvSyncing_ = false;
}

void SensorIO::SendXmitRequest(int swirlOrTumble, int owner)
{
    SerialPort& com = *ports_.ComPort;
    // At most two attempts. The second follows only a vanished handle, after the port is closed so
    // the loop reopens it.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (!com.isOpen())
            OpenSensorComPort(owner, true, swirlOrTumble);
        if (!com.isOpen())
            return;
        try {
            // Never between the characters of a command: the request waits
            // until the command has left.
            if (comQueue_.pending()) {
                comQueue_.request([this, swirlOrTumble, owner] { SendXmitRequest(swirlOrTumble, owner); });
                return;
            }
            // Stale input is dropped so the next frame read starts with the answer to this
            // request.
            com.clearInput();
            sendRequest();
            return;
        } catch (const SerialPortError& e) {
            // The device went away: reopen once and ask again.
            if (e.number() == SerialErrors::kHandleGone && attempt == 0) {
                com.close();
                continue;
            }
            handleError(e);
            return;
        }
    }
}

void SensorIO::sendRequest()
{
    SerialPort& com = *ports_.ComPort;
    // Each request bumps the generation, so delayed writes left from an older request or a resync
    // do nothing.
    const unsigned generation = ++requestGeneration_;
    // A pause is a timer; a newer request supersedes a pending second half.
    auto later = [this, generation](int ms, QByteArray bytes) {
        scheduler_.after(ms, [this, generation, bytes] {
            if (generation != requestGeneration_ || !ports_.ComPort->isOpen())
                return;
            try {
                ports_.ComPort->write(bytes);
            } catch (const SerialPortError& e) {
                if (e.number() == SerialErrors::kHandleGone)
                    ports_.ComPort->close();
                handleError(e);
            }
        });
    };
    switch (version()) {
    // Version 2 sends one S after the delay; version 3 sends S at once and a second S after
    // kVer3RequestGapMs.
    case 2:
        later(ver2DelayMs(), QByteArrayLiteral("S"));
        break;
    case 3:
        com.write(QByteArrayLiteral("S"));
        later(kVer3RequestGapMs, QByteArrayLiteral("S"));
        break;
    case 4:
    case 7:
    case 9:
    case 11:
    case 12:
        com.write(QByteArrayLiteral("SS"));
        break;
    case 5:
    case 10:
        com.write(QByteArray("\x02\x13\x03", 3));
        break;
    case 6:
        com.write(QByteArrayLiteral("CC"));
        break;
    // The text-protocol version is not polled per frame; a request only starts a resync when none
    // is running.
    case 8:
        if (modelCode_ == 5)
            com.write(QByteArrayLiteral("SS"));
        else if (!pvSyncing_)
            startPvResync();
        break;
    default:
        break;
    }
}

void SensorIO::startPvResync()
{
    SerialPort& com = *ports_.ComPort;
    // The key is reset to 0 and the line buffer emptied before LF is sent. finishPvResync reads
    // the answer after kPvSyncWaitMs.
    pvSyncing_ = true;
    pvLines_.setKey(0);
    pvLines_.clear();
    com.clearInput();
    com.write(QByteArray(1, kLf));
    ++requestGeneration_;
    scheduler_.after(kPvSyncWaitMs, [this] { finishPvResync(); });
}

void SensorIO::finishPvResync()
{
    if (!pvSyncing_)
        return;
    pvSyncing_ = false;
    // The next resync is scheduled kPvSyncInterval seconds on even if the port has since closed.
    pvNextSync_ = scheduler_.secondsSinceMidnight() + kPvSyncInterval;
    SerialPort& com = *ports_.ComPort;
    if (!com.isOpen())
        return;
    try {
        const QByteArray answer = com.read();
        // A key found in the answer is set on the line buffer, otherwise it stays 0. Any answer is
        // acknowledged with BEL and the remaining input dropped.
        if (const auto key = pvSyncKey(asBytes(answer)))
            pvLines_.setKey(*key);
        if (!answer.isEmpty()) {
            com.write(QByteArray(1, kBel));
            com.clearInput();
        }
    } catch (const SerialPortError& e) {
        handleError(e);
    }
}

bool SensorIO::pvResyncDue() const
{
    // Below -3000 s the clock has passed midnight since the last one.
    const double d = scheduler_.secondsSinceMidnight() - pvNextSync_;
    // Example: next sync at 86390 and now 10 gives d = -86380, so a resync starts after midnight.
    return d >= 0 || d < -3000;
}

void SensorIO::readPV(SensorReadings& r)
{
    // No lines are read while a resync runs, but clearPVExtras runs on every call.
    if (!pvSyncing_) {
        if (pvResyncDue()) {
            startPvResync();
        } else {
            const QByteArray bytes = ports_.ComPort->read();
            const ReaderContext ctx { cal_, modelCode_ };
            // Each complete line is decoded as soon as it is assembled, possibly several per read,
            // each overwriting r.
            pvLines_.append(asBytes(bytes), [&](std::span<const uint8_t> line) {
                ++stats_.frames;
                const FrameResult result = readPVLine(line, ctx, r);
                stats_.lastDrop = result.drop;
                result.ok() ? ++stats_.decoded : ++stats_.dropped;
            });
        }
    }
    clearPVExtras(r);
}

void SensorIO::ReadSensors(SensorReadings& r)
{
    SerialPort& com = *ports_.ComPort;
    // kNothingNew stands unless a reader changes it; a closed port or a version without a reader
    // returns with it.
    r.ReadingStatus = ReadingStatuses::kNothingNew;
    if (!com.isOpen())
        return;
    const int v = version();
    try {
        if (v == 8 && modelCode_ != 5) {
            readPV(r);
            completeReadings(r);
            readMeterStreams(r, true);
            return;
        }
        const FrameReaderFn reader = sensorFrameReader(v, modelCode_);
        if (!reader)
            return;
        // Flow Com versions use the length fixed when the port was opened.
        const int length
            = (v == 5 || v == 10) && flowComLength_ > 0 ? flowComLength_ : sensorFrameLength(v, modelCode_);
        const ReaderContext ctx { cal_, modelCode_ };
        const size_t take
            = frameBytesToTake(size_t(com.bytesWaiting()), length, newestFrameWins(v, modelCode_));
        const QByteArray bytes = take > 0 ? com.read(qsizetype(take)) : QByteArray();
        // With less than a frame, the reader is still called with an empty span; that call is not
        // counted in stats_.
        const FrameResult result = bytes.size() >= length
            ? decodeNewestFrame(asBytes(bytes), length, reader, ctx, r, stats_)
            : reader({}, ctx, r);
        if (result.ok()) {
            // A reader's reply is written straight to the port, not through comQueue_.
            if (!result.reply.empty() && com.isOpen())
                com.write(QByteArray(
                    reinterpret_cast<const char*>(result.reply.data()), qsizetype(result.reply.size())));
            // The capture logs the last whole frame, the same one that was decoded.
            if (v == 5 || v == 10)
                capture(asBytes(bytes).last(size_t(length)));
            completeReadings(r);
        }
        // Version 2 answers one frame per request, so the next request goes out right after each
        // read.
        if (v == 2)
            SendXmitRequest(0, route_);
        // Version 12 merges no meter streams. For Flow Com and Companion, swirl is merged only
        // when the swirl meter is serial.
        if (v != 12)
            readMeterStreams(r, !isFlowComFamily(v) || swirlOnSerialPort(cal_.SwirlPort));
    } catch (const SerialPortError& e) {
        handleError(e);
    }
}

void SensorIO::completeReadings(SensorReadings& r)
{
    // The density of the previous frame's Temperature1, as the record holds it.
    const float density = density_ ? density_(r.Temperature1) : 0.0f;
    parvane::completeReadings(r, cal_, baseBenchKind_, density);
}

void SensorIO::readMeterStreams(SensorReadings& r, bool swirl)
{
    if (swirl) {
        // SwirlPort 5 takes swirl from the aux count and 4 leaves Swirl as it was. Any other value
        // reads the serial meter, and a closed meter port zeroes Swirl. A read that completes no
        // value keeps the previous one.
        if (cal_.SwirlPort == 5) {
            r.Swirl = swirlFromAuxCount(r.AuxCount, cal_);
        } else if (cal_.SwirlPort != 4) {
            SerialPort& port = *ports_.SwirlPort;
            if (port.isOpen()) {
                if (const auto value = swirl_.feed(asBytes(port.read())))
                    r.Swirl = *value;
            } else {
                r.Swirl = 0;
            }
        }
    }
    // TmbPort 9 leaves Tumble1 and Tumble2 untouched.
    if (cal_.TmbPort == 9)
        return;
    SerialPort& port = *ports_.TumblePort;
    if (!port.isOpen()) {
        r.Tumble1 = r.Tumble2 = 0;
    } else if (const auto values = tumble_.feed(asBytes(port.read()))) {
        r.Tumble1 = values->first;
        r.Tumble2 = values->second;
    }
}

void SensorIO::capture(std::span<const uint8_t> frame)
{
    // Needs a capture path and at least the two framing bytes; a file that cannot be opened is
    // skipped without a report.
    if (capturePath_.isEmpty() || frame.size() < 2)
        return;
    QFile file(capturePath_);
    if (!file.open(QIODevice::Append))
        return;
    // The frame's text between STX and ETX, one frame a line.
    file.write(reinterpret_cast<const char*>(frame.data() + 1), qint64(frame.size() - 2));
    file.write("\r\n");
}

std::optional<FlowComRaw> SensorIO::newestCalibrationFrame()
{
    SerialPort& com = *ports_.ComPort;
    const int v = version();
    if (!com.isOpen() || !isFlowComFamily(v))
        return std::nullopt;
    // Companion always uses its fixed length; Flow Com uses the length recorded at open, else the
    // table's.
    const int length = v == 6 ? FrameLengths::kCompanion
                              : (flowComLength_ > 0 ? flowComLength_ : sensorFrameLength(v, modelCode_));
    // All whole waiting frames are taken and only the last is parsed, so older frames are
    // discarded.
    const size_t take = frameBytesToTake(size_t(com.bytesWaiting()), length, true);
    if (take == 0)
        return std::nullopt;
    const QByteArray bytes = com.read(qsizetype(take));
    const auto frame = asBytes(bytes).last(size_t(length));
    FlowComRaw raw;
    const FrameDrop drop = v == 6 ? parseCompanionFrame(frame, raw) : parseFlowComFrame(frame, raw);
    ++stats_.frames;
    stats_.lastDrop = drop;
    if (drop != FrameDrop::None) {
        ++stats_.dropped;
        if (drop == FrameDrop::Checksum)
            ++stats_.badChecksums;
        return std::nullopt;
    }
    ++stats_.decoded;
    return raw;
}

bool SensorIO::ReadFlowComCal()
{
    try {
        const auto raw = newestCalibrationFrame();
        if (!raw)
            return false;
        applyFlowComCalibration(*raw, cal_);
        return true;
    } catch (const SerialPortError& e) {
        handleError(e);
        return false;
    }
}

bool SensorIO::ReadCompanionCal()
{
    return ReadFlowComCal();
}

bool SensorIO::SendFlowComCalibration()
{
    try {
        const auto raw = newestCalibrationFrame();
        if (!raw)
            return false;
        // Each register write becomes two sends: the low byte to reg + 1, then the high byte to
        // reg.
        for (const RegisterWrite& w : flowComCalibrationRegisters(*raw, cal_))
            writeRegister(w.reg, w.value);
        return true;
    } catch (const SerialPortError& e) {
        handleError(e);
        return false;
    }
}

void SensorIO::writeRegister(int reg, int value)
{
    if (version() == 6) {
        // c keeps the low 4 bits and sets 0x60, giving a character 0x60..0x6F. Example: reg 4,
        // value 0x1234 sends D 60 65 63 64 (low byte 0x34 to register 5), then D 60 64 61 62 (high
        // byte 0x12 to register 4).
        auto c = [](int v) { return char((v & 15) | 0x60); };
        SendToElectronics(QByteArray { "D" } + c((reg + 1) / 16) + c(reg + 1) + c(value / 16) + c(value));
        SendToElectronics(QByteArray { "D" } + c(reg / 16) + c(reg) + c(value / 4096) + c(value / 256));
        return;
    }
    // Other versions send STX, CR, register, byte, ETX in binary; value 0x1234 sends 0x34 to reg +
    // 1, then 0x12 to reg.
    const char low = char(value & 0xFF), high = char((value >> 8) & 0xFF);
    sendUnpaced(QByteArray {} + kStx + kCr + char(reg + 1) + low + kEtx);
    sendUnpaced(QByteArray {} + kStx + kCr + char(reg) + high + kEtx);
}

void SensorIO::SendToElectronics(const QByteArray& text)
{
    const int v = version();
    if (v == 5 || v == 10) {
        sendUnpaced(text);
        return;
    }
    // Versions other than Flow Com receive each character twice, so "AB" goes out as "AABB".
    QByteArray doubled;
    doubled.reserve(text.size() * 2);
    for (char c : text)
        doubled.append(c).append(c);
    sendUnpaced(doubled);
}

void SensorIO::sendUnpaced(const QByteArray& bytes)
{
    // Dropped silently when the port is closed; otherwise queued so it cannot split a request.
    if (ports_.ComPort->isOpen())
        comQueue_.send(bytes);
}

void SensorIO::queueFailed(SerialPort& port, const SerialPortError& e)
{
    if (e.number() == SerialErrors::kHandleGone)
        port.close();
    handleError(e);
}

std::optional<int> SensorIO::ReadInverterStatus()
{
    SerialPort& dc = *ports_.DCPort;
    try {
        // A status needs at least 14 bytes, or the receive threshold if larger, and nothing is
        // read until that many wait. inverterStatus_ keeps the last status that parsed.
        const int need = std::max(dc.receiveThreshold(), 14);
        if (!dc.isOpen() || dc.bytesWaiting() < need)
            return std::nullopt;
        const QByteArray reply = dc.read(need);
        const auto status = parvane::inverterStatus(asBytes(reply));
        if (status)
            inverterStatus_ = *status;
        return status;
    } catch (const SerialPortError& e) {
        handleError(e);
        return std::nullopt;
    }
}

void SensorIO::onSensorReceive()
{
    SerialPort& com = *ports_.ComPort;
    try {
        // Only the measuring and setup owners get receive events. For anyone else, or an owner
        // with no handler, input is discarded so it cannot pile up.
        const bool toOwner = route_ == SensorOwners::kMeasuring || route_ == SensorOwners::kSetup;
        if (toOwner && ownerHandlers_[size_t(route_)])
            ownerHandlers_[size_t(route_)]();
        else
            com.clearInput();
    } catch (const SerialPortError& e) {
        handleError(e);
    }
}

void SensorIO::onDCReceive()
{
    try {
        // Setup leaves DC input in place; any route but measuring or setup discards it.
        if (route_ == SensorOwners::kMeasuring) {
            if (dcHandler_)
                dcHandler_();
        } else if (route_ != SensorOwners::kSetup) {
            ports_.DCPort->clearInput();
        }
    } catch (const SerialPortError& e) {
        handleError(e);
    }
}

void SensorIO::handleError(const SerialPortError& e)
{
    // A vanished device ends the work quietly; the next request reopens.
    if (e.number() == SerialErrors::kHandleGone)
        return;
    // Every other error goes to reportError when that hook is set, and is dropped otherwise.
    if (hooks_.reportError)
        hooks_.reportError(e.number(), QString::fromStdString(e.what()));
}

} // namespace parvane
