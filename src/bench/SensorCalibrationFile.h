#pragma once
// "Tarvik.cal": the sensor calibration in a private-profile file. One key
// list walked in both directions is the whole format:
//   [IDENTIFICATION]    "Purpose" = "Tarvik Sensor Calibration File", "Version" = 0
//   [CALIBRATION DATA]  one key per field; only values that differ from the
//                       key's default are written; a missing key reads as its
//                       default, text that does not convert as 0.
// Singles are written with the user's decimal separator and read with "." or ",".
// The file lives in DataRoot; a copy next to the executable is read when
// DataRoot has none. Writes are atomic (temporary file renamed over the old).
#include "bench/SensorCalibration.h"

#include <QChar>
#include <QStringList>

#include <QString>
#include <functional>

namespace parvane {

class IniFile;

inline constexpr const char* kSensorCalibrationFileName = "Tarvik.cal";

struct SensorCalFileResult {
    bool ok = false;
    QString warning; // for the operator when not empty (with a beep on a rejected read)
};

// Reads the file into cal, or writes cal into it. A rejected read leaves cal
// as it was. startup only changes the wording of the warning. decimalPoint
// is the separator written (the user's locale when null).
SensorCalFileResult SensorCalibrationRW(
    const QString& path, bool read, bool startup, SensorCalibration& cal, QChar decimalPoint = QChar());

// Reading from a parsed file; path only names the file in the warning.
SensorCalFileResult sensorCalibrationFromIni(
    const IniFile& file, const QString& path, bool startup, SensorCalibration& cal);

// The file to read: DataRoot's, else the one in the program folder, else
// DataRoot's (which then does not exist). Folders end in "/".
QString sensorCalibrationReadPath(const QString& dataRoot, const QString& programFolder);

// Moves a file the program cannot use out of the way, so it is never
// overwritten; returns the new name (empty when it could not be moved).
QString keepFileAside(const QString& path);

// The start-up step: reads the calibration; when that fails, keeps an
// unusable file aside, takes the defaults and writes them to DataRoot. Returns
// the warnings for the operator (empty when all went well).
QStringList loadSensorCalibrationAtStartup(
    const QString& dataRoot, const QString& programFolder, SensorCalibration& cal);

class AppContext;
// The step of the start-up sequence: shows "READING SENSOR CALIBRATION FILE"
// through splashStatus, reads from the state's DataRoot (or ProgramFolder)
// and puts each warning to the operator with a beep.
void sensorCalibrationStartup(
    AppContext& ctx, SensorCalibration& cal, const std::function<void(const QString&)>& splashStatus);

} // namespace parvane
