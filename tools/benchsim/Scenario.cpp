/*
 * Parses scenario text into timed events and applies one event to a device. parseScenario drops
 * text after '#', skips blank lines, and reads a time, an action and any arguments from each
 * remaining line. It then checks each event by applying it to a throwaway Device on a throwaway
 * PhysicalBench, so a bad action or argument is caught when the scenario is loaded. applyEvent
 * dispatches on the action text and changes the device or its bench directly, except "unplug",
 * which only reports the port back through unplugPort. Both functions report failure by returning
 * false and filling the error string.
 */
#include "Scenario.h"

#include <cstdlib>
#include <sstream>

namespace benchsim {

namespace {

// Succeeds only when strtod consumed the whole string. For example, "2.5" gives true with 2.5,
// while "2.5s" stops at 's' and fails. The empty check rejects "", where end would already sit on
// the terminator. The output v is written even when the call fails.
bool toDouble(const std::string& s, double& v)
{
    char* end = nullptr;
    v = std::strtod(s.c_str(), &end);
    return !s.empty() && end && *end == '\0';
}

bool portFromName(const std::string& s, Port& p)
{
    // Tries each of the four ports against portName, so the accepted spellings are exactly what
    // portName returns.
    for (Port q : { Port::Sensor, Port::DC, Port::Swirl, Port::Tumble }) {
        if (s == portName(q)) {
            p = q;
            return true;
        }
    }
    return false;
}

} // namespace

bool parseScenario(const std::string& text, std::vector<ScenarioEvent>& out, std::string& error)
{
    std::istringstream in(text);
    std::string raw;
    int lineNo = 0;
    while (std::getline(in, raw)) {
        ++lineNo;
        // Everything from the first '#' on is removed before splitting, so "1.0 record # note"
        // leaves just two words.
        const auto hash = raw.find('#');
        if (hash != std::string::npos)
            raw.erase(hash);
        std::istringstream words(raw);
        std::string t;
        // A line that is empty or only whitespace is skipped but still counted in lineNo, so later
        // error messages name the right line.
        if (!(words >> t))
            continue;
        ScenarioEvent e;
        e.line = lineNo;
        if (!toDouble(t, e.time) || e.time < 0) {
            error = "line " + std::to_string(lineNo) + ": a time in seconds comes first";
            return false;
        }
        if (!(words >> e.action)) {
            error = "line " + std::to_string(lineNo) + ": no action";
            return false;
        }
        std::string a;
        // Any number of remaining words becomes args; applyEvent decides whether the count fits
        // the action.
        while (words >> a)
            e.args.push_back(a);
        // Check the event now rather than in the middle of a session.
        PhysicalBench scratchBench;
        // A fresh default-configured device is built for every line, so checking one event never
        // depends on earlier events. An unplug only writes to the local port variable.
        Device scratch(DeviceConfig {}, scratchBench);
        Port ignored;
        std::string why;
        if (!applyEvent(e, scratch, &ignored, why)) {
            error = "line " + std::to_string(lineNo) + ": " + why;
            return false;
        }
        // Only checked events are appended; on failure, out keeps the events from earlier lines.
        out.push_back(e);
    }
    return true;
}

bool applyEvent(const ScenarioEvent& e, Device& device, Port* unplugPort, std::string& error)
{
    PhysicalBench& b = device.bench();
    if (e.action == "record") {
        device.pressRecordKey();
        return true;
    }
    if (e.action == "set") {
        double v = 0;
        // Exactly two arguments are required, and the second must parse fully as a number.
        if (e.args.size() != 2 || !toDouble(e.args[1], v)) {
            error = "set takes a name and a number";
            return false;
        }
        const std::string& n = e.args[0];
        if (n == "lift")
            b.setLift(v);
        else if (n == "depression") {
            // Depression sets both the live value and the fixedDepression setting.
            b.setDepression(v);
            b.settings().fixedDepression = v;
        } else if (n == "temperature")
            b.settings().airTemperature = v;
        else if (n == "bench-temperature")
            b.settings().benchTemperature = v;
        else if (n == "humidity")
            b.settings().humidity = v;
        else if (n == "barometer")
            b.settings().barometer = v;
        else if (n == "setpoint")
            b.setSetpoint(v);
        else if (n == "range") // the operator's range switch; 0 automatic
            b.selectRange(int(v));
        else if (n == "pitot") // pitot pressure as a fraction of the depression
            b.settings().pitotFraction = v;
        else {
            error = "unknown quantity '" + n + "'";
            return false;
        }
        return true;
    }
    if (e.action == "fault") {
        Fault f;
        // The count defaults to 1 when omitted and is truncated when given. For example, "fault
        // split 2.7" injects twice.
        double count = 1;
        if (e.args.empty() || !faultFromName(e.args[0], f)
            || (e.args.size() > 1 && !toDouble(e.args[1], count))) {
            error = "fault takes badcrc, split, garbage, double or silence, and a count";
            return false;
        }
        device.inject(f, int(count));
        return true;
    }
    if (e.action == "inverter") {
        // Each argument must be exactly two characters, as in "inverter 10 00".
        if (e.args.size() != 2 || e.args[0].size() != 2 || e.args[1].size() != 2) {
            error = "inverter takes two two-character texts";
            return false;
        }
        device.setInverterStatus(e.args[0], e.args[1]);
        return true;
    }
    if (e.action == "unplug") {
        // With no argument the port is Sensor; any words after the first are ignored.
        Port p = Port::Sensor;
        if (!e.args.empty() && !portFromName(e.args[0], p)) {
            error = "unknown port '" + e.args[0] + "'";
            return false;
        }
        // The caller may pass null, in which case the chosen port is discarded.
        if (unplugPort)
            *unplugPort = p;
        return true;
    }
    error = "unknown action '" + e.action + "'";
    return false;
}

} // namespace benchsim
