#pragma once
// The simulation settings dialog ("SimuSetupDlg"): the IC manager's command path, whose
// directory is also the project's, and the message file handed to it. Writes the settings file
// only on OK.

#include "platform/resourcedialog.h"

class QLineEdit;

class SimulationSetup : public tarvel::ResourceDialog {
    Q_OBJECT
public:
    // Registers the class and its callbacks on first use; answers the class name.
    static const QString& registeredClass();

    // Loads the form and fills it from the settings file; loaded() tells whether it can be run.
    explicit SimulationSetup(QWidget* parent);

    // Writes both texts as the user left them (an empty text included) and ends the dialog.
    int okPressed();

private:
    QLineEdit* icm = nullptr;
    QLineEdit* msg = nullptr;
};
