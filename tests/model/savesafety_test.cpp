// No diagram is lost: when a save cannot complete (directory not writable, disk full part-way,
// process killed in the middle) the previous file stays byte for byte and the save says so.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "model/ictmodel.h"
#include "modeltestsupport.h"

namespace {

// A diagram whose file runs to several megabytes.
void buildLarge(IctModel& model, int states) {
    for (int i = 0; i < states; ++i) {
        model.addState(std::make_unique<State>(static_cast<int16_t>(i), static_cast<int16_t>(i),
                                               static_cast<int16_t>(-i)));
    }
    for (int i = 0; i + 1 < states; ++i) {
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
    pid_t pid = ::fork();
    if (pid == 0) {
        ::_exit(fn());
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// What the child reports back through its exit status.
enum ChildResult { SaveFailedWithReason = 10, SaveFailedSilently = 11, SaveSucceeded = 12 };

int saveAndReport(IctModel& model, const std::string& path) {
    model.setFileName(path);
    if (model.saveToFile() == 1) {
        return SaveSucceeded;
    }
    return model.saveError().find(path) != std::string::npos ? SaveFailedWithReason
                                                             : SaveFailedSilently;
}

class SaveSafety : public ::testing::Test {
protected:
    void SetUp() override {
        GTEST_FLAG_SET(death_test_style, "threadsafe");
        IctModel original;
        modeltest::buildWorkedExample(original);
        original.setFileName(target);
        ASSERT_EQ(original.saveToFile(), 1) << original.saveError();
        previous = modeltest::readBytes(target);
        ASSERT_FALSE(previous.empty());
    }

    modeltest::TempDir dir;
    const std::string target = dir.path("diagram.gra");
    std::string previous;
};

TEST_F(SaveSafety, ReadOnlyDirectoryKeepsThePreviousFile) {
    ASSERT_EQ(::chmod(dir.path("").c_str(), 0555), 0);
    int result = inChild([this] {
        // Root writes anywhere; the check needs an ordinary user, so the child becomes one.
        if (::geteuid() == 0 && (::setgid(65534) != 0 || ::setuid(65534) != 0)) {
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
        struct rlimit limit {
            65536, 65536
        };
        if (::setrlimit(RLIMIT_FSIZE, &limit) != 0) {
            return 1;
        }
        IctModel model;
        buildLarge(model, 5000);
        return saveAndReport(model, target);
    });
    EXPECT_EQ(result, SaveFailedWithReason);
    EXPECT_TRUE(modeltest::sameBytes(previous, modeltest::readBytes(target)));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"diagram.gra"});
}

TEST_F(SaveSafety, ProcessKilledDuringASaveKeepsThePreviousFile) {
    // The child saves a large diagram over and over; it is killed while a temporary file is
    // being written. Whatever the moment, the target is the previous file or a complete save.
    IctModel large;
    buildLarge(large, 32767);
    std::string complete;
    ASSERT_EQ(large.saveToBytes(complete), 1);

    pid_t pid = ::fork();
    if (pid == 0) {
        large.setFileName(target);
        for (;;) {
            large.saveToFile();
        }
    }
    // Wait until a temporary file exists beside the target, then kill at once.
    bool sawTemporary = false;
    for (int i = 0; i < 20000 && !sawTemporary; ++i) {
        sawTemporary = dir.names().size() > 1;
        if (!sawTemporary) {
            std::this_thread::sleep_for(std::chrono::microseconds(100));
        }
    }
    ::kill(pid, SIGKILL);
    ::waitpid(pid, nullptr, 0);
    EXPECT_TRUE(sawTemporary);
    const std::string now = modeltest::readBytes(target);
    EXPECT_TRUE(now == previous || now == complete)
        << "the target is neither the previous file nor a complete save (" << now.size()
        << " bytes)";
}

}  // namespace
