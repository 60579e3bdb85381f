#pragma once
// The design checks in the main window. Once the user has asked for them (Project > Check),
// the edited diagram's checks run after every change its document reports, and the project's
// when asked again, on Save, on Export and when another diagram is opened; the results fill the
// Checks dock and the status bar's checks label, both made at that first Project > Check. A
// finding double-clicked in the dock is shown on the canvas. Nothing here changes a diagram.

#include <QObject>
#include <string>

#include "project/designchecks.h"

class ChecksDock;
class IctView;
class QLabel;
class WorkView;
struct DiagramChange;

class ChecksController : public QObject {
    Q_OBJECT
public:
    ChecksController(IctView& window, WorkView& canvas);

    // Project > Check: shows the dock and checks the diagram and the project.
    void open();
    // The project on disk may have changed (Save, Export): its part is checked again.
    void projectChanged();

    bool started() const { return running; }
    // Null until the first Project > Check.
    ChecksDock* dock() const { return panel; }
    QLabel* label() const { return summary; }

private:
    void makePanel();
    void diagramChanged(const DiagramChange& change);
    void checkDiagram();
    void checkProject();
    void showFinding(const tarvel::Finding& finding);
    void showCounts();

    IctView& window;
    WorkView& canvas;
    ChecksDock* panel = nullptr;
    QLabel* summary = nullptr;
    tarvel::TypeNames types;  // the project's, read with its part
    bool running = false;
};
