// The item tables: rows, headers and sizes of InMsTbl, and the InMsgView window around them.
#include <QAbstractItemModelTester>
#include <QApplication>
#include <QDialog>
#include <QHeaderView>
#include <QTableView>
#include <QTest>
#include <functional>
#include <string>

#include "app/appstate.h"
#include "dialogdriver.h"
#include "dialogs/inmsgview.h"
#include "dialogs/inmstbl.h"

using namespace driver;

namespace {

// Builds one small diagram with repeated names and checks which of them the table model lists,
// then how the window around that table lays it out. The model tests construct InMsTbl on
// diagram.model and read it through the ordinary item model calls. The window tests register a
// handler with a ModalScript first and then call InMsgView::open, so their checks run inside the
// handler, while the window is shown. Each test gets a newly built fixture, so a test may alter
// the messages before it opens the window.
class ItemTable : public DialogTest {
protected:
    // Two connections; the first with two transitions, the second with one.
    ItemTable() {
        OneTrans& t1 = diagram.addTransition();
        // "m" and "M" differ in case alone and must stay two entries.
        t1.appendInMessage(std::make_unique<ICObject>(0, "m", "0.50 a"));
        t1.appendInMessage(std::make_unique<ICObject>(0, "M", "0.10 z"));
        t1.appendOutIC(std::make_unique<ICObject>(5, "ic5", ""));
        t1.appendOutMessage(std::make_unique<ICObject>(0, "out", "0 p", 1));
        t1.appendAction(std::make_unique<ICObject>(0, "act", "f.c x y"));
        // A predicate belongs to none of the three item kinds, so its text must not turn up in a
        // table.
        t1.appendPredicate("never listed");
        OneTrans& t2 = diagram.addTransition();
        // The second "m" must be dropped, and its "0.90 b" must not replace the "0.50 a" that came
        // first.
        t2.appendInMessage(std::make_unique<ICObject>(0, "m", "0.90 b"));
        t2.appendInMessage(std::make_unique<ICObject>(0, "n", "1.00 "));
        t2.appendOutIC(std::make_unique<ICObject>(-1, "#null", ""));
        t2.appendOutMessage(std::make_unique<ICObject>(0, "out", "2 q", 1));
        auto c = std::make_unique<Connection>(185, 100, 115, 100, 1, 0, diagram.to, diagram.from);
        OneTrans& t3 = *c->transitions.emplace_back(std::make_unique<OneTrans>());
        t3.appendInMessage(std::make_unique<ICObject>(0, "k", "0.20 "));
        // "n" is already known from the first connection, so "0.30 other" must lose against "1.00
        // ". "k" is new and becomes the fourth and last name.
        t3.appendInMessage(std::make_unique<ICObject>(0, "n", "0.30 other"));
        t3.appendAction(std::make_unique<ICObject>(0, "act2", "g.c "));
        // The model takes the connection over, so c must not be used after this line.
        diagram.model.addConnection(std::move(c));
    }
    static QStringList column(const QAbstractItemModel& table, int c) {
        QStringList texts;
        for (int r = 0; r < table.rowCount(); ++r) {
            // An invalid QVariant turns into an empty string here, so a cell without data compares
            // as "".
            texts << table.data(table.index(r, c), Qt::DisplayRole).toString();
        }
        return texts;
    }
    static QStringList headers(const QAbstractItemModel& table, Qt::Orientation orientation) {
        QStringList texts;
        const int n = orientation == Qt::Horizontal ? table.columnCount() : table.rowCount();
        for (int s = 0; s < n; ++s) {
            texts << table.headerData(s, orientation, Qt::DisplayRole).toString();
        }
        return texts;
    }
    Diagram diagram;
};

TEST_F(ItemTable, DistinctNamesInConnectionAndTransitionOrderWithTheirFirstOtherInfo) {
    const struct {
        ItemKind kind;
        QStringList names;
        QStringList otherInfo;
        QStringList headers;
    } cases[] = {
        {ItemKind::InputMessages,
         {"m", "M", "n", "k"},
         {"0.50 a", "0.10 z", "1.00 ", "0.20 "},
         {"Input Message", "Other info"}},
        {ItemKind::OutputMessages, {"out"}, {"0 p"}, {"Output Message", "Other info"}},
        {ItemKind::Actions,
         {"act", "act2"},
         {"f.c x y", "g.c "},
         {"Action Name", "File Name and ..."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.kind));
        InMsTbl table(diagram.model, c.kind);
        // The tester checks the model's answers against the rules of QAbstractItemModel and ends
        // the process at the first breach. It is declared after the table, so it is destroyed
        // before it.
        QAbstractItemModelTester tester(&table,
                                        QAbstractItemModelTester::FailureReportingMode::Fatal);
        EXPECT_EQ(table.columnCount(), 2);
        // For the input messages the walk meets m, M, m, n, k, n, which leaves the four rows m, M,
        // n, k.
        EXPECT_EQ(column(table, 0), c.names);
        EXPECT_EQ(column(table, 1), c.otherInfo);
        EXPECT_EQ(headers(table, Qt::Horizontal), c.headers);
    }
}

TEST_F(ItemTable, HeadersAndCellsAreAlignedAsDrawn) {
    InMsTbl table(diagram.model, ItemKind::InputMessages);
    // Rows count from 0 but their headers from 1, and the trailing blanks belong to the expected
    // text.
    EXPECT_EQ(headers(table, Qt::Vertical),
              QStringList({"Index 1:   ", "Index 2:   ", "Index 3:   ", "Index 4:   "}));
    // A role the model does not answer yields an empty alignment, which equals none of the values
    // expected below.
    const auto alignment = [](const QVariant& v) { return v.value<Qt::Alignment>(); };
    EXPECT_EQ(alignment(table.headerData(0, Qt::Vertical, Qt::TextAlignmentRole)),
              Qt::AlignRight | Qt::AlignVCenter);
    EXPECT_EQ(alignment(table.headerData(1, Qt::Horizontal, Qt::TextAlignmentRole)),
              Qt::Alignment(Qt::AlignCenter));
    EXPECT_EQ(alignment(table.data(table.index(2, 1), Qt::TextAlignmentRole)),
              Qt::AlignLeft | Qt::AlignTop);
    EXPECT_FALSE(table.flags(table.index(0, 0)) & Qt::ItemIsEditable);
}

TEST_F(ItemTable, SizesFallBackToTheDefaultsAndOnlyExistingSectionsStoreOne) {
    InMsTbl table(diagram.model, ItemKind::Actions);
    // Fixed defaults keep the expected sizes independent of the font. The table has two columns
    // and two rows (act, act2), so index 2 is the first one outside in both directions.
    table.defaultColumnWidth = 80;
    table.defaultRowHeight = 15;
    EXPECT_EQ(table.columnWidth(1), 80);
    EXPECT_EQ(table.setColumnWidth(1, 120), 1);
    EXPECT_EQ(table.columnWidth(1), 120);
    EXPECT_EQ(table.columnWidth(0), 80);
    // The setters answer 1 when the size was stored and 0 when the section does not exist. The
    // refused 50 leaves no trace: column 2 still reads as the default 80.
    EXPECT_EQ(table.setColumnWidth(2, 50), 0);
    EXPECT_EQ(table.columnWidth(2), 80);
    EXPECT_EQ(table.setRowHeight(1, 30), 1);
    EXPECT_EQ(table.rowHeight(1), 30);
    EXPECT_EQ(table.rowHeight(0), 15);
    EXPECT_EQ(table.setRowHeight(2, 30), 0);
    // A negative row gets the default height as well.
    EXPECT_EQ(table.rowHeight(-1), 15);
}

TEST_F(ItemTable, WindowShowsAFreshTableForEveryKindWithTheSameTitle) {
    // The numbers are cast to ItemKind below: 0 lists input messages, 1 output messages, 2
    // actions, as the first cell of each table shows.
    for (int16_t kind : {0, 1, 2}) {
        SCOPED_TRACE(kind);
        ModalScript script;
        script.then("InMsgView", [&](QDialog& d) {
            EXPECT_EQ(d.windowTitle(), "Input Message Table");
            auto& view = static_cast<InMsgView&>(d);
            QTableView& table = *view.table();
            // Widths are counted in average characters of the table's own font, so the checks hold
            // whatever font the platform supplies.
            const int cw = table.fontMetrics().averageCharWidth();
            EXPECT_EQ(table.horizontalHeader()->sectionSize(0), 20 * cw);
            // The last column stretches over the rest of the window.
            EXPECT_GE(table.horizontalHeader()->sectionSize(1), 25 * cw);
            EXPECT_GE(table.verticalHeader()->width(), 12 * cw);
            EXPECT_EQ(table.currentIndex(), table.model()->index(0, 0));
            EXPECT_EQ(d.focusWidget(), &table);
            EXPECT_EQ(table.model()->data(table.model()->index(0, 0)).toString(), kind == 0 ? "m"
                                                                                  : kind == 1
                                                                                      ? "out"
                                                                                      : "act");
        });
        // The handler presses no button, and open() must still answer 1.
        EXPECT_EQ(InMsgView::open(nullptr, diagram.model, static_cast<ItemKind>(kind)), 1);
        EXPECT_EQ(script.opened, QStringList({"InMsgView"}));
    }
    // Looking at the tables is no edit: the diagram is not marked as changed, and the repeated
    // names are still in the transition.
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_EQ(diagram.connection->transitions[0]->inMessages.size(), 2u);
}

// Runs the window of kind 0 on model and acts on its table while it is shown.
void onTable(const IctModel& model, const std::function<void(QTableView&)>& act) {
    ModalScript script;
    script.then("InMsgView", [&](QDialog& d) {
        d.resize(500, 300);
        QTableView& table = *static_cast<InMsgView&>(d).table();
        // The new size reaches the headers and the viewport through events. Without this call act
        // could measure the old layout.
        QApplication::processEvents();
        act(table);
    });
    InMsgView::open(nullptr, model, ItemKind::InputMessages);
    // Had the window not opened, act would not have run and its checks would be missed silently.
    // This line makes that a failure.
    EXPECT_EQ(script.opened, QStringList({"InMsgView"}));
}

// A cell too long for its column stays on its one line: no second line whose tops would show
// at the bottom of the row. Letters without descenders end at the base line, so no ink may
// lie below it.
TEST_F(ItemTable, ALongCellIsDrawnOnOneLine) {
    // The blanks give a word wrap places to break, which one long word would not. Twelve
    // characters are added at a time, so the loop stops at exactly 300.
    std::string words;
    while (words.size() < 300) {
        words += "lll hhh ddd ";
    }
    diagram.connection->transitions[0]->inMessages[1]->otherInfo = words;  // row 1, "M"
    onTable(diagram.model, [&](QTableView& table) {
        const QRect cell = table.visualRect(table.model()->index(1, 1));
        ASSERT_TRUE(cell.isValid());
        // visualRect() counts in viewport coordinates, so the viewport is grabbed and not the
        // whole table with its headers.
        const QImage picture = table.viewport()->grab().toImage();
        const QRgb background = picture.pixel(cell.left(), cell.top());  // the text's margin
        // The text starts at the top of the cell, which puts its base line ascent() below. One
        // more pixel is allowed.
        const int baseLine = cell.top() + table.fontMetrics().ascent() + 1;
        // Stays -1 when nothing is drawn, so that an empty cell fails the first check below
        // instead of passing the second.
        int lowestInk = -1;
        for (int y = cell.top(); y <= cell.bottom(); ++y) {
            for (int x = cell.left() + 1; x < cell.right(); ++x) {
                if (picture.pixel(x, y) != background) {
                    lowestInk = y;
                }
            }
        }
        EXPECT_GT(lowestInk, cell.top());  // the first line is drawn
        EXPECT_LE(lowestInk, baseLine);
    });
}

TEST_F(ItemTable, RowHeaderHoldsTheLastIndexAndColumnsResizeWithTheLastStretching) {
    onTable(diagram.model, [&](QTableView& table) {
        // The current row's header is drawn in bold.
        QHeaderView& rowsHeader = *table.verticalHeader();
        QFont bold = rowsHeader.font();
        bold.setBold(true);
        const QFontMetrics metrics(bold);
        // The table has four rows, yet the header must already have room for a five-digit index
        // with two characters to spare.
        EXPECT_GT(rowsHeader.width(),
                  metrics.horizontalAdvance("Index 32767:") + 2 * metrics.averageCharWidth());

        QHeaderView& columns = *table.horizontalHeader();
        // Computed anew at each call, so the same lambda serves before and after the drag.
        auto rightEdge = [&] {
            return columns.sectionViewportPosition(1) + columns.sectionSize(1);
        };
        EXPECT_EQ(rightEdge(), table.viewport()->width());
        // Drag the border between the columns 40 pixels to the right.
        const int border = columns.sectionViewportPosition(0) + columns.sectionSize(0) - 1;
        const int before = columns.sectionSize(0);
        const QPoint at(border, columns.height() / 2);
        QTest::mousePress(columns.viewport(), Qt::LeftButton, {}, at);
        // Both moves count from the point of the press, so the column grows by 40 pixels in the
        // end and not by 60.
        QTest::mouseMove(columns.viewport(), at + QPoint(20, 0));
        QTest::mouseMove(columns.viewport(), at + QPoint(40, 0));
        QTest::mouseRelease(columns.viewport(), Qt::LeftButton, {}, at + QPoint(40, 0));
        EXPECT_EQ(columns.sectionSize(0), before + 40);
        // The model must learn the dragged width too. The last column makes up for the change, so
        // its right edge stays at the viewport's.
        EXPECT_EQ(static_cast<const InMsTbl*>(table.model())->columnWidth(0), before + 40);
        EXPECT_EQ(rightEdge(), table.viewport()->width());
    });
}

TEST_F(ItemTable, EmptyDiagramGivesHeadersWithoutRowsOrCurrentCell) {
    IctModel empty;
    ModalScript script;
    script.then("InMsgView", [&](QDialog& d) {
        QTableView& table = *static_cast<InMsgView&>(d).table();
        EXPECT_EQ(table.model()->rowCount(), 0);
        // The headers come from the kind of table and need no items.
        EXPECT_EQ(table.model()->headerData(0, Qt::Horizontal).toString(), "Output Message");
        EXPECT_FALSE(table.currentIndex().isValid());
    });
    InMsgView::open(nullptr, empty, ItemKind::OutputMessages);
}

}  // namespace
