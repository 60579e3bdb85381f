#pragma once
// The "Checks" dock: the design checks' findings of the edited diagram, refreshed after every
// edit, with those of the rest of the project, refreshed when asked (the dock opening, Save,
// Export). The edited diagram's come first, as that is what the designer is working on.
// Double-clicking a finding (or Enter on it) asks the window to show its place.

#include <QDockWidget>
#include <string>
#include <vector>

#include "project/designchecks.h"

class FindingsModel;
class QTreeView;

class ChecksDock : public QDockWidget {
    Q_OBJECT
public:
    explicit ChecksDock(QWidget* parent = nullptr);

    // The edited diagram's own findings; file is its name as the findings give it. Its
    // findings, also the project's ones in it, are listed first.
    void setDiagramFindings(const std::string& file, std::vector<tarvel::Finding> findings);
    // The project's findings, without the edited diagram's own.
    void setProjectFindings(std::vector<tarvel::Finding> findings);

    // Everything shown, in the order shown.
    const std::vector<tarvel::Finding>& findings() const;
    tarvel::FindingCounts counts() const;
    // "Checks: 2 errors, 3 warnings".
    static std::string summary(const tarvel::FindingCounts& counts);

    QTreeView* view() const { return table; }

signals:
    void findingActivated(const tarvel::Finding& finding);

private:
    void refill();

    std::string editedFile;
    std::vector<tarvel::Finding> diagramPart;
    std::vector<tarvel::Finding> projectPart;
    FindingsModel* model = nullptr;
    QTreeView* table = nullptr;
};
