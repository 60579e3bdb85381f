/*
 * Builds the main window and carries out its commands. Menu items and buttons carry a command's
 * name, and bindCallbacks() ties it to the member that registerCommands() entered under that name,
 * so registration comes before the menu is loaded. Commands reach the diagram through the canvas
 * and its document, which has the undo stack and the modified state, and report in the status
 * field. Without the resource file or its menu, buildChildren() stops early and there is no
 * canvas, which is why many commands test for one.
 */
#include "app/ictview.h"

#include "app/rundock.h"

#include <QAction>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUndoStack>
#include <QUrl>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <system_error>

#include "app/appstate.h"
#include "app/appstyle.h"
#include "app/checkscontroller.h"
#include "app/compileinputdlg.h"
#include "app/projectcommands.h"
#include "app/projectfiledlg.h"
#include "app/rundock.h"
#include "app/simulationsetup.h"
#include "app/usersettings.h"
#include "dialogs/inmsgview.h"
#include "dialogs/inmssdlg.h"
#include "dialogs/inmstbl.h"
#include "dialogs/otmssdlg.h"
#include "dialogs/stdlg.h"
#include "dialogs/transitioncommands.h"
#include "editor/sinfodlg.h"
#include "editor/textbrowse.h"
#include "editor/workview.h"
#include "model/classtable.h"
#include "model/hooks.h"
#include "model/ictmodel.h"
#include "platform/callbacktable.h"
#include "platform/modal.h"
#include "platform/resourcedialog.h"
#include "platform/resourcefile.h"
#include "project/paths.h"
#include "project/prompts.h"
#include "render/diagrampainter.h"
#include "render/picturewriter.h"

namespace {

// Both the window's object name and the class name under which commands are registered and looked
// up; registration and binding must use the same one.
const QString className = QStringLiteral("IctView");

// bitmap is the picture's name in the resource file, the action's text and its object name at
// once. command must match a name entered by registerCommands().
struct Button {
    const char* bitmap;
    const char* command;
    const char* help;
    const char* accessible;  // what a screen reader says; the object name stays the bitmap's
};

// Entry n goes to commandButtons[n]; the eight entries fit the row's ten slots.
constexpr Button topButtons[] = {
    {"New", "menuNew", "Create New IC type file...", "New"},
    {"Load", "menuOpen", "Load an existing IC type file...", "Open"},
    {"Save", "menuSave", "Save the IC type file...", "Save"},
    {"StateS", "simulateCB", "Simulate IC action...", "Simulate"},
    {"ZoomI", "zoomInCB", "Zoom In ...", "Zoom In"},
    {"ZoomO", "zoomOutCB", "Zoom Out...", "Zoom Out"},
    {"Xin", "exportCB", "Create xx.in output file...", "Export Project"},
    {"Exit", "menuExit", "Exit from the application", "Exit"},
};

// After the table's eight: their order and names stay.
constexpr Button undoButtons[] = {
    {"Undo", "menuUndo", "Undo the last edit...", "Undo"},
    {"Redo", "menuRedo", "Redo the edit undone...", "Redo"},
};
// Kept apart from leftButtons, whose ten entries already fill editButtons.
constexpr Button moveStateButton = {"MoveS", "menuMove", "Move a state...", "Move state"};

// The order counts: the first seven are mode buttons, which buildChildren() makes checkable and
// markMode() finds by slot; the last three open lists.
constexpr Button leftButtons[] = {
    {"State", "menuAdd", "Create a new state...", "Add State"},
    {"Connect", "menuConnect", "Connect two states...", "Connect States"},
    {"TConnect", "tconnectCB", "Connect two states with turning points...",
     "Connect States with Turning Points"},
    {"DeleteL", "menuDeleteL", "Delete link between two objects...", "Delete Link"},
    {"SNS", "setAttribCB", "Specify state information ...", "State Information"},
    {"TranS", "specifyTransCB", "Specify transition between states...", "Specify Transition"},
    {"DeleteS", "menuDelete", "Delete State...", "Delete State"},
    {"InMsList", "inMsgListCB", "See input message list...", "Input Message List"},
    {"OutMsList", "outMsgListCB", "See output message list...", "Output Message List"},
    {"ActionList", "actionListCB", "See action list...", "Action List"},
};

constexpr int zoomSteps = 5;      // the factor moves in fifths: 0.2 per press
constexpr int zoomMinSteps = 1;   // 0.2
constexpr int zoomMaxSteps = 10;  // 2.0

void registerCommands();

// Registers the main window's class and commands and every class the application uses, so
// that the class table is complete from start-up.
void registerClasses() {
    // The initializer of a static runs once, so a second main window in the same process registers
    // nothing again.
    static const bool registered = [] {
        ClassTable::registerClass("IctView", "QMainWindow");
        // Each of the others registers itself on first use.
        WorkView::registeredClass();
        SInfoDlg::registeredClass();
        TextBrowse::registeredClass();
        STDlg::registeredClass();
        InMessDlg::registeredClass();
        OutMessDlg::registeredClass();
        InMsTbl::registeredClass();
        InMsgView::registeredClass();
        CompileInputDlg::registeredClass();
        SimulationSetup::registeredClass();
        ProjectFileDlg::registeredClass();
        registerCommands();
        return true;
    }();
    (void)registered;
}

// The names must be spelled exactly as in the button tables and in the resource file's menu.
// Handlers may return an int or nothing; add() takes both kinds.
void registerCommands() {
    using tarvel::CallbackTable;
    CallbackTable::add<IctView>(className, "menuNew", &IctView::menuNew);
    CallbackTable::add<IctView>(className, "menuOpen", &IctView::menuOpen);
    CallbackTable::add<IctView>(className, "menuSave", &IctView::menuSave);
    CallbackTable::add<IctView>(className, "menuSaveAs", &IctView::menuSaveAs);
    CallbackTable::add<IctView>(className, "menuExit", &IctView::menuExit);
    CallbackTable::add<IctView>(className, "menuAdd", &IctView::menuAdd);
    CallbackTable::add<IctView>(className, "menuDelete", &IctView::menuDelete);
    CallbackTable::add<IctView>(className, "menuConnect", &IctView::menuConnect);
    CallbackTable::add<IctView>(className, "menuDeleteL", &IctView::menuDeleteL);
    CallbackTable::add<IctView>(className, "menuAttrib", &IctView::menuAttrib);
    CallbackTable::add<IctView>(className, "setAttribCB", &IctView::setAttribCB);
    CallbackTable::add<IctView>(className, "zoomInCB", &IctView::zoomInCB);
    CallbackTable::add<IctView>(className, "zoomOutCB", &IctView::zoomOutCB);
    CallbackTable::add<IctView>(className, "menuUndo", &IctView::menuUndo);
    CallbackTable::add<IctView>(className, "menuRedo", &IctView::menuRedo);
    CallbackTable::add<IctView>(className, "menuMove", &IctView::menuMove);
    CallbackTable::add<IctView>(className, "about", &IctView::about);
    CallbackTable::add<IctView>(className, "editProject", &IctView::editProject);
    CallbackTable::add<IctView>(className, "compileCB", &IctView::compileCB);
    CallbackTable::add<IctView>(className, "SetSimuOptions", &IctView::SetSimuOptions);
    CallbackTable::add<IctView>(className, "simulateCB", &IctView::simulateCB);
    CallbackTable::add<IctView>(className, "openRunCB", &IctView::openRunCB);
    CallbackTable::add<IctView>(className, "tconnectCB", &IctView::tconnectCB);
    CallbackTable::add<IctView>(className, "specifyTransCB", &IctView::specifyTransCB);
    CallbackTable::add<IctView>(className, "exportCB", &IctView::exportCB);
    CallbackTable::add<IctView>(className, "checkCB", &IctView::checkCB);
    CallbackTable::add<IctView>(className, "inMsgListCB", &IctView::inMsgListCB);
    CallbackTable::add<IctView>(className, "outMsgListCB", &IctView::outMsgListCB);
    CallbackTable::add<IctView>(className, "actionListCB", &IctView::actionListCB);
    // The action list is also known under the canvas's class; it works on the main window's
    // diagram whoever receives it.
    CallbackTable::addEntry(QStringLiteral("WorkView"), QStringLiteral("actionListCB"),
                            [](QObject*) {
                                // The destructor of the main window clears the pointer, so it can
                                // be null here.
                                if (mainView) {
                                    mainView->actionListCB();
                                }
                            });
    // The about box has no code of its own: its button only closes it.
    CallbackTable::addEntry(QStringLiteral("About"), QStringLiteral("okPressed"),
                            [](QObject* dialog) { static_cast<QDialog*>(dialog)->accept(); });
}

}  // namespace

// The order of the steps matters: the classes are registered before buildChildren() loads and
// binds the menu, and the remembered geometry is applied after the default size so that it wins.
IctView::IctView(QWidget* parent) : QMainWindow(parent) {
    // A resource linked in from a static library does not register itself; this call makes the
    // icon available in that case too.
    Q_INIT_RESOURCE(icon);
    AppStyle::install();  // before the first widget, which would take the plain one
    registerClasses();
    mainView = this;
    setObjectName(className);
    setContextMenuPolicy(Qt::NoContextMenu);  // the bars are fixed; no menu to hide them
    setWindowTitle(QStringLiteral("Tarvel"));
    buildChildren();
    // Drawn ahead in the resource file; the SVG only when the file is missing or lacks it.
    QIcon icon = tarvel::loadWindowIcon();
    setWindowIcon(icon.isNull() ? QIcon(QStringLiteral(":/TVL.svg")) : icon);
    resize(startWidth, startHeight);
    restoreWindowState();
    setAcceptDrops(true);
}

IctView::~IctView() {
    // Clears the pointer just when it is this window's own; a window made later may have taken it
    // over.
    if (mainView == this) {
        mainView = nullptr;
    }
}

void IctView::restoreWindowState() {
    const QByteArray geometry =
        tarvel::userSettings()->value(QStringLiteral("geometry")).toByteArray();
    // On the first start nothing is stored, and the size set by the constructor stands.
    if (!geometry.isEmpty()) {
        restoreGeometry(geometry);
    }
}

void IctView::saveWindowState() {
    tarvel::userSettings()->setValue(QStringLiteral("geometry"), saveGeometry());
}

// Creates the parts in the order they depend on each other: the menu, the bars, the canvas, the
// status bar, then the buttons. followUndoStack() needs the menu, the canvas and the undo and redo
// buttons; setAccessibleNames() needs the buttons on their bars; the added menu items need the
// canvas for its draw options. An early return leaves the window without all that follows.
void IctView::buildChildren() {
    if (tarvel::resourceFilePath().isEmpty()) {
        // The window stays empty; say where the file was looked for, so that it can be put
        // there. The status bar is not the one of the diagram's messages (statusBar stays null).
        const QString text = QStringLiteral("ictype.vrf not found; looked in ") +
                             tarvel::resourceSearchDirs().join(QStringLiteral(", "));
        std::fprintf(stderr, "tarvel: %s\n", qPrintable(text));
        QMainWindow::statusBar()->showMessage(text);
        return;
    }
    std::unique_ptr<QWidget> menuForm = tarvel::loadForm(QStringLiteral("MainMenu"), this);
    auto* menu = qobject_cast<QMenuBar*>(menuForm.get());
    if (!menu) {
        return;  // no menu: the window stays empty
    }
    // setMenuBar() makes the window the owner, so the pointer must let go here or the menu would
    // be deleted twice. A form of another kind is deleted by it on the return above.
    menuForm.release();
    mainMenu = menu;
    setMenuBar(mainMenu);
    tarvel::bindCallbacks(mainMenu, this, className);
    // Ctrl+= too: on keyboards where + needs Shift, that is the key users press to zoom in.
    // Redo answers to Ctrl+Y as well as to Ctrl+Shift+Z.
    for (QAction* a : mainMenu->findChildren<QAction*>()) {
        // The form stores each item's command name in this property; the buttons made below do the
        // same.
        const QString callback = a->property("callback").toString();
        // setShortcuts() replaces the whole list, so the form's own shortcut is passed again, and
        // first, as the menu shows the first one. An item that the form gave no shortcut gets none
        // here.
        if (callback == QLatin1String("zoomInCB") && !a->shortcut().isEmpty()) {
            a->setShortcuts({a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Equal)});
        } else if (callback == QLatin1String("menuRedo") && !a->shortcut().isEmpty()) {
            a->setShortcuts({a->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_Y)});
        }
    }

    commandBar = makeBar("commandBar", Qt::TopToolBarArea, Qt::Horizontal);
    editBar = makeBar("editBar", Qt::LeftToolBarArea, Qt::Vertical);
    bottomBar = makeBar("bottomBar", Qt::BottomToolBarArea, Qt::Horizontal);
    bottomBar->setMinimumHeight(28);

    canvas = new WorkView(*this, this);
    canvas->setObjectName(QStringLiteral("canvas"));
    // The document writes this shared flag and refreshTitle() reads it, so the title follows when
    // modifiedChanged is emitted.
    canvas->document().useModifiedFlag(modifiedFlag);
    connect(&canvas->document(), &DiagramDocument::modifiedChanged, this, &IctView::refreshTitle);
    setCentralWidget(canvas);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    statusField = new QLabel(statusBar);
    statusField->setObjectName(QStringLiteral("statusField"));
    statusField->setTextFormat(Qt::PlainText);
    // A permanent widget is not covered by the status bar's temporary messages; the stretch of 1
    // lets it take up the free width.
    statusBar->addPermanentWidget(statusField, 1);
    setStatusBar(statusBar);
    checks = new ChecksController(*this, *canvas);

    runSteps = RunDock::makeStepActions(this);  // the dock comes with the first run

    auto makeButton = [this](QToolBar* bar, const Button& b, bool enabled) {
        const QString help = QString::fromLatin1(b.help);
        auto* action = new QAction(tarvel::loadBitmap(QString::fromLatin1(b.bitmap)),
                                   QString::fromLatin1(b.bitmap), bar);
        action->setObjectName(QString::fromLatin1(b.bitmap));
        action->setToolTip(help);
        // Holds the same help text as the tool tip. followUndoStack() later changes the tips of
        // Undo and Redo and takes the original wording back from here.
        action->setStatusTip(help);
        action->setProperty("callback", QString::fromLatin1(b.command));
        action->setEnabled(enabled);
        // Parked on the action, because an accessible name belongs to a widget;
        // setAccessibleNames() moves it to the button the bar creates.
        action->setProperty("accessibleName", QString::fromLatin1(b.accessible));
        bar->addAction(action);
        return action;
    };
    // Fills a row from a table in the table's order. A table may have at most ten entries, the
    // size of a row.
    auto makeButtons = [&makeButton](QToolBar* bar, const auto& table,
                                     std::array<QAction*, 10>& row, bool enabled) {
        std::size_t slot = 0;
        for (const Button& b : table) {
            row[slot++] = makeButton(bar, b, enabled);
        }
    };
    makeButtons(commandBar, topButtons, commandButtons, true);
    undoButton = makeButton(commandBar, undoButtons[0], false);
    redoButton = makeButton(commandBar, undoButtons[1], false);
    makeButtons(editBar, leftButtons, editButtons, false);  // until the first New or Open
    moveButton = makeButton(editBar, moveStateButton, false);
    // Bound after the last button is added, so that Undo, Redo and Move are covered as well.
    tarvel::bindCallbacks(commandBar, this, className);
    tarvel::bindCallbacks(editBar, this, className);
    editButtonCount = 10;
    for (std::size_t slot = 0; slot < 7; ++slot) {  // the seven mode buttons; not the lists
        editButtons[slot]->setCheckable(true);
    }
    moveButton->setCheckable(true);
    followUndoStack();
    setAccessibleNames();
    addFileMenuItems();
    addViewMenuItems();

    showStatus("Status Bar: Ready  ");
}

// The bar belongs to the window and can be neither dragged nor floated, so it stays in the area
// given here.
QToolBar* IctView::makeBar(const char* name, Qt::ToolBarArea area, Qt::Orientation orientation) {
    auto* bar = new QToolBar(this);
    bar->setObjectName(QString::fromLatin1(name));
    bar->setMovable(false);
    bar->setFloatable(false);
    bar->setOrientation(orientation);
    bar->setIconSize(QSize(32, 32));
    bar->setToolButtonStyle(Qt::ToolButtonIconOnly);
    addToolBar(area, bar);
    return bar;
}

// Makes the Run dock on first demand and answers the same one afterwards; null when there is no
// canvas. The two step actions it receives were made by buildChildren(), so they exist before the
// dock does.
RunDock* IctView::runPanel() {
    if (!runDock && canvas) {
        runDock = new RunDock(this, *canvas, statusBar, runSteps.first, runSteps.second);
        addDockWidget(Qt::BottomDockWidgetArea, runDock);  // after the Checks dock, if made
    }
    return runDock;
}

// Expects UTF-8. Without a status field the call does nothing, so commands can report before they
// test for a canvas.
void IctView::showStatus(const std::string& text) {
    if (statusField) {
        statusField->setText(QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size())));
    }
}

std::string IctView::statusText() const {
    return statusField ? statusField->text().toUtf8().toStdString() : std::string();
}

bool IctView::event(QEvent* e) {
    // QMainWindow would show the tip as a temporary message of the status bar; taking the event
    // here puts it in the status field instead. Empty tips are used up too, so they do not reach
    // the base class.
    if (e->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves a button; the field keeps its text.
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        if (!tip.isEmpty()) {
            showStatus(tip.toUtf8().toStdString());
        }
        return true;
    }
    return QMainWindow::event(e);
}

// Closing by the window frame asks the same questions as menuExit(). Once exiting is set, a
// further close event is accepted without asking again.
void IctView::closeEvent(QCloseEvent* e) {
    if (exiting) {
        e->accept();
        return;
    }
    if (confirmExit()) {
        exiting = true;
        saveWindowState();
        emit exitConfirmed();
        e->accept();
    } else {
        e->ignore();
    }
}

void IctView::repaintCanvas() {
    if (canvas) {
        // The canvas is a scroll area that paints on its viewport, so it is the viewport that has
        // to be updated.
        canvas->viewport()->update();
    }
}

// The buttons start disabled; New and Open call this each time, and on enabled buttons it changes
// nothing.
void IctView::enableEditButtons() {
    for (int i = 0; i < editButtonCount; ++i) {
        if (editButtons[i]) {
            editButtons[i]->setEnabled(true);
        }
    }
    if (moveButton) {
        moveButton->setEnabled(true);
    }
}

// Gathers the bar's two buttons and the menu items with the same commands, then keeps their state
// and text in step with the undo stack. The items are found by command name, so the menu's wording
// and layout do not matter.
void IctView::followUndoStack() {
    QUndoStack& stack = canvas->document().undoStack();
    QList<QAction*> undos{undoButton};
    QList<QAction*> redos{redoButton};
    for (QAction* a : mainMenu->findChildren<QAction*>()) {
        const QString callback = a->property("callback").toString();
        if (callback == QLatin1String("menuUndo")) {
            undos << a;
        } else if (callback == QLatin1String("menuRedo")) {
            redos << a;
        }
    }
    // Captures the action lists by value, as the connections below outlive this function's local
    // variables.
    auto follow = [this, &stack, undos, redos] {
        const QString undoName =
            stack.canUndo() ? QStringLiteral("Undo ") + stack.undoText() : QStringLiteral("Undo");
        const QString redoName =
            stack.canRedo() ? QStringLiteral("Redo ") + stack.redoText() : QStringLiteral("Redo");
        for (QAction* a : undos) {
            a->setEnabled(stack.canUndo());
            // With a step named "Move", the menu item reads "&Undo Move", the & making U its
            // access key. The bar's button keeps the short text.
            a->setText(a == undoButton ? QStringLiteral("Undo") : QStringLiteral("&") + undoName);
        }
        for (QAction* a : redos) {
            a->setEnabled(stack.canRedo());
            a->setText(a == redoButton ? QStringLiteral("Redo") : QStringLiteral("&") + redoName);
        }
        // The bar's buttons name the step in their tip; their help text stays in the status bar.
        undoButton->setToolTip(stack.canUndo() ? undoName : undoButton->statusTip());
        redoButton->setToolTip(stack.canRedo() ? redoName : redoButton->statusTip());
    };
    connect(&stack, &QUndoStack::indexChanged, this, follow);
    connect(&stack, &QUndoStack::cleanChanged, this, follow);
    // The signals report changes only, so the state at start is set by this first call.
    follow();
}

// The path is remembered because refreshTitle() also runs when just the modified mark changes.
void IctView::setTitleFor(const std::string& path) {
    titlePath = path;
    refreshTitle();
}

// Builds the whole title anew each time: for "door.gra" with the flag at 1 it is "Tarvel - [
// door.gra ] *", and without a path "Tarvel".
void IctView::refreshTitle() {
    QString title =
        titlePath.empty()
            ? QStringLiteral("Tarvel")
            : QStringLiteral("Tarvel - [ %1 ]").arg(QFile::decodeName(titlePath.c_str()));
    if (modifiedFlag == 1) {
        title += QStringLiteral(" *");
    }
    setWindowTitle(title);
}

void IctView::setAccessibleNames() {
    for (QToolBar* bar : {commandBar, editBar}) {
        for (QAction* action : bar->actions()) {
            // The bar makes a button for each action added to it; this finds that widget.
            if (QWidget* button = bar->widgetForAction(action)) {
                button->setAccessibleName(action->property("accessibleName").toString());
                button->setAccessibleDescription(action->toolTip());
            }
        }
    }
    canvas->setAccessibleName(QStringLiteral("Diagram"));
    statusField->setAccessibleName(QStringLiteral("Status"));
}

// --- Recent Files, drop --------------------------------------------------------------------

void IctView::addFileMenuItems() {
    QMenu* fileMenu = mainMenu->findChild<QMenu*>(QStringLiteral("fileMenu"));
    QAction* exitItem = nullptr;
    // Exit is looked for by its command, not its text, so a reworded menu still works.
    for (QAction* a : mainMenu->findChildren<QAction*>()) {
        if (a->property("callback").toString() == QLatin1String("menuExit")) {
            exitItem = a;
        }
    }
    if (!fileMenu) {
        return;  // a resource file with a menu of its own: only the registered commands
    }
    // Before the separator above Exit, or at the end.
    QAction* before = nullptr;
    const QList<QAction*> items = fileMenu->actions();
    for (qsizetype i = 0; i < items.size(); ++i) {
        if (items[i] == exitItem) {
            before = i > 0 && items[i - 1]->isSeparator() ? items[i - 1] : exitItem;
        }
    }
    // Each insertion lands directly before the same action, so the entries appear in the order of
    // the code: separator, Export Picture, Print, separator, Recent Files, and then the separator
    // above Exit. With before null, Qt appends them at the end.
    fileMenu->insertSeparator(before);
    QAction* exportItem = new QAction(QStringLiteral("&Export Picture..."), fileMenu);
    exportItem->setObjectName(QStringLiteral("exportPicture"));
    connect(exportItem, &QAction::triggered, this, &IctView::exportPicture);
    QAction* printItem = new QAction(QStringLiteral("&Print..."), fileMenu);
    printItem->setObjectName(QStringLiteral("printDiagram"));
    printItem->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));
    connect(printItem, &QAction::triggered, this, &IctView::printDiagram);
    fileMenu->insertActions(before, {exportItem, printItem});
    fileMenu->insertSeparator(before);
    recentMenu = new QMenu(QStringLiteral("Recent &Files"), fileMenu);
    recentMenu->setObjectName(QStringLiteral("recentMenu"));
    fileMenu->insertMenu(before, recentMenu);
    rebuildRecentMenu();
}

// Adds the zoom items and one checkable item per drawing option, starts these from the remembered
// settings and hands the same settings to the canvas.
void IctView::addViewMenuItems() {
    QMenu* viewMenu = mainMenu->findChild<QMenu*>(QStringLiteral("viewMenu"));
    if (!viewMenu) {
        return;
    }
    QAction* fit = viewMenu->addAction(QStringLiteral("Zoom to &Fit"));
    fit->setObjectName(QStringLiteral("zoomToFit"));
    fit->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_9));
    connect(fit, &QAction::triggered, this, &IctView::zoomToFit);
    QAction* actual = viewMenu->addAction(QStringLiteral("&Actual Size"));
    actual->setObjectName(QStringLiteral("actualSize"));
    actual->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_0));
    connect(actual, &QAction::triggered, this, &IctView::actualSize);
    viewMenu->addSeparator();
    const struct {
        // Becomes the item's object name and, after "view/", its settings key, so it has to match
        // the key that viewOptions() reads.
        const char* name;
        const char* text;
        // Points to the DrawOptions member the item switches, so one loop can serve all the
        // options.
        bool DrawOptions::*flag;
    } options[] = {
        {"arrowheads", "Arrow&heads", &DrawOptions::arrowheads},
        {"transitionLabels", "Transition &Labels", &DrawOptions::transitionLabels},
        {"smoothDrawing", "&Smooth Drawing", &DrawOptions::smooth},
        {"darkPaletteColours", "Lighter Colours on &Dark Backgrounds",
         &DrawOptions::darkPaletteColours},
    };
    const DrawOptions remembered = viewOptions();
    for (const auto& o : options) {
        QAction* item = viewMenu->addAction(QString::fromLatin1(o.text));
        item->setObjectName(QString::fromLatin1(o.name));
        item->setCheckable(true);
        // Set before the signal is connected. Otherwise a remembered option would call
        // viewOptionToggled() while viewOptionItems is still being filled, and the canvas would
        // get an incomplete set.
        item->setChecked(remembered.*o.flag);
        connect(item, &QAction::toggled, this, &IctView::viewOptionToggled);
        viewOptionItems.push_back({item, o.flag});
    }
    canvas->setDrawOptions(remembered);
}

// An option that was never stored takes its value from DrawOptions::readable(), each one on its
// own.
DrawOptions IctView::viewOptions() const {
    const auto settings = tarvel::userSettings();
    const DrawOptions on = DrawOptions::readable();
    DrawOptions o;
    o.arrowheads = settings->value(QStringLiteral("view/arrowheads"), on.arrowheads).toBool();
    o.transitionLabels =
        settings->value(QStringLiteral("view/transitionLabels"), on.transitionLabels).toBool();
    o.smooth = settings->value(QStringLiteral("view/smoothDrawing"), on.smooth).toBool();
    o.darkPaletteColours =
        settings->value(QStringLiteral("view/darkPaletteColours"), on.darkPaletteColours).toBool();
    return o;
}

// Collects the state of all the items, not just the one toggled, because the canvas takes a
// complete set of options. Each state is stored at once, so the next start finds it.
void IctView::viewOptionToggled() {
    DrawOptions o;
    const auto settings = tarvel::userSettings();
    for (const ViewOption& v : viewOptionItems) {
        o.*v.flag = v.item->isChecked();
        settings->setValue(QStringLiteral("view/") + v.item->objectName(), v.item->isChecked());
    }
    canvas->setDrawOptions(o);
}

QStringList IctView::recentFiles() const {
    return tarvel::userSettings()->value(QStringLiteral("recentFiles")).toStringList();
}

// The name is made absolute, so that a file is recognised whichever directory it was opened from.
// Removing it before it is put in front moves a known file up instead of listing it twice: adding
// c to a, b, c gives c, a, b.
void IctView::addRecentFile(const std::string& path) {
    const QString name = QFileInfo(QFile::decodeName(path.c_str())).absoluteFilePath();
    QStringList files = recentFiles();
    files.removeAll(name);
    files.prepend(name);
    // A loop, so that a stored list more than one entry too long is trimmed as well.
    while (files.size() > maxRecentFiles) {
        files.removeLast();
    }
    tarvel::userSettings()->setValue(QStringLiteral("recentFiles"), files);
    rebuildRecentMenu();
}

// Builds the menu from the stored list, so whoever changes that list calls this afterwards.
// Without a File menu in the resource file there is no recentMenu to fill.
void IctView::rebuildRecentMenu() {
    if (!recentMenu) {
        return;
    }
    recentMenu->clear();
    const QStringList files = recentFiles();
    for (qsizetype i = 0; i < files.size(); ++i) {
        const QString file = files[i];
        // The number doubles as the access key: the first entry's text starts with "&1".
        QAction* item = recentMenu->addAction(QStringLiteral("&%1 %2").arg(i + 1).arg(file));
        connect(item, &QAction::triggered, this, [this, file] {
            // The file may have gone since it was listed. openPath() would take its name for a
            // new, empty diagram, so the entry is dropped from the stored list instead.
            if (!QFileInfo::exists(file)) {
                tarvel::prompts().message(
                    "Error", "The file " + file.toUtf8().toStdString() + " no longer exists.",
                    tarvel::Icon::Error);
                QStringList kept = recentFiles();
                kept.removeAll(file);
                tarvel::userSettings()->setValue(QStringLiteral("recentFiles"), kept);
                rebuildRecentMenu();
                return;
            }
            tarvel::ScopedWorkingDirectory guard;
            // Undoes the decodeName() of addRecentFile(), so openPath() gets the name in the file
            // system's encoding.
            openPath(QFile::encodeName(file).toStdString());
        });
    }
    if (!files.isEmpty()) {
        recentMenu->addSeparator();
    }
    QAction* clear = recentMenu->addAction(QStringLiteral("&Clear"));
    clear->setObjectName(QStringLiteral("clearRecentFiles"));
    clear->setEnabled(!files.isEmpty());
    connect(clear, &QAction::triggered, this, [this] {
        tarvel::userSettings()->remove(QStringLiteral("recentFiles"));
        rebuildRecentMenu();
    });
}

namespace {

// The one local .gra file a drag carries, or empty.
QString droppedDiagram(const QMimeData* data) {
    // Two dragged files, a web link or another extension all give an empty answer; "DOOR.GRA" is
    // accepted, as case is ignored.
    if (!data || !data->hasUrls() || data->urls().size() != 1) {
        return {};
    }
    const QUrl url = data->urls().first();
    if (!url.isLocalFile() ||
        !url.toLocalFile().endsWith(QLatin1String(".gra"), Qt::CaseInsensitive)) {
        return {};
    }
    return url.toLocalFile();
}

}  // namespace

void IctView::dragEnterEvent(QDragEnterEvent* e) {
    // Qt delivers the drop only if the drag was accepted here; dropEvent() applies the same test
    // again to get the name.
    if (canvas && !droppedDiagram(e->mimeData()).isEmpty()) {
        e->acceptProposedAction();
    }
}

void IctView::dropEvent(QDropEvent* e) {
    const QString file = droppedDiagram(e->mimeData());
    if (!canvas || file.isEmpty()) {
        return;
    }
    e->acceptProposedAction();
    tarvel::ScopedWorkingDirectory guard;
    showStatus("Open ICT File:");
    openPath(QFile::encodeName(file).toStdString());
}

// --- File commands -------------------------------------------------------------------------

std::optional<std::string> IctView::chooseFile(const std::string& title, tarvel::FileForm form) {
    return tarvel::prompts().chooseFile(title, lastDir, "*.gra", "*.gra", form);
}

void IctView::openStateInfo(int16_t stateIndex) {
    if (canvas) {
        SInfoDlg::edit(this, canvas->document(), stateIndex);
    }
}

void IctView::openTransitions(int16_t connectionIndex) {
    if (canvas) {
        editTransitions(this, canvas->document(), connectionIndex);
    }
}

// Writes the diagram under its present file name and shows the error itself, so callers add no
// message of their own. Marking the document as saved is left to them, after a true result. It
// needs a canvas, which the callers test for.
bool IctView::save() {
    IctModel& model = *canvas->getModel();
    if (canvas->document().save()) {
        checks->projectChanged();  // the project on disk has the saved diagram now
        return true;
    }
    // The model's reason names the file already.
    const std::string text = model.saveError().empty()
                                 ? "Cannot save the file " + model.getFileName() + "."
                                 : model.saveError();
    tarvel::prompts().message("Error", text, tarvel::Icon::Error);
    return false;
}

// The document takes the new name first, because save() writes under the name it finds there. The
// document is marked saved and the path enters Recent Files only after the write has succeeded.
bool IctView::saveAs(const std::string& path) {
    lastDir = tarvel::directoryPart(path);
    setTitleFor(path);
    canvas->document().setFileName(path);
    if (!save()) {
        return false;
    }
    canvas->document().markSaved();
    addRecentFile(path);
    return true;
}

// Asks about unsaved changes before a command replaces or leaves the diagram. Cancel stands for
// the user's Cancel and for a failed save alike, so a caller stops on that one value and goes on
// with NotShown, NotSaved and Saved.
IctView::PromptResult IctView::savePrompt(const std::string& caption, bool clearFlag) {
    // A diagram without a file name is not asked about; the edit buttons stay disabled until New
    // or Open has given it one.
    if (!canvas || canvas->getModel()->getFileName().empty() || !canvas->document().isModified()) {
        return PromptResult::NotShown;
    }
    switch (tarvel::prompts().ask(caption, "Do you want to save the current file?",
                                  tarvel::Buttons::YesNoCancel, tarvel::Answer::Yes,
                                  tarvel::Icon::Question)) {
        case tarvel::Answer::Yes:
            break;
        case tarvel::Answer::No:
            return PromptResult::NotSaved;
        default:
            return PromptResult::Cancel;
    }
    showStatus("Saving File " + canvas->getModel()->getFileName() + " ...");
    if (!save()) {
        return PromptResult::Cancel;  // the error is shown; nothing unsaved is thrown away
    }
    if (clearFlag) {
        canvas->document().markSaved();
    } else {
        canvas->document().markSavedKeepingFlag();
    }
    return PromptResult::Saved;
}

// The file is chosen before the save prompt, so a cancelled chooser ends the command with the
// diagram and its unsaved state untouched. A cancelled command still answers 1; 0 means that there
// is no canvas.
int IctView::menuNew() {
    tarvel::ScopedWorkingDirectory guard;
    showStatus("Creating New ICT File:");
    if (!canvas) {
        return 0;
    }
    std::optional<std::string> path = chooseFile("IC TYPE File New", tarvel::FileForm::Save);
    if (!path) {
        return 1;
    }
    if (savePrompt("New File") == PromptResult::Cancel) {
        return 1;
    }
    lastDir = tarvel::directoryPart(*path);
    canvas->document().newDiagram(*path);  // the canvas repaints and drops a connection drawn
    setTitleFor(*path);
    enableEditButtons();
    return 1;
}

int IctView::menuOpen() {
    tarvel::ScopedWorkingDirectory guard;
    showStatus("Open ICT File:");
    if (!canvas) {
        return 0;
    }
    std::optional<std::string> path = chooseFile("ICT File Open");
    if (path) {
        openPath(*path);
    }
    return 1;
}

// The common path of File > Open, Recent Files and a dropped file. It answers 0 without a canvas
// or after a cancelled prompt, and 1 once the document was told to open the path, even if reading
// it failed and an error was shown.
int IctView::openPath(const std::string& path) {
    if (!canvas) {
        return 0;
    }
    lastDir = tarvel::directoryPart(path);  // before the prompt: a cancelled prompt still moves it
    if (savePrompt("Open File") == PromptResult::Cancel) {
        return 0;
    }
    setTitleFor(path);
    // A name that does not exist yet opens as a new, empty diagram. A file that is there but
    // cannot be read is said, so that a later Save is not taken for a harmless one.
    DiagramDocument& document = canvas->document();
    // Looked up before the document opens the path and used twice: to tell an unreadable file from
    // a new name, and to keep a name that is not on disk out of Recent Files.
    const bool exists = std::filesystem::exists(path);
    if (document.open(path) == 0 && exists) {
        tarvel::prompts().message("Error", document.model().loadError(), tarvel::Icon::Error);
    }
    enableEditButtons();
    if (exists) {
        addRecentFile(path);
    }
    return 1;
}

// A diagram that has a name is written straight away; one without goes through the same chooser
// and saveAs() as Save As. The answer is 1 even when writing failed, as save() has already told
// the user.
int IctView::menuSave() {
    tarvel::ScopedWorkingDirectory guard;
    showStatus("Saving File:");
    if (!canvas) {
        return 0;
    }
    if (!canvas->getModel()->getFileName().empty()) {
        if (save()) {
            canvas->document().markSaved();
        }
        return 1;
    }
    std::optional<std::string> path = chooseFile("IC Type File Save As", tarvel::FileForm::Save);
    if (path) {
        saveAs(*path);
    }
    return 1;
}

int IctView::menuSaveAs() {
    tarvel::ScopedWorkingDirectory guard;
    showStatus("File Save As:");
    if (!canvas) {
        return 0;
    }
    std::optional<std::string> path = chooseFile("IC Type File Save As", tarvel::FileForm::Save);
    if (path) {
        saveAs(*path);
    }
    return 1;
}

// Asks up to two questions: whether to save, then whether to exit. Cancel at the first, or a
// failed save, skips the second. No is the second one's default, so a plain Enter keeps the window
// open.
bool IctView::confirmExit() {
    tarvel::ScopedWorkingDirectory guard;
    showStatus("Exit:");
    if (savePrompt("Exit Dialog", false) == PromptResult::Cancel) {
        return false;
    }
    return tarvel::prompts().ask("Exit Dialog", "Do you really want to exit?",
                                 tarvel::Buttons::YesNo, tarvel::Answer::No,
                                 tarvel::Icon::Question) == tarvel::Answer::Yes;
}

// Asks by itself instead of closing the window, then sets exiting so that a later close event
// passes without questions. The geometry is stored while the window is still visible, and
// exitConfirmed tells listeners that the user has agreed.
void IctView::menuExit() {
    if (exiting || !confirmExit()) {
        return;
    }
    exiting = true;
    saveWindowState();
    emit exitConfirmed();
    hide();
}

// --- Editing modes, zoom, about ------------------------------------------------------------

void IctView::menuAdd() {
    // Like the other mode commands, this records the mode and updates the buttons; the diagram
    // itself is not touched here.
    editMode = EditMode::AddState;
    markMode();
}

void IctView::menuDelete() {
    editMode = EditMode::DeleteState;
    markMode();
}

// Shares EditMode::Connect with tconnectCB(). turningPoints alone tells the two apart and keeps
// its value through other modes, so both commands must set it.
void IctView::menuConnect() {
    editMode = EditMode::Connect;
    turningPoints = false;
    markMode();
}

void IctView::tconnectCB() {
    editMode = EditMode::Connect;
    turningPoints = true;
    markMode();
}

void IctView::menuDeleteL() {
    editMode = EditMode::DeleteLink;
    markMode();
}

// Selects the same mode as setAttribCB(), but leaves the status text as it is.
void IctView::menuAttrib() {
    editMode = EditMode::StateInfo;
    markMode();
}

void IctView::setAttribCB() {
    editMode = EditMode::StateInfo;
    showStatus("Specify State Attributes");
    markMode();
}

void IctView::specifyTransCB() {
    editMode = EditMode::SpecifyTransition;
    showStatus("Specify Transition Information");
    markMode();
}

// The factor is kept as a whole number of fifths, so rounding never lets it drift off the ten
// values 0.2 ... 2.0 or past their bounds.
void IctView::zoomInCB() {
    editMode = EditMode::ZoomIn;
    // Rounding absorbs the small error of a float: 0.6 times 5 gives 3, and the next factor is 4 /
    // 5 = 0.8. At 2.0 the count is 10 and the factor stays.
    const long steps = std::lround(zoom * zoomSteps);
    if (steps < zoomMaxSteps) {
        zoom = static_cast<float>(steps + 1) / zoomSteps;
    }
    // The zoom modes have no checkable button, so this leaves all the mode buttons unchecked.
    markMode();
    canvas->zoomChanged();
}

void IctView::zoomOutCB() {
    editMode = EditMode::ZoomOut;
    // A factor between the steps, as setZoomFactor() accepts, is first rounded to the nearest one:
    // 0.53 times 5 is 2.65, which gives 3, and one step out is 0.4.
    const long steps = std::lround(zoom * zoomSteps);
    if (steps > zoomMinSteps) {
        zoom = static_cast<float>(steps - 1) / zoomSteps;
    }
    markMode();
    canvas->zoomChanged();
}

// Takes the factor as given, without the steps and bounds of the zoom commands, and leaves the
// editing mode alone.
void IctView::setZoomFactor(float z) {
    zoom = z;
    if (canvas) {
        canvas->zoomChanged();
    }
}

int IctView::zoomToFit() {
    // The factor is set before the canvas is asked to show the whole diagram, so that it works
    // with the new size.
    setZoomFactor(canvas->fittingZoom());
    canvas->showWholeDiagram();
    return 1;
}

int IctView::actualSize() {
    setZoomFactor(1.0f);
    return 1;
}

// --- Pictures and print --------------------------------------------------------------------

int IctView::exportPicture() {
    tarvel::ScopedWorkingDirectory guard;
    if (!canvas) {
        return 0;
    }
    // Suggests the diagram's own name with another extension: "door.gra" gives "door.svg", and a
    // diagram without a name gives "diagram.svg".
    const std::string name = canvas->getModel()->getFileName();
    std::string initial = std::filesystem::path(name.empty() ? "diagram" : name).stem().string();
    std::optional<std::string> path = tarvel::prompts().chooseFile(
        "Export Picture", lastDir, initial + ".svg",
        "Pictures: SVG, PNG, PDF; name@2x.png for twice the size (*.svg *.png *.pdf)",
        tarvel::FileForm::Save);  // asks before it replaces a picture that exists
    if (!path) {
        return 1;
    }
    lastDir = tarvel::directoryPart(*path);
    if (std::filesystem::path(*path).extension().empty()) {
        *path += ".svg";  // a name typed without an extension: the first of the formats
        // The dialog asked only about the name as typed; the extension may name a picture
        // that exists.
        if (std::filesystem::exists(*path) &&
            tarvel::prompts().ask("Export Picture",
                                  std::filesystem::path(*path).filename().string() +
                                      " already exists.\nDo you want to replace it?",
                                  tarvel::Buttons::YesNo, tarvel::Answer::No,
                                  tarvel::Icon::Warning) != tarvel::Answer::Yes) {
            return 1;
        }
    }
    // "name@2x.png": twice the size, as screens of twice the density name their pictures.
    const bool twice = path->size() > 7 && path->compare(path->size() - 7, 7, "@2x.png") == 0;
    std::string error;
    if (!tarvel::writePicture(canvas->picturePainter(), *path, twice ? 2 : 1, error)) {
        tarvel::prompts().message("Error", error, tarvel::Icon::Error);
        return 0;
    }
    showStatus("Picture written: " + *path);
    return 1;
}

// Opens a print preview that draws the diagram on request. printer is declared before preview
// because the preview keeps a pointer to it and must be destroyed first.
int IctView::printDiagram() {
    if (!canvas) {
        return 0;
    }
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Tarvel diagram"));
    const QRect box = canvas->picturePainter().bounds();
    // A diagram 800 wide and 600 high gets a landscape page; a square one gets portrait.
    printer.setPageOrientation(box.width() > box.height() ? QPageLayout::Landscape
                                                          : QPageLayout::Portrait);
    QPrintPreviewDialog preview(&printer, this);
    preview.setWindowTitle(QStringLiteral("Print Preview"));
    // Emitted whenever the preview needs its pages anew, such as after a change of paper or
    // orientation, so the page size is read from the device inside the handler and not once
    // beforehand.
    connect(&preview, &QPrintPreviewDialog::paintRequested, this, [this](QPrinter* device) {
        QPainter painter(device);
        // The printable area in the device's own pixels. Only its size is used, as a painter on a
        // printer already has its origin at that area's corner.
        const QRect page = device->pageLayout().paintRectPixels(device->resolution());
        canvas->picturePainter().paintFitted(painter, QRectF(QPointF(0, 0), page.size()), 1e6);
    });
    tarvel::runModal(preview);
    return 1;
}

// The stack's signals bring buttons, menu texts and tips up to date through followUndoStack().
// With nothing to undo, Qt's undo() does nothing.
void IctView::menuUndo() {
    if (canvas) {
        canvas->document().undoStack().undo();
    }
}

void IctView::menuRedo() {
    if (canvas) {
        canvas->document().undoStack().redo();
    }
}

void IctView::menuMove() {
    editMode = EditMode::MoveState;
    showStatus("Move State: drag a state");
    markMode();
    if (canvas) {
        canvas->setFocus();  // for the arrow keys
    }
}

// Shows the current mode on the left bar. The states are set outright because a click toggles a
// checkable button: pressing the active mode's button again would otherwise leave it unchecked. It
// also makes the bar follow modes chosen from the menu.
void IctView::markMode() {
    // Left-bar slot, the mode it selects and, for the connect modes, the turning-point flag.
    enum class Turning { Any, Off, On };
    struct ModeButton {
        std::size_t slot;
        EditMode mode;
        Turning turning;
    };
    // The slot numbers follow the order of leftButtons, so a change there has to be repeated here.
    static constexpr ModeButton modeButtons[] = {
        {0, EditMode::AddState, Turning::Any},   {1, EditMode::Connect, Turning::Off},
        {2, EditMode::Connect, Turning::On},     {3, EditMode::DeleteLink, Turning::Any},
        {4, EditMode::StateInfo, Turning::Any},  {5, EditMode::SpecifyTransition, Turning::Any},
        {6, EditMode::DeleteState, Turning::Any}};
    for (const ModeButton& b : modeButtons) {
        if (QAction* a = editButtons[b.slot]) {
            // With mode Connect and turningPoints true, slot 1 wants the flag off and fails, while
            // slot 2 matches; so one of the two connect buttons is checked, not both.
            const bool turningMatches =
                b.turning == Turning::Any || turningPoints == (b.turning == Turning::On);
            a->setChecked(editMode == b.mode && turningMatches);
        }
    }
    if (moveButton) {
        moveButton->setChecked(editMode == EditMode::MoveState);
    }
}

void IctView::about() {
    tarvel::ResourceDialog dialog(this, QStringLiteral("About"), QStringLiteral("About"));
    // If the form cannot be loaded, the command ends without showing anything.
    if (dialog.loaded()) {
        tarvel::runModal(dialog);
    }
}

// --- Project commands and item tables ------------------------------------------------------

int IctView::editProject() {
    tarvel::ScopedWorkingDirectory guard;
    // The command's answer is kept while the checks run and is then passed on unchanged.
    // projectChanged() itself does nothing until the user has first asked for the checks.
    const int done = editProjectFiles(*this);
    if (checks) {
        checks->projectChanged();  // the list of the project's diagrams may have changed
    }
    return done;
}

// Unlike editProject() and exportCB(), this starts no new check of the project afterwards.
int IctView::compileCB() {
    tarvel::ScopedWorkingDirectory guard;
    return compileProject(*this);
}

int IctView::SetSimuOptions() {
    tarvel::ScopedWorkingDirectory guard;
    const int done = editSimulationOptions(*this);
    if (checks) {
        checks->projectChanged();  // another IC manager directory is another project
    }
    return done;
}

int IctView::simulateCB() {
    tarvel::ScopedWorkingDirectory guard;
    return simulateProject(*this);
}

int IctView::openRunCB() {
    tarvel::ScopedWorkingDirectory guard;
    return openRunFile(*this);
}

// The project is checked again whatever the export answered.
int IctView::exportCB() {
    tarvel::ScopedWorkingDirectory guard;
    const int done = exportProject(*this);
    if (checks) {
        checks->projectChanged();
    }
    return done;
}

int IctView::checkCB() {
    if (!checks) {
        return 0;  // a main window built without its resource file has no canvas
    }
    tarvel::ScopedWorkingDirectory guard;
    checks->open();
    return 1;
}

// The three list commands share this and differ just in the kind they pass. The table is built
// from the diagram now on the canvas, and its answer becomes the command's.
int IctView::showItems(ItemKind kind) {
    if (!canvas) {
        return 0;  // a main window built without its resource file has no canvas
    }
    return showItemTable(this, *canvas->getModel(), kind);
}

int IctView::inMsgListCB() {
    return showItems(ItemKind::InputMessages);
}
int IctView::outMsgListCB() {
    return showItems(ItemKind::OutputMessages);
}
int IctView::actionListCB() {
    return showItems(ItemKind::Actions);
}
