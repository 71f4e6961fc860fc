#pragma once
// The controls' audible warning. Tests (or a host that wants silence) replace
// the hook and count calls; the default rings the platform bell.
#include <functional>

namespace controlkit {

using BeepHook = std::function<void()>;

// Sounds the warning through the current hook.
void beep();
// Installs `hook` (an empty hook restores the platform bell); returns the previous one.
BeepHook setBeepHook(BeepHook hook);

} // namespace controlkit
