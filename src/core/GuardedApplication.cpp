#include "core/GuardedApplication.h"

#include "core/db/DbError.h"
#include "model/ErrorTrace.h"

#include <QMetaEnum>
#include <QWidget>

namespace parvane {

namespace {

// The frame that names the failed event: the window's type (or the receiver's,
// for objects that are not widgets) and the kind of event.
QString moduleOf(const QObject* receiver)
{
    const QObject* owner = receiver;
    if (const auto* widget = qobject_cast<const QWidget*>(receiver))
        owner = widget->window();
    return owner ? QString::fromLatin1(owner->metaObject()->className()) : QStringLiteral("Application");
}

QString procedureOf(const QEvent* event)
{
    if (!event)
        return QStringLiteral("event");
    const char* name = QMetaEnum::fromType<QEvent::Type>().valueToKey(event->type());
    return name ? QString::fromLatin1(name) : QStringLiteral("event %1").arg(int(event->type()));
}

void report(ETracker& et)
{
    if (EStackTrace* trace = EStackTrace::bound())
        trace->Report(et);
    else
        et.release();
}

} // namespace

GuardedApplication::GuardedApplication(int& argc, char** argv)
    : QApplication(argc, argv)
{
}

bool GuardedApplication::notify(QObject* receiver, QEvent* event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        reportFailure(receiver, event);
        return false;
    }
}

void GuardedApplication::reportFailure(const QObject* receiver, const QEvent* event)
{
    ETracker et(moduleOf(receiver), procedureOf(event));
    try {
        throw;
    } catch (const db::DbError& e) {
        // An engine error keeps its own number and text in the report.
        try {
            throw Failure(e.number(), e.text());
        } catch (...) {
            report(et);
        }
    } catch (...) {
        report(et);
    }
}

} // namespace parvane
