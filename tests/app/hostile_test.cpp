// Hostile settings and input files in the project commands: a proj.ini of 10,000 entries, lines
// of 1 MB in proj.ini and tvl.ini, an ic.dat with a 1 MB line in the review dialog. Each gives
// the ordinary result (every entry shown and written back, every byte of the line kept) or a
// clear message, without cutting anything.
#include <gtest/gtest.h>

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextDocument>
#include <QWidget>
#include <string>
#include <vector>

#include "app/commandwindow.h"
#include "app/compileinputdlg.h"
#include "app/projectactions.h"
#include "app/projectfiledlg.h"
#include "model/ictmodel.h"
#include "platform/modal.h"
#include "platform/resourcefile.h"
#include "project/projectexport.h"
#include "project/prompts.h"
#include "project_testsupport.h"
#include "support/testsupport.h"

using projecttest::readFile;
using projecttest::sameBytes;
using projecttest::writeFile;

namespace {

constexpr std::size_t megabyte = 1 << 20;

class HostileFiles : public ::testing::Test {
protected:
    void SetUp() override { tarvel::setResourceSearchDirs({testsupport::buildDir()}); }
    void TearDown() override { tarvel::setResourceSearchDirs({}); }

    // Opens the project dialog over the current settings, reads its entries and presses the
    // button; answers the entries shown.
    std::vector<std::string> projectDialog(const char* button) {
        ProjectFileDlg dialog(nullptr);
        EXPECT_TRUE(dialog.loaded());
        std::vector<std::string> shown;
        tarvel::ScopedModalHook hook([&](QDialog&) {
            auto* list = dialog.findChild<QListWidget*>("FileList");
            ASSERT_NE(list, nullptr);
            for (int i = 0; i < list->count(); ++i) {
                // A name too long to lay out is shown by its ends and kept whole beside.
                const QListWidgetItem& item = *list->item(i);
                EXPECT_LE(static_cast<std::size_t>(item.text().size()), 200u);
                const QVariant whole = item.data(Qt::UserRole);
                shown.push_back((whole.isValid() ? whole.toString() : item.text()).toStdString());
            }
            auto* b = dialog.findChild<QPushButton*>(button);
            ASSERT_NE(b, nullptr) << button;
            b->click();
        });
        tarvel::runModal(dialog);
        return shown;
    }

    std::vector<std::string> messages() const { return prompts.shown(); }

    projecttest::TempWorkDir dir;
    tarvel::ScopedScriptedPrompts prompts;
};

std::vector<std::string> numberedEntries(int count) {
    std::vector<std::string> entries;
    for (int i = 0; i < count; ++i) {
        entries.push_back("d" + std::to_string(i) + ".gra");
    }
    return entries;
}

std::string projectFile(const std::vector<std::string>& entries) {
    std::string value;
    for (const std::string& e : entries) {
        value += " " + e;
    }
    return "[Files]\r\nFile_List=" + value + "\r\n";
}

// The list is written as it is read: one blank before every entry and nothing else, so saving
// an unchanged project leaves its file byte for byte (the blank after '=' is the list's own).
TEST_F(HostileFiles, OkOnAnUnchangedProjectLeavesItsFileAsItWas) {
    const std::string file = projectFile({"door.gra", "lamp.gra"});
    writeFile("proj.ini", file);
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(projectDialog("OkBtn"), (std::vector<std::string>{"door.gra", "lamp.gra"}));
        EXPECT_TRUE(sameBytes(file, readFile("proj.ini")));
    }
}

TEST_F(HostileFiles, ProjectOfTenThousandEntriesIsShownWrittenBackAndExported) {
    std::vector<std::string> entries = numberedEntries(10000);
    entries[5000] = "door.gra";  // one diagram that exists among the missing ones
    IctModel door;
    door.setFileName("door.gra");
    door.addState(std::make_unique<State>(1, 100, 100));
    ASSERT_EQ(door.saveToFile(), 1);
    const std::string file = projectFile(entries);
    writeFile("proj.ini", file);

    EXPECT_EQ(projectDialog("OkBtn"), entries);
    EXPECT_TRUE(sameBytes(file, readFile("proj.ini")));
    EXPECT_TRUE(messages().empty());

    const ExportSummary summary = exportProjectFiles();
    EXPECT_EQ(summary.listed, 10000u);
    EXPECT_EQ(summary.loaded, 1u);
    EXPECT_EQ(summary.notLoaded.size(), 9999u);
    EXPECT_TRUE(summary.icDatWritten);
    const std::string icDat = readFile("ic.dat");
    EXPECT_NE(icDat.find("\r\nD0/0.6\r\n"), std::string::npos);
    EXPECT_NE(icDat.find("\r\nDOOR/0.6\r\nD5001/0.6\r\n"), std::string::npos);
    EXPECT_NE(icDat.find("\r\nD9999/0.6\r\n"), std::string::npos);
}

// Lines of a megabyte in the two settings files.
struct LongLine {
    const char* name;
    std::string settings;              // tvl.ini ("" for none)
    std::string project;               // proj.ini of the working directory
    std::vector<std::string> entries;  // what the project dialog shows
};

std::vector<LongLine> longLines() {
    const std::string entry = std::string(megabyte, 'e') + ".gra";
    const std::string junk(megabyte, 'j');
    return {
        {"OneEntryOfAMegabyte",
         "",
         projectFile({"a.gra", entry, "b.gra"}),
         {"a.gra", entry, "b.gra"}},
        {"MegabyteOfJunkBeforeTheSection",
         "",
         junk + "\r\n[Files\r\n=" + junk + "\r\n" + projectFile({"door.gra"}),
         {"door.gra"}},
        {"MegabyteOfBlanksInTheValue",
         "",
         "[Files]\r\nFile_List=" + std::string(megabyte, ' ') + "door.gra" +
             std::string(megabyte, '\t') + "lamp.gra\r\n",
         {"door.gra", "lamp.gra"}},
        // The IC manager's path runs to a megabyte, so proj.ini is looked for under a path no
        // file system takes: the list starts empty.
        {"ICManagerPathOfAMegabyte",
         "[Simulation]\r\nIC_Manager=" + std::string(megabyte, 'd') + "\\aic\r\n",
         projectFile({"door.gra"}),
         {}},
    };
}

void PrintTo(const LongLine& c, std::ostream* out) {
    *out << c.name;
}

class HostileLongLine : public HostileFiles, public ::testing::WithParamInterface<LongLine> {};

TEST_P(HostileLongLine, ProjectDialogShowsAndKeepsEveryByte) {
    const LongLine& c = GetParam();
    if (!c.settings.empty()) {
        writeFile("tvl.ini", c.settings);
    }
    writeFile("proj.ini", c.project);
    EXPECT_EQ(projectDialog("CancelBtn"), c.entries);
    EXPECT_TRUE(readFile("proj.ini") == c.project);
    EXPECT_TRUE(messages().empty());

    if (c.settings.empty()) {
        // OK writes the list back whole, in the file's own line ends, other lines kept.
        EXPECT_EQ(projectDialog("OkBtn"), c.entries);
        const std::string written = readFile("proj.ini");
        std::string value;
        for (const std::string& e : c.entries) {
            value += " " + e;
        }
        EXPECT_NE(written.find("File_List=" + value + "\r\n"), std::string::npos);
        EXPECT_EQ(projectDialog("CancelBtn"), c.entries);
    } else {
        // The project file cannot be written there: OK says so and keeps the dialog open.
        projectDialog("OkBtn");
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].caption, "Error");
        EXPECT_NE(prompts.records[0].text.find("proj.ini"), std::string::npos);
        EXPECT_LT(prompts.records[0].text.size(), 3 * megabyte);
    }
}

INSTANTIATE_TEST_SUITE_P(Files, HostileLongLine, ::testing::ValuesIn(longLines()),
                         [](const ::testing::TestParamInfo<LongLine>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(HostileFiles, ExportOfAMegabyteEntryWritesItsThresholdLineWhole) {
    const std::string entry = std::string(megabyte, 'e') + ".gra";
    writeFile("proj.ini", projectFile({entry}));
    const ExportSummary summary = exportProjectFiles();
    EXPECT_EQ(summary.loaded, 0u);
    ASSERT_EQ(summary.notLoaded.size(), 1u);
    EXPECT_TRUE(summary.icDatWritten);
    EXPECT_NE(readFile("ic.dat").find("\r\n" + std::string(megabyte, 'E') + "/0.6\r\n"),
              std::string::npos);
}

// The review dialog of compile on an ic.dat with a line of a megabyte: shown whole, saved whole.
TEST_F(HostileFiles, ReviewDialogShowsAndSavesAMegabyteLine) {
    std::string line;
    line.reserve(megabyte);
    for (std::size_t i = 0; line.size() < megabyte; ++i) {
        line += "MSG" + std::to_string(i) + "/" + std::to_string(i % 977) + " ";
    }
    writeFile("ic.dat", "// head\n" + line + "\n%\n");

    QWidget parent;
    std::string shown;
    bool modified = true;
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        auto* text = d.findChild<QPlainTextEdit*>("text");
        ASSERT_NE(text, nullptr);
        shown = text->toPlainText().toStdString();
        modified = text->document()->isModified();
        auto* save = d.findChild<QPushButton*>("save");
        ASSERT_NE(save, nullptr);
        save->click();
    });
    const std::optional<int> result = runCompileInput(&parent, "ic.dat");
    ASSERT_TRUE(result.has_value());
    EXPECT_EQ(*result, CompileInputDlg::Saved);
    EXPECT_TRUE(shown == "// head\n" + line + "\n%\n") << shown.size() << " characters shown";
    EXPECT_FALSE(modified);
    EXPECT_TRUE(readFile("ic.dat") == "// head\r\n" + line + "\r\n%\r\n");
    EXPECT_TRUE(messages().empty());
}

// An IC manager path of a megabyte: compile cannot read ic.dat there and says so in one box that
// names the file (the box shows it by its ends; see the prompts' tests).
TEST_F(HostileFiles, CompileUnderAMegabyteICManagerPathIsOneClearError) {
    const std::string dirPart(megabyte, 'd');
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=" + dirPart + "\\aic\r\n");
    QWidget parent;
    CommandWindow window;
    window.widget = &parent;
    bool shown = false;
    tarvel::ScopedModalHook hook([&](QDialog&) { shown = true; });
    EXPECT_EQ(runCompileCommand(window), 0);
    EXPECT_FALSE(shown);
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, "Error");
    EXPECT_NE(prompts.records[0].text.find(dirPart + "/ic.dat"), std::string::npos);
    EXPECT_NE(prompts.records[0].text.find("File name too long"), std::string::npos);
}

}  // namespace
