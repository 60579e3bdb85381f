// The project commands as a user reaches them: the main window's menu items and buttons, the
// real dialogs and the text browser.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <string>

#include "app/compileinputdlg.h"
#include "app/projectfiledlg.h"
#include "app/simulationsetup.h"
#include "editor/textpieceview.h"
#include "mainwindowfixture.h"
#include "platform/modal.h"
#include "project_testsupport.h"

using projecttest::exists;
using projecttest::readFile;
using projecttest::writeFile;

namespace {

class ProjectMainWindow : public MainWindowTest {
protected:
    template <class T>
    static T* find(QDialog& d, const char* name) {
        T* control = d.findChild<T*>(name);
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    projecttest::TempWorkDir cwd;  // the working directory, with the default settings
};

}  // namespace

TEST_F(ProjectMainWindow, SettingsProjectAndExportJourney) {
    // Simulation settings: the IC manager moves into ic/, which becomes the project directory.
    std::filesystem::create_directory("ic");
    {
        tarvel::ScopedModalHook hook([](QDialog& d) {
            ASSERT_NE(dynamic_cast<SimulationSetup*>(&d), nullptr);
            find<QLineEdit>(d, "ICM")->setText("ic\\aic");
            find<QPushButton>(d, "OkBtn")->click();
        });
        ASSERT_NE(menuItem("SetSimuOptions"), nullptr);
        menuItem("SetSimuOptions")->trigger();
    }
    EXPECT_EQ(readFile("tvl.ini"),
              "[Simulation]\r\nIC_Manager=ic\\aic\r\nMessage_File=.\\msg.in\r\n");

    // The project dialog lists the diagram.
    {
        tarvel::ScopedModalHook hook([](QDialog& d) {
            ASSERT_NE(dynamic_cast<ProjectFileDlg*>(&d), nullptr);
            find<QLineEdit>(d, "NameEdit")->setText("door.gra");
            find<QPushButton>(d, "AddBtn")->click();
            find<QPushButton>(d, "OkBtn")->click();
        });
        ASSERT_NE(menuItem("editProject"), nullptr);
        menuItem("editProject")->trigger();
    }
    EXPECT_EQ(readFile("ic/proj.ini"), "[Files]\r\nFile_List= door.gra\r\n");

    // The edited diagram, named and modified: Export asks, Yes saves it, then exports it.
    projecttest::saveDiagram("ic/door.gra", {});
    model().setFileName(cwd.file("ic/door.gra"));
    model().loadFromFile();
    model().connections.front()->transitions.push_back(std::make_unique<OneTrans>());
    model().connections.front()->transitions.back()->appendInMessage(
        std::make_unique<ICObject>(7, "open", "0.50 p"));
    modifiedFlag = 1;
    prompts.answers = {tarvel::Answer::Yes};
    ASSERT_NE(button("Xin"), nullptr);
    button("Xin")->trigger();
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, "Export");
    EXPECT_EQ(prompts.records[0].text, "Do you want to save the current file?");
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_EQ(status(), "Saving File " + cwd.file("ic/door.gra") + " ...");
    const std::string icDat = readFile("ic/ic.dat");
    EXPECT_NE(icDat.find("\r\n$MESSAGE\r\nOPEN/0\r\n%\r\n"), std::string::npos);
    EXPECT_NE(icDat.find("\r\nDEFAULT/0.6\r\nDOOR/0.6\r\n%\r\n"), std::string::npos);
    EXPECT_NE(readFile("ic/door.in").find("0:0.50,p // open\r\n"), std::string::npos);
    // The numbers reach the listing only; the edited diagram keeps its own.
    EXPECT_EQ(model().connections.front()->transitions.back()->inMessages[0]->id, 7);
}

TEST_F(ProjectMainWindow, CompileAndSimulateFromTheMainWindow) {
    writeFile("ic.dat", "$MESSAGE\r\n%\r\n");
    {
        tarvel::ScopedModalHook hook([](QDialog& d) {
            ASSERT_NE(dynamic_cast<CompileInputDlg*>(&d), nullptr);
            find<QPushButton>(d, "useold")->click();
        });
        ASSERT_NE(menuItem("compileCB"), nullptr);
        menuItem("compileCB")->trigger();
    }
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, "Notice");
    EXPECT_EQ(status(), "Compile IC manager...");

    projecttest::writeScript("aic", "sleep 0.2\necho \"output for $1\" > \"$2\"\ntouch _end\n");
    std::string title, shown;
    {
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            title = d.windowTitle().toStdString();
            if (auto* text = d.findChild<TextPieceView*>()) {
                shown = text->toPlainText().toStdString();
            }
        });
        ASSERT_NE(button("StateS"), nullptr);
        button("StateS")->trigger();
    }
    EXPECT_EQ(title, "tmpfile");
    EXPECT_EQ(shown, "output for ./msg.in\n");
    EXPECT_EQ(status(), "Execute an IC manager...");
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(cwd.path()));
}
