#include "app/projectactions.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QFile>
#include <QPointer>
#include <QProgressDialog>
#include <QTimer>
#include <filesystem>
#include <system_error>

#include "app/commandwindow.h"
#include "app/compileinputdlg.h"
#include "app/projectfiledlg.h"
#include "app/projecttexts.h"
#include "app/simulationsetup.h"
#include "editor/textbrowse.h"
#include "model/objectpool.h"
#include "platform/latin1.h"
#include "platform/launcher.h"
#include "platform/modal.h"
#include "project/paths.h"
#include "project/projectexport.h"
#include "project/projectsettings.h"
#include "project/prompts.h"

namespace fs = std::filesystem;

namespace {

constexpr int pollMilliseconds = 100;

// The directory D of the settings (a stored text) as an absolute path, taken relative to the
// working directory the command started in.
fs::path absoluteDir(const fs::path& callerDir, const std::string& dir) {
    return (callerDir / tarvel::storedPath(dir)).lexically_normal();
}

enum class WaitEnd { Finished, Cancelled, Closed };

// Waits until marker exists, keeping the application usable: a local event loop woken by a
// timer, and a progress window whose Cancel ends the wait. Closed: the loop was ended from
// outside (the application is quitting) or the window went with its parent, which may be gone.
WaitEnd waitForMarker(const fs::path& marker, QWidget* parent) {
    std::error_code ec;
    if (fs::exists(marker, ec)) {
        return WaitEnd::Finished;
    }
    QEventLoop loop;
    WaitEnd end = WaitEnd::Closed;
    QPointer<QProgressDialog> progress = new QProgressDialog(waitText, "Cancel", 0, 0, parent);
    progress->setWindowTitle(waitTitle);
    progress->setWindowModality(Qt::NonModal);
    progress->setMinimumDuration(0);
    progress->setAutoClose(false);
    progress->setAutoReset(false);
    QObject::connect(progress, &QProgressDialog::canceled, &loop, [&] {
        end = WaitEnd::Cancelled;
        loop.quit();
    });
    bool waiting = true;
    QObject::connect(progress, &QObject::destroyed, &loop, [&] {
        if (waiting) {
            loop.quit();  // the main window was destroyed under the wait
        }
    });
    QTimer timer;
    timer.setInterval(pollMilliseconds);
    QObject::connect(&timer, &QTimer::timeout, &loop, [&] {
        std::error_code e;
        if (fs::exists(marker, e)) {
            end = WaitEnd::Finished;
            loop.quit();
        }
    });
    timer.start();
    progress->show();
    loop.exec();
    waiting = false;
    timer.stop();
    delete progress.data();
    return end;
}

bool simulationRunning = false;

// The settings of ./tvl.ini; false after an "Error" box when the file is there but cannot be
// read, so that no command runs on defaults the user did not choose.
bool readSettings(SimulationSettings& settings) {
    std::string error;
    if (readSimulationSettings(settings, error)) {
        return true;
    }
    tarvel::prompts().message("Error", error, tarvel::Icon::Error);
    return false;
}

// A missing IC manager whose file name is aic (the default ".\aic") is run as the reference IC
// manager installed beside the editor, so that Simulate works out of the box. A program that
// exists is always run as named.
std::string icManagerToRun(const std::string& icManager, const fs::path& runDir,
                           const fs::path& callerDir) {
    const std::vector<std::string> words = tarvel::splitCommandLine(icManager);
    if (words.size() != 1 || tarvel::fileNamePart(words.front()) != "aic" ||
        !tarvel::resolveProgram(words.front(), runDir.string(), callerDir.string()).empty()) {
        return icManager;
    }
    const fs::path reference =
        fs::path(QCoreApplication::applicationDirPath().toStdString()) / "aic";
    std::error_code ec;
    if (!fs::is_regular_file(reference, ec)) {
        return icManager;
    }
    return "\"" + reference.string() + "\"";  // quoted: the editor's path may hold blanks
}

}  // namespace

int runExportCommand(const CommandWindow& window) {
    if (window.savePrompt && !window.savePrompt(exportCaption)) {
        return 0;
    }
    exportProjectFiles();
    tarvel::ObjectPool::releaseUnused();  // the project's diagrams, loaded and freed
    return 1;
}

int runCompileCommand(const CommandWindow& window) {
    SimulationSettings settings;
    if (!readSettings(settings)) {
        return 0;
    }
    const std::string inputDir = icManagerDirectory(settings);
    std::optional<int> result =
        runCompileInput(window.widget, tarvel::storedPath(tarvel::formedPath(inputDir, "ic.dat")));
    if (!result || *result == CompileInputDlg::Cancelled) {
        return 0;
    }
    if (window.showStatus) {
        window.showStatus("Compile IC manager...");
    }
    if (!readSettings(settings)) {
        return 0;
    }
    const std::string dir = icManagerDirectory(settings);
    std::error_code ec;
    const fs::path callerDir = fs::current_path(ec);
    // Its result is not examined: the hand-over box is shown all the same.
    tarvel::startCommand("icc.pif ic.dat", absoluteDir(callerDir, dir).string(),
                         callerDir.string());
    tarvel::prompts().message("Notice", noticeText(tarvel::latin1ToUtf8(dir)),
                              tarvel::Icon::Information);
    return 1;
}

int runSimulateCommand(const CommandWindow& window) {
    if (simulationRunning) {
        // A second run would delete the first one's files while it still waits for them.
        tarvel::prompts().message("Error", stillRunningText, tarvel::Icon::Error);
        return 0;
    }
    if (window.showStatus) {
        window.showStatus("Execute an IC manager...");
    }
    SimulationSettings settings;
    if (!readSettings(settings)) {
        return 0;
    }
    const std::string dir = icManagerDirectory(settings);
    std::error_code ec;
    const fs::path callerDir = fs::current_path(ec);
    const fs::path runDir = absoluteDir(callerDir, dir);
    // The settings name files: the launcher gets their words in the file system's encoding.
    const std::string commandLine =
        icManagerToRun(tarvel::latin1ToUtf8(settings.icManager), runDir, callerDir) + " " +
        tarvel::latin1ToUtf8(settings.messageFile) + " tmpfile";

    // The working directory stays where it is while the application is in use during the wait;
    // only the names below lie in the IC manager directory.
    const fs::path output = runDir / "tmpfile";
    const fs::path marker = runDir / "_end";
    fs::remove(output, ec);
    fs::remove(marker, ec);
    if (fs::exists(marker, ec)) {
        // A stale marker would end the wait at once and show the last run's output.
        tarvel::prompts().message("Error", "Cannot delete the file " + marker.string() + ".",
                                  tarvel::Icon::Error);
        return 0;
    }
    // A group of its own: a cancelled run is stopped with everything it started, so that its
    // late "_end" cannot end the next run's wait with this run's output.
    const long manager =
        tarvel::startCommandGroup(commandLine, runDir.string(), callerDir.string());
    if (manager == 0) {
        const std::vector<std::string> words = tarvel::splitCommandLine(settings.icManager);
        std::string where = runDir.lexically_normal().string();
        if (where.size() > 1 && where.back() == '/') {
            where.pop_back();
        }
        tarvel::prompts().message(
            "Error",
            executeErrorText + std::string("\n") +
                notStartedText(words.empty() ? std::string() : words.front(),
                               tarvel::fromQString(QFile::decodeName(where.c_str()))),
            tarvel::Icon::Error);
        return 0;
    }

    QPointer<QWidget> parent = window.widget;
    simulationRunning = true;
    WaitEnd end = waitForMarker(marker, window.widget);
    simulationRunning = false;
    if (end != WaitEnd::Finished) {
        // Cancel, or the application ends (Exit) while the run still waits.
        tarvel::stopCommandGroup(manager);
        if (end == WaitEnd::Cancelled && window.showStatus && (!window.widget || parent)) {
            window.showStatus(cancelledText);
        }
        return 0;
    }
    tarvel::commandGroupRunning(manager);  // reaps it when it has ended already
    if (window.widget && !parent) {
        return 0;
    }
    if (window.showRun) {
        window.showRun(output.string());
    }
    // The browser shows the file under its own name, as read in the IC manager directory.
    tarvel::ScopedWorkingDirectory inRunDir(runDir.string());
    TextBrowse browse(parent, inRunDir.changed() ? std::string("tmpfile") : output.string());
    return 1;
}

int runOpenRunCommand(const CommandWindow& window) {
    const std::string dir = icManagerDirectory(readSimulationSettings());
    std::optional<std::string> path = tarvel::prompts().chooseFile("Open Run", dir, "tmpfile", "*");
    if (!path) {
        return 0;
    }
    // The dialog's name is Latin-1; the dock opens it in the file system's encoding.
    if (!window.showRun || !window.showRun(tarvel::latin1ToUtf8(*path))) {
        TextBrowse browse(window.widget, *path);
    }
    return 1;
}

int runProjectFileDialog(QWidget* parent) {
    ProjectFileDlg dialog(parent);
    if (!dialog.loaded()) {
        return 0;
    }
    tarvel::runModal(dialog);
    return 1;
}

int runSimulationSetup(QWidget* parent) {
    SimulationSetup dialog(parent);
    if (!dialog.loaded()) {
        return 0;
    }
    tarvel::runModal(dialog);
    return 1;
}
