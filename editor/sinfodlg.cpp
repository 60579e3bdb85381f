#include "editor/sinfodlg.h"

#include <QLineEdit>
#include <QPushButton>
#include <cctype>
#include <limits>

#include "editor/diagramdocument.h"
#include "model/hooks.h"
#include "model/state.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "platform/modal.h"
#include "project/prompts.h"

namespace {

const char* registered() {
    static const bool done = [] {
        tarvel::CallbackTable::add<SInfoDlg>("SInfoDlg", "okPressed", &SInfoDlg::okPressed);
        tarvel::CallbackTable::add<SInfoDlg>("SInfoDlg", "cancelPressed", &SInfoDlg::cancelPressed);
        return true;
    }();
    return done ? "StateInfo" : nullptr;
}

}  // namespace

SInfoDlg::SInfoDlg(QWidget* parent, int16_t& ok, int16_t shownId)
    : tarvel::ResourceDialog(parent, QString::fromLatin1(registered()), "SInfoDlg"), id(shownId) {
    ok = loaded() ? 1 : 0;
    if (!ok) {
        return;
    }
    stateId = control<QLineEdit>("StateID");
    TVL_CHECK(stateId != nullptr);
    stateId->setText(QString::number(id));
    stateId->selectAll();  // a typed number replaces the id instead of joining its digits
}

SInfoDlg::Scan SInfoDlg::scanId(const std::string& text, int16_t& id) {
    std::size_t i = 0;
    while (i < text.size() && std::isspace(static_cast<unsigned char>(text[i]))) {
        ++i;
    }
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        negative = text[i] == '-';
        ++i;
    }
    if (i == text.size() || !std::isdigit(static_cast<unsigned char>(text[i]))) {
        return Scan::NoNumber;
    }
    long value = 0;
    for (; i < text.size() && std::isdigit(static_cast<unsigned char>(text[i])); ++i) {
        value = value * 10 + (text[i] - '0');
        if (value > 32768) {
            return Scan::OutOfRange;
        }
    }
    if (negative) {
        value = -value;
    }
    if (value > std::numeric_limits<int16_t>::max()) {
        return Scan::OutOfRange;
    }
    id = static_cast<int16_t>(value);
    return Scan::Number;
}

int SInfoDlg::edit(QWidget* parent, DiagramDocument& document, int16_t stateIndex) {
    const State& state = *document.model().states.at(static_cast<std::size_t>(stateIndex));
    int16_t ok = 0;
    SInfoDlg dialog(parent, ok, state.stateId);
    if (ok != 1) {
        return 0;
    }
    if (tarvel::runModal(dialog) == QDialog::Accepted) {
        document.setStateId(stateIndex, dialog.chosenId());
    }
    return 1;
}

int SInfoDlg::okPressed() {
    if (scanId(tarvel::fromQString(stateId->text()), id) == Scan::OutOfRange) {
        tarvel::prompts().message("Error", "A state number lies between -32768 and 32767.",
                                  tarvel::Icon::Error);
        return 0;  // the dialog stays open with the text as typed
    }
    accept();  // the canvas repaints the state when the document reports the new id
    return 1;
}

int SInfoDlg::cancelPressed() {
    reject();
    return 1;
}
