// The program launcher: words, where the program is found, and no shell in between.
#include <gtest/gtest.h>
#include <signal.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/launcher.h"
#include "project_testsupport.h"

using projecttest::exists;
using projecttest::readFile;
using projecttest::TempWorkDir;
using projecttest::waitForFile;
using projecttest::writeScript;

TEST(Launcher, SplitsIntoWords) {
    using Words = std::vector<std::string>;
    const struct {
        const char* name;
        const char* line;
        Words expected;
    } cases[] = {
        {"default simulation line", ".\\aic .\\msg.in tmpfile", {".\\aic", ".\\msg.in", "tmpfile"}},
        {"runs of blanks and tabs", "  icc.pif \t ic.dat  ", {"icc.pif", "ic.dat"}},
        {"quotes group a path with blanks",
         "\"C:\\Program Files\\icm\" \"a b\"c",
         {"C:\\Program Files\\icm", "a bc"}},
        {"shell characters are plain text", "aic x;rm -rf $HOME", {"aic", "x;rm", "-rf", "$HOME"}},
        {"empty line", "   ", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(tarvel::splitCommandLine(c.line), c.expected) << c.name;
    }
}

TEST(Launcher, ResolvesProgramWithDirectoryAgainstCallerAndBareNameInRunDirThenPath) {
    TempWorkDir dir;
    writeScript(dir.file("ic/aic"), "exit 0\n");
    writeScript(dir.file("ic/icc.pif"), "exit 0\n");
    const std::string runDir = dir.file("ic");
    // "ic\aic" means <caller>/ic/aic, not <run dir>/ic/aic.
    EXPECT_EQ(tarvel::resolveProgram("ic\\aic", runDir, dir.path()), dir.file("ic/aic"));
    EXPECT_EQ(tarvel::resolveProgram("ic\\aic", runDir, runDir), "");
    EXPECT_EQ(tarvel::resolveProgram(dir.file("ic/aic"), "/", "/"), dir.file("ic/aic"));
    EXPECT_EQ(tarvel::resolveProgram("icc.pif", runDir, dir.path()), dir.file("ic/icc.pif"));
    const std::string sh = tarvel::resolveProgram("sh", runDir, dir.path());
    EXPECT_FALSE(sh.empty());
    EXPECT_EQ(sh.front(), '/');
    EXPECT_EQ(tarvel::resolveProgram("no-such-program-here", runDir, dir.path()), "");
}

TEST(Launcher, StartsWithArgumentVectorInRunDirNeverThroughAShell) {
    TempWorkDir dir;
    writeScript(dir.file("run/icm"),
                "pwd > started.tmp\nfor a in \"$@\"; do echo \"[$a]\" >> started.tmp; done\n"
                "mv started.tmp started\n");
    ASSERT_TRUE(tarvel::startCommand(".\\run\\icm msg\\file.in;touch$IFS\"pwned\" tmpfile",
                                     dir.file("run"), dir.path()));
    ASSERT_TRUE(waitForFile(dir.file("run/started")));
    EXPECT_EQ(readFile(dir.file("run/started")),
              std::filesystem::canonical(dir.file("run")).string() +
                  "\n[msg/file.in;touch$IFSpwned]\n[tmpfile]\n");
    EXPECT_FALSE(exists(dir.file("run/pwned")));
    EXPECT_FALSE(exists(dir.file("pwned")));
}

TEST(Launcher, FailedStartsAnswerFalse) {
    TempWorkDir dir;
    projecttest::writeFile(dir.file("notexec"), "#!/bin/sh\n");  // not executable
    writeScript(dir.file("icm"), "exit 0\n");
    EXPECT_FALSE(tarvel::startCommand("", dir.path(), dir.path()));
    EXPECT_FALSE(tarvel::startCommand("./missing a b", dir.path(), dir.path()));
    EXPECT_FALSE(tarvel::startCommand("./notexec", dir.path(), dir.path()));
    EXPECT_FALSE(tarvel::startCommand("./icm", dir.file("no-such-dir"), dir.path()));
}

// A group that ignores the request to terminate is killed after the grace time; the program
// runs in a group of its own, with the file-size signal at its default again.
TEST(Launcher, AStartedGroupIsStoppedWholeAlsoWhenItIgnoresTermination) {
    TempWorkDir dir;
    writeScript(dir.file("icm"),
                "grep SigIgn /proc/$$/status > ignored\n"
                "trap '' TERM\n"
                // Written under another name and renamed: the reader waits for the name and
                // must not find the file made but still empty.
                "sleep 30 & echo $! > child.tmp && mv child.tmp child\n"
                "echo $(ps -o pgid= $$) > group.tmp && mv group.tmp group\n"
                "wait\n");
    EXPECT_EQ(tarvel::startCommandGroup("./missing", dir.path(), dir.path()), 0);
    EXPECT_EQ(tarvel::startCommandGroup("./icm", dir.file("no-such-dir"), dir.path()), 0);
    const long pid = tarvel::startCommandGroup("./icm", dir.path(), dir.path());
    ASSERT_GT(pid, 0);
    ASSERT_TRUE(waitForFile(dir.file("group")));
    ASSERT_TRUE(waitForFile(dir.file("child")));
    EXPECT_EQ(std::stol(readFile(dir.file("group"))), pid);  // the leader of its own group
    const unsigned long long ignored =
        std::stoull(readFile(dir.file("ignored")).substr(7), nullptr, 16);
    EXPECT_EQ((ignored >> (SIGXFSZ - 1)) & 1, 0u);
    EXPECT_TRUE(tarvel::commandGroupRunning(pid));

    tarvel::stopCommandGroup(pid, 200);
    EXPECT_FALSE(tarvel::commandGroupRunning(pid));
    const std::string child = "/proc/" + std::to_string(std::stol(readFile(dir.file("child"))));
    const std::string stat = readFile(child + "/stat");
    // Gone, ended and waiting for its new parent to reap it, or being reaped.
    EXPECT_TRUE(stat.empty() || stat.find(") Z ") != std::string::npos ||
                stat.find(") X ") != std::string::npos)
        << stat;
}

// The editor ignores SIGXFSZ; both launchers hand their programs the default disposition, so a
// code generator or IC manager past a file-size limit ends as it would when run by hand.
TEST(Launcher, StartedProgramsGetTheFileSizeSignalAtItsDefault) {
    struct IgnoredAsInTheEditor {
        IgnoredAsInTheEditor() : old(::signal(SIGXFSZ, SIG_IGN)) {}
        ~IgnoredAsInTheEditor() { ::signal(SIGXFSZ, old); }
        void (*old)(int);
    } ignored;
    const struct {
        const char* name;
        bool (*start)(const std::string& dir);
    } launchers[] = {
        {"startCommand (compile)",
         [](const std::string& d) { return tarvel::startCommand("./icm", d, d); }},
        {"startCommandGroup (simulate)",
         [](const std::string& d) { return tarvel::startCommandGroup("./icm", d, d) > 0; }},
    };
    for (const auto& launcher : launchers) {
        SCOPED_TRACE(launcher.name);
        TempWorkDir dir;
        writeScript(dir.file("icm"),
                    "grep SigIgn /proc/$$/status > ignored.tmp\n"
                    "mv ignored.tmp ignored\n");
        ASSERT_TRUE(launcher.start(dir.path()));
        ASSERT_TRUE(waitForFile(dir.file("ignored")));
        const unsigned long long mask =
            std::stoull(readFile(dir.file("ignored")).substr(7), nullptr, 16);
        EXPECT_EQ((mask >> (SIGXFSZ - 1)) & 1, 0u);
        EXPECT_EQ((mask >> (SIGPIPE - 1)) & 1, 0u);
    }
}
