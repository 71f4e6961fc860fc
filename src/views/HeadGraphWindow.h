#pragma once
// Plugs the graph windows (heads and carburetors) and their dialogs into the
// main window.
namespace parvane {
class WindowHost;
}

namespace parvane::views {

// Registers the openers of View "&Head Graph", "&Carburetor Graph", "&Graph
// Setup", "&Carburetor Graph Setup", and of "Re-Order Cur&ves", "&Print",
// "&Save Report / Graph", "&UnZoom Graph" and "&Show/Hide Lists" for the
// active graph, and the project activation's window refresh.
void registerHeadGraph(WindowHost& host);

} // namespace parvane::views
