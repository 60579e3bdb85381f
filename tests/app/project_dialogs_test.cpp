// The simulation settings dialog and the project dialog, driven through their controls.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>
#include <filesystem>
#include <functional>

#include "app/projectfiledlg.h"
#include "app/simulationsetup.h"
#include "platform/modal.h"
#include "platform/resourcefile.h"
#include "project/prompts.h"
#include "project_testsupport.h"
#include "support/testsupport.h"

using projecttest::readFile;
using projecttest::writeFile;

namespace {

// Tests two settings dialogs by pressing their real buttons and comparing the bytes they leave in
// tvl.ini and proj.ini. A test first writes the input files it needs into a temporary working
// folder, then builds the dialog and passes run() a lambda that acts on the controls while the
// dialog is modal. What the user would see has to be copied out inside that lambda; the files and
// the recorded message boxes are checked after run() returns.
class ProjectDialogs : public ::testing::Test {
protected:
    void SetUp() override { tarvel::setResourceSearchDirs({testsupport::buildDir()}); }
    // The search folders are set through a free function and not held by the fixture, so they are
    // reset here to keep them from reaching later tests.
    void TearDown() override { tarvel::setResourceSearchDirs({}); }

    // Runs the dialog modally with the hook acting on it; answers whether it was accepted.
    template <class Dialog>
    bool run(Dialog& dialog, std::function<void(Dialog&)> act) {
        EXPECT_TRUE(dialog.loaded());
        // The hook gets a plain QDialog, so the lambda ignores it and hands act the dialog in its
        // own type. If act leaves the dialog open, run() still returns, with false, as the refused
        // OK test shows.
        tarvel::ScopedModalHook hook([&](QDialog&) { act(dialog); });
        return tarvel::runModal(dialog) == QDialog::Accepted;
    }

    template <class T>
    static T* find(QDialog& dialog, const char* name) {
        T* control = dialog.findChild<T*>(name);
        // GoogleTest's fatal ASSERT checks work only in functions returning void, so this one
        // records the failure and carries on.
        EXPECT_NE(control, nullptr) << name;
        return control;
    }

    static QStringList entries(QDialog& dialog) {
        QStringList out;
        auto* list = find<QListWidget>(dialog, "FileList");
        for (int i = 0; i < list->count(); ++i) {
            out << list->item(i)->text();
        }
        return out;
    }

    static void addEntry(QDialog& dialog, const QString& text) {
        find<QLineEdit>(dialog, "NameEdit")->setText(text);
        find<QPushButton>(dialog, "AddBtn")->click();
    }

    projecttest::TempWorkDir dir;
    tarvel::ScopedScriptedPrompts prompts;
};

}  // namespace

TEST_F(ProjectDialogs, SimulationSetupShowsDefaultsAndOkWritesBoth) {
    SimulationSetup dialog(nullptr);
    QString shownICM, shownMSG;
    // No tvl.ini exists yet, so the fields show the defaults, and OK writes them out although
    // nothing was edited.
    EXPECT_TRUE(run<SimulationSetup>(dialog, [&](SimulationSetup& d) {
        shownICM = find<QLineEdit>(d, "ICM")->text();
        shownMSG = find<QLineEdit>(d, "MSG")->text();
        find<QPushButton>(d, "OkBtn")->click();
    }));
    EXPECT_EQ(shownICM, ".\\aic");
    EXPECT_EQ(shownMSG, ".\\msg.in");
    EXPECT_EQ(readFile("tvl.ini"),
              "[Simulation]\r\nIC_Manager=.\\aic\r\nMessage_File=.\\msg.in\r\n");
}

TEST_F(ProjectDialogs, SimulationSetupEnterPressesOkAndWritesTextsAsLeft) {
    // The input has bare line feeds while the expected output has CR LF, so the comparison below
    // also covers the line ends.
    writeFile("tvl.ini", "[Simulation]\nIC_Manager=old\\aic\nMessage_File=old.in\n");
    SimulationSetup dialog(nullptr);
    EXPECT_TRUE(run<SimulationSetup>(dialog, [&](SimulationSetup& d) {
        EXPECT_EQ(find<QLineEdit>(d, "ICM")->text(), "old\\aic");
        find<QLineEdit>(d, "ICM")->setText(QString::fromLatin1("ic\\icm \xe9"));
        find<QLineEdit>(d, "MSG")->clear();
        // Return is sent to the second field, not to the button, to show that it accepts the
        // dialog from there. The cleared field must come out as a key with an empty value, not as
        // a missing key.
        QTest::keyClick(find<QLineEdit>(d, "MSG"), Qt::Key_Return);
    }));
    EXPECT_EQ(readFile("tvl.ini"), "[Simulation]\r\nIC_Manager=ic\\icm \xe9\r\nMessage_File=\r\n");
}

TEST_F(ProjectDialogs, SimulationSetupCancelWritesNothingAndRefusedOkKeepsItOpen) {
    SimulationSetup cancelled(nullptr);
    EXPECT_FALSE(run<SimulationSetup>(cancelled, [&](SimulationSetup& d) {
        find<QLineEdit>(d, "ICM")->setText("changed");
        find<QPushButton>(d, "CancelBtn")->click();
    }));
    EXPECT_FALSE(projecttest::exists("tvl.ini"));

    // A character outside Latin-1 cannot be stored: refused, the dialog stays open.
    SimulationSetup refused(nullptr);
    bool stillOpen = false;
    EXPECT_FALSE(run<SimulationSetup>(refused, [&](SimulationSetup& d) {
        find<QLineEdit>(d, "MSG")->setText(QString::fromUtf8("msg\u20ac.in"));
        find<QPushButton>(d, "OkBtn")->click();
        // Read inside the hook, because the dialog is no longer open once run() returns.
        stillOpen = d.isVisible();
    }));
    EXPECT_TRUE(stillOpen);
    EXPECT_FALSE(projecttest::exists("tvl.ini"));

    std::filesystem::create_directory("tvl.ini");  // cannot be written as a file
    SimulationSetup failing(nullptr);
    stillOpen = false;
    EXPECT_FALSE(run<SimulationSetup>(failing, [&](SimulationSetup& d) {
        find<QPushButton>(d, "OkBtn")->click();
        stillOpen = d.isVisible();
    }));
    EXPECT_TRUE(stillOpen);
    // One box from the refused text and one from the failed write; the cancelled dialog adds none.
    ASSERT_EQ(prompts.records.size(), 2u);
    EXPECT_EQ(prompts.records[0].caption, "Error");
    EXPECT_EQ(prompts.records[0].text,
              "The text holds characters that cannot be stored (only Latin-1 characters can).");
    EXPECT_EQ(prompts.records[1].caption, "Error");
    EXPECT_EQ(prompts.records[1].text, "Cannot write the file ./tvl.ini: Is a directory.");
}

TEST_F(ProjectDialogs, ProjectDialogReadsTheProjectOfTheICManagerDirectory) {
    // Moving the IC manager moves the project: the dialog uses ic/proj.ini.
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=ic\\aic\r\n");
    writeFile("ic/proj.ini", "[Files]\r\nFile_List= door.gra  my door.gra lamp.gra\r\n");
    // A decoy: wrong.gra would show up if the dialog read the project of the working folder
    // instead of the one in ic.
    writeFile("proj.ini", "[Files]\r\nFile_List= wrong.gra\r\n");
    ProjectFileDlg dialog(nullptr);
    EXPECT_EQ(dialog.projectFileName(), "ic/proj.ini");
    QStringList shown;
    run<ProjectFileDlg>(dialog, [&](ProjectFileDlg& d) {
        shown = entries(d);
        find<QPushButton>(d, "CancelBtn")->click();
    });
    // The list is split at blanks, so "my door.gra" turns into two entries, while the double space
    // before it yields no empty one.
    EXPECT_EQ(shown, (QStringList{"door.gra", "my", "door.gra", "lamp.gra"}));
    // Cancel leaves the file byte for byte, including the double space that the split dropped.
    EXPECT_EQ(readFile("ic/proj.ini"), "[Files]\r\nFile_List= door.gra  my door.gra lamp.gra\r\n");
}

TEST_F(ProjectDialogs, AddTakesTextAsTypedUnlessOnlyBlanks) {
    ProjectFileDlg dialog(nullptr);
    QString keptInEdit;
    EXPECT_TRUE(run<ProjectFileDlg>(dialog, [&](ProjectFileDlg& d) {
        addEntry(d, "door.gra");
        addEntry(d, "   ");
        addEntry(d, "");
        addEntry(d, " lamp.gra");
        // Adding does not empty the field, so the last text typed is still there.
        keptInEdit = find<QLineEdit>(d, "NameEdit")->text();
        EXPECT_EQ(entries(d), (QStringList{"door.gra", " lamp.gra"}));
        find<QPushButton>(d, "OkBtn")->click();
    }));
    EXPECT_EQ(keptInEdit, " lamp.gra");
    // Each entry is written with a space before it, so " lamp.gra", which keeps its own leading
    // space, ends up after two.
    EXPECT_EQ(readFile("proj.ini"), "[Files]\r\nFile_List= door.gra  lamp.gra\r\n");
}

// An entry is stored as Latin-1: a character it holds is taken, one it cannot hold is refused
// with a box and stays in the field.
TEST_F(ProjectDialogs, AddTakesLatinOneNamesAndRefusesOthers) {
    ProjectFileDlg dialog(nullptr);
    const QString cyrillic = QString::fromUtf8("\u0444\u0430\u0439\u043b.gra");
    QString keptInEdit;
    EXPECT_TRUE(run<ProjectFileDlg>(dialog, [&](ProjectFileDlg& d) {
        addEntry(d, QString::fromUtf8("t\u00fcr.gra"));
        addEntry(d, cyrillic);
        keptInEdit = find<QLineEdit>(d, "NameEdit")->text();
        EXPECT_EQ(entries(d), QStringList{QString::fromUtf8("t\u00fcr.gra")});
        find<QPushButton>(d, "OkBtn")->click();
    }));
    EXPECT_EQ(keptInEdit, cyrillic);
    EXPECT_EQ(prompts.shown(),
              std::vector<std::string>{"Error|The text holds characters that cannot be stored "
                                       "(only Latin-1 characters can)."});
    // The u with diaeresis is U+00FC and becomes the single byte FC, not the two bytes of UTF-8.
    EXPECT_EQ(readFile("proj.ini"), "[Files]\r\nFile_List= t\xFCr.gra\r\n");
}

TEST_F(ProjectDialogs, RemoveSelectsTheEntryNowAtItsPlace) {
    writeFile("proj.ini", "[Files]\r\nFile_List= a.gra b.gra c.gra\r\n");
    ProjectFileDlg dialog(nullptr);
    run<ProjectFileDlg>(dialog, [&](ProjectFileDlg& d) {
        auto* list = find<QListWidget>(d, "FileList");
        auto* remove = find<QPushButton>(d, "RemoveBtn");
        remove->click();  // nothing selected: nothing happens
        EXPECT_EQ(entries(d), (QStringList{"a.gra", "b.gra", "c.gra"}));

        list->setCurrentRow(0);
        // Removing row 0 moves b.gra up into it, so the selection stays on row 0 but now means
        // another entry.
        remove->click();
        EXPECT_EQ(entries(d), (QStringList{"b.gra", "c.gra"}));
        EXPECT_EQ(list->currentRow(), 0);
        EXPECT_TRUE(list->item(0)->isSelected());

        list->setCurrentRow(1);  // the last entry: the new last one is selected
        remove->click();
        EXPECT_EQ(entries(d), QStringList{"b.gra"});
        EXPECT_TRUE(list->item(0)->isSelected());

        remove->click();  // the only entry: nothing left to select
        EXPECT_EQ(list->count(), 0);
        EXPECT_TRUE(list->selectedItems().isEmpty());
        find<QPushButton>(d, "OkBtn")->click();
    });
    // OK with an empty list still writes the key, with an empty value.
    EXPECT_EQ(readFile("proj.ini"), "[Files]\r\nFile_List=\r\n");
}

TEST_F(ProjectDialogs, EnterInTheNameAddsAndCancelWritesNothing) {
    ProjectFileDlg dialog(nullptr);
    EXPECT_FALSE(run<ProjectFileDlg>(dialog, [&](ProjectFileDlg& d) {
        auto* edit = find<QLineEdit>(d, "NameEdit");
        edit->setText("door.gra");
        // Return in this field must act as Add, not as OK: the entry appears and the dialog stays
        // open. Cancel then discards the entry, so no proj.ini is created.
        QTest::keyClick(edit, Qt::Key_Return);
        EXPECT_EQ(entries(d), QStringList{"door.gra"});
        EXPECT_TRUE(d.isVisible());
        find<QPushButton>(d, "CancelBtn")->click();
    }));
    EXPECT_FALSE(projecttest::exists("proj.ini"));
}
