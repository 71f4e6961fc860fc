#pragma once
// The program's application object. A failure (any C++ exception) that escapes
// an event handler or a slot run from one stops here, at the top of that one
// event: it is reported through the error trace and the event loop carries on.
// Nothing else is closed or thrown away, so a test in memory that was not
// saved is still there afterwards. Without this, a failure that no window
// handled ends the process.
#include <QApplication>

namespace parvane {

class EStackTrace;

class GuardedApplication : public QApplication {
public:
    GuardedApplication(int& argc, char** argv);

    // The trace the reports go to (the program's one trace unless another is given).
    void setTrace(EStackTrace& trace) { trace_ = &trace; }

    bool notify(QObject* receiver, QEvent* event) override;

private:
    void reportFailure(const QObject* receiver, const QEvent* event);

    EStackTrace* trace_;
};

} // namespace parvane
