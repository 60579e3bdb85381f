// The export command's save prompt: asked with the caption "Export", and obeyed.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "app/commandwindow.h"
#include "app/projectactions.h"
#include "project/prompts.h"
#include "project_testsupport.h"

// Runs the export command twice, each time in a fresh temporary directory, with a save prompt that
// first declines and then agrees. Declining must return 0 and leave no ic.dat, agreeing must
// return 1 and write it, and both runs must ask exactly once.
TEST(ExportPrompt, CancelEndsTheExportAndOtherwiseItGoesOn) {
    for (bool goOn : {false, true}) {
        projecttest::TempWorkDir dir;
        tarvel::ScopedScriptedPrompts prompts;
        QWidget mainWindow;
        std::vector<std::string> captions;
        CommandWindow window;
        window.widget = &mainWindow;
        window.savePrompt = [&](const std::string& caption) {
            captions.push_back(caption);
            return goOn;
        };
        EXPECT_EQ(runExportCommand(window), goOn ? 1 : 0);
        EXPECT_EQ(captions, std::vector<std::string>{"Export"});
        EXPECT_EQ(projecttest::exists("ic.dat"), goOn);
    }
}
