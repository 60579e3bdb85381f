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

#include "dialogs/itemkind.h"
#include "editor/editorhost.h"

class QAction;
class QLabel;
class QMenuBar;
class QStatusBar;
class QToolBar;
class WorkView;

class IctView : public QMainWindow, public EditorHost {
    Q_OBJECT
public:
    explicit IctView(QWidget* parent = nullptr);
    ~IctView() override;

    // Puts the text into the status bar's text field (nothing without a status bar).
    void showStatus(const std::string& text) override;

    // What the canvas asks of its host: the settings below, and the dialogs on what it hit.
    EditMode editingMode() const override { return static_cast<EditMode>(editMode); }
    bool drawsTurningPoints() const override { return turningPoints == 1; }
    float zoomFactor() const override { return zoom; }
    void openStateInfo(int16_t stateIndex) override;
    void openTransitions(int16_t connectionIndex) override;
    // The status bar's text as shown (empty without a status bar).
    std::string statusText() const;
    int16_t getTurningPoints() const { return turningPoints; }

    // The window's size when it opens.
    static constexpr int startWidth = 900;
    static constexpr int startHeight = 650;

    // Registered commands (menu items and tool-bar buttons call them through the callback
    // table under "IctView"). Each answers 1 when it did its work.
    int menuNew();
    int menuOpen();
    int menuSave();
    int menuSaveAs();
    int menuExit();
    int menuAdd();
    int menuDelete();
    int menuConnect();
    int menuDeleteL();
    int menuAttrib();
    int setAttribCB();
    int zoomInCB();
    int zoomOutCB();
    // Edit menu and top bar: undo and redo the diagram's steps; the move mode (9).
    int menuUndo();
    int menuRedo();
    int menuMove();
    int about();
    int editProject();
    int compileCB();
    int SetSimuOptions();
    int simulateCB();
    // Behind tool-bar buttons only.
    int tconnectCB();
    int specifyTransCB();
    int exportCB();
    int inMsgListCB();
    int outMsgListCB();
    int actionListCB();

    // Asks to save a modified named diagram (the save prompt of New, Open, Exit and the project
    // export). Cancel ends the caller; a save that fails answers Cancel too, after its error
    // box, so nothing unsaved is thrown away. clearFlag: a Yes clears the modified flag.
    enum class PromptResult { NotShown, Saved, NotSaved, Cancel };
    PromptResult savePrompt(const std::string& caption, bool clearFlag = true);

    float zoom = 1.0f;  // 0.2 to 2.0 in steps of 0.2
    QToolBar* bottomBar = nullptr;
    int16_t editButtonCount = 0;
    int16_t editMode = 0;       // 1..9 select an editing mode; anything else does nothing
    int16_t turningPoints = 0;  // mode 3: 1 draws through turning points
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
    WorkView* canvas = nullptr;

signals:
    // The user confirmed Exit; the entry ends the event loop with status 0.
    void exitConfirmed();

protected:
    bool event(QEvent* e) override;
    void closeEvent(QCloseEvent* e) override;

private:
    void buildChildren();
    QToolBar* makeBar(const char* name, Qt::ToolBarArea area, Qt::Orientation orientation);
    // The file dialog step: the chosen path, or nothing when the user cancelled.
    std::optional<std::string> chooseFile(const std::string& title);
    // Gives the diagram its path (lastDir, title, file name) and writes it; false after an
    // error box.
    bool saveAs(const std::string& path);
    bool save();
    // Exit's questions; true when the user confirmed.
    bool confirmExit();
    void setTitleFor(const std::string& path);
    void enableEditButtons();
    void repaintCanvas();
    int showItems(ItemKind kind);
    // Shows the editing mode on the left bar: its button pressed, none after a zoom command.
    void markMode();
    // Undo and Redo in the menu and on the bar as the diagram's stack allows, named for its
    // steps ("Undo Add State").
    void followUndoStack();

    QLabel* statusField = nullptr;
    bool exiting = false;  // Exit was confirmed; the window may close
};
