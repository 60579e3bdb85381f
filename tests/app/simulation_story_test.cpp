// The examples' story end to end through the real window: export with the Xin button, then
// Simulate, which finds no ./aic and runs the reference IC manager beside the editor; the text
// browser shows the run.
#include <gtest/gtest.h>

#include <QDialog>
#include <filesystem>
#include <string>

#include "editor/textpieceview.h"
#include "mainwindowfixture.h"
#include "platform/modal.h"
#include "project_testsupport.h"

using projecttest::exists;
using projecttest::readFile;
using projecttest::writeFile;

namespace {

class SimulationStory : public MainWindowTest {
protected:
    void SetUp() override {
        for (const char* name : {"door.gra", "lamp.gra", "proj.ini", "tvl.ini", "msg.in"}) {
            writeFile(name, readFile(std::string(TARVEL_SOURCE_DIR) + "/examples/" + name));
        }
        MainWindowTest::SetUp();
    }

    projecttest::TempWorkDir cwd;  // a copy of examples/
};

}  // namespace

TEST_F(SimulationStory, ExportThenSimulateWithTheReferenceICManager) {
    ASSERT_FALSE(exists("aic"));
    ASSERT_NE(button("Xin"), nullptr);
    button("Xin")->trigger();
    ASSERT_TRUE(exists("ic.dat"));
    ASSERT_TRUE(exists("door.in"));

    std::string title;
    std::string shown;
    {
        tarvel::ScopedModalHook hook([&](QDialog& d) {
            title = d.windowTitle().toStdString();
            if (auto* text = d.findChild<TextPieceView*>()) {
                shown = text->toPlainText().toStdString();
            }
        });
        button("StateS")->trigger();
    }
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(title, "tmpfile");
    EXPECT_TRUE(
        shown.starts_with("4  DOOR(3)  0 -> 1  on OPEN 1.00  transition 1\n"
                          "4  DOOR(3)  action BEEP snd.c 3\n"
                          "4  DOOR(3)  sends LIGHT on 1.00 to LAMP(2)\n"))
        << shown;
    EXPECT_NE(shown.find("\n6  DOOR(3)  on CLOSE 0.50 below 0.60\n"), std::string::npos);
    EXPECT_NE(shown.find("\n10  DOOR(3)  on OPEN false: no_obstacle\n"), std::string::npos);
    EXPECT_TRUE(shown.ends_with("\nnever  DOOR  transition 5: 3 -> 1 on OPEN\n")) << shown;
    EXPECT_TRUE(exists("_end"));
    EXPECT_EQ(std::filesystem::current_path(), std::filesystem::path(cwd.path()));
}
