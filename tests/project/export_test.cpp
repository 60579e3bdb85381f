// The project export on small fixture projects: ic.dat byte for byte, the reports, the numbers
// in the listings.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "project/projectexport.h"
#include "project/projecttestsupport.h"
#include "project/prompts.h"

using projecttest::exists;
using projecttest::readFile;
using projecttest::sameBytes;
using projecttest::saveDiagram;
using projecttest::Transition;
using projecttest::writeFile;

namespace {

std::string fixture(const std::string& name) {
    return readFile(modeltest::dataPath("project/" + name));
}

bool contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Export : public ::testing::Test {
protected:
    std::vector<std::string> boxes() const { return prompts.shown(); }

    projecttest::TempWorkDir dir;  // the working directory; default settings: D is "."
    tarvel::ScopedScriptedPrompts prompts;
};

// The worked example: door.gra and lamp.gra.
void buildExample() {
    saveDiagram("door.gra", {Transition{{{"open", "0.50 p"}, {"close", "0.20 q"}},
                                        {{"light", "0 x"}},
                                        {{"lamp", "", 2}},
                                        {{"beep", "snd.c 3"}}}});
    saveDiagram("lamp.gra", {Transition{{{"light", "1.00 on"}}, {}, {}, {}}});
    writeFile("proj.ini", "[Files]\r\nFile_List= door.gra lamp.gra\r\n");
}

// Shared and case-differing names, the a.c/b.c conflict, actions without a file name, ICs
// with ids of 0 and below, an IC id named twice, a missing file, a subdirectory.
void buildEdgeProject() {
    saveDiagram("a.gra", {Transition{{{"Open", "0.50 p"}},
                                     {{"close", "0 x"}},
                                     {{"lamp", "", 2}},
                                     {{"act", "a.c 1"}, {"noFile", ""}}},
                          Transition{{{"open", "0.10 q"}},
                                     {{"ext", "1 y"}, {"bc", "0 z"}},
                                     {{"#null", "", -1}, {"zero", "", 0}},
                                     {{"blankFile", " p1"}}}});
    saveDiagram("b.gra", {Transition{{{"close", "0.20 r"}},
                                     {{"Open", "0 s"}, {"x", "2 t"}},
                                     {{"lamp2", "", 2}, {"lamp", "", 2}},
                                     {{"act", "b.c 2"}, {"noFile", " x"}}}});
    saveDiagram("sub/c.old.gra", {Transition{{{"t\xe4r", "0.30 u"}}, {}, {}, {{"Go", "g.c"}}}});
    writeFile("proj.ini", "[Files]\r\nFile_List= a.gra b.gra missing.gra sub\\c.old.gra\r\n");
}

}  // namespace

TEST_F(Export, WorkedExample) {
    buildExample();
    ExportSummary summary = exportProjectFiles();
    EXPECT_TRUE(sameBytes(fixture("example_ic.dat"), readFile("ic.dat")));
    EXPECT_TRUE(prompts.records.empty());
    EXPECT_EQ(summary.loaded, 2u);
    // Both listings carry the project-wide numbers: light is 2 in either diagram.
    EXPECT_TRUE(contains(readFile("door.in"), "1:0.20,q // close\r\n"));
    EXPECT_TRUE(contains(readFile("door.in"), "2:0,x // light\r\n"));
    EXPECT_TRUE(contains(readFile("door.in"), "0,3 // beep snd.c\r\n"));
    EXPECT_TRUE(contains(readFile("lamp.in"), "2:1.00,on // light\r\n"));
}

TEST_F(Export, EdgeCasesOfTheMergedSets) {
    buildEdgeProject();
    const std::string gra = readFile("a.gra");
    ExportSummary summary = exportProjectFiles();
    EXPECT_TRUE(sameBytes(fixture("edge_ic.dat"), readFile("ic.dat")));
    // One box per disagreement, naming the diagram where the second item was met.
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Error!|Different file name of action:act in:\n  .\\b.gra\n",
                           "Error!|Inconsistent IC_ID:2 in:\n  .\\b.gra\n"}));
    EXPECT_EQ(summary.listed, 4u);
    EXPECT_EQ(summary.loaded, 3u);
    EXPECT_EQ(summary.reports, 2u);

    const std::string a = readFile("a.in");
    const std::string b = readFile("b.in");
    EXPECT_TRUE(contains(a, "0:0.50,p // Open\r\n"));
    EXPECT_TRUE(contains(a, "2:0.10,q // open\r\n"));
    EXPECT_TRUE(contains(a, "1:0,x // close\r\n"));
    EXPECT_TRUE(contains(b, "1:0.20,r // close\r\n"));  // the output of a.gra, input here
    EXPECT_TRUE(contains(b, "0:0,s // Open\r\n"));
    EXPECT_TRUE(contains(b, "0,2 // act b.c\r\n"));  // the refused action keeps the first's number
    EXPECT_TRUE(contains(readFile("sub/c.old.in"), "6:0.30,u // t\xe4r\r\n"));
    EXPECT_FALSE(exists("missing.in"));
    EXPECT_EQ(readFile("a.gra"), gra);  // the diagram files are not written
}

TEST_F(Export, ExportingTwiceWritesIdenticalFiles) {
    buildEdgeProject();
    exportProjectFiles();
    const std::vector<std::string> files = {"ic.dat", "a.in", "b.in", "sub/c.old.in"};
    std::vector<std::string> first;
    for (const auto& f : files) {
        first.push_back(readFile(f));
    }
    exportProjectFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        EXPECT_TRUE(sameBytes(first[i], readFile(files[i]))) << files[i];
    }
}

TEST_F(Export, EmptyOrMissingProjectGivesTheFixedLines) {
    exportProjectFiles();  // no proj.ini at all
    EXPECT_TRUE(sameBytes(fixture("empty_ic.dat"), readFile("ic.dat")));
    writeFile("proj.ini", "[Files]\r\nFile_List=\r\n");
    exportProjectFiles();
    EXPECT_TRUE(sameBytes(fixture("empty_ic.dat"), readFile("ic.dat")));
    EXPECT_TRUE(prompts.records.empty());
}

TEST_F(Export, ProjectFollowsTheICManagerDirectory) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=ic\\aic\r\n");
    std::filesystem::create_directory("ic");
    {
        tarvel::ScopedWorkingDirectory inIc("ic");
        buildExample();
    }
    exportProjectFiles();
    EXPECT_TRUE(sameBytes(fixture("example_ic.dat"), readFile("ic/ic.dat")));
    EXPECT_TRUE(exists("ic/door.in"));
    EXPECT_FALSE(exists("ic.dat"));
}

TEST_F(Export, MoreThanFiftyDiagrams) {
    std::string list;
    for (int i = 0; i < 60; ++i) {
        const std::string name = "d" + std::to_string(i) + ".gra";
        saveDiagram(name, {Transition{{{"m" + std::to_string(i), "0.50 p"}}, {}, {}, {}}});
        list += " " + name;
    }
    writeFile("proj.ini", "[Files]\r\nFile_List=" + list + "\r\n");
    ExportSummary summary = exportProjectFiles();
    EXPECT_EQ(summary.loaded, 60u);
    const std::string icDat = readFile("ic.dat");
    EXPECT_TRUE(contains(icDat, "\r\nM59/59\r\n%\r\n"));
    EXPECT_TRUE(contains(icDat, "\r\nD59/0.6\r\n%\r\n"));
    EXPECT_TRUE(contains(readFile("d59.in"), "59:0.50,p // m59\r\n"));
}

TEST_F(Export, DiagramsSharingAListingNameWriteItInProjectOrder) {
    // door.gra and door.txt both list into door.in: the later one in the project wins, as when
    // the listings are written one after the other. The earlier diagrams are the larger ones,
    // so a listing written out of order would finish last.
    std::string list;
    for (int i = 0; i < 12; ++i) {
        const std::string base = "d" + std::to_string(i);
        std::vector<Transition> many(400, Transition{{{"early", "0.50 p"}}, {}, {}, {}});
        saveDiagram(base + ".gra", many);
        saveDiagram(base + ".txt", {Transition{{{"late" + base, "0.50 p"}}, {}, {}, {}}});
        list += " " + base + ".gra ./" + base + ".txt";
    }
    writeFile("proj.ini", "[Files]\r\nFile_List=" + list + "\r\n");
    exportProjectFiles();
    for (int i = 0; i < 12; ++i) {
        const std::string base = "d" + std::to_string(i);
        EXPECT_TRUE(contains(readFile(base + ".in"), " // late" + base + "\r\n")) << base;
        EXPECT_FALSE(contains(readFile(base + ".in"), "early")) << base;
    }
}

TEST_F(Export, UnwritableIcDatIsReportedAndListingsAreStillWritten) {
    buildExample();
    std::filesystem::create_directory("ic.dat");
    ExportSummary summary = exportProjectFiles();
    EXPECT_FALSE(summary.icDatWritten);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{"Error|Cannot write the file ./ic.dat: Is a directory."});
    EXPECT_TRUE(exists("door.in"));
    EXPECT_TRUE(exists("lamp.in"));
}

namespace {

struct CliRun {
    int status = -1;
    std::string err;
};

// tarvel-cli export as a build script runs it, in the working directory. Its stderr goes to a
// file beside the working directory, so the project stays as the test built it.
CliRun runCliExport() {
    const std::string err = std::filesystem::current_path().string() + ".err";
    const std::string command =
        "'" + std::string(TARVEL_BUILD_DIR) + "/tarvel-cli' export 2>'" + err + "'";
    CliRun r;
    const int raw = std::system(command.c_str());
    r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
    r.err = readFile(err);
    std::filesystem::remove(err);
    return r;
}

}  // namespace

TEST_F(Export, CliRunsTheSameExportAndReportsOnStderr) {
    buildEdgeProject();
    CliRun r = runCliExport();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err,
              "Error!: Different file name of action:act in:\n  .\\b.gra\n\n"
              "Error!: Inconsistent IC_ID:2 in:\n  .\\b.gra\n\n"
              "Not loaded: .\\missing.gra\n");
    EXPECT_TRUE(sameBytes(fixture("edge_ic.dat"), readFile("ic.dat")));
    EXPECT_TRUE(contains(readFile("b.in"), "0,2 // act b.c\r\n"));

    std::filesystem::create_directory("clean");
    tarvel::ScopedWorkingDirectory clean("clean");
    buildExample();
    r = runCliExport();
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(sameBytes(fixture("example_ic.dat"), readFile("ic.dat")));
}

// The reports name a diagram as the export formed it, D + "\" + word, even where the path
// opened has "/" in place of every "\".
TEST_F(Export, ReportsNameTheFileAsFormed) {
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=icm/bin/aic\r\n");
    saveDiagram("icm/bin/a.gra", {Transition{{}, {}, {}, {{"act", "a.c"}}}});
    saveDiagram("icm/bin/deep/er/z.gra", {Transition{{}, {}, {}, {{"act", "z.c"}}}});
    writeFile("icm/bin/proj.ini", "[Files]\r\nFile_List= a.gra deep\\er\\z.gra gone.gra\r\n");
    const ExportSummary summary = exportProjectFiles();
    EXPECT_EQ(summary.loaded, 2u);
    EXPECT_EQ(boxes(),
              std::vector<std::string>{
                  "Error!|Different file name of action:act in:\n  icm/bin\\deep\\er\\z.gra\n"});
    EXPECT_EQ(summary.notLoaded, std::vector<std::string>{"icm/bin\\gone.gra"});
    EXPECT_TRUE(exists("icm/bin/deep/er/z.in"));

    const CliRun r = runCliExport();
    EXPECT_EQ(r.err,
              "Error!: Different file name of action:act in:\n  icm/bin\\deep\\er\\z.gra\n\n"
              "Not loaded: icm/bin\\gone.gra\n");
}

// Stored texts are Latin-1 and file names UTF-8: a project of the old platform, its words and
// IC_Manager holding the byte FC, opens the files that are named with the character here,
// writes its listings and ic.dat beside them, and its reports show the characters.
TEST_F(Export, LatinOneNamesOpenTheFilesOfTheSameName) {
    const std::string u = "\xC3\xBC";  // the character FC in UTF-8
    writeFile("tvl.ini", "[Simulation]\r\nIC_Manager=gr\xFCn\\aic\r\n");
    saveDiagram("gr" + u + "n/t" + u + "r.gra", {Transition{{{"\xe4"
                                                              "nd",
                                                              "0.50 p"}},
                                                            {},
                                                            {},
                                                            {{"\xe4"
                                                              "ct",
                                                              "a.c"}}}});
    saveDiagram("gr" + u + "n/sub/gr" + u + "n.gra", {Transition{{},
                                                                 {},
                                                                 {},
                                                                 {{"\xe4"
                                                                   "ct",
                                                                   "b.c"}}}});
    writeFile("gr" + u + "n/proj.ini", "[Files]\r\nFile_List= t\xFCr.gra sub\\gr\xFCn.gra\r\n");

    const ExportSummary summary = exportProjectFiles();
    EXPECT_EQ(summary.loaded, 2u);
    EXPECT_TRUE(summary.icDatWritten);
    EXPECT_EQ(boxes(), std::vector<std::string>{"Error!|Different file name of action:\xC3\xA4"
                                                "ct in:\n  gr" +
                                                u + "n\\sub\\gr" + u + "n.gra\n"});
    const std::string icDat = readFile("gr" + u + "n/ic.dat");
    EXPECT_TRUE(contains(icDat, "\r\n\xE4ND/0\r\n"));  // the contents stay Latin-1
    EXPECT_TRUE(contains(icDat, "\r\nT\xFCR/0.6\r\nGR\xFCN/0.6\r\n"));
    EXPECT_TRUE(contains(readFile("gr" + u + "n/t" + u + "r.in"), "0:0.50,p // \xe4nd\r\n"));
    EXPECT_TRUE(exists("gr" + u + "n/sub/gr" + u + "n.in"));
    EXPECT_FALSE(exists("gr\xFCn"));  // nothing under a Latin-1 byte name
}

TEST_F(Export, MoreNamesThanSixteenBitNumbersIsRefusedBeforeWriting) {
    for (const char* file : {"x.gra", "y.gra"}) {
        Transition t;
        for (int i = 0; i < 16400; ++i) {
            t.in.push_back({file + std::to_string(i), "0.50 p"});
        }
        saveDiagram(file, {t});
    }
    writeFile("proj.ini", "[Files]\r\nFile_List= x.gra y.gra\r\n");
    ExportSummary summary = exportProjectFiles();
    EXPECT_FALSE(summary.icDatWritten);
    EXPECT_EQ(boxes(), std::vector<std::string>{
                           "Error!|Too many messages or actions in the project (32800 messages, 0 "
                           "actions); at most 32767 of each can be numbered.\nNothing was "
                           "written.\n"});
    EXPECT_FALSE(exists("ic.dat"));
    EXPECT_FALSE(exists("x.in"));
}

TEST_F(Export, AListingIsNeverWrittenOverTheFileItWasMadeFrom) {
    buildExample();
    // The simulation's message file typed into the project, and a diagram's own listing.
    const std::string messages = "open 0.50 p\r\nclose 0.20 q\r\n";
    writeFile("msg.in", messages);
    writeFile("proj.ini", "[Files]\r\nFile_List= door.gra msg.in lamp.gra lamp.in\r\n");
    writeFile("lamp.in", "an old listing\r\n");
    for (int run = 0; run < 2; ++run) {
        prompts.records.clear();
        ExportSummary summary = exportProjectFiles();
        EXPECT_EQ(boxes(), (std::vector<std::string>{
                               "Error!|Listing not written, it would replace its own diagram:\n"
                               "  .\\msg.in\n",
                               "Error!|Listing not written, it would replace its own diagram:\n"
                               "  .\\lamp.in\n"}));
        EXPECT_EQ(summary.reports, 2u);
        EXPECT_EQ(readFile("msg.in"), messages);
        // lamp.in is lamp.gra's listing, written as always; the rest is written too.
        EXPECT_TRUE(contains(readFile("lamp.in"), "2:1.00,on // light\r\n")) << run;
        EXPECT_TRUE(contains(readFile("door.in"), "2:0,x // light\r\n"));
        EXPECT_TRUE(summary.icDatWritten);
    }
}

TEST_F(Export, AListingOrIcDatThatIsNoRegularFileIsRefusedWithoutWaiting) {
    buildExample();
    // Nobody reads the FIFO: opening it to write would wait for ever.
    ASSERT_EQ(::mkfifo("door.in", 0666), 0);
    ASSERT_EQ(::symlink("/dev/null", "ic.dat"), 0);
    ExportSummary summary = exportProjectFiles();
    EXPECT_EQ(boxes(), (std::vector<std::string>{
                           "Error|Cannot write the file ./ic.dat: not a regular file.",
                           "Error|Cannot write the file ./door.in: not a regular file."}));
    EXPECT_FALSE(summary.icDatWritten);
    EXPECT_EQ(std::filesystem::symlink_status("door.in").type(), std::filesystem::file_type::fifo);
    EXPECT_EQ(std::filesystem::status("/dev/null").type(), std::filesystem::file_type::character);
    EXPECT_TRUE(contains(readFile("lamp.in"), "2:1.00,on // light\r\n"));
}

TEST_F(Export, AProjectWordWithANulByteNamesNoOtherFile) {
    // Cut at the NUL, the word would name door.gra, and its listing door.gra too.
    buildExample();
    const std::string door = readFile("door.gra");
    writeFile("proj.ini", std::string("[Files]\r\nFile_List= door.gra\0.x lamp.gra\r\n", 42));
    CliRun r = runCliExport();
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "Not loaded: .\\door.gra\\0.x\n");
    EXPECT_EQ(readFile("door.gra"), door);
    EXPECT_TRUE(exists("lamp.in"));
}

TEST_F(Export, ASettingsFileThatCannotBeReadStopsTheExport) {
    // Taken as missing, either would give an empty project's ic.dat in place of a good one.
    for (const char* settings : {"tvl.ini", "proj.ini"}) {
        SCOPED_TRACE(settings);
        std::filesystem::create_directory(settings);
        tarvel::ScopedWorkingDirectory inside(settings);
        buildExample();
        exportProjectFiles();
        const std::string good = readFile("ic.dat");
        std::filesystem::remove("proj.ini");
        std::filesystem::remove("door.in");
        writeFile("proj.ini.keep", "[Files]\r\nFile_List= door.gra lamp.gra\r\n");
        ASSERT_EQ(::mkfifo(settings, 0666), 0);  // unreadable for root too
        if (std::string(settings) == "tvl.ini") {
            std::filesystem::rename("proj.ini.keep", "proj.ini");
        }
        prompts.records.clear();
        const std::string why =
            std::string("Cannot read the file ./") + settings + ": not a regular file.";
        ExportSummary summary = exportProjectFiles();
        EXPECT_EQ(boxes(), std::vector<std::string>{"Error|" + why});
        EXPECT_EQ(summary.reports, 1u);
        EXPECT_FALSE(summary.icDatWritten);
        EXPECT_EQ(readFile("ic.dat"), good);
        EXPECT_FALSE(exists("door.in"));

        CliRun r = runCliExport();
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, "Error: " + why + "\n");
        EXPECT_EQ(readFile("ic.dat"), good);
    }
}
