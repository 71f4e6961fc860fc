#pragma once
#include <QString>
#include <memory>

namespace parvane {

class AppContext;
class frmMain;

// Shows the splash window, builds the main window, runs the load sequence and
// the event loop; returns the process exit code.
int Main(int argc, char** argv);

// Everything of Main but the event loop: splash, folders, the main window and
// its load, then the main window shown. Returns null when start-up aborted.
// `splashSeconds` is how long the splash stays before the load starts.
std::unique_ptr<frmMain> startProgram(
    AppContext& ctx, const QString& executableFolder, double splashSeconds = 1.3);

} // namespace parvane
