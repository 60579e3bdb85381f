#pragma once
// A host for the canvas without a main window: the mode, turning-point flag and zoom are set
// by the test, status texts and the dialogs the canvas asks for are recorded.

#include <string>
#include <vector>

#include "editor/editorhost.h"

class TestHost : public EditorHost {
public:
    EditMode editingMode() const override { return mode; }
    bool drawsTurningPoints() const override { return turningPoints; }
    float zoomFactor() const override { return zoom; }
    void setZoomFactor(float z) override { zoom = z; }
    void showStatus(const std::string& text) override { statuses.push_back(text); }
    void openStateInfo(int16_t stateIndex) override { stateDialogs.push_back(stateIndex); }
    void openTransitions(int16_t connectionIndex) override {
        transitionDialogs.push_back(connectionIndex);
    }

    EditMode mode = EditMode::None;
    bool turningPoints = false;
    float zoom = 1.0f;
    std::vector<std::string> statuses;
    std::vector<int16_t> stateDialogs;
    std::vector<int16_t> transitionDialogs;
};
