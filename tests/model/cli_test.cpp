// tarvel-cli as a user runs it: the built program on fixture files, its output and exit codes.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "tests/model/modeltestsupport.h"

namespace {

// The -1 marks a program that did not exit by itself, for example one ended by a signal. No exit
// code has that value, so a test that expects 0, 1 or 2 fails on it.
struct CliRun {
    int status = -1;
    std::string out, err;
};

// Inside single quotes the shell takes everything literally except the quote itself, so each quote
// closes the string, adds an escaped quote and opens it again: it's becomes 'it'\''s'. An empty
// string becomes '', which still reaches the program as an argument; the empty file argument in
// ExitCodes depends on that.
std::string quoted(const std::string& s) {
    std::string q = "'";
    for (char c : s) {
        q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    }
    return q + "'";
}

// Each test gets its own fixture object and so its own dir. Every run writes to the same two
// capture files there, so a later run replaces them; the texts are copied into the CliRun, and
// earlier results stay valid.
class Cli : public ::testing::Test {
protected:
    // The prefix that runs the program in the test's directory (the project commands read
    // ./tvl.ini there).
    std::string inDir() { return "cd " + quoted(dir.path("")) + " && "; }
    // prefix: shell words run first in the same shell ("ulimit -f 16;").
    CliRun run(const std::vector<std::string>& args, const std::string& prefix = "") {
        // exec puts the program in the shell's place, so the status from system() is the program's
        // own: a fatal signal shows as a signal and not as an exit code made up by the shell.
        // Limits set in the prefix carry over to the program.
        std::string command =
            prefix + "exec " + quoted(std::string(TARVEL_BUILD_DIR) + "/tarvel-cli");
        for (const std::string& a : args) {
            command += " " + quoted(a);
        }
        // The shell opens these files after the prefix has run, so with inDir() the paths must
        // also hold after the cd. A file size limit in the prefix counts for the captured output
        // too.
        command += " >" + quoted(dir.path("stdout")) + " 2>" + quoted(dir.path("stderr"));
        CliRun r;
        int raw = std::system(command.c_str());
        r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
        r.out = modeltest::readBytes(dir.path("stdout"));
        r.err = modeltest::readBytes(dir.path("stderr"));
        return r;
    }
    modeltest::TempDir dir;
};

// The whole output is compared, so key order, spacing and the final newline are fixed as well. The
// connection ends 15 short of each state's position: 100 + 15 = 115 and 200 - 15 = 185.
TEST_F(Cli, DumpPrintsTheDiagramAsJson) {
    CliRun r = run({"dump", modeltest::dataPath("gra/worked_example.gra")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(
        r.out,
        "{\"states\":[{\"x\":100,\"y\":50,\"stateId\":0},{\"x\":200,\"y\":50,\"stateId\":1}],"
        "\"connections\":[{\"fromIndex\":0,\"toIndex\":1,\"fromState\":0,\"toState\":1,"
        "\"fromX\":115,\"fromY\":50,\"toX\":185,\"toY\":50,\"points\":[[115,50],[185,50]],"
        "\"transitions\":[{\"inMessages\":[{\"id\":0,\"name\":\"m1\",\"otherInfo\":\"0.50 p\","
        "\"flag\":-1}],\"predicates\":[],\"outMessages\":[{\"id\":0,\"name\":\"m2\","
        "\"otherInfo\":\"0 q\",\"flag\":1}],\"outICs\":[{\"id\":-1,\"name\":\"#null\","
        "\"otherInfo\":\"\",\"flag\":-1}],\"actions\":[{\"id\":0,\"name\":\"act\","
        "\"otherInfo\":\"f.c x\",\"flag\":-1}]}]}]}\n");
}

TEST_F(Cli, DumpEscapesBytesAsLatin1Characters) {
    IctModel model;
    // The model gets no states at all, so the dump has nothing to name at either end and must
    // print null there.
    auto c = std::make_unique<Connection>(0, 0, 0, 0, 3, 0, nullptr, nullptr);
    auto t = std::make_unique<OneTrans>();
    // One byte for each way of writing a character: two above ASCII, the quote and backslash, a
    // control character without a short form, three with one, two that stay as they are, and DEL.
    // The text goes through a saved file first, so its line break must survive writing and reading
    // too.
    t->appendPredicate("\xE9\xFF\"\\\x01\t\r\n/~\x7F");
    c->transitions.push_back(std::move(t));
    model.addConnection(std::move(c));
    model.setFileName(dir.path("latin1.gra"));
    ASSERT_EQ(model.saveToFile(), 1);
    CliRun r = run({"dump", dir.path("latin1.gra")});
    EXPECT_EQ(r.status, 0);
    EXPECT_NE(r.out.find("\"fromState\":null,\"toState\":null"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("\"predicates\":[\"\xC3\xA9\xC3\xBF\\\"\\\\\\u0001\\t\\r\\n/~\\u007f\"]"),
              std::string::npos)
        << r.out;
}

// A class name from the file is Latin-1 like every stored text; stderr shows UTF-8.
TEST_F(Cli, ArchiveMessagesShowTheCharactersOfTheName) {
    // The unnamed stream is closed at the end of this statement, so the file is complete before
    // the program reads it. The hex escape stops at the t only because t is no hex digit; a letter
    // from a to f there would be drawn into it.
    std::ofstream(dir.path("accent.gra"), std::ios::binary) << "1\r\nAcSt\xe4te\r\no0\r\n";
    CliRun r = run({"dump", dir.path("accent.gra")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "ERROR!: VArchiver: The class St\xC3\xA4te is unknown.\n");
}

// An unknown class is reported but does not fail the command, and stdout still holds one complete
// JSON object with the message kept out of it.
TEST_F(Cli, ArchiveMessagesGoToStderrAndTheLoadStillSucceeds) {
    CliRun r = run({"dump", modeltest::dataPath("gra/unknown_class.gra")});
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "ERROR!: VArchiver: The class Foo is unknown.\n");
    EXPECT_EQ(r.out,
              "{\"states\":[{\"x\":0,\"y\":0,\"stateId\":0},{\"x\":0,\"y\":0,\"stateId\":0}],"
              "\"connections\":[]}\n");
}

TEST_F(Cli, SaveAndListingWriteTheirFiles) {
    const std::string in = dir.path("in.gra");
    // The listing is written beside its diagram, in.gra giving in.in, so the example is copied
    // first; run on the fixture itself, the command would write into the test data.
    modeltest::writeBytes(in, modeltest::readBytes(modeltest::dataPath("gra/worked_example.gra")));
    CliRun saved = run({"save", in, dir.path("out.gra")});
    EXPECT_EQ(saved.status, 0) << saved.err;
    EXPECT_TRUE(
        modeltest::sameBytes(modeltest::readBytes(in), modeltest::readBytes(dir.path("out.gra"))));

    CliRun listing = run({"listing", in});
    EXPECT_EQ(listing.status, 0) << listing.err;
    EXPECT_TRUE(
        modeltest::sameBytes(modeltest::readBytes(modeltest::dataPath("listing/worked_example.in")),
                             modeltest::readBytes(dir.path("in.in"))));
}

TEST_F(Cli, ExitCodes) {
    struct Case {
        const char* name;
        std::vector<std::string> args;
        int status;
        // For the missing file this points into the string missing, which therefore has to outlive
        // the table and stay unchanged.
        const char* stderrHas;  // a piece of the message, or "" for no message
    };
    const std::string example = modeltest::dataPath("gra/worked_example.gra");
    const std::string missing = dir.path("missing.gra");
    // Status 2 stands for wrong words on the command line and 1 for a command that failed on its
    // files. The newline in the export row pins that its usage line names no arguments.
    const Case cases[] = {
        {"help", {"--help"}, 0, ""},
        {"help of a command", {"save", "--help"}, 0, ""},
        {"no command", {}, 2, "Usage: tarvel-cli"},
        {"unknown command", {"frobnicate", example}, 2, "unknown command \"frobnicate\""},
        {"too many arguments", {"dump", example, example}, 2, "Usage: tarvel-cli dump FILE.gra"},
        {"too few arguments", {"save", example}, 2, "Usage: tarvel-cli save IN.gra OUT.gra"},
        {"empty file argument", {"listing", ""}, 2, "Usage: tarvel-cli listing"},
        {"arguments to a command that takes none",
         {"export", "x"},
         2,
         "Usage: tarvel-cli export\n"},
        {"dump of a missing file", {"dump", missing}, 1, missing.c_str()},
        {"save from a missing file", {"save", missing, dir.path("x.gra")}, 1, missing.c_str()},
        {"save into a missing directory",
         {"save", example, dir.path("no/x.gra")},
         1,
         "Cannot write the file"},
        {"listing of a missing file", {"listing", missing}, 1, missing.c_str()},
        {"check of two files", {"check", example, example}, 2, "Usage: tarvel-cli check"},
        {"check with an unknown option", {"check", "--all"}, 2, "Usage: tarvel-cli check"},
        {"check of a missing file", {"check", missing}, 1, missing.c_str()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CliRun r = run(c.args);
        EXPECT_EQ(r.status, c.status);
        // Searching for an empty string always succeeds, so rows without a message need the
        // stricter check that stderr is empty.
        if (*c.stderrHas) {
            EXPECT_NE(r.err.find(c.stderrHas), std::string::npos) << r.err;
        } else {
            EXPECT_EQ(r.err, "");
        }
        // Only the help rows have status 0, so usage that was asked for is expected on stdout. A
        // row for a command that succeeds in another way would fail here.
        if (c.status == 0) {
            EXPECT_NE(r.out.find("Usage: tarvel-cli"), std::string::npos) << r.out;
        }
    }
}

// check: one line per finding, sorted, and the exit status by errors; --json one object per
// line. Without a file, the project of the working directory.
TEST_F(Cli, CheckReportsFindingsAndExitsWithOneOnErrors) {
    IctModel door;
    modeltest::buildWorkedExample(door);
    // The worked example already has states 0 and 1, so this third one sits at position 2, counted
    // from zero, and brings the one error of the run, D101.
    door.addState(std::make_unique<State>(1, 300, 50));  // the id of another state
    door.setFileName(dir.path("door.gra"));
    ASSERT_EQ(door.saveToFile(), 1);
    modeltest::writeBytes(dir.path("proj.ini"), "[Files]\r\nFile_List= door.gra\r\n");

    // Without a file argument the diagrams come from proj.ini and are shown with a leading ./,
    // while a file named on the command line is shown as it was given.
    CliRun project = run({"check"}, inDir());
    EXPECT_EQ(project.status, 1);
    EXPECT_EQ(project.err, "");
    EXPECT_EQ(project.out,
              "./door.gra:state 1: note D301: State 1 has no outgoing connection: an IC that gets "
              "there stays there. Connect it onward unless it is meant as an end state.\n"
              "./door.gra:state 1: error D101: Another state has the id 1 too (the one at 200,50); "
              "the listing cannot tell them apart. Give one of them a free id.\n"
              "./door.gra:connection 0 -> 1, transition 1, input message 1: note P301: Message "
              "\"m1\" is taken here, but nothing in the project sends it; that is right when "
              "only the outside (the message file) sends it.\n"
              "./door.gra:connection 0 -> 1, transition 1, output message 1: warning P201: "
              "Message \"m2\" is sent here, but no diagram of the project takes it as input. "
              "Add it to a transition of the receiving type or correct its name.\n");

    CliRun json = run({"check", "--json", "door.gra"}, inDir());
    EXPECT_EQ(json.status, 1);
    // The second state of the id, at position 2 of the list.
    EXPECT_NE(
        json.out.find("\n{\"file\":\"door.gra\",\"what\":\"state 1\",\"severity\":\"error\","
                      "\"code\":\"D101\",\"text\":\"Another state has the id 1 too (the one at "
                      "200,50); the listing cannot tell them apart. Give one of them a free "
                      "id.\",\"statePosition\":2}\n"),
        std::string::npos)
        << json.out;
    // Two lines for the two D findings: with a single file named, the P findings, which look at
    // the whole project, do not appear.
    EXPECT_EQ(std::count(json.out.begin(), json.out.end(), '\n'), 2);

    IctModel clean;
    modeltest::buildWorkedExample(clean);
    clean.setFileName(dir.path("clean.gra"));
    ASSERT_EQ(clean.saveToFile(), 1);
    CliRun one = run({"check", "clean.gra"}, inDir());
    EXPECT_EQ(one.status, 0);  // notes and warnings alone pass
    EXPECT_EQ(one.out,
              "clean.gra:state 1: note D301: State 1 has no outgoing connection: an IC that gets "
              "there stays there. Connect it onward unless it is meant as an end state.\n");
}

TEST_F(Cli, SaysWhyAFileCannotBeRead) {
    const std::string directory = dir.path("folder.gra");
    const std::string fifo = dir.path("pipe.gra");
    const std::string locked = dir.path("locked.gra");
    ASSERT_EQ(::mkdir(directory.c_str(), 0777), 0);
    // Opening a pipe for reading waits until someone opens it for writing, and nobody does here.
    // The program has to refuse it without such a wait, or the test hangs.
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0666), 0);
    modeltest::writeBytes(locked, "0\r\n0\r\n");
    ASSERT_EQ(::chmod(locked.c_str(), 0), 0);
    // Root reads anything: the unreadable file is read as an ordinary user.
    const std::string asUser =
        ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups " : "";
    // The other user must be able to pass through the directory, so that the refusal comes from
    // the mode of the file itself.
    ASSERT_EQ(::chmod(dir.path("").c_str(), 0777), 0);
    struct Case {
        std::string file;
        std::string reason;
    };
    for (const Case& c : {Case{directory, "Is a directory"}, Case{fifo, "not a regular file"},
                          Case{locked, "Permission denied"}}) {
        for (const char* command : {"dump", "listing"}) {
            SCOPED_TRACE(c.file + " " + command);
            CliRun r = run({command, c.file}, "");
            if (c.reason == "Permission denied") {
                r = CliRun{};
                // run() cannot be used with asUser as its prefix: setpriv starts a program, and
                // the exec that run() puts next is a word of the shell. Hence the line is built
                // here, and the result of the run above is dropped for this case.
                std::string line = asUser + quoted(std::string(TARVEL_BUILD_DIR) + "/tarvel-cli") +
                                   " " + command + " " + quoted(c.file) + " 2>" +
                                   quoted(dir.path("stderr")) + " >/dev/null";
                const int raw = std::system(line.c_str());
                r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
                r.err = modeltest::readBytes(dir.path("stderr"));
            }
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err,
                      "tarvel-cli: Cannot open the file " + c.file + ": " + c.reason + ".\n");
        }
    }
}

// Writing past the limit raises SIGXFSZ, which ends a process by default; that would show as
// status -1. The expected message requires the program to survive the signal and see the failed
// write.
TEST_F(Cli, AFileSizeLimitFailsTheSaveInsteadOfKillingTheProgram) {
    IctModel large;
    // The limit is 16 * 512 = 8192 bytes, under 3 bytes for each of the 3000 states. The ids stay
    // far below the int16_t maximum of 32767, so the cast keeps them distinct.
    for (int i = 0; i < 3000; ++i) {
        large.addState(std::make_unique<State>(static_cast<int16_t>(i), 1, 2));
    }
    const std::string in = dir.path("large.gra");
    large.setFileName(in);
    ASSERT_EQ(large.saveToFile(), 1);
    const std::string out = dir.path("out.gra");
    // A target with content shows that a failed save leaves the old file whole, neither emptied
    // nor half replaced.
    modeltest::writeBytes(out, "previous");
    // 16 blocks of 512 bytes: the save crosses the limit.
    CliRun r = run({"save", in, out}, "ulimit -f 16; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvel-cli: Cannot write the file " + out + ": File too large.\n");
    EXPECT_EQ(modeltest::readBytes(out), "previous");
}

TEST_F(Cli, AListingIsNeverWrittenOverTheFileItWasMadeFrom) {
    // The simulation's message file, taken for a diagram: its listing would be itself.
    const std::string messages = dir.path("msg.in");
    modeltest::writeBytes(messages, "open 0.50 p\r\nclose 0.20 q\r\n");
    CliRun r = run({"listing", messages});
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Error!: Listing not written, it would replace its own diagram:\n  " +
                         messages + "\n");
    // The message alone would not do: a refusal that came after the file had been opened for
    // writing could already have emptied it.
    EXPECT_EQ(modeltest::readBytes(messages), "open 0.50 p\r\nclose 0.20 q\r\n");
}

TEST_F(Cli, ADiagramThatNeedsMoreMemoryThanThereIsFailsItsLoad) {
#ifdef TARVEL_ADDRESS_SANITIZER
    GTEST_SKIP() << "the address sanitizer cannot run under an address-space limit";
#endif
    const std::string bytes = modeltest::diagramNeedingAGigabyte();
    const std::string file = dir.path("huge.gra");
    modeltest::writeBytes(file, bytes);
    // ulimit -v counts in KiB, so this is about 390 MiB of address space. It binds only the shell
    // and the program; the test builds its bytes without it. The failed allocation must end in a
    // normal exit with a message, and no partial JSON may reach stdout.
    CliRun r = run({"dump", file}, "ulimit -v 400000; ");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "tarvel-cli: Cannot open the file " + file +
                         ": it needs more memory than is available.\n");
    EXPECT_TRUE(r.out.empty()) << r.out.size() << " bytes on stdout";
}

}  // namespace

namespace {

// simulate: the run of the project in the IC manager directory of ./tvl.ini on stdout, the
// message file taken from there; an error also on stderr, with status 1; 2 for wrong words.
TEST_F(Cli, SimulateRunsTheProjectOfTheSettingsInItsDirectory) {
    std::filesystem::create_directory(dir.path("ic"));
    // Only the directory part of IC_Manager matters here, as no aic file is made. Message_File is
    // looked up in that directory and not beside tvl.ini, and the backslashes must work as
    // separators.
    modeltest::writeBytes(dir.path("tvl.ini"),
                          "[Simulation]\r\nIC_Manager=ic\\aic\r\nMessage_File=.\\m.in\r\n");
    modeltest::writeBytes(dir.path("ic/proj.ini"), "[Files]\r\nFile_List= a.gra\r\n");
    modeltest::writeBytes(dir.path("ic/ic.dat"), "$MESSAGE\r\nGO/0\r\n%\r\n");
    // The listing is all the simulation needs: a.gra is named in proj.ini but never made. Being
    // empty, it gives type A no transitions, so GO is ignored and the IC ends in state 0.
    modeltest::writeBytes(dir.path("ic/a.in"), "");
    modeltest::writeBytes(dir.path("ic/m.in"), "send a go\r\n");
    modeltest::writeBytes(dir.path("ic/bad.in"), "send b go\r\n");

    CliRun text = run({"simulate"}, inDir());
    EXPECT_EQ(text.status, 0);
    EXPECT_EQ(text.out, "1  A(1)  ignores GO in state 0\n0  A(1)  final state 0 of A\n");
    EXPECT_EQ(text.err, "");

    // A file on the command line takes the place of Message_File and is looked up in the same
    // directory, since bad.in exists only under ic. The final state is still printed before the
    // error.
    CliRun json = run({"simulate", "--json", "bad.in"}, inDir());
    EXPECT_EQ(json.status, 1);
    EXPECT_EQ(json.out,
              "{\"step\":0,\"event\":\"final\",\"ic\":\"A\",\"id\":1,\"state\":0}\n"
              "{\"step\":1,\"event\":\"error\",\"ic\":null,\"id\":null,\"text\":"
              "\"bad.in, line 1: unknown IC \\\"b\\\"\"}\n");
    EXPECT_EQ(json.err, "bad.in, line 1: unknown IC \"b\"\n");

    EXPECT_EQ(run({"simulate", "a.in", "b.in"}, inDir()).status, 2);
    // A misspelt option must count as wrong usage and not be taken for the name of a message file.
    EXPECT_EQ(run({"simulate", "--jsn"}, inDir()).status, 2);
}

// Taken as missing, an unreadable tvl.ini would run or check the project of the working folder,
// an unreadable proj.ini a project without types: both stop the command, as the export does.
TEST_F(Cli, ASettingsFileThatCannotBeReadStopsSimulateAndCheck) {
    for (const char* settings : {"tvl.ini", "proj.ini"}) {
        // The round before leaves a pipe under one of these names, and opening it to write the new
        // settings would block. remove_all accepts a name that does not exist, as in the first
        // round.
        std::filesystem::remove_all(dir.path("tvl.ini"));
        std::filesystem::remove_all(dir.path("proj.ini"));
        modeltest::writeBytes(dir.path("tvl.ini"), "[Simulation]\r\nMessage_File=.\\m.in\r\n");
        modeltest::writeBytes(dir.path("proj.ini"), "[Files]\r\nFile_List= a.gra\r\n");
        modeltest::writeBytes(dir.path("ic.dat"), "$MESSAGE\r\nGO/0\r\n%\r\n");
        modeltest::writeBytes(dir.path("a.in"), "");
        modeltest::writeBytes(dir.path("m.in"), "send a go\r\n");
        // The project has to run before one settings file is swapped, so that the failures below
        // can come only from that swap.
        ASSERT_EQ(run({"simulate"}, inDir()).status, 0);
        std::filesystem::remove(dir.path(settings));
        ASSERT_EQ(::mkfifo(dir.path(settings).c_str(), 0666), 0);  // unreadable for root too
        // Naming a file does not get round the settings: a.gra does not even exist, yet the error
        // is still about the settings file.
        for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
                 {"simulate"}, {"simulate", "--json", "m.in"}, {"check"}, {"check", "a.gra"}}) {
            SCOPED_TRACE(std::string(settings) + " " + args.back());
            CliRun r = run(args, inDir());
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.err, std::string("Error: Cannot read the file ./") + settings +
                                 ": not a regular file.\n");
            // Even with --json nothing is printed, unlike an error inside a run, which also
            // appears as an event on stdout.
            EXPECT_EQ(r.out, "");
        }
    }
}

}  // namespace
