#pragma once
// The state information dialog: shows a state's id in the edit line "StateID" and takes a new
// one on OK. Any number is accepted, also one another state already has. It works on the
// value; the caller gives it to the state through the document.

#include <cstdint>
#include <string>

#include "platform/resourcedialog.h"

class DiagramDocument;
class QLineEdit;

class SInfoDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // Registers the class and its callbacks on first use; answers the class name.
    static const QString& registeredClass();

    // ok: true when the resource "StateInfo" was loaded (the caller runs the dialog only then).
    SInfoDlg(QWidget* parent, bool& ok, int16_t shownId);

    // Opens the dialog on the state at stateIndex and gives it the id taken on OK (the
    // modified flag is set only when the id changed). 1 when the dialog was shown.
    static int edit(QWidget* parent, DiagramDocument& document, int16_t stateIndex);

    // The id taken on OK; the shown one until then.
    int16_t chosenId() const { return id; }

    // Registered callbacks of the resource's buttons.
    int okPressed();
    void cancelPressed();

    // How okPressed reads a number: blanks first, then an optional sign and digits, up to the
    // first other character.
    enum class Scan { NoNumber, Number, OutOfRange };
    static Scan scanId(const std::string& text, int16_t& id);

private:
    int16_t id;
    QLineEdit* stateId = nullptr;
};
