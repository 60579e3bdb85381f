// The project commands as a user reaches them: the main window's menu items and buttons, the
// real dialogs and the text browser.
#include <gtest/gtest.h>

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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

// Names outside ASCII from the keyboard to the files: the settings and the project file hold
// them as Latin-1 (the byte FC), the files on disk are named in UTF-8, and what the user sees
// shows the characters.
TEST_F(ProjectMainWindow, NamesOutsideAsciiFromTheDialogsToTheExport) {
    const std::string u = "\xC3\xBC";  // the character FC in UTF-8
    const QString gruen = QString::fromUtf8("gr\u00fcn");
    std::filesystem::create_directory("gr" + u + "n");
    {
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            find<QLineEdit>(d, "ICM")->setText(gruen + "/aic");
            find<QPushButton>(d, "OkBtn")->click();
        });
        menuItem("SetSimuOptions")->trigger();
    }
    EXPECT_EQ(readFile("tvl.ini"),
              "[Simulation]\r\nIC_Manager=gr\xFCn/aic\r\nMessage_File=.\\msg.in\r\n");
    {
        tarvel::ScopedModalHook hook([](QDialog& d) {
            find<QLineEdit>(d, "NameEdit")->setText(QString::fromUtf8("t\u00fcr.gra"));
            find<QPushButton>(d, "AddBtn")->click();
            find<QPushButton>(d, "OkBtn")->click();
        });
        menuItem("editProject")->trigger();
    }
    EXPECT_EQ(readFile("gr" + u + "n/proj.ini"), "[Files]\r\nFile_List= t\xFCr.gra\r\n");

    // The diagram, chosen in the file dialog under its UTF-8 name, edited and saved on export.
    const std::string diagram = cwd.file("gr" + u + "n/t" + u + "r.gra");
    prompts.files = {diagram};
    button("Load")->trigger();
    EXPECT_EQ(view->windowTitle(),
              QString::fromUtf8("Tarvel - [ %1 ]").arg(QString::fromUtf8(diagram.c_str())));
    model().addState(std::make_unique<State>(1, 100, 100));
    model().addState(std::make_unique<State>(2, 200, 100));
    model().addConnection(std::make_unique<Connection>(
        115, 100, 185, 100, 0, 1, model().states[0].get(), model().states[1].get()));
    model().connections.front()->transitions.push_back(std::make_unique<OneTrans>());
    model().connections.front()->transitions.back()->appendInMessage(
        std::make_unique<ICObject>(0,
                                   "\xe4"
                                   "nd",
                                   "0.50 p"));
    modifiedFlag = 1;
    prompts.answers = {tarvel::Answer::Yes};
    button("Xin")->trigger();
    // The file dialog and the save question, and no report.
    EXPECT_EQ(prompts.shown(),
              (std::vector<std::string>{"ICT File Open|*.gra",
                                        "Export|Do you want to save the current file?"}));
    const auto* statusField = view->findChild<QLabel*>("statusField");
    ASSERT_NE(statusField, nullptr);
    EXPECT_EQ(statusField->text(), "Saving File " + QString::fromUtf8(diagram.c_str()) + " ...");

    const std::string icDat = readFile("gr" + u + "n/ic.dat");
    EXPECT_NE(icDat.find("\r\n$MESSAGE\r\n\xE4ND/0\r\n%\r\n"), std::string::npos);
    EXPECT_NE(icDat.find("\r\nDEFAULT/0.6\r\nT\xFCR/0.6\r\n%\r\n"), std::string::npos);
    EXPECT_NE(readFile("gr" + u + "n/t" + u + "r.in").find("0:0.50,p // \xe4nd\r\n"),
              std::string::npos);

    // The project dialog shows the entry with its character.
    {
        tarvel::ScopedModalHook hook([](QDialog& d) {
            auto* list = find<QListWidget>(d, "FileList");
            ASSERT_EQ(list->count(), 1);
            EXPECT_EQ(list->item(0)->text(), QString::fromUtf8("t\u00fcr.gra"));
            find<QPushButton>(d, "CancelBtn")->click();
        });
        menuItem("editProject")->trigger();
    }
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
