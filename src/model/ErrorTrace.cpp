/*
 * Keeps the failure trace. Constructing a Failure marks it pending on the trace bound to the
 * thread, and each ETracker that a failure unwinds through appends its frame via Leave. Report is
 * called from a catch block: it names the failure being handled, adds the handler's frame, builds
 * the message, clears the trace and hands the message to the sink. Bindings stack through a
 * thread-local pointer, so each thread sees only its own trace.
 */
#include "model/ErrorTrace.h"

#include <new>

namespace parvane {

Failure::Failure(int32_t number, const QString& description)
    : std::runtime_error(description.toStdString())
    , number_(number)
    , description_(description)
{
    // With no trace bound, the failure is still thrown but nothing is recorded.
    if (EStackTrace* trace = EStackTrace::bound())
        trace->setPending(number, description);
}

namespace {
thread_local EStackTrace* boundTrace = nullptr;
} // namespace

EStackTrace* EStackTrace::bound()
{
    return boundTrace;
}

// Bindings must end in the reverse order of their start, since each restores the pointer it found.
EStackTrace::Binding::Binding(EStackTrace& trace)
    : previous_(boundTrace)
{
    boundTrace = &trace;
}

EStackTrace::Binding::~Binding()
{
    boundTrace = previous_;
}

void EStackTrace::setPending(int32_t number, const QString& description)
{
    pendingNumber_ = number;
    pendingDescription_ = description;
    pending_ = true;
}

// The first frame of a trace takes the pending failure's number and restarts the indent; each
// later frame indents three spaces more, so the second frame line starts with six spaces.
void EStackTrace::Leave(const QString& moduleName, const QString& procedureName)
{
    if (text_.isEmpty()) {
        number_ = pendingNumber_;
        description_ = pendingDescription_;
        indent_.clear();
    }
    indent_ += QStringLiteral("   ");
    text_ += QStringLiteral("\r\n") + indent_ + moduleName + u'/' + procedureName;
}

void EStackTrace::takePendingFromCurrentException()
{
    std::exception_ptr current = std::current_exception();
    if (!current)
        return;
    try {
        // Failure is caught before std::exception, which it derives from, and bad_alloc is caught
        // before it too; outside a catch block the pending failure is left as it is.
        std::rethrow_exception(current);
    } catch (const Failure& f) {
        setPending(f.number(), f.description());
    } catch (const std::bad_alloc&) {
        setPending(kErrOutOfMemory, QStringLiteral("Out of memory"));
    } catch (const std::exception& e) {
        setPending(kErrInvalidCall, QString::fromLocal8Bit(e.what()));
    } catch (...) {
        setPending(kErrInvalidCall, QStringLiteral("Invalid procedure call or argument"));
    }
}

QString EStackTrace::Report(ETracker& caller)
{
    // The failure being handled is the one reported, even when a failure that
    // an earlier handler swallowed without clearing is still pending, and even
    // when frames were recorded before anyone knew its number.
    takePendingFromCurrentException();
    // Taking the pending failure first lets release see it and add the handler's frame.
    caller.release();
    number_ = pendingNumber_;
    description_ = pendingDescription_;
    QString msg = message(number_, description_, text_);
    // The trace is cleared before the sink runs, so the sink starts from an empty trace.
    Clear();
    if (sink_)
        sink_(msg);
    return msg;
}

void EStackTrace::Clear()
{
    text_.clear();
    indent_.clear();
    number_ = 0;
    description_.clear();
    pendingNumber_ = 0;
    pendingDescription_.clear();
    pending_ = false;
}

QString EStackTrace::message(int32_t number, const QString& description, const QString& frames)
{
    return QStringLiteral("Error (") + QString::number(number) + QStringLiteral(")    ") + description
        + QStringLiteral("\r\n\r\nERROR TRACE:") + frames;
}

ETracker::ETracker(const char* moduleName, const char* procedureName)
    : ETracker(QString::fromLatin1(moduleName), QString::fromLatin1(procedureName))
{
}

ETracker::ETracker(QString moduleName, QString procedureName)
    : module_(std::move(moduleName))
    , procedure_(std::move(procedureName))
    , uncaught_(std::uncaught_exceptions())
{
}

ETracker::~ETracker()
{
    // More uncaught exceptions than at construction means this call is being unwound; a normal
    // return adds no frame.
    if (held_ && std::uncaught_exceptions() > uncaught_) {
        held_ = false;
        if (EStackTrace* trace = EStackTrace::bound())
            trace->Leave(module_, procedure_);
    }
}

void ETracker::release()
{
    if (!held_)
        return;
    // Clearing held_ first stops the destructor from adding the same frame again.
    held_ = false;
    EStackTrace* trace = EStackTrace::bound();
    if (trace && (trace->failurePending() || std::uncaught_exceptions() > uncaught_))
        trace->Leave(module_, procedure_);
}

} // namespace parvane
