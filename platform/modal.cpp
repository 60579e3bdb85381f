/*
 * Runs dialogs modally, letting an installed hook drive each one from inside its own event loop.
 */
#include "platform/modal.h"

#include <QDialog>
#include <QPointer>
#include <QTimer>

namespace tarvel {
namespace {
ModalHook modalHook;
}

void setModalHook(ModalHook hook) {
    modalHook = std::move(hook);
}

int runModal(QDialog& dialog) {
    if (modalHook) {
        // Copy: the hook may replace itself while nested dialogs run.
        ModalHook hook = modalHook;
        QPointer<QDialog> guard(&dialog);
        // Queued before exec blocks, so it fires once the dialog's loop runs.
        QTimer::singleShot(0, &dialog, [hook, guard] {
            if (!guard) {
                return;
            }
            hook(*guard);
            // The hook may have closed or destroyed the dialog.
            if (guard && guard->isVisible()) {
                guard->reject();
            }
        });
    }
    return dialog.exec();
}

}  // namespace tarvel
