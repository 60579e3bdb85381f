/*
 * Shows a run's trace as list rows and lays its coverage over the diagram. showRun replaces run
 * and the rows together, and refresh turns both, with the canvas's current model, into a status
 * label and an overlay. Row changes and document changes lead to refresh too. Row n stands for
 * run.lines[n], so the rows must keep the order of the trace.
 */
#include "app/rundock.h"

#include <QAction>
#include <QLabel>
#include <QListWidget>
#include <QStatusBar>

#include "editor/workview.h"
#include "model/filebytes.h"
#include "model/ictmodel.h"
#include "platform/latin1.h"
#include "project/paths.h"
#include "project/runcoverage.h"

// The window owns both actions; adding them to it makes their shortcuts work without a menu entry.
std::pair<QAction*, QAction*> RunDock::makeStepActions(QWidget* window) {
    auto* forward = new QAction(QStringLiteral("Step Forward"), window);
    forward->setObjectName(QStringLiteral("runStepForward"));
    forward->setShortcut(Qt::Key_F10);
    auto* back = new QAction(QStringLiteral("Step Back"), window);
    back->setObjectName(QStringLiteral("runStepBack"));
    back->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F10));
    window->addAction(forward);
    window->addAction(back);
    return {forward, back};
}

RunDock::RunDock(QWidget* window, WorkView& canvas, QStatusBar* statusBar, QAction* forward,
                 QAction* back)
    : QDockWidget(QStringLiteral("Run"), window), canvas(canvas) {
    setObjectName(QStringLiteral("runDock"));
    list = new QListWidget(this);
    list->setObjectName(QStringLiteral("runEvents"));
    // Sorting would break the match between row numbers and indexes into run.lines.
    list->setSortingEnabled(false);
    list->setUniformItemSizes(true);
    setWidget(list);

    connect(forward, &QAction::triggered, this, &RunDock::stepForward);
    connect(back, &QAction::triggered, this, &RunDock::stepBack);

    coverage = new QLabel(statusBar);
    coverage->setObjectName(QStringLiteral("coverage"));
    coverage->setTextFormat(Qt::PlainText);
    if (statusBar) {
        statusBar->addPermanentWidget(coverage);
    }
    coverage->hide();

    connect(list, &QListWidget::currentRowChanged, this, &RunDock::refresh);
    // A new, opened or edited diagram gets the run laid over it afresh.
    connect(&canvas.document(), &DiagramDocument::changed, this, &RunDock::refresh);
    // The dock stays hidden until showRun has a trace to show.
    hide();
}

bool RunDock::showRun(const std::string& path) {
    std::string bytes;
    std::string error;
    tarvel::sim::RunTrace parsed;
    // A failed read leaves parsed without lines, so the check below covers it as well. Until that
    // check passes, run and the rows keep the previous trace.
    if (tarvel::readFileBytes(tarvel::localPath(path), bytes, error)) {
        parsed.parse(bytes);
    }
    if (!parsed.anyParsed()) {
        return false;
    }
    run = std::move(parsed);
    list->clear();
    for (const tarvel::sim::RunLine& line : run.lines) {
        auto* item = new QListWidgetItem(tarvel::toQString(line.text), list);
        if (line.kind == tarvel::sim::RunLineKind::Text) {
            item->setForeground(palette().color(QPalette::Disabled, QPalette::Text));
        }
    }
    show();
    raise();
    // Called directly because a new trace needs its coverage drawn even when no row is current.
    refresh();
    return true;
}

void RunDock::stepForward() {
    if (list->count() > 0) {
        // With no current row, currentRow() is -1, so the first step selects row 0. On the last of
        // 5 rows, min(5, 4) stays at 4.
        list->setCurrentRow(std::min(list->currentRow() + 1, list->count() - 1));
    }
}

void RunDock::stepBack() {
    if (list->count() > 0) {
        list->setCurrentRow(std::max(list->currentRow() - 1, 0));
    }
}

void RunDock::refresh() {
    const IctModel& model = *canvas.getModel();
    const tarvel::sim::RunCoverage c = tarvel::sim::RunCoverage::of(model, run);
    RunOverlay overlay;
    if (c.inRun) {
        coverage->setText(QStringLiteral("Coverage: %1 of %2 transitions")
                              .arg(c.firedTransitions)
                              .arg(c.transitions));
        coverage->show();
        // The overlay holds the inverse of the coverage flags: fired 1 becomes faded 0.
        for (char fired : c.firedStates) {
            overlay.fadedStates.push_back(fired ? 0 : 1);
        }
        for (char fired : c.firedConnections) {
            overlay.fadedConnections.push_back(fired ? 0 : 1);
        }
        const int row = list->currentRow();
        // The sign is tested first, since -1 (no current row) would become a huge index in the
        // cast.
        if (row >= 0 && static_cast<std::size_t>(row) < run.lines.size()) {
            const tarvel::sim::RunLine& line = run.lines[static_cast<std::size_t>(row)];
            if (line.kind == tarvel::sim::RunLineKind::Fire && c.concerns(line)) {
                overlay.highlightedConnection = tarvel::sim::RunCoverage::connectionOf(model, line);
                overlay.highlightedStates = tarvel::sim::RunCoverage::statesOf(model, line);
            }
        }
    } else {
        coverage->clear();
        coverage->hide();
    }
    // When the diagram is not in the run, this overlay is empty and replaces the one set before.
    canvas.setRunOverlay(std::move(overlay));
}
