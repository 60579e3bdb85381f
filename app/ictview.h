#pragma once
// The main window: menu, the three tool bars, the status bar and the canvas, the editing-mode,
// turning-point and zoom settings the canvas reads on every mouse event, and every command of
// the application. The menu and the button pictures come from the resource file; without it the
// window stays empty.

#include <QMainWindow>
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "dialogs/itemkind.h"
#include "editor/editorhost.h"
#include "project/prompts.h"
#include "render/drawoptions.h"

class ChecksController;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QStatusBar;
class QToolBar;
class RunDock;
class WorkView;

class IctView : public QMainWindow, public EditorHost {
    Q_OBJECT
public:
    explicit IctView(QWidget* parent = nullptr);
    ~IctView() override;

    // Puts the text (UTF-8, as message texts) into the status bar's text field (nothing
    // without a status bar).
    void showStatus(const std::string& text) override;

    // What the canvas asks of its host: the settings below, and the dialogs on what it hit.
    EditMode editingMode() const override { return editMode; }
    bool drawsTurningPoints() const override { return turningPoints; }
    float zoomFactor() const override { return zoom; }
    void setZoomFactor(float z) override;
    void openStateInfo(int16_t stateIndex) override;
    void openTransitions(int16_t connectionIndex) override;
    // The status bar's text as shown, in UTF-8 (empty without a status bar).
    std::string statusText() const;
    bool getTurningPoints() const { return turningPoints; }

    // The window's size when it opens.
    static constexpr int startWidth = 900;
    static constexpr int startHeight = 650;

    // Registered commands (menu items and tool-bar buttons call them through the callback
    // table under "IctView"). Each answers 1 when it did its work.
    int menuNew();
    int menuOpen();
    int menuSave();
    int menuSaveAs();
    void menuExit();
    void menuAdd();
    void menuDelete();
    void menuConnect();
    void menuDeleteL();
    void menuAttrib();
    void setAttribCB();
    void zoomInCB();
    void zoomOutCB();
    // Edit menu and top bar: undo and redo the diagram's steps; the move mode.
    void menuUndo();
    void menuRedo();
    void menuMove();
    void about();
    int editProject();
    int compileCB();
    int SetSimuOptions();
    int simulateCB();
    // Project > Open Run...: a run's output file in the Run dock (the text browser when no
    // line of it is a run event).
    int openRunCB();
    // Behind tool-bar buttons only.
    void tconnectCB();
    void specifyTransCB();
    int exportCB();
    // Project > Check: the Checks dock with the design checks of the diagram and the project.
    int checkCB();
    int inMsgListCB();
    int outMsgListCB();
    int actionListCB();
    // Menu items of the desktop program (not in the callback table).
    int exportPicture();  // File > Export Picture...: SVG, PNG ("@2x.png": twice the size), PDF
    int printDiagram();   // File > Print...: Qt's preview, then its print dialog
    int zoomToFit();      // View > Zoom to Fit: the largest zoom value that shows everything
    int actualSize();     // View > Actual Size: zoom 1

    // The View menu's drawing options, as the user last left them (all on at first).
    DrawOptions viewOptions() const;

    // Asks to save a modified named diagram (the save prompt of New, Open, Exit and the project
    // export). Cancel ends the caller; a save that fails answers Cancel too, after its error
    // box, so nothing unsaved is thrown away. clearFlag: a Yes clears the modified flag.
    enum class PromptResult { NotShown, Saved, NotSaved, Cancel };
    PromptResult savePrompt(const std::string& caption, bool clearFlag = true);

    // Open without its file dialog (the command line, a dropped file, Recent Files): lastDir,
    // the save prompt of Open, then the diagram is read from the path. Answers 1 when the
    // diagram now carries the path, 0 after Cancel.
    int openPath(const std::string& path);

    // The last files opened or saved, newest first, as kept in the user's settings.
    QStringList recentFiles() const;
    static constexpr int maxRecentFiles = 8;

    float zoom = 1.0f;  // 0.2 to 2.0 in steps of 0.2
    QToolBar* bottomBar = nullptr;
    int16_t editButtonCount = 0;
    EditMode editMode = EditMode::None;  // what a press on the canvas does
    bool turningPoints = false;          // mode Connect: draw through turning points
    std::array<QAction*, 10> editButtons{};
    std::array<QAction*, 10> commandButtons{};  // slots 8 and 9 stay empty
    // Beyond the buttons of the tables: Undo and Redo after Exit on the top bar, and the move
    // mode after the ten on the left bar (in the mode group, disabled until New or Open).
    QAction* undoButton = nullptr;
    QAction* redoButton = nullptr;
    QAction* moveButton = nullptr;
    QToolBar* editBar = nullptr;
    QToolBar* commandBar = nullptr;
    QMenuBar* mainMenu = nullptr;
    QStatusBar* statusBar = nullptr;
    ChecksController* checks = nullptr;  // with the canvas
    WorkView* canvas = nullptr;
    RunDock* runDock = nullptr;  // made with the first run shown (runPanel)
    // The Run dock, made now if it was not (null without a canvas).
    RunDock* runPanel();

signals:
    // The user confirmed Exit; the entry ends the event loop with status 0.
    void exitConfirmed();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    void buildChildren();
    QToolBar* makeBar(const char* name, Qt::ToolBarArea area, Qt::Orientation orientation);
    // The file dialog step: the chosen path, or nothing when the user cancelled.
    std::optional<std::string> chooseFile(const std::string& title,
                                          tarvel::FileForm form = tarvel::FileForm::Open);
    // Gives the diagram its path (lastDir, title, file name) and writes it; false after an
    // error box.
    bool saveAs(const std::string& path);
    bool save();
    // Exit's questions; true when the user confirmed.
    bool confirmExit();
    void setTitleFor(const std::string& path);
    // The title for the named path, with " *" while the modified flag is 1.
    void refreshTitle();
    void addRecentFile(const std::string& path);
    void rebuildRecentMenu();
    void addFileMenuItems();
    void addViewMenuItems();
    void viewOptionToggled();
    void setAccessibleNames();
    // The window's size and place from the last run.
    void restoreWindowState();
    void saveWindowState();
    void enableEditButtons();
    void repaintCanvas();
    int showItems(ItemKind kind);
    // Shows the editing mode on the left bar: its button pressed, none after a zoom command.
    void markMode();
    // Undo and Redo in the menu and on the bar as the diagram's stack allows, named for its
    // steps ("Undo Add State").
    void followUndoStack();

    QLabel* statusField = nullptr;
    std::pair<QAction*, QAction*> runSteps{};  // the Run dock's forward and back
    QMenu* recentMenu = nullptr;
    struct ViewOption {
        QAction* item;
        bool DrawOptions::*flag;
    };
    std::vector<ViewOption> viewOptionItems;
    std::string titlePath;  // the path the title names; empty: "Tarvel"
    bool exiting = false;   // Exit was confirmed; the window may close
};
