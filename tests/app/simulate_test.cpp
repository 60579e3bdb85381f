// The simulate command with a test IC manager written as a script: the command line, the wait
// for "_end" with the application usable, Cancel, and the output in the text browser.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <QApplication>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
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
#include "support/testsupport.h"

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

// The same, but it ends only once the test has written "go" (or after a minute, so that a
// failing test cannot hang): a test that looks at the wait must not race a fixed delay.
const char* const icManagerAfterGo =
    "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > args.log\n"
    "i=0; while [ ! -e go ] && [ $i -lt 1200 ]; do sleep 0.05; i=$((i+1)); done\n"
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
    writeScript("aic", icManagerAfterGo);
    writeFile("_end", "");                 // stale, from an earlier run
    writeFile("tmpfile", "old output\n");  // likewise
    const auto before = std::filesystem::current_path();
    bool progressShown = false;
    bool eventsRan = false;
    EXPECT_EQ(simulate([&] {
                  eventsRan = true;  // the application stays usable during the wait
                  QProgressDialog* p = progressWindow();
                  progressShown = p && p->labelText() == "The IC manager is running...";
                  writeFile("go", "");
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

// No ic\aic: the reference IC manager beside the editor runs in its place, in ic with the same
// command line, so it reads the project there and the message file from there.
TEST_F(Simulate, AMissingAicInADirectoryRunsTheReferenceThere) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=ic\\aic\r\nMessage_File=m.in\r\n");
    writeFile("ic/proj.ini", "[Files]\r\nFile_List= a.gra\r\n");
    writeFile("ic/ic.dat", "$MESSAGE\r\nGO/0\r\n%\r\n");
    writeFile("ic/a.in", "");
    writeFile("ic/m.in", "send a go\r\n");
    ASSERT_FALSE(exists("ic/aic"));
    EXPECT_EQ(simulate(), 1);
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(browsers, 1);
    EXPECT_EQ(shown, "1  A(1)  ignores GO in state 0\n0  A(1)  final state 0 of A\n");
    EXPECT_TRUE(exists("ic/_end"));
    EXPECT_FALSE(exists("ic/aic"));
}

// The reference stands in only for a setting that is the missing program alone.
TEST_F(Simulate, AMissingAicWithArgumentsIsNotReplaced) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=.\\aic --json\r\n");
    EXPECT_EQ(simulate(), 0);
    EXPECT_EQ(browsers, 0);
    ASSERT_EQ(boxes().size(), 1u);
    EXPECT_TRUE(boxes()[0].starts_with("Error|Error execute the command!\nCould not start .\\aic "))
        << boxes()[0];
}

// The settings are stored texts (Latin-1): the program and its arguments reach the system as
// UTF-8 names.
TEST_F(Simulate, SettingsOutsideAsciiNameTheFilesOfThisSystem) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=gr\xFCn\\aic\r\nMessage_File=m\xFCsg.in\r\n");
    writeScript("gr\xC3\xBCn/aic", icManager);
    EXPECT_EQ(simulate(), 1);
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(readFile("gr\xC3\xBCn/args.log"),
              canonical("gr\xC3\xBCn") + "\n[m\xC3\xBCsg.in]\n[tmpfile]\n");
    EXPECT_EQ(browsers, 1);
}

TEST_F(Simulate, FailingStartShowsTheErrorAndNothingElse) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=.\\no-such-manager\r\n");
    writeFile("notexec", "#!/bin/sh\n");
    const auto before = std::filesystem::current_path();
    EXPECT_EQ(simulate(), 0);
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=.\\notexec\r\n");
    EXPECT_EQ(simulate(), 0);
    // The Part's text, and under it what could not be started where.
    const std::string here = canonical(dir.path());
    EXPECT_EQ(boxes(),
              (std::vector<std::string>{
                  "Error|Error execute the command!\nCould not start .\\no-such-manager in " +
                      here + ". Project > Simulation Options sets the IC manager.",
                  "Error|Error execute the command!\nCould not start .\\notexec in " + here +
                      ". Project > Simulation Options sets the IC manager."}));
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

TEST_F(Simulate, ASettingsFileThatCannotBeReadStopsSimulateAndCompile) {
    writeScript("aic", icManager);
    writeScript("icc.pif", "touch icc.log\n");
    ASSERT_EQ(::mkfifo("tvl.ini", 0666), 0);  // unreadable for root too
    EXPECT_EQ(simulate(), 0);
    EXPECT_EQ(runCompileCommand(window), 0);
    const std::string why = "Error|Cannot read the file ./tvl.ini: not a regular file.";
    EXPECT_EQ(boxes(), (std::vector<std::string>{why, why}));
    EXPECT_FALSE(exists("args.log"));
    EXPECT_FALSE(exists("icc.log"));
    EXPECT_EQ(browsers, 0);
}

TEST_F(Simulate, AnICManagerPathWithABlankRunsWhenQuoted) {
    writeScript("my dir/aic", icManager);
    // Quoted, the program is the whole path and the directory loses the quotes; plain, the
    // blank ends the program's name, and the box says what could not be started where.
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=\"my dir\\aic\"\r\n");
    EXPECT_EQ(simulate(), 1);
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(readFile("my dir/args.log"), canonical("my dir") + "\n[./msg.in]\n[tmpfile]\n");
    EXPECT_EQ(shown, "new output of ./msg.in\n");

    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=my dir\\aic\r\n");
    EXPECT_EQ(simulate(), 0);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"Error|Error execute the command!\nCould not start my in " +
                                       canonical("my dir") +
                                       ". Project > Simulation Options sets the IC manager."});
}

// Cancel stops the IC manager with everything it started, so a cancelled run can write nothing
// more: its late "_end" would end the next run's wait early and show its output there.
TEST_F(Simulate, CancelStopsTheICManagerAndTheNextRunShowsItsOwnOutput) {
    writeScript("aic",
                "n=$(cat runs 2>/dev/null || echo 0); n=$((n+1)); echo $n > runs\n"
                "if [ $n = 1 ]; then\n"
                // Renamed into place: the test must not read a file made but still empty.
                "  sleep 25 & echo $! > sleeper.tmp && mv sleeper.tmp sleeper\n"
                "  echo $$ > manager.tmp && mv manager.tmp manager; wait\n"
                "  echo \"output of the cancelled run\" > tmpfile; touch _end; exit\n"
                "fi\n"
                "sleep 0.3; echo \"output of run $n\" > tmpfile; touch _end\n");
    // Running: there and not a zombie (an ended child waits for its new parent to reap it).
    auto running = [](const std::string& pidFile) {
        const std::string pid = readFile(pidFile);
        if (pid.empty() || ::kill(std::stoi(pid), 0) != 0) {
            return false;
        }
        const std::string stat = readFile("/proc/" + std::to_string(std::stoi(pid)) + "/stat");
        const std::size_t close = stat.rfind(')');
        return close == std::string::npos || stat.compare(close + 2, 1, "Z") != 0;
    };
    bool started = false;
    EXPECT_EQ(simulate([&] {
                  // Cancel once the manager and its child run.
                  started = QTest::qWaitFor([] { return exists("sleeper") && exists("manager"); },
                                            testsupport::waitMilliseconds) &&
                            running("manager") && running("sleeper");
                  QProgressDialog* p = progressWindow();
                  ASSERT_NE(p, nullptr);
                  p->findChild<QPushButton*>()->click();
              }),
              0);
    EXPECT_TRUE(started);
    EXPECT_FALSE(running("manager"));
    EXPECT_FALSE(running("sleeper"));
    EXPECT_EQ(status.back(), "Simulation cancelled: the IC manager was stopped.");
    EXPECT_EQ(browsers, 0);

    EXPECT_EQ(simulate(), 1);
    EXPECT_EQ(shown, "output of run 2\n");
}

// Exit while simulate waits destroys the main window: the run is stopped the same way.
TEST_F(Simulate, TheMainWindowGoingAwayStopsAWaitingRun) {
    writeScript("aic", "echo $$ > manager.tmp && mv manager.tmp manager; exec sleep 25\n");
    auto* main = new QWidget;
    window.widget = main;
    QTimer::singleShot(100, [&] {
        EXPECT_TRUE(
            QTest::qWaitFor([] { return exists("manager"); }, testsupport::waitMilliseconds));
        delete main;
    });
    EXPECT_EQ(runSimulateCommand(window), 0);
    const std::string pid = readFile("manager");
    ASSERT_FALSE(pid.empty());
    EXPECT_NE(::kill(std::stoi(pid), 0), 0);
    EXPECT_EQ(browsers, 0);
}
