/*
 * Implements the scheduler with Qt's precise one-shot timers and the local wall clock.
 */
#include "core/serial/IoScheduler.h"

#include <QObject>
#include <QTime>
#include <QTimer>

namespace parvane {

struct QtIoScheduler::Context {
    QObject object;
};

QtIoScheduler::QtIoScheduler()
    : context_(new Context)
{
}

QtIoScheduler::~QtIoScheduler()
{
    delete context_;
}

void QtIoScheduler::after(int ms, std::function<void()> fn)
{
    // Binding the timer to context_->object cancels it when the scheduler is destroyed.
    QTimer::singleShot(ms, Qt::PreciseTimer, &context_->object, std::move(fn));
}

double QtIoScheduler::secondsSinceMidnight() const
{
    // For example, 13:30:00.250 gives 48600.25.
    return QTime::currentTime().msecsSinceStartOfDay() / 1000.0;
}

} // namespace parvane
