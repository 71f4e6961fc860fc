// The DOS single-test file reader on arbitrary bytes.
#include "model/DosFiles.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray file(reinterpret_cast<const char*>(data), qsizetype(size));
    parvane::FlowTest t;
    parvane::dos::readSingleTest(file, t, parvane::dos::WholeTest);
    return 0;
}
