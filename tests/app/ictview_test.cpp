// The main window: start state, tool bars, menu and shortcuts, mode and zoom commands, help
// texts in the status bar, the about box, the layout, and the window without its resources.
#include <algorithm>
#include <cstdlib>
#include <memory>

#include <QApplication>
#include <QDialog>
#include <QDockWidget>
#include <QIcon>
#include <QLabel>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QStyleFactory>
#include <QToolBar>
#include <QToolButton>

#include "app/appstyle.h"
#include "app/checkscontroller.h"
#include "app/checksdock.h"
#include "app/rundock.h"
#include "editor/workview.h"
#include "mainwindowfixture.h"
#include "model/classtable.h"
#include "model/modeltestsupport.h"
#include "platform/modal.h"

namespace {

// Builds the main window and checks what it shows and how its commands change it. Two tables of
// ButtonRow hold the buttons expected on the tool bars, in order. Most tests trigger a button,
// menu item or key and compare the window's fields and status text afterwards, while prompts and
// modal hooks answer the dialogs. The edit buttons stay disabled until a diagram has a name, so a
// test that presses them runs New first. The last tests compare pictures pixel by pixel, and one
// test builds its own window without the resource file.
struct ButtonRow {
    const char* bitmap;
    const char* help;
};

// The first column is the action's object name as well as the name of its picture. A row's index
// is its index in view->commandButtons, so a new row has to go in at the button's place on the
// bar.
const ButtonRow topRow[] = {
    {"New", "Create New IC type file..."},
    {"Load", "Load an existing IC type file..."},
    {"Save", "Save the IC type file..."},
    {"StateS", "Simulate IC action..."},
    {"ZoomI", "Zoom In ..."},
    {"ZoomO", "Zoom Out..."},
    {"Xin", "Create xx.in output file..."},
    {"Exit", "Exit from the application"},
};

// These ten rows match view->editButtons index by index. Undo, Redo and the move button belong to
// neither table and are checked by themselves.
const ButtonRow leftRow[] = {
    {"State", "Create a new state..."},
    {"Connect", "Connect two states..."},
    {"TConnect", "Connect two states with turning points..."},
    {"DeleteL", "Delete link between two objects..."},
    {"SNS", "Specify state information ..."},
    {"TranS", "Specify transition between states..."},
    {"DeleteS", "Delete State..."},
    {"InMsList", "See input message list..."},
    {"OutMsList", "See output message list..."},
    {"ActionList", "See action list..."},
};

using MainWindow = MainWindowTest;

TEST_F(MainWindow, StartState) {
    EXPECT_EQ(mainView, view.get());
    EXPECT_EQ(view->windowTitle(), "Tarvel");
    EXPECT_EQ(status(), "Status Bar: Ready  ");
    EXPECT_EQ(static_cast<int>(view->editMode), 0);
    EXPECT_EQ(view->turningPoints, 0);
    EXPECT_FLOAT_EQ(view->zoom, 1.0f);
    EXPECT_EQ(view->editButtonCount, 10);
    EXPECT_FALSE(view->windowIcon().isNull());
    ASSERT_NE(view->canvas, nullptr);
    EXPECT_TRUE(model().getFileName().empty());
    // No diagram has a name yet. Both the action and the bar's own widget for it are checked, as
    // the widget is what the user presses.
    for (QAction* a : view->editButtons) {
        ASSERT_NE(a, nullptr);
        EXPECT_FALSE(a->isEnabled()) << a->objectName().toStdString();
        EXPECT_FALSE(view->editBar->widgetForAction(a)->isEnabled());
    }
    // The array has room for ten actions, but the top bar fills just eight; code that walks all of
    // it meets null in the last two places.
    for (int i = 0; i < 8; ++i) {
        EXPECT_TRUE(view->commandButtons[i]->isEnabled());
    }
    EXPECT_EQ(view->commandButtons[8], nullptr);
    EXPECT_EQ(view->commandButtons[9], nullptr);
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(MainWindow, ToolBarsHoldTheButtonsOfTheTablesInOrder) {
    // The tables' buttons first, in their order; then Undo and Redo on the top bar and the
    // move mode on the left one.
    auto check = [](QToolBar* bar, const auto& rows, const std::array<QAction*, 10>& row,
                    const std::vector<QAction*>& after) {
        const QList<QAction*> actions = bar->actions();
        // Gives 8 + 2 = 10 actions on the top bar and 10 + 1 = 11 on the left one. A wrong count
        // leaves the lambda here, before the loops below can index past the end of the list.
        ASSERT_EQ(actions.size(), static_cast<qsizetype>(std::size(rows) + after.size()));
        for (std::size_t i = 0; i < after.size(); ++i) {
            EXPECT_EQ(actions[static_cast<qsizetype>(std::size(rows) + i)], after[i]);
        }
        for (std::size_t i = 0; i < std::size(rows); ++i) {
            SCOPED_TRACE(rows[i].bitmap);
            // The bar must hold the very action that the window keeps in its array, not merely one
            // with the same name.
            EXPECT_EQ(actions[i], row[i]);
            EXPECT_EQ(actions[i]->objectName(), rows[i].bitmap);
            EXPECT_EQ(actions[i]->statusTip(), rows[i].help);
            EXPECT_EQ(actions[i]->toolTip(), rows[i].help);
            EXPECT_FALSE(actions[i]->icon().isNull());
            // An icon can be non-null and still yield no picture, so the pixmap is asked for as
            // well.
            EXPECT_FALSE(actions[i]->icon().pixmap(32, 32).isNull());
        }
    };
    check(view->commandBar, topRow, view->commandButtons, {view->undoButton, view->redoButton});
    check(view->editBar, leftRow, view->editButtons, {view->moveButton});
    const struct {
        QAction* action;
        const char* bitmap;
        const char* help;
    } added[] = {{view->undoButton, "Undo", "Undo the last edit..."},
                 {view->redoButton, "Redo", "Redo the edit undone..."},
                 {view->moveButton, "MoveS", "Move a state..."}};
    for (const auto& a : added) {
        ASSERT_NE(a.action, nullptr) << a.bitmap;
        EXPECT_EQ(a.action->objectName(), a.bitmap);
        EXPECT_EQ(a.action->statusTip(), a.help);
        EXPECT_FALSE(a.action->icon().pixmap(32, 32).isNull()) << a.bitmap;
        EXPECT_FALSE(a.action->isEnabled()) << a.bitmap;  // nothing to undo; no diagram yet
    }
    // The bottom bar exists but carries no actions.
    EXPECT_TRUE(view->bottomBar->actions().isEmpty());
}

TEST_F(MainWindow, ModeCommandsStoreTheirNumber) {
    prompts.files.push_back(path("d.gra"));
    // The left bar's actions are disabled until the diagram has a name, and trigger() on a
    // disabled action does nothing.
    button("New")->trigger();  // enables the left bar
    const struct {
        const char* name;
        bool viaMenu;  // else the tool-bar button of that bitmap
        int16_t mode;
        // Tells apart the two ways to connect: Connect and TConnect both store mode 3, with 0 and
        // 1 here. The table goes from one to the other and back, so a 1 that is not reset shows
        // up.
        int16_t turningPoints;
        const char* status;   // null: the status text stays as it was
        const char* checked;  // the left button shown pressed for the mode, null: none
    } cases[] = {
        {"menuAdd", true, 1, 0, nullptr, "State"},
        {"State", false, 1, 0, nullptr, "State"},
        {"State", false, 1, 0, nullptr, "State"},  // a second press keeps it pressed
        {"menuDelete", true, 2, 0, nullptr, "DeleteS"},
        {"DeleteS", false, 2, 0, nullptr, "DeleteS"},
        {"TConnect", false, 3, 1, nullptr, "TConnect"},
        {"menuConnect", true, 3, 0, nullptr, "Connect"},
        {"TConnect", false, 3, 1, nullptr, "TConnect"},
        {"Connect", false, 3, 0, nullptr, "Connect"},
        {"menuDeleteL", true, 4, 0, nullptr, "DeleteL"},
        {"DeleteL", false, 4, 0, nullptr, "DeleteL"},
        {"menuAttrib", true, 5, 0, nullptr, "SNS"},
        {"SNS", false, 5, 0, "Specify State Attributes", "SNS"},
        {"TranS", false, 8, 0, "Specify Transition Information", "TranS"},
        {"ZoomI", false, 6, 0, nullptr, nullptr},
        {"TranS", false, 8, 0, "Specify Transition Information", "TranS"},
        {"ZoomO", false, 7, 0, nullptr, nullptr},
    };
    const char* modeButtons[] = {"State", "Connect", "TConnect", "DeleteL",
                                 "SNS",   "TranS",   "DeleteS"};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The menu item and the button for one mode must press the same button. Their status texts
        // may differ: menuAttrib leaves the text alone, while SNS, with the same mode 5, sets it.
        QAction* a = c.viaMenu ? menuItem(c.name) : button(c.name);
        ASSERT_NE(a, nullptr);
        // A known text, so that a command which should leave the status alone can be told from one
        // that writes to it.
        view->showStatus("before");
        a->trigger();
        EXPECT_EQ(static_cast<int>(view->editMode), c.mode);
        EXPECT_EQ(view->turningPoints, c.turningPoints);
        EXPECT_EQ(view->getTurningPoints(), c.turningPoints);
        EXPECT_EQ(status(), c.status ? c.status : "before");
        for (const char* b : modeButtons) {
            // Checks all seven buttons, so a button left pressed from the mode before fails too.
            // For the zoom modes c.checked is null: the test of it comes first, keeps the null out
            // of the string comparison and expects each button released.
            EXPECT_EQ(button(b)->isChecked(), c.checked && std::string(b) == c.checked) << b;
        }
    }
    // The message list is no mode, so its button has no pressed state to keep.
    EXPECT_FALSE(button("InMsList")->isCheckable());
}

TEST_F(MainWindow, ZoomStaysWithinItsTenSteps) {
    // From 1.0 each press adds 0.2 up to 2.0 after five presses; the last two presses must change
    // nothing.
    const float in[] = {1.2f, 1.4f, 1.6f, 1.8f, 2.0f, 2.0f, 2.0f};
    for (float expected : in) {
        button("ZoomI")->trigger();
        EXPECT_FLOAT_EQ(view->zoom, expected);
        // The mode is stored at the limit too, when the zoom itself no longer changes.
        EXPECT_EQ(static_cast<int>(view->editMode), 6);
    }
    // Five steps of 0.2 lead from 2.0 back to 1.0, where the way down starts.
    for (int i = 0; i < 5; ++i) {
        button("ZoomO")->trigger();
    }
    EXPECT_FLOAT_EQ(view->zoom, 1.0f);
    const float out[] = {0.8f, 0.6f, 0.4f, 0.2f, 0.2f, 0.2f};
    for (float expected : out) {
        button("ZoomO")->trigger();
        EXPECT_FLOAT_EQ(view->zoom, expected);
        EXPECT_EQ(static_cast<int>(view->editMode), 7);
    }
    // Many round trips never drift off the steps.
    for (int i = 0; i < 200; ++i) {
        // One round gains a single step: from 0.2 it goes to 0.4, 0.2 and 0.4. After nine rounds
        // the zoom is 2.0, and from then on each round runs 2.0, 1.8, 2.0. Adding and subtracting
        // 0.2 as floats without returning to fixed steps could pile up rounding errors over the
        // 600 calls.
        view->zoomInCB();
        view->zoomOutCB();
        view->zoomInCB();
    }
    EXPECT_FLOAT_EQ(view->zoom, 2.0f);
}

TEST_F(MainWindow, HelpTextStaysInTheStatusBarWhenThePointerLeaves) {
    QWidget* save = view->commandBar->widgetForAction(button("Save"));
    ASSERT_NE(save, nullptr);
    QTest::mouseMove(save);
    EXPECT_EQ(status(), "Save the IC type file...");
    // Takes the pointer off the button and onto the canvas.
    QTest::mouseMove(view->canvas->viewport());
    // Qt also sends an empty tip of its own when a button is left; the field keeps its text.
    QStatusTipEvent leave{QString()};
    // sendEvent delivers the event before it returns and does not take ownership, so the event may
    // live on the stack and the status can be read at once.
    QApplication::sendEvent(save, &leave);
    EXPECT_EQ(status(), "Save the IC type file...");
}

TEST_F(MainWindow, MenuOffersTheRegisteredCommandsWithTheirShortcuts) {
    const struct {
        const char* command;
        const char* shortcut;
    } items[] = {
        {"menuNew", "Ctrl+N"},   {"menuOpen", "Ctrl+O"},
        {"menuSave", "Ctrl+S"},  {"menuSaveAs", "Ctrl+Shift+S"},
        {"menuExit", "Ctrl+Q"},  {"zoomInCB", "Ctrl++"},
        {"zoomOutCB", "Ctrl+-"}, {"menuAdd", ""},
        {"menuDelete", ""},      {"menuConnect", ""},
        {"menuDeleteL", ""},     {"menuAttrib", ""},
        {"about", ""},           {"editProject", ""},
        {"compileCB", ""},       {"SetSimuOptions", ""},
        {"simulateCB", ""},
    };
    ASSERT_NE(view->mainMenu, nullptr);
    EXPECT_EQ(view->menuBar(), view->mainMenu);
    for (const auto& item : items) {
        QAction* a = menuItem(item.command);
        ASSERT_NE(a, nullptr) << item.command;
        // An empty string makes an empty key sequence, so the rows with "" demand that the item
        // has no shortcut.
        EXPECT_EQ(a->shortcut(), QKeySequence(QString::fromLatin1(item.shortcut))) << item.command;
    }
}

TEST_F(MainWindow, ShortcutsRunTheirCommands) {
    view->activateWindow();
    // Qt runs a window's shortcuts while that window is active, so keys sent earlier could be
    // lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(view.get(), testsupport::waitMilliseconds));
    QTest::keyClick(view.get(), Qt::Key_N, Qt::ControlModifier);
    // No file name is queued, so the dialog is cancelled and the window goes on to the zoom keys
    // unchanged.
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, "IC TYPE File New");
    QTest::keyClick(view.get(), Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(view->zoom, 1.2f);
    // The zoom goes from 1.2 to 1.0 and on to 0.8; Ctrl+= then brings it back to 1.0.
    QTest::keyClick(view.get(), Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(view.get(), Qt::Key_Minus, Qt::ControlModifier);
    EXPECT_FLOAT_EQ(view->zoom, 0.8f);
    QTest::keyClick(view.get(), Qt::Key_Equal, Qt::ControlModifier);  // + without Shift
    EXPECT_FLOAT_EQ(view->zoom, 1.0f);
}

TEST_F(MainWindow, AboutBoxComesFromItsResource) {
    QString name, title;
    // Neither Accepted (1) nor Rejected (0), so a dialog that never finishes is noticed.
    int result = -1;
    // Has to be in place before the command is triggered, because the box is shown and closed
    // inside that call. Without the click the dialog would have nobody to end it.
    tarvel::ScopedModalHook hook([&](QDialog& d) {
        name = d.objectName();
        title = d.windowTitle();
        QObject::connect(&d, &QDialog::finished, [&](int r) { result = r; });
        d.findChild<QPushButton*>("OkBtn")->click();
    });
    menuItem("about")->trigger();
    EXPECT_EQ(name, "About");
    EXPECT_EQ(title, "About Tarvel");
    EXPECT_EQ(result, QDialog::Accepted);
}

TEST_F(MainWindow, ResizingKeepsTheCanvasBetweenTheBars) {
    for (QSize size : {QSize(640, 480), QSize(1200, 900), QSize(500, 700)}) {
        view->resize(size);
        // Lets the layout act on the new size; before that the bars could still report their old
        // places.
        QApplication::processEvents();
        SCOPED_TRACE(size.width());
        const QRect canvas = view->canvas->geometry();
        // QRect's right() and bottom() name the last pixel inside, so a neighbour starts one
        // further: a bar from 0 with a width of 40 has right() 39, and the canvas begins at 40.
        // For the same reason the canvas ends at width() - 1.
        EXPECT_EQ(canvas.left(), view->editBar->geometry().right() + 1);
        EXPECT_EQ(canvas.top(), view->commandBar->geometry().bottom() + 1);
        EXPECT_EQ(canvas.right(), view->width() - 1);
        EXPECT_EQ(view->editBar->geometry().top(), canvas.top());
        EXPECT_EQ(view->bottomBar->geometry().top(), canvas.bottom() + 1);
        EXPECT_EQ(view->statusBar->geometry().top(), view->bottomBar->geometry().bottom() + 1);
        EXPECT_EQ(view->statusBar->geometry().bottom(), view->height() - 1);
    }
}

TEST_F(MainWindow, ClosingTheWindowRunsExit) {
    QSignalSpy exited(view.get(), &IctView::exitConfirmed);
    modifiedFlag = 1;  // a diagram never named goes without a save prompt
    prompts.answers = {tarvel::Answer::No};
    // close() answers false when the window refuses the close event, which is how No keeps the
    // window open.
    EXPECT_FALSE(view->close());
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(status(), "Exit:");
    EXPECT_EQ(exited.count(), 0);
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, "Exit Dialog");
    EXPECT_EQ(prompts.records[0].text, "Do you really want to exit?");
    EXPECT_EQ(prompts.records[0].buttons, tarvel::Buttons::YesNo);
    EXPECT_EQ(prompts.records[0].defaultAnswer, tarvel::Answer::No);

    prompts.answers = {tarvel::Answer::Yes};
    // The refusal leaves nothing behind: the next close asks again, and Yes both closes the window
    // and emits exitConfirmed once.
    EXPECT_TRUE(view->close());
    EXPECT_EQ(exited.count(), 1);
}

// Stands outside the fixture because the search directories have to be changed before the window
// is built.
TEST(MainWindowWithoutResources, MissingResourceFileLeavesAnEmptyWindow) {
    QTemporaryDir empty;
    tarvel::setResourceSearchDirs({empty.path()});
    tarvel::ScopedScriptedPrompts prompts;
    {
        IctView view;
        view.show();
        QApplication::processEvents();
        EXPECT_EQ(view.windowTitle(), "Tarvel");
        // With no resource file these members stay null, so code that can run in such a window has
        // to check them before use.
        EXPECT_EQ(view.mainMenu, nullptr);
        // menuWidget() is asked here because QMainWindow::menuBar() creates an empty menu bar when
        // there is none, and the check would then change what it looks at.
        EXPECT_EQ(view.menuWidget(), nullptr);
        EXPECT_EQ(view.canvas, nullptr);
        EXPECT_EQ(view.statusBar, nullptr);
        EXPECT_EQ(view.commandBar, nullptr);
        EXPECT_EQ(view.editBar, nullptr);
        EXPECT_EQ(view.bottomBar, nullptr);
        EXPECT_TRUE(view.findChildren<QToolBar*>().isEmpty());
        EXPECT_TRUE(view.statusText().empty());
        EXPECT_FALSE(view.windowIcon().isNull());  // compiled in, not from the resource file
        int dialogs = 0;
        // Counts dialogs, to show that about() returns without opening one when its resource
        // cannot be found.
        tarvel::ScopedModalHook hook([&](QDialog&) { ++dialogs; });
        view.about();
        EXPECT_EQ(dialogs, 0);
        EXPECT_TRUE(prompts.records.empty());
        // Exit's question does not depend on the resource file, so this window can still be closed
        // in the normal way.
        prompts.answers = {tarvel::Answer::Yes};
        EXPECT_TRUE(view.close());
    }
    // The search directories are shared by the whole process. They are reset after the inner
    // block, when the window is already gone.
    tarvel::setResourceSearchDirs({});
}

}  // namespace

// Once the main window exists, every class of the application is in the class table with its
// base; none of them may be named in a diagram file.
TEST_F(MainWindow, EveryClassIsRegisteredAndNoneIsReadFromAFile) {
    const struct {
        const char* name;
        const char* base;
    } rows[] = {
        {"IctView", "QMainWindow"},     {"WorkView", "QAbstractScrollArea"},
        {"SInfoDlg", "QDialog"},        {"TextBrowse", "QDialog"},
        {"STDlg", "QDialog"},           {"InMessDlg", "QDialog"},
        {"OutMessDlg", "QDialog"},      {"InMsTbl", "QAbstractTableModel"},
        {"InMsgView", "QDialog"},       {"CompileInputDlg", "QDialog"},
        {"SimulationSetup", "QDialog"}, {"ProjectFileDlg", "QDialog"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const ClassEntry* entry = ClassTable::find(row.name);
        ASSERT_NE(entry, nullptr);
        EXPECT_EQ(entry->base, row.base);
        EXPECT_FALSE(entry->readable());

        // Created before the load, so that it is there to gather the messages the load gives.
        modeltest::ArchiveMessages messages;
        IctModel model;
        // Puts the class name where a diagram file names the class of a record. Being in the class
        // table must not be enough for a class to be made from a file.
        model.loadFromBytes("1\r\nAc" + std::string(row.name) + "\r\no1\r\n2\r\n3\r\n");
        EXPECT_EQ(messages.texts(),
                  std::vector<std::string>{"VArchiver: The class " + std::string(row.name) +
                                           " is unknown."});
        // The unknown record still leaves one state in the list. This check also guards the index
        // in the next line.
        ASSERT_EQ(model.states.size(), 1u);
        EXPECT_EQ(model.states[0]->stateId, 0);  // the record's fields were not read
    }
}

namespace {

TEST_F(MainWindow, TheWindowIconIsDrawnAheadAtTheSizesWindowSystemsAskFor) {
    const QIcon icon = view->windowIcon();
    EXPECT_EQ(icon.availableSizes(),
              QList<QSize>({{16, 16}, {32, 32}, {48, 48}, {64, 64}, {128, 128}}));
    // The same picture as the SVG gives at each size.
    const QIcon svg(QStringLiteral(":/TVL.svg"));
    for (const QSize& size : icon.availableSizes()) {
        // A pixel ratio of 1.0 makes the pixmap as large as the size asked for, whatever the
        // screen's scaling. Both pictures go to the same format so that their channels can be
        // compared directly.
        const QImage drawn =
            icon.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        const QImage rendered =
            svg.pixmap(size, 1.0).toImage().convertToFormat(QImage::Format_ARGB32);
        // The loops index both images by the same coordinates, so the sizes must agree first.
        ASSERT_EQ(drawn.size(), rendered.size());
        int worst = 0;
        for (int y = 0; y < size.height(); ++y) {
            for (int x = 0; x < size.width(); ++x) {
                const QRgb a = drawn.pixel(x, y), b = rendered.pixel(x, y);
                // Keeps the largest difference of one channel over the whole picture. If red
                // differs by 1 and alpha by 3 at some pixel, worst becomes at least 3 and the
                // check below fails; differences of up to 2 pass as rounding.
                worst =
                    std::max({worst, std::abs(qRed(a) - qRed(b)), std::abs(qGreen(a) - qGreen(b)),
                              std::abs(qBlue(a) - qBlue(b)), std::abs(qAlpha(a) - qAlpha(b))});
            }
        }
        EXPECT_LE(worst, 2) << size.width();
    }
}

// The docks are made when first shown, not with the window; the Run dock's steps answer to
// their keys from the start.
TEST_F(MainWindow, DocksAreMadeWhenFirstShown) {
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    EXPECT_TRUE(view->findChildren<QDockWidget*>().isEmpty());
    EXPECT_EQ(view->findChild<QLabel*>("checksField"), nullptr);
    EXPECT_EQ(view->findChild<QLabel*>("coverage"), nullptr);
    // The two step actions are there before the Run dock is, so their keys work without it.
    auto* forward = view->findChild<QAction*>("runStepForward");
    auto* back = view->findChild<QAction*>("runStepBack");
    ASSERT_TRUE(forward && back);
    EXPECT_EQ(forward->shortcut(), QKeySequence(Qt::Key_F10));
    EXPECT_EQ(back->shortcut(), QKeySequence(Qt::SHIFT | Qt::Key_F10));
    // The key must not create the dock as a side effect.
    forward->trigger();  // no run yet: nothing to step through
    EXPECT_EQ(view->runDock, nullptr);

    // The first call makes the dock and later calls answer the same one. Making it does not show
    // it.
    RunDock* run = view->runPanel();
    ASSERT_NE(run, nullptr);
    EXPECT_EQ(view->runPanel(), run);
    EXPECT_FALSE(run->isVisible());
    // Makes the Checks dock, the second of the two counted below. It comes after the Run dock
    // here, so its place on the left cannot come from the order of creation.
    view->checkCB();
    const QList<QDockWidget*> docks = view->findChildren<QDockWidget*>();
    ASSERT_EQ(docks.size(), 2);
    // The Checks dock stands left of the Run dock, the checks label left of the coverage label.
    auto* coverage = view->findChild<QLabel*>("coverage");
    ASSERT_NE(coverage, nullptr);
    // The label gets a text and is shown so that it takes up room, which the comparison of
    // positions at the end needs.
    coverage->setText(QStringLiteral("Coverage"));
    coverage->show();
    run->show();
    QApplication::processEvents();
    ASSERT_NE(view->checks->dock(), nullptr);
    EXPECT_LT(view->checks->dock()->x(), run->x());
    EXPECT_LT(view->findChild<QLabel*>("checksField")->x(), coverage->x());
}

// The buttons' pictures, read without Qt's guessing of formats, are the resource file's PNGs as
// Qt reads them, enabled and greyed out.
TEST_F(MainWindow, ButtonPicturesAreTheResourceFilesPngs) {
    int checked = 0;
    for (QToolBar* bar : {view->editBar, view->commandBar}) {
        for (QAction* action : bar->actions()) {
            // Finds the file by the action's object name, so renaming an action without its PNG
            // breaks this test.
            const QIcon file(QStringLiteral(":/vrf/bitmaps/%1.png").arg(action->objectName()));
            ASSERT_FALSE(file.isNull()) << action->objectName().toStdString();
            for (QIcon::Mode mode : {QIcon::Normal, QIcon::Disabled}) {
                EXPECT_TRUE(action->icon().pixmap(QSize(32, 32), 1.0, mode).toImage() ==
                            file.pixmap(QSize(32, 32), 1.0, mode).toImage())
                    << action->objectName().toStdString() << " mode " << mode;
            }
            ++checked;
        }
    }
    // The left bar has 11 buttons and the top bar 10. The count keeps the test from passing when a
    // bar is empty and its loop checks nothing.
    EXPECT_EQ(checked, 21);
}

// The application's style draws the tool bars and the scroll bars in bands; they look as the
// plain style draws them, wherever a scroll bar's slider stands and however long it is.
TEST_F(MainWindow, BarsLookAsThePlainStyleDrawsThem) {
    view->resize(700, 600);
    view->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    // The comparison has a point only if the application's own style is installed, so another
    // style ends the test here.
    auto* appStyle = dynamic_cast<AppStyle*>(QApplication::style());
    ASSERT_NE(appStyle, nullptr);
    // A second instance of the same base style, without the bands. The test owns it, since
    // QWidget::setStyle does not take ownership.
    const std::unique_ptr<QStyle> plain(QStyleFactory::create(appStyle->baseStyle()->name()));
    ASSERT_NE(plain, nullptr);
    // Grabs the widget under the application's style, then under the plain one. setStyle(nullptr)
    // gives the widget the application's style again; otherwise it would keep a pointer to plain
    // after the test has destroyed it.
    auto looksPlain = [&plain](QWidget* w) {
        const QImage banded = w->grab().toImage();
        w->setStyle(plain.get());
        const QImage drawn = w->grab().toImage();
        w->setStyle(nullptr);
        return banded == drawn;
    };
    for (QToolBar* bar : {view->editBar, view->commandBar}) {
        // Makes sure the bar has been laid out at a real length, as two tiny pictures could match
        // without showing much.
        ASSERT_GT(bar->height() + bar->width(), 200);
        EXPECT_TRUE(looksPlain(bar)) << bar->objectName().toStdString();
    }
    // The slider's share of the groove is about page / (10000 + page): 1000 gives one eleventh,
    // 30000 three quarters, and 10 so little that the style's smallest slider is drawn.
    const struct {
        const char* name;
        int value;  // of 0 to 10000
        int page;
    } sliders[] = {
        {"short slider at the start", 0, 1000},     {"short slider in the middle", 4321, 1000},
        {"short slider at the end", 10000, 1000},   {"long slider at the start", 0, 30000},
        {"long slider in the middle", 5000, 20000}, {"tiny slider", 7777, 10},
    };
    for (QScrollBar* bar :
         {view->canvas->horizontalScrollBar(), view->canvas->verticalScrollBar()}) {
        ASSERT_GT(bar->height() + bar->width(), 400);
        for (const auto& s : sliders) {
            // The range is set before the value, because a scroll bar cuts a value to the range it
            // has at that moment, and 10000 could be lost.
            bar->setRange(0, 10000);
            bar->setPageStep(s.page);
            bar->setValue(s.value);
            EXPECT_TRUE(looksPlain(bar))
                << (bar->orientation() == Qt::Horizontal ? "across, " : "down, ") << s.name;
        }
    }
}

}  // namespace
