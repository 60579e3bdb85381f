#pragma once
// The project commands, on what they need of the main window (the main window's callbacks call
// them through projectcommands.h). Each answers 1 when it did its work and 0 when a check
// refused the input, the user cancelled or a program could not be started.

struct CommandWindow;
class QWidget;

// The save prompt captioned "Export", then the project export (ic.dat and every diagram's
// listing).
int runExportCommand(const CommandWindow& window);
// Review ic.dat, start the code generator's command line, tell the user where to compile.
int runCompileCommand(const CommandWindow& window);
// Start the IC manager on the message file, wait for it (Cancel ends the wait) and show its
// output.
int runSimulateCommand(const CommandWindow& window);
// Asks for a run's output file and shows it in the Run dock, or in the text browser when no
// line of it is a run event.
int runOpenRunCommand(const CommandWindow& window);
int runProjectFileDialog(QWidget* parent);
int runSimulationSetup(QWidget* parent);
