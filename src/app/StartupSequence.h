#pragma once
// The ordered steps of start-up and of the stop at exit. Each step runs even
// when an earlier one failed: a failure is reported through the error trace and
// the next step follows. A step that must abort the program sets
// `StartupAborted` (and `NoProjectWrite`); nothing runs after it.
#include "core/StartupStep.h"

#include <QString>
#include <vector>

namespace parvane {

class AppContext;

const std::vector<LoadStep>& startupSteps();
const std::vector<LoadStep>& stopSteps();

// Adds a step of a library built on this one, after the step whose procedure
// is named (at the end when there is none). Called by the program's entry
// before start-up.
void addStartupStep(const char* afterProcedure, const LoadStep& step);
void addStopStep(const char* afterProcedure, const LoadStep& step);

// MDIForm_Load: runs the start-up steps in order.
void runStartupSequence(AppContext& ctx, LoadHost& host);
// MDIForm_Unload: nothing after an aborted start-up; otherwise the stop steps.
void runStopSequence(AppContext& ctx, LoadHost& host);

} // namespace parvane
