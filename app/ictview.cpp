#include "app/ictview.h"

#include <QAction>
#include <QCloseEvent>
#include <QFile>
#include <QIcon>
#include <QKeySequence>
#include <QLabel>
#include <QMenuBar>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QToolBar>
#include <QUndoStack>
#include <cmath>
#include <filesystem>
#include <system_error>

#include "app/appstate.h"
#include "app/projectcommands.h"
#include "dialogs/transitioncommands.h"
#include "editor/sinfodlg.h"
#include "editor/workview.h"
#include "model/ictmodel.h"
#include "platform/callbacktable.h"
#include "platform/latin1.h"
#include "platform/modal.h"
#include "platform/resourcedialog.h"
#include "platform/resourcefile.h"
#include "project/paths.h"
#include "project/prompts.h"

namespace {

const QString className = QStringLiteral("IctView");

struct Button {
    const char* bitmap;
    const char* command;
    const char* help;
};

constexpr Button topButtons[] = {
    {"New", "menuNew", "Create New IC type file..."},
    {"Load", "menuOpen", "Load an existing IC type file..."},
    {"Save", "menuSave", "Save the IC type file..."},
    {"StateS", "simulateCB", "Simulate IC action..."},
    {"ZoomI", "zoomInCB", "Zoom In ..."},
    {"ZoomO", "zoomOutCB", "Zoom Out..."},
    {"Xin", "exportCB", "Create xx.in output file..."},
    {"Exit", "menuExit", "Exit from the application"},
};

// After the table's eight: their order and names stay.
constexpr Button undoButtons[] = {
    {"Undo", "menuUndo", "Undo the last edit..."},
    {"Redo", "menuRedo", "Redo the edit undone..."},
};
constexpr Button moveStateButton = {"MoveS", "menuMove", "Move a state..."};

constexpr Button leftButtons[] = {
    {"State", "menuAdd", "Create a new state..."},
    {"Connect", "menuConnect", "Connect two states..."},
    {"TConnect", "tconnectCB", "Connect two states with turning points..."},
    {"DeleteL", "menuDeleteL", "Delete link between two objects..."},
    {"SNS", "setAttribCB", "Specify state information ..."},
    {"TranS", "specifyTransCB", "Specify transition between states..."},
    {"DeleteS", "menuDelete", "Delete State..."},
    {"InMsList", "inMsgListCB", "See input message list..."},
    {"OutMsList", "outMsgListCB", "See output message list..."},
    {"ActionList", "actionListCB", "See action list..."},
};

constexpr int zoomSteps = 5;      // the factor moves in fifths: 0.2 per press
constexpr int zoomMinSteps = 1;   // 0.2
constexpr int zoomMaxSteps = 10;  // 2.0

void registerCommands() {
    static bool done = false;
    if (done) {
        return;
    }
    done = true;
    using tarvel::CallbackTable;
    const struct {
        const char* name;
        int (IctView::*member)();
    } commands[] = {
        {"menuNew", &IctView::menuNew},
        {"menuOpen", &IctView::menuOpen},
        {"menuSave", &IctView::menuSave},
        {"menuSaveAs", &IctView::menuSaveAs},
        {"menuExit", &IctView::menuExit},
        {"menuAdd", &IctView::menuAdd},
        {"menuDelete", &IctView::menuDelete},
        {"menuConnect", &IctView::menuConnect},
        {"menuDeleteL", &IctView::menuDeleteL},
        {"menuAttrib", &IctView::menuAttrib},
        {"setAttribCB", &IctView::setAttribCB},
        {"zoomInCB", &IctView::zoomInCB},
        {"zoomOutCB", &IctView::zoomOutCB},
        {"menuUndo", &IctView::menuUndo},
        {"menuRedo", &IctView::menuRedo},
        {"menuMove", &IctView::menuMove},
        {"about", &IctView::about},
        {"editProject", &IctView::editProject},
        {"compileCB", &IctView::compileCB},
        {"SetSimuOptions", &IctView::SetSimuOptions},
        {"simulateCB", &IctView::simulateCB},
        {"tconnectCB", &IctView::tconnectCB},
        {"specifyTransCB", &IctView::specifyTransCB},
        {"exportCB", &IctView::exportCB},
        {"inMsgListCB", &IctView::inMsgListCB},
        {"outMsgListCB", &IctView::outMsgListCB},
        {"actionListCB", &IctView::actionListCB},
    };
    for (const auto& c : commands) {
        CallbackTable::add<IctView>(className, QString::fromLatin1(c.name), c.member);
    }
    // The action list is also known under the canvas's class; it works on the main window's
    // diagram whoever receives it.
    CallbackTable::addEntry(QStringLiteral("WorkView"), QStringLiteral("actionListCB"),
                            [](QObject*) { return mainView ? mainView->actionListCB() : 0; });
    // The about box has no code of its own: its button only closes it.
    CallbackTable::addEntry(QStringLiteral("About"), QStringLiteral("okPressed"),
                            [](QObject* dialog) {
                                static_cast<QDialog*>(dialog)->accept();
                                return 1;
                            });
}

// lastDir after a confirmed file dialog: the path itself when it is a directory, else the part
// before the last separator ("." without one).
std::string directoryPart(const std::string& path) {
    std::error_code error;
    if (std::filesystem::is_directory(path, error)) {
        return path;
    }
    std::size_t slash = path.find_last_of("/\\");
    if (slash == std::string::npos) {
        return ".";
    }
    if (slash == 0) {
        return path.substr(0, 1);
    }
    return path.substr(0, slash);
}

}  // namespace

IctView::IctView(QWidget* parent) : QMainWindow(parent) {
    Q_INIT_RESOURCE(icon);
    registerCommands();
    mainView = this;
    setObjectName(className);
    setContextMenuPolicy(Qt::NoContextMenu);  // the bars are fixed; no menu to hide them
    setWindowTitle(QStringLiteral("Tarvel"));
    buildChildren();
    setWindowIcon(QIcon(QStringLiteral(":/TVL.svg")));
    resize(startWidth, startHeight);
}

IctView::~IctView() {
    if (mainView == this) {
        mainView = nullptr;
    }
}

void IctView::buildChildren() {
    std::unique_ptr<QWidget> menuForm = tarvel::loadForm(QStringLiteral("MainMenu"), this);
    auto* menu = qobject_cast<QMenuBar*>(menuForm.get());
    if (!menu) {
        return;  // no resource file or no menu: the window stays empty
    }
    menuForm.release();
    mainMenu = menu;
    setMenuBar(mainMenu);
    tarvel::bindCallbacks(mainMenu, this, className);
    // Ctrl+= too: on keyboards where + needs Shift, that is the key users press to zoom in.
    // Redo answers to Ctrl+Y as well as to Ctrl+Shift+Z.
    for (QAction* a : mainMenu->findChildren<QAction*>()) {
        const QString callback = a->property("callback").toString();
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
    canvas->document().useModifiedFlag(modifiedFlag);
    setCentralWidget(canvas);

    statusBar = new QStatusBar(this);
    statusBar->setObjectName(QStringLiteral("statusBar"));
    statusBar->setSizeGripEnabled(false);
    statusField = new QLabel(statusBar);
    statusField->setObjectName(QStringLiteral("statusField"));
    statusField->setTextFormat(Qt::PlainText);
    statusBar->addPermanentWidget(statusField, 1);
    setStatusBar(statusBar);

    auto makeButton = [this](QToolBar* bar, const Button& b, bool enabled) {
        const QString help = QString::fromLatin1(b.help);
        auto* action = new QAction(tarvel::loadBitmap(QString::fromLatin1(b.bitmap)),
                                   QString::fromLatin1(b.bitmap), bar);
        action->setObjectName(QString::fromLatin1(b.bitmap));
        action->setToolTip(help);
        action->setStatusTip(help);
        action->setProperty("callback", QString::fromLatin1(b.command));
        action->setEnabled(enabled);
        bar->addAction(action);
        return action;
    };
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
    tarvel::bindCallbacks(commandBar, this, className);
    tarvel::bindCallbacks(editBar, this, className);
    editButtonCount = 10;
    for (std::size_t slot = 0; slot < 7; ++slot) {  // the seven mode buttons; not the lists
        editButtons[slot]->setCheckable(true);
    }
    moveButton->setCheckable(true);
    followUndoStack();

    showStatus("Status Bar: Ready  ");
}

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

void IctView::showStatus(const std::string& text) {
    if (statusField) {
        statusField->setText(tarvel::toQString(text));
    }
}

std::string IctView::statusText() const {
    return statusField ? tarvel::fromQString(statusField->text()) : std::string();
}

bool IctView::event(QEvent* e) {
    if (e->type() == QEvent::StatusTip) {
        // Qt sends an empty tip when the pointer leaves a button; the field keeps its text.
        const QString tip = static_cast<QStatusTipEvent*>(e)->tip();
        if (!tip.isEmpty()) {
            showStatus(tarvel::fromQString(tip));
        }
        return true;
    }
    return QMainWindow::event(e);
}

void IctView::closeEvent(QCloseEvent* e) {
    if (exiting) {
        e->accept();
        return;
    }
    if (confirmExit()) {
        exiting = true;
        emit exitConfirmed();
        e->accept();
    } else {
        e->ignore();
    }
}

void IctView::repaintCanvas() {
    if (canvas) {
        canvas->viewport()->update();
    }
}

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
    auto follow = [this, &stack, undos, redos] {
        const QString undoName =
            stack.canUndo() ? QStringLiteral("Undo ") + stack.undoText() : QStringLiteral("Undo");
        const QString redoName =
            stack.canRedo() ? QStringLiteral("Redo ") + stack.redoText() : QStringLiteral("Redo");
        for (QAction* a : undos) {
            a->setEnabled(stack.canUndo());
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
    follow();
}

void IctView::setTitleFor(const std::string& path) {
    setWindowTitle(QStringLiteral("Tarvel - [ %1 ]").arg(QFile::decodeName(path.c_str())));
}

// --- File commands -------------------------------------------------------------------------

std::optional<std::string> IctView::chooseFile(const std::string& title) {
    return tarvel::prompts().chooseFile(title, lastDir, "*.gra", "*.gra");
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

bool IctView::save() {
    IctModel& model = *canvas->getModel();
    if (canvas->document().save()) {
        return true;
    }
    // The model's reason names the file already.
    const std::string text = model.saveError().empty()
                                 ? "Cannot save the file " + model.getFileName() + "."
                                 : model.saveError();
    tarvel::prompts().message("Error", text, tarvel::Icon::Error);
    return false;
}

bool IctView::saveAs(const std::string& path) {
    lastDir = directoryPart(path);
    setTitleFor(path);
    canvas->document().setFileName(path);
    if (!save()) {
        return false;
    }
    canvas->document().markSaved();
    return true;
}

IctView::PromptResult IctView::savePrompt(const std::string& caption, bool clearFlag) {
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

int IctView::menuNew() {
    tarvel::ScopedWorkingDirectory guard;
    showStatus("Creating New ICT File:");
    if (!canvas) {
        return 0;
    }
    std::optional<std::string> path = chooseFile("IC TYPE File New");
    if (!path) {
        return 1;
    }
    if (savePrompt("New File") == PromptResult::Cancel) {
        return 1;
    }
    lastDir = directoryPart(*path);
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
    if (!path) {
        return 1;
    }
    lastDir = directoryPart(*path);  // before the prompt: a cancelled prompt still moves it
    if (savePrompt("Open File") == PromptResult::Cancel) {
        return 1;
    }
    setTitleFor(*path);
    // A name that does not exist yet opens as a new, empty diagram. A file that is there but
    // cannot be read is said, so that a later Save is not taken for a harmless one.
    DiagramDocument& document = canvas->document();
    if (document.open(*path) == 0 && std::filesystem::exists(*path)) {
        tarvel::prompts().message("Error", document.model().loadError(), tarvel::Icon::Error);
    }
    enableEditButtons();
    return 1;
}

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
    std::optional<std::string> path = chooseFile("IC Type File Save As");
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
    std::optional<std::string> path = chooseFile("IC Type File Save As");
    if (path) {
        saveAs(*path);
    }
    return 1;
}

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

int IctView::menuExit() {
    if (exiting || !confirmExit()) {
        return 1;
    }
    exiting = true;
    emit exitConfirmed();
    hide();
    return 1;
}

// --- Editing modes, zoom, about ------------------------------------------------------------

int IctView::menuAdd() {
    editMode = 1;
    markMode();
    return 1;
}

int IctView::menuDelete() {
    editMode = 2;
    markMode();
    return 1;
}

int IctView::menuConnect() {
    editMode = 3;
    turningPoints = 0;
    markMode();
    return 1;
}

int IctView::tconnectCB() {
    editMode = 3;
    turningPoints = 1;
    markMode();
    return 1;
}

int IctView::menuDeleteL() {
    editMode = 4;
    markMode();
    return 1;
}

int IctView::menuAttrib() {
    editMode = 5;
    markMode();
    return 1;
}

int IctView::setAttribCB() {
    editMode = 5;
    showStatus("Specify State Attributes");
    markMode();
    return 1;
}

int IctView::specifyTransCB() {
    editMode = 8;
    showStatus("Specify Transition Information");
    markMode();
    return 1;
}

// The factor is kept as a whole number of fifths, so rounding never lets it drift off the ten
// values 0.2 ... 2.0 or past their bounds.
int IctView::zoomInCB() {
    editMode = 6;
    const long steps = std::lround(zoom * zoomSteps);
    if (steps < zoomMaxSteps) {
        zoom = static_cast<float>(steps + 1) / zoomSteps;
    }
    markMode();
    repaintCanvas();
    return 1;
}

int IctView::zoomOutCB() {
    editMode = 7;
    const long steps = std::lround(zoom * zoomSteps);
    if (steps > zoomMinSteps) {
        zoom = static_cast<float>(steps - 1) / zoomSteps;
    }
    markMode();
    repaintCanvas();
    return 1;
}

int IctView::menuUndo() {
    if (!canvas) {
        return 0;
    }
    canvas->document().undoStack().undo();
    return 1;
}

int IctView::menuRedo() {
    if (!canvas) {
        return 0;
    }
    canvas->document().undoStack().redo();
    return 1;
}

int IctView::menuMove() {
    editMode = 9;
    showStatus("Move State: drag a state");
    markMode();
    if (canvas) {
        canvas->setFocus();  // for the arrow keys
    }
    return 1;
}

void IctView::markMode() {
    // Left-bar slot, the mode it selects and, for the connect modes, the turning-point flag.
    struct ModeButton {
        std::size_t slot;
        int16_t mode;
        int16_t turning;  // -1: any
    };
    static constexpr ModeButton modeButtons[] = {{0, 1, -1}, {1, 3, 0},  {2, 3, 1}, {3, 4, -1},
                                                 {4, 5, -1}, {5, 8, -1}, {6, 2, -1}};
    for (const ModeButton& b : modeButtons) {
        if (QAction* a = editButtons[b.slot]) {
            a->setChecked(editMode == b.mode && (b.turning < 0 || turningPoints == b.turning));
        }
    }
    if (moveButton) {
        moveButton->setChecked(editMode == 9);
    }
}

int IctView::about() {
    tarvel::ResourceDialog dialog(this, QStringLiteral("About"), QStringLiteral("About"));
    if (dialog.loaded()) {
        tarvel::runModal(dialog);
    }
    return 1;
}

// --- Project commands and item tables ------------------------------------------------------

int IctView::editProject() {
    tarvel::ScopedWorkingDirectory guard;
    return editProjectFiles(*this);
}

int IctView::compileCB() {
    tarvel::ScopedWorkingDirectory guard;
    return compileProject(*this);
}

int IctView::SetSimuOptions() {
    tarvel::ScopedWorkingDirectory guard;
    return editSimulationOptions(*this);
}

int IctView::simulateCB() {
    tarvel::ScopedWorkingDirectory guard;
    return simulateProject(*this);
}

int IctView::exportCB() {
    tarvel::ScopedWorkingDirectory guard;
    return exportProject(*this);
}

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
