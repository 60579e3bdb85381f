// The editor as a desktop program: its command line, the title while a change is unsaved,
// Recent Files and the window's place kept in the user's settings, a dropped diagram, readable
// names for the buttons, and where the resource file is looked for.
#include <QAccessible>
#include <QDir>
#include <QDropEvent>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QProcess>
#include <QSettings>
#include <QStatusBar>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>
#include <filesystem>

#include "app/startoptions.h"
#include "app/usersettings.h"
#include "mainwindowfixture.h"
#include "platform/modal.h"
#include "project/paths.h"
#include "tarvel/version.h"

namespace {

using tarvel::Answer;
using Action = tarvel::StartOptions::Action;

// A saved diagram with the given number of states.
void writeDiagram(const std::string& file, int states) {
    // States are numbered from 0 and set 60 apart on one row, so three of them stand at x 40, 100
    // and 160.
    IctModel m;
    for (int i = 0; i < states; ++i) {
        m.addState(std::make_unique<State>(static_cast<int16_t>(i), 40 + 60 * i, 50));
    }
    m.setFileName(file);
    // In a helper, ASSERT_TRUE returns from the helper alone; the calling test is marked as failed
    // but goes on, without the file it wanted.
    ASSERT_TRUE(m.saveToFile()) << file;
}

struct ProgramRun {
    int status;
    std::string out;
    std::string err;
};

// Blocks until the program ends or the wait runs out, then hands back the exit code and both
// output streams. The arguments go as a list without a shell, so they need no quoting, and the
// program inherits the test's environment. The check is EXPECT because ASSERT cannot be used in a
// function that returns a value.
ProgramRun runProgram(const QString& name, const QStringList& args) {
    QProcess p;
    p.start(testsupport::buildDir() + "/" + name, args);
    EXPECT_TRUE(p.waitForFinished(testsupport::waitMilliseconds)) << name.toStdString();
    return {p.exitCode(), p.readAllStandardOutput().toStdString(),
            p.readAllStandardError().toStdString()};
}

TEST(StartOptions, CommandLines) {
    const struct {
        const char* name;
        std::vector<std::string> args;
        Action action;
        std::string file;
    } cases[] = {
        {"nothing runs as before", {}, Action::Run, ""},
        {"one diagram", {"door.gra"}, Action::Run, "door.gra"},
        {"help", {"--help"}, Action::Help, ""},
        {"short help", {"-h"}, Action::Help, ""},
        {"version", {"--version"}, Action::Version, ""},
        {"help wins over a file", {"door.gra", "--help"}, Action::Help, ""},
        {"unknown option", {"--frobnicate"}, Action::Wrong, ""},
        {"two files", {"door.gra", "lamp.gra"}, Action::Wrong, ""},
        {"empty name", {""}, Action::Wrong, ""},
        {"a lone dash is a file name", {"-"}, Action::Run, "-"},
    };
    for (const auto& c : cases) {
        const tarvel::StartOptions o = tarvel::parseStartOptions(c.args);
        EXPECT_EQ(o.action, c.action) << c.name;
        EXPECT_EQ(o.file, c.file) << c.name;
        // The error text must be set exactly when the action is Wrong: "--frobnicate" gives one,
        // while "door.gra --help" gives Help with no error and, by the check above, no file name
        // either.
        EXPECT_EQ(o.error.empty(), c.action != Action::Wrong) << c.name;
    }
}

TEST(StartOptions, HelpAndVersionPrintAndExitWithoutAWindow) {
    for (const char* program : {"tarvel", "tarvel-cli"}) {
        const ProgramRun version = runProgram(program, {"--version"});
        EXPECT_EQ(version.status, 0) << program;
        EXPECT_EQ(version.out, std::string(program) + " " + TARVEL_VERSION + "\n");
    }
    const ProgramRun help = runProgram("tarvel", {"--help"});
    EXPECT_EQ(help.status, 0);
    // rfind with position 0 can match at the very start alone, so this is a prefix test and the
    // rest of the help text may change freely.
    EXPECT_EQ(help.out.rfind("Usage: tarvel [FILE.gra]\n", 0), 0u) << help.out;
    const ProgramRun wrong = runProgram("tarvel", {"--frobnicate"});
    // A wrong command line ends with 2 and a file that cannot be reached with 1, so a calling
    // script can tell them apart. The message belongs on stderr and stdout stays empty.
    EXPECT_EQ(wrong.status, 2);
    EXPECT_NE(wrong.err.find("unknown option --frobnicate"), std::string::npos) << wrong.err;
    EXPECT_TRUE(wrong.out.empty());
}

TEST(StartOptions, AFileThatCannotBeReachedIsSaid) {
    QTemporaryDir dir;
    const ProgramRun run =
        runProgram("tarvel", {"-platform", "offscreen", dir.filePath("no/such/dir/door.gra")});
    EXPECT_EQ(run.status, 1);
    EXPECT_NE(run.err.find("cannot open the directory"), std::string::npos) << run.err;
}

// The real program, started as a file manager would start it, opens the named file: it works
// in the file's directory and records the file under Recent Files, which only an open of an
// existing file in a window built from the resource file does. Both are read from outside the
// process, so the program needs no hook; the in-process test below checks the rest of the open.
// The program is also run from copies laid out as an install and as a lone binary, each
// finding its resource file in another place, and once without it, which it says.
TEST(StartOptions, TheProgramStartedWithADiagramOpensIt) {
    const QString built = testsupport::buildDir();
    const struct {
        const char* name;
        const char* program;       // under the layout's root; empty: the built one
        const char* resourceFile;  // under the root; null: none
    } layouts[] = {
        {"built: beside the program", "", ""},
        {"installed: in ../share/tarvel", "bin/tarvel", "share/tarvel/ictype.vrf"},
        {"a lone program: in the file's directory", "bin/tarvel", "project/ictype.vrf"},
        {"a lone program without it", "bin/tarvel", nullptr},
    };
    for (const auto& layout : layouts) {
        // Both folders are new for every layout, so an entry that an earlier run left under Recent
        // Files cannot pass for this one's.
        QTemporaryDir dir, config;
        ASSERT_TRUE(QDir(dir.path()).mkpath("project"));
        const std::string file = dir.filePath("project/door.gra").toStdString();
        writeDiagram(file, 3);
        QString program = built + "/tarvel";
        if (*layout.program) {
            program = dir.filePath(layout.program);
            // QFile::copy does not create folders, so the target's folder has to be made first.
            // The copy keeps the permissions of the built program and can therefore be started.
            ASSERT_TRUE(QDir().mkpath(QFileInfo(program).path()));
            ASSERT_TRUE(QFile::copy(built + "/tarvel", program));
        }
        // Null and the empty string both copy nothing but mean different things: with "" the built
        // program already has the file beside it, with null the program is expected to miss it.
        // The checks at the end of the loop depend on that difference.
        if (layout.resourceFile && *layout.resourceFile) {
            const QString vrf = dir.filePath(layout.resourceFile);
            ASSERT_TRUE(QDir().mkpath(QFileInfo(vrf).path()));
            ASSERT_TRUE(QFile::copy(built + "/ictype.vrf", vrf));
        }

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // Sends the program's settings to the temporary folder, where they can be read below and
        // where the settings of whoever runs the tests stay untouched.
        env.insert("XDG_CONFIG_HOME", config.path());
        env.insert("QT_QPA_PLATFORM", "offscreen");
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir.path());
        p.start(program, {"project/door.gra"});  // relative to where it starts
        ASSERT_TRUE(p.waitForStarted(testsupport::waitMilliseconds)) << layout.name;
        // The link is named by process id, which QProcess reports as 0 once the program has ended,
        // so the path is built while it runs. The /proc folder ties this test to Linux.
        const std::filesystem::path cwdLink = "/proc/" + std::to_string(p.processId()) + "/cwd";

        const QString confPath = config.filePath("Tarvel/tarvel.conf");
        const std::string missing = "tarvel: ictype.vrf not found; looked in ";
        QStringList recent;
        std::string err;
        std::error_code ec;
        std::filesystem::path cwd;
        for (int waited = 0; waited < testsupport::waitMilliseconds; waited += 50) {
            // This wait is also the pause of the polling loop: it returns false after 50 ms while
            // the program runs, and true at once if it has ended, which the check on running below
            // then reports.
            if (p.waitForFinished(50)) {
                break;  // it must keep running
            }
            err += p.readAllStandardError().toStdString();
            // A new QSettings in every round picks up what the other process has written since the
            // last one. A file that does not exist yet simply gives an empty list.
            recent = QSettings(confPath, QSettings::IniFormat).value("recentFiles").toStringList();
            // Without a resource file the list stays empty, so the message on stderr has to end
            // the wait. It is searched for in all the text gathered so far, since it may arrive in
            // pieces.
            if (!recent.isEmpty() || (!layout.resourceFile && err.find(missing) != err.npos)) {
                break;
            }
        }
        // Where it works is read once it has done what was waited for: read before, in the
        // same round, it could still be the directory it started in.
        cwd = std::filesystem::read_symlink(cwdLink, ec);
        // The state is taken before the kill, as is the link above, which vanishes with the
        // process. With the error code passed in, a failed read gives an empty path instead of
        // throwing, and the comparison below fails.
        const bool running = p.state() == QProcess::Running;
        p.kill();
        p.waitForFinished(testsupport::waitMilliseconds);
        err += p.readAllStandardError().toStdString();
        ASSERT_TRUE(running) << layout.name << ": status " << p.exitCode() << ": " << err;
        // The kernel reports the directory with symbolic links resolved, so the temporary folder
        // must be resolved too before the two are compared.
        const std::filesystem::path root = std::filesystem::canonical(dir.path().toStdString());
        EXPECT_EQ(cwd, root / "project") << layout.name;
        if (layout.resourceFile) {
            EXPECT_EQ(recent.join(" | ").toStdString(), file) << layout.name << ": " << err;
        } else {
            // The window stays empty and opens nothing; stderr names the three places.
            EXPECT_TRUE(recent.isEmpty()) << layout.name;
            // The order matters: the file's directory, then the program's own, then the share
            // folder next to it. For bin/tarvel that last one is share/tarvel under the same root.
            const std::string where = missing + (root / "project").string() + ", " +
                                      (root / "bin").string() + ", " +
                                      (root / "share/tarvel").string() + "\n";
            EXPECT_NE(err.find(where), err.npos) << err;
        }
    }
}

class Desktop : public MainWindowTest {
protected:
    // Looked up by name on each call because some tests replace the view, and a stored pointer
    // would then dangle.
    QMenu* recentMenu() const { return view->findChild<QMenu*>("recentMenu"); }
    QStringList recentItems() const {
        QStringList texts;
        for (QAction* a : recentMenu()->actions()) {
            if (!a->isSeparator() && a->objectName() != "clearRecentFiles") {
                texts << a->text();
            }
        }
        return texts;
    }
    // Plays both halves of a drag. The drop is sent only after an expected acceptance, since a
    // widget that refuses the enter event gets no drop.
    void drop(const QList<QUrl>& urls, bool expectAccepted) {
        QMimeData data;
        data.setUrls(urls);
        QDragEnterEvent enter(QPoint(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                              Qt::NoModifier);
        QApplication::sendEvent(view.get(), &enter);
        EXPECT_EQ(enter.isAccepted(), expectAccepted);
        if (expectAccepted) {
            QDropEvent dropped(QPointF(100, 100), Qt::CopyAction, &data, Qt::LeftButton,
                               Qt::NoModifier);
            QApplication::sendEvent(view.get(), &dropped);
        }
    }
};

TEST_F(Desktop, OpeningFromTheCommandLineEntersTheFilesDirectoryAndOpensIt) {
    ASSERT_TRUE(QDir(dir.path()).mkdir("project"));
    const std::string file = path("project/door.gra");
    writeDiagram(file, 3);
    // The working directory belongs to the whole process and is changed twice below, so the guard
    // must exist before the first change.
    tarvel::ScopedWorkingDirectory restore;
    std::filesystem::current_path(dir.path().toStdString());

    std::string error;
    const std::string opened = tarvel::enterFileDirectory("project/door.gra", error);
    // A relative name goes in and the full path comes out. After the move into project,
    // "project/door.gra" would no longer lead to the file.
    ASSERT_EQ(opened, file) << error;
    EXPECT_EQ(std::filesystem::current_path().string(), path("project"));
    EXPECT_EQ(view->openPath(opened), 1);
    EXPECT_EQ(model().getFileName(), file);
    EXPECT_EQ(model().states.size(), 3u);
    EXPECT_EQ(view->windowTitle().toStdString(), "Tarvel - [ " + file + " ]");
    EXPECT_TRUE(view->editButtons[0]->isEnabled());
    EXPECT_EQ(lastDir, path("project"));
    EXPECT_TRUE(prompts.records.empty());  // no dialog, no box

    EXPECT_TRUE(tarvel::enterFileDirectory(path("project"), error).empty());
    EXPECT_NE(error.find("is a directory"), std::string::npos) << error;
}

TEST_F(Desktop, TitleShowsAnUnsavedChangeAndLosesItOnSave) {
    prompts.files.push_back(path("door.gra"));
    menuItem("menuNew")->trigger();
    const std::string clean = "Tarvel - [ " + path("door.gra") + " ]";
    EXPECT_EQ(view->windowTitle().toStdString(), clean);
    view->canvas->document().addState(1, {50, 50});
    EXPECT_EQ(view->windowTitle().toStdString(), clean + " *");
    menuItem("menuSave")->trigger();
    EXPECT_EQ(modifiedFlag, 0);
    EXPECT_EQ(view->windowTitle().toStdString(), clean);
}

TEST_F(Desktop, RecentFilesKeepTheLastEightNewestFirstAndClear) {
    ASSERT_NE(recentMenu(), nullptr);
    std::vector<std::string> files;
    for (int i = 0; i < 10; ++i) {
        files.push_back(path(("d" + std::to_string(i) + ".gra").c_str()));
        writeDiagram(files.back(), 1);
        prompts.files.push_back(files.back());
        menuItem("menuOpen")->trigger();
    }
    // Opening one again moves it to the top instead of listing it twice.
    prompts.files.push_back(files[5]);
    menuItem("menuOpen")->trigger();
    const QStringList items = recentItems();
    ASSERT_EQ(items.size(), IctView::maxRecentFiles);
    // Opening d0 to d9 leaves d9 down to d2, as d0 and d1 fall off the end. Opening d5 again gives
    // d5, d9, d8, d7, d6, d4, d3, d2, hence d4 at index 5 and d2 at index 7. The number in front
    // is the place in the list, with its digit as the menu mnemonic.
    EXPECT_EQ(items[0].toStdString(), "&1 " + files[5]);
    EXPECT_EQ(items[1].toStdString(), "&2 " + files[9]);
    EXPECT_EQ(items[5].toStdString(), "&6 " + files[4]);
    EXPECT_EQ(items[7].toStdString(), "&8 " + files[2]);

    // Kept for the next run, in the user's settings and never in the project's files.
    view.reset();
    // The old window is destroyed first; make_unique alone would build the second while the first
    // still existed.
    view = std::make_unique<IctView>();
    EXPECT_EQ(recentItems(), items);
    const QString conf = qEnvironmentVariable("XDG_CONFIG_HOME") + "/Tarvel/tarvel.conf";
    EXPECT_TRUE(QFile::exists(conf)) << conf.toStdString();
    EXPECT_EQ(tarvel::userSettings()->fileName(), conf);
    EXPECT_FALSE(QFile::exists(dir.filePath("tvl.ini")));

    // A recent item opens its file as Open does, with Open's prompt.
    modifiedFlag = 0;
    // Index 2 is d8 in the order above, and opening it moves it to the top.
    recentMenu()->actions()[2]->trigger();
    EXPECT_EQ(model().getFileName(), files[8]);

    // One that has gone away says so and leaves the list.
    ASSERT_TRUE(QFile::remove(QString::fromStdString(files[9])));
    for (QAction* a : recentMenu()->actions()) {
        // Matched by the end of the text, because the number in front changed when d8 moved up.
        // The loop stops after the trigger, which changes the menu whose actions are being walked.
        if (a->text().endsWith(QString::fromStdString(files[9]))) {
            a->trigger();
            break;
        }
    }
    ASSERT_FALSE(prompts.records.empty());
    EXPECT_EQ(prompts.records.back().caption, "Error");
    EXPECT_EQ(prompts.records.back().text, "The file " + files[9] + " no longer exists.");
    EXPECT_EQ(model().getFileName(), files[8]);
    EXPECT_FALSE(view->recentFiles().contains(QString::fromStdString(files[9])));

    QAction* clear = view->findChild<QAction*>("clearRecentFiles");
    ASSERT_NE(clear, nullptr);
    clear->trigger();
    EXPECT_TRUE(recentItems().isEmpty());
    EXPECT_TRUE(view->recentFiles().isEmpty());
    // Looked up again instead of using the earlier pointer, as the menu's actions may have been
    // made anew when the list was cleared.
    EXPECT_FALSE(view->findChild<QAction*>("clearRecentFiles")->isEnabled());
}

TEST_F(Desktop, WindowGeometryIsRestoredOnTheNextRun) {
    view->setGeometry(120, 90, 700, 500);
    // Answers the question asked on exit, so that the window really closes before the next one is
    // built. The size is then compared, the position is not.
    prompts.answers = {Answer::Yes};
    menuItem("menuExit")->trigger();
    view.reset();
    view = std::make_unique<IctView>();
    EXPECT_EQ(view->size(), QSize(700, 500));
}

TEST_F(Desktop, ADroppedDiagramOpensWithThePromptOfOpen) {
    const std::string lamp = path("lamp.gra");
    writeDiagram(lamp, 2);
    prompts.files.push_back(path("door.gra"));
    menuItem("menuNew")->trigger();
    view->canvas->document().addState(1, {50, 50});
    prompts.records.clear();

    // Three drops are refused at the enter event: a file that is not a .gra, an address that is
    // not local, and two files at once, even though both name a good diagram.
    drop({QUrl::fromLocalFile(dir.filePath("notes.txt"))}, false);
    drop({QUrl(QStringLiteral("https://example.org/lamp.gra"))}, false);
    drop({QUrl::fromLocalFile(QString::fromStdString(lamp)),
          QUrl::fromLocalFile(QString::fromStdString(lamp))},
         false);

    prompts.answers = {Answer::Cancel};
    drop({QUrl::fromLocalFile(QString::fromStdString(lamp))}, true);
    ASSERT_EQ(prompts.records.size(), 1u);
    EXPECT_EQ(prompts.records[0].caption, "Open File");
    EXPECT_EQ(model().getFileName(), path("door.gra"));  // cancelled: nothing lost

    // No gives up the unsaved state and goes on with the open, so the two states of lamp.gra
    // replace the diagram and the flag is clear.
    prompts.answers = {Answer::No};
    drop({QUrl::fromLocalFile(QString::fromStdString(lamp))}, true);
    EXPECT_EQ(model().getFileName(), lamp);
    EXPECT_EQ(model().states.size(), 2u);
    EXPECT_EQ(modifiedFlag, 0);
}

// A bar too short for its buttons hides the last ones behind an extension arrow; at the size
// the window starts with every button must be there to press.
TEST_F(Desktop, EveryToolButtonIsShownAtTheStartSize) {
    EXPECT_EQ(view->size(), QSize(IctView::startWidth, IctView::startHeight));
    for (QToolBar* bar : {view->commandBar, view->editBar}) {
        for (QAction* action : bar->actions()) {
            QWidget* button = bar->widgetForAction(action);
            ASSERT_NE(button, nullptr) << action->objectName().toStdString();
            EXPECT_TRUE(button->isVisible()) << action->objectName().toStdString();
            // Both rectangles are in the bar's coordinates. A button that is visible but cut off
            // at the bar's edge fails here, which the check above would let through.
            EXPECT_TRUE(bar->rect().contains(button->geometry()))
                << action->objectName().toStdString();
        }
    }
}

TEST_F(Desktop, ButtonsHaveReadableAccessibleNamesAndKeepTheirObjectNames) {
    const struct {
        const char* objectName;
        const char* accessible;
    } cases[] = {
        {"StateS", "Simulate"},        {"Xin", "Export Project"},
        {"State", "Add State"},        {"TConnect", "Connect States with Turning Points"},
        {"ActionList", "Action List"},
    };
    for (const auto& c : cases) {
        QAction* action = button(c.objectName);
        ASSERT_NE(action, nullptr) << c.objectName;
        QWidget* widget = nullptr;
        for (QToolBar* bar : {view->commandBar, view->editBar}) {
            // widgetForAction gives null for an action that is not on that bar, so the first bar
            // that has the button supplies the widget.
            widget = widget ? widget : bar->widgetForAction(action);
        }
        ASSERT_NE(widget, nullptr) << c.objectName;
        EXPECT_EQ(widget->accessibleName(), c.accessible);
        // Asks through the interface that screen readers use, so the name is checked as they would
        // receive it and not just as a property of the widget.
        QAccessibleInterface* a = QAccessible::queryAccessibleInterface(widget);
        ASSERT_NE(a, nullptr);
        EXPECT_EQ(a->text(QAccessible::Name), c.accessible);
    }
    EXPECT_EQ(view->canvas->accessibleName(), "Diagram");
}

TEST(DesktopResources, TheInstalledShareFolderIsLookedInLast) {
    // An empty list brings back the default places, which are what this test checks.
    tarvel::setResourceSearchDirs({});
    const QStringList dirs = tarvel::resourceSearchDirs();
    ASSERT_EQ(dirs.size(), 3);
    EXPECT_EQ(dirs[0], QDir::currentPath());
    EXPECT_EQ(dirs[1], QCoreApplication::applicationDirPath());
    // cleanPath folds the ".." away as text: a program in /opt/bin gives /opt/share/tarvel.
    EXPECT_EQ(dirs[2],
              QDir::cleanPath(QCoreApplication::applicationDirPath() + "/../share/tarvel"));
}

TEST(DesktopResources, AMissingResourceFileIsSaidInTheStatusBar) {
    QTemporaryDir empty;
    tarvel::setResourceSearchDirs({empty.path()});
    tarvel::ScopedScriptedPrompts prompts;
    {
        IctView view;
        // The view's own status bar is not built without the resource file, so the message goes to
        // a plain QStatusBar that has to be found by its type.
        EXPECT_EQ(view.statusBar, nullptr);
        QStatusBar* bar = view.findChild<QStatusBar*>();
        ASSERT_NE(bar, nullptr);
        EXPECT_EQ(bar->currentMessage(), "ictype.vrf not found; looked in " + empty.path());
        prompts.answers = {Answer::Yes};
        view.close();
    }
    // The search list outlives the test, so the defaults are put back for the tests that follow,
    // after the window has gone out of scope.
    tarvel::setResourceSearchDirs({});
}

}  // namespace
