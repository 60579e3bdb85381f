#include "platform/launcher.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringList>

#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <system_error>
#include <thread>

#include "project/paths.h"

extern char** environ;

namespace tarvel {
namespace {

QString fromLocal(const std::string& path) {
    return QFile::decodeName(path.c_str());
}
std::string toLocal(const QString& path) {
    return QFile::encodeName(path).toStdString();
}

// Leaders that ended on their own are reaped when they are next asked about; until then they
// wait as zombies, which keeps their process id (and group id) from being reused.
bool reaped(pid_t pid) {
    int status = 0;
    pid_t r;
    do {
        r = ::waitpid(pid, &status, WNOHANG);
    } while (r < 0 && errno == EINTR);
    return r == pid || (r < 0 && errno == ECHILD);
}

// Whether a process of the group still runs. A member that has ended but is not reaped yet (a
// zombie, waiting for its new parent) has stopped all the same.
bool groupRunning(pid_t group) {
    if (::kill(-group, 0) != 0 && errno == ESRCH) {
        return false;
    }
    QDir proc(QStringLiteral("/proc"));
    if (!proc.exists()) {
        return true;
    }
    for (const QString& entry : proc.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool number = false;
        entry.toInt(&number);
        if (!number) {
            continue;
        }
        QFile stat(proc.filePath(entry) + QStringLiteral("/stat"));
        if (!stat.open(QIODevice::ReadOnly)) {
            continue;
        }
        // "pid (name) state ppid pgrp ...": the name may hold blanks and parentheses.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 2 && fields[2].toLong() == group && fields[0] != "Z") {
            return true;
        }
    }
    return false;
}

// The editor ignores SIGXFSZ (a save past a file-size limit fails instead of killing it) and
// Qt ignores SIGPIPE; a started program gets the default dispositions back.
sigset_t defaultSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGXFSZ);
    sigaddset(&set, SIGPIPE);
    return set;
}

}  // namespace

std::vector<std::string> splitCommandLine(std::string_view line) {
    std::vector<std::string> words;
    std::string word;
    bool inWord = false;
    bool quoted = false;
    for (char c : line) {
        if (c == '"') {
            quoted = !quoted;
            inWord = true;
        } else if (!quoted && (c == ' ' || c == '\t')) {
            if (inWord && !word.empty()) {
                words.push_back(word);
            }
            word.clear();
            inWord = false;
        } else {
            word += c;
            inWord = true;
        }
    }
    if (inWord && !word.empty()) {
        words.push_back(word);
    }
    return words;
}

std::string resolveProgram(std::string_view program, const std::string& runDir,
                           const std::string& callerDir) {
    const std::string path = localPath(program);
    if (path.empty()) {
        return {};
    }
    if (path.find('/') != std::string::npos) {
        QFileInfo info(QDir(fromLocal(callerDir)), fromLocal(path));
        return info.isFile() ? toLocal(info.absoluteFilePath()) : std::string();
    }
    QFileInfo here(QDir(fromLocal(runDir)), fromLocal(path));
    if (here.isFile()) {
        return toLocal(here.absoluteFilePath());
    }
    return toLocal(QStandardPaths::findExecutable(fromLocal(path)));
}

namespace {

// Spawns the command line's program in runDir with the default dispositions of SIGXFSZ and
// SIGPIPE; own: a process group of its own (its leader), or else a session of its own, as a
// detached program has. Its process id, or 0 when it could not be started.
pid_t spawnCommand(std::string_view commandLine, const std::string& runDir,
                   const std::string& callerDir, bool ownGroup) {
    std::vector<std::string> words = splitCommandLine(commandLine);
    if (words.empty()) {
        return 0;
    }
    const std::string program = resolveProgram(words.front(), runDir, callerDir);
    if (program.empty()) {
        return 0;
    }
    std::vector<std::string> args = {program};
    for (std::size_t i = 1; i < words.size(); ++i) {
        args.push_back(localPath(words[i]));
    }
    std::vector<char*> argv;
    for (std::string& a : args) {
        argv.push_back(a.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawnattr_t attributes;
    ::posix_spawn_file_actions_init(&actions);
    ::posix_spawnattr_init(&attributes);
    ::posix_spawn_file_actions_addchdir_np(&actions, runDir.c_str());
    const sigset_t defaults = defaultSignals();
    ::posix_spawnattr_setsigdefault(&attributes, &defaults);
    short flags = POSIX_SPAWN_SETSIGDEF;
    if (ownGroup) {
        ::posix_spawnattr_setpgroup(&attributes, 0);
        flags |= POSIX_SPAWN_SETPGROUP;
    } else {
        flags |= POSIX_SPAWN_SETSID;
    }
    ::posix_spawnattr_setflags(&attributes, flags);
    pid_t pid = 0;
    const int result =
        ::posix_spawn(&pid, program.c_str(), &actions, &attributes, argv.data(), environ);
    ::posix_spawn_file_actions_destroy(&actions);
    ::posix_spawnattr_destroy(&attributes);
    return result == 0 ? pid : 0;
}

}  // namespace

bool startCommand(std::string_view commandLine, const std::string& runDir,
                  const std::string& callerDir) {
    const pid_t pid = spawnCommand(commandLine, runDir, callerDir, false);
    if (pid == 0) {
        return false;
    }
    // Nobody waits for a detached program: a thread of its own reaps it when it ends, so that it
    // leaves no zombie behind.
    try {
        std::thread([pid] {
            int status = 0;
            while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
        }).detach();
    } catch (const std::system_error&) {
        // No thread to spare: the program runs all the same and is reaped when the editor ends.
    }
    return true;
}

long startCommandGroup(std::string_view commandLine, const std::string& runDir,
                       const std::string& callerDir) {
    return spawnCommand(commandLine, runDir, callerDir, true);
}

bool commandGroupRunning(long pid) {
    return pid > 0 && !reaped(static_cast<pid_t>(pid));
}

void stopCommandGroup(long pid, int graceMilliseconds) {
    if (pid <= 0) {
        return;
    }
    const auto leader = static_cast<pid_t>(pid);
    ::kill(-leader, SIGTERM);
    // The group has stopped when none of its processes runs; the leader is reaped on the way.
    const auto deadline =
        std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMilliseconds);
    bool leaderReaped = false;
    for (;;) {
        leaderReaped = leaderReaped || reaped(leader);
        if (!groupRunning(leader)) {
            break;
        }
        if (std::chrono::steady_clock::now() >= deadline) {
            ::kill(-leader, SIGKILL);
            // Killed processes end as soon as they are scheduled, which on a busy machine may
            // take well over a second; a member still running could write into the next run.
            // The bound only matters for one stuck in the kernel, which nothing can end.
            const auto killDeadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
            while (groupRunning(leader) && std::chrono::steady_clock::now() < killDeadline) {
                leaderReaped = leaderReaped || reaped(leader);
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
            }
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    if (!leaderReaped) {
        int status = 0;
        while (::waitpid(leader, &status, 0) < 0 && errno == EINTR) {
        }
    }
}

}  // namespace tarvel
