#pragma once
// The system clock as the program reads it: seconds since midnight, the date and
// the time. Injected so that tests drive time instead of sleeping.
#include <QDate>
#include <QDateTime>
#include <QTime>

namespace parvane {

class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since local midnight, with fractions (0 <= s < 86400).
    virtual double secondsSinceMidnight() const = 0;
    virtual QDate today() const = 0;
    virtual QTime timeOfDay() const = 0;
    // Blocks the calling thread for about `seconds` without running events.
    virtual void sleep(double seconds) = 0;
};

class SystemClock : public Clock {
public:
    double secondsSinceMidnight() const override;
    QDate today() const override;
    QTime timeOfDay() const override;
    void sleep(double seconds) override;
};

} // namespace parvane
