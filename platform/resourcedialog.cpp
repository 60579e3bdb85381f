/*
 * Builds a dialog around one form of the resource file, filling it edge to edge and binding
 * callbacks once the controls exist.
 */
#include "platform/resourcedialog.h"

#include <QVBoxLayout>

#include "platform/callbacktable.h"
#include "platform/resourcefile.h"

namespace tarvel {

ResourceDialog::ResourceDialog(QWidget* parent, const QString& resourceName,
                               const QString& className)
    : QDialog(parent) {
    setObjectName(resourceName);
    auto loadedForm = loadForm(resourceName, this);
    if (!loadedForm) {
        // form stays null, so loaded() is false and control() finds nothing.
        return;
    }
    form = loadedForm.release();  // owned by the dialog from here on
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(form);
    setWindowTitle(form->windowTitle());
    bindCallbacks(form, this, className);
}

}  // namespace tarvel
