#pragma once
// The steps of start-up and of the stop at exit that are the frame's own
// (folders, window geometry, data items, defaults, the settings store's paths,
// the project file), and the runner. `Program` puts them in their order with
// the steps of the other libraries.
#include "core/StartupStep.h"

#include <vector>

namespace parvane::startup {

void createFolders(AppContext& ctx, LoadHost& host);
void readGeometry(AppContext& ctx, LoadHost& host);
void buildTables(AppContext& ctx, LoadHost& host);
void ambientDefaults(AppContext& ctx, LoadHost& host);
void defaultIniValues(AppContext& ctx, LoadHost& host);
void databasePath(AppContext& ctx, LoadHost& host);
void projectPath(AppContext& ctx, LoadHost& host);
// Reads the project file, protects the factory-reset file, activates.
void projectFile(AppContext& ctx, LoadHost& host);

void writeGeometry(AppContext& ctx, LoadHost& host);
void writeProjectPath(AppContext& ctx, LoadHost& host);
void writeProjectFile(AppContext& ctx, LoadHost& host);

// Runs the steps in order under one frame of the error trace named
// `procedure`; a failing step is reported and the next one runs. With
// `stopOnAbort`, a step that sets StartupAborted ends the run.
void runSteps(AppContext& ctx, LoadHost& host, const std::vector<LoadStep>& steps, const char* procedure,
    bool stopOnAbort);

} // namespace parvane::startup
