// The canvas reaching up to the main window.
#include "app/ictview.h"
