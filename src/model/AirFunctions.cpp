#include "model/AirFunctions.h"

#include <cmath>

namespace parvane {

namespace {

// ft/s per sqrt(inches of water per kg/m3), the bench's long-standing pitot constant.
constexpr double kPitotFactor = 73.1556667;
// lb/h per (kg/m3 x CFM): 0.0283168 m3 x 60 min x 2.20462 lb/kg.
constexpr double kMassFlowFactor = 3.7456956541482787;

double densityOrStandard(double temperature, double barometer, double humidityRatio)
{
    double rho = AirDensity(temperature, barometer, humidityRatio);
    return rho > 0 ? rho : 1.1995045;
}

} // namespace

double kelvinOf(double fahrenheit)
{
    return 0.5555555555555556 * (fahrenheit - 32) + 273.15;
}

double SaturationPressure(double t)
{
    // The base is the constant 2.71828 as the correlation was fitted with it.
    return std::pow(2.71828,
        -5800.2206 / t + 1.3914993 - 0.048640239 * t + 4.1764768e-5 * t * t - 1.4452093e-8 * t * t * t
            + 6.5459673 * std::log(t));
}

double HumidityRatioFromBulbs(double td, double tw, double p)
{
    double a = SaturationPressure(tw);
    if (p - a <= 0)
        return 0;
    double w = ((3151.3699 - 2.381 * tw) * (0.62198 * a / (p - a)) - (td - tw))
        / (3151.3699 + 1.805 * td - 4.186 * tw);
    // A wet bulb far below the dry bulb has no physical humidity ratio; the
    // formula would go negative there.
    return w > 0 ? w : 0;
}

double HumidityRatio(double dryBulb, double wetBulb, double barometer)
{
    return HumidityRatioFromBulbs(kelvinOf(dryBulb), kelvinOf(wetBulb), barometer * kPascalPerInHg);
}

double VapourPressure(double wetBulb, double dryBulb, double barometer)
{
    double p = barometer == 0 ? 101321.088 : barometer * kPascalPerInHg;
    double w = HumidityRatioFromBulbs(kelvinOf(dryBulb), kelvinOf(wetBulb), p);
    return w * p / (w + 0.62198);
}

float RelativeHumidity(float wetBulb, float dryBulb, float barometer)
{
    double rh = 100 * VapourPressure(wetBulb, dryBulb, barometer) / SaturationPressure(kelvinOf(dryBulb));
    return rh > 0 ? float(rh) : 0.0f;
}

float WetBulbFromHumidity(float rh, float dry, float barometer)
{
    float x0 = dry;
    float f0 = rh - RelativeHumidity(x0, dry, barometer);
    float x1 = dry - 10;
    for (int steps = 1;; ++steps) {
        float f1 = rh - RelativeHumidity(x1, dry, barometer);
        // Two equal function values give no slope to follow (the humidity is
        // flat at 0 below some wet bulb): keep the current estimate.
        if (f1 == f0)
            return x1;
        float x2 = x1 - f1 * (x1 - x0) / (f1 - f0);
        if (steps > 100 || std::fabs(f1) <= 0.0002f)
            return x2;
        x0 = x1;
        f0 = f1;
        x1 = x2;
    }
}

double AirDensity(double temperature, double barometer, double w)
{
    double p = barometer * kPascalPerInHg;
    if (p == 0)
        return kStandardAirDensity;
    return p / (287.055 * kelvinOf(temperature) * (1 + 1.6078 * w)) * (1 + w);
}

float VelocityFromPressure(float h, float temperature, float barometer, double w)
{
    if (h < 0)
        return 0;
    return float(kPitotFactor * std::sqrt(h / densityOrStandard(temperature, barometer, w)));
}

float PressureFromVelocity(float v, float temperature, float barometer, double w)
{
    double ratio = v / kPitotFactor;
    return float(densityOrStandard(temperature, barometer, w) * ratio * ratio);
}

double MassFlow(double flow, double temperature, double barometer, double w)
{
    return kMassFlowFactor * AirDensity(temperature, barometer, w) * flow;
}

} // namespace parvane
