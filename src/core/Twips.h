#pragma once
// Window geometry in twips (1/1440 inch), as stored, against pixels at the
// screen's logical DPI. The one place the conversion happens for the program's
// own windows.
namespace parvane {

double logicalDpiX();
double logicalDpiY();
int twipsToPixelsX(double twips);
int twipsToPixelsY(double twips);
double pixelsToTwipsX(int pixels);
double pixelsToTwipsY(int pixels);

} // namespace parvane
