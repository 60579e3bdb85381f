// No diagram is lost through the main window: when a save cannot be written (the file is
// read-only, the disk fills up part-way, also while a hard-linked file is written in place, the
// directory is a plain file) every way of saving — Save, and Yes in the save prompt of New, Open,
// Exit and closing the window — tells the user in an "Error" box naming the file and the reason,
// keeps the previous file byte for byte with no temporary left beside it, keeps the diagram and
// its name in the window with the modified flag set, and never goes on to discard the diagram or
// end the program. Once the cause is gone a plain Save writes it. A writable file in a read-only
// directory is no failure: it is written in place and the command goes on.
#include <QElapsedTimer>
#include <QProcess>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>

#include <grp.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include "mainwindowfixture.h"

extern char** environ;

namespace {

using tarvel::Answer;
namespace fs = std::filesystem;

enum class Failure { ReadOnlyDirectory, ReadOnlyFile, DiskFull, DiskFullInPlace, DirectoryIsAFile };
enum class Command { Save, NewYes, OpenYes, ExitYes, CloseYes };

struct Case {
    Failure failure;
    Command command;
};

std::string name(Failure f) {
    switch (f) {
        case Failure::ReadOnlyDirectory:
            return "ReadOnlyDirectory";
        case Failure::ReadOnlyFile:
            return "ReadOnlyFile";
        case Failure::DiskFull:
            return "DiskFull";
        case Failure::DiskFullInPlace:
            return "DiskFullInPlace";
        case Failure::DirectoryIsAFile:
            return "DirectoryIsAFile";
    }
    return "?";
}

std::string name(Command c) {
    switch (c) {
        case Command::Save:
            return "Save";
        case Command::NewYes:
            return "YesInNew";
        case Command::OpenYes:
            return "YesInOpen";
        case Command::ExitYes:
            return "YesInExit";
        case Command::CloseYes:
            return "YesWhenClosing";
    }
    return "?";
}

std::string readBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

std::vector<std::string> namesIn(const std::string& dir) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) {
        names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
}

constexpr int cannotRunUnprivileged = 77;
constexpr const char* reportFdVariable = "TARVEL_UNPRIVILEGED_REPORT_FD";

// Root writes into any directory, so the read-only cases run in a copy of this test program
// started as an unprivileged user; it runs only the current test and, when the test's body ran
// to its end there, says so through a pipe (so a copy that selected no test does not pass).
// Answers the copy's exit status, 1 when the body did not finish, or cannotRunUnprivileged when
// the program cannot be started that way.
int runThisTestUnprivileged() {
    const ::testing::TestInfo* info = ::testing::UnitTest::GetInstance()->current_test_info();
    const std::string filter =
        std::string("--gtest_filter=") + info->test_suite_name() + "." + info->name();
    std::error_code ec;
    const std::string self = fs::read_symlink("/proc/self/exe", ec).string();
    int report[2];
    if (ec || ::pipe(report) != 0) {
        return cannotRunUnprivileged;
    }
    std::vector<std::string> args = {self, filter};
    std::vector<std::string> env = {std::string(reportFdVariable) + "=" +
                                    std::to_string(report[1])};
    for (char** e = environ; *e; ++e) {
        env.emplace_back(*e);
    }
    auto pointers = [](std::vector<std::string>& texts) {
        std::vector<char*> out;
        for (std::string& t : texts) {
            out.push_back(t.data());
        }
        out.push_back(nullptr);
        return out;
    };
    std::vector<char*> argv = pointers(args);
    std::vector<char*> envp = pointers(env);

    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(report[0]);
        const gid_t nogroup = 65534;
        if (::setgroups(0, nullptr) != 0 || ::setgid(nogroup) != 0 || ::setuid(65534) != 0 ||
            ::access(self.c_str(), X_OK) != 0) {
            ::_exit(cannotRunUnprivileged);
        }
        ::execve(self.c_str(), argv.data(), envp.data());
        ::_exit(cannotRunUnprivileged);
    }
    ::close(report[1]);
    char finished = 0;
    const bool said = pid > 0 && ::read(report[0], &finished, 1) == 1;
    ::close(report[0]);
    int status = 0;
    if (pid < 0 || ::waitpid(pid, &status, 0) != pid) {
        return cannotRunUnprivileged;
    }
    const int code = WIFEXITED(status) ? WEXITSTATUS(status) : 128 + WTERMSIG(status);
    return code == 0 && !said ? 1 : code;
}

// In the unprivileged copy: tells the starting test that the body ran to its end.
void reportFinished() {
    if (const char* fd = std::getenv(reportFdVariable)) {
        const char done = 1;
        [[maybe_unused]] ssize_t n = ::write(std::atoi(fd), &done, 1);
    }
}

// Every write to a file beyond the limit fails, as on a full disk, while the object lives.
class FullDisk {
public:
    explicit FullDisk(rlim_t bytes) {
        oldHandler = ::signal(SIGXFSZ, SIG_IGN);
        ::getrlimit(RLIMIT_FSIZE, &old);
        struct rlimit limit = old;
        limit.rlim_cur = bytes;
        armed = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FullDisk() {
        ::setrlimit(RLIMIT_FSIZE, &old);
        ::signal(SIGXFSZ, oldHandler);
    }
    bool armed = false;

private:
    struct rlimit old {};
    sighandler_t oldHandler = SIG_DFL;
};

void PrintTo(const Case& c, std::ostream* out) {
    *out << name(c.failure) << " " << name(c.command);
}

class NoLostDiagram : public MainWindowTest, public ::testing::WithParamInterface<Case> {
protected:
    void TearDown() override {
        ::chmod(dir.path().toLocal8Bit().constData(), 0700);
        MainWindowTest::TearDown();
    }

    void run(const char* command) {
        QAction* a = menuItem(command);
        ASSERT_NE(a, nullptr) << command;
        a->trigger();
    }

    // A diagram of many states, large enough that its file outgrows the full disk.
    void addStates(int count) {
        for (int i = 0; i < count; ++i) {
            const auto id = static_cast<int16_t>(model().states.size());
            model().addState(std::make_unique<State>(id, static_cast<int16_t>(20 + i % 500),
                                                     static_cast<int16_t>(20 + i / 500)));
        }
        modifiedFlag = 1;
    }

    const tarvel::ScriptedPrompts::Record* asked(const std::string& text) const {
        for (const auto& r : prompts.records) {
            if (r.kind == "ask" && r.text == text) {
                return &r;
            }
        }
        return nullptr;
    }
};

TEST_P(NoLostDiagram, FailedSaveKeepsEverything) {
    const Case c = GetParam();
    const bool unprivileged =
        c.failure == Failure::ReadOnlyDirectory || c.failure == Failure::ReadOnlyFile;
    if (unprivileged && ::geteuid() == 0) {
        const int status = runThisTestUnprivileged();
        if (status == cannotRunUnprivileged) {
            GTEST_SKIP() << "this test program cannot be run as an unprivileged user here";
        }
        EXPECT_EQ(status, 0) << "the unprivileged run of this test failed (its output is above)";
        return;
    }

    // The previous file: a small diagram saved from the window.
    std::string target = path("door.gra");
    if (c.failure == Failure::DirectoryIsAFile) {
        std::ofstream(path("blocker")) << "not a directory";
        target = path("blocker/door.gra");
    }
    prompts.files.push_back(target);
    run("menuNew");
    addStates(3);
    std::string previous;
    if (c.failure != Failure::DirectoryIsAFile) {
        run("menuSave");
        ASSERT_EQ(modifiedFlag, 0);
        previous = readBytes(target);
        ASSERT_FALSE(previous.empty());
    }
    // A second name of the same file: a rename would split the two, so the save goes in place.
    const std::string link = path("door-link.gra");
    if (c.failure == Failure::DiskFullInPlace) {
        ASSERT_EQ(::link(target.c_str(), link.c_str()), 0);
    }
    const std::vector<std::string> before = namesIn(dir.path().toStdString());

    // The edits that must not be lost.
    addStates(3000);
    std::string edited;
    ASSERT_EQ(model().saveToBytes(edited), 1);
    ASSERT_GT(edited.size(), 16384u);
    const std::string title = view->windowTitle().toStdString();
    prompts.records.clear();
    QSignalSpy exited(view.get(), &IctView::exitConfirmed);

    // Another file the prompts of New and Open may name.
    const std::string other = path("other.gra");
    bool closed = false;
    {
        std::unique_ptr<FullDisk> full;
        if (c.failure == Failure::ReadOnlyDirectory) {
            ASSERT_EQ(::chmod(dir.path().toLocal8Bit().constData(), 0555), 0);
        } else if (c.failure == Failure::ReadOnlyFile) {
            ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
        } else if (c.failure == Failure::DiskFull || c.failure == Failure::DiskFullInPlace) {
            full = std::make_unique<FullDisk>(8192);
            ASSERT_TRUE(full->armed);
        }
        switch (c.command) {
            case Command::Save:
                run("menuSave");
                break;
            case Command::NewYes:
                prompts.files.push_back(other);
                prompts.answers = {Answer::Yes};
                run("menuNew");
                break;
            case Command::OpenYes:
                prompts.files.push_back(other);
                prompts.answers = {Answer::Yes};
                run("menuOpen");
                break;
            case Command::ExitYes:
                prompts.answers = {Answer::Yes, Answer::Yes};
                run("menuExit");
                break;
            case Command::CloseYes:
                prompts.answers = {Answer::Yes, Answer::Yes};
                closed = view->close();
                break;
        }
        ::chmod(dir.path().toLocal8Bit().constData(), 0700);
        ::chmod(target.c_str(), 0644);
    }

    if (c.failure == Failure::ReadOnlyDirectory) {
        // Written in place: no box, the new bytes under the same file, nothing beside it, and
        // the command went on as after any save.
        for (const auto& r : prompts.records) {
            EXPECT_NE(r.kind, "message") << r.caption << "|" << r.text;
        }
        EXPECT_TRUE(readBytes(target) == edited);
        EXPECT_EQ(namesIn(dir.path().toStdString()), before);
        switch (c.command) {
            case Command::Save:
                EXPECT_EQ(modifiedFlag, 0);
                EXPECT_EQ(model().getFileName(), target);
                break;
            case Command::NewYes:
            case Command::OpenYes:
                EXPECT_EQ(modifiedFlag, 0);
                EXPECT_EQ(model().getFileName(), other);
                EXPECT_TRUE(model().states.empty());
                break;
            case Command::ExitYes:
                EXPECT_EQ(exited.count(), 1);
                break;
            case Command::CloseYes:
                EXPECT_TRUE(closed);
                break;
        }
        reportFinished();
        return;
    }
    EXPECT_FALSE(closed);

    // Told, in one box that names the file and the reason.
    std::vector<const tarvel::ScriptedPrompts::Record*> boxes;
    for (const auto& r : prompts.records) {
        if (r.kind == "message") {
            boxes.push_back(&r);
        }
    }
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0]->caption, "Error");
    EXPECT_NE(boxes[0]->text.find(target), std::string::npos) << boxes[0]->text;
    EXPECT_NE(boxes[0]->text.find(": "), std::string::npos) << boxes[0]->text;
    if (c.failure == Failure::ReadOnlyFile) {
        // Refused as a plain open refuses it, not replaced behind the user's back.
        EXPECT_NE(boxes[0]->text.find("Permission denied"), std::string::npos) << boxes[0]->text;
    }

    // Nothing lost on disk: the previous file as it was, nothing left beside it.
    if (c.failure != Failure::DirectoryIsAFile) {
        EXPECT_EQ(readBytes(target), previous);
    }
    EXPECT_EQ(namesIn(dir.path().toStdString()), before);

    // Nothing lost in the window: the same diagram, name and title, still marked modified, and
    // the command that would have discarded it did not go on.
    std::string now;
    ASSERT_EQ(model().saveToBytes(now), 1);
    EXPECT_TRUE(now == edited) << "the diagram in the window changed";
    EXPECT_EQ(model().getFileName(), target);
    EXPECT_EQ(view->windowTitle().toStdString(), title);
    EXPECT_EQ(modifiedFlag, 1);
    EXPECT_EQ(exited.count(), 0);
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(asked("Do you really want to exit?"), nullptr);

    // With the cause gone, Save writes what the window holds.
    if (c.failure != Failure::DirectoryIsAFile) {
        prompts.records.clear();
        run("menuSave");
        EXPECT_EQ(modifiedFlag, 0);
        EXPECT_TRUE(readBytes(target) == edited);
        EXPECT_TRUE(prompts.records.empty());
        if (c.failure == Failure::DiskFullInPlace) {
            EXPECT_TRUE(readBytes(link) == edited) << "the hard link was split";
        }
    }
    reportFinished();
}

std::vector<Case> allCases() {
    std::vector<Case> cases;
    for (Failure f : {Failure::ReadOnlyDirectory, Failure::ReadOnlyFile, Failure::DiskFull,
                      Failure::DiskFullInPlace, Failure::DirectoryIsAFile}) {
        for (Command c : {Command::Save, Command::NewYes, Command::OpenYes, Command::ExitYes,
                          Command::CloseYes}) {
            cases.push_back({f, c});
        }
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Kinds, NoLostDiagram, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             return name(info.param.failure) + "_" + name(info.param.command);
                         });

// Save As onto names that a rename would mistreat, through the window: what is no regular file
// is refused and left as it was; a hard link, another user's file and the longest valid name are
// saved, each keeping what the file is.
class NoLostDiagramTargets : public MainWindowTest {
protected:
    void saveAs(const std::string& target) {
        prompts.files.push_back(target);
        QAction* a = menuItem("menuSaveAs");
        ASSERT_NE(a, nullptr);
        a->trigger();
    }
    void edit() {
        model().addState(std::make_unique<State>(7, 40, 40));
        modifiedFlag = 1;
    }
};

TEST_F(NoLostDiagramTargets, WhatIsNoRegularFileIsRefused) {
    const std::string fifo = path("pipe.gra");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    std::vector<std::string> targets = {fifo};
    const std::string device = path("null.gra");
    if (::mknod(device.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0) {
        targets.push_back(device);  // root only: the device /dev/null under a diagram's name
    }
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        edit();
        prompts.records.clear();
        saveAs(target);
        EXPECT_EQ(prompts.shown(),
                  (std::vector<std::string>{
                      "IC Type File Save As|*.gra",
                      "Error|Cannot write the file " + target + ": not a regular file."}));
        EXPECT_EQ(modifiedFlag, 1);
        struct stat st {};
        ASSERT_EQ(::lstat(target.c_str(), &st), 0);
        EXPECT_FALSE(S_ISREG(st.st_mode));
    }
}

TEST_F(NoLostDiagramTargets, LinksOwnersAndLongNamesAreKept) {
    const std::string linked = path("door.gra");
    std::ofstream(linked) << "previous";
    ASSERT_EQ(::link(linked.c_str(), path("door-copy.gra").c_str()), 0);
    const std::string owned = path("theirs.gra");
    std::ofstream(owned) << "previous";
    const bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown(owned.c_str(), 65534, 65534), 0);
        ASSERT_EQ(::chmod(owned.c_str(), 0640), 0);
    }
    const std::string longName = path((std::string(251, 'd') + ".gra").c_str());
    for (const std::string& target : {linked, owned, longName}) {
        SCOPED_TRACE(target.size());
        edit();
        prompts.records.clear();
        saveAs(target);
        EXPECT_EQ(prompts.shown(), std::vector<std::string>{"IC Type File Save As|*.gra"});
        EXPECT_EQ(modifiedFlag, 0);
        std::string saved;
        ASSERT_EQ(model().saveToBytes(saved), 1);
        EXPECT_TRUE(readBytes(target) == saved);
    }
    EXPECT_TRUE(readBytes(path("door-copy.gra")) == readBytes(linked));
    struct stat st {};
    ASSERT_EQ(::stat(owned.c_str(), &st), 0);
    if (root) {
        EXPECT_EQ(st.st_uid, 65534u);
        EXPECT_EQ(st.st_mode & 07777, 0640u);
    }
    EXPECT_EQ(namesIn(dir.path().toStdString()).size(), 4u);  // no temporary left
}

// SIGXFSZ and ulimit -f: the editor itself, as started, ignores the signal (the tests above
// ignore it themselves), so a save that crosses a file-size limit fails with its box instead of
// ending the program with the edits.
TEST(NoLostDiagramProgram, TheEditorIgnoresTheFileSizeSignal) {
    QTemporaryDir work;
    QProcess editor;
    editor.setWorkingDirectory(work.path());
    editor.start(testsupport::buildDir() + "/tarvel", {});
    ASSERT_TRUE(editor.waitForStarted(testsupport::waitMilliseconds));
    const std::string status = "/proc/" + std::to_string(editor.processId()) + "/status";
    bool ignored = false;
    QElapsedTimer timer;
    timer.start();
    while (!ignored && timer.elapsed() < testsupport::waitMilliseconds) {
        std::ifstream in(status);
        std::string line;
        while (std::getline(in, line)) {
            if (line.rfind("SigIgn:", 0) == 0) {
                const unsigned long long mask = std::stoull(line.substr(7), nullptr, 16);
                ignored = (mask >> (SIGXFSZ - 1)) & 1;
            }
        }
        if (!ignored) {
            QThread::msleep(50);
        }
    }
    editor.kill();
    editor.waitForFinished(testsupport::waitMilliseconds);
    EXPECT_TRUE(ignored);
}

}  // namespace
