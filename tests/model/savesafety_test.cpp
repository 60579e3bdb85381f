// No diagram is lost: when a save cannot complete (directory not writable, disk full part-way,
// process killed in the middle) the previous file stays byte for byte and the save says so.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <thread>

#include "model/filebytes.h"

#include "model/ictmodel.h"
#include "modeltestsupport.h"

namespace {

// A diagram whose file runs to several megabytes.
void buildLarge(IctModel& model, int states) {
    // Ids and coordinates are cast to 16 bits, so ids stay distinct and in range only up to 32768
    // states. The largest caller passes 32767, whose last id is 32766.
    for (int i = 0; i < states; ++i) {
        model.addState(std::make_unique<State>(static_cast<int16_t>(i), static_cast<int16_t>(i),
                                               static_cast<int16_t>(-i)));
    }
    // Chains each state to the next, so n states give n - 1 connections, and 0 or 1 state gives
    // none.
    for (int i = 0; i + 1 < states; ++i) {
        // The connection gets plain pointers to states the model owns, so the states have to be in
        // the model before this loop starts.
        auto c = std::make_unique<Connection>(0, 0, 1, 1, static_cast<int16_t>(i),
                                              static_cast<int16_t>(i + 1), model.states[i].get(),
                                              model.states[i + 1].get());
        c->points = {{0, 0}, {1, 1}};
        auto t = std::make_unique<OneTrans>();
        t->appendInMessage(std::make_unique<ICObject>(0, "message", "0.50 parameter"));
        t->appendPredicate("a predicate of some length");
        c->transitions.push_back(std::move(t));
        model.addConnection(std::move(c));
    }
}

// Runs fn in a child process and returns its exit status (-1 when it died of a signal).
template <class Fn>
int inChild(Fn fn) {
    // The child works on a copy of the test's memory, so resource limits, a changed user and edits
    // to a model end with it, and the parent sees only the exit status and the files. It leaves
    // through _exit, which skips the exit handlers and the flushing of output inherited from the
    // parent.
    pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    // An exit status keeps only 8 bits, so fn has to return values from 0 to 255 for them to
    // arrive unchanged and never look like the -1 of a signal.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the child reports back through its exit status.
enum ChildResult { SaveFailedWithReason = 10, SaveFailedSilently = 11, SaveSucceeded = 12 };

// A failure counts as explained only when the error text contains the target path; any other text
// gives SaveFailedSilently. The codes start at 10, so the 1 a child returns when its own setup
// fails is not taken for a save result.
int saveAndReport(IctModel& model, const std::string& path) {
    model.setFileName(path);
    if (model.saveToFile() == 1) {
        return SaveSucceeded;
    }
    return model.saveError().find(path) != std::string::npos ? SaveFailedWithReason
                                                             : SaveFailedSilently;
}

// Each test starts with a small complete diagram at target and its bytes in previous, so whatever
// a failing save does to the file shows up in a comparison.
class SaveSafety : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        IctModel original;
        modeltest::buildWorkedExample(original);
        original.setFileName(target);
        // A fatal failure in SetUp keeps the test body from running, so no test compares against a
        // file that was never written.
        ASSERT_EQ(original.saveToFile(), 1) << original.saveError();
        previous = modeltest::readBytes(target);
        ASSERT_FALSE(previous.empty());
    }

    modeltest::TempDir dir;
    // Initialised from dir, which therefore has to be declared first.
    const std::string target = dir.path("diagram.gra");
    std::string previous;
};

TEST_F(SaveSafety, ReadOnlyDirectoryKeepsThePreviousFile) {
    ASSERT_EQ(::chmod(dir.path("").c_str(), 0555), 0);
    // The group is given up before the user, because after setuid the process no longer has the
    // right to change its group.
    int result = inChild([this] {
        // Root writes anywhere; the check needs an ordinary user, so the child becomes one.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
            // Matches no ChildResult, so a child that could not change its user fails the
            // expectation below.
            return 1;
        }
        IctModel model;
        buildLarge(model, 100);
        return saveAndReport(model, target);
    });
    ::chmod(dir.path("").c_str(), 0700);
    EXPECT_EQ(result, SaveFailedWithReason);
    EXPECT_TRUE(modeltest::sameBytes(previous, modeltest::readBytes(target)));
}

TEST_F(SaveSafety, DiskFullPartWayKeepsThePreviousFileAndLeavesNoTemporary) {
    int result = inChild([this] {
        // Every write beyond 64 KiB fails, as on a full disk.
        ::signal(SIGXFSZ, SIG_IGN);
        // With SIGXFSZ ignored, a write past the limit fails with an error instead of killing the
        // process. The limit is set in the child, so the parent can still write its own files.
        struct rlimit limit {
            65536, 65536
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 1;
        }
        IctModel model;
        // The item and predicate texts alone are 47 characters on each of 4999 connections, about
        // 235,000, so the limit of 65536 bytes is reached part-way through the file.
        buildLarge(model, 5000);
        return saveAndReport(model, target);
    });
    EXPECT_EQ(result, SaveFailedWithReason);
    EXPECT_TRUE(modeltest::sameBytes(previous, modeltest::readBytes(target)));
    // The exact list of names shows that the partly written temporary file was removed as well.
    EXPECT_EQ(dir.names(), std::vector<std::string>{"diagram.gra"});
}

TEST_F(SaveSafety, ProcessKilledDuringASaveKeepsThePreviousFile) {
    // The child saves a large diagram over and over; it is killed while a temporary file is
    // being written. Whatever the moment, the target is the previous file or a complete save.
    IctModel large;
    // A large file makes each save take longer, which gives the parent time to catch one in
    // progress.
    buildLarge(large, 32767);
    std::string complete;
    // Taken before the fork, so the parent holds the bytes that a finished save of the child must
    // match.
    ASSERT_EQ(large.saveToBytes(complete), 1);

    pid_t pid = ::fork();
    if (pid == 0) {
        large.setFileName(target);
        // The loop has no way out; the child runs until the parent's SIGKILL, which a process
        // cannot catch, so no cleanup code of its own runs.
        for (;;) {
            large.saveToFile();
        }
    }
    // Wait until a temporary file exists beside the target, then kill at once. The bound is in
    // time and generous: a loaded machine may leave the child unscheduled for long.
    bool sawTemporary = false;
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (!sawTemporary && std::chrono::steady_clock::now() < deadline) {
        // The directory holds only the target at first, so a second name is the temporary file of
        // a save in progress.
        sawTemporary = dir.names().size() > 1;
        // Sleeps only while nothing has been seen; once the file appears, the loop ends without a
        // pause and the kill follows at once.
        if (!sawTemporary) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(sawTemporary);
    // Read after waitpid, when the child can no longer write. The child may have finished several
    // saves before it was caught, so the complete bytes are as valid as the previous ones.
    const std::string now = modeltest::readBytes(target);
    EXPECT_TRUE(now == previous || now == complete)
        << "the target is neither the previous file nor a complete save (" << now.size()
        << " bytes)";
}

// The rules by which a save puts its bytes in place, file by file: what is refused, what goes
// through a rename and what is written in place, and what each keeps of the file.
class ReplaceRules : public ::testing::Test {
protected:
    // Used as the user id and as the group id.
    static constexpr uid_t nobody = 65534;

    // The inode, links, owner and mode a save must keep.
    struct Identity {
        ino_t inode = 0;
        nlink_t links = 0;
        uid_t owner = 0;
        // Holds the file type bits too, so tests that compare permissions alone mask it with
        // 07777.
        mode_t mode = 0;
    };
    static Identity identity(const std::string& path) {
        // Zeroed first, so a path that does not exist yields an Identity of zeros. lstat reports
        // on a symbolic link itself, not on what it points to.
        struct stat st {};
        ::lstat(path.c_str(), &st);
        return {st.st_ino, st.st_nlink, st.st_uid, st.st_mode};
    }

    // Saves bytes to path as an ordinary user (the directory and its files become that user's
    // first, root keeps the rest), in a child, with its answer and reason reported back.
    struct Outcome {
        bool written = false;
        std::string error;
    };
    // Only root with asNobody set takes the route through a child. In all other cases the call
    // runs in this process as the current user, and the owners of the files stay as they are.
    Outcome save(const std::string& path, const std::string& bytes, bool asNobody = false) {
        if (!asNobody || ::geteuid() != 0) {
            Outcome o;
            o.written = tarvel::replaceFileBytes(path, bytes, o.error);
            return o;
        }
        // The exit status has room for success or failure only, so the error text comes back
        // through this pipe.
        int pipeFd[2];
        if (::pipe(pipeFd) != 0) {
            return {false, "no pipe"};
        }
        pid_t pid = ::fork();
        if (pid == 0) {
            ::close(pipeFd[0]);
            // The files change hands while the child is still root, since an ordinary user may not
            // give files away. lchown changes a link itself and leaves its target alone.
            for (const std::string& name : dir.names()) {
                [[maybe_unused]] int r = ::lchown(dir.path(name).c_str(), nobody, nobody);
            }
            // The order matters: the directory's owner, then the group, then the user, because
            // each of the first two steps needs the rights that setuid gives up.
            if (::chown(dir.path("").c_str(), nobody, nobody) != 0 || ::setgid(nobody) != 0 ||
                ::setuid(nobody) != 0) {
                ::_exit(2);
            }
            std::string error;
            const bool ok = tarvel::replaceFileBytes(path, bytes, error);
            [[maybe_unused]] ssize_t n = ::write(pipeFd[1], error.data(), error.size());
            ::_exit(ok ? 0 : 1);
        }
        ::close(pipeFd[1]);
        Outcome o;
        char buffer[512];
        ssize_t n;
        // read returns 0 only when every write end is closed, which is why the parent closed its
        // own copy first. Reading before waitpid also keeps a child with a long text from blocking
        // on a full pipe while the parent waits for it.
        while ((n = ::read(pipeFd[0], buffer, sizeof buffer)) > 0) {
            o.error.append(buffer, static_cast<std::size_t>(n));
        }
        ::close(pipeFd[0]);
        int status = 0;
        ::waitpid(pid, &status, 0);
        // Only exit status 0 counts as written. A child that fails in its setup exits with 2 and
        // sends no text, so it shows up as a failure with an empty error.
        o.written = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return o;
    }

    modeltest::TempDir dir;
    const std::string target = dir.path("door.gra");
    const std::string previous = "previous bytes";
    const std::string next = "the new bytes, longer than the previous ones";
};

TEST_F(ReplaceRules, WhatIsNotARegularFileIsRefusedWithoutWaiting) {
    struct Row {
        const char* name;
        std::function<bool(const std::string&)> make;  // false: cannot be made here
        const char* reason;
    };
    const std::vector<Row> rows = {
        {"fifo", [](const std::string& p) { return ::mkfifo(p.c_str(), 0666) == 0; },
         "not a regular file"},
        {"device node",
         [](const std::string& p) {
             return ::mknod(p.c_str(), S_IFCHR | 0666, ::makedev(1, 3)) == 0;  // /dev/null
         },
         "not a regular file"},
        {"link to a device",
         [](const std::string& p) { return ::symlink("/dev/null", p.c_str()) == 0; },
         "not a regular file"},
        {"directory", [](const std::string& p) { return ::mkdir(p.c_str(), 0777) == 0; },
         "Is a directory"},
    };
    for (const Row& row : rows) {
        // Each kind of file is tried with both durabilities, because the refusal must not depend
        // on which one the caller asks for.
        for (auto durability : {tarvel::Durability::Durable, tarvel::Durability::Regenerated}) {
            SCOPED_TRACE(std::string(row.name) +
                         (durability == tarvel::Durability::Durable ? " (save)" : " (export)"));
            const std::string path = dir.path(std::string(row.name) + ".gra");
            std::error_code ec;
            // The first durability leaves the refused object in place, and make would fail on an
            // existing name. The overload with an error code does not throw.
            std::filesystem::remove(path, ec);
            if (!row.make(path)) {
                continue;  // a device node needs root
            }
            // symlink_status does not follow links, so the row with the link checks that the link
            // itself is still there afterwards.
            const auto type = std::filesystem::symlink_status(path).type();
            // A child: an open that waits for a FIFO's other end would hang the test.
            const int status = inChild([&] {
                ::alarm(10);
                std::string error;
                if (tarvel::replaceFileBytes(path, next, error, durability)) {
                    return 1;
                }
                return error == "Cannot write the file " + path + ": " + row.reason ? 0 : 2;
            });
            EXPECT_EQ(status, 0);
            EXPECT_EQ(std::filesystem::symlink_status(path).type(), type);
            // Shows that a save through the link or the node did not put a regular file in the
            // place of the system's device.
            EXPECT_EQ(std::filesystem::status("/dev/null").type(),
                      std::filesystem::file_type::character);
        }
    }
}

TEST_F(ReplaceRules, AFileTheUserMayNotWriteIsRefused) {
    modeltest::writeBytes(target, previous);
    ASSERT_EQ(::chmod(target.c_str(), 0444), 0);
    // As root, the file is handed to the user that will save, so it is mode 0444 that refuses the
    // file's own owner.
    if (::geteuid() == 0) {
        ASSERT_EQ(::lchown(target.c_str(), nobody, nobody), 0);
    }
    // Root is not held back by mode bits, so the save has to run as the ordinary user.
    const Outcome o = save(target, next, true);
    EXPECT_FALSE(o.written);
    EXPECT_EQ(o.error, "Cannot write the file " + target + ": Permission denied");
    EXPECT_EQ(modeltest::readBytes(target), previous);
    EXPECT_EQ(identity(target).mode & 07777, 0444u);
}

TEST_F(ReplaceRules, HardLinksStayOneFile) {
    modeltest::writeBytes(target, previous);
    const std::string other = dir.path("door-link.gra");
    ASSERT_EQ(::link(target.c_str(), other.c_str()), 0);
    const Identity before = identity(target);
    // The first text is longer than the file and the second shorter. Writing 5 bytes over 44 in
    // place must also cut the file, or 39 old bytes would stay behind them.
    for (const std::string& bytes : {next, std::string("short")}) {
        const Outcome o = save(target, bytes);
        ASSERT_TRUE(o.written) << o.error;
        EXPECT_EQ(modeltest::readBytes(target), bytes);
        EXPECT_EQ(modeltest::readBytes(other), bytes);
        // A rename would give target a new inode and leave the other name with the old bytes.
        EXPECT_EQ(identity(target).inode, before.inode);
        EXPECT_EQ(identity(target).links, 2u);
    }
    EXPECT_EQ(dir.names().size(), 2u);
}

TEST_F(ReplaceRules, AnotherUsersFileKeepsItsOwnerAndMode) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "only root can save another user's file";
    }
    modeltest::writeBytes(target, previous);
    ASSERT_EQ(::chown(target.c_str(), nobody, nobody), 0);
    ASSERT_EQ(::chmod(target.c_str(), 0640), 0);
    const Identity before = identity(target);
    const Outcome o = save(target, next);
    ASSERT_TRUE(o.written) << o.error;
    EXPECT_EQ(modeltest::readBytes(target), next);
    const Identity after = identity(target);
    EXPECT_EQ(after.owner, nobody);
    EXPECT_EQ(after.mode, before.mode);
    // The same inode shows that the file was written in place; a file renamed over it would have
    // brought its own.
    EXPECT_EQ(after.inode, before.inode);
}

TEST_F(ReplaceRules, AWritableFileInAReadOnlyDirectoryIsWrittenInPlace) {
    modeltest::writeBytes(target, previous);
    // Without write permission on the directory no temporary file can be created beside the
    // target, so writing into the file itself is the only way left. As root, the child makes
    // nobody the directory's owner, but mode 0555 holds for the owner too.
    ASSERT_EQ(::chmod(dir.path("").c_str(), 0555), 0);
    const Outcome o = save(target, next, true);
    ::chmod(dir.path("").c_str(), 0700);
    EXPECT_TRUE(o.written) << o.error;
    EXPECT_EQ(modeltest::readBytes(target), next);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"door.gra"});
}

TEST_F(ReplaceRules, AFullDiskFailsAnInPlaceWriteBeforeItChangesTheFile) {
    modeltest::writeBytes(target, previous);
    // The second link makes the save write in place, where no temporary file takes the failure
    // instead of the target.
    ASSERT_EQ(::link(target.c_str(), dir.path("door-link.gra").c_str()), 0);
    const std::string large(200000, 'x');
    const int status = inChild([&] {
        ::signal(SIGXFSZ, SIG_IGN);
        struct rlimit limit {
            65536, 65536
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 1;
        }
        std::string error;
        if (tarvel::replaceFileBytes(target, large, error)) {
            return 2;
        }
        return error == "Cannot write the file " + target + ": File too large" ? 0 : 3;
    });
    EXPECT_EQ(status, 0);
    // Simply overwriting would have put 65536 bytes of 'x' into the file before the limit stopped
    // it, so the lack of room has to be noticed before the first old byte changes.
    EXPECT_EQ(modeltest::readBytes(target), previous);
    EXPECT_EQ(identity(target).links, 2u);
}

TEST_F(ReplaceRules, ARenameKeepsTheModeAndAFileOfItsOwn) {
    modeltest::writeBytes(target, previous);
    // Under the common umask of 022 a new file gets 0644, so finding 0604 afterwards shows that
    // the mode was carried over.
    ASSERT_EQ(::chmod(target.c_str(), 0604), 0);
    const Outcome o = save(target, next);
    ASSERT_TRUE(o.written) << o.error;
    EXPECT_EQ(modeltest::readBytes(target), next);
    EXPECT_EQ(identity(target).mode & 07777, 0604u);
    EXPECT_EQ(dir.names(), std::vector<std::string>{"door.gra"});
}

TEST_F(ReplaceRules, TheLongestValidNameSaves) {
    // Linux file names commonly end at 255 bytes. Even the shortest suffix of the form .tmp1-0
    // adds 7, so a name of 249 would already reach 256 and the temporary name has to be shortened.
    for (std::size_t length : {249u, 250u, 255u}) {
        SCOPED_TRACE(length);
        const std::string name = std::string(length - 4, 'd') + ".gra";
        const std::string path = dir.path(name);
        // The first save creates the file and the second replaces it, so both routes meet the long
        // name.
        const Outcome created = save(path, previous);
        ASSERT_TRUE(created.written) << created.error;
        const Outcome replaced = save(path, next);
        ASSERT_TRUE(replaced.written) << replaced.error;
        EXPECT_EQ(modeltest::readBytes(path), next);
        std::filesystem::remove(path);
        EXPECT_TRUE(dir.names().empty());
    }
}

TEST_F(ReplaceRules, ASaveRemovesTheLeftoversOfProcessesThatNoLongerRun) {
    modeltest::writeBytes(target, previous);
    // The child ends at once and is waited for, which leaves a process id that was real but no
    // longer belongs to a running process.
    const pid_t gone = ::fork();
    if (gone == 0) {
        ::_exit(0);
    }
    ::waitpid(gone, nullptr, 0);
    const std::string dead = std::to_string(gone);
    // The parent of the test process serves as a process that is still running.
    const std::string alive = std::to_string(::getppid());
    const std::string longName = std::string(251, 'd') + ".gra";
    // The leftover of a 255-character name: the name cut so that the whole is 255 long.
    const std::string suffix = ".tmp" + dead + "-3";
    // With a suffix of 11 characters, for example, 244 characters of the name remain and the whole
    // is 255 long.
    const std::string longLeftover = longName.substr(0, 255 - suffix.size()) + suffix;
    // Only three of these may go: the two numbered leftovers of door.gra and the long one, all
    // from the ended process. A running process, another diagram's name or a suffix that does not
    // end in a number protects the rest.
    for (const std::string& name : {"door.gra.tmp" + dead + "-0", "door.gra.tmp" + dead + "-17",
                                    "door.gra.tmp" + alive + "-0", "lamp.gra.tmp" + dead + "-0",
                                    "door.gra.tmp" + dead + "-x", longLeftover}) {
        modeltest::writeBytes(dir.path(name), std::string(1000, 'x'));
    }
    ASSERT_TRUE(save(target, next).written);
    // The leftover of the long name belongs to this second save, which also creates longName
    // itself; that is why the name is among those expected.
    ASSERT_TRUE(save(dir.path(longName), next).written);
    std::vector<std::string> names = dir.names();
    // A directory lists its names in no fixed order, so both lists are sorted before they are
    // compared.
    std::sort(names.begin(), names.end());
    std::vector<std::string> expected = {"door.gra", "door.gra.tmp" + alive + "-0",
                                         "door.gra.tmp" + dead + "-x", "lamp.gra.tmp" + dead + "-0",
                                         longName};
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(names, expected);
}

TEST(LoadMemory, ADiagramThatNeedsMoreMemoryThanThereIsLoadsAsAnUnreadableFile) {
#ifdef TARVEL_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#endif
    // Built and written by the parent before any limit is set, so only the load runs short of
    // memory.
    const std::string bytes = modeltest::diagramNeedingAGigabyte();
    modeltest::TempDir dir;
    const std::string file = dir.path("huge.gra");
    modeltest::writeBytes(file, bytes);
    const int status = inChild([&] {
        struct rlimit limit {
            // 400 << 20 is 419,430,400 bytes, or 400 MiB of address space for the whole child,
            // including what it already had mapped at the fork.
            400u << 20, 400u << 20
        };
        if (::setrlimit(RLIMIT_AS, &limit) != 0) {
            return 1;
        }
        IctModel model;
        model.setFileName(file);
        if (model.loadFromFile() != 0) {
            return 2;
        }
        const bool asUnreadable =
            model.states.empty() && model.connections.empty() && model.getFileName() == file;
        // Each exit status names the check that failed: 1 the limit could not be set, 2 the load
        // did not return 0, 3 the model was not empty or lost its file name, 4 the error text
        // differs.
        return !asUnreadable ? 3
               : model.loadError() ==
                       "Cannot open the file " + file + ": it needs more memory than is available."
                   ? 0
                   : 4;
    });
    EXPECT_EQ(status, 0);
}

}  // namespace
