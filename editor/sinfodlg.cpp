/*
 * Takes a typed 16-bit number for one state through a modal form. edit copies the state's id into
 * a dialog, runs it and hands the result to the document, so the model keeps its old id until the
 * dialog has been accepted. The OK callback parses the edit line into the dialog's own id, then
 * either keeps the form open or accepts it. The constructor names its class through
 * registeredClass(), so the tables are filled before the base class is built.
 */
#include "editor/sinfodlg.h"

#include <QLineEdit>
#include <QPushButton>

#include "editor/diagramdocument.h"
#include "model/classtable.h"
#include "model/hooks.h"
#include "model/limits.h"
#include "model/numberscan.h"
#include "model/state.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "platform/modal.h"
#include "project/prompts.h"

const QString& SInfoDlg::registeredClass() {
    // Both tables, once, before the first form binds its controls.
    static const QString name = [] {
        const QString n = QStringLiteral("SInfoDlg");
        ClassTable::registerClass("SInfoDlg", "QDialog");
        tarvel::CallbackTable::add<SInfoDlg>(n, "okPressed", &SInfoDlg::okPressed);
        tarvel::CallbackTable::add<SInfoDlg>(n, "cancelPressed", &SInfoDlg::cancelPressed);
        return n;
    }();
    return name;
}

SInfoDlg::SInfoDlg(QWidget* parent, bool& ok, int16_t shownId)
    : tarvel::ResourceDialog(parent, QStringLiteral("StateInfo"), registeredClass()), id(shownId) {
    ok = loaded();
    if (!ok) {
        return;
    }
    stateId = control<QLineEdit>("StateID");
    TVL_CHECK(stateId != nullptr);
    stateId->setText(QString::number(id));
    stateId->selectAll();  // a typed number replaces the id instead of joining its digits
}

// Writes id only for Number; the other two answers leave it as it was. The range is checked before
// the cast, which would otherwise turn 70000 into 4464.
SInfoDlg::Scan SInfoDlg::scanId(const std::string& text, int16_t& id) {
    const tarvel::NumberScan scan = tarvel::typedNumber(text);
    if (!scan.found) {
        return Scan::NoNumber;
    }
    if (scan.value < tarvel::min16 || scan.value > tarvel::max16) {
        return Scan::OutOfRange;
    }
    id = static_cast<int16_t>(scan.value);
    return Scan::Number;
}

int SInfoDlg::edit(QWidget* parent, DiagramDocument& document, int16_t stateIndex) {
    const State& state = *document.model().states.at(static_cast<std::size_t>(stateIndex));
    bool ok = false;
    SInfoDlg dialog(parent, ok, state.stateId);
    if (!ok) {
        return 0;
    }
    if (tarvel::runModal(dialog) == QDialog::Accepted) {
        document.setStateId(stateIndex, dialog.chosenId());
    }
    return 1;
}

int SInfoDlg::okPressed() {
    // Only OutOfRange holds the dialog open. With an empty line scanId leaves id at the shown
    // value, so OK is accepted and the state keeps its number.
    if (scanId(tarvel::fromQString(stateId->text()), id) == Scan::OutOfRange) {
        tarvel::prompts().message("Error", "A state number lies between -32768 and 32767.",
                                  tarvel::Icon::Error);
        return 0;  // the dialog stays open with the text as typed
    }
    accept();  // the canvas repaints the state when the document reports the new id
    return 1;
}

void SInfoDlg::cancelPressed() {
    reject();
}
