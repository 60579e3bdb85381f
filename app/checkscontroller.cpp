/*
 * Runs the design checks for the main window and passes their results to the dock and the status
 * bar. The constructor subscribes to the document's changes, but both change handlers do nothing
 * until open() has built the panel and set running, so the panel and the label exist wherever a
 * check runs. The project part goes first because checkProject() also loads the type names that
 * checkDiagram() uses.
 */
#include "app/checkscontroller.h"

#include <QLabel>
#include <QStatusBar>

#include "app/checksdock.h"
#include "app/ictview.h"
#include "app/rundock.h"
#include "editor/workview.h"
#include "model/ictmodel.h"
#include "platform/latin1.h"
#include "project/paths.h"
#include "project/projectsettings.h"

namespace {

// A finding's file name holds one Latin-1 character per byte, while showStatus() reads its text as
// UTF-8.
std::string utf8(const std::string& latin1) {
    return tarvel::toQString(latin1).toUtf8().toStdString();
}

}  // namespace

ChecksController::ChecksController(IctView& window, WorkView& canvas)
    : QObject(&window), window(window), canvas(canvas) {
    // Edits only: the document reports nothing for mouse moves or a connection being drawn.
    connect(&canvas.document(), &DiagramDocument::changed, this, &ChecksController::diagramChanged);
}

void ChecksController::makePanel() {
    // A second call returns here, so repeated Project > Check commands keep one dock, one label
    // and one connection.
    if (panel) {
        return;
    }
    panel = new ChecksDock(&window);
    panel->hide();
    window.addDockWidget(Qt::BottomDockWidgetArea, panel);
    if (window.runDock) {
        window.splitDockWidget(panel, window.runDock, Qt::Horizontal);  // the Run dock after it
    }
    connect(panel, &ChecksDock::findingActivated, this, &ChecksController::showFinding);
    summary = new QLabel(window.statusBar);
    summary->setObjectName(QStringLiteral("checksField"));
    summary->setTextFormat(Qt::PlainText);
    summary->hide();                                      // until the checks have run
    window.statusBar->insertPermanentWidget(1, summary);  // right of the text field
}

void ChecksController::open() {
    makePanel();
    // Set after makePanel(), as the change handlers use the panel as soon as this is true.
    running = true;
    panel->show();
    panel->raise();
    checkProject();
    checkDiagram();
}

void ChecksController::projectChanged() {
    if (running) {
        checkProject();
        checkDiagram();
    }
}

void ChecksController::diagramChanged(const DiagramChange& change) {
    if (!running) {
        return;
    }
    if (change.what == DiagramChange::What::Replaced) {
        checkProject();  // another diagram stands in for its file now
    }
    checkDiagram();
}

void ChecksController::checkDiagram() {
    const IctModel& model = *canvas.getModel();
    panel->setDiagramFindings(model.getFileName(),
                              tarvel::checkDiagram(model, model.getFileName(), types));
    showCounts();
}

void ChecksController::checkProject() {
    // The project of the settings in the working directory, as the export finds it.
    const std::string dir = icManagerDirectory(readSimulationSettings());
    const IctModel& model = *canvas.getModel();
    types = tarvel::projectTypeNames(dir, model.getFileName());
    panel->setProjectFindings(tarvel::checkProject(dir, &model, false));
}

// checkProject() leaves the label alone: each of its callers runs checkDiagram() next, which ends
// here with both parts counted.
void ChecksController::showCounts() {
    summary->setText(QString::fromStdString(ChecksDock::summary(panel->counts())));
    summary->show();
}

void ChecksController::showFinding(const tarvel::Finding& finding) {
    const IctModel& model = *canvas.getModel();
    if (finding.state < 0 && finding.connection < 0) {
        return;  // a whole file: nothing to point at
    }
    if (finding.file != model.getFileName()) {
        window.showStatus("The finding is in " + utf8(finding.file) +
                          "; open that diagram to see its place.");
        return;
    }
    // The finding's state and connection numbers date from the check, so they are tested against
    // the present model before the canvas marks them.
    if (!tarvel::stillPointsAt(finding, model)) {
        window.showStatus("The diagram has changed since this finding; save to check again.");
        return;
    }
    canvas.showCheckMark(static_cast<int16_t>(finding.state),
                         static_cast<int16_t>(finding.connection));
}
