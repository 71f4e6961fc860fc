#pragma once
// Plugs the port map window and its setup dialog into the main window.
namespace parvane {
class WindowHost;
}

namespace parvane::views {

// Registers the openers of View "&Port Map" and "Port &Map Diagram Setup",
// and "&Print" while the port map is the active window (other windows keep
// the opener registered before).
void registerPortMap(WindowHost& host);

} // namespace parvane::views
