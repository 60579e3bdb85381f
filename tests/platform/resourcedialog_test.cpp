// The resource file lookup, loading dialogs by name and binding their controls to callbacks.
#include <gtest/gtest.h>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "platform/callbacktable.h"
#include "platform/modal.h"
#include "platform/resourcedialog.h"
#include "platform/resourcefile.h"
#include "support/testsupport.h"

namespace {

// A dialog whose callbacks do nothing but append their own name to calls, so a test can check
// which controls called back and in which order.
class ProbeDlg : public tarvel::ResourceDialog {
public:
    // The comma expression runs registerOnce() while the base constructor's arguments are
    // evaluated. The callbacks are thus in the table before the base loads the form and binds its
    // controls; registering in this constructor's body would come too late.
    explicit ProbeDlg(QWidget* parent = nullptr)
        : tarvel::ResourceDialog(parent, (registerOnce(), "Probe"), "ProbeDlg") {}
    int entered() { return log("entered"); }
    int selected() { return log("selected"); }
    int chosen() { return log("chosen"); }
    int pressed() { return log("pressed"); }
    QStringList calls;

private:
    int log(const char* what) {
        calls << what;
        return 1;
    }
    static void registerOnce() {
        // Several tests create a ProbeDlg in one process; the flag keeps the four entries from
        // being added again.
        static bool done = false;
        if (done) {
            return;
        }
        done = true;
        tarvel::CallbackTable::add<ProbeDlg>("ProbeDlg", "entered", &ProbeDlg::entered);
        tarvel::CallbackTable::add<ProbeDlg>("ProbeDlg", "selected", &ProbeDlg::selected);
        tarvel::CallbackTable::add<ProbeDlg>("ProbeDlg", "chosen", &ProbeDlg::chosen);
        tarvel::CallbackTable::add<ProbeDlg>("ProbeDlg", "pressed", &ProbeDlg::pressed);
    }
};

// Puts probe.vrf as "ictype.vrf" into a temporary directory and makes the loader look there.
class ResourceFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The fatal assertions matter here: when SetUp fails this way, the test body is skipped
        // instead of running against a missing file.
        ASSERT_TRUE(
            QFile::copy(testsupport::buildDir() + "/probe.vrf", dir.filePath("ictype.vrf")));
        tarvel::setResourceSearchDirs({dir.path()});
    }
    // The search directories are global to the process. Clearing them keeps later tests from
    // looking in a directory that is deleted along with the fixture.
    void TearDown() override { tarvel::setResourceSearchDirs({}); }
    QTemporaryDir dir;
};

TEST_F(ResourceFileTest, LoadsFormByNameAndBindsEveryControlKind) {
    ProbeDlg dlg;
    ASSERT_TRUE(dlg.loaded());
    EXPECT_EQ(dlg.windowTitle(), "Probe Title");
    auto* edit = dlg.control<QLineEdit>("edit");
    auto* list = dlg.control<QListWidget>("list");
    auto* combo = dlg.control<QComboBox>("combo");
    auto* button = dlg.control<QPushButton>("button");
    ASSERT_TRUE(edit && list && combo && button);
    EXPECT_EQ(dlg.control<QPushButton>("edit"), nullptr);  // name and class must both match

    QTest::keyClick(edit, Qt::Key_Return);
    list->addItem("x");
    // Unlike the combo box below, the list does call back for a row set by code, which is where
    // "selected" in the expected calls comes from.
    list->setCurrentRow(0);
    combo->setCurrentIndex(1);  // set by code: not the user's choice, must not call back
    button->click();
    EXPECT_EQ(dlg.calls, QStringList({"entered", "selected", "pressed"}));
}

TEST_F(ResourceFileTest, MissingFileOrResourceGivesNoDialog) {
    EXPECT_FALSE(tarvel::ResourceDialog(nullptr, "NoSuchForm", "ProbeDlg").loaded());
    // Finding Dot here gives the last check of this test its meaning: the same name must be null
    // once the search directory is empty, so an earlier hit may not be served again.
    EXPECT_FALSE(tarvel::loadBitmap("Dot").isNull());
    EXPECT_TRUE(tarvel::loadBitmap("NoSuchBitmap").isNull());

    QTemporaryDir empty;
    tarvel::setResourceSearchDirs({empty.path()});
    EXPECT_TRUE(tarvel::resourceFilePath().isEmpty());
    ProbeDlg dlg;
    EXPECT_FALSE(dlg.loaded());
    EXPECT_TRUE(tarvel::loadBitmap("Dot").isNull());
}

// Pictures kept as their pixels: read as they are; one whose size and bytes disagree is refused
// (the SVG beside it is taken instead), one that claims a huge size is refused before anything
// of that size is made.
TEST_F(ResourceFileTest, PicturesKeptAsPixelsAreReadOrRefused) {
    const QImage pixels = tarvel::loadBitmap("Pixels")
                              .pixmap(QSize(2, 1))
                              .toImage()
                              .convertToFormat(QImage::Format_ARGB32_Premultiplied);
    ASSERT_EQ(pixels.size(), QSize(2, 1));
    EXPECT_EQ(pixels.pixel(0, 0), qRgba(255, 0, 0, 255));
    // pixel() returns the premultiplied value as stored: full blue at alpha 128 reads as 255 * 128
    // / 255 = 128 in the blue channel.
    EXPECT_EQ(pixels.pixel(1, 0), qRgba(0, 0, 128, 128));

    const QIcon shortFile = tarvel::loadBitmap("Short");
    ASSERT_FALSE(shortFile.isNull());
    EXPECT_EQ(shortFile.pixmap(QSize(32, 32)).size(), QSize(32, 32));  // the SVG, drawn to size

    EXPECT_TRUE(tarvel::loadBitmap("Huge").isNull());
}

TEST_F(ResourceFileTest, WorkingDirectoryComesBeforeTheExecutable) {
    // Undoes what SetUp set, so that the default lookup is the one tested.
    tarvel::setResourceSearchDirs({});
    QString old = QDir::currentPath();
    ASSERT_TRUE(QDir::setCurrent(dir.path()));
    // EXPECT rather than ASSERT: a mismatch must still reach the next line, or the process would
    // stay in a directory about to be removed.
    EXPECT_EQ(tarvel::resourceFilePath(), QDir(dir.path()).absoluteFilePath("ictype.vrf"));
    QDir::setCurrent(old);
}

TEST_F(ResourceFileTest, UnregisteredCallbackStopsTheProgram) {
    // Constructing the dialog is enough to stop the program, as binding happens there; no control
    // has to be used.
    EXPECT_DEATH(tarvel::ResourceDialog(nullptr, "Broken", "ProbeDlg"), "registered");
}

TEST(ModalHook, ActsInsideTheRunAndRejectsWhatItLeavesOpen) {
    QDialog dialog;
    int seen = 0;
    {
        // This hook leaves the dialog open, so runModal itself has to end the run and report
        // Rejected; otherwise the test would wait for a user.
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            ++seen;
            EXPECT_TRUE(d.isVisible());
        });
        EXPECT_EQ(tarvel::runModal(dialog), QDialog::Rejected);
    }
    {
        tarvel::ScopedModalHook hook([](QDialog& d) { d.accept(); });
        EXPECT_EQ(tarvel::runModal(dialog), QDialog::Accepted);
    }
    // Only the first hook counts, so 1 means that it ran once and was no longer called in the
    // second run, after its scope had ended.
    EXPECT_EQ(seen, 1);
}

}  // namespace
