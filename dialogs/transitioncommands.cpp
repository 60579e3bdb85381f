/*
 * Runs the transition dialogs modally on a document, with connection and transition named by
 * position and checked before a dialog is built. editTransitions brackets its dialog with a
 * session of the document, so message dialogs accepted while it is open add to that one undo step.
 * Run without a session, an accepted message dialog makes a step of its own if the transition
 * changed. A form that fails to load ends the call with 0 and leaves the diagram as it was.
 */
#include "dialogs/transitioncommands.h"

#include <optional>

#include "dialogs/inmsgview.h"
#include "dialogs/inmssdlg.h"
#include "dialogs/otmssdlg.h"
#include "dialogs/stdlg.h"
#include "editor/diagramdocument.h"
#include "model/connection.h"
#include "model/hooks.h"
#include "model/state.h"
#include "platform/modal.h"

namespace {

// The reference points into the model and dies when that transition is removed or its list is
// rebuilt by an undo, so use it at once.
const OneTrans& transitionAt(DiagramDocument& document, int16_t connection, int16_t transition) {
    const IctModel& model = document.model();
    TVL_CHECK(connection >= 0 && static_cast<std::size_t>(connection) < model.connections.size());
    const Connection& c = *model.connections[connection];
    TVL_CHECK(transition >= 0 && static_cast<std::size_t>(transition) < c.transitions.size());
    return *c.transitions[transition];
}

// Runs the message dialog on a copy of the transition; OK hands the copy to the document.
template <class Dialog>
int editMessages(QWidget* parent, DiagramDocument& document, int16_t connection,
                 int16_t transition) {
    bool ok = false;
    Dialog dialog(parent, ok, transitionAt(document, connection, transition));
    if (!ok || tarvel::runModal(dialog) != QDialog::Accepted) {
        return 0;
    }
    // An OK without an edit still answers 1, but replaceTransition finds both equal and no step is
    // pushed.
    document.replaceTransition(connection, transition, dialog.result());
    return 1;
}

}  // namespace

int editTransitions(QWidget* parent, DiagramDocument& document, int16_t connection) {
    const IctModel& model = document.model();
    TVL_CHECK(connection >= 0 && static_cast<std::size_t>(connection) < model.connections.size());
    const Connection& c = *model.connections[connection];
    // A connection read from a damaged file may miss a state: its field stays empty.
    std::optional<int16_t> fromId;
    std::optional<int16_t> toId;
    if (c.fromState) {
        fromId = c.fromState->stateId;
    }
    if (c.toState) {
        toId = c.toState->stateId;
    }
    bool ok = false;
    STDlg dialog(parent, ok, fromId, toId, document, connection);
    // The session opens after the form has loaded, so a failed load leaves none open to trip the
    // check in beginTransitions next time.
    if (ok) {
        // Whatever the dialog and its message dialogs do, OK or Cancel, is one undo step.
        document.beginTransitions(connection);
        tarvel::runModal(dialog);
        document.endTransitions();
    }
    return ok ? 1 : 0;
}

int editInputMessages(QWidget* parent, DiagramDocument& document, int16_t connection,
                      int16_t transition) {
    return editMessages<InMessDlg>(parent, document, connection, transition);
}

int editOutputMessages(QWidget* parent, DiagramDocument& document, int16_t connection,
                       int16_t transition) {
    return editMessages<OutMessDlg>(parent, document, connection, transition);
}

int showItemTable(QWidget* parent, IctModel& model, ItemKind kind) {
    return InMsgView::open(parent, model, kind);
}
