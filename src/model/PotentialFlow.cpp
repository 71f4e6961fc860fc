#include "model/PotentialFlow.h"

#include <cmath>
#include <iterator>

namespace parvane {

namespace {

constexpr double kQuarterPi = 0.7853981635;
constexpr double kPi = 3.141592654;
constexpr double kStep = 0.05; // ratio step of the method tables

// Method 2 rises to a peak near L/D 0.35; method 1 flattens from 0.3.
constexpr double kMethod2[] = { 0, 35, 65.6, 91, 112.2, 126.2, 136, 140.6, 140.1 };
constexpr double kMethod1[] = { 0, 35, 65.6, 91, 102.7, 110, 114.5 };

template <size_t N> double tableAt(const double (&table)[N], double ratio)
{
    const double last = kStep * double(N - 1);
    if (ratio >= last)
        return table[N - 1];
    if (ratio <= 0.0)
        return table[0];
    // Segment [c - 0.05, c] holding the ratio.
    size_t i = size_t(std::ceil(ratio / kStep));
    if (i < 1)
        i = 1;
    if (i > N - 1)
        i = N - 1;
    const double c = kStep * double(i);
    const double kl = table[i - 1];
    const double kh = table[i];
    return kh - (kh - kl) * (c - ratio) / kStep;
}

// Flow past the valve curtain at one inch of water per unit of diameter times
// lift, then scaled by the square root of the depression.
double curtainLaw(double diameter, double depression, double lift)
{
    return 4.293509960466666 * std::sqrt(423.943) * diameter * std::sqrt(depression) * lift;
}

} // namespace

double methodCoefficient(int method, double ratio)
{
    if (method == 2)
        return tableAt(kMethod2, ratio);
    if (method == 1)
        return tableAt(kMethod1, ratio);
    return 0.0;
}

float PotentialFlow(float depression, float lift, const ValveData& v)
{
    const double d = depression;
    const double dia = v.valveDiameter;
    double q = 0.0;
    if (v.method == 3) {
        if (dia > 0.0 && d > 0.0)
            q = 146.0 * std::sqrt(d / 28.0) * kQuarterPi * dia * dia;
    } else if (dia > 0.0 && d > 0.0 && lift > 0.0f && v.stemDiameter < v.valveDiameter) {
        const double stem = v.stemDiameter;
        if (v.method == 0) {
            q = curtainLaw(dia, d, lift);
        } else if (v.method == 1 || v.method == 2) {
            const double area = kQuarterPi * (dia * dia - stem * stem);
            q = methodCoefficient(v.method, lift / dia) * area * std::sqrt(d / 48.0);
        }
    }
    return float(q * (v.numValves == 0 ? 1 : v.numValves));
}

float AreaPotentialFlow(int method, float depression, float area, float lift)
{
    const double d = depression;
    const double a = area;
    if (method == 3)
        return (a <= 0.0 || d <= 0.0) ? 0.0f : float(146.0 * std::sqrt(d / 28.0) * a);
    if (a <= 0.0 || d <= 0.0 || lift <= 0.0f)
        return 0.0f;
    // The diameter of a circle of that area.
    const double dia = 2.0 * std::sqrt(a / kPi);
    if (method == 0)
        return float(curtainLaw(dia, d, lift));
    if (method == 1 || method == 2)
        return float(methodCoefficient(method, lift / dia) * a * std::sqrt(d / 48.0));
    return 0.0f;
}

} // namespace parvane
