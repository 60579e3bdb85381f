#include "dialogs/transitioncommands.h"

#include <optional>

#include "app/ictview.h"
#include "dialogs/inmsgview.h"
#include "dialogs/stdlg.h"
#include "editor/workview.h"
#include "model/connection.h"
#include "model/state.h"
#include "platform/modal.h"

int editTransitions(QWidget* parent, Connection& connection) {
    // A connection read from a damaged file may miss a state: its field stays empty.
    std::optional<int16_t> fromId;
    std::optional<int16_t> toId;
    if (connection.fromState) {
        fromId = connection.fromState->stateId;
    }
    if (connection.toState) {
        toId = connection.toState->stateId;
    }
    int16_t ok = 0;
    STDlg dialog(parent, ok, fromId, toId, &connection);
    if (ok == 1) {
        tarvel::runModal(dialog);
    }
    return ok;
}

int showItemTable(IctView& view, int kind) {
    if (!view.canvas) {
        return 0;  // a main window built without its resource file has no canvas
    }
    return InMsgView::open(&view, *view.canvas->getModel(), static_cast<int16_t>(kind));
}
