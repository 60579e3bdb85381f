// Undo and Redo through the main window: the Edit menu and the top bar follow the diagram's
// steps by name, New and Open start afresh, the save prompts follow the flag the stack gives,
// and a transition dialog's whole session, Cancel included, is one step.
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QUndoStack>

#include "mainwindowfixture.h"
#include "platform/modal.h"

namespace {

class EditMenu : public MainWindowTest {
protected:
    // A named diagram, saved, with states 0 and 1 joined by a straight connection.
    void SetUp() override {
        MainWindowTest::SetUp();
        prompts.files.push_back(path("door.gra"));
        view->menuNew();
        DiagramDocument& d = document();
        d.addState(0, {100, 100});
        d.addState(1, {300, 100});
        d.addConnection(0, 1, {{115, 100}, {285, 100}});
        view->menuSave();
        prompts.records.clear();
    }
    DiagramDocument& document() { return view->canvas->document(); }
    QUndoStack& stack() { return document().undoStack(); }
    QAction* undoItem() { return menuItem("menuUndo"); }
    QAction* redoItem() { return menuItem("menuRedo"); }
};

TEST_F(EditMenu, UndoAndRedoOpenTheMenuAndFollowTheSteps) {
    QMenu* edit = view->mainMenu->findChild<QMenu*>("editMenu");
    ASSERT_NE(edit, nullptr);
    const QList<QAction*> items = edit->actions();
    ASSERT_GE(items.size(), 4);
    EXPECT_EQ(items[0], undoItem());
    EXPECT_EQ(items[1], redoItem());
    EXPECT_TRUE(items[2]->isSeparator());
    EXPECT_EQ(items[3], menuItem("menuAdd"));  // then the entries as before
    EXPECT_EQ(items.last(), menuItem("menuMove"));
    EXPECT_EQ(undoItem()->shortcuts(), QList<QKeySequence>({QKeySequence("Ctrl+Z")}));
    EXPECT_EQ(redoItem()->shortcuts(),
              QList<QKeySequence>({QKeySequence("Ctrl+Shift+Z"), QKeySequence("Ctrl+Y")}));

    const struct {
        const char* undo;  // the menu's texts, "" for a disabled entry
        const char* redo;
    } expect[] = {
        {"&Undo Connect 0 -> 1", ""},
        {"&Undo Add State", "&Redo Connect 0 -> 1"},
        {"&Undo Add State", "&Redo Add State"},
        {"", "&Redo Add State"},
    };
    auto texts = [](QAction* item, QAction* bar) {
        EXPECT_EQ(item->isEnabled(), bar->isEnabled());
        return item->isEnabled() ? item->text().toStdString() : std::string();
    };
    for (std::size_t i = 0; i < std::size(expect); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(texts(undoItem(), view->undoButton), expect[i].undo);
        EXPECT_EQ(texts(redoItem(), view->redoButton), expect[i].redo);
        if (i + 1 < std::size(expect)) {
            i % 2 == 0 ? undoItem()->trigger() : view->undoButton->trigger();
        }
    }
    EXPECT_TRUE(model().states.empty());
    EXPECT_EQ(view->undoButton->toolTip(), "Undo the last edit...");
    view->redoButton->trigger();
    redoItem()->trigger();
    EXPECT_EQ(view->undoButton->toolTip(), "Undo Add State");
    EXPECT_EQ(model().states.size(), 2u);
    EXPECT_TRUE(model().connections.empty());
}

TEST_F(EditMenu, UndoBackToTheSavedDiagramNeedsNoSavePrompt) {
    document().addState(2, {200, 300});
    EXPECT_EQ(modifiedFlag, 1);
    undoItem()->trigger();
    EXPECT_EQ(modifiedFlag, 0);
    prompts.files.push_back(path("next.gra"));
    view->menuNew();  // a diagram back as saved is not asked about
    EXPECT_TRUE(prompts.records.size() == 1 && prompts.records[0].kind == "file");
    EXPECT_FALSE(stack().canUndo());  // New starts afresh
    EXPECT_FALSE(undoItem()->isEnabled());
    EXPECT_FALSE(view->undoButton->isEnabled());

    // Open too; and an undo past the saved step makes the diagram unsaved again.
    prompts.files.push_back(path("door.gra"));
    view->menuOpen();
    EXPECT_FALSE(stack().canUndo());
    EXPECT_EQ(model().states.size(), 2u);
    document().removeState(0);
    view->menuSave();
    undoItem()->trigger();
    EXPECT_EQ(modifiedFlag, 1);
    prompts.answers.push_back(tarvel::Answer::Cancel);
    prompts.files.push_back(path("other.gra"));
    view->menuNew();
    EXPECT_EQ(prompts.records.back().caption, "New File");
}

TEST_F(EditMenu, ExitsSaveKeepsTheFlagThroughUndoAndRedo) {
    document().addState(2, {200, 300});
    prompts.answers = {tarvel::Answer::Yes, tarvel::Answer::No};  // save, then do not exit
    view->menuExit();
    EXPECT_EQ(modifiedFlag, 1);
    undoItem()->trigger();
    EXPECT_EQ(modifiedFlag, 1);  // the file holds the diagram with the state: this is unsaved
    redoItem()->trigger();
    EXPECT_EQ(modifiedFlag, 1);
}

TEST_F(EditMenu, ATransitionDialogSessionIsOneStepEvenAfterCancel) {
    const std::string before = [&] {
        std::string b;
        model().saveToBytes(b);
        return b;
    }();
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        auto press = [&](const char* method) {
            for (QPushButton* b : d.findChildren<QPushButton*>()) {
                if (b->property("callback").toString() == QLatin1String(method)) {
                    b->click();
                    return;
                }
            }
            ADD_FAILURE() << method;
        };
        if (d.objectName() == "STranD") {
            press("addItem");
            press("addItem");
            press("inMsgClicked");  // the new, selected one
            d.findChild<QListWidget*>("TList")->setCurrentRow(0);
            press("deleteItem");
            press("cancelBtn");
        } else if (d.objectName() == "InMD") {
            d.findChild<QLineEdit*>("nameEdit")->setText("go");
            press("addMsg");
            press("okClicked");
        }
    });
    view->openTransitions(0);
    ASSERT_EQ(model().connections[0]->transitions.size(), 1u);
    EXPECT_EQ(model().connections[0]->transitions[0]->inMessages.size(), 1u);
    EXPECT_EQ(modifiedFlag, 1);
    EXPECT_EQ(undoItem()->text(), "&Undo Transitions of 0 -> 1");
    const int index = stack().index();
    undoItem()->trigger();
    EXPECT_EQ(stack().index(), index - 1);
    std::string now;
    model().saveToBytes(now);
    EXPECT_EQ(now, before);
    EXPECT_EQ(modifiedFlag, 0);
}

}  // namespace
