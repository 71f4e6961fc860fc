#pragma once
// A port-layer scheduler whose time moves only when a test advances it: the
// timers due by then fire in order. Header-only.
#include "core/serial/IoScheduler.h"

#include <functional>
#include <map>

namespace testsupport {

class ManualScheduler : public parvane::IoScheduler {
public:
    void after(int ms, std::function<void()> fn) override { pending_.emplace(nowMs_ + ms, std::move(fn)); }
    double secondsSinceMidnight() const override { return 36000.0 + nowMs_ / 1000.0; }
    long nowMs() const { return nowMs_; }
    void advance(int ms)
    {
        nowMs_ += ms;
        while (!pending_.empty() && pending_.begin()->first <= nowMs_) {
            auto fn = std::move(pending_.begin()->second);
            pending_.erase(pending_.begin());
            fn();
        }
    }

private:
    long nowMs_ = 0;
    std::multimap<long, std::function<void()>> pending_;
};

} // namespace testsupport
