// The compile command: the review dialog of ic.dat, its question box, and the hand-over to the
// code generator, with a test code generator written as a script.
#include <gtest/gtest.h>

#include <unistd.h>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "app/commandwindow.h"
#include "app/compileinputdlg.h"
#include "app/projectactions.h"
#include "platform/modal.h"
#include "platform/resourcefile.h"
#include "project/prompts.h"
#include "project_testsupport.h"
#include "support/testsupport.h"

using projecttest::readFile;
using projecttest::writeFile;

namespace {

// Line ends are CR LF as on disk; tests that expect an untouched file compare with these exact
// bytes.
const std::string icDat = "// head\r\n$MESSAGE\r\nOPEN/0\r\n%\r\n";

class Compile : public ::testing::Test {
protected:
    // The window is a stand-alone widget whose status texts are collected in a vector. The script
    // writes icc.tmp and renames it when done, so a test waiting for icc.log cannot read a
    // half-written one.
    void SetUp() override {
        tarvel::setResourceSearchDirs({testsupport::buildDir()});
        window.widget = &mainWindow;
        window.showStatus = [this](const std::string& s) { status.push_back(s); };
        // The test code generator: records where it ran and what it got.
        projecttest::writeScript(dir.file("icc.pif"),
                                 "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > icc.tmp\n"
                                 "mv icc.tmp icc.log\n");
    }
    // The search directories are set outside the fixture and would otherwise stay in force for
    // later tests.
    void TearDown() override { tarvel::setResourceSearchDirs({}); }

    // Runs compile with the hook acting on the review dialog.
    int compile(std::function<void(CompileInputDlg&, QPlainTextEdit&)> act) {
        // The hook gets the dialog that the command opens and must end it by pressing one of its
        // buttons. A failed ASSERT leaves the hook, not the test. The result passed back is 1 when
        // the command went on to the code generator, and 0 when the review was cancelled or could
        // not open.
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            auto* review = dynamic_cast<CompileInputDlg*>(&d);
            ASSERT_NE(review, nullptr);
            auto* text = review->findChild<QPlainTextEdit*>("text");
            ASSERT_NE(text, nullptr);
            act(*review, *text);
        });
        return runCompileCommand(window);
    }

    // Finds the button by its object name. click() runs the connected slots before it returns, so
    // a caller can look at the dialog's state right afterwards.
    static void press(QDialog& d, const char* button) {
        auto* b = d.findChild<QPushButton*>(button);
        ASSERT_NE(b, nullptr) << button;
        b->click();
    }

    std::vector<std::string> boxes() const { return prompts.shown(); }

    // Declared first, so the working directory exists before the other members and is removed
    // after them. The relative file names in the tests are resolved in it.
    projecttest::TempWorkDir dir;
    tarvel::ScopedScriptedPrompts prompts;
    QWidget mainWindow;
    CommandWindow window;
    std::vector<std::string> status;
};

}  // namespace

// Cancel leaves no trace: no box, no status text, and the same bytes on disk.
TEST_F(Compile, CancelInTheReviewEndsWithoutTheNotice) {
    writeFile("ic.dat", icDat);
    EXPECT_EQ(compile([](CompileInputDlg& d, QPlainTextEdit&) { press(d, "cancel"); }), 0);
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_TRUE(status.empty());
    EXPECT_EQ(readFile("ic.dat"), icDat);
}

TEST_F(Compile, UseOldWithoutChangesHandsOverInTheICManagerDirectory) {
    writeFile("ic.dat", icDat);
    // The generator has to run in the directory of the IC manager, but the editor's own working
    // directory must be the same afterwards.
    const auto before = std::filesystem::current_path();
    QString shown;
    EXPECT_EQ(compile([&](CompileInputDlg& d, QPlainTextEdit& text) {
                  shown = text.toPlainText();
                  press(d, "useold");
              }),
              1);
    // The review shows LF line ends although the file has CR LF; leaving with "useold" must not
    // write the shown form back.
    EXPECT_EQ(shown, "// head\n$MESSAGE\nOPEN/0\n%\n");
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Notice|Please exit Windows, and compile it!\nThe directory is:."});
    EXPECT_EQ(status, std::vector<std::string>{"Compile IC manager..."});
    EXPECT_EQ(readFile("ic.dat"), icDat);
    EXPECT_EQ(std::filesystem::current_path(), before);
    // The generator is a process of its own and may still be running when the command returns.
    ASSERT_TRUE(projecttest::waitForFile("icc.log"));
    // The log holds the directory from pwd and then each argument in brackets, so this also proves
    // that ic.dat was the one argument. The path is made canonical because the temporary directory
    // may be reached through a symbolic link.
    EXPECT_EQ(readFile("icc.log"),
              std::filesystem::canonical(dir.path()).string() + "\n[ic.dat]\n");
}

// IC_Manager is a stored text (Latin-1); the directory on disk has the UTF-8 name.
TEST_F(Compile, ICManagerDirectoryOutsideAsciiIsTheDirectoryOfThatName) {
    const std::string dirName = "gr\xC3\xBCn";
    // The byte FC is the Latin-1 form of the letter that the directory name holds as C3 BC. The
    // part after the backslash is not a directory: "ic\aic" in a later test likewise leads to
    // "ic".
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=gr\xFCn\\aic\r\n");
    writeFile(dirName + "/ic.dat", icDat);
    // The fixture's script stays in the working directory, so a log in this directory shows that
    // the script here was the one started, and where.
    projecttest::writeScript(dir.file(dirName + "/icc.pif"),
                             "{ pwd; for a in \"$@\"; do echo \"[$a]\"; done; } > icc.tmp\n"
                             "mv icc.tmp icc.log\n");
    QString shown;
    EXPECT_EQ(compile([&](CompileInputDlg& d, QPlainTextEdit& text) {
                  shown = text.toPlainText();
                  press(d, "useold");
              }),
              1);
    EXPECT_EQ(shown, "// head\n$MESSAGE\nOPEN/0\n%\n");
    EXPECT_EQ(boxes(), std::vector<std::string>{"Notice|Please exit Windows, and compile it!\n"
                                                "The directory is:gr\xC3\xBCn"});
    ASSERT_TRUE(projecttest::waitForFile(dirName + "/icc.log"));
    EXPECT_EQ(readFile(dirName + "/icc.log"),
              std::filesystem::canonical(dirName).string() + "\n[ic.dat]\n");
}

// Each row gives the answer to the question, the result of the command and the bytes expected on
// disk. Only Yes may change the file, and only Cancel keeps the command from going on.
TEST_F(Compile, UseOldAfterChangesAsksAndActsOnTheAnswer) {
    const struct {
        const char* name;
        tarvel::Answer answer;
        int result;
        std::string onDisk;
    } cases[] = {
        {"No keeps the file and goes on", tarvel::Answer::No, 1, icDat},
        {"Yes saves with CR LF and goes on", tarvel::Answer::Yes, 1,
         "edited\r\n// head\r\n$MESSAGE\r\nOPEN/0\r\n%\r\n"},
        {"Cancel keeps the dialog open", tarvel::Answer::Cancel, 0, icDat},
    };
    for (const auto& c : cases) {
        // All rows share one fixture, so the file and the recorded boxes are set back before each.
        writeFile("ic.dat", icDat);
        prompts.records.clear();
        prompts.answers = {c.answer};
        bool openAfterQuestion = false;
        EXPECT_EQ(compile([&](CompileInputDlg& d, QPlainTextEdit& text) {
                      // Inserting at the start marks the document as modified, which is what makes
                      // "useold" ask. With Yes, the typed "edited\n" reaches the disk as
                      // "edited\r\n" in front of the old first line.
                      text.moveCursor(QTextCursor::Start);
                      text.insertPlainText("edited\n");  // as if typed
                      press(d, "useold");
                      // The question is answered inside the click, so the dialog is either closed
                      // by now or back in the review. In the second case it needs the extra
                      // cancel, or the review would go on waiting.
                      openAfterQuestion = d.isVisible();
                      if (openAfterQuestion) {
                          press(d, "cancel");
                      }
                  }),
                  c.result)
            << c.name;
        EXPECT_EQ(readFile("ic.dat"), c.onDisk) << c.name;
        ASSERT_FALSE(prompts.records.empty()) << c.name;
        EXPECT_EQ(prompts.records[0].caption, "Exit Dialog");
        EXPECT_EQ(prompts.records[0].text, "Input file modified, save it?");
        EXPECT_EQ(prompts.records[0].buttons, tarvel::Buttons::YesNoCancel);
        EXPECT_EQ(prompts.records[0].defaultAnswer, tarvel::Answer::Yes);
        // The question comes first and the Notice second; after Cancel there is no Notice.
        EXPECT_EQ(prompts.records.size(), c.result == 1 ? 2u : 1u) << c.name;  // the Notice
        EXPECT_EQ(openAfterQuestion, c.answer == tarvel::Answer::Cancel) << c.name;
    }
}

// Save writes without a question and then goes on like "useold". The literal is split after \xa0
// because the following B is a hex digit and would be taken into the escape. Qt's toPlainText
// turns a non-breaking space into a plain one, so a save relying on it would lose that byte.
TEST_F(Compile, SaveWritesLongLinesWholeAndEveryByteBack) {
    const std::string longLine(5000, 'x');
    // LF line ends, a non-breaking space (Latin-1 0xA0), no line end after the last line.
    writeFile("ic.dat",
              "A\xa0"
              "B\n" +
                  longLine + "\n\nlast");
    EXPECT_EQ(compile([](CompileInputDlg& d, QPlainTextEdit&) { press(d, "save"); }), 1);
    // Each LF became CR LF, the empty line was kept, and the last line gained the line end it did
    // not have.
    EXPECT_TRUE(
        projecttest::sameBytes("A\xa0"
                               "B\r\n" +
                                   longLine + "\r\n\r\nlast\r\n",
                               readFile("ic.dat")));
}

TEST_F(Compile, SaveOfAHardLinkedIcDatWritesTheOneFile) {
    // A rename would leave the other name with the old text.
    writeFile("ic.dat", icDat);
    // Gives the same file a second name, so both names must read alike after the save.
    ASSERT_EQ(::link("ic.dat", "kept.dat"), 0);
    EXPECT_EQ(compile([](CompileInputDlg& d, QPlainTextEdit& text) {
                  text.setPlainText("// edited\n");
                  press(d, "save");
              }),
              1);
    EXPECT_EQ(readFile("ic.dat"), "// edited\r\n");
    EXPECT_EQ(readFile("kept.dat"), "// edited\r\n");
}

TEST_F(Compile, MissingIcDatEndsWithAnErrorBoxNamingIt) {
    bool shown = false;
    // The hook would set the flag if a review opened; without the file the command ends before
    // that.
    EXPECT_EQ(compile([&](CompileInputDlg&, QPlainTextEdit&) { shown = true; }), 0);
    EXPECT_FALSE(shown);
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Error|Cannot open the file ./ic.dat: No such file or directory."});
}

TEST_F(Compile, WorksInTheDirectoryOfTheICManager) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=ic\\aic\r\n");
    writeFile("ic/ic.dat", icDat);
    // Moved rather than copied, so no script is left in the working directory to be started by
    // mistake.
    std::filesystem::rename("icc.pif", "ic/icc.pif");
    EXPECT_EQ(compile([](CompileInputDlg& d, QPlainTextEdit&) { press(d, "useold"); }), 1);
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Notice|Please exit Windows, and compile it!\nThe directory is:ic"});
    ASSERT_TRUE(projecttest::waitForFile("ic/icc.log"));
    EXPECT_EQ(readFile("ic/icc.log"),
              std::filesystem::canonical(dir.file("ic")).string() + "\n[ic.dat]\n");
}

namespace {

// An ic.dat of several portions with lines ending in CR LF, except that a CR LF is cut by the
// end of the first portion and a lone CR ends the second.
std::string largeIcDat() {
    // The two offsets are where the review's first and second portions end. Each special line is
    // placed so that its CR is the last byte of a portion, where a reader cannot yet tell whether
    // an LF follows.
    const std::size_t first = CompileInputDlg::firstPortion;
    const std::size_t second = first + CompileInputDlg::laterPortion;
    std::string bytes;
    // Runs until three more portions follow the second, so there is still plenty to read when the
    // first is shown.
    for (int i = 0; bytes.size() < second + 3 * CompileInputDlg::laterPortion; ++i) {
        // An ordinary line is far shorter than 40 bytes, so the loop cannot step over this window.
        // The line is filled up to first - 1 bytes; the CR then takes the portion's last byte and
        // the LF opens the next portion.
        if (bytes.size() + 40 > first && bytes.size() < first) {
            bytes.resize(first - 1, 'a');
            bytes += "\r\n";
        } else if (bytes.size() + 40 > second && bytes.size() < second) {
            // Same placing, but a "b" follows the CR, which makes it a line end of its own.
            bytes.resize(second - 1, 'b');
            bytes += "\rb\r\n";
        }
        bytes += "MSG" + std::to_string(i) + "/" + std::to_string(i % 977) + "\r\n";
    }
    return bytes;
}

// What the review shows of it: LF line ends; the text area takes a lone CR for one too.
std::string shownOf(const std::string& bytes) {
    // A CR before an LF is dropped and any other CR becomes an LF, also one at the very end:
    // "a\r\nb\rc" gives "a\nb\nc".
    std::string out;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] != '\r') {
            out += bytes[i];
        } else if (i + 1 == bytes.size() || bytes[i + 1] != '\n') {
            out += '\n';
        }
    }
    return out;
}

// What save writes of it: every line ending in CR LF.
std::string savedOf(const std::string& bytes) {
    // Built on the shown text, so a lone CR comes out as CR LF too: "b\rb\r\n" gives "b\r\nb\r\n".
    // No line end is added at the end, which fits largeIcDat because its last line has one.
    std::string out;
    for (char c : shownOf(bytes)) {
        out += c == '\n' ? std::string("\r\n") : std::string(1, c);
    }
    return out;
}

}  // namespace

TEST_F(Compile, ALargeIcDatShowsItsFirstPartAtOnceAndCancelWorksWhileTheRestIsRead) {
    const std::string bytes = largeIcDat();
    writeFile("ic.dat", bytes);
    // These start with the values that would fail the checks below, so a hook that never ran is
    // noticed.
    bool reading = false, readOnly = false;
    std::size_t shown = 0;
    EXPECT_EQ(compile([&](CompileInputDlg& d, QPlainTextEdit& text) {
                  reading = d.reading();
                  readOnly = text.isReadOnly();
                  shown = static_cast<std::size_t>(text.toPlainText().size());
                  press(d, "cancel");
              }),
              0);
    EXPECT_TRUE(reading);
    EXPECT_TRUE(readOnly);  // nothing to edit before the whole file is in
    // The first portion ends in the CR of a cut CR LF, which shownOf counts as a line end. The
    // review may not show that one yet, hence one character less is accepted. The bytes are plain
    // ASCII, so characters and bytes count alike.
    EXPECT_GE(shown, shownOf(bytes.substr(0, CompileInputDlg::firstPortion)).size() - 1);
    EXPECT_LT(shown, shownOf(bytes).size());
    EXPECT_TRUE(projecttest::sameBytes(bytes, readFile("ic.dat")));
}

TEST_F(Compile, ALargeIcDatArrivesWholeAndEditableWhileTheReviewRuns) {
    const std::string bytes = largeIcDat();
    writeFile("ic.dat", bytes);
    std::string shown;
    bool editable = false, modified = true;
    EXPECT_EQ(compile([&](CompileInputDlg& d, QPlainTextEdit& text) {
                  // Waits with the event loop running, so that the remaining portions can arrive
                  // while the dialog is open.
                  QTRY_VERIFY_WITH_TIMEOUT(!d.reading(), testsupport::waitMilliseconds);
                  shown = text.toPlainText().toStdString();
                  editable = !text.isReadOnly();
                  // Filling in the portions must not count as an edit, or "useold" would ask
                  // whether to save a file nobody changed.
                  modified = text.document()->isModified();
                  press(d, "useold");
              }),
              1);
    // Compared inside EXPECT_TRUE so that a failure prints the two sizes rather than both large
    // texts.
    EXPECT_TRUE(shown == shownOf(bytes)) << shown.size() << " of " << shownOf(bytes).size();
    EXPECT_TRUE(editable);
    EXPECT_FALSE(modified);
}

TEST_F(Compile, SaveWhileTheReviewIsStillReadingWritesTheWholeFile) {
    const std::string bytes = largeIcDat();
    writeFile("ic.dat", bytes);
    bool reading = false;
    EXPECT_EQ(compile([&](CompileInputDlg& d, QPlainTextEdit&) {
                  // Taken before the press, to prove that the save really began with part of the
                  // file still unread.
                  reading = d.reading();
                  press(d, "save");
              }),
              1);
    EXPECT_TRUE(reading);
    // Every line, also those read after the press; CR LF line ends throughout.
    EXPECT_TRUE(projecttest::sameBytes(savedOf(bytes), readFile("ic.dat")));
}
