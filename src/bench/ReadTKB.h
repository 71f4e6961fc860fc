#pragma once
#include "bench/FrameReader.h"

namespace parvane {

// Version 12 electronics, finished values: one 22-byte frame (see ReadTKB.cpp).
FrameResult ReadTKB(std::span<const uint8_t> frame, const ReaderContext& ctx, SensorReadings& r);

// Scaling of finished values, shared with the Rev. D frame.
float finishedPressure(uint16_t sum, bool metric); // in H2O from 1/1000 in or 1/10 mm
float finishedAirSpeed(uint16_t sum, bool metric); // ft/s from 1/10 ft/s or 1/10 m/s
float finishedFlow(uint16_t sum, bool cubicMetres); // CFM from 1/10 CFM or 1/100 m3/min

} // namespace parvane
