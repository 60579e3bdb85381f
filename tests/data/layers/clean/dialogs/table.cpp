// A dialog that edits through the document, as allowed.
#include "editor/diagramdocument.h"
#include "model/ictmodel.h"
