#pragma once
// Entry points of the transition dialogs and the item tables. The dialogs edit the diagram
// through its document; connections and transitions are named by their positions.

#include <cstdint>

#include "dialogs/itemkind.h"

class DiagramDocument;
class IctModel;
class QWidget;

// Opens the transition dialog on the connection's transitions (mode 8 of the canvas); its Add
// and Delete act on the diagram at once. Answers 1 when the dialog was shown.
int editTransitions(QWidget* parent, DiagramDocument& document, int16_t connection);
// The input and output message dialogs on one transition: they edit a copy, which OK hands to
// the document (the modified flag is set only when it differs). The dialog's result: 1 after
// OK, 0 after Cancel or when the form is missing.
int editInputMessages(QWidget* parent, DiagramDocument& document, int16_t connection,
                      int16_t transition);
int editOutputMessages(QWidget* parent, DiagramDocument& document, int16_t connection,
                       int16_t transition);

// Opens the table of distinct items of the diagram.
int showItemTable(QWidget* parent, IctModel& model, ItemKind kind);
