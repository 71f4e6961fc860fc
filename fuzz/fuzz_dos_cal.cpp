// The DOS sensor calibration file reader on arbitrary bytes.
#include "model/DosFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    parvane::dos::DosSensorCal cal;
    parvane::dos::parseDosCal(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)), cal);
    return 0;
}
