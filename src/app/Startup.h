#pragma once

namespace parvane {

// Shows the splash window, builds the main window, runs the load sequence and
// the event loop; returns the process exit code.
int Main(int argc, char** argv);

} // namespace parvane
