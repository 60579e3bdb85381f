#pragma once
// Application-wide state of the file commands and the main window.

#include <cstdint>
#include <string>

#include "app/modifiedflag.h"

class IctView;

// The one main window; set as soon as it is constructed. The canvas reads editMode,
// turningPoints and zoom through it.
extern IctView* mainView;

// 1 while the edited diagram has unsaved changes. Every edit sets it.
extern ModifiedFlag modifiedFlag;

// The directory the file dialogs open in; "." at start.
extern std::string lastDir;
