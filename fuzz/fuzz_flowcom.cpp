// ReadFlowCom: text frames of both lengths (no CRC); also through the
// calibration read and the register computation.
#include "FuzzFrames.h"
#include "bench/FlowComValues.h"
#include "bench/ReadFlowCom.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzframes::runReader(&parvane::ReadFlowCom, 5, parvane::FrameLengths::kFlowCom, data, size, false);
    fuzzframes::runReader(&parvane::ReadFlowCom, 10, parvane::FrameLengths::kFlowComShort, data, size, false);
    if (size < 1)
        return 0;
    parvane::FlowComRaw raw;
    if (parvane::parseFlowComFrame({ data + 1, size - 1 }, raw) == parvane::FrameDrop::None) {
        parvane::SensorCalibration cal = parvane::DefaultSensorCalibration();
        cal.FlowHiReal = float(data[0]);
        parvane::applyFlowComCalibration(raw, cal);
        parvane::flowComCalibrationRegisters(raw, cal);
    }
    return 0;
}
