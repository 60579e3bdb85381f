#pragma once
// Application-wide state of the file commands and the main window.

#include <cstdint>
#include <string>

class IctView;

// The one main window; set as soon as it is constructed. Only app/ uses it: the canvas asks the
// main window as its host.
extern IctView* mainView;

// 1 while the edited diagram has unsaved changes. The canvas's document is its only writer: it
// sets it on every edit that changed something and clears it after a save, New and Open.
extern int16_t modifiedFlag;

// The directory the file dialogs open in; "." at start.
extern std::string lastDir;
