/*
 * Shows two separately refreshed sets of findings as one table. Each setter replaces its own set
 * and calls refill(), which merges, sorts and regroups both into the model. findings(), counts()
 * and row activation read the model, so they agree with what is on screen.
 */
#include "app/checksdock.h"

#include <QHeaderView>
#include <QTreeView>
#include <algorithm>

#include "app/findingsmodel.h"

ChecksDock::ChecksDock(QWidget* parent) : QDockWidget(QStringLiteral("Checks"), parent) {
    setObjectName(QStringLiteral("checksDock"));
    setAllowedAreas(Qt::BottomDockWidgetArea | Qt::TopDockWidgetArea);
    model = new FindingsModel(this);
    table = new QTreeView(this);
    table->setObjectName(QStringLiteral("checksList"));
    table->setModel(model);
    table->setRootIsDecorated(false);
    table->setUniformRowHeights(true);
    table->setAlternatingRowColors(true);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->header()->setStretchLastSection(true);
    table->setColumnWidth(FindingsModel::SeverityColumn, 90);
    table->setColumnWidth(FindingsModel::CodeColumn, 60);
    table->setColumnWidth(FindingsModel::FileColumn, 90);
    table->setColumnWidth(FindingsModel::PlaceColumn, 300);
    setWidget(table);
    // Activation: a double-click, or Enter on the current row.
    connect(table, &QTreeView::activated, this, [this](const QModelIndex& index) {
        // The view's row number serves directly as the index, as no sorting proxy sits between
        // view and model.
        const auto& rows = model->findings();
        if (index.isValid() && index.row() < static_cast<int>(rows.size())) {
            emit findingActivated(rows[static_cast<std::size_t>(index.row())]);
        }
    });
}

void ChecksDock::setDiagramFindings(const std::string& file,
                                    std::vector<tarvel::Finding> findings) {
    editedFile = file;
    diagramPart = std::move(findings);
    refill();
}

void ChecksDock::setProjectFindings(std::vector<tarvel::Finding> findings) {
    projectPart = std::move(findings);
    refill();
}

void ChecksDock::refill() {
    // A copy, since both parts must survive for the next refill, when just one of them is
    // replaced.
    std::vector<tarvel::Finding> all = diagramPart;
    all.insert(all.end(), projectPart.begin(), projectPart.end());
    tarvel::sortFindings(all);
    // Stable, so the sorted order holds within both groups: files a, b, c with b being edited come
    // out as b, a, c.
    std::stable_partition(all.begin(), all.end(),
                          [&](const tarvel::Finding& f) { return f.file == editedFile; });
    model->setFindings(std::move(all));
}

const std::vector<tarvel::Finding>& ChecksDock::findings() const {
    return model->findings();
}

tarvel::FindingCounts ChecksDock::counts() const {
    return tarvel::countFindings(model->findings());
}

std::string ChecksDock::summary(const tarvel::FindingCounts& counts) {
    // 0 gives "0 errors", 1 gives "1 error", 2 gives "2 errors".
    auto amount = [](int n, const char* one) {
        return std::to_string(n) + " " + one + (n == 1 ? "" : "s");
    };
    return "Checks: " + amount(counts.errors, "error") + ", " + amount(counts.warnings, "warning");
}
