#pragma once
// What the canvas needs of the window it sits in: the editing mode, the turning-point flag and
// the zoom it reads on every mouse event, the status text it writes, and the dialogs it opens
// for what a press hit. The main window implements it; a test implements it without one.

#include <cstdint>
#include <string>

// The editing modes the main window's commands select; a press acts by the mode in force.
// 6 and 7 are set by the zoom commands and make a press do nothing, as does every other value.
enum class EditMode : int16_t {
    None = 0,
    AddState = 1,
    DeleteState = 2,
    Connect = 3,
    DeleteLink = 4,
    StateInfo = 5,
    ZoomIn = 6,
    ZoomOut = 7,
    SpecifyTransition = 8,
    MoveState = 9,
};

class EditorHost {
public:
    virtual EditMode editingMode() const = 0;
    // Mode Connect: true draws through turning points, false a straight line.
    virtual bool drawsTurningPoints() const = 0;
    // The canvas's zoom factor, 0.2 to 2.0.
    virtual float zoomFactor() const = 0;
    // Ctrl+wheel: another of the zoom values, leaving the editing mode as it is.
    virtual void setZoomFactor(float zoom) = 0;
    virtual void showStatus(const std::string& text) = 0;
    // Modal dialogs on what a press hit, by position in the edited diagram's lists; they edit
    // through the canvas's document.
    virtual void openStateInfo(int16_t stateIndex) = 0;
    virtual void openTransitions(int16_t connectionIndex) = 0;

protected:
    ~EditorHost() = default;
};
