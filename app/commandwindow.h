#pragma once
// What the project commands need of the main window: a parent for their dialogs and windows,
// the edited diagram (for the save prompt of the export) and the status bar.

#include <functional>
#include <string>

class IctModel;
class QWidget;

struct CommandWindow {
    QWidget* widget = nullptr;
    IctModel* model = nullptr;
    std::function<void(const std::string&)> showStatus;
};
