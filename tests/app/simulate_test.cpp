// The simulate command with a test IC manager written as a script: the command line, the wait
// for "_end" with the application usable, Cancel, and the output in the text browser.
#include <gtest/gtest.h>

#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTimer>
#include <QWidget>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "app/commandwindow.h"
#include "app/projectactions.h"
#include "editor/textpieceview.h"
#include "platform/modal.h"
#include "project/prompts.h"
#include "project_testsupport.h"

using projecttest::exists;
using projecttest::readFile;
using projecttest::writeFile;
using projecttest::writeScript;

namespace {

// Records where it ran and its arguments, takes a moment, then writes its output and "_end".
const char* const icManager =
    "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > args.log\n"
    "sleep 0.3\n"
    "echo \"new output of $1\" > \"$2\"\n"
    "touch _end\n";

QProgressDialog* progressWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (auto* p = qobject_cast<QProgressDialog*>(w); p && p->isVisible()) {
            return p;
        }
    }
    return nullptr;
}

class Simulate : public ::testing::Test {
protected:
    void SetUp() override {
        window.widget = &mainWindow;
        window.showStatus = [this](const std::string& s) { status.push_back(s); };
    }

    // Runs simulate; the browser's title and text are recorded when it is shown. duringWait
    // runs from the event loop while the command waits.
    int simulate(std::function<void()> duringWait = {}) {
        tarvel::ScopedModalHook hook([this](QDialog& d) {
            ++browsers;
            title = d.windowTitle().toStdString();
            if (auto* text = d.findChild<TextPieceView*>()) {
                shown = text->toPlainText().toStdString();
            }
        });
        if (duringWait) {
            QTimer::singleShot(100, &mainWindow, duringWait);
        }
        return runSimulateCommand(window);
    }

    std::vector<std::string> boxes() const { return prompts.shown(); }

    std::string canonical(const std::string& path) const {
        return std::filesystem::canonical(path).string();
    }

    projecttest::TempWorkDir dir;
    tarvel::ScopedScriptedPrompts prompts;
    QWidget mainWindow;
    CommandWindow window;
    std::vector<std::string> status;
    int browsers = 0;
    std::string title;
    std::string shown;
};

}  // namespace

TEST_F(Simulate, DefaultCommandLineRunsInTheWorkingDirectoryAndShowsTheOutput) {
    writeScript("aic", icManager);
    writeFile("_end", "");                 // stale, from an earlier run
    writeFile("tmpfile", "old output\n");  // likewise
    const auto before = std::filesystem::current_path();
    bool progressShown = false;
    bool eventsRan = false;
    EXPECT_EQ(simulate([&] {
                  eventsRan = true;  // the application stays usable during the wait
                  QProgressDialog* p = progressWindow();
                  progressShown = p && p->labelText() == "The IC manager is running...";
              }),
              1);
    EXPECT_TRUE(eventsRan);
    EXPECT_TRUE(progressShown);
    EXPECT_EQ(progressWindow(), nullptr);
    // ".\aic .\msg.in tmpfile", split, the program found beside the caller, run in D = ".".
    EXPECT_EQ(readFile("args.log"), canonical(dir.path()) + "\n[./msg.in]\n[tmpfile]\n");
    EXPECT_EQ(browsers, 1);
    EXPECT_EQ(title, "tmpfile");
    EXPECT_EQ(shown, "new output of ./msg.in\n");
    EXPECT_EQ(status, std::vector<std::string>{"Execute an IC manager..."});
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(Simulate, ProgramWithDirectoryIsFoundFromTheCallerAndRunsInItsDirectory) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=ic\\aic\r\nMessage_File=msgs\\m.in\r\n");
    writeScript("ic/aic", icManager);
    const auto before = std::filesystem::current_path();
    EXPECT_EQ(simulate(), 1);
    EXPECT_EQ(readFile("ic/args.log"), canonical("ic") + "\n[msgs/m.in]\n[tmpfile]\n");
    EXPECT_EQ(shown, "new output of msgs/m.in\n");
    EXPECT_EQ(title, "tmpfile");
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(Simulate, FailingStartShowsTheErrorAndNothingElse) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=.\\no-such-manager\r\n");
    writeFile("notexec", "#!/bin/sh\n");
    const auto before = std::filesystem::current_path();
    EXPECT_EQ(simulate(), 0);
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=.\\notexec\r\n");
    EXPECT_EQ(simulate(), 0);
    EXPECT_EQ(boxes(), (std::vector<std::string>{"Error|Error execute the command!",
                                                 "Error|Error execute the command!"}));
    EXPECT_EQ(browsers, 0);
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(Simulate, CancelEndsTheWaitWithoutShowingTheOutput) {
    writeScript("aic", "echo never finishes > tmpfile\n");  // and never writes "_end"
    const auto before = std::filesystem::current_path();
    int second = -1;
    EXPECT_EQ(simulate([&] {
                  // A second run while the first waits would delete its files: refused.
                  second = runSimulateCommand(window);
                  QProgressDialog* p = progressWindow();
                  ASSERT_NE(p, nullptr);
                  auto* cancel = p->findChild<QPushButton*>();
                  ASSERT_NE(cancel, nullptr);
                  cancel->click();
              }),
              0);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Error|The IC manager of the last simulation is still running."});
    EXPECT_EQ(browsers, 0);
    EXPECT_EQ(progressWindow(), nullptr);
    EXPECT_EQ(std::filesystem::current_path(), before);
}

TEST_F(Simulate, StaleMarkerThatCannotBeDeletedIsReportedBeforeAnythingStarts) {
    writeScript("aic", icManager);
    writeFile("_end/keep", "");  // a directory with something in it cannot be deleted
    EXPECT_EQ(simulate(), 0);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error|Cannot delete the file " +
                                                canonical(dir.path()) + "/_end."});
    EXPECT_FALSE(exists("args.log"));
    EXPECT_EQ(browsers, 0);
}
