/*
 * Reads and writes the sensor calibration as a private-profile file by walking one table of key
 * definitions, each tying a key name and a value type to a member of SensorCalibration through an
 * accessor. Reading checks the identification purpose, fills a copy key by key with defaults for
 * missing keys, derives DCVer when it is out of range, recomputes the temperature bridge for some
 * versions and only then replaces the caller's record. Writing loads any existing file, writes
 * both sections with only the non-default values, saves, and then recomputes the bridge in memory.
 * The start-up path picks the file to read and, when the read fails, moves an unusable file aside
 * and writes the defaults in its place.
 */
#include "bench/SensorCalibrationFile.h"

#include "bench/SensorConversions.h"
#include "core/AppContext.h"
#include "core/IniFile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <optional>

namespace parvane {
namespace {

// The section names and the purpose string are compared exactly, so a file whose Purpose differs
// in any character is rejected.
const QString kIdentification = QStringLiteral("IDENTIFICATION");
const QString kCalibrationData = QStringLiteral("CALIBRATION DATA");
const QString kPurpose = QStringLiteral("Tarvik Sensor Calibration File");

// The storage type of a field: Long is int32_t, Single is float and Int is int16_t. fieldValue,
// setField and convert all switch on it, so a key's type must match the member that PV_FIELD
// points at.
enum class KeyType { Long, Single, Int };

// One key of the format. field returns the member's address inside whatever record it is given, so
// one definition serves both the record being read into and a scratch record.
struct KeyDef {
    const char* key;
    KeyType type;
    void* (*field)(SensorCalibration&);
    // Where the key's default is not the fresh record's value: the default
    // when reading and the value left out when writing.
    std::optional<double> readDefault = std::nullopt;
    std::optional<double> writeDefault = std::nullopt;
};

// A captureless lambda converts to the plain function pointer that KeyDef::field needs, and taking
// the member's address also works for nested members such as Probe1.BrRes.
#define PV_FIELD(member) [](SensorCalibration& c) -> void* { return &c.member; }

// The whole format, in file order ("HasDC" and "DCVer" follow it).
const KeyDef kKeys[] = {
    { "Depression Low Count", KeyType::Long, PV_FIELD(DeprLowCount) },
    { "Depression Hi Count", KeyType::Long, PV_FIELD(DeprHiCount) },
    { "Depression Hi Real", KeyType::Single, PV_FIELD(DeprHiReal) },
    { "Flow Low Count", KeyType::Long, PV_FIELD(FlowLowCount) },
    { "Flow Hi Count", KeyType::Long, PV_FIELD(FlowHiCount) },
    { "Flow Hi Real", KeyType::Single, PV_FIELD(FlowHiReal) },
    { "Pitot Low Count", KeyType::Long, PV_FIELD(PitotLowCount) },
    { "Pitot Hi Count", KeyType::Long, PV_FIELD(PitotHiCount) },
    { "Pitot Hi Real", KeyType::Single, PV_FIELD(PitotHiReal) },
    { "Aux Low Count", KeyType::Long, PV_FIELD(AuxLowCount) },
    { "Aux Hi Count", KeyType::Long, PV_FIELD(AuxHiCount) },
    { "Aux Lo Real", KeyType::Single, PV_FIELD(AuxLoReal) },
    { "Aux Hi Real", KeyType::Single, PV_FIELD(AuxHiReal) },
    { "Aux2 Low Count", KeyType::Long, PV_FIELD(Aux2LowCount) },
    { "Aux2 Hi Count", KeyType::Long, PV_FIELD(Aux2HiCount) },
    { "Aux2 Lo Real", KeyType::Single, PV_FIELD(Aux2LoReal) },
    { "Aux2 Hi Real", KeyType::Single, PV_FIELD(Aux2HiReal) },
    { "RH Low Count", KeyType::Long, PV_FIELD(RHLowCount) },
    { "RH Hi Count", KeyType::Long, PV_FIELD(RHHiCount) },
    { "RH Lo Real", KeyType::Single, PV_FIELD(RHLoReal) },
    { "RH Hi Real", KeyType::Single, PV_FIELD(RHHiReal) },
    { "Temperature 1 Adjust", KeyType::Single, PV_FIELD(Temp1Adjust) },
    { "Temperature 2 Adjust", KeyType::Single, PV_FIELD(Temp2Adjust) },
    { "Temperature 1 Kind", KeyType::Long, PV_FIELD(Temp1Kind) },
    { "Temperature 2 Kind", KeyType::Long, PV_FIELD(Temp2Kind) },
    { "DLG Kind", KeyType::Long, PV_FIELD(DLGKind) },
    { "T Cal Resistor", KeyType::Single, PV_FIELD(TCalResistor) },
    { "R Cal Resistor", KeyType::Single, PV_FIELD(RCalResistor) },
    { "BrRes1", KeyType::Single, PV_FIELD(Probe1.BrRes) },
    { "BrRes2", KeyType::Single, PV_FIELD(Probe2.BrRes) },
    { "T1 Cal Count", KeyType::Long, PV_FIELD(Probe1.TCalCount) },
    { "T2 Cal Count", KeyType::Long, PV_FIELD(Probe2.TCalCount) },
    { "R1 Cal Count", KeyType::Long, PV_FIELD(Probe1.RCalCount) },
    { "R2 Cal Count", KeyType::Long, PV_FIELD(Probe2.RCalCount) },
    { "RtdGain1", KeyType::Single, PV_FIELD(Probe1.RtdGain) },
    { "RtdGain2", KeyType::Single, PV_FIELD(Probe2.RtdGain) },
    { "BrRatio1", KeyType::Single, PV_FIELD(Probe1.BrRatio) },
    { "BrRatio2", KeyType::Single, PV_FIELD(Probe2.BrRatio) },
    { "P Gain", KeyType::Int, PV_FIELD(PGain) },
    { "D Gain", KeyType::Int, PV_FIELD(DGain) },
    { "Y Gain", KeyType::Int, PV_FIELD(YGain) },
    // A file without these keys means port 1 (0-based 0) and version 11.
    { "Sensor Port", KeyType::Int, PV_FIELD(SensorPort), 0.0, 0.0 },
    { "Swirl Port", KeyType::Long, PV_FIELD(SwirlPort) },
    { "DC Port", KeyType::Int, PV_FIELD(DCPort) },
    { "Tmb Port", KeyType::Int, PV_FIELD(TmbPort) },
    { "HardwareVer", KeyType::Long, PV_FIELD(HardwareVer), 11.0, 11.0 },
};
// When absent, DCVer reads as 99, which is outside 0..2 and so makes sensorCalibrationFromIni
// derive it from HasDC; a value of 0 is left out when writing.
const KeyDef kDCVer = { "DCVer", KeyType::Long, PV_FIELD(DCVer), 99.0, 0.0 };
// These keys are kept out of kKeys so that they are read and written after DCVer, as the last
// keys.
const KeyDef kStabilizeTime = { "Stabilize Time", KeyType::Single, PV_FIELD(StabilizeTime) };
const KeyDef kSampleTime = { "Sample Time", KeyType::Single, PV_FIELD(SampleTime) };

#undef PV_FIELD

// Reads the member as its stored type and widens it to double, which holds every int32_t, int16_t
// and float value exactly.
double fieldValue(const KeyDef& k, SensorCalibration& c)
{
    void* p = k.field(c);
    switch (k.type) {
    case KeyType::Long:
        return *static_cast<int32_t*>(p);
    case KeyType::Single:
        return *static_cast<float*>(p);
    case KeyType::Int:
        return *static_cast<int16_t*>(p);
    }
    return 0;
}

// Narrows v to the member's type; integer fields truncate toward zero, so 2.9 stores 2.
void setField(const KeyDef& k, SensorCalibration& c, double v)
{
    void* p = k.field(c);
    switch (k.type) {
    case KeyType::Long:
        *static_cast<int32_t*>(p) = int32_t(v);
        break;
    case KeyType::Single:
        *static_cast<float*>(p) = float(v);
        break;
    case KeyType::Int:
        *static_cast<int16_t*>(p) = int16_t(v);
        break;
    }
}

// Parses the text with the profile conversion that matches the key's type, and the result goes
// straight to setField.
double convert(const KeyDef& k, const QString& text)
{
    switch (k.type) {
    case KeyType::Long:
        return profile::toInt32(text);
    case KeyType::Single:
        return profile::toSingle(text);
    case KeyType::Int:
        return profile::toInt16(text);
    }
    return 0;
}

// A key's special default for the given direction wins; otherwise the default is the fresh
// record's member value. Example: HardwareVer reads as 11 when absent and is left out when it is
// 11, while a fresh record holds 8.
double keyDefault(const KeyDef& k, bool reading)
{
    const std::optional<double>& special = reading ? k.readDefault : k.writeDefault;
    if (special)
        return *special;
    SensorCalibration fresh = DefaultSensorCalibration();
    return fieldValue(k, fresh);
}

// A missing key sets the field to its read default, so every field in the table is assigned on
// each read and no earlier value survives for these keys.
void readKey(const KeyDef& k, const IniSection& section, SensorCalibration& c)
{
    const std::optional<QString> text = section.value(QLatin1String(k.key));
    setField(k, c, text ? convert(k, *text) : keyDefault(k, true));
}

// Appends one entry only when the field differs from the key's write default, so a record equal to
// all defaults writes an empty data section. Singles use the given decimal point, and the integer
// types are written as whole numbers.
void writeKey(const KeyDef& k, SensorCalibration& c, QChar decimalPoint, QList<IniEntry>& out)
{
    const double v = fieldValue(k, c);
    // Compared in the field's own type, so a single's default matches exactly.
    SensorCalibration probe;
    // Sensor Port 0 is left out here and reads back as 0 through its read default.
    setField(k, probe, keyDefault(k, false));
    if (v == fieldValue(k, probe))
        return;
    const QString text = k.type == KeyType::Single ? profile::fromSingle(float(v), decimalPoint)
                                                   : profile::fromInt(qint64(v));
    out.append({ QLatin1String(k.key), text });
}

// These are the versions whose bridge data are recomputed: 4 and 7 after a write, and 3 as well
// after a read.
bool bridgeCalibrated(int hardwareVer, bool read)
{
    return hardwareVer == 4 || hardwareVer == 7 || (read && hardwareVer == 3);
}

// Loads the existing file first and writes the two sections into it. An unreadable file is moved
// aside and replaced by an empty one; when it cannot be moved, nothing is written and ok stays
// false.
SensorCalFileResult writeFile(const QString& path, SensorCalibration& cal, QChar decimalPoint)
{
    SensorCalFileResult result;
    // A null decimal point means the first character of the current locale's separator.
    if (decimalPoint.isNull())
        decimalPoint = QLocale().decimalPoint().front();
    IniFile file;
    if (file.load(path) == IniFile::LoadStatus::Unreadable) {
        const QString aside = keepFileAside(path);
        if (aside.isEmpty()) {
            result.warning = path + QStringLiteral(" could not be read and was not replaced.");
            return result;
        }
        result.warning
            = path + QStringLiteral(" could not be read; it was kept as ") + aside + QStringLiteral(".");
        // Starts from an empty file once the unreadable one has been moved aside.
        file = IniFile();
    }
    file.writeSection(kIdentification,
        { { QStringLiteral("Purpose"), kPurpose }, { QStringLiteral("Version"), QStringLiteral("0") } });
    // Entries follow kKeys order, then DCVer, Stabilize Time and Sample Time.
    QList<IniEntry> entries;
    for (const KeyDef& k : kKeys)
        writeKey(k, cal, decimalPoint, entries);
    writeKey(kDCVer, cal, decimalPoint, entries);
    writeKey(kStabilizeTime, cal, decimalPoint, entries);
    writeKey(kSampleTime, cal, decimalPoint, entries);
    file.writeSection(kCalibrationData, entries);
    QString error;
    // On a failed save, the error text replaces any earlier warning about a moved file, and ok
    // stays false.
    if (!file.save(path, &error)) {
        result.warning = path + QStringLiteral(" could not be written: ") + error;
        return result;
    }
    // This runs only after a successful save, so the file holds BrRes and RtdGain as they were
    // passed in, and only the in-memory record gets the recomputed values.
    if (bridgeCalibrated(cal.HardwareVer, false))
        CalibrateTemperatureBridge(cal);
    result.ok = true;
    return result;
}

} // namespace

// A file whose Purpose is not exactly kPurpose is rejected without touching cal. Otherwise the
// read always succeeds, because missing keys take their defaults.
SensorCalFileResult sensorCalibrationFromIni(
    const IniFile& file, const QString& path, bool startup, SensorCalibration& cal)
{
    SensorCalFileResult result;
    const QString purpose = file.value(kIdentification, QStringLiteral("Purpose")).value_or(QString());
    if (purpose != kPurpose) {
        result.warning = startup
            ? path + QStringLiteral(" is missing or is not a Tarvik or Parvane sensor calibration file.")
                + QStringLiteral("\r\nUsing default values")
            : path + QStringLiteral(" is not a Tarvik or Parvane sensor calibration file.");
        return result;
    }
    // Works on a copy started from cal, although every table field and the three later keys are
    // then overwritten from the file or from defaults.
    SensorCalibration c = cal;
    const IniSection data = file.section(kCalibrationData);
    for (const KeyDef& k : kKeys)
        readKey(k, data, c);
    // HasDC is consulted only when DCVer is outside 0..2; when absent, it counts as false.
    const bool hasDC = profile::toBool(data.value(QStringLiteral("HasDC")).value_or(QStringLiteral("0")));
    readKey(kDCVer, data, c);
    // Example: with no DCVer key the value reads as 99. With HasDC true and version 5, 6 or 10 it
    // becomes 2; with HasDC true and any other version it becomes 1; without HasDC it becomes 0.
    if (c.DCVer > 2 || c.DCVer < 0) {
        const int v = c.HardwareVer;
        c.DCVer = hasDC ? ((v == 5 || v == 6 || v == 10) ? 2 : 1) : 0;
    }
    readKey(kStabilizeTime, data, c);
    readKey(kSampleTime, data, c);
    // This runs before cal is replaced, so the caller sees the recomputed bridge data for versions
    // 3, 4 and 7.
    if (bridgeCalibrated(c.HardwareVer, true))
        CalibrateTemperatureBridge(c);
    cal = c;
    result.ok = true;
    return result;
}

// The startup flag only passes through, to change the wording of the warning.
static SensorCalFileResult readFile(const QString& path, bool startup, SensorCalibration& cal)
{
    IniFile file;
    // A missing or unreadable file reads as one without the purpose line.
    if (file.load(path) != IniFile::LoadStatus::Loaded)
        file = IniFile();
    return sensorCalibrationFromIni(file, path, startup, cal);
}

// Dispatches on read; decimalPoint is used only when writing.
SensorCalFileResult SensorCalibrationRW(
    const QString& path, bool read, bool startup, SensorCalibration& cal, QChar decimalPoint)
{
    return read ? readFile(path, startup, cal) : writeFile(path, cal, decimalPoint);
}

// When neither file exists, the dataRoot path is returned, so the read that follows fails with the
// not-a-calibration-file warning.
QString sensorCalibrationReadPath(const QString& dataRoot, const QString& programFolder)
{
    const QString own = dataRoot + QLatin1String(kSensorCalibrationFileName);
    if (QFileInfo::exists(own))
        return own;
    const QString beside = programFolder + QLatin1String(kSensorCalibrationFileName);
    if (!programFolder.isEmpty() && QFileInfo::exists(beside))
        return beside;
    return own;
}

// Renames the file to path plus ".unreadable-" and the local time as yyyyMMdd-HHmmss. If that name
// is taken, it appends -2, -3 and so on until a free name is found. An empty result means the
// rename failed and the file is still in place.
QString keepFileAside(const QString& path)
{
    const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    QString target = path + QStringLiteral(".unreadable-") + stamp;
    for (int n = 2; QFileInfo::exists(target); ++n)
        target = path + QStringLiteral(".unreadable-") + stamp + QStringLiteral("-%1").arg(n);
    return QFile::rename(path, target) ? target : QString();
}

QStringList loadSensorCalibrationAtStartup(
    const QString& dataRoot, const QString& programFolder, SensorCalibration& cal)
{
    QStringList warnings;
    // The read uses the chosen path, which may be in the program folder, while any write goes to
    // own, the dataRoot path.
    const QString readPath = sensorCalibrationReadPath(dataRoot, programFolder);
    const SensorCalFileResult read = SensorCalibrationRW(readPath, true, true, cal);
    const QString own = dataRoot + QLatin1String(kSensorCalibrationFileName);
    if (read.ok) {
        // A copy found beside the program moves into DataRoot on its first write;
        // until then it is only read.
        return warnings;
    }
    warnings << read.warning;
    // A file that is there but unusable is kept, never written over.
    if (QFileInfo::exists(own)) {
        const QString aside = keepFileAside(own);
        // When the rename fails, the defaults are taken but never written, so the unusable file is
        // not overwritten.
        if (aside.isEmpty()) {
            warnings << own
                    + QStringLiteral(" could not be moved aside; the defaults are used but not saved.");
            cal = DefaultSensorCalibration();
            return warnings;
        }
        warnings << QStringLiteral("The unusable file was kept as ") + aside + QStringLiteral(".");
    }
    // At this point own is absent or has been moved away, so writing the defaults creates a fresh
    // file, and a failed write adds its own warning.
    cal = DefaultSensorCalibration();
    const SensorCalFileResult written = SensorCalibrationRW(own, false, true, cal);
    if (!written.warning.isEmpty())
        warnings << written.warning;
    return warnings;
}

// Every warning gets its own beep and message, in the order loadSensorCalibrationAtStartup
// returned them; an empty splashStatus is skipped.
void sensorCalibrationStartup(
    AppContext& ctx, SensorCalibration& cal, const std::function<void(const QString&)>& splashStatus)
{
    if (splashStatus)
        splashStatus(QStringLiteral("READING SENSOR CALIBRATION FILE"));
    const AppState& state = ctx.state();
    for (const QString& warning : loadSensorCalibrationAtStartup(state.DataRoot, state.ProgramFolder, cal)) {
        ctx.prompter().beep();
        ctx.prompter().message(warning, MessageIcon::Warning);
    }
}

} // namespace parvane
