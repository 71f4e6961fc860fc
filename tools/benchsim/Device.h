#pragma once
// The simulated electronics, meters and motor controller: they take the bytes
// the program sends, act on the bench, and queue the bytes they answer with.
// No I/O and no clock of its own: every call carries the simulator's time in
// seconds, so a test can drive a whole session without waiting.
#include "Encoders.h"
#include "PhysicalBench.h"

#include <deque>
#include <string>
#include <vector>

namespace benchsim {

enum class Port { Sensor = 0, DC = 1, Swirl = 2, Tumble = 3 };
const char* portName(Port p);

struct DeviceConfig {
    int hardware = 4; // 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12
    int modelCode = 0; // version 8: 0-4 text models, 5 "Rev. D"
    int dlgKind = 1; // dial indicator format: 1 = A, else B
    bool swirlMeter = false; // a swirl meter streams on the swirl port
    bool tumbleMeter = false; // a tumble meter streams on the tumble port
    bool swirlInFrame = false; // version 11: swirl carried in the sensor frame
    bool tumbleInFrame = false; // version 11: tumble carried in the sensor frame
    int flowComSwirlChannel = 0; // 6 or 7 on Flow Com / Companion
    bool metric = false; // versions 12 and 8 "Rev. D"
    // Version 3 answers a pair of "S" only when the second follows the first
    // within this window (s); 0 accepts any pair.
    double version3PairWindow = 0.05;
    double textLineInterval = 0.1; // s between lines of the version-8 text models
    double meterInterval = 0.1; // s between swirl / tumble meter frames
    // Flow Com / Companion mode byte (5: ranges step by themselves, 10 is
    // "A", sides are "E" / "F" on the Companion).
    int electronicsMode = 0;
    // How long a range change keeps the bench temperature moving (s).
    double rangeChangeSeconds = 2.0;
    SimCalibration cal;
};

// One injected fault, applied to the next `count` sensor frames.
enum class Fault { BadCrc, Split, Garbage, DoubleFrame, Silence };
const char* faultName(Fault f);
bool faultFromName(const std::string& name, Fault& out);

struct LoggedCommand {
    double time;
    Port port;
    Bytes bytes; // the bytes as received
    std::string what; // what the device made of them ("request", "motor start", ...)
};

struct Output {
    double notBefore; // s: a split frame's second half waits a little
    Port port;
    Bytes bytes;
};

class Device {
public:
    Device(const DeviceConfig& cfg, PhysicalBench& bench);

    // Bytes the program wrote to a port, at time `now`.
    void receive(Port port, const uint8_t* data, size_t n, double now);
    void receive(Port port, const Bytes& b, double now) { receive(port, b.data(), b.size(), now); }
    // Periodic work: meter streams, text-model lines, the bench's physics,
    // partial commands that timed out.
    void tick(double now);

    // Outputs due at `now`, in order; each is one write.
    std::vector<Output> takeDue(double now);
    bool hasPending() const { return !out_.empty(); }

    void pressRecordKey() { recordPending_ = true; }
    void inject(Fault f, int count = 1);
    void setInverterStatus(const std::string& a, const std::string& b)
    {
        invA_ = a;
        invB_ = b;
    }

    const std::vector<LoggedCommand>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    const DeviceConfig& config() const { return cfg_; }
    PhysicalBench& bench() { return bench_; }
    uint8_t registerByte(int r) const { return regs_[r & 0xFF]; }
    uint16_t registerValue(int r) const { return registerWord(regs_, r); }
    uint8_t textKey() const { return key_; }

    // The frame the electronics would send now (no faults applied).
    Bytes currentFrame();

private:
    struct Parser {
        Bytes buf;
        double firstAt = 0; // time of the first byte waiting in buf
        std::vector<double> at;
        uint8_t swallow = 0;
        bool haveSwallow = false;
        double swallowUntil = 0;
    };

    void parse(Port port, double now, bool flush);
    // Returns bytes consumed (0: need more). Fills `what` for the log.
    size_t parseFlowCom(const Bytes& b, double now, bool flush, std::string& what);
    size_t parseCommand(
        Port port, const Bytes& b, const std::vector<double>& at, double now, bool flush, std::string& what);
    void act(Port port, uint8_t cmd, const Bytes& args, double now, std::string& what);
    void actInverter(const std::string& text, double now, std::string& what);
    int arity(Port port, uint8_t cmd) const;
    bool pairedRequest(uint8_t cmd) const;
    void sendFrame(double now);
    void queue(Port p, Bytes b, double at) { out_.push_back({ at, p, std::move(b) }); }
    EncodeOptions options();
    void valveChunk(uint8_t code);
    void selectRange(int magnitude, double now, std::string& what);
    void selectSide(bool exhaust, std::string& what);

    DeviceConfig cfg_;
    PhysicalBench& bench_;
    std::deque<Output> out_;
    std::vector<LoggedCommand> log_;
    Parser parsers_[4];
    uint8_t regs_[256] = {};
    std::vector<std::pair<Fault, int>> faults_;
    bool recordPending_ = false;
    bool recordShown_ = false; // version 12 / Rev. D: key held until "FF"
    // Version 8 text models.
    uint8_t key_ = 0x55;
    bool streaming_ = false;
    double nextLine_ = 0;
    // Meters.
    double nextMeter_ = 0;
    // Inverter reply texts (two characters each).
    std::string invA_ = "00", invB_ = "00";
    std::string inverterBuf_;
    double lastS_ = -1; // version 3: time of an unanswered first "S"
    bool solventMode_ = false;
};

} // namespace benchsim
