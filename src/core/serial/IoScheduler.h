#pragma once
// Timers and the clock of the port layer. Pauses between transmit requests
// are one-shot timers, never waits that run a nested event loop; tests use a
// manual scheduler and fire the timers themselves.
#include <functional>

namespace parvane {

class IoScheduler {
public:
    virtual ~IoScheduler() = default;
    // Runs fn once on the UI thread after ms milliseconds.
    virtual void after(int ms, std::function<void()> fn) = 0;
    // Local time of day in seconds (wraps at midnight).
    virtual double secondsSinceMidnight() const = 0;
};

// QTimer one-shots and the system clock.
class QtIoScheduler : public IoScheduler {
public:
    QtIoScheduler();
    ~QtIoScheduler() override;
    void after(int ms, std::function<void()> fn) override;
    double secondsSinceMidnight() const override;

private:
    struct Context;
    Context* context_; // owns the timers' context object, so pending ones die with it
};

} // namespace parvane
