/*
 * Passes each project command on to its action, either with the window wrapped in callbacks or,
 * for the two dialogs, with the window itself as parent. The callbacks hold a reference to the
 * window, so they may run only while it lives.
 */
#include "app/projectcommands.h"

#include <string>

#include "app/commandwindow.h"
#include "app/ictview.h"
#include "app/projectactions.h"
#include "app/rundock.h"

namespace {

// The main window as the project commands see it.
CommandWindow windowOf(IctView& view) {
    CommandWindow window;
    window.widget = &view;
    window.savePrompt = [&view](const std::string& caption) {
        // A declined save and a prompt that was not needed both let the command go on.
        return view.savePrompt(caption) != IctView::PromptResult::Cancel;
    };
    window.showStatus = [&view](const std::string& text) { view.showStatus(text); };
    window.showRun = [&view](const std::string& path) {
        RunDock* dock = view.runPanel();
        // Without a dock this is false, and the open command then falls back to the text browser.
        return dock && dock->showRun(path);
    };
    return window;
}

}  // namespace

int exportProject(IctView& view) {
    return runExportCommand(windowOf(view));
}
int compileProject(IctView& view) {
    return runCompileCommand(windowOf(view));
}
int simulateProject(IctView& view) {
    return runSimulateCommand(windowOf(view));
}
int openRunFile(IctView& view) {
    return runOpenRunCommand(windowOf(view));
}
int editProjectFiles(IctView& view) {
    return runProjectFileDialog(&view);
}
int editSimulationOptions(IctView& view) {
    return runSimulationSetup(&view);
}
