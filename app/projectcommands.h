#pragma once
// The project commands behind the main window's buttons and menu items. Each answers 1 when
// it did its work and 0 when a check refused the input or the user cancelled.

class IctView;

int exportProject(IctView& view);          // exportCB: ic.dat and every diagram's listing
int compileProject(IctView& view);         // compileCB: review ic.dat, start the code generator
int simulateProject(IctView& view);        // simulateCB: run the IC manager, show its output
int openRunFile(IctView& view);            // openRunCB: a run's output in the Run dock
int editProjectFiles(IctView& view);       // editProject: the project file dialog
int editSimulationOptions(IctView& view);  // SetSimuOptions: the simulation settings dialog
