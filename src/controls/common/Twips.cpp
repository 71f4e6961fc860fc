/*
 * Builds a TwipScale from a paint device or from the primary screen, and keeps the 96 DPI default
 * on any axis that reports no positive DPI.
 */
#include "controls/common/Twips.h"

#include <QGuiApplication>
#include <QPaintDevice>
#include <QScreen>

namespace controlkit {

TwipScale TwipScale::of(const QPaintDevice& device)
{
    TwipScale s;
    if (device.logicalDpiX() > 0)
        s.dpiX = device.logicalDpiX();
    if (device.logicalDpiY() > 0)
        s.dpiY = device.logicalDpiY();
    return s;
}

TwipScale TwipScale::ofScreen()
{
    TwipScale s;
    // With no primary screen, both axes stay at 96.
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        if (screen->logicalDotsPerInchX() > 0)
            s.dpiX = screen->logicalDotsPerInchX();
        if (screen->logicalDotsPerInchY() > 0)
            s.dpiY = screen->logicalDotsPerInchY();
    }
    return s;
}

} // namespace controlkit
