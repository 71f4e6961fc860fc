#pragma once
// The program's application object. A failure (any C++ exception) that escapes
// an event handler or a slot run from one stops here, at the top of that one
// event: it is reported through the error trace and the event loop carries on.
// Nothing else is closed or thrown away, so a test in memory that was not
// saved is still there afterwards. Without this, a failure that no window
// handled ends the process. Reports go to the trace bound to this thread (the
// program's own, bound by its application context).
#include <QApplication>

namespace parvane {

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void reportFailure(const QObject* receiver, const QEvent* event);
};

} // namespace parvane
