#pragma once
// Timers fired by the test; the clock moves only when told. Header-only; for
// test programs that link parvane_core.
#include "core/serial/IoScheduler.h"

#include <functional>
#include <map>

namespace testsupport {

class ManualScheduler : public parvane::IoScheduler {
public:
    void after(int ms, std::function<void()> fn) override { pending_.emplace(nowMs_ + ms, std::move(fn)); }
    double secondsSinceMidnight() const override { return 36000.0 + nowMs_ / 1000.0; }
    // Moves the clock by ms, then fires every timer due by then (a timer set
    // while firing counts from the new time).
    void advance(int ms)
    {
        nowMs_ += ms;
        while (!pending_.empty() && pending_.begin()->first <= nowMs_) {
            auto fn = std::move(pending_.begin()->second);
            pending_.erase(pending_.begin());
            fn();
        }
    }
    long nowMs() const { return nowMs_; }
    size_t pendingTimers() const { return pending_.size(); }

private:
    long nowMs_ = 0;
    std::multimap<long, std::function<void()>> pending_;
};

} // namespace testsupport
