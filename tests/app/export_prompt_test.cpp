// The export command's save prompt on the edited diagram.
#include <gtest/gtest.h>

#include <QWidget>
#include <string>
#include <vector>

#include "app/appstate.h"
#include "app/commandwindow.h"
#include "app/projectactions.h"
#include "model/ictmodel.h"
#include "platform/prompts.h"
#include "project_testsupport.h"

using projecttest::exists;
using projecttest::writeFile;

TEST(ExportPrompt, AsksOnlyForANamedModifiedDiagramAndActsOnTheAnswer) {
    const struct {
        const char* name;
        const char* fileName;
        int16_t modified;
        std::vector<tarvel::Answer> answers;
        bool asked;
        bool saved;
        bool exported;
        int16_t modifiedAfter;
    } cases[] = {
        {"Yes saves, then exports", "edited.gra", 1, {tarvel::Answer::Yes}, true, true, true, 0},
        {"No exports without saving", "edited.gra", 1, {tarvel::Answer::No}, true, false, true, 1},
        {"Cancel ends the export",
         "edited.gra",
         1,
         {tarvel::Answer::Cancel},
         true,
         false,
         false,
         1},
        {"unchanged diagram: no box", "edited.gra", 0, {}, false, false, true, 0},
        {"unnamed diagram: no box", "", 1, {}, false, false, true, 1},
    };
    for (const auto& c : cases) {
        projecttest::TempWorkDir dir;
        tarvel::ScopedScriptedPrompts prompts;
        prompts.answers.assign(c.answers.begin(), c.answers.end());
        writeFile("proj.ini", "[Files]\r\nFile_List= edited.gra\r\n");
        IctModel model;
        model.addState(std::make_unique<State>(1, 100, 100));
        model.setFileName(c.fileName);
        modifiedFlag = c.modified;
        QWidget mainWindow;
        std::vector<std::string> status;
        CommandWindow window{&mainWindow, &model,
                             [&status](const std::string& s) { status.push_back(s); }};

        EXPECT_EQ(runExportCommand(window), c.exported ? 1 : 0) << c.name;
        ASSERT_EQ(prompts.records.size(), c.asked ? 1u : 0u) << c.name;
        if (c.asked) {
            const auto& box = prompts.records[0];
            EXPECT_EQ(box.caption, "Export");
            EXPECT_EQ(box.text, "Do you want to save the current file?");
            EXPECT_EQ(box.buttons, tarvel::Buttons::YesNoCancel);
            EXPECT_EQ(box.defaultAnswer, tarvel::Answer::Yes);
            EXPECT_EQ(box.icon, tarvel::Icon::Question);
        }
        EXPECT_EQ(exists("edited.gra"), c.saved) << c.name;
        EXPECT_EQ(status, c.saved ? std::vector<std::string>{"Saving File edited.gra ..."}
                                  : std::vector<std::string>{})
            << c.name;
        EXPECT_EQ(exists("ic.dat"), c.exported) << c.name;
        EXPECT_EQ(exists("edited.in"), c.saved) << c.name;  // only a saved diagram loads
        EXPECT_EQ(modifiedFlag, c.modifiedAfter) << c.name;
    }
    modifiedFlag = 0;
}

TEST(ExportPrompt, FailedSaveSaysSoAndDoesNotExportTheOldFile) {
    projecttest::TempWorkDir dir;
    tarvel::ScopedScriptedPrompts prompts;
    prompts.answers = {tarvel::Answer::Yes};
    writeFile("proj.ini", "[Files]\r\nFile_List= gone/edited.gra\r\n");
    IctModel model;
    model.setFileName("gone/edited.gra");  // the directory does not exist
    modifiedFlag = 1;
    QWidget mainWindow;
    CommandWindow window{&mainWindow, &model, [](const std::string&) {}};
    EXPECT_EQ(runExportCommand(window), 0);
    ASSERT_EQ(prompts.records.size(), 2u);
    EXPECT_EQ(prompts.records[1].caption, "Error");
    EXPECT_EQ(prompts.records[1].text, model.saveError());
    EXPECT_FALSE(exists("ic.dat"));
    EXPECT_EQ(modifiedFlag, 1);
    modifiedFlag = 0;
}
