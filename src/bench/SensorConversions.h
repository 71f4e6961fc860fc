#pragma once
// Counts to values: the pure conversions the frame readers and the windows use.
// Single precision unless said otherwise; nothing here touches a port.
#include "bench/SensorCalibration.h"
#include "bench/SensorReadings.h"

#include <cstdint>

namespace parvane {

// Round half to even; 0 when the magnitude exceeds 2147483647 (what a 32-bit
// integer can hold) or the value is not a number.
int32_t roundToInt32(double value);

// (count - lowCount) x hiReal / (hiCount - lowCount); 0 when the counts are equal.
float CountToValue(double count, int32_t hiCount, int32_t lowCount, double hiReal);
// loReal + (count - lowCount) x (hiReal - loReal) / (hiCount - lowCount); 0 when equal.
float CountToValue2(double count, int32_t hiCount, int32_t lowCount, double hiReal, double loReal);

// The flow-meter reading of a base bench kind: percent of full flow, inches of
// water or an air speed, as the bench's own meter would show it. Kinds that
// use the manometer table set a zero FlowHiCount to 3200 in the record.
float FlowCntToPercentOrInches(double count, int baseBenchKind, SensorCalibration& cal);

// Probe temperature (F, rounded to 0.1) from a 12-bit count; probe is 1 or 2.
float TemperatureFromCount(double count, int probe, const SensorCalibration& cal);
// Temperature sent as a segment of the segment table and a position 0..4095.
float SegmentTemperature(int segment, int position);

// Recomputes the bridge resistors and gains from the calibration counts.
void CalibrateTemperatureBridge(SensorCalibration& cal);

// in H2O; below 0.1 it is 0.
float depressionFromCount(double count, const SensorCalibration& cal);
// in H2O; below 0.2 it is 0.
float pitotFromCount(double count, const SensorCalibration& cal);
// ft/s from the pitot count; density in kg/m3 (not positive: standard air).
float pitotAirSpeed(double pitotCount, const SensorCalibration& cal, float density);
float auxValue(double count, const SensorCalibration& cal);
float aux2Value(double count, const SensorCalibration& cal);
float humidityFromCount(double count, const SensorCalibration& cal);
// Swirl read on the auxiliary channel (SwirlPort 5).
float swirlFromAuxCount(double count, const SensorCalibration& cal);

// Completes a decoded frame by hardware version (cal.HardwareVer): counts
// to values for the count-reporting versions, the air speed for Flow Com and
// Companion, and ElectronicsMode -1 where the electronics have none. density
// (kg/m3) is that of the Temperature1 the record held before this frame.
void completeReadings(SensorReadings& r, SensorCalibration& cal, int baseBenchKind, float density);

// Bench kind 110 (laminar flow element): the element's inlet pressure (in Hg)
// replaces Aux2. For any other kind, or with HardwareVer 7, AuxCount becomes 0.
void applyInletPressure(
    SensorReadings& readings, const SensorCalibration& cal, int baseBenchKind, float barometer);

} // namespace parvane
