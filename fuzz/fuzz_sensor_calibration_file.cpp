// "Tarvik.cal" as read: any bytes through the profile parser and the key list.
#include "bench/SensorCalibrationFile.h"
#include "core/IniFile.h"

#include <QByteArray>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const parvane::IniFile file
        = parvane::IniFile::parse(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
    parvane::SensorCalibration cal = parvane::DefaultSensorCalibration();
    parvane::sensorCalibrationFromIni(file, QStringLiteral("Tarvik.cal"), true, cal);
    return 0;
}
