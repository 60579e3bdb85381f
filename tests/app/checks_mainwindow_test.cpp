// The design checks in the main window, as a user meets them: Project > Check opens the Checks
// dock and the status bar's checks label; every edit refreshes the diagram's part, mouse moves
// do not; Save and Export refresh the project's part; a double-click marks the place on the
// canvas without changing the diagram.
#include <gtest/gtest.h>
#include <QDockWidget>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTreeView>

#include "app/checkscontroller.h"
#include "app/checksdock.h"
#include "app/projectfiledlg.h"
#include "mainwindowfixture.h"
#include "platform/modal.h"
#include "project_testsupport.h"

namespace {

class ChecksMainWindow : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        // door sends light to the lamp (id 2), which takes it; the outside opens the door.
        projecttest::saveDiagram(
            "door.gra", {{{{"open", "1.00 "}}, {{"light", "0 on"}}, {{"lamp", "", 2}}, {}}});
        projecttest::saveDiagram("lamp.gra", {{{{"light", "1.00 on"}}, {}, {}, {}}});
        projecttest::writeFile("proj.ini", "[Files]\r\nFile_List= door.gra lamp.gra\r\n");
        ASSERT_EQ(view->openPath(cwd.file("door.gra")), 1);
    }

    ChecksDock& dock() const { return *view->checks->dock(); }
    QLabel& label() const { return *view->checks->label(); }
    // "file-part code what" of every finding shown.
    std::vector<std::string> shown() const {
        std::vector<std::string> out;
        for (const tarvel::Finding& f : dock().findings()) {
            out.push_back(std::string(tarvel::fileNamePart(f.file)) + " " + f.code + " " + f.what);
        }
        return out;
    }
    bool shows(const std::string& line) const {
        const auto all = shown();
        return std::find(all.begin(), all.end(), line) != all.end();
    }
    // The row of the finding with the code in the file (by its file-name part).
    std::size_t rowOf(const std::string& code, const std::string& file) const {
        const auto& rows = dock().findings();
        for (std::size_t i = 0; i < rows.size(); ++i) {
            if (rows[i].code == code && tarvel::fileNamePart(rows[i].file) == file) {
                return i;
            }
        }
        ADD_FAILURE() << "no finding " << code << " in " << file;
        return 0;
    }
    void doubleClick(const std::string& code, const std::string& file) {
        const std::size_t row = rowOf(code, file);
        QTreeView* list = dock().view();
        list->doItemsLayout();
        const QRect r = list->visualRect(list->model()->index(static_cast<int>(row), 3));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, r.center());
        QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, r.center());
        // The second release, as a real double-click ends.
        QTest::mouseRelease(list->viewport(), Qt::LeftButton, {}, r.center());
    }

    projecttest::TempWorkDir cwd;  // the working directory, with the default settings
};

TEST_F(ChecksMainWindow, CheckOpensTheDockWithTheDiagramAndTheProject) {
    // Neither the dock nor the label is made before the checks ran: nothing to show.
    EXPECT_EQ(view->checks->dock(), nullptr);
    EXPECT_EQ(view->checks->label(), nullptr);
    QAction* check = menuItem("checkCB");
    ASSERT_NE(check, nullptr);
    EXPECT_EQ(check->text(), QStringLiteral("C&heck"));
    EXPECT_EQ(check->shortcut(), QKeySequence(Qt::Key_F7));
    check->trigger();
    EXPECT_TRUE(dock().isVisible());
    EXPECT_EQ(dock().windowTitle(), QStringLiteral("Checks"));
    std::vector<std::string> found = shown();
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (std::vector<std::string>{
                         "door.gra D301 state 2",
                         "door.gra P301 connection 1 -> 2, transition 1, input message 1",
                         "lamp.gra D301 state 2",
                     }));
    EXPECT_TRUE(label().isVisible());
    EXPECT_EQ(label().text(), QStringLiteral("Checks: 0 errors, 0 warnings"));
    EXPECT_EQ(status(), "Status Bar: Ready  ");  // the Part's text field keeps its own texts
}

TEST_F(ChecksMainWindow, TheEditedDiagramsFindingsComeFirst) {
    menuItem("checkCB")->trigger();
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "door.gra D301 state 2",
                           "door.gra P301 connection 1 -> 2, transition 1, input message 1",
                           "lamp.gra D301 state 2",
                       }));
    // The lamp in the editor: its findings lead, though door.gra sorts before it.
    ASSERT_EQ(view->openPath(cwd.file("lamp.gra")), 1);
    EXPECT_EQ(shown(), (std::vector<std::string>{
                           "lamp.gra D301 state 2",
                           "door.gra D301 state 2",
                           "door.gra P301 connection 1 -> 2, transition 1, input message 1",
                       }));
}

TEST_F(ChecksMainWindow, EveryEditRefreshesTheDiagramsPartButNoMouseMove) {
    menuItem("checkCB")->trigger();
    QSignalSpy refreshed(dock().view()->model(), &QAbstractItemModel::modelReset);

    view->canvas->document().addState(5, {300, 300});
    EXPECT_EQ(refreshed.count(), 1);
    EXPECT_TRUE(shows("door.gra D201 state 5"));
    EXPECT_EQ(label().text(), QStringLiteral("Checks: 0 errors, 1 warning"));

    // Drawing a connection: a press on the new state's rim, then moves with the rubber band.
    button("Connect")->trigger();
    QWidget* canvas = view->canvas->viewport();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(315, 300));
    for (int x = 320; x < 400; x += 10) {
        QTest::mouseMove(canvas, QPoint(x, 250));
    }
    EXPECT_EQ(refreshed.count(), 1);
    // Finished on state 1's rim (100, 50): a connection without transitions is found at once.
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(100, 65));
    EXPECT_EQ(refreshed.count(), 2);
    EXPECT_TRUE(shows("door.gra D202 connection 5 -> 1"));
    EXPECT_EQ(label().text(), QStringLiteral("Checks: 0 errors, 2 warnings"));

    // Dragging state 5: the moves are the canvas's; the release is the one edit.
    ASSERT_NE(button("MoveS"), nullptr);
    button("MoveS")->trigger();
    QTest::mousePress(canvas, Qt::LeftButton, {}, QPoint(300, 300));
    for (int y = 305; y < 360; y += 5) {
        QTest::mouseMove(canvas, QPoint(300, y));
    }
    EXPECT_EQ(refreshed.count(), 2);
    QTest::mouseRelease(canvas, Qt::LeftButton, {}, QPoint(300, 360));
    EXPECT_EQ(model().states[2]->y, 360);
    EXPECT_EQ(refreshed.count(), 3);
    // Undo is an edit too.
    view->menuUndo();
    EXPECT_EQ(model().states[2]->y, 300);
    EXPECT_EQ(refreshed.count(), 4);
}

TEST_F(ChecksMainWindow, SaveRefreshesTheProjectsPart) {
    menuItem("checkCB")->trigger();
    // The door now sends ping, which no diagram takes: the project's part says so after Save.
    OneTrans lists = *model().connections[0]->transitions[0];
    lists.outMessages[0]->name = "ping";
    ASSERT_TRUE(view->canvas->document().replaceTransition(0, 0, lists));
    EXPECT_FALSE(shows("door.gra P201 connection 1 -> 2, transition 1, output message 1"));
    menuItem("menuSave")->trigger();
    EXPECT_TRUE(shows("door.gra P201 connection 1 -> 2, transition 1, output message 1"));
    EXPECT_TRUE(shows("lamp.gra P301 connection 1 -> 2, transition 1, input message 1"));
    EXPECT_EQ(label().text(), QStringLiteral("Checks: 0 errors, 1 warning"));
}

TEST_F(ChecksMainWindow, ExportRefreshesTheProjectsPart) {
    menuItem("checkCB")->trigger();
    ASSERT_FALSE(shows("door.gra P201 connection 1 -> 2, transition 1, output message 1"));
    // The lamp changes on disk and takes dark now; the export reads it as it is.
    projecttest::saveDiagram("lamp.gra", {{{{"dark", "1.00 "}}, {}, {}, {}}});
    EXPECT_TRUE(shows("lamp.gra D301 state 2"));  // what the dock had, until the export
    ASSERT_NE(button("Xin"), nullptr);
    button("Xin")->trigger();
    EXPECT_TRUE(shows("door.gra P201 connection 1 -> 2, transition 1, output message 1"));
    EXPECT_TRUE(shows("lamp.gra P301 connection 1 -> 2, transition 1, input message 1"));
}

TEST_F(ChecksMainWindow, TheProjectDialogRefreshesTheProjectsPart) {
    menuItem("checkCB")->trigger();
    ASSERT_TRUE(shows("lamp.gra D301 state 2"));
    // The lamp leaves the project; the dialog shows the list as it is and OK keeps it.
    projecttest::writeFile("proj.ini", "[Files]\r\nFile_List= door.gra\r\n");
    tarvel::ScopedModalHook hook([](QDialog& d) {
        ASSERT_NE(dynamic_cast<ProjectFileDlg*>(&d), nullptr);
        QPushButton* ok = d.findChild<QPushButton*>("OkBtn");
        ASSERT_NE(ok, nullptr);
        ok->click();
    });
    menuItem("editProject")->trigger();
    EXPECT_FALSE(shows("lamp.gra D301 state 2"));
    // Nothing takes the door's light now.
    EXPECT_TRUE(shows("door.gra P201 connection 1 -> 2, transition 1, output message 1"));
}

TEST_F(ChecksMainWindow, DoubleClickMarksThePlaceOverTheDiagram) {
    view->canvas->document().addState(9, {3000, 2500});  // far outside the window
    menuItem("checkCB")->trigger();
    const std::string before = modeltest::describe(model());
    doubleClick("D201", "door.gra");
    EXPECT_EQ(view->canvas->checkMark().markedState(), 2);
    EXPECT_EQ(modeltest::describe(model()), before);
    // Scrolled so that the state is in view.
    const QRect shown = view->canvas->toPixels(QRect(3000 - 15, 2500 - 15, 31, 31));
    EXPECT_TRUE(view->canvas->viewport()->rect().contains(shown)) << shown.x() << "," << shown.y();
    // Drawn over the diagram: the mark's colour appears beside the state's circle.
    const QImage picture = view->canvas->viewport()->grab().toImage();
    const QPoint ring = view->canvas->toPixels(QRect(3000 + 20, 2500, 1, 1)).topLeft();
    const QColor at = picture.pixelColor(ring);
    EXPECT_TRUE(at.red() > 200 && at.green() > 100 && at.green() < 220 && at.blue() < 140)
        << at.name().toStdString();

    // The next edit takes the mark away.
    view->canvas->document().addState(10, {100, 300});
    EXPECT_EQ(view->canvas->checkMark().markedState(), -1);
}

TEST_F(ChecksMainWindow, AFindingOfAnotherFileOrOfAnOlderDiagramIsNotMarked) {
    menuItem("checkCB")->trigger();
    doubleClick("D301", "door.gra");
    EXPECT_EQ(view->canvas->checkMark().markedState(), 1);
    // lamp.gra's end state: another file.
    const tarvel::Finding lamp = dock().findings()[rowOf("D301", "lamp.gra")];
    emit dock().findingActivated(lamp);
    EXPECT_EQ(status(), "The finding is in " + lamp.file + "; open that diagram to see its place.");
    // The door's P301 names connection 1 -> 2; once the connection is gone it points nowhere.
    const tarvel::Finding p301 = dock().findings()[rowOf("P301", "door.gra")];
    view->canvas->document().removeConnection(0);
    emit dock().findingActivated(p301);
    EXPECT_EQ(status(), "The diagram has changed since this finding; save to check again.");
    EXPECT_EQ(view->canvas->checkMark().markedConnection(), -1);
}

}  // namespace
