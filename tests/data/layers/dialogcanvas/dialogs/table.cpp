// A dialog reaching for the canvas.
#include "editor/workview.h"
