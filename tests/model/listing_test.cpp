// The transition listing: the file of the worked example, the lines of each rule, the name.
#include <gtest/gtest.h>

#include <sstream>

#include "model/ictmodel.h"
#include "tests/model/modeltestsupport.h"

using modeltest::sameBytes;

namespace {

// Builds a list element in one call. The default flag of -1 is the one ICObject takes when its own
// flag argument is left out.
std::unique_ptr<ICObject> item(int16_t id, std::string name, std::string other, int16_t flag = -1) {
    return std::make_unique<ICObject>(id, std::move(name), std::move(other), flag);
}

std::string text(const OneTrans& t) {
    std::ostringstream out;
    t.writeText(out);
    return out.str();
}

// The listing lines of one transition, without their CR LF.
std::vector<std::string> lines(const OneTrans& t) {
    std::string all = text(t);
    std::vector<std::string> result;
    std::size_t start = 0;
    while (start < all.size()) {
        std::size_t end = all.find("\r\n", start);
        // Without this exit, npos + 2 would wrap around to 1 and the loop would start over near
        // the beginning. ADD_FAILURE marks the test as failed but does not leave the function,
        // hence the break.
        if (end == std::string::npos) {
            ADD_FAILURE() << "line without CR LF: " << all.substr(start);
            break;
        }
        result.push_back(all.substr(start, end - start));
        start = end + 2;
    }
    return result;
}

// The listing's path comes from the diagram's file name, so the name is set before the export:
// example.gra gives example.in in the same directory.
TEST(Listing, WorkedExampleGivesTheFixture) {
    modeltest::TempDir dir;
    IctModel model;
    modeltest::buildWorkedExample(model);
    model.setFileName(dir.path("example.gra"));
    model.exportTransitions();
    EXPECT_TRUE(sameBytes(modeltest::readBytes(modeltest::dataPath("listing/worked_example.in")),
                          modeltest::readBytes(dir.path("example.in"))));
}

// All five sections are written even when empty, so a section head keeps its place and later tests
// can pick lines by position.
TEST(Listing, EmptyTransitionWritesFiveZeroCounts) {
    OneTrans t;
    EXPECT_EQ(lines(t),
              (std::vector<std::string>{"0\t// 0 input message(s)", "0        //\tno. predicate",
                                        "0\t// 0 output ic(s)", "0\t// 0 output message(s)",
                                        "0\t// 0 action(s)"}));
}

// The same item goes in as input message and as action, because the two lines arrange its parts
// differently. For "0.50 p" the first word is 0.50 and the rest is p: the message line is
// id:first,rest // name, the action line id,rest // name first.
TEST(Listing, ItemLinesSplitOtherInfoIntoFirstWordAndRest) {
    struct Case {
        const char* name;
        int16_t id;
        std::string itemName, otherInfo;
        std::string inLine, actionLine;
    };
    // The first blank or tab ends the first word, and the remainder is kept as it stands. A
    // remainder that is empty or all blanks drops the comma, and the action line then ends in a
    // single blank: "w    " gives "2 // m w ". A tab counts as content. Of 120 characters of rest,
    // 99 are written.
    const Case cases[] = {
        {"word and rest", 0, "m1", "0.50 p", "0:0.50,p // m1", "0,p // m1 0.50"},
        {"rest empty after one blank", 0, "m1", "0.50 ", "0:0.50 // m1", "0 // m1 0.50 "},
        {"rest of blanks only", 2, "m", "w    ", "2:w // m", "2 // m w "},
        {"rest that is a tab is not blank", 0, "m1", "0.50 \t", "0:0.50,\t // m1",
         "0,\t // m1 0.50"},
        {"no white space at all", -3, "a", "f.c", "-3:f.c // a", "-3 // a f.c "},
        {"empty text", 1, "x", "", "1: // x", "1 // x  "},
        {"leading blank: empty first word", 1, "x", " y z", "1:,y z // x", "1,y z // x "},
        {"tab ends the first word", 4, "act", "f.c\tx  y", "4:f.c,x  y // act",
         "4,x  y // act f.c"},
        {"action with parameters", 3, "act", "f.c x y", "3:f.c,x y // act", "3,x y // act f.c"},
        {"rest cut at 99 characters", 0, "m", "w " + std::string(120, 'r'),
         "0:w," + std::string(99, 'r') + " // m", "0," + std::string(99, 'r') + " // m w"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneTrans t;
        t.appendInMessage(item(c.id, c.itemName, c.otherInfo));
        t.appendAction(item(c.id, c.itemName, c.otherInfo));
        std::vector<std::string> l = lines(t);
        // Five section heads plus one message and one action. The message follows its head at 1,
        // the three sections between take 2 to 4, and the action head and its item are 5 and 6.
        ASSERT_EQ(l.size(), 7u);
        EXPECT_EQ(l[0], "1\t// 1 input message(s)");
        EXPECT_EQ(l[1], c.inLine);
        EXPECT_EQ(l[5], "1\t// 1 action(s)");
        EXPECT_EQ(l[6], c.actionLine);
    }
}

// Messages and ICs are appended alternately here, but the listing groups them, with the ICs first.
// The empty predicate still counts and gets its line, and the #null IC with id -1 shows its number
// without a name.
TEST(Listing, PredicatesAndOutputICs) {
    OneTrans t;
    t.appendPredicate("x > 1");
    t.appendPredicate("");
    t.appendOutMessage(item(1, "m2", "0 q", 1));
    t.appendOutIC(item(-1, "#null", ""));
    t.appendOutMessage(item(2, "m3", "1 r", 1));
    t.appendOutIC(item(5, "ic5", ""));
    EXPECT_EQ(lines(t),
              (std::vector<std::string>{
                  "0\t// 0 input message(s)", "2        //\tno. predicate", "x > 1   // predicate",
                  "   // predicate", "2\t// 2 output ic(s)", "-1", "5,ic5",
                  "2\t// 2 output message(s)", "1:0,q // m2", "2:1,r // m3", "0\t// 0 action(s)"}));
}

// The flag of a lone output message changes the head lines. With 4 the IC section becomes two
// fixed lines, although an IC was appended, and the message count is -1; with 2 the ICs are listed
// but the count is still -1. The text behind the slashes keeps the real count of 1.
TEST(Listing, SingleOutputMessageFlags) {
    struct Case {
        const char* name;
        int16_t flag;
        std::vector<std::string> outputLines;  // from the output IC section to the message line
    };
    const Case cases[] = {
        {"flag 4: many to many, count -1",
         4,
         {"-1 \t// many to many", "0  \t// ", "-1\t// 1 output message(s)", "0:b,c // m"}},
        {"flag 2: ICs listed, count -1",
         2,
         {"1\t// 1 output ic(s)", "3,ic3", "-1\t// 1 output message(s)", "0:b,c // m"}},
        {"flag 1: plain",
         1,
         {"1\t// 1 output ic(s)", "3,ic3", "1\t// 1 output message(s)", "0:b,c // m"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OneTrans t;
        t.appendOutMessage(item(0, "m", "b c", c.flag));
        t.appendOutIC(item(3, "ic3", ""));
        std::vector<std::string> l = lines(t);
        // Leaves out the input and predicate heads in front and the action head at the end, which
        // are the same in each case.
        std::vector<std::string> middle(l.begin() + 2, l.end() - 1);
        EXPECT_EQ(middle, c.outputLines);
    }
    // With two messages the flags do not count.
    OneTrans two;
    // Both messages carry flag 4, which alone would give the many to many lines. Two IC lines
    // follow the head at 2, so the message head is at 5.
    for (int i = 0; i < 2; ++i) {
        two.appendOutMessage(item(0, "m", "b", 4));
        two.appendOutIC(item(-2, "#null", ""));
    }
    EXPECT_EQ(lines(two)[2], "2\t// 2 output ic(s)");
    EXPECT_EQ(lines(two)[5], "2\t// 2 output message(s)");
}

// The connection runs from position 1 to position 0, but the listing shows the stateId values 12
// and -4. Ids that differ from the positions make a mix-up visible.
TEST(Listing, ConnectionsWriteStateLinesBeforeEachTransition) {
    IctModel model;
    model.addState(std::make_unique<State>(-4, 0, 0));
    model.addState(std::make_unique<State>(12, 0, 0));
    auto c = std::make_unique<Connection>(0, 0, 0, 0, 1, 0, model.states[1].get(),
                                          model.states[0].get());
    c->transitions.push_back(std::make_unique<OneTrans>());
    c->transitions.push_back(std::make_unique<OneTrans>());
    // Only the second transition has a predicate, so the expected text also fixes the order in
    // which the two are written.
    c->transitions[1]->appendPredicate("p");
    std::ostringstream out;
    c->writeTransitionText(out);
    const std::string counts0 = "0\t// 0 input message(s)\r\n0        //\tno. predicate\r\n";
    const std::string rest =
        "0\t// 0 output ic(s)\r\n0\t// 0 output message(s)\r\n0\t// 0 action(s)\r\n";
    EXPECT_TRUE(sameBytes("12\t// current state\r\n-4\t// next state\r\n" + counts0 + rest +
                              "12\t// current state\r\n-4\t// next state\r\n" +
                              "0\t// 0 input message(s)\r\n1        //\tno. predicate\r\n"
                              "p   // predicate\r\n" +
                              rest,
                          out.str()));

    // A connection that misses a state (damaged file) writes nothing.
    c->toState = nullptr;
    std::ostringstream none;
    c->writeTransitionText(none);
    EXPECT_EQ(none.str(), "");
}

// The old content has to go even though nothing is written: the export succeeds and leaves an
// empty file, not the earlier listing. The connection is there but has no transitions, and so
// gives no state lines.
TEST(Listing, DiagramWithoutTransitionsGivesAnEmptyFile) {
    modeltest::TempDir dir;
    const std::string listing = dir.path("d.in");
    modeltest::writeBytes(listing, "old");
    IctModel model;
    model.addState(std::make_unique<State>(0, 0, 0));
    model.addConnection(std::make_unique<Connection>(0, 0, 0, 0, 0, 0, model.states[0].get(),
                                                     model.states[0].get()));
    model.setFileName(dir.path("d.gra"));
    std::string error;
    EXPECT_EQ(model.tryExportTransitions(error), 1) << error;
    EXPECT_EQ(modeltest::readBytes(listing), "");
}

// The directory named missing is never created, so the listing cannot be opened. exportTransitions
// has to come back quietly, while tryExportTransitions returns 0 and names the listing's path, not
// the diagram's, in its error text.
TEST(Listing, UnwritableListingIsSilentOrReported) {
    modeltest::TempDir dir;
    IctModel model;
    modeltest::buildWorkedExample(model);
    model.setFileName(dir.path("missing/d.gra"));
    model.exportTransitions();
    std::string error;
    EXPECT_EQ(model.tryExportTransitions(error), 0);
    EXPECT_NE(error.find(dir.path("missing/d.in")), std::string::npos) << error;
}

TEST(Listing, FileNameReplacesTheExtensionByIn) {
    struct Case {
        const char* fileName;
        const char* listing;
    };
    // Only the last extension is replaced, so a.b.gra gives a.b.in, and a dot before a slash or
    // backslash belongs to a directory. A name that is only an extension, such as .gra, is kept
    // whole and gets .in added, but after a drive colon the extension is replaced. The two dots in
    // a..gra also keep the full name.
    const Case cases[] = {
        {"xx.gra", "xx.in"},
        {"C:\\ic\\xx.gra", "C:\\ic\\xx.in"},
        {"/home/u/ic/xx.gra", "/home/u/ic/xx.in"},
        {"xx", "xx.in"},
        {"dir.d\\xx", "dir.d\\xx.in"},
        {"dir.d/xx", "dir.d/xx.in"},
        {"a.b.gra", "a.b.in"},
        {"C:xx", "C:xx.in"},
        {"C:.gra", "C:.in"},
        {".gra", ".gra.in"},
        {"a..gra", "a..gra.in"},
        {"xx.", "xx.in"},
        {"", ".in"},
    };
    for (const Case& c : cases) {
        IctModel model;
        model.setFileName(c.fileName);
        EXPECT_EQ(model.listingFileName(), c.listing) << c.fileName;
    }
}

TEST(Listing, LandsBesideTheDiagramEvenInADottedDirectory) {
    modeltest::TempDir dir;
    // The directory must exist before the export, which does not succeed for a path whose
    // directory is absent.
    std::filesystem::create_directory(dir.path("dir.d"));
    IctModel model;
    modeltest::buildWorkedExample(model);
    model.setFileName(dir.path("dir.d/a.b.gra"));
    model.exportTransitions();
    EXPECT_TRUE(sameBytes(modeltest::readBytes(modeltest::dataPath("listing/worked_example.in")),
                          modeltest::readBytes(dir.path("dir.d/a.b.in"))));
}

}  // namespace
