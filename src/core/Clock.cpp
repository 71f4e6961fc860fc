/*
 * SystemClock answers the Clock seam from the real local time, and it blocks the calling thread
 * when asked to sleep.
 */
#include "core/Clock.h"

#include <QThread>

namespace parvane {

double SystemClock::secondsSinceMidnight() const
{
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

QDate SystemClock::today() const
{
    return QDate::currentDate();
}

QTime SystemClock::timeOfDay() const
{
    return QTime::currentTime();
}

void SystemClock::sleep(double seconds)
{
    // A zero or negative wait returns at once, and the fraction is kept down to microseconds.
    if (seconds > 0)
        QThread::usleep(static_cast<unsigned long>(seconds * 1e6));
}

} // namespace parvane
