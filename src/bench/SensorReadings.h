#pragma once
// One decoded frame of readings. The readers update the record in place:
// fields a reader does not set keep their previous values.
#include <cstdint>

namespace parvane {

namespace ReadingStatuses {
constexpr int32_t kNothingNew = 0;
constexpr int32_t kNew = 1;
constexpr int32_t kNewWithLift = 2;
constexpr int32_t kFlowInvalid = 3; // over range
} // namespace ReadingStatuses

struct SensorReadings {
    float Lift = 0; // in, from the dial indicator
    float TestPressure = 0; // nominal test depression of the selected range (in H2O)
    float Depression = 0; // in H2O
    float Temperature1 = 0, Temperature2 = 0; // F
    float FlowReading = 0; // flow-meter reading (percent or inches)
    float Flow = 0; // CFM reported by the electronics
    float TestFlow = 0; // CFM after the bench arithmetic
    float Pitot = 0; // in H2O
    float AirSpeed = 0; // ft/s
    float Swirl = 0;
    float MapPitot = 0;
    int32_t DepressionCount = 0, FlowCount = 0, PitotCount = 0, Temp1Count = 0, Temp2Count = 0;
    float AuxCount = 0;
    int32_t ReadingStatus = ReadingStatuses::kNothingNew;
    int16_t Range = 0; // + intake, - exhaust; magnitude 1..9 (1..10 Flow Com, Companion)
    int16_t ValveStepsPending = 0;
    int16_t RecordRequest = 0; // boolean
    float Aux2 = 0; // second auxiliary, or inlet pressure (in Hg) for kind 110
    float Humidity = 0; // percent
    int32_t RHCount = 0, Aux2Count = 0;
    int16_t RangeStatus = 0; // Flow Com / Companion; bit 0 set = exhaust
    int16_t ElectronicsMode = 0; // Flow Com / Companion mode byte; -1 when none
    float RangeFlow = 0; // CFM of the current range
    float DepressionFullScale = 0; // in H2O
    int16_t DepressionDecimals = 0;
    float Tumble1 = 0, Tumble2 = 0;
    int16_t AckRequest = 0; // boolean: the electronics want "FF"
    int16_t PitotShowsAirSpeed = 0; // boolean
};

} // namespace parvane
