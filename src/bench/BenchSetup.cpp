/*
 * Supplies the bench setup window's checks and conversions: whole-number and gain parsing, swirl
 * port numbering, motor start and stop bytes, and moving cursor lines across a unit change.
 * BenchSetupSession takes copies of the program's state at opening and keeps its own bench table.
 * The box-leave methods write straight into the held sensor calibration. ok() writes both files
 * before it changes anything else, and cancel() puts the opening copies back. SensorMonitor paces
 * the sensor frame requests with a tick counter and averages the frames it receives in a ring.
 */
#include "bench/BenchSetup.h"

#include "bench/SensorCalibrationFile.h"
#include "bench/SensorConversions.h"
#include "core/IniFile.h"
#include "model/NumberFormat.h"

#include <algorithm>
#include <cmath>

namespace parvane::bench {

namespace {

// Rejects text that is no number, not finite or larger than 1e9 in size, so the int conversion
// cannot overflow; rounds to the nearest whole number, half away from zero, so "2.5" gives 3.
std::optional<int> wholeNumber(const QString& typed)
{
    const auto v = profile::parseNumber(typed.trimmed());
    if (!v || !std::isfinite(*v) || std::abs(*v) > 1e9)
        return std::nullopt;
    return int(std::lround(*v));
}

// Fields held as floats in the calibration; every other CalField is a count, reached through
// calCount.
bool realField(CalField f)
{
    switch (f) {
    case CalField::DeprHiReal:
    case CalField::FlowHiReal:
    case CalField::PitotHiReal:
    case CalField::AuxLoReal:
    case CalField::AuxHiReal:
    case CalField::Temp1Adjust:
    case CalField::Temp2Adjust:
    case CalField::Aux2HiReal:
    case CalField::Aux2LoReal:
    case CalField::RHHiReal:
    case CalField::RHLoReal:
        return true;
    default:
        return false;
    }
}

// Full-scale values divide every reading of their channel.
bool fullScale(CalField f)
{
    return f == CalField::DeprHiReal || f == CalField::FlowHiReal || f == CalField::PitotHiReal;
}

} // namespace

// Inverse of the mapping in storePorts: a stored 9 gives port 5 and 260 gives port 256; 4..8 and
// anything else give nullopt, shown as "None".
std::optional<int> swirlPortNumber(int32_t swirlPort)
{
    if (swirlPort >= 0 && swirlPort <= 3)
        return swirlPort + 1;
    if (swirlPort >= 9 && swirlPort <= 260)
        return swirlPort - 4;
    return std::nullopt;
}

bool flowReadsInches(int32_t k)
{
    return (k >= 31 && k <= 33) || k == 40 || k == 50 || k == 90 || k == 110;
}

GainRange gainRange(Gain g)
{
    switch (g) {
    case Gain::P:
        return { 20, 83 };
    case Gain::D:
        return { 37, 99 };
    case Gain::Y:
        return { 17, 77 };
    }
    // Reached only for a Gain value outside the enumerators; checkGain then refuses every input
    // except 0.
    return { 0, 0 };
}

QString gainRangeText(Gain g)
{
    const GainRange r = gainRange(g);
    return QStringLiteral("Valid Range is %1 to %2").arg(r.lo).arg(r.hi);
}

// "50" for Gain::D lies in 37..99 and gives 50; "30" for D, "abc" or "1e12" give nullopt.
std::optional<int16_t> checkGain(Gain g, const QString& typed)
{
    const auto v = wholeNumber(typed);
    const GainRange r = gainRange(g);
    if (!v || *v < r.lo || *v > r.hi)
        return std::nullopt;
    return int16_t(*v);
}

// fine wins over rounded, so both boxes checked give 0.
int32_t resolutionOf(bool fine, bool rounded)
{
    return fine ? 0 : rounded ? 2 : 1;
}

// The level is clamped to 0..100 and scaled to 0..1999, then sent after byte 140 as two bytes: the
// low 6 bits ORed with 0xC0, then 192 plus the upper bits. For level 50: 999.5 rounds to 1000,
// 1000 & 63 = 40 gives 232, and 1000 / 64 = 15 gives 207.
QByteArray powerLevelCommand(float level)
{
    const int c = level > 100 ? 1999 : level < 0 ? 0 : int(std::lround(level / 100 * 1999));
    QByteArray b;
    b += char(140);
    b += char(0xC0 | (c & 63));
    b += char(192 + c / 64);
    return b;
}

bool motorsOnElectronics(int hardwareVer)
{
    return keepsOwnCalibration(hardwareVer);
}

// Versions 5 and 6 take their own start frames and ignore the gains. Any other version gets the
// three gain commands, the power level and a closing byte 129. Note that this may reset the gains
// in the caller's calibration.
QByteArray motorStartBytes(SensorCalibration& cal, float powerLevel, float setpoint, int depressionDecimals)
{
    const int v = effectiveVersion(cal.HardwareVer);
    if (v == 5)
        return QByteArray("\x02\x10"
                          "1\x03");
    if (v == 6) {
        // The setpoint is scaled by 2.54 and by 10^decimals, then sent low byte first between 'B'
        // and 'A'. For setpoint 10 with 1 decimal, 254 gives the bytes 0xFE, 0x00.
        const long n = std::lround(setpoint * 2.54 * std::pow(10.0, depressionDecimals));
        return QByteArray("B") + char(n & 0xFF) + char((n >> 8) & 0xFF) + 'A';
    }
    // A single out-of-range gain resets all three, and this writes into `cal` itself, so the reset
    // gains stay in the caller's calibration.
    if (!checkGain(Gain::P, QString::number(cal.PGain)) || !checkGain(Gain::D, QString::number(cal.DGain))
        || !checkGain(Gain::Y, QString::number(cal.YGain))) {
        cal.PGain = 82;
        cal.DGain = 45;
        cal.YGain = 42;
    }
    QByteArray b;
    b += char(138);
    // Each gain follows its command byte as the gain plus a fixed offset; the checked ranges keep
    // every sum below 256 (for example P 83 + 172 = 255).
    b += char(cal.PGain + 172);
    b += char(141);
    b += char(cal.DGain + 155);
    b += char(139);
    b += char(cal.YGain + 175);
    b += char(142);
    b += powerLevelCommand(powerLevel);
    b += char(129);
    return b;
}

QByteArray motorStopBytes(int hardwareVer)
{
    const int v = effectiveVersion(hardwareVer);
    if (v == 5)
        return QByteArray("\x02\x10"
                          "0\x03");
    if (v == 6)
        return QByteArray(1, char(64));
    return QByteArray("\x82\x8f");
}

// Each of the four lines is read back from display in the old units into stored units for this x
// mode, then shown again in the new units, so it keeps its physical place. X modes other than
// lift, depression, curtain area and flow need no conversion and are returned unchanged.
CursorLines rescaleCursor(const CursorLines& c, int32_t xMode, const Units& from, const Units& to)
{
    if (xMode != kXLift && xMode != kXDepression && xMode != kXCurtainArea && xMode != kXFlow)
        return c;
    auto move = [&](float v) { return to.XValueToDisplay(from.XValueFromDisplay(v, xMode), xMode); };
    CursorLines r = c;
    r.LftLine = move(c.LftLine);
    r.RhtLine = move(c.RhtLine);
    r.VLine = move(c.VLine);
    r.RefLine = move(c.RefLine);
    return r;
}

// The opening copies must be taken before any box can change the state, because cancel() puts back
// exactly these.
BenchSetupSession::BenchSetupSession(
    AppState& st, SensorCalibration& cal, ActiveBench& active, const QString& benchPath)
    : st_(st)
    , cal_(cal)
    , active_(active)
    , benchPath_(benchPath)
{
    const ProjectSettings& p = st.project;
    opening_ = { st.ActiveBenchID, active, st.ambient, st.units, cal, p.DspIntv, p.TempDec, p.FlwDec,
        p.DprDec, p.DprPLv, st.targetDepression, st.sensorDelay };
    // The active bench read from the file goes into a scratch value, so the caller's active bench
    // is left as it is.
    ActiveBench scratch;
    read_ = ReadBenchCalFromFile(benchPath, table_, scratch);
    if (!read_.problem.isEmpty()) {
        // An unreadable file: the defaults serve, and the active row as in use.
        for (int i = 0; i < kDefaultBenchRows; ++i)
            table_.rows[size_t(i)] = defaultBenchCalRow(BenchIDNo(i));
    }
    // The caller's active bench takes precedence, then the state's bench ID; when neither has a
    // row, kind 2 is shown.
    chosenKind = BenchIndexOf(active.ActiveBenchID) >= 0 ? active.ActiveBenchID
        : BenchIndexOf(st.ActiveBenchID) >= 0            ? st.ActiveBenchID
                                                         : 2;
    // When the file has no row for the chosen kind, that row is filled from the active bench
    // calibration, so the page shows what is in use rather than defaults.
    if (!read_.found && chosenIndex() >= 0)
        table_.rows[size_t(chosenIndex())] = active.ActiveBenchCal;
    shownUnits = st.units;

    // Ports as stored; a source without a port number shows "None" and is
    // kept unless the operator picks a port.
    const int sensor = cal.SensorPort >= 0 && cal.SensorPort <= 255 ? cal.SensorPort : 0;
    // A stored sensor port outside 0..255 is shown as port 1.
    sensorPort.text = QString::number(sensor + 1);
    if (const auto n = swirlPortNumber(cal.SwirlPort))
        swirlPort.text = QString::number(*n);
    else
        swirlPort.none = true;
    // The DC port box shows a number only when DCVer is 1; an out-of-range stored port is shown as
    // 4.
    const int dc = cal.DCPort >= 0 && cal.DCPort <= 255 ? cal.DCPort : 3;
    if (cal.DCVer == 1)
        dcPort.text = QString::number(dc + 1);
    else
        dcPort.none = true;
    // `stored` is the text at opening; portLeft restores it after a refusal and compares against
    // it to decide `touched`.
    for (PortBox* b : { &sensorPort, &swirlPort, &dcPort })
        b->stored = b->text;
}

// "07" is accepted and normalised to "7". Once `touched` is set, it stays set even if the operator
// types the opening value back.
bool BenchSetupSession::portLeft(PortBox& box, const QString& typed)
{
    const auto n = wholeNumber(typed);
    if (!n || *n < 1 || *n > 256) {
        box.text = box.stored;
        return false;
    }
    box.touched = box.touched || QString::number(*n) != box.stored;
    box.text = QString::number(*n);
    return true;
}

// Only a real change of the check marks the box as touched, so setting the same state again leaves
// storePorts skipping it.
void BenchSetupSession::setNone(PortBox& box, bool none)
{
    if (box.none != none)
        box.touched = true;
    box.none = none;
}

// Any field that is not listed falls to Temp2Adjust; callers pass only fields for which realField
// is true.
float& BenchSetupSession::calReal(CalField f)
{
    switch (f) {
    case CalField::DeprHiReal:
        return cal_.DeprHiReal;
    case CalField::FlowHiReal:
        return cal_.FlowHiReal;
    case CalField::PitotHiReal:
        return cal_.PitotHiReal;
    case CalField::AuxLoReal:
        return cal_.AuxLoReal;
    case CalField::AuxHiReal:
        return cal_.AuxHiReal;
    case CalField::Temp1Adjust:
        return cal_.Temp1Adjust;
    case CalField::Aux2HiReal:
        return cal_.Aux2HiReal;
    case CalField::Aux2LoReal:
        return cal_.Aux2LoReal;
    case CalField::RHHiReal:
        return cal_.RHHiReal;
    case CalField::RHLoReal:
        return cal_.RHLoReal;
    default:
        return cal_.Temp2Adjust;
    }
}

// Returns nullptr for the real fields; calText and calLeft dereference the result only when
// realField is false.
int32_t* BenchSetupSession::calCount(CalField f)
{
    switch (f) {
    case CalField::DeprLowCount:
        return &cal_.DeprLowCount;
    case CalField::DeprHiCount:
        return &cal_.DeprHiCount;
    case CalField::FlowLowCount:
        return &cal_.FlowLowCount;
    case CalField::FlowHiCount:
        return &cal_.FlowHiCount;
    case CalField::PitotLowCount:
        return &cal_.PitotLowCount;
    case CalField::PitotHiCount:
        return &cal_.PitotHiCount;
    case CalField::AuxLowCount:
        return &cal_.AuxLowCount;
    case CalField::AuxHiCount:
        return &cal_.AuxHiCount;
    case CalField::Aux2LowCount:
        return &cal_.Aux2LowCount;
    case CalField::Aux2HiCount:
        return &cal_.Aux2HiCount;
    case CalField::RHLowCount:
        return &cal_.RHLowCount;
    case CalField::RHHiCount:
        return &cal_.RHHiCount;
    case CalField::Probe1TCal:
        return &cal_.Probe1.TCalCount;
    case CalField::Probe2TCal:
        return &cal_.Probe2.TCalCount;
    case CalField::Probe1RCal:
        return &cal_.Probe1.RCalCount;
    case CalField::Probe2RCal:
        return &cal_.Probe2.RCalCount;
    default:
        return nullptr;
    }
}

QString BenchSetupSession::calText(CalField f) const
{
    // The accessors are non-const and hand out references, so the const object is cast; nothing is
    // written here.
    auto& self = const_cast<BenchSetupSession&>(*this);
    const Units& u = st_.units;
    if (!realField(f))
        return FormatFixed(*self.calCount(f), 5, 0);
    const float v = self.calReal(f);
    switch (f) {
    case CalField::DeprHiReal:
    case CalField::PitotHiReal:
        return FormatFixed(u.depressionToDisplay(v), 3, u.fullMetric() ? 1 : 2);
    case CalField::FlowHiReal:
        // Only bench kinds whose flow reading is a height convert the flow full scale as a length;
        // the others show it unconverted, as a percentage.
        if (flowReadsInches(BaseBenchKind(chosenKind)))
            return FormatFixed(u.lengthToDisplay(v), 3, u.metric() ? 1 : 3);
        return FormatFixed(v, 3, 2);
    case CalField::Temp1Adjust:
    case CalField::Temp2Adjust:
        return FormatFixed(u.temperatureDifferenceToDisplay(v), 2, 1);
    default:
        return FormatFixed(v, 3, 2);
    }
}

// Accepts the same numbers as wholeNumber. A refused value leaves the calibration unchanged.
bool BenchSetupSession::calLeft(CalField f, const QString& typed)
{
    const auto v = profile::parseNumber(typed.trimmed());
    if (!v || !std::isfinite(*v) || std::abs(*v) > 1e9)
        return false;
    if (!realField(f)) {
        *calCount(f) = int32_t(std::lround(*v));
        return true;
    }
    // A zero full-scale value is refused, because each reading of the channel is divided by it.
    if (fullScale(f) && *v == 0)
        return false;
    const Units& u = st_.units;
    const float shown = float(*v);
    switch (f) {
    case CalField::DeprHiReal:
    case CalField::PitotHiReal:
        calReal(f) = u.depressionFromDisplay(shown);
        break;
    case CalField::FlowHiReal:
        // Uses the same kind test as calText, so a value stored here shows again with the same
        // value.
        calReal(f) = flowReadsInches(BaseBenchKind(chosenKind)) ? u.lengthFromDisplay(shown) : shown;
        break;
    case CalField::Temp1Adjust:
    case CalField::Temp2Adjust:
        calReal(f) = u.temperatureDifferenceFromDisplay(shown);
        break;
    default:
        calReal(f) = shown;
    }
    return true;
}

// The gain is written only after checkGain accepts it, so a refused value leaves the stored gain
// unchanged.
bool BenchSetupSession::gainLeft(Gain g, const QString& typed)
{
    const auto v = checkGain(g, typed);
    if (!v)
        return false;
    (g == Gain::P ? cal_.PGain : g == Gain::D ? cal_.DGain : cal_.YGain) = *v;
    return true;
}

void BenchSetupSession::applyShownUnits()
{
    st_.units = shownUnits;
}

// Only boxes marked touched are written, so an OK that changes only the units keeps the stored
// ports, DCVer and swirl source.
void BenchSetupSession::storePorts()
{
    if (sensorPort.touched)
        if (auto n = wholeNumber(sensorPort.text); n && *n >= 1 && *n <= 256)
            cal_.SensorPort = int16_t(*n - 1);
    if (swirlPort.touched) {
        const auto n = swirlPort.none ? std::nullopt : wholeNumber(swirlPort.text);
        // Ports 1..4 are stored as 0..3 and ports 5..256 as 9..260; for example, port 5 becomes 9.
        // "None" or an invalid number stores 8, which swirlPortNumber reads as no serial port.
        if (n && *n >= 1 && *n <= 4)
            cal_.SwirlPort = *n - 1;
        else if (n && *n >= 5 && *n <= 256)
            cal_.SwirlPort = *n + 4;
        else
            cal_.SwirlPort = 8;
    }
    if (dcPort.touched) {
        const auto n = dcPort.none ? std::nullopt : wholeNumber(dcPort.text);
        // A valid number switches DCVer to 1. "None" or bad text sets DCVer to 0 and keeps the old
        // DCPort value.
        if (n && *n >= 1 && *n <= 256) {
            cal_.DCVer = 1;
            cal_.DCPort = int16_t(*n - 1);
        } else {
            cal_.DCVer = 0;
        }
    }
}

bool BenchSetupSession::ok(const QString& calPath, QString* error)
{
    auto failed = [&](const QString& text) {
        if (error)
            *error = text;
        return false;
    };
    // Files first, so a refusal changes nothing the program holds.
    SensorCalibration cal = cal_;
    // storePorts writes into cal_, so the copy is swapped in, updated with the ports and swapped
    // back. `cal` then holds the new ports, and cal_ is unchanged until both files are written.
    std::swap(cal, cal_);
    storePorts();
    std::swap(cal, cal_);

    ActiveBench active = active_;
    active.ActiveBenchID = chosenKind;
    db::Notices notices;
    if (!SaveInputsToFile(benchPath_, table_, active, notices))
        return failed(notices.empty() ? QStringLiteral("The bench calibration could not be written.")
                                      : notices.front().text);
    // This runs only after the bench table has been saved, so a failure here leaves that file
    // already written while the program's state is unchanged.
    const SensorCalFileResult written = SensorCalibrationRW(calPath, false, false, cal);
    if (!written.ok)
        return failed(written.warning.isEmpty()
                ? QStringLiteral("The sensor calibration could not be written to ") + calPath
                : written.warning);

    cal_ = cal;
    active_ = active;
    // The state keeps the base kind, while the active bench file keeps the kind with any set
    // offset added.
    st_.ActiveBenchID = BaseBenchKind(chosenKind);
    // The comparison is with the units at opening, so cursor lines and item names are converted
    // once, even after applyShownUnits has already set st_.units.
    if (shownUnits.UnitSystem != opening_.units.UnitSystem) {
        st_.project.cursor
            = rescaleCursor(st_.project.cursor, st_.project.XScale, opening_.units, shownUnits);
        RenameItemsForUnit(st_.items, shownUnits.FlowUnitWord());
    }
    st_.units = shownUnits;
    return true;
}

// Puts back each value copied at opening. The bench table held by the session is not written.
void BenchSetupSession::cancel()
{
    st_.ActiveBenchID = opening_.ActiveBenchID;
    active_ = opening_.active;
    st_.ambient = opening_.ambient;
    st_.units = opening_.units;
    cal_ = opening_.cal;
    ProjectSettings& p = st_.project;
    p.DspIntv = opening_.DspIntv;
    p.TempDec = opening_.TempDec;
    p.FlwDec = opening_.FlwDec;
    p.DprDec = opening_.DprDec;
    p.DprPLv = opening_.DprPLv;
    st_.targetDepression = opening_.targetDepression;
    st_.sensorDelay = opening_.sensorDelay;
}

SensorMonitor::SensorMonitor(int hardwareVer)
    : version_(effectiveVersion(hardwareVer))
{
}

// The count a received frame starts from: the next request follows after 21 minus this many ticks.
// For example, 16 gives 5 ticks, 18 gives 3, and version 5's 0 gives the full 21.
int SensorMonitor::presetFor(int hardwareVer)
{
    switch (effectiveVersion(hardwareVer)) {
    case 2:
        return 10;
    case 3:
    case 6:
    case 8:
        return 16;
    case 5:
        return 0;
    default:
        return 18;
    }
}

bool SensorMonitor::tick()
{
    // The count is raised before the test, so from 0 the 21st call returns true and resets the
    // count.
    if (++count_ < kRequestTick)
        return false;
    count_ = 0;
    return true;
}

void SensorMonitor::frame(const SensorReadings& r)
{
    // A reply presets the count by version, which moves the next request earlier.
    count_ = presetFor(version_);
    last_ = r;
    // Electronics that keep their own calibration are shown frame by frame, without averaging.
    if (keepsOwnCalibration(version_))
        return;
    ring_[size_t(next_)] = { r.Depression, double(r.DepressionCount), r.FlowReading, double(r.FlowCount),
        r.Pitot, double(r.PitotCount), r.AuxCount, r.Temperature1, r.Temperature2 };
    // The ring overwrites the oldest sample once nine have been received; `samples_` stops at
    // kRing.
    next_ = (next_ + 1) % kRing;
    samples_ = std::min(samples_ + 1, kRing);
}

double SensorMonitor::mean(Channel c) const
{
    if (keepsOwnCalibration(version_)) {
        const SensorReadings& r = last_;
        const std::array<double, kChannels> v { r.Depression, double(r.DepressionCount), r.FlowReading,
            double(r.FlowCount), r.Pitot, double(r.PitotCount), r.AuxCount, r.Temperature1, r.Temperature2 };
        return v[size_t(c)];
    }
    // Before the first frame every mean is 0.
    if (samples_ == 0)
        return 0;
    double sum = 0;
    // Until the ring is full, the filled slots are 0..samples_-1, so the mean covers only received
    // frames; with three frames it sums three and divides by 3.
    for (int i = 0; i < samples_; ++i)
        sum += ring_[size_t(i)][size_t(c)];
    return sum / samples_;
}

SensorMonitor::Texts SensorMonitor::texts(
    const SensorCalibration& cal, const Units& u, int32_t baseBenchKind) const
{
    Texts t;
    // Count channels are shown as the rounded mean with no decimals.
    auto count = [&](Channel c) { return FormatFixed(std::round(mean(c)), 5, 0); };
    t.values[Depression] = FormatFixed(u.depressionToDisplay(float(mean(Depression))), 3, 2);
    t.values[DeprCount] = count(DeprCount);
    const float flow = float(mean(FlowReading));
    t.values[FlowReading] = flowReadsInches(baseBenchKind) ? FormatFixed(u.lengthToDisplay(flow), 3, 2)
                                                           : FormatFixed(flow, 3, 2);
    t.values[FlowCount] = count(FlowCount);
    t.values[Pitot] = FormatFixed(u.depressionToDisplay(float(mean(Pitot))), 3, 1);
    t.values[PitotCount] = count(PitotCount);
    t.values[AuxCount] = count(AuxCount);
    t.values[Temp1] = FormatFixed(u.temperatureToDisplay(float(mean(Temp1))), 3, 1);
    t.values[Temp2] = FormatFixed(u.temperatureToDisplay(float(mean(Temp2))), 3, 1);
    // The rounded mean of the aux count goes through CountToValue2 with the aux calibration counts
    // and reals.
    t.aux = FormatFixed(CountToValue2(std::round(mean(AuxCount)), cal.AuxHiCount, cal.AuxLowCount,
                            cal.AuxHiReal, cal.AuxLoReal),
        3, 2);
    return t;
}

} // namespace parvane::bench
