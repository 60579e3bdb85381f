#pragma once
// The state information dialog: shows a state's id in the edit line "StateID" and takes a new
// one on OK. Any number is accepted, also one another state already has.

#include <cstdint>
#include <string>

#include "platform/resourcedialog.h"

class QLineEdit;
class State;

class SInfoDlg : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // ok: 1 when the resource "StateInfo" was loaded (the caller runs the dialog only then).
    // state must not be null.
    SInfoDlg(QWidget* parent, int16_t& ok, State* state);

    // Registered callbacks of the resource's buttons.
    int okPressed();
    int cancelPressed();

    // How okPressed reads a number: blanks first, then an optional sign and digits, up to the
    // first other character.
    enum class Scan { NoNumber, Number, OutOfRange };
    static Scan scanId(const std::string& text, int16_t& id);

private:
    State* state;
    QLineEdit* stateId = nullptr;
};
