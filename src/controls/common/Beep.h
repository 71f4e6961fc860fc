#pragma once
// A control's audible warning. Each control holds its own; a host (or a test)
// replaces its hook to route or count the warnings, and with no hook the
// platform bell rings.
#include <functional>

namespace controlkit {

class Beeper {
public:
    using Hook = std::function<void()>;
    // An empty hook restores the platform bell.
    void setHook(Hook hook) { hook_ = std::move(hook); }
    void operator()() const;

private:
    Hook hook_;
};

} // namespace controlkit
