#include "controls/common/Beep.h"

#include <QApplication>

namespace controlkit {
namespace {
BeepHook& currentHook()
{
    static BeepHook hook;
    return hook;
}
} // namespace

void beep()
{
    if (const BeepHook& hook = currentHook())
        hook();
    else
        QApplication::beep();
}

BeepHook setBeepHook(BeepHook hook)
{
    BeepHook previous = std::move(currentHook());
    currentHook() = std::move(hook);
    return previous;
}

} // namespace controlkit
