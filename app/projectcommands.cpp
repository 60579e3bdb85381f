#include "app/projectcommands.h"

// Not built yet: each command does nothing.
int exportProject(IctView&) { return 0; }
int compileProject(IctView&) { return 0; }
int simulateProject(IctView&) { return 0; }
int editProjectFiles(IctView&) { return 0; }
int editSimulationOptions(IctView&) { return 0; }
