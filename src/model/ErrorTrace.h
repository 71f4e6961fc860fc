#pragma once
// Unexpected failures and the trace that reports them.
//
// A failure is a C++ exception (`Failure`, or any std::exception) carrying an
// error number and a description. Every procedure that a report must name holds
// an `ETracker` for its whole call; while a failure unwinds through it, the
// tracker adds its frame to the trace bound to this thread. The program owns
// its one trace and binds it for as long as it runs (`EStackTrace::Binding`);
// tests bind their own. With no trace bound, frames and reports are dropped. The procedure
// that handles the failure reports it and carries on with its next step:
//
//     void frmMain::load()
//     {
//         ETracker et("frmMain", "MDIForm_Load");
//         runStep(et, [&] { readGeometry(); });   // a failure is reported here...
//         runStep(et, [&] { buildTables(); });    // ...and this step still runs
//     }
//
// After a handler has reported once, the call runs on without its frame: a
// second failure in the same call is reported with no frame lines.
//
// Everything here runs on the user-interface thread; nothing is locked.
#include <QString>
#include <cstdint>
#include <exception>
#include <functional>
#include <stdexcept>

namespace parvane {

// Error numbers used for failures that do not carry their own.
inline constexpr int32_t kErrInvalidCall = 5; // "Invalid procedure call or argument"
inline constexpr int32_t kErrOutOfMemory = 7; // "Out of memory"
inline constexpr int32_t kErrFileNotFound = 53; // "File not found"
inline constexpr int32_t kErrPathFileAccess = 75; // "Path/File access error"

// An unexpected failure. Constructing one makes it the pending failure of the
// trace, so that the frames recorded while it unwinds carry its number.
class Failure : public std::runtime_error {
public:
    Failure(int32_t number, const QString& description);
    int32_t number() const { return number_; }
    QString description() const { return description_; }

private:
    int32_t number_;
    QString description_;
};

class ETracker;

class EStackTrace {
public:
    // Where a finished report goes: the program shows it in a warning box.
    using Sink = std::function<void(const QString& message)>;

    // The trace bound to this thread, or null. RAII frames unwind into it, as
    // they cannot be handed a trace while an exception unwinds through them.
    static EStackTrace* bound();

    // Binds a trace for the binding's lifetime; the one bound before comes
    // back when it ends.
    class Binding {
    public:
        explicit Binding(EStackTrace& trace);
        ~Binding();
        Binding(const Binding&) = delete;
        Binding& operator=(const Binding&) = delete;

    private:
        EStackTrace* previous_;
    };

    void setSink(Sink sink) { sink_ = std::move(sink); }

    // The pending failure: 0 and empty when none.
    int32_t errorNumber() const { return pendingNumber_; }
    QString errorDescription() const { return pendingDescription_; }
    bool failurePending() const { return pending_; }
    void setPending(int32_t number, const QString& description);

    // Appends one frame (line break, growing indent, "module/procedure").
    void Leave(const QString& moduleName, const QString& procedureName);

    // Releases the caller's tracker (adding its frame while it still holds one),
    // builds the message, hands it to the sink, clears, and returns the message.
    // Call it from a catch block: a failure that is not a `Failure` takes its
    // number from its kind and its description from what().
    QString Report(ETracker& caller);

    // Empties the trace and clears the pending failure.
    void Clear();

    QString traceText() const { return text_; }

    // "Error (n)    description\r\n\r\nERROR TRACE:" followed by the frames.
    static QString message(int32_t number, const QString& description, const QString& frames);

private:
    void takePendingFromCurrentException();

    Sink sink_;
    QString text_;
    QString indent_;
    int32_t number_ = 0;
    QString description_;
    int32_t pendingNumber_ = 0;
    QString pendingDescription_;
    bool pending_ = false;
};

// One per procedure call. Records its frame when a failure unwinds through it
// (or when its handler reports), never on a normal exit.
class ETracker {
public:
    ETracker(const char* moduleName, const char* procedureName);
    ETracker(QString moduleName, QString procedureName);
    ~ETracker();
    ETracker(const ETracker&) = delete;
    ETracker& operator=(const ETracker&) = delete;

    // Releases the tracker: adds its frame when a failure is pending. Later
    // releases do nothing.
    void release();
    bool held() const { return held_; }
    const QString& moduleName() const { return module_; }
    const QString& procedureName() const { return procedure_; }

private:
    QString module_;
    QString procedure_;
    int uncaught_;
    bool held_ = true;
};

// The standard handler: runs one step; a failure is reported through the trace
// with the caller's tracker and the caller goes on. Returns false when it failed.
template <typename Step> bool runStep(ETracker& tracker, Step&& step)
{
    try {
        step();
        return true;
    } catch (...) {
        if (EStackTrace* trace = EStackTrace::bound())
            trace->Report(tracker);
        else
            tracker.release();
        return false;
    }
}

} // namespace parvane
