/*
 * Shows the items of one kind in a table that offers no editing. For each call, open builds a
 * dialog that lasts for one modal run. The constructor creates the rows object, gives it sizes
 * derived from the dialog's font, hands it to the table view and copies its sizes into the two
 * headers. From then on the headers report size changes back to the rows object. Focus that
 * reaches the dialog itself is passed on to the table.
 */
#include "dialogs/inmsgview.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QStyle>
#include <QStyleOptionHeader>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

#include "dialogs/dialogtexts.h"
#include "dialogs/inmstbl.h"
#include "model/classtable.h"
#include "model/limits.h"
#include "platform/modal.h"

namespace {

// Wide enough for the header of the last row a table can have, also in the bold face of the
// current row's header.
int rowHeaderWidth(const QHeaderView& header) {
    QStyleOptionHeader option;
    option.initFrom(&header);
    option.orientation = Qt::Vertical;
    option.text = InMsTbl::rowHeaderText(tarvel::max16 - 1);
    QFont bold = header.font();
    bold.setBold(true);
    // initFrom took the metrics of the header's normal font, so they are replaced before the style
    // measures the text.
    option.fontMetrics = QFontMetrics(bold);
    return header.style()
        ->sizeFromContents(QStyle::CT_HeaderSection, &option, QSize(), &header)
        .width();
}

}  // namespace

const QString& InMsgView::registeredClass() {
    static const QString name = [] {
        ClassTable::registerClass("InMsgView", "QDialog");
        return QStringLiteral("InMsgView");
    }();
    return name;
}

InMsgView::InMsgView(const QRect& frame, QWidget* parent, Qt::WindowFlags style, ItemKind kind,
                     const IctModel& model)
    : QDialog(parent, style) {
    setObjectName(registeredClass());
    setWindowTitle(QString::fromLatin1(dialogtext::tableTitle));
    // A dialog is a window of its own, placed in screen coordinates. With the parent's corner at
    // (100, 50), a frame at (20, 20) opens at (120, 70); its size is unchanged.
    setGeometry(parent ? QRect(parent->mapToGlobal(frame.topLeft()), frame.size()) : frame);

    const QFontMetrics metrics = fontMetrics();
    const int cw = metrics.averageCharWidth();
    const int ch = metrics.height();

    auto* rows = new InMsTbl(model, kind);
    // With an average character width of 7 and a font height of 14, columns ask for 140 pixels,
    // column 1 for 175, and rows for 17.
    rows->defaultColumnWidth = static_cast<int16_t>(20 * cw);
    rows->defaultRowHeight = static_cast<int16_t>(ch + 3);
    rows->setColumnWidth(1, 25 * cw);

    tableView = new QTableView(this);
    rows->setParent(tableView);  // the view owns the rows from here on
    tableView->setModel(rows);
    tableView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // Rows are one line high: a wrapped second line would be cut at the row's edge.
    tableView->setWordWrap(false);
    tableView->setTextElideMode(Qt::ElideRight);
    tableView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    tableView->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QHeaderView* columnsHeader = tableView->horizontalHeader();
    QHeaderView* rowsHeader = tableView->verticalHeader();
    columnsHeader->setFixedHeight(ch + 3);
    columnsHeader->setSectionResizeMode(QHeaderView::Interactive);
    columnsHeader->setStretchLastSection(true);
    rowsHeader->setFixedWidth(std::max(12 * cw, rowHeaderWidth(*rowsHeader)));
    rowsHeader->setMinimumSectionSize(1);
    rowsHeader->setDefaultSectionSize(rows->defaultRowHeight);
    // The stored sizes go into the headers before sectionResized is connected, so these calls are
    // not written back to the rows.
    for (int c = 0; c < rows->columns(); ++c) {
        columnsHeader->resizeSection(c, rows->columnWidth(c));
    }
    for (int r = 0; r < rows->rows(); ++r) {
        rowsHeader->resizeSection(r, rows->rowHeight(r));
    }
    // Sizes the user drags stay with the rows.
    connect(columnsHeader, &QHeaderView::sectionResized, rows,
            [rows](int section, int, int size) { rows->setColumnWidth(section, size); });
    // Passing rows as the context object ends the connection when rows is destroyed, so the
    // captured pointer is not used afterwards.
    connect(rowsHeader, &QHeaderView::sectionResized, rows,
            [rows](int section, int, int size) { rows->setRowHeight(section, size); });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(tableView);

    tableView->setFocus();
    // An empty table has no cell (0, 0) to make current.
    if (rows->rowCount() > 0) {
        tableView->setCurrentIndex(rows->index(0, 0));
    }
}

InMsgView::~InMsgView() = default;

int InMsgView::open(QWidget* parent, const IctModel& model, ItemKind kind) {
    // A captioned, closable dialog window.
    const Qt::WindowFlags style = Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
    InMsgView view(QRect(20, 20, 500, 300), parent, style, kind, model);
    view.update();
    tarvel::runModal(view);
    return 1;
}

void InMsgView::focusInEvent(QFocusEvent* event) {
    QDialog::focusInEvent(event);
    // The pointer is null until the constructor has made the view.
    if (tableView) {
        tableView->setFocus();
    }
}
