#pragma once
// A scenario: timed events that change the simulated bench, one per line.
//
//   # seconds  action     arguments
//   0.0        set        depression 28
//   1.5        record
//   2.0        fault      badcrc 2
//   3.0        set        lift 0.300
//   4.0        inverter   10 00
//   5.0        unplug     sensor
//
// Actions: "set NAME VALUE" with NAME one of lift, depression, temperature,
// bench-temperature, humidity, barometer, setpoint, range (the operator's
// range switch, 0 automatic), pitot (pitot pressure as a fraction of the
// depression, which differs from region to region of a port); "record" (the bench's
// record key); "fault NAME [COUNT]" with NAME one of badcrc, split, garbage,
// double, silence; "inverter A B" (the two status texts the inverter answers
// with); "unplug [PORT]" (sensor, dc, swirl, tumble; default sensor).
// Blank lines and text after '#' are ignored.
#include "Device.h"

#include <string>
#include <vector>

namespace benchsim {

struct ScenarioEvent {
    double time = 0;
    std::string action;
    std::vector<std::string> args;
    int line = 0;
};

// Parses scenario text; on a bad line returns false and names it in `error`.
bool parseScenario(const std::string& text, std::vector<ScenarioEvent>& out, std::string& error);

// Applies an event to the device; "unplug" is left to the caller (it needs the
// ports) and reported through `unplugPort`.
bool applyEvent(const ScenarioEvent& e, Device& device, Port* unplugPort, std::string& error);

} // namespace benchsim
