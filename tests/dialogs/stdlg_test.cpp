// The transition dialog opened as the canvas opens it, driven through its form.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QTest>

#include "app/appstate.h"
#include "dialogdriver.h"
#include "dialogs/stdlg.h"
#include "dialogs/transitioncommands.h"
#include "model/ictmodel.h"
#include "platform/resourcefile.h"

using namespace driver;

namespace {

// Drives the transition dialog through scripted steps. A test queues a callback for each dialog it
// expects, editTransitions opens the dialog on connection 0, and the callback then works the form
// while the dialog is up. The checks compare the form's list with the transitions held by the
// connection, since edits reach the diagram while the dialog is still open. Tests that need more
// than one dialog, or the record of which ones opened, build their own script instead of using
// open.
class TransitionDialog : public DialogTest {
protected:
    // Opens the dialog on the connection and runs act in it.
    void open(std::function<void(QDialog&)> act) {
        ModalScript script;
        script.then("STranD", std::move(act));
        // The result is 1 however the act leaves the dialog: through okBtn, through cancelBtn, or
        // by just returning.
        EXPECT_EQ(editTransitions(nullptr, diagram.document, 0), 1);
    }
    // GoogleTest builds a new fixture for each test, so every test starts with its own diagram,
    // and the transitions it holds are those the test adds.
    Diagram diagram;
};

TEST_F(TransitionDialog, OpensWithStateIdsAndNumberedEntriesThenAddAppendsWithBlank) {
    diagram.addTransition();
    diagram.addTransition();
    open([&](QDialog& d) {
        EXPECT_EQ(edit(d, "From").text(), "3");
        EXPECT_EQ(edit(d, "To").text(), "7");
        EXPECT_EQ(lines(d, "TList"), QStringList({"Transition1", "Transition2"}));
        // The dialog opens with the last entry selected, here row 1 of two. Tests that need no
        // selection must therefore clear it first.
        EXPECT_EQ(selectedRow(d, "TList"), 1);
        press(d, "addItem");
        // The two kinds of label differ: entries listed at opening have no space before the
        // number, while an added one has a space and takes the new count, 2 + 1 = 3.
        EXPECT_EQ(lines(d, "TList"), QStringList({"Transition1", "Transition2", "Transition 3"}));
        EXPECT_EQ(selectedRow(d, "TList"), 2);
        EXPECT_EQ(diagram.connection->transitions.size(), 3u);
        // The flag is already set while the dialog is still open, so adding does not wait for
        // okBtn.
        EXPECT_EQ(modifiedFlag, 1);
    });
}

TEST_F(TransitionDialog, ConnectionWithoutTransitionsOpensEmptyWithIds) {
    open([&](QDialog& d) {
        EXPECT_EQ(edit(d, "From").text(), "3");
        EXPECT_EQ(edit(d, "To").text(), "7");
        EXPECT_EQ(list(d, "TList").count(), 0);
        EXPECT_EQ(selectedRow(d, "TList"), -1);
    });
    // Opening and leaving the dialog without an edit does not count as a change.
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(TransitionDialog, LabelsAreNeverRenumberedAfterDeleteAndAdd) {
    diagram.addTransition();
    OneTrans& second = diagram.addTransition();
    open([&](QDialog& d) {
        select(d, "TList", 0);
        press(d, "deleteItem");
        // A delete leaves no row selected, so a second delete or a message button needs a new
        // selection first.
        EXPECT_EQ(selectedRow(d, "TList"), -1);
        press(d, "addItem");
        // One row is left after the delete, so the added one gets number 1 + 1 = 2. Only the space
        // tells the two labels apart, which is why a label cannot serve to identify a transition;
        // the row position does.
        EXPECT_EQ(lines(d, "TList"), QStringList({"Transition2", "Transition 2"}));
    });
    ASSERT_EQ(diagram.connection->transitions.size(), 2u);
    // Compares addresses, not contents: the surviving object is the one that was second, now moved
    // to position 0.
    EXPECT_EQ(diagram.connection->transitions[0].get(), &second);
}

TEST_F(TransitionDialog, CancelAfterAddKeepsTheTransition) {
    open([&](QDialog& d) {
        press(d, "addItem");
        press(d, "cancelBtn");
        EXPECT_FALSE(d.isVisible());
    });
    // Cancel closes the form but takes nothing back: the added transition stays, and the flag with
    // it.
    EXPECT_EQ(diagram.connection->transitions.size(), 1u);
    EXPECT_EQ(modifiedFlag, 1);
}

TEST_F(TransitionDialog, DeleteRemovesTheTransitionAtTheSamePosition) {
    OneTrans& first = diagram.addTransition();
    diagram.addTransition();
    OneTrans& third = diagram.addTransition();
    open([&](QDialog& d) {
        select(d, "TList", 1);
        press(d, "deleteItem");
        // The remaining rows keep the labels they had, leaving a gap at 2.
        EXPECT_EQ(lines(d, "TList"), QStringList({"Transition1", "Transition3"}));
        press(d, "okBtn");
    });
    ASSERT_EQ(diagram.connection->transitions.size(), 2u);
    EXPECT_EQ(diagram.connection->transitions[0].get(), &first);
    EXPECT_EQ(diagram.connection->transitions[1].get(), &third);
    // Reopening builds the labels again from the positions, so the entry shown as Transition3
    // before is now Transition2.
    open([&](QDialog& d) {
        EXPECT_EQ(lines(d, "TList"), QStringList({"Transition1", "Transition2"}));
    });
}

// Nothing deleted, nothing to save.
TEST_F(TransitionDialog, DeleteWithNothingSelectedRemovesNothingAndLeavesTheFlag) {
    diagram.addTransition();
    open([&](QDialog& d) {
        // Needed because opening selects the last entry, which the delete would otherwise remove.
        list(d, "TList").clearSelection();
        press(d, "deleteItem");
        EXPECT_EQ(list(d, "TList").count(), 1);
    });
    EXPECT_EQ(diagram.connection->transitions.size(), 1u);
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(TransitionDialog, MessageButtonsWithoutSelectionOpenNothing) {
    diagram.addTransition();
    ModalScript script;
    script.then("STranD", [&](QDialog& d) {
        list(d, "TList").clearSelection();
        press(d, "inMsgClicked");
        press(d, "outMsgClicked");
    });
    editTransitions(nullptr, diagram.document, 0);
    // A message dialog would have added its name here, so the single entry shows that neither
    // button opened one.
    EXPECT_EQ(script.opened, QStringList({"STranD"}));
}

TEST_F(TransitionDialog, MessageButtonsOpenTheirDialogOnTheSelectedTransition) {
    OneTrans& first = diagram.addTransition();
    OneTrans& second = diagram.addTransition();
    ModalScript script;
    // The steps run in the order the dialogs open, nested in each other: the InMD step runs inside
    // the press of inMsgClicked, and only when that dialog has closed does the first step go on to
    // select row 1.
    script
        .then("STranD",
              [&](QDialog& d) {
                  select(d, "TList", 0);
                  press(d, "inMsgClicked");
                  select(d, "TList", 1);
                  press(d, "outMsgClicked");
                  press(d, "okBtn");
              })
        .then("InMD",
              [&](QDialog& d) {
                  type(d, "nameEdit", "go");
                  press(d, "addMsg");
                  press(d, "okClicked");
              })
        .then("OutMD", [&](QDialog& d) {
            type(d, "EnterItem2", "done");
            press(d, "addMsg");
            press(d, "okClicked");
        });
    editTransitions(nullptr, diagram.document, 0);
    EXPECT_EQ(script.opened, QStringList({"STranD", "InMD", "OutMD"}));
    // Each message must land in one list of one transition; the two empty lists show that the
    // dialogs mixed up neither the row nor the direction.
    ASSERT_EQ(first.inMessages.size(), 1u);
    EXPECT_EQ(first.inMessages[0]->name, "go");
    EXPECT_TRUE(first.outMessages.empty());
    EXPECT_TRUE(second.inMessages.empty());
    ASSERT_EQ(second.outMessages.size(), 1u);
    EXPECT_EQ(second.outMessages[0]->name, "done");
}

TEST_F(TransitionDialog, MessageButtonsOpenTheTransitionJustAdded) {
    ModalScript script;
    script
        .then("STranD",
              [&](QDialog& d) {
                  // Adding selects the new row, so the next press works on it without a select in
                  // between.
                  press(d, "addItem");
                  press(d, "inMsgClicked");
              })
        .then("InMD", [&](QDialog& d) {
            type(d, "predEdit", "x > 1");
            press(d, "addPre");
            press(d, "okClicked");
        });
    editTransitions(nullptr, diagram.document, 0);
    ASSERT_EQ(diagram.connection->transitions.size(), 1u);
    EXPECT_EQ(diagram.connection->transitions[0]->predicates, PredicateList({"x > 1"}));
}

TEST_F(TransitionDialog, DoubleClickOpensTheInputMessagesAndDeleteKeyDeletes) {
    diagram.addTransition();
    OneTrans& second = diagram.addTransition();
    OneTrans& third = diagram.addTransition();
    ModalScript script;
    script
        .then("STranD",
              [&](QDialog& d) {
                  QListWidget& box = list(d, "TList");
                  // visualItemRect gives viewport coordinates, so the mouse events below go to the
                  // viewport and not to the list itself.
                  const QPoint at = box.visualItemRect(box.item(1)).center();
                  QTest::mouseClick(box.viewport(), Qt::LeftButton, {}, at);
                  QTest::mouseDClick(box.viewport(), Qt::LeftButton, {}, at);
                  EXPECT_EQ(selectedRow(d, "TList"), 1);
                  // Selects a row other than the double-clicked one, so the key is seen to delete
                  // the selected entry.
                  select(d, "TList", 0);
                  QTest::keyClick(&box, Qt::Key_Delete);
                  EXPECT_EQ(lines(d, "TList"), QStringList({"Transition2", "Transition3"}));
                  EXPECT_EQ(selectedRow(d, "TList"), -1);
                  // A double-click below the entries opens nothing.
                  QTest::mouseDClick(box.viewport(), Qt::LeftButton, {},
                                     QPoint(5, box.viewport()->height() - 3));
              })
        .then("InMD", [&](QDialog& d) {
            type(d, "nameEdit", "go");
            press(d, "addMsg");
            press(d, "okClicked");
        });
    editTransitions(nullptr, diagram.document, 0);
    // InMD appears once, for the double-click on row 1; the later one on the empty area added
    // nothing.
    EXPECT_EQ(script.opened, QStringList({"STranD", "InMD"}));
    ASSERT_EQ(diagram.connection->transitions.size(), 2u);
    // With row 0 deleted, the second transition moves from position 1 to 0 and still holds the
    // message entered before the delete.
    EXPECT_EQ(diagram.connection->transitions[0].get(), &second);
    EXPECT_EQ(diagram.connection->transitions[1].get(), &third);
    ASSERT_EQ(second.inMessages.size(), 1u);
    EXPECT_EQ(second.inMessages[0]->name, "go");
}

TEST_F(TransitionDialog, ConnectionWithAMissingStateOpensWithEmptyFields) {
    diagram.addTransition();
    // Each end is looked up by itself: a null state empties its own field, while the other field
    // and the list are filled as usual.
    diagram.connection->fromState = nullptr;
    open([&](QDialog& d) {
        EXPECT_EQ(edit(d, "From").text(), "");
        EXPECT_EQ(edit(d, "To").text(), "7");
        EXPECT_EQ(lines(d, "TList"), QStringList({"Transition1"}));
    });
    diagram.connection->fromState = diagram.from;
    diagram.connection->toState = nullptr;
    open([&](QDialog& d) {
        EXPECT_EQ(edit(d, "From").text(), "3");
        EXPECT_EQ(edit(d, "To").text(), "");
    });
}

TEST_F(TransitionDialog, AddIsRefusedWhenTheConnectionHoldsTheMostTransitions) {
    // 32767 is the largest signed 16-bit value; the connection is filled right up to it so that
    // the next add is the first one refused.
    for (int i = 0; i < 32767; ++i) {
        diagram.addTransition();
    }
    open([&](QDialog& d) {
        EXPECT_EQ(list(d, "TList").count(), 32767);
        press(d, "addItem");
        EXPECT_EQ(list(d, "TList").count(), 32767);
    });
    EXPECT_EQ(diagram.connection->transitions.size(), 32767u);
    // The refusal is reported once, and both the list and the connection stay at their old count.
    EXPECT_EQ(errors(), QStringList({"The connection already has 32767 transitions!"}));
}

TEST_F(TransitionDialog, NothingOpensWithoutTheResourceFile) {
    tarvel::setResourceSearchDirs({"/nonexistent-dir"});
    ModalScript script;
    // Without the resource the call returns 0 instead of 1, and it does so silently: no dialog
    // opens and no prompt is shown.
    EXPECT_EQ(editTransitions(nullptr, diagram.document, 0), 0);
    EXPECT_TRUE(script.opened.isEmpty());
    EXPECT_TRUE(prompts.records.empty());
}

}  // namespace
