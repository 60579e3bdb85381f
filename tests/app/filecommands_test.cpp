// New, Open, Save, Save As and Exit: file dialogs, save prompts, titles, lastDir, the modified
// flag and the working directory, answered by the scripted prompts.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QSignalSpy>
#include <filesystem>

#include "mainwindowfixture.h"

namespace {

using tarvel::Answer;

// Drives the file commands through their menu items and checks what each one leaves behind. A test
// queues file names and answers in prompts, triggers a command with run, then compares the
// recorded prompts with the model, the title, the status text, the disk, lastDir and modifiedFlag.
// Queued entries are used up in order, and a file dialog that finds no name counts as cancelled,
// so a test has to queue what its command will ask for. Records pile up until they are cleared.
class FileCommands : public MainWindowTest {
protected:
    // Run a command through its menu item.
    void run(const char* command) {
        // A missing item ends this helper but not the calling test, because a fatal gtest
        // assertion just returns from the function it stands in.
        QAction* a = menuItem(command);
        ASSERT_NE(a, nullptr) << command;
        a->trigger();
    }
    // A named diagram with one unsaved state.
    void namedAndModified(const std::string& file) {
        // The name comes before the edit: New on a diagram that is already named and modified asks
        // to save it first. Clearing the records at the end lets a test count its own prompts from
        // zero.
        prompts.files.push_back(file);
        run("menuNew");
        edit();
        prompts.records.clear();
    }
    void edit() {
        // The current count becomes the new state's number, so the first two edits of an empty
        // diagram pass 0 and 1. The tests rely on this route through the canvas's document to set
        // modifiedFlag to 1.
        view->canvas->document().addState(static_cast<int16_t>(model().states.size()), {50, 50});
    }
    std::string title() const { return view->windowTitle().toStdString(); }
    static std::string titleFor(const std::string& p) { return "Tarvel - [ " + p + " ]"; }
    // While the modified flag is 1 the title ends in " *".
    static std::string modifiedTitleFor(const std::string& p) { return titleFor(p) + " *"; }
    static bool exists(const std::string& p) { return std::filesystem::exists(p); }
    static std::string read(const std::string& p) {
        QFile f(QString::fromStdString(p));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string("<none>");
    }
    // Answers the first question with this caption and text, or null if there was none. File
    // dialogs and message boxes with the same caption are passed over by their kind. The result
    // points into prompts.records, so it must not be used after the records are cleared.
    const tarvel::ScriptedPrompts::Record* asked(const std::string& caption,
                                                 const std::string& text) const {
        for (const auto& r : prompts.records) {
            if (r.kind == "ask" && r.caption == caption && r.text == text) {
                return &r;
            }
        }
        return nullptr;
    }
};

TEST_F(FileCommands, NewNamesAnEmptyDiagramWithoutWritingIt) {
    edit();  // never named: discarded without a prompt
    prompts.files.push_back(path("door.gra"));
    run("menuNew");
    ASSERT_EQ(prompts.records.size(), 1u);
    const auto& dialog = prompts.records[0];
    EXPECT_EQ(dialog.kind, "file");
    EXPECT_EQ(dialog.caption, "IC TYPE File New");
    EXPECT_EQ(dialog.text, "*.gra");  // the initial name
    EXPECT_EQ(dialog.dir, ".");
    EXPECT_EQ(status(), "Creating New ICT File:");
    EXPECT_EQ(model().getFileName(), path("door.gra"));
    EXPECT_TRUE(model().states.empty());
    EXPECT_EQ(title(), titleFor(path("door.gra")));
    // The directory part of the chosen path becomes the start of the next dialog, which opened at
    // "." this time.
    EXPECT_EQ(lastDir, dir.path().toStdString());
    EXPECT_EQ(modifiedFlag, 0);
    // New gives the diagram its name and leaves the disk alone; the file appears with the first
    // save.
    EXPECT_FALSE(exists(path("door.gra")));
    for (QAction* a : view->editButtons) {
        EXPECT_TRUE(a->isEnabled());
    }

    // The next dialog opens where the last one ended.
    run("menuSaveAs");
    EXPECT_EQ(prompts.records.back().dir, dir.path().toStdString());
    EXPECT_EQ(prompts.records.back().caption, "IC Type File Save As");
}

TEST_F(FileCommands, CommandsThatNameAFileToWriteUseTheSaveForm) {
    // The save form asks before it names a file that exists; the open form never does.
    const struct {
        const char* command;
        bool named;  // the diagram has a name before the command
        const char* title;
        tarvel::FileForm form;
    } cases[] = {
        {"menuNew", false, "IC TYPE File New", tarvel::FileForm::Save},
        {"menuSave", false, "IC Type File Save As", tarvel::FileForm::Save},
        {"menuSaveAs", true, "IC Type File Save As", tarvel::FileForm::Save},
        {"menuOpen", true, "ICT File Open", tarvel::FileForm::Open},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command);
        model().removeAll();
        // menuSave needs the empty name here: with a named diagram it saves at once, and there
        // would be no dialog to record.
        model().setFileName(c.named ? path("named.gra") : "");
        modifiedFlag = 0;
        prompts.records.clear();
        run(c.command);  // the dialog is cancelled
        ASSERT_EQ(prompts.records.size(), 1u);
        EXPECT_EQ(prompts.records[0].kind, "file");
        EXPECT_EQ(prompts.records[0].caption, c.title);
        EXPECT_EQ(prompts.records[0].form, c.form);
    }
}

TEST_F(FileCommands, CancelledFileDialogChangesNothing) {
    namedAndModified(path("door.gra"));
    for (const char* command : {"menuNew", "menuOpen", "menuSaveAs"}) {
        // A value that none of these commands would set here, so that a write to lastDir by a
        // cancelled command shows up.
        lastDir = "/somewhere";
        run(command);  // the file dialog is cancelled
        EXPECT_EQ(model().getFileName(), path("door.gra")) << command;
        EXPECT_EQ(model().states.size(), 1u) << command;
        EXPECT_EQ(title(), modifiedTitleFor(path("door.gra"))) << command;
        EXPECT_EQ(lastDir, "/somewhere") << command;
        EXPECT_EQ(modifiedFlag, 1) << command;
    }
    // The diagram is modified, yet nothing asked to save it: New and Open put that question after
    // a file has been picked, so a cancelled dialog ends the command before it.
    EXPECT_EQ(prompts.records.size(), 3u);  // three file dialogs, no question
    // Exit therefore still asks to save.
    prompts.answers = {Answer::Cancel};
    run("menuExit");
    const auto* prompt = asked("Exit Dialog", "Do you want to save the current file?");
    ASSERT_NE(prompt, nullptr);
    EXPECT_EQ(prompt->buttons, tarvel::Buttons::YesNoCancel);
    EXPECT_EQ(prompt->defaultAnswer, Answer::Yes);
    EXPECT_EQ(prompt->icon, tarvel::Icon::Question);
    // Cancel at the save question ends Exit, so its second question does not follow.
    EXPECT_EQ(asked("Exit Dialog", "Do you really want to exit?"), nullptr);
}

TEST_F(FileCommands, SavePromptOfNewAndOpen) {
    const struct {
        const char* command;
        const char* caption;
        Answer answer;
        bool saved;
        bool replaced;
    } cases[] = {
        {"menuNew", "New File", Answer::Yes, true, true},
        {"menuNew", "New File", Answer::No, false, true},
        {"menuNew", "New File", Answer::Cancel, false, false},
        {"menuOpen", "Open File", Answer::Yes, true, true},
        {"menuOpen", "Open File", Answer::No, false, true},
        {"menuOpen", "Open File", Answer::Cancel, false, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.command) + " " + std::to_string(static_cast<int>(c.answer)));
        // Removes what an earlier case saved. Otherwise the No case of New would find the door.gra
        // that the Yes case before it wrote.
        QFile::remove(dir.filePath("door.gra"));
        namedAndModified(path("door.gra"));
        // The name answers the file dialog and the answer below goes to the save question that
        // follows it; the two queues are separate.
        prompts.files.push_back(path("lamp.gra"));
        prompts.answers = {c.answer};
        run(c.command);
        ASSERT_NE(asked(c.caption, "Do you want to save the current file?"), nullptr);
        EXPECT_EQ(exists(path("door.gra")), c.saved);
        EXPECT_EQ(model().getFileName(), path(c.replaced ? "lamp.gra" : "door.gra"));
        // No case writes lamp.gra, so Open also ends with an empty diagram under that name, just
        // as New does.
        EXPECT_EQ(model().states.empty(), c.replaced);
        EXPECT_EQ(modifiedFlag, c.replaced ? 0 : 1);
        // Just New's status is compared here; the test with paths outside Latin-1 checks the same
        // text after Open.
        if (c.saved && std::string(c.command) == "menuNew") {
            EXPECT_EQ(status(), "Saving File " + path("door.gra") + " ...");
        }
    }
}

TEST_F(FileCommands, CancelInOpensPromptStillMovesLastDir) {
    namedAndModified(path("door.gra"));
    // The picked file lies in another directory than door.gra, so that a move of lastDir can be
    // seen.
    ASSERT_TRUE(QDir(dir.path()).mkdir("other"));
    const std::string picked = path("other/lamp.gra");
    prompts.files.push_back(picked);
    prompts.answers = {Answer::Cancel};
    run("menuOpen");
    EXPECT_EQ(prompts.records[0].caption, "ICT File Open");
    EXPECT_EQ(model().getFileName(), path("door.gra"));
    EXPECT_EQ(model().states.size(), 1u);
    EXPECT_EQ(title(), modifiedTitleFor(path("door.gra")));
    EXPECT_EQ(modifiedFlag, 1);
    // lastDir follows the picked file before the save question is put, and Cancel there does not
    // take it back. A cancelled file dialog, in contrast, leaves lastDir as it was.
    EXPECT_EQ(lastDir, path("other"));
}

TEST_F(FileCommands, YesThenNoInExitSavesAndKeepsRunning) {
    QSignalSpy exited(view.get(), &IctView::exitConfirmed);
    namedAndModified(path("door.gra"));
    // Yes goes to the save question and No to the exit question after it.
    prompts.answers = {Answer::Yes, Answer::No};
    run("menuExit");
    EXPECT_TRUE(exists(path("door.gra")));
    EXPECT_EQ(modifiedFlag, 1);  // Exit does not clear it
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(view->isVisible());
    const auto* really = asked("Exit Dialog", "Do you really want to exit?");
    ASSERT_NE(really, nullptr);
    // Enter alone does not end the program: this question defaults to No, while the save question
    // before it defaults to Yes.
    EXPECT_EQ(really->defaultAnswer, Answer::No);

    prompts.records.clear();
    // The flag is still 1 after the first Exit, so the save question comes again although the file
    // is already written. No skips the save, and Yes then lets exitConfirmed go out for the first
    // time.
    prompts.answers = {Answer::No, Answer::Yes};
    run("menuExit");
    EXPECT_NE(asked("Exit Dialog", "Do you want to save the current file?"), nullptr);
    EXPECT_EQ(exited.count(), 1);
}

TEST_F(FileCommands, SaveOfANamedDiagramShowsNoDialog) {
    namedAndModified(path("door.gra"));
    run("menuSave");
    EXPECT_TRUE(prompts.records.empty());
    // A direct save shows this short text; a save made from the prompt of New or Open shows the
    // path as well.
    EXPECT_EQ(status(), "Saving File:");
    EXPECT_TRUE(exists(path("door.gra")));
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(FileCommands, SaveOfAnUnnamedDiagramAsksForAName) {
    edit();
    prompts.files.push_back(path("lamp.gra"));
    run("menuSave");
    // The file dialog is the single record, so picking a name leads straight to the write with no
    // further question.
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, "IC Type File Save As");
    EXPECT_EQ(model().getFileName(), path("lamp.gra"));
    EXPECT_EQ(title(), titleFor(path("lamp.gra")));
    EXPECT_EQ(lastDir, dir.path().toStdString());
    EXPECT_TRUE(exists(path("lamp.gra")));
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(FileCommands, SaveAsLeavesTheOldFile) {
    namedAndModified(path("door.gra"));
    run("menuSave");
    // Holds the file with one state. The edit below adds a second, so door2.gra has to differ from
    // this text while door.gra must still equal it.
    const std::string before = read(path("door.gra"));
    edit();
    prompts.files.push_back(path("door2.gra"));
    run("menuSaveAs");
    EXPECT_EQ(status(), "File Save As:");
    EXPECT_EQ(read(path("door.gra")), before);
    EXPECT_TRUE(exists(path("door2.gra")));
    EXPECT_NE(read(path("door2.gra")), before);
    EXPECT_EQ(model().getFileName(), path("door2.gra"));
    EXPECT_EQ(title(), titleFor(path("door2.gra")));
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(FileCommands, FailedSaveSaysSoAndKeepsTheFlag) {
    // The parent directory does not exist, so a write here fails. Naming the diagram still works,
    // because New writes nothing.
    const std::string bad = path("no/such/dir/door.gra");
    namedAndModified(bad);
    run("menuSave");
    ASSERT_EQ(prompts.records.size(), 1u);
    const auto& box = prompts.records[0];
    EXPECT_EQ(box.kind, "message");
    EXPECT_EQ(box.caption, "Error");
    EXPECT_NE(box.text.find(bad), std::string::npos) << box.text;
    EXPECT_NE(box.text.find(": "), std::string::npos) << box.text;  // and the reason
    EXPECT_EQ(modifiedFlag, 1);

    // A failed save in a prompt keeps the diagram instead of throwing it away.
    prompts.records.clear();
    prompts.files.push_back(path("lamp.gra"));
    prompts.answers = {Answer::Yes};
    run("menuNew");
    EXPECT_EQ(prompts.records.back().caption, "Error");
    // lamp.gra was picked and Yes given, but the failed save stops New before it replaces the
    // diagram, so the old name, its state and the flag all stay.
    EXPECT_EQ(model().getFileName(), bad);
    EXPECT_EQ(model().states.size(), 1u);
    EXPECT_EQ(modifiedFlag, 1);

    prompts.records.clear();
    // The second Yes is queued for an exit question that must not come: Exit stops at the failed
    // save, and a wrong step past it would show as an emitted signal.
    prompts.answers = {Answer::Yes, Answer::Yes};
    QSignalSpy exited(view.get(), &IctView::exitConfirmed);
    run("menuExit");
    EXPECT_EQ(exited.count(), 0);
    EXPECT_EQ(asked("Exit Dialog", "Do you really want to exit?"), nullptr);
}

TEST_F(FileCommands, OpenOfAMissingFileGivesAnEmptyNamedDiagram) {
    edit();
    prompts.files.push_back(path("missing.gra"));
    run("menuOpen");
    // The one record is the file dialog. The edit brings no save question either, as the diagram
    // had no name.
    EXPECT_EQ(prompts.records.size(), 1u);  // no message
    EXPECT_EQ(status(), "Open ICT File:");
    EXPECT_TRUE(model().states.empty());
    EXPECT_EQ(model().getFileName(), path("missing.gra"));
    EXPECT_EQ(title(), titleFor(path("missing.gra")));
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_TRUE(view->editButtons[0]->isEnabled());
}

TEST_F(FileCommands, OpenOfAFileThatIsThereButCannotBeReadSaysWhy) {
    // A directory stands for any file that exists and cannot be read (as root, permissions
    // do not stop a read).
    ASSERT_TRUE(QDir(dir.path()).mkdir("folder.gra"));
    edit();
    prompts.files.push_back(path("folder.gra"));
    run("menuOpen");
    // The file dialog is the first record and the error box the second.
    ASSERT_EQ(prompts.records.size(), 2u);
    EXPECT_EQ(prompts.records[1].caption, "Error");
    EXPECT_EQ(prompts.records[1].text,
              "Cannot open the file " + path("folder.gra") + ": Is a directory.");
    // Otherwise as for a missing file: an empty diagram under the chosen name.
    EXPECT_TRUE(model().states.empty());
    EXPECT_EQ(model().getFileName(), path("folder.gra"));
    EXPECT_EQ(modifiedFlag, 0);
}

TEST_F(FileCommands, OpenReadsWhatSaveWrote) {
    namedAndModified(path("door.gra"));
    edit();
    // Written straight into the state. 42 differs from the 1 that edit passed for the second
    // state, so finding it after Open shows that the number came from the file.
    model().states[1]->stateId = 42;
    run("menuSave");
    // Going through an empty diagram first makes sure that the states seen after Open are read
    // from disk and not left over in memory.
    prompts.files.push_back(path("blank.gra"));
    run("menuNew");
    ASSERT_TRUE(model().states.empty());
    prompts.files.push_back(path("door.gra"));
    run("menuOpen");
    ASSERT_EQ(model().states.size(), 2u);
    EXPECT_EQ(model().states[1]->stateId, 42);
    EXPECT_EQ(title(), titleFor(path("door.gra")));
}

// A path from the file dialog stays in the file system's encoding: a folder named in Cyrillic
// and a file named in CJK open and save, and the title and status show their characters.
TEST_F(FileCommands, PathsOutsideLatinOneOpenAndSaveAndShowTheirCharacters) {
    // The escapes keep the source in plain ASCII. fromUtf8 relies on the compiler storing them in
    // the literal as UTF-8.
    const QString folder = QString::fromUtf8("\u043f\u0430\u043f\u043a\u0430");
    const QString name = QString::fromUtf8("\u9580.gra");
    // From here on dir is the folder's path and hides the fixture's temporary directory of the
    // same name.
    const std::string dir = path(folder.toStdString().c_str());
    std::filesystem::create_directory(dir);
    const std::string file = dir + "/" + name.toStdString();
    namedAndModified(file);
    // Open another file; Yes in the save prompt saves this one.
    prompts.files.push_back(path("other.gra"));
    prompts.answers = {Answer::Yes};
    run("menuOpen");
    const auto* statusField = view->findChild<QLabel*>("statusField");
    ASSERT_NE(statusField, nullptr);
    EXPECT_EQ(statusField->text(), "Saving File " + QString::fromUtf8(file.c_str()) + " ...");
    EXPECT_TRUE(exists(file));

    prompts.files.push_back(file);
    run("menuOpen");
    // One state proves that the right file was found: a path garbled on the way would count as a
    // missing file, which opens empty and without a message.
    EXPECT_EQ(model().states.size(), 1u);
    EXPECT_EQ(view->windowTitle(), "Tarvel - [ " + QString::fromUtf8(file.c_str()) + " ]");
    for (const auto& r : prompts.records) {
        EXPECT_NE(r.kind, "message") << r.text;
    }
}

TEST_F(FileCommands, WorkingDirectoryIsTheSameAfterEveryCommand) {
    // A directory deeper than the old 198-character limit.
    std::string deep = dir.path().toStdString();
    // Each round adds 29 characters. A start of 20 reaches 252 after eight rounds, which is still
    // too short, and 281 after nine.
    while (deep.size() < 260) {
        deep += "/a_rather_long_directory_name";
    }
    std::filesystem::create_directories(deep);
    // The working directory belongs to the whole process, so later tests would inherit the deep
    // one if it were not put back.
    const auto before = std::filesystem::current_path();
    std::filesystem::current_path(deep);
    const std::string file = deep + "/door.gra";
    // New takes the first name, the null cancels Save As, Save asks for nothing since the diagram
    // is named, and Open takes the last name.
    prompts.files = {file, std::nullopt, file};
    // The first No is for Open's save question, the other two for both questions of Exit. New asks
    // nothing, because the edit before it changed a diagram without a name.
    prompts.answers = {Answer::No, Answer::No, Answer::No};
    for (const char* command : {"menuNew", "menuSaveAs", "menuSave", "menuOpen", "menuExit"}) {
        edit();
        run(command);
        EXPECT_EQ(std::filesystem::current_path().string(), deep) << command;
    }
    // menuSave wrote it; the edits made after that were declined.
    EXPECT_TRUE(exists(file));
    EXPECT_EQ(title(), modifiedTitleFor(file));  // Exit was declined after an edit
    EXPECT_EQ(lastDir, deep);
    // The checks above do not end the test when they fail, so this line is reached after a failed
    // one too.
    std::filesystem::current_path(before);
}

TEST_F(FileCommands, LastDirIsTheChosenDirectoryOrTheWorkingDirectory) {
    const struct {
        std::string chosen;
        std::string lastDir;
    } cases[] = {
        {path("door.gra"), dir.path().toStdString()},
        {dir.path().toStdString(), dir.path().toStdString()},  // an existing directory itself
        {"plain.gra", "."},
        {"/door.gra", "/"},
    };
    for (const auto& c : cases) {
        prompts.files.push_back(c.chosen);
        // New serves here because it writes nothing: "/door.gra" can be chosen without creating a
        // file in the root directory. That row also shows that the root stays "/" and does not
        // become an empty string.
        run("menuNew");
        EXPECT_EQ(lastDir, c.lastDir) << c.chosen;
    }
}

}  // namespace
