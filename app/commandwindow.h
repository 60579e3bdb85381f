#pragma once
// What the project commands need of the main window: a parent for their dialogs and windows,
// the save prompt for the edited diagram, and the status bar.

#include <functional>
#include <string>

class QWidget;

struct CommandWindow {
    QWidget* widget = nullptr;
    // The save prompt with the command's caption; false when the command is to end (Cancel,
    // or a save that failed). Unset: nothing to save.
    std::function<bool(const std::string& caption)> savePrompt;
    std::function<void(const std::string&)> showStatus;
    // Lays a run's output (by its path) out in the Run dock; false when no line of it is an
    // event. Unset: there is no dock.
    std::function<bool(const std::string& path)> showRun;
};
