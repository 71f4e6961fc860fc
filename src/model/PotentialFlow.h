#pragma once
// Potential (ideal) flow through a valve or a port cross-section at a test
// depression, the yardstick the discharge coefficients are measured against.
// Inches, square inches, inches of water in; CFM out.

namespace parvane {

// Valve data of the tested side of a test condition.
struct ValveData {
    int method = 0; // StdFlowMethod: 0 curtain law, 1 and 2 tables over L/D, 3 throat area
    float valveDiameter = 0.0f; // D
    float stemDiameter = 0.0f; // S
    int numValves = 0; // valves of the tested side; 0 counts as 1
};

// k of the L/D tables of methods 1 and 2 (0 for any other method), linear
// between the points every 0.05 of the ratio and flat beyond the last point.
double methodCoefficient(int method, double ratio);

// Potential flow of the valve(s) at a depression (in H2O) and lift (in).
float PotentialFlow(float depression, float lift, const ValveData& valve);

// Potential flow of a cross-section of the given area (in2); no valve count.
float AreaPotentialFlow(int method, float depression, float area, float lift);

} // namespace parvane
