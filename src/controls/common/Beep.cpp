/*
 * Rings through the hook when one is set, otherwise the platform beep.
 */
#include "controls/common/Beep.h"

#include <QApplication>

namespace controlkit {

void Beeper::operator()() const
{
    if (hook_)
        hook_();
    else
        QApplication::beep();
}

} // namespace controlkit
