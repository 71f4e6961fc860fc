/*
 * Copies a DOS sensor calibration file into a SensorCalibration field by field. The bridge and RTD
 * values are copied only when the file has them; otherwise the calibration keeps its current
 * values for those fields. importDosSensorCal reads the file first and changes nothing when the
 * read fails.
 */
#include "bench/DosSensorCal.h"

namespace parvane {

void applyDosSensorCal(const dos::DosSensorCal& file, SensorCalibration& cal)
{
    cal.DeprLowCount = file.DeprLowCount;
    cal.DeprHiCount = file.DeprHiCount;
    cal.DeprHiReal = file.DeprHiReal;
    cal.FlowLowCount = file.FlowLowCount;
    cal.FlowHiCount = file.FlowHiCount;
    cal.FlowHiReal = file.FlowHiReal;
    cal.PitotLowCount = file.PitotLowCount;
    cal.PitotHiCount = file.PitotHiCount;
    cal.PitotHiReal = file.PitotHiReal;
    cal.AuxLowCount = file.AuxLowCount;
    cal.AuxHiCount = file.AuxHiCount;
    cal.AuxHiReal = file.AuxHiReal;
    cal.Temp1Adjust = file.Temp1Adjust;
    cal.Temp2Adjust = file.Temp2Adjust;
    cal.Temp1Kind = file.Temp1Kind;
    cal.Temp2Kind = file.Temp2Kind;
    cal.Probe1.TCalCount = file.T1CalCount;
    cal.Probe2.TCalCount = file.T2CalCount;
    // Without bridge data the probes keep their existing bridge resistance and ratio.
    if (file.hasBridge) {
        cal.Probe1.BrRes = file.BrRes1;
        cal.Probe1.BrRatio = file.BrRatio1;
        cal.Probe2.BrRes = file.BrRes2;
        cal.Probe2.BrRatio = file.BrRatio2;
    }
    // Without RTD data the probes' RTD counts and gains stay as they were.
    if (file.hasRtd) {
        cal.Probe1.RCalCount = file.R1CalCount;
        cal.Probe2.RCalCount = file.R2CalCount;
        cal.Probe1.RtdGain = file.RtdGain1;
        cal.Probe2.RtdGain = file.RtdGain2;
    }
}

bool importDosSensorCal(const QString& path, SensorCalibration& cal)
{
    dos::DosSensorCal file;
    if (!dos::ReadDosCalFile(path, file))
        return false;
    applyDosSensorCal(file, cal);
    return true;
}

} // namespace parvane
