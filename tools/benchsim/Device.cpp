/*
 * Simulates the bench electronics behind the program's serial ports. Bytes written to a port are
 * buffered per port with their arrival times, cut into commands by parse and the version-specific
 * parsers, and carried out by act. Act moves the PhysicalBench, changes registers or the
 * configuration, or queues a sensor frame. All replies share one time-ordered queue that the
 * caller drains with takeDue. tick advances the bench, flushes stale partial commands and emits
 * text-model lines and meter frames on their own schedules.
 */
#include "Device.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace benchsim {

namespace {

// STX and ETX bound Flow Com messages, STX and CR bound inverter texts, CR ends each text-model
// line, and LF and BEL are the text models' re-synchronise and start commands.
constexpr uint8_t STX = 0x02, ETX = 0x03, CR = 13, LF = 10, BEL = 7;
// Valve chunks by code 0..7 (thousandths of an inch).
constexpr int kChunk[8] = { 1, 2, 10, 20, 50, 100, 150, 200 };
// A repeated character must follow its first copy within this time (s); the
// program pauses 0.08 s between the two.
constexpr double kRepeatWindow = 0.25;
// A partial command older than this (s) is taken as it stands or dropped.
constexpr double kPartialTimeout = 0.5;

// arity checks these first, so on every port these bytes keep their motor-controller meaning.
bool isMotorByte(uint8_t b)
{
    return (b >= 129 && b <= 130) || (b >= 138 && b <= 143) || b == 0xE8 || b == 0xEC || b == 0xEF;
}

std::string hexByte(uint8_t b)
{
    char s[8];
    std::snprintf(s, sizeof s, "%02X", b);
    return s;
}

} // namespace

const char* portName(Port p)
{
    switch (p) {
    case Port::Sensor:
        return "sensor";
    case Port::DC:
        return "dc";
    case Port::Swirl:
        return "swirl";
    case Port::Tumble:
        return "tumble";
    }
    return "?";
}

const char* faultName(Fault f)
{
    switch (f) {
    case Fault::BadCrc:
        return "badcrc";
    case Fault::Split:
        return "split";
    case Fault::Garbage:
        return "garbage";
    case Fault::DoubleFrame:
        return "double";
    case Fault::Silence:
        return "silence";
    }
    return "?";
}

bool faultFromName(const std::string& name, Fault& out)
{
    for (Fault f : { Fault::BadCrc, Fault::Split, Fault::Garbage, Fault::DoubleFrame, Fault::Silence }) {
        if (name == faultName(f)) {
            out = f;
            return true;
        }
    }
    return false;
}

// Registers start from the defaults, so Flow Com and Companion frames carry zero and full-scale
// counts before the program writes any register.
Device::Device(const DeviceConfig& cfg, PhysicalBench& bench)
    : cfg_(cfg)
    , bench_(bench)
{
    defaultFlowComRegisters(regs_);
}

// The record key stays set while a press is pending or, on the acknowledged protocols, while it is
// shown and not yet acknowledged; ackRequest is raised only in the second state.
EncodeOptions Device::options()
{
    EncodeOptions o;
    o.hardware = cfg_.hardware;
    o.modelCode = cfg_.modelCode;
    o.dlgKind = cfg_.dlgKind;
    o.swirlInFrame = cfg_.swirlInFrame;
    o.tumbleInFrame = cfg_.tumbleInFrame;
    o.flowComChannelSwirl = cfg_.flowComSwirlChannel;
    o.metric = cfg_.metric;
    o.cal = cfg_.cal;
    o.electronicsMode = cfg_.electronicsMode;
    o.recordKey = recordPending_ || recordShown_;
    o.ackRequest = recordShown_;
    return o;
}

// Versions 5 and 10 share the Flow Com encoder with frames of 328 and 316 characters. Version 8
// gives a binary frame only for model 5, since the text models send lines from tick; an empty
// result makes sendFrame send nothing.
Bytes Device::currentFrame()
{
    EncodeOptions o = options();
    switch (cfg_.hardware) {
    case 2:
        return encodeVer2(bench_, o);
    case 3:
    case 4:
    case 7:
    case 9:
        return encodeVer3(bench_, o);
    case 11:
        return encodeVer11(bench_, o);
    case 12:
        return encodeVer12(bench_, o);
    case 6:
        return encodeCompanion(bench_, o, regs_);
    case 5:
        return encodeFlowCom(bench_, o, 328, regs_);
    case 10:
        return encodeFlowCom(bench_, o, 316, regs_);
    case 8:
        return cfg_.modelCode == 5 ? encodeRevD(bench_, o) : Bytes {};
    default:
        return {};
    }
}

void Device::inject(Fault f, int count)
{
    faults_.push_back({ f, std::max(1, count) });
}

void Device::sendFrame(double now)
{
    // Versions 12 and "Rev. D" hold the record key until the program sends
    // "FF"; the others show it in one frame.
    const bool ackProtocol = cfg_.hardware == 12 || (cfg_.hardware == 8 && cfg_.modelCode == 5);
    // A press moves to shown before encoding, so this frame and every later one carry the key with
    // the acknowledge request until an F arrives.
    if (recordPending_ && ackProtocol)
        recordShown_ = true;
    Bytes frame = currentFrame();
    if (!ackProtocol)
        recordPending_ = false;
    // With no frame nothing is written and no queued fault is used up.
    if (frame.empty())
        return;

    Fault f {};
    bool faulty = false;
    // The front fault applies to this frame and loses one of its count; it is removed at zero.
    if (!faults_.empty()) {
        f = faults_.front().first;
        faulty = true;
        if (--faults_.front().second == 0)
            faults_.erase(faults_.begin());
    }
    if (!faulty) {
        queue(Port::Sensor, frame, now);
        return;
    }
    switch (f) {
    case Fault::Silence:
        break;
    case Fault::BadCrc:
        // Flipping bit 4 of the middle byte keeps the length; in a 22-byte frame it is byte 11.
        frame[frame.size() / 2] ^= 0x10;
        queue(Port::Sensor, frame, now);
        break;
    case Fault::Garbage:
        queue(Port::Sensor, Bytes { 0xAA, 0x55, 0x00 }, now);
        queue(Port::Sensor, frame, now);
        break;
    case Fault::DoubleFrame: {
        // An older frame ahead of the current one: the newest must win.
        Bytes old = frame;
        // The stale frame is encoded with the lift 0.1 higher and the lift restored at once, so
        // the two frames differ; both go out as one write.
        const double saved = bench_.lift();
        bench_.setLift(saved + 0.1);
        old = currentFrame();
        bench_.setLift(saved);
        old.insert(old.end(), frame.begin(), frame.end());
        queue(Port::Sensor, old, now);
        break;
    }
    case Fault::Split: {
        // The second half goes 5 ms later as a separate write; for an odd length it is the longer
        // half.
        const size_t half = frame.size() / 2;
        queue(Port::Sensor, Bytes(frame.begin(), frame.begin() + long(half)), now);
        queue(Port::Sensor, Bytes(frame.begin() + long(half), frame.end()), now + 0.005);
        break;
    }
    }
}

// The scan stops at the first entry not yet due, so a split frame's delayed half also holds back
// anything queued after it.
std::vector<Output> Device::takeDue(double now)
{
    std::vector<Output> due;
    while (!out_.empty() && out_.front().notBefore <= now) {
        due.push_back(std::move(out_.front()));
        out_.pop_front();
    }
    return due;
}

void Device::receive(Port port, const uint8_t* data, size_t n, double now)
{
    if (n == 0)
        return;
    // The bench is brought to the arrival time first, so a command acts on current physics and a
    // requested frame shows current values.
    bench_.advance(now);
    Parser& p = parsers_[int(port)];
    if (p.buf.empty())
        p.firstAt = now;
    p.buf.insert(p.buf.end(), data, data + n);
    p.at.insert(p.at.end(), n, now);
    parse(port, now, false);
}

void Device::tick(double now)
{
    bench_.advance(now);
    for (int i = 0; i < 4; ++i) {
        Parser& p = parsers_[i];
        // A port whose oldest byte has waited 0.5 s is parsed with flush set, so a partial command
        // is taken or dropped instead of blocking the port.
        if (!p.buf.empty() && now - p.firstAt >= kPartialTimeout)
            parse(Port(i), now, true);
    }
    // Each line's characters are XORed with the current key; the press is cleared here because the
    // options already hold it for this one line.
    if (streaming_ && now >= nextLine_) {
        EncodeOptions o = options();
        recordPending_ = false;
        const std::string line = textModelLine(bench_, o);
        Bytes b;
        for (char c : line)
            b.push_back(uint8_t(uint8_t(c) ^ key_));
        queue(Port::Sensor, b, now);
        // The schedule steps by the interval but never lags behind now, so a long gap gives one
        // line, not a burst: interval 0.1, nextLine_ 1.0 and now 1.35 give 1.35.
        nextLine_ = std::max(nextLine_ + cfg_.textLineInterval, now);
    }
    if (now >= nextMeter_) {
        if (cfg_.swirlMeter)
            queue(Port::Swirl, swirlFrame(int(std::lround(bench_.swirl()))), now);
        if (cfg_.tumbleMeter)
            queue(Port::Tumble,
                tumbleFrame(int(std::lround(bench_.tumble1())), int(std::lround(bench_.tumble2()))), now);
        nextMeter_ = std::max(nextMeter_ + cfg_.meterInterval, now);
    }
}

// Consumes one port's buffer command by command until it is empty or a parser needs more bytes,
// logging each consumed run with its first byte's time. With flush set, parsers take or drop what
// they have instead of waiting.
void Device::parse(Port port, double now, bool flush)
{
    Parser& p = parsers_[int(port)];
    while (!p.buf.empty()) {
        // The armed repeat is checked only against the very next byte and disarmed either way, so
        // a matching byte after the window is a new command.
        if (p.haveSwallow) {
            p.haveSwallow = false;
            if (p.buf[0] == p.swallow && p.at[0] <= p.swallowUntil) {
                log_.push_back({ p.at[0], port, Bytes { p.buf[0] }, "repeat" });
                p.buf.erase(p.buf.begin());
                p.at.erase(p.at.begin());
                continue;
            }
        }
        std::string what;
        size_t used = 0;
        // Flow Com parsing is for the sensor port of versions 5 and 10; the text-model controls
        // for the sensor port of version 8 models other than 5.
        const bool flowCom = port == Port::Sensor && (cfg_.hardware == 5 || cfg_.hardware == 10);
        const bool textModel = port == Port::Sensor && cfg_.hardware == 8 && cfg_.modelCode != 5;
        if (flowCom) {
            used = parseFlowCom(p.buf, now, flush, what);
        } else if (port == Port::DC && cfg_.hardware == 9) {
            // Inverter texts: STX ... CR.
            const auto cr = std::find(p.buf.begin(), p.buf.end(), CR);
            if (p.buf[0] != STX) {
                used = 1;
                what = "noise";
            } else if (cr != p.buf.end()) {
                used = size_t(cr - p.buf.begin()) + 1;
                actInverter(std::string(p.buf.begin() + 1, cr), now, what);
            } else if (flush) {
                used = p.buf.size();
                what = "incomplete inverter text";
            }
        } else if (textModel && (p.buf[0] == LF || p.buf[0] == BEL)) {
            // LF stops the lines and issues a new key; BEL starts lines one interval from now.
            used = 1;
            if (p.buf[0] == LF) {
                streaming_ = false;
                // A fresh key every re-synchronisation, revealed by a run of
                // eight equal bytes (the program takes the key after six repeats).
                key_ = uint8_t(key_ * 5 + 0x1B);
                // The key steps as key x 5 + 0x1B modulo 256, so 0x55 becomes 0xC4. A key of 0
                // would leave lines unchanged by the XOR, and one equal to CR would send a run of
                // CR bytes, so both become 0x5A.
                if (key_ == 0 || key_ == CR)
                    key_ = 0x5A;
                queue(Port::Sensor, Bytes(8, key_), now);
                what = "re-synchronise, key " + hexByte(key_);
            } else {
                streaming_ = true;
                nextLine_ = now + cfg_.textLineInterval;
                what = "start lines";
            }
        } else if (port == Port::Swirl || port == Port::Tumble) {
            used = p.buf.size();
            what = "ignored";
        } else {
            used = parseCommand(port, p.buf, p.at, now, flush, what);
        }
        // 0 means the parser needs more bytes; they wait for the next receive or a flush.
        if (used == 0)
            break;
        // A parser may report more than is buffered, as the Companion flush case can, so the count
        // is capped before erasing.
        used = std::min(used, p.buf.size());
        log_.push_back({ p.at[0], port, Bytes(p.buf.begin(), p.buf.begin() + long(used)), what });
        p.buf.erase(p.buf.begin(), p.buf.begin() + long(used));
        p.at.erase(p.at.begin(), p.at.begin() + long(used));
        if (!p.buf.empty())
            p.firstAt = p.at[0];
    }
}

// Unknown or malformed input is dropped one byte at a time so a later STX can start a message.
size_t Device::parseFlowCom(const Bytes& b, double now, bool flush, std::string& what)
{
    if (b[0] != STX) {
        what = "noise";
        return 1;
    }
    if (b.size() < 2)
        return flush ? (what = "incomplete", 1) : 0;
    const uint8_t type = b[1];
    // Lengths by type: a 0x13 request is STX, type, ETX; CR (register write) and 5 (range or side)
    // carry two bytes, making 5; 16 (motor) carries one, making 4.
    size_t len = type == 0x13 ? 3 : (type == CR || type == 5) ? 5 : type == 16 ? 4 : 0;
    if (len == 0) {
        what = "unknown message";
        return 1;
    }
    if (b.size() < len)
        return flush ? (what = "incomplete", b.size()) : 0;
    if (b[len - 1] != ETX) {
        what = "bad message";
        return 1;
    }
    if (type == 0x13) {
        what = "request";
        sendFrame(now);
    } else if (type == CR) {
        const uint8_t r = b[2];
        regs_[r] = b[3];
        what = "register " + std::to_string(r) + " = " + std::to_string(b[3]);
        // Only the log notes a cleared bit 0x40 in register 0; the record state is not changed.
        if (r == 0 && !(b[3] & 0x40))
            what += " (record acknowledged)";
        // The setpoint is recomputed when the first register of its pair is written, from that
        // byte and the next; bytes 0x03 and 0xE8 give 1000 counts, 39.37 inches.
        if (r == reg::kSetpointCounts) {
            // Setpoint in counts of the depression channel: x 2.54 x 10^e.
            bench_.setSetpoint(registerWord(regs_, r) / 2.54 / 10.0);
            what += " (setpoint)";
        }
        if (r == reg::kRangeStatus) {
            std::string side;
            selectSide(b[3] & 1, side);
            what += " (" + side + ")";
        }
    } else if (type == 5) {
        // 'A' means 10 and digits their value; selectRange refuses anything outside 1 to 10.
        if (b[2] == 18)
            selectRange(b[3] == 'A' ? 10 : b[3] - '0', now, what);
        else if (b[2] == 4)
            selectSide(b[3] == '1', what);
        else
            what = "unknown message";
    } else {
        if (b[2] == '1') {
            bench_.startMotors();
            what = "motor start";
        } else {
            bench_.stopMotors();
            what = "motor stop";
        }
    }
    return len;
}

// Requests these versions accept only as two equal bytes in a row: S on 3, 4, 7, 8, 9, 11 and 12,
// C on 6, F on 8 and 12.
bool Device::pairedRequest(uint8_t cmd) const
{
    const int v = cfg_.hardware;
    if (cmd == 'S')
        return v == 3 || v == 4 || v == 7 || v == 9 || v == 11 || v == 12 || v == 8;
    if (cmd == 'C')
        return v == 6;
    if (cmd == 'F')
        return v == 12 || v == 8;
    return false;
}

int Device::arity(Port port, uint8_t cmd) const
{
    if (isMotorByte(cmd)) {
        if (cmd == 140)
            return 2;
        if (cmd == 138 || cmd == 139 || cmd == 141 || cmd == 0xE8 || cmd == 0xEC || cmd == 0xEF)
            return 1;
        return 0;
    }
    if (port == Port::Sensor && cfg_.hardware == 6) {
        if (cmd == 'D' || cmd == 'B' || cmd == 'H')
            return 4;
        if (cmd == 'G')
            return 2;
    }
    return 0;
}

// Returns the bytes taken, 0 to wait. Paired requests need two equal bytes, zero-argument commands
// act at once, and commands with arguments come either doubled or plain.
size_t Device::parseCommand(
    Port port, const Bytes& b, const std::vector<double>& at, double now, bool flush, std::string& what)
{
    const uint8_t cmd = b[0];
    Parser& p = parsers_[int(port)];
    if (port == Port::Sensor && pairedRequest(cmd)) {
        if (b.size() < 2) {
            if (flush) {
                what = std::string("lone ") + char(cmd) + " ignored";
                return 1;
            }
            return 0;
        }
        if (b[1] != cmd) {
            what = std::string("lone ") + char(cmd) + " ignored";
            return 1;
        }
        // With the 0.05 s window, an S at 1.00 and an S at 1.08 are not a pair.
        if (cfg_.hardware == 3 && cfg_.version3PairWindow > 0 && at[1] - at[0] > cfg_.version3PairWindow) {
            what = "second S too late";
            return 1; // the second may open a new pair
        }
        std::string dummy;
        act(port, cmd, {}, now, what);
        return 2;
    }
    const int k = arity(port, cmd);
    if (k == 0) {
        act(port, cmd, {}, now, what);
        // Versions 3, 4, 6, 7, 9 and 11, and the motor controller, get every
        // character twice; the others once, so a quick second request counts.
        const int v = cfg_.hardware;
        const bool doubled = port == Port::DC || v == 3 || v == 4 || v == 6 || v == 7 || v == 9 || v == 11;
        if (!doubled)
            return 1;
        // The repeat is swallowed only if it arrives within 0.25 s of this byte.
        p.haveSwallow = true;
        p.swallow = cmd;
        p.swallowUntil = at[0] + kRepeatWindow;
        return 1;
    }
    if (b.size() < 2)
        return flush ? (what = "incomplete", 1) : 0;
    const bool doubled = b[1] == cmd;
    Bytes args;
    if (doubled) {
        // Doubled form is the command pair plus each argument twice, keeping the first copy: D
        // with four arguments takes 10 bytes, arguments at 2, 4, 6 and 8.
        const size_t need = 2 + 2 * size_t(k);
        for (size_t i = 2; i + 1 < std::min(need, b.size() + 1); i += 2)
            args.push_back(b[i]);
        if (b.size() < need) {
            // The setup window's Companion setpoint is "B" with two bytes.
            if (flush && cmd == 'B' && args.size() >= 2) {
                // Six bytes, B B x x y y, make this form; with only five buffered, parse caps the
                // count.
                args.resize(2);
                act(port, cmd, args, now, what);
                return 6;
            }
            return flush ? (what = "incomplete", b.size()) : 0;
        }
        act(port, cmd, args, now, what);
        return need;
    }
    const size_t need = 1 + size_t(k);
    if (b.size() < need) {
        // On flush, the plain two-byte setpoint is B and two bytes.
        if (flush && cmd == 'B' && b.size() >= 3) {
            act(port, cmd, Bytes(b.begin() + 1, b.begin() + 3), now, what);
            return 3;
        }
        return flush ? (what = "incomplete", b.size()) : 0;
    }
    args.assign(b.begin() + 1, b.begin() + long(need));
    act(port, cmd, args, now, what);
    return need;
}

void Device::selectRange(int magnitude, double now, std::string& what)
{
    if (magnitude < 1 || magnitude > 10) {
        what = "bad range " + std::to_string(magnitude);
        return;
    }
    bench_.selectRange(magnitude);
    bench_.changeRangeUntil(now + cfg_.rangeChangeSeconds);
    what = "range " + std::to_string(magnitude);
}

void Device::selectSide(bool exhaust, std::string& what)
{
    bench_.setSide(exhaust ? -1 : 1);
    what = exhaust ? "exhaust" : "intake";
}

// Codes 0 to 7 close and 32 to 39 open by the same chunk table: 2 closes 10 steps and 34 opens 10.
void Device::valveChunk(uint8_t code)
{
    if (code < 8)
        bench_.commandSteps(-kChunk[code]);
    else
        bench_.commandSteps(kChunk[code - 32]);
}

// Request, acknowledge and motor commands come first on every version, then the Companion's sensor
// commands, then valve chunks, version 9's logged-only solvent codes and the remaining letters.
void Device::act(Port port, uint8_t cmd, const Bytes& args, double now, std::string& what)
{
    auto nib = [&](size_t i) { return args[i] & 0x0F; };
    switch (cmd) {
    case 'S':
    case 'C':
        what = "request";
        if (port == Port::Sensor)
            sendFrame(now);
        return;
    case 'F':
        if (cfg_.hardware == 6)
            break; // the exhaust side there
        what = "acknowledge";
        recordShown_ = false;
        recordPending_ = false;
        return;
    case 129:
        bench_.startMotors();
        what = "motor start";
        return;
    case 130:
        bench_.stopMotors();
        what = "motor stop";
        return;
    case 142:
        bench_.setPowerMode(true);
        what = "power-level mode";
        return;
    case 143:
        bench_.setPowerMode(false);
        what = "setpoint mode";
        return;
    case 140: {
        // Six bits in the first byte plus 64 per step of the second above 192: 0x45 and 0xC1 give
        // 5 + 64 = 69, power level 3.45 percent or setpoint 6.9.
        const int c = (args[0] & 63) + 64 * (int(args[1]) - 192);
        if (bench_.powerMode()) {
            bench_.setPowerLevel(c / 1999.0 * 100.0);
            what = "power level " + std::to_string(c);
        } else {
            bench_.setSetpoint(c / 10.0);
            bench_.setPowerMode(false);
            what = "setpoint " + std::to_string(c);
        }
        return;
    }
    case 138:
    case 0xE8:
        what = "P gain " + std::to_string(int(args[0]) - 172);
        return;
    case 139:
    case 0xEF:
        what = "Y gain " + std::to_string(int(args[0]) - 175);
        return;
    case 141:
    case 0xEC:
        what = "D gain " + std::to_string(int(args[0]) - 155);
        return;
    default:
        break;
    }
    if (cfg_.hardware == 6 && port == Port::Sensor) {
        switch (cmd) {
        case 'A':
            bench_.startMotors();
            what = "motor start";
            return;
        case 64:
            bench_.stopMotors();
            what = "motor stop";
            return;
        case 'D': {
            // 'D' '3' '4' '0' '7' writes 7 to register 52; only low nibbles count.
            const int r = (nib(0) << 4) | nib(1);
            regs_[r] = uint8_t((nib(2) << 4) | nib(3));
            what = "register " + std::to_string(r) + " = " + std::to_string(regs_[r]);
            if (r == reg::kRangeStatus) {
                std::string side;
                selectSide(regs_[r] & 1, side);
                what += " (" + side + ")";
            }
            return;
        }
        case 'G': {
            const int c = (nib(0) << 4) | nib(1);
            // In mode 5 the nibble pair is a character, '1' to '9' or 'A' for 10: nibbles 4 and 1
            // give 'A'.
            const int n = cfg_.electronicsMode == 5 ? (c == 'A' ? 10 : c - '0') : c;
            selectRange(n, now, what);
            return;
        }
        case 'E':
        case 'F':
            selectSide(cmd == 'F', what);
            return;
        case 'B': {
            // Two bytes are low byte first; four nibbles form 16 bits. 1000 counts give 39.37
            // inches.
            const int v = args.size() == 2 ? args[0] + 256 * args[1]
                                           : (nib(0) << 12) | (nib(1) << 8) | (nib(2) << 4) | nib(3);
            bench_.setSetpoint(v / 2.54 / 10.0);
            what = "setpoint counts " + std::to_string(v);
            return;
        }
        case 'H':
            what = "setpoint fraction";
            return;
        default:
            break;
        }
    }
    // Valve actuator.
    if (cmd < 8 || (cmd >= 32 && cmd < 40)) {
        valveChunk(cmd);
        what = std::string(cmd < 8 ? "close " : "open ") + std::to_string(kChunk[cmd & 7]) + " steps";
        return;
    }
    if (cfg_.hardware == 9 && ((cmd >= 16 && cmd < 24) || (cmd >= 48 && cmd < 56))) {
        what = std::string(cmd < 24 ? "solvent close " : "solvent open ") + std::to_string(kChunk[cmd & 7]);
        return;
    }
    switch (cmd) {
    case 'X':
        bench_.commandSteps(1000);
        what = "open 1000 steps";
        return;
    case 'Y':
        bench_.commandSteps(-1000);
        what = "close 1000 steps";
        return;
    case 'T':
        bench_.stopValve();
        what = "stop valve";
        return;
    case 'U':
        what = "end of automatic test";
        return;
    case 'O':
        what = "leave";
        return;
    case 'V':
        // These letters change the configuration, so later frames are encoded with them.
        cfg_.dlgKind = 1;
        what = "dial format A";
        return;
    case 'W':
        cfg_.dlgKind = 2;
        what = "dial format B";
        return;
    case 'M':
        cfg_.swirlInFrame = true;
        cfg_.tumbleInFrame = false;
        what = "swirl in frame";
        return;
    case 'N':
        cfg_.tumbleInFrame = true;
        cfg_.swirlInFrame = false;
        what = "tumble in frame";
        return;
    default:
        what = "unknown " + hexByte(cmd);
        return;
    }
}

void Device::actInverter(const std::string& text, double now, std::string& what)
{
    // prefix (2) + body + check (2 hex digits of the XOR of prefix and body).
    if (text.size() < 4) {
        what = "short inverter text";
        return;
    }
    // The check XORs all but the last two characters: FF001 gives 0x31, so the text is FF00131.
    const std::string payload = text.substr(0, text.size() - 2);
    uint8_t x = 0;
    for (char c : payload)
        x ^= uint8_t(c);
    if (text.substr(text.size() - 2) != hexByte(x)) {
        what = "inverter text with a bad check";
        return;
    }
    if (payload == "FF001") {
        bench_.startMotors();
        what = "inverter start";
    } else if (payload == "FF000") {
        bench_.stopMotors();
        what = "inverter stop";
    } else if (payload.rfind("0107A0710000000", 0) == 0 && payload.size() == 16) {
        solventMode_ = payload[15] == '0';
        bench_.setPowerMode(solventMode_);
        what = solventMode_ ? "inverter power-level mode" : "inverter setpoint mode";
    } else if (payload.rfind("0101", 0) == 0 && payload.size() == 10) {
        // 0101 then six digits: 000360 gives power level 6 or setpoint 10.
        const int v = std::atoi(payload.substr(4).c_str());
        if (bench_.powerMode())
            bench_.setPowerLevel(v / 60.0);
        else
            bench_.setSetpoint(v / 36.0);
        what = "inverter value " + std::to_string(v);
    } else {
        what = "inverter text " + payload;
    }
    // Every text that passes the length and check tests is answered with STX, '0', '1', the two
    // status strings, six '0' and CR, 14 bytes.
    Bytes reply { STX, '0', '1', uint8_t(invA_[0]), uint8_t(invA_[1]), uint8_t(invB_[0]), uint8_t(invB_[1]) };
    reply.insert(reply.end(), 6, uint8_t('0'));
    reply.push_back(CR);
    queue(Port::DC, reply, now);
}

} // namespace benchsim
