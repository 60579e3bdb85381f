#include "dialogs/transitioncommands.h"

// Not built yet: nothing opens.
int editTransitions(QWidget*, Connection&) { return 0; }
int showItemTable(IctView&, int) { return 0; }
