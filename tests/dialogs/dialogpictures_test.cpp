// Each dialog filled with sample data: every named control lies inside the window at a usable
// size, and each Alt shortcut of its labels and buttons leads to one control only. With
// TARVEL_SCREENSHOT_DIR set, the dialogs are also saved there as PNG pictures
// (scripts/dialog_screenshots.sh).
#include <QAbstractButton>
#include <QDialog>
#include <QDir>
#include <QKeySequence>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMap>
#include <QPixmap>
#include <QTableView>

#include "dialogdriver.h"
#include "dialogs/inmsgview.h"
#include "dialogs/transitioncommands.h"

using namespace driver;

namespace {

// Sample data for the pictures. The first transition has messages, a predicate, outputs and an
// action; the second is left empty here, and the last test fills it.
class DialogPictures : public DialogTest {
protected:
    DialogPictures() {
        OneTrans& t = diagram.addTransition();
        t.appendInMessage(std::make_unique<ICObject>(0, "doorOpened", "0.50 front"));
        t.appendInMessage(std::make_unique<ICObject>(0, "timeout", "1.00 "));
        t.appendPredicate("count > 3");
        // Message and object are appended in pairs: lightOn follows the #null object with id -1,
        // dim follows or precedes lamp5 with id 5 in its own list at the same position.
        t.appendOutIC(std::make_unique<ICObject>(-1, "#null", ""));
        t.appendOutMessage(std::make_unique<ICObject>(0, "lightOn", "0 hall", 1));
        t.appendOutIC(std::make_unique<ICObject>(5, "lamp5", ""));
        t.appendOutMessage(std::make_unique<ICObject>(0, "dim", "2 50", 1));
        t.appendAction(std::make_unique<ICObject>(0, "beep", "snd.c 3 loud"));
        diagram.addTransition();
    }

    // Checks the controls and saves the picture when asked to.
    void look(QDialog& d, const QString& name, const std::vector<const char*>& controls) {
        // A missing control ends look at once through ASSERT, before the shortcut check and the
        // picture; the other checks only record a failure and go on.
        const QRect inside = d.rect();
        for (const char* control : controls) {
            QWidget* w = d.findChild<QWidget*>(QString::fromLatin1(control));
            ASSERT_NE(w, nullptr) << control;
            // Mapped to the dialog, because a control inside a group or another container has a
            // position relative to that parent and could not be compared with the window.
            const QRect r(w->mapTo(&d, QPoint(0, 0)), w->size());
            EXPECT_TRUE(w->isVisibleTo(&d)) << control;
            EXPECT_TRUE(inside.contains(r)) << control;
            // Usable means at least one line of text high and four average characters wide,
            // measured in the control's own font so that the check follows the font in use.
            EXPECT_GE(r.height(), w->fontMetrics().height()) << control;
            EXPECT_GE(r.width(), 4 * w->fontMetrics().averageCharWidth()) << control;
        }
        // Maps each shortcut to the text that claimed it first. "&Add" and "&All" would both give
        // Alt+A, and the failure then names both texts.
        QMap<QKeySequence, QString> mnemonics;
        for (QWidget* w : d.findChildren<QWidget*>()) {
            QString text;
            if (auto* label = qobject_cast<QLabel*>(w)) {
                text = label->text();
            } else if (auto* button = qobject_cast<QAbstractButton*>(w)) {
                text = button->text();
            }
            // Empty for a text without an ampersand, and for widgets that are neither label nor
            // button, whose text stays empty.
            const QKeySequence key = QKeySequence::mnemonic(text);
            if (key.isEmpty()) {
                continue;
            }
            EXPECT_FALSE(mnemonics.contains(key))
                << name.toStdString() << ": " << text.toStdString() << " and "
                << mnemonics.value(key).toStdString();
            mnemonics.insert(key, text);
        }
        // Rendered even when no directory is set, so drawing the dialog is part of the test in
        // each run.
        const QPixmap picture = d.grab();
        EXPECT_FALSE(picture.isNull());
        const QByteArray dir = qgetenv("TARVEL_SCREENSHOT_DIR");
        if (!dir.isEmpty()) {
            // Also succeeds when the directory is already there, so several dialogs can save into
            // it.
            QDir().mkpath(QString::fromLocal8Bit(dir));
            EXPECT_TRUE(picture.save(QString::fromLocal8Bit(dir) + "/" + name + ".png"));
        }
    }
    Diagram diagram;
};

TEST_F(DialogPictures, EveryControlOfTheTransitionDialogsIsVisibleWithSampleData) {
    // Has to outlive editTransitions, which returns only after the dialogs have closed.
    ModalScript script;
    script
        .then("STranD",
              [&](QDialog& d) {
                  look(d, "STranD", {"From", "To", "TList"});
                  select(d, "TList", 0);
                  // Each press returns only when the dialog it opens has closed, so the InMD and
                  // OutMD steps run nested inside this one, in this order.
                  press(d, "inMsgClicked");
                  press(d, "outMsgClicked");
              })
        .then("InMD",
              [&](QDialog& d) {
                  // Selecting a line fills the message fields, so the picture shows them with
                  // text. The step ends without OK, which rejects the dialog and leaves the sample
                  // data alone.
                  select(d, "inList", 0);
                  type(d, "predEdit", "ready");
                  look(d, "InMD",
                       {"inList", "preList", "nameEdit", "fuzzyEdit", "paraEdit", "predEdit",
                        "replaceMsgButton", "replacePreButton"});
              })
        .then("OutMD", [&](QDialog& d) {
            select(d, "OutList2", 1);
            type(d, "EnterItem3", "log");
            type(d, "fileEdit", "log.c");
            type(d, "actParaEdit", "all");
            look(d, "OutMD",
                 {"mtypeCombo", "icidEdit", "icnameEdit", "fuzzyCombo", "paramEdit", "EnterItem2",
                  "OutList2", "EnterItem3", "fileEdit", "actParaEdit", "OutList3",
                  "replaceMsgButton", "replaceActionButton"});
        });
    editTransitions(nullptr, diagram.document, 0);
    // The outer dialog comes first because its name is recorded before its step runs.
    EXPECT_EQ(script.opened, QStringList({"STranD", "InMD", "OutMD"}));
}

TEST_F(DialogPictures, TheItemTableShowsItsRows) {
    ModalScript script;
    script.then("InMsgView", [&](QDialog& d) {
        auto* table = static_cast<InMsgView&>(d).table();
        // Row 1, column 1 exists only if both input messages of the sample arrived in the table.
        EXPECT_TRUE(table->visualRect(table->model()->index(1, 1)).isValid());
        look(d, "InMsgView", {});
    });
    InMsgView::open(nullptr, diagram.model, ItemKind::InputMessages);
}

// The fullest table, at its last row, and a cell longer than its column.
TEST_F(DialogPictures, TheItemTableAtItsLastIndex) {
    OneTrans& t = *diagram.connection->transitions[1];
    t.appendInMessage(std::make_unique<ICObject>(
        0, "long", "0.50 a parameter far longer than the column that shows it"));
    // Runs from 3 to 32766, which is 32764 messages; with the two of the first transition and
    // "long" that makes 32767 rows.
    for (int i = 3; i < 32767; ++i) {  // after the fixture's two and "long"
        t.appendInMessage(std::make_unique<ICObject>(0, "m" + std::to_string(i), "1.00 "));
    }
    ModalScript script;
    script.then("InMsgView", [&](QDialog& d) {
        auto* table = static_cast<InMsgView&>(d).table();
        ASSERT_EQ(table->model()->rowCount(), 32767);
        table->setCurrentIndex(table->model()->index(32766, 0));
        // Leaves the last seven rows, 32760 to 32766, in view below the top, or scrolls as far as
        // the table goes if it is taller than that.
        table->scrollTo(table->model()->index(32760, 0), QAbstractItemView::PositionAtTop);
        look(d, "InMsgViewLast", {});
        table->scrollToTop();
        look(d, "InMsgViewLong", {});
    });
    InMsgView::open(nullptr, diagram.model, ItemKind::InputMessages);
}

}  // namespace
