#pragma once
// The keyboard windows' place in the program: "New Test via &Keyboard",
// "Edit Highlighted Test via Ke&yboard", and "Test Set&ups" while one of them
// is active (its own setup and conditions editor).
#include "bench/BenchServices.h"
#include "core/WindowHost.h"

namespace parvane::measure {

// Call after the setup windows registered "Test Set&ups": that opener serves
// whenever no keyboard window is active.
void registerKeyboardWindows(WindowHost& host, const BenchServices& bench);

} // namespace parvane::measure
