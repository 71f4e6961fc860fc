#pragma once
// The program's entry: the splash, the main window over a Program, its load,
// and the event loop.
#include <QString>
#include <memory>

namespace parvane {

class Program;
class frmMain;

// Shows the splash window, builds the Program and the main window, runs the
// load sequence and the event loop; returns the process exit code.
int Main(int argc, char** argv);

// Everything of Main but the event loop: splash, folders, the main window and
// its load, then the main window shown. Returns null when start-up aborted.
// `splashSeconds` is how long the splash stays before the load starts.
std::unique_ptr<frmMain> startProgram(
    Program& program, const QString& executableFolder, double splashSeconds = 1.3);

// SIGTERM, SIGINT and the end of the desktop session close the main window as
// "E&xit" does, so the project file is written. Installed before start-up, so
// that a signal during the load closes the program once it has loaded.
class TerminationWatch {
public:
    TerminationWatch();
    ~TerminationWatch();
    void setFrame(frmMain* frame);

private:
    void terminate();
    frmMain* frame_ = nullptr;
    bool requested_ = false;
    class QSocketNotifier* notifier_ = nullptr;
};

} // namespace parvane
