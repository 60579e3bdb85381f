// The Checks dock on its own: the diagram's and the project's findings shown together in the
// checks' order, a double-click hands the finding on, and the counts for the status bar.
#include <gtest/gtest.h>
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>
#include <QTreeView>

#include "app/checksdock.h"
#include "support/testsupport.h"

namespace {

tarvel::Finding finding(tarvel::Severity severity, const char* code, const char* file, int state,
                        int connection) {
    tarvel::Finding f;
    f.severity = severity;
    f.code = code;
    f.file = file;
    f.what = state >= 0 ? "state " + std::to_string(state) : "connection";
    f.text = std::string("text of ") + code;
    f.state = state;
    f.connection = connection;
    return f;
}

TEST(ChecksDock, ShowsBothPartsInOrderAndRefreshesEachOnItsOwn) {
    ChecksDock dock;
    QAbstractItemModelTester tester(dock.view()->model(),
                                    QAbstractItemModelTester::FailureReportingMode::Fatal);
    using tarvel::Severity;
    dock.setProjectFindings({finding(Severity::Warning, "P201", "door.gra", -1, 3),
                             finding(Severity::Note, "P301", "a.gra", -1, 0),
                             finding(Severity::Note, "P301", "z.gra", -1, 0)});
    dock.setDiagramFindings("door.gra", {finding(Severity::Error, "D101", "door.gra", 2, -1)});
    auto codes = [&] {
        std::vector<std::string> out;
        for (const tarvel::Finding& f : dock.findings()) {
            out.push_back(f.code + " " + f.file);
        }
        return out;
    };
    // The edited diagram first, with the project's findings in it, then the other files.
    EXPECT_EQ(codes(), (std::vector<std::string>{"D101 door.gra", "P201 door.gra", "P301 a.gra",
                                                 "P301 z.gra"}));
    QAbstractItemModel* rows = dock.view()->model();
    ASSERT_EQ(rows->rowCount(), 4);
    EXPECT_EQ(rows->index(0, 0).data().toString(), QStringLiteral("error"));
    EXPECT_EQ(rows->index(0, 1).data().toString(), QStringLiteral("D101"));
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("door.gra"));
    EXPECT_EQ(rows->index(0, 3).data().toString(), QStringLiteral("state 2"));
    EXPECT_EQ(rows->index(0, 4).data().toString(), QStringLiteral("text of D101"));
    EXPECT_EQ(rows->headerData(4, Qt::Horizontal).toString(), QStringLiteral("Finding"));

    // An edit refreshes the diagram's part; the project's stays as it was, and the edited
    // diagram's project findings stay first also when it has none of its own.
    dock.setDiagramFindings("door.gra", {});
    EXPECT_EQ(codes(), (std::vector<std::string>{"P201 door.gra", "P301 a.gra", "P301 z.gra"}));
    // Another diagram in the editor moves its findings to the top.
    dock.setDiagramFindings("z.gra", {});
    EXPECT_EQ(codes(), (std::vector<std::string>{"P301 z.gra", "P301 a.gra", "P201 door.gra"}));
    dock.setDiagramFindings("door.gra", {});
    ASSERT_EQ(rows->rowCount(), 3);
    const tarvel::FindingCounts counts = dock.counts();
    EXPECT_EQ(counts.errors, 0);
    EXPECT_EQ(counts.warnings, 1);
    EXPECT_EQ(counts.notes, 2);
}

TEST(ChecksDock, FilesOfOneNameShowTheirFolder) {
    ChecksDock dock;
    using tarvel::Severity;
    // The same note in two diagrams named door.gra: two places, told apart by their paths.
    dock.setProjectFindings({finding(Severity::Note, "P301", "./door.gra", -1, 0),
                             finding(Severity::Note, "P301", "./sub/door.gra", -1, 0),
                             finding(Severity::Note, "D301", "./lamp.gra", 1, -1)});
    dock.setDiagramFindings("./lamp.gra", {});
    QAbstractItemModel* rows = dock.view()->model();
    std::vector<QString> files;
    for (int r = 0; r < rows->rowCount(); ++r) {
        files.push_back(rows->index(r, 2).data().toString());
    }
    EXPECT_EQ(files, (std::vector<QString>{"lamp.gra", "./door.gra", "sub/door.gra"}));
    // The edited diagram goes by its whole path; its folder is what tells it apart.
    dock.setDiagramFindings("/home/d/sub/door.gra",
                            {finding(Severity::Note, "D301", "/home/d/sub/door.gra", 1, -1)});
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("sub/door.gra"));
    EXPECT_EQ(rows->index(1, 2).data().toString(), QStringLiteral("./door.gra"));
    // Alone in the list again, the file shows by its name.
    dock.setDiagramFindings("./lamp.gra", {});
    dock.setProjectFindings({finding(Severity::Note, "P301", "./sub/door.gra", -1, 0)});
    EXPECT_EQ(rows->index(0, 2).data().toString(), QStringLiteral("door.gra"));
}

TEST(ChecksDock, DoubleClickHandsOnTheFinding) {
    ChecksDock dock;
    dock.resize(600, 200);
    dock.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&dock, testsupport::waitMilliseconds));
    dock.setDiagramFindings("door.gra",
                            {finding(tarvel::Severity::Warning, "D202", "door.gra", -1, 4),
                             finding(tarvel::Severity::Warning, "D201", "door.gra", 1, -1)});
    QSignalSpy activated(&dock, &ChecksDock::findingActivated);
    QTreeView* view = dock.view();
    view->doItemsLayout();  // the rows are laid out before the click looks for them
    const QRect row = view->visualRect(view->model()->index(1, 3));
    ASSERT_TRUE(row.isValid());
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, row.center());
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, row.center());
    // The second release, as a real double-click ends.
    QTest::mouseRelease(view->viewport(), Qt::LeftButton, {}, row.center());
    ASSERT_EQ(activated.count(), 1);
    const auto f = activated.at(0).at(0).value<tarvel::Finding>();
    EXPECT_EQ(f.code, "D202");
    EXPECT_EQ(f.connection, 4);
    // Enter on the current row does the same, for the keyboard.
    view->setCurrentIndex(view->model()->index(0, 0));
    QTest::keyClick(view, Qt::Key_Return);
    ASSERT_EQ(activated.count(), 2);
    EXPECT_EQ(activated.at(1).at(0).value<tarvel::Finding>().code, "D201");
}

TEST(ChecksDock, SummaryCountsErrorsAndWarnings) {
    EXPECT_EQ(ChecksDock::summary({2, 3, 7}), "Checks: 2 errors, 3 warnings");
    EXPECT_EQ(ChecksDock::summary({1, 1, 0}), "Checks: 1 error, 1 warning");
    EXPECT_EQ(ChecksDock::summary({0, 0, 4}), "Checks: 0 errors, 0 warnings");
}

}  // namespace
