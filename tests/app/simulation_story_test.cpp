// The examples' story end to end through the real window: export with the Xin button, then
// Simulate, which finds no ./aic and runs the reference IC manager beside the editor; the text
// browser shows the run, and the Run dock lays it over the door's diagram.
#include <gtest/gtest.h>

#include <QDialog>
#include <QLabel>
#include <QListWidget>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "app/rundock.h"
#include "editor/textpieceview.h"
#include "mainwindowfixture.h"
#include "platform/modal.h"
#include "project_testsupport.h"

using projecttest::exists;
using projecttest::readFile;
using projecttest::writeFile;

namespace {

class SimulationStory : public MainWindowTest {
protected:
    void SetUp() override {
        for (const char* name : {"door.gra", "lamp.gra", "proj.ini", "tvl.ini", "msg.in"}) {
            writeFile(name, readFile(std::string(TARVEL_SOURCE_DIR) + "/examples/" + name));
        }
        MainWindowTest::SetUp();
    }

    projecttest::TempWorkDir cwd;  // a copy of examples/
};

}  // namespace

TEST_F(SimulationStory, ExportThenSimulateWithTheReferenceICManager) {
    ASSERT_FALSE(exists("aic"));
    ASSERT_NE(button("Xin"), nullptr);
    button("Xin")->trigger();
    ASSERT_TRUE(exists("ic.dat"));
    ASSERT_TRUE(exists("door.in"));

    std::string title;
    std::string shown;
    {
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            title = d.windowTitle().toStdString();
            if (auto* text = d.findChild<TextPieceView*>()) {
                shown = text->toPlainText().toStdString();
            }
        });
        button("StateS")->trigger();
    }
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(title, "tmpfile");
    EXPECT_TRUE(
        shown.starts_with("4  DOOR(3)  0 -> 1  on OPEN 1.00  transition 1\n"
                          "4  DOOR(3)  action BEEP snd.c 3\n"
                          "4  DOOR(3)  sends LIGHT on 1.00 to LAMP(2)\n"))
        << shown;
    EXPECT_NE(shown.find("\n6  DOOR(3)  on CLOSE 0.50 below 0.60\n"), std::string::npos);
    EXPECT_NE(shown.find("\n10  DOOR(3)  on OPEN false: no_obstacle\n"), std::string::npos);
    EXPECT_TRUE(shown.ends_with("\nnever  DOOR  transition 5: 3 -> 1 on OPEN\n")) << shown;
    EXPECT_TRUE(exists("_end"));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(cwd.path()));

    // The Run dock lists every line; over door.gra what never fired is faded.
    RunDock* dock = view->runDock;
    ASSERT_NE(dock, nullptr);
    EXPECT_TRUE(dock->isVisible());
    QListWidget* events = view->findChild<QListWidget*>("runEvents");
    ASSERT_NE(events, nullptr);
    EXPECT_EQ(events->count(), 15);
    EXPECT_EQ(events->item(0)->text().toStdString(),
              "4  DOOR(3)  0 -> 1  on OPEN 1.00  transition 1");
    const std::string door = readFile("door.gra");
    prompts.files.push_back(cwd.file("door.gra"));
    view->menuOpen();
    QLabel* coverage = view->findChild<QLabel*>("coverage");
    ASSERT_NE(coverage, nullptr);
    EXPECT_EQ(coverage->text().toStdString(), "Coverage: 4 of 5 transitions");
    EXPECT_NE(coverage, view->findChild<QLabel*>("statusField"));
    const RunOverlay& overlay = view->canvas->runOverlay();
    // door.gra: connections 0->1, 1->2, 2->3, 3->0, 3->1 in listing order; only 3->1 never fired.
    EXPECT_EQ(overlay.fadedConnections, (std::vector<char>{0, 0, 0, 0, 1}));
    EXPECT_EQ(overlay.highlightedConnection, -1);

    // Selecting the first firing highlights its states and connection; F10 walks on, Shift+F10
    // back.
    events->setCurrentRow(0);
    EXPECT_EQ(view->canvas->runOverlay().highlightedConnection, 0);
    EXPECT_EQ(view->canvas->runOverlay().highlightedStates.size(), 2u);
    view->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), testsupport::waitMilliseconds));
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(view.get(), Qt::Key_F10);
    }
    EXPECT_EQ(events->currentRow(), 4);  // 5  DOOR(3)  1 -> 2  on OPENED ...
    EXPECT_EQ(view->canvas->runOverlay().highlightedConnection, 1);
    QTest::keyClick(view.get(), Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_EQ(events->currentRow(), 3);  // a firing of the lamp: nothing on the door
    EXPECT_EQ(view->canvas->runOverlay().highlightedConnection, -1);
    EXPECT_EQ(readFile("door.gra"), door);
    EXPECT_EQ(modifiedFlag, 0);
    if (const char* shot = std::getenv("TARVEL_RUN_SCREENSHOT")) {
        events->setCurrentRow(6);
        view->resize(900, 650);
        view->grab().save(QString::fromLocal8Bit(shot));
    }
}

// Project > Open Run...: an output of another make opens only the text browser; one in the
// grammar fills the Run dock.
TEST_F(SimulationStory, OpenRunShowsTheDockOrOnlyTheBrowser) {
    writeFile("other.txt", "IC manager 2.1\nDOOR went to 1\n");
    writeFile("run.txt",
              "4  DOOR(3)  0 -> 1  on OPEN 1.00  transition 1\nnot ours\n"
              "0  DOOR(3)  final state 1 of DOOR\n");
    QAction* openRun = menuItem("openRunCB");
    ASSERT_NE(openRun, nullptr);
    EXPECT_EQ(openRun->text().toStdString(), "Open &Run...");
    int browsers = 0;
    tarvel::ScopedModalHook hook([&](QDialog&) { ++browsers; });

    prompts.files.push_back(cwd.file("other.txt"));
    openRun->trigger();
    EXPECT_EQ(browsers, 1);
    EXPECT_FALSE(view->runDock->isVisible());

    prompts.files.push_back(cwd.file("run.txt"));
    openRun->trigger();
    EXPECT_EQ(browsers, 1);
    EXPECT_TRUE(view->runDock->isVisible());
    QListWidget* events = view->findChild<QListWidget*>("runEvents");
    ASSERT_NE(events, nullptr);
    ASSERT_EQ(events->count(), 3);
    EXPECT_EQ(events->item(1)->text().toStdString(), "not ours");

    // Cancelled: nothing changes.
    prompts.files.push_back(std::nullopt);
    openRun->trigger();
    EXPECT_EQ(browsers, 1);
    EXPECT_EQ(events->count(), 3);
}

// An aic that exists is run as named, also when the reference lies beside the editor; its
// output of another make, with no line in the grammar, opens only the text browser.
TEST_F(SimulationStory, AnICManagerOfAnotherMakeShowsOnlyTheBrowser) {
    projecttest::writeScript("aic", "echo \"IC manager 2.1: $1\" > \"$2\"\ntouch _end\n");
    int browsers = 0;
    std::string shown;
    {
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            ++browsers;
            if (auto* text = d.findChild<TextPieceView*>()) {
                shown = text->toPlainText().toStdString();
            }
        });
        button("StateS")->trigger();
    }
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(browsers, 1);
    EXPECT_EQ(shown, "IC manager 2.1: ./msg.in\n");
    EXPECT_FALSE(view->runDock->isVisible());
    EXPECT_FALSE(view->findChild<QLabel*>("coverage")->isVisible());
}
