#pragma once
// The setup windows' place in the program: the test setups, a test's details
// and the bench, sensors and units setup, registered as the openers of their
// menu commands. The measuring and keyboard windows call the entry points
// (EditTestSetup, EditTestDetails, bench::EditBench) directly as well.
#include "bench/BenchServices.h"
#include "core/WindowHost.h"

namespace parvane::setups {

void registerSetupWindows(WindowHost& host, const BenchServices& bench);

} // namespace parvane::setups
