/*
 * Edits two profile strings in a form. The constructor copies them from the settings into the line
 * edits, and okPressed, registered by name in the callback table, writes them back. Either line
 * edit may be missing from the form; its pointer is then null and its setting is left alone.
 */
#include "app/simulationsetup.h"

#include <QLineEdit>
#include <QPushButton>

#include "app/projecttexts.h"
#include "model/classtable.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "project/profile.h"
#include "project/projectsettings.h"
#include "project/prompts.h"

// The constructor calls this while building its base class, so the callback is registered before
// the form is loaded. The static initializer runs once, however many dialogs are opened.
const QString& SimulationSetup::registeredClass() {
    // Both tables, once, before the first form binds its controls.
    static const QString name = [] {
        const QString n = QStringLiteral("SimulationSetup");
        ClassTable::registerClass("SimulationSetup", "QDialog");
        tarvel::CallbackTable::add<SimulationSetup>(n, "okPressed", &SimulationSetup::okPressed);
        return n;
    }();
    return name;
}

SimulationSetup::SimulationSetup(QWidget* parent)
    : ResourceDialog(parent, QStringLiteral("SimuSetupDlg"), registeredClass()) {
    if (!loaded()) {
        return;
    }
    if (auto* ok = control<QPushButton>("OkBtn")) {
        ok->setDefault(true);
    }
    if (auto* cancel = control<QPushButton>("CancelBtn")) {
        connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    }
    icm = control<QLineEdit>("ICM");
    msg = control<QLineEdit>("MSG");
    const SimulationSettings settings = readSimulationSettings();
    if (icm) {
        icm->setText(tarvel::toQString(settings.icManager));
    }
    if (msg) {
        msg->setText(tarvel::toQString(settings.messageFile));
    }
}

int SimulationSetup::okPressed() {
    // Both texts are checked before the first write, so an unsuitable second text cannot leave
    // only the first one stored.
    if ((icm && !tarvel::isLatin1(icm->text())) || (msg && !tarvel::isLatin1(msg->text()))) {
        tarvel::prompts().message("Error", notLatin1Text, tarvel::Icon::Error);
        return 0;
    }
    bool written = true;
    std::string error;
    if (icm) {
        written = tarvel::writeProfileString(settingsFile, simulationSection, icManagerKey,
                                             tarvel::fromQString(icm->text()), error);
    }
    // A failed first write skips the second, so error still describes the write that failed.
    if (written && msg) {
        written = tarvel::writeProfileString(settingsFile, simulationSection, messageFileKey,
                                             tarvel::fromQString(msg->text()), error);
    }
    if (!written) {
        // Closing now would lose the user's input without a word; the dialog stays open.
        tarvel::prompts().message("Error", error + ".", tarvel::Icon::Error);
        return 0;
    }
    accept();
    return 1;
}
