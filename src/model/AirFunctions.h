#pragma once
// Moist-air properties for correcting flows to standard conditions.
// Temperatures in deg F unless a name says kelvin, barometers in inches of
// mercury, pressures in pascals, densities in kg/m3, flows in CFM.
namespace parvane {

inline constexpr double kPascalPerInHg = 3386.4;
inline constexpr double kStandardAirDensity = 1.199504494; // kg/m3, used when the barometer is 0

double kelvinOf(double fahrenheit);

// Saturation vapour pressure over water, Pa.
double SaturationPressure(double kelvin);
// Humidity ratio (kg water / kg dry air) from dry and wet bulb (kelvin) and
// pressure (Pa); never negative.
double HumidityRatioFromBulbs(double dryKelvin, double wetKelvin, double pressure);
double HumidityRatio(double dryBulb, double wetBulb, double barometer);
// Partial pressure of the water vapour, Pa; a zero barometer means 101321.088 Pa.
double VapourPressure(double wetBulb, double dryBulb, double barometer);
// %, never negative.
float RelativeHumidity(float wetBulb, float dryBulb, float barometer);
// The wet bulb that gives relative humidity `rh` at this dry bulb (secant method).
float WetBulbFromHumidity(float rh, float dryBulb, float barometer);
double AirDensity(double temperature, double barometer, double humidityRatio);
// ft/s from a pitot pressure in inches of water; 0 for a negative pressure.
float VelocityFromPressure(float pressure, float temperature, float barometer, double humidityRatio);
// Inches of water from ft/s.
float PressureFromVelocity(float velocity, float temperature, float barometer, double humidityRatio);
// lb/h.
double MassFlow(double flow, double temperature, double barometer, double humidityRatio);

} // namespace parvane
