#include <gtest/gtest.h>
#include <QAbstractItemView>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include "platform/qtprompts.h"
#include "project/prompts.h"

TEST(ScriptedPrompts, AnswersInOrderThenDefault) {
    tarvel::ScopedScriptedPrompts p;
    p.answers = {tarvel::Answer::No};
    EXPECT_EQ(tarvel::prompts().ask("c", "t", tarvel::Buttons::YesNo, tarvel::Answer::Yes),
              tarvel::Answer::No);
    EXPECT_EQ(tarvel::prompts().ask("c", "t", tarvel::Buttons::YesNo, tarvel::Answer::Yes),
              tarvel::Answer::Yes);
    ASSERT_EQ(p.records.size(), 2u);
    EXPECT_EQ(p.records[0].caption, "c");
}

TEST(QtPrompts, FileNameTypedWithoutExtensionGetsTheFiltersOne) {
    QTemporaryDir dir;
    const std::string base = QFile::encodeName(dir.path()).toStdString() + "/";
    const struct {
        const char* typed;
        const char* chosen;
    } cases[] = {{"door", "door.gra"},
                 {"door.gra", "door.gra"},
                 {"door.old", "door.old"},
                 {"plain", "plain"} /* exists */};
    QFile plain(dir.filePath("plain"));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.close();
    tarvel::QtPrompts prompts;
    for (const auto& c : cases) {
        QTimer::singleShot(0, [&] {
            auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
            ASSERT_NE(d, nullptr);
            auto* name = d->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(name, nullptr);
            name->setText(QString::fromLatin1(c.typed));
            QTest::keyClick(name, Qt::Key_Return);
        });
        EXPECT_EQ(prompts.chooseFile("IC Type File Save As", base, "*.gra", "*.gra"),
                  base + c.chosen)
            << c.typed;
    }
}

namespace {

// One step done to whatever modal window is up: the file dialog or a question over it.
struct Step {
    QString typed;                                              // into the file dialog, then Enter
    QMessageBox::StandardButton press = QMessageBox::NoButton;  // or: a button of the question
};

// Runs the steps one after the other, each once its kind of window is the active modal one,
// and records the questions asked and the file dialog's accept button.
struct Driver {
    std::vector<Step> steps;
    std::vector<QString> questions;
    QString acceptButton;
    std::size_t next = 0;
    QTimer timer;

    void start() {
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [this] { poll(); });
        timer.start();
    }
    void poll() {
        QWidget* modal = QApplication::activeModalWidget();
        if (next >= steps.size() || !modal) {
            return;
        }
        const Step& step = steps[next];
        if (auto* box = qobject_cast<QMessageBox*>(modal);
            box && step.press != QMessageBox::NoButton) {
            questions.push_back(box->text());
            ++next;
            QTimer::singleShot(0, box, [box, press = step.press] { box->button(press)->click(); });
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal);
                   dialog && step.press == QMessageBox::NoButton) {
            if (auto* buttons = dialog->findChild<QDialogButtonBox*>("buttonBox")) {
                acceptButton = buttons->buttons().first()->text();
            }
            auto* name = dialog->findChild<QLineEdit*>("fileNameEdit");
            ++next;
            // Typed as a user types: into the focused line, which also drops the selection an
            // earlier name made in the list (offscreen the line gets no focus, so do that here).
            for (auto* view : dialog->findChildren<QAbstractItemView*>()) {
                if (view->selectionModel()) {
                    view->selectionModel()->clearSelection();
                }
            }
            name->setText(step.typed);
            // Queued: the question this Enter may bring runs its own loop, and this timer
            // must be free to fire in it.
            QTimer::singleShot(0, name, [name] { QTest::keyClick(name, Qt::Key_Return); });
        }
    }
};

}  // namespace

TEST(QtPrompts, TheSaveFormAsksBeforeItNamesAFileThatExists) {
    QTemporaryDir dir;
    const std::string base = QFile::encodeName(dir.path()).toStdString() + "/";
    for (const char* name : {"lamp.gra", "old.gra"}) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    }
    const QString replace = "%1 already exists.\nDo you want to replace it?";
    const struct {
        const char* name;
        tarvel::FileForm form;
        std::vector<Step> steps;
        std::vector<QString> questions;
        std::string chosen;
    } cases[] = {
        {"an existing file, No, then a new name",
         tarvel::FileForm::Save,
         {{"lamp.gra"}, {{}, QMessageBox::No}, {"new"}},
         {replace.arg("lamp.gra")},
         "new.gra"},
        {"an existing file, Yes",
         tarvel::FileForm::Save,
         {{"lamp.gra"}, {{}, QMessageBox::Yes}},
         {replace.arg("lamp.gra")},
         "lamp.gra"},
        {"a name the extension makes an existing file, No, then Yes",
         tarvel::FileForm::Save,
         {{"old"}, {{}, QMessageBox::No}, {"old"}, {{}, QMessageBox::Yes}},
         {replace.arg("old.gra"), replace.arg("old.gra")},
         "old.gra"},
        {"the open form takes an existing file as it is",
         tarvel::FileForm::Open,
         {{"lamp.gra"}},
         {},
         "lamp.gra"},
    };
    tarvel::QtPrompts prompts;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Driver driver;
        driver.steps = c.steps;
        driver.start();
        EXPECT_EQ(prompts.chooseFile("IC Type File Save As", base, "*.gra", "*.gra", c.form),
                  base + c.chosen);
        EXPECT_EQ(driver.next, c.steps.size());
        EXPECT_EQ(driver.questions, c.questions);
        EXPECT_EQ(driver.acceptButton.remove('&'),
                  c.form == tarvel::FileForm::Save ? "Save" : "Open");
    }
}
