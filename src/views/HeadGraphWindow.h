#pragma once
// Plugs the head graph and its dialogs into the main window.
namespace parvane {
class WindowHost;
}

namespace parvane::views {

// Registers the openers of View "&Head Graph", "&Graph Setup", "Re-Order
// Cur&ves", "&Print", "&Save Report / Graph", "&UnZoom Graph" and "&Show/Hide
// Lists", and the project activation's window refresh.
void registerHeadGraph(WindowHost& host);

} // namespace parvane::views
