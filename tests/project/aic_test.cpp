// The aic program as simulate starts it: OUTFILE complete before _end appears, also after an
// error, and its exit statuses.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "model/modeltestsupport.h"

namespace {

struct AicCase {
    const char* name;
    std::string arguments;
    bool withListing;
    int status;
    bool endMarker;
    std::string output;  // the start of OUTFILE ("" when none is written)
};

void PrintTo(const AicCase& c, std::ostream* out) {
    *out << c.name;
}

class Aic : public ::testing::TestWithParam<AicCase> {};

TEST_P(Aic, WritesItsOutputThenTheMarker) {
    const AicCase& c = GetParam();
    modeltest::TempDir dir;
    modeltest::writeBytes(dir.path("proj.ini"), "[Files]\r\nFile_List= a.gra\r\n");
    modeltest::writeBytes(dir.path("ic.dat"), "$MESSAGE\r\nGO/0\r\n%\r\n");
    if (c.withListing) {
        modeltest::writeBytes(dir.path("a.in"), "");
    }
    modeltest::writeBytes(dir.path("msg.in"), "send a go\r\n");
    const std::string command = "cd '" + dir.path("") + "' && '" + TARVEL_BUILD_DIR + "/aic' " +
                                c.arguments + " 2>/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), c.status);
    EXPECT_EQ(std::filesystem::exists(dir.path("_end")), c.endMarker);
    EXPECT_EQ(modeltest::readBytes(dir.path("out")).substr(0, c.output.size()), c.output);
}

INSTANTIATE_TEST_SUITE_P(
    CommandLine, Aic,
    ::testing::Values(
        AicCase{"NormalRun", "msg.in out", true, 0, true,
                "1  A(1)  ignores GO in state 0\n0  A(1)  final state 0 of A\n"},
        AicCase{"JsonRun", "--json msg.in out", true, 0, true, "{\"step\":1,\"event\":\"ignore\""},
        AicCase{"ProjectErrorStillEndsWithTheMarker", "msg.in out", false, 1, true,
                "0  error: No listing a.in: export the project first.\n"},
        AicCase{"MissingMessageFile", "nothere.in out", true, 1, true, "0  A(1)  final state"},
        AicCase{"OneArgumentIsAWrongCommandLine", "msg.in", true, 2, true, ""},
        AicCase{"NoArgumentsLeavesNoMarker", "", true, 2, false, ""}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace

namespace {

// Taken as an empty project, an unreadable proj.ini would run no type at all, silently.
TEST(AicProjectFile, ThatCannotBeReadIsAProjectError) {
    modeltest::TempDir dir;
    ASSERT_EQ(::mkfifo(dir.path("proj.ini").c_str(), 0666), 0);  // unreadable for root too
    modeltest::writeBytes(dir.path("ic.dat"), "$MESSAGE\r\nGO/0\r\n%\r\n");
    modeltest::writeBytes(dir.path("msg.in"), "send a go\r\n");
    const std::string command =
        "cd '" + dir.path("") + "' && '" + TARVEL_BUILD_DIR + "/aic' msg.in out 2>/dev/null";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw));
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path("_end")));
    EXPECT_EQ(modeltest::readBytes(dir.path("out")),
              "0  error: Cannot read the file ./proj.ini: not a regular file.\n");
}

}  // namespace

namespace {

// An OUTFILE grown beyond the file size limit: the failed write is an error (status 1, and the
// marker all the same), not the end of the process by SIGXFSZ before _end exists.
TEST(AicOutput, BeyondTheFileSizeLimitIsAnErrorAndStillEndsWithTheMarker) {
    modeltest::TempDir dir;
    modeltest::writeBytes(dir.path("proj.ini"), "[Files]\r\nFile_List= a.gra\r\n");
    modeltest::writeBytes(dir.path("ic.dat"), "$MESSAGE\r\nGO/0\r\n%\r\n");
    modeltest::writeBytes(dir.path("a.in"), "");
    std::string messages;
    for (int i = 0; i < 2000; ++i) {
        messages += "send a go\r\n";  // 2000 lines of "N  A(1)  ignores GO in state 0"
    }
    modeltest::writeBytes(dir.path("msg.in"), messages);
    const std::string command = "cd '" + dir.path("") + "' && ulimit -f 8 && '" + TARVEL_BUILD_DIR +
                                "/aic' msg.in out 2>err";
    const int raw = std::system(command.c_str());
    ASSERT_TRUE(WIFEXITED(raw)) << "ended by a signal";
    EXPECT_EQ(WEXITSTATUS(raw), 1);
    EXPECT_TRUE(std::filesystem::exists(dir.path("_end")));
    EXPECT_EQ(modeltest::readBytes(dir.path("err")), "aic: The output could not be written.\n");
}

}  // namespace
