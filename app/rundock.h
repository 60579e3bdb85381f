#pragma once
// The "Run" dock: the events of a run's text output, one a row (lines of another make as plain
// text). Selecting a firing of the edited diagram's type highlights its states and connection on
// the canvas; F10 / Shift+F10 step through the rows. What never fired is drawn faded, and a
// permanent label of its own in the status bar counts the diagram's transitions that fired.

#include <QDockWidget>
#include <string>
#include <utility>

#include "project/runtrace.h"

class QAction;
class QLabel;
class QListWidget;
class QStatusBar;
class WorkView;

class RunDock : public QDockWidget {
    Q_OBJECT
public:
    // The dock steps on the window's actions forward and back (F10, Shift+F10; the window
    // has them from its start) and adds its label to statusBar.
    RunDock(QWidget* window, WorkView& canvas, QStatusBar* statusBar, QAction* forward,
            QAction* back);
    // Those two actions, added to window.
    static std::pair<QAction*, QAction*> makeStepActions(QWidget* window);

    // Reads a run's output; false (and nothing shown) when no line of it follows the grammar.
    bool showRun(const std::string& path);
    void stepForward();
    void stepBack();

    const tarvel::sim::RunTrace& trace() const { return run; }
    QListWidget* events() const { return list; }
    QLabel* coverageLabel() const { return coverage; }

private:
    void refresh();

    WorkView& canvas;
    QListWidget* list = nullptr;
    QLabel* coverage = nullptr;
    tarvel::sim::RunTrace run;
};
