// The diagram file: the exact bytes written, what reads back, and how damaged files read.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <filesystem>
#include <functional>

#include "model/archivereader.h"
#include "model/archivewriter.h"
#include "model/filereader.h"
#include "model/ictmodel.h"
#include "tests/model/modeltestsupport.h"

using namespace std::string_literals;
using modeltest::describe;
using modeltest::sameBytes;

namespace {

// Gives the saved form of a diagram to the tests that compare bytes. A refused save is reported
// with the model's own reason, but EXPECT does not stop the test, so the caller goes on with
// whatever the string then holds.
std::string saveBytes(IctModel& model) {
    std::string bytes;
    EXPECT_EQ(model.saveToBytes(bytes), 1) << model.saveError();
    return bytes;
}

// A number in binary mode: 4 bytes, least significant first.
std::string bin(int32_t value) {
    // Working on the unsigned form keeps the shifts free of sign bits: -2 is 0xFFFFFFFE and gives
    // FE FF FF FF. The top byte needs no mask, as a shift by 24 leaves only 8 bits.
    uint32_t v = static_cast<uint32_t>(value);
    return {static_cast<char>(v & 0xFF), static_cast<char>((v >> 8) & 0xFF),
            static_cast<char>((v >> 16) & 0xFF), static_cast<char>(v >> 24)};
}

// Saves the diagram built in code through the file path and compares it with the fixture on disk,
// so a change in the writer, in the builder or in the fixture shows up here. Expected bytes go
// first, as in the other calls of sameBytes.
TEST(WorkedExample, SavesExactlyTheFixtureBytes) {
    modeltest::TempDir dir;
    IctModel model;
    modeltest::buildWorkedExample(model);
    model.setFileName(dir.path("example.gra"));
    ASSERT_EQ(model.saveToFile(), 1) << model.saveError();
    EXPECT_TRUE(sameBytes(modeltest::readBytes(modeltest::dataPath("gra/worked_example.gra")),
                          modeltest::readBytes(dir.path("example.gra"))));
    EXPECT_EQ(dir.names(), std::vector<std::string>{"example.gra"});  // no temporary left
}

// The reverse direction of the fixture check. Equal descriptions are not enough, so the last two
// lines compare addresses: the connection must point at the state objects owned by this loaded
// model, found from the positions 0 and 1.
TEST(WorkedExample, LoadsIntoTheDiagramItDescribes) {
    IctModel expected;
    modeltest::buildWorkedExample(expected);
    IctModel model;
    model.setFileName(modeltest::dataPath("gra/worked_example.gra"));
    ASSERT_EQ(model.loadFromFile(), 1);
    EXPECT_EQ(describe(model), describe(expected));
    ASSERT_EQ(model.connections.size(), 1u);
    EXPECT_EQ(model.connections[0]->fromState, model.states[0].get());
    EXPECT_EQ(model.connections[0]->toState, model.states[1].get());
}

// Pins the layout by hand-written bytes rather than by a round trip, which would pass if writer
// and reader were wrong in the same way. A file is the state count and its records, then the
// connection count and its records; each number ends in CR LF.
TEST(FileLayout, SmallDiagramsGiveTheirExactBytes) {
    struct Case {
        const char* name;
        std::function<void(IctModel&)> build;
        std::string bytes;
    };
    // A State is built as id, x, y but written as x, y, id: State(3, -7, 32767) gives -7, 32767,
    // 3. The first object of a class spells out its name, and later ones refer to it by index.
    const Case cases[] = {
        {"empty diagram is 0 0", [](IctModel&) {}, "0\r\n0\r\n"},
        {"states without connections end in 0",
         [](IctModel& m) { m.addState(std::make_unique<State>(3, -7, 32767)); },
         "1\r\nAcState\r\no-7\r\n32767\r\n3\r\n0\r\n"},
        {"without states Connection is class 0",
         [](IctModel& m) {
             // The constructor takes from x, from y, to x, to y, while the record holds both x
             // values before both y values, so 1, 2, 3, 4 is written as 1, 3, 2, 4. Before them
             // stand the two state positions, after them the counts of points and transitions.
             auto c = std::make_unique<Connection>(1, 2, 3, 4, 0, 0, nullptr, nullptr);
             m.addConnection(std::move(c));
             m.addConnection(std::make_unique<Connection>());
         },
         "0\r\n2\r\nAcConnection\r\no0\r\n0\r\n1\r\n3\r\n2\r\n4\r\n0\r\n0\r\n"
         "AC0\r\no0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"},
        {"empty texts are a bare 0, a flag of -1 is -1",
         [](IctModel& m) {
             auto c = std::make_unique<Connection>();
             auto t = std::make_unique<OneTrans>();
             // A transition writes its lists as output ICs, input messages, predicates, output
             // messages, actions, each after its count. Here that is 0, 0, 1 with an empty text,
             // 0, 1 with the action. The action is built without a flag and is written with -1,
             // the constructor's default.
             t->appendAction(std::make_unique<ICObject>(-32768, "", ""));
             t->appendPredicate("");
             c->transitions.push_back(std::move(t));
             m.addConnection(std::move(c));
         },
         "0\r\n1\r\nAcConnection\r\no0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n"
         "0\r\n0\r\n1\r\n0\r\n0\r\n1\r\n-32768\r\n0\r\n0\r\n-1\r\n"s},
        {"texts are counted, with one zero byte, whatever they hold",
         [](IctModel& m) {
             auto c = std::make_unique<Connection>();
             auto t = std::make_unique<OneTrans>();
             // The stored length leaves out the closing zero byte: this text is written as 7
             // although 8 bytes follow the number line. Line breaks and tabs inside it go out
             // unescaped, so a reader must go by the length and not by lines.
             t->appendPredicate("a b\r\n\tc");
             // The s suffix is needed, as a plain literal would end at the zero byte inside. In
             // the expected bytes the literal is split after each \0 that a digit follows;
             // otherwise "\0" and "3" would be taken together as one octal escape.
             t->appendPredicate("\xE9\0z"s);
             c->transitions.push_back(std::move(t));
             m.addConnection(std::move(c));
         },
         "0\r\n1\r\nAcConnection\r\no0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n1\r\n"
         "0\r\n0\r\n2\r\n7\r\na b\r\n\tc\0"
         "3\r\n\xE9\0z\0"
         "0\r\n0\r\n"s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IctModel model;
        c.build(model);
        EXPECT_TRUE(sameBytes(c.bytes, saveBytes(model)));
        IctModel loaded;
        // Loads the hand-written bytes and not the ones just saved, so the reader is checked
        // against the layout even when the writer differs from it.
        loaded.loadFromBytes(c.bytes);
        EXPECT_EQ(describe(loaded), describe(model));
    }
}

// Diagrams that must survive save, load, save unchanged.
TEST(RoundTrip, SaveLoadSaveGivesTheSameBytes) {
    // These cases have no expected bytes, only the demand that nothing gets lost. New kinds of
    // content belong here first; the exact layout is pinned by the tests above.
    struct Case {
        const char* name;
        std::function<void(IctModel&)> build;
    };
    // Takes the texts as std::string, so that a name or text made with the s suffix keeps its zero
    // bytes on the way into the ICObject.
    auto item = [](int16_t id, std::string name, std::string other, int16_t flag) {
        return std::make_unique<ICObject>(id, std::move(name), std::move(other), flag);
    };
    const Case cases[] = {
        {"worked example", modeltest::buildWorkedExample},
        {"negative and extreme coordinates",
         [](IctModel& m) {
             // The ends of the 16-bit range, -32768 and 32767, are used for ids and coordinates
             // alike, to show that neither sign nor width is lost on the way through text.
             m.addState(std::make_unique<State>(-1, -32768, -15));
             m.addState(std::make_unique<State>(32767, 32767, 0));
             auto c = std::make_unique<Connection>(-32768, -1, 32767, 5, 1, 0, m.states[1].get(),
                                                   m.states[0].get());
             c->points = {{-32768, -1}, {-5, -5}, {0, 32767}, {32767, 5}};
             m.addConnection(std::move(c));
         }},
        {"empty, blank and control-character texts",
         [item](IctModel& m) {
             m.addState(std::make_unique<State>(0, 0, 0));
             auto c = std::make_unique<Connection>(0, 0, 0, 0, 0, 0, m.states[0].get(),
                                                   m.states[0].get());
             auto t = std::make_unique<OneTrans>();
             t->appendInMessage(item(0, "", "", -1));
             t->appendInMessage(item(1, " ", "   ", 0));
             t->appendOutMessage(item(2, "line\r\nbreak", "tab\there\n", 4));
             t->appendOutIC(item(-4, "#null", "", -1));
             t->appendPredicate("x > 0\r\n");
             t->appendPredicate("");
             t->appendAction(item(7, "\xFF\x80", "\0\0"s, 2));
             c->transitions.push_back(std::move(t));
             // A transition with nothing in it still takes its place in the count and is written
             // as five zero counts. Skipping it would shift the transitions that follow.
             c->transitions.push_back(std::make_unique<OneTrans>());
             m.addConnection(std::move(c));
         }},
        {"self-loops and several connections",
         [](IctModel& m) {
             for (int16_t i = 0; i < 3; ++i) {
                 m.addState(std::make_unique<State>(i, static_cast<int16_t>(i * 50), 10));
             }
             // With 2 - from as the target, the connections are 0 -> 2, 1 -> 1 and 2 -> 0: one
             // loop on the middle state and two running opposite ways between the same pair. Three
             // records of one class also exercise the class index.
             for (int from = 0; from < 3; ++from) {
                 auto c = std::make_unique<Connection>(0, 0, 0, 0, 0, 0, m.states[from].get(),
                                                       m.states[2 - from].get());
                 c->points = {{1, 2}, {3, 4}};
                 m.addConnection(std::move(c));
             }
         }},
        {"connections whose states are missing keep their stored positions",
         [](IctModel& m) {
             m.addState(std::make_unique<State>(1, 1, 1));
             // With a null state pointer the stored position is what gets saved. 9 and -3 lie
             // outside the one-state list, so they load as null again and the second save repeats
             // them. The next connection mixes both ways: 4 is kept as stored, and the other end
             // is found from its state.
             m.addConnection(std::make_unique<Connection>(0, 0, 0, 0, 9, -3, nullptr, nullptr));
             m.addConnection(
                 std::make_unique<Connection>(0, 0, 0, 0, 4, 0, nullptr, m.states[0].get()));
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IctModel model;
        c.build(model);
        // The description is compared before the second save: bytes alone could agree when both
        // saves lose the same thing, and the description alone would not show a change of layout.
        std::string first = saveBytes(model);
        IctModel loaded;
        ASSERT_EQ(loaded.loadFromBytes(first), 1);
        EXPECT_EQ(describe(loaded), describe(model));
        EXPECT_TRUE(sameBytes(first, saveBytes(loaded)));
    }
}

// Positions in the file must be worked out from the state pointers at save time. The connection is
// built with positions 1 and 2; once the first state is gone its ends sit at 0 and 1. Writing the
// old numbers would make it start at state 3 and end at a position that does not exist.
TEST(RoundTrip, ConnectionsFollowTheirStatesWhenEarlierStatesAreDeleted) {
    IctModel model;
    for (int16_t i = 1; i <= 3; ++i) {
        model.addState(std::make_unique<State>(i, static_cast<int16_t>(i * 100), 0));
    }
    State* s1 = model.states[0].get();
    model.addConnection(std::make_unique<Connection>(0, 0, 0, 0, 1, 2, model.states[1].get(),
                                                     model.states[2].get()));
    // Connections hold plain pointers to their states, so those touching a state are dropped
    // before the state is taken out. Here none touches it, and the 2 -> 3 connection must survive
    // the call.
    model.removeConnectionsOf(s1);
    // The removed state is handed over to the caller, who owns it from here on; keeping it in a
    // variable leaves it alive until the test ends.
    std::unique_ptr<State> removed = model.removeState(s1);
    IctModel loaded;
    loaded.loadFromBytes(saveBytes(model));
    ASSERT_EQ(loaded.connections.size(), 1u);
    EXPECT_EQ(loaded.connections[0]->fromState->stateId, 2);
    EXPECT_EQ(loaded.connections[0]->toState->stateId, 3);
}

// A position outside the state list gives a null pointer, but the number itself is kept in
// fromIndex and toIndex. That is what lets a file with such positions be saved back byte for byte
// instead of being altered by opening it.
TEST(RoundTrip, DanglingStatePositionsLoadAsNullAndSaveBack) {
    modeltest::TempDir dir;
    IctModel model;
    model.setFileName(modeltest::dataPath("gra/dangling_state.gra"));
    ASSERT_EQ(model.loadFromFile(), 1);
    ASSERT_EQ(model.connections.size(), 1u);
    const Connection& c = *model.connections[0];
    EXPECT_EQ(c.fromState, nullptr);
    EXPECT_EQ(c.toState, nullptr);
    EXPECT_EQ(c.fromIndex, 5);
    EXPECT_EQ(c.toIndex, -1);
    model.setFileName(dir.path("out.gra"));
    ASSERT_EQ(model.saveToFile(), 1) << model.saveError();
    EXPECT_TRUE(sameBytes(modeltest::readBytes(modeltest::dataPath("gra/dangling_state.gra")),
                          modeltest::readBytes(dir.path("out.gra"))));
}

// Walks both sides of the limit on one model: 32767 bytes are saved and read back whole, then one
// more byte makes the save answer 0. The refusal must come before the target is replaced, and the
// reason names both the file and the length found.
TEST(RoundTrip, TextsUpTo32767BytesFitAndLongerOnesAreRefused) {
    modeltest::TempDir dir;
    const std::string path = dir.path("d.gra");
    modeltest::writeBytes(path, "previous");
    IctModel model;
    model.setFileName(path);
    auto c = std::make_unique<Connection>();
    auto t = std::make_unique<OneTrans>();
    t->appendPredicate(std::string(32767, 'p'));
    c->transitions.push_back(std::move(t));
    model.addConnection(std::move(c));
    ASSERT_EQ(model.saveToFile(), 1) << model.saveError();
    IctModel loaded;
    loaded.setFileName(path);
    loaded.loadFromFile();
    EXPECT_EQ(loaded.connections.at(0)->transitions.at(0)->predicates.at(0).size(), 32767u);

    // Taken after the successful save, so the later comparison is with the 32767-byte version and
    // not with the word written at the start.
    const std::string saved = modeltest::readBytes(path);
    model.connections[0]->transitions[0]->predicates[0].push_back('q');
    EXPECT_EQ(model.saveToFile(), 0);
    EXPECT_NE(model.saveError().find(path), std::string::npos) << model.saveError();
    EXPECT_NE(model.saveError().find("32768 bytes"), std::string::npos) << model.saveError();
    EXPECT_EQ(modeltest::readBytes(path), saved);  // the previous file is untouched
    EXPECT_EQ(dir.names(), std::vector<std::string>{"d.gra"});
}

// A count is read back as a signed 16-bit number: 32768 would come back as -32768, and a negative
// count gives an empty list. Refusing the save prevents that loss. Taking one point away makes the
// same model saveable, so a refusal leaves no lasting error state.
TEST(RoundTrip, ListsBeyond32767ElementsAreRefused) {
    IctModel model;
    auto c = std::make_unique<Connection>();
    c->points.resize(32768);
    model.addConnection(std::move(c));
    std::string bytes;
    EXPECT_EQ(model.saveToBytes(bytes), 0);
    EXPECT_NE(model.saveError().find("32768 elements"), std::string::npos) << model.saveError();
    model.connections[0]->points.pop_back();
    EXPECT_EQ(model.saveToBytes(bytes), 1) << model.saveError();
}

TEST(FileOperations, LargeFilesLoadFromTheFileAsFromTheirBytes) {
    // A load from a file reads it a window at a time, the window's end falling anywhere in
    // the records. Several megabytes, whole and cut in a transition's texts.
    IctModel model;
    for (int16_t i = 0; i < 20000; ++i) {
        model.addState(std::make_unique<State>(i, static_cast<int16_t>(i % 700), i / 700));
    }
    for (int i = 0; i < 20000; ++i) {
        // 7 and 20000 have no common factor, so the targets run over all the states once instead
        // of gathering on a few. i * 7 stays below 140000, well within an int.
        auto c = std::make_unique<Connection>(0, 0, 0, 0, 0, 0, model.states[i].get(),
                                              model.states[(i * 7) % 20000].get());
        c->points = {{1, 2}, {static_cast<int16_t>(i % 300), 4}};
        auto t = std::make_unique<OneTrans>();
        // The padding of 0 to 96 bytes gives the records changing lengths, so the window's end
        // meets them at different places rather than at the same field each time.
        t->appendInMessage(std::make_unique<ICObject>(
            static_cast<int16_t>(i), "message " + std::to_string(i) + std::string(i % 97, 'm'),
            "other", 1));
        t->appendPredicate("x > " + std::to_string(i));
        c->transitions.push_back(std::move(t));
        model.addConnection(std::move(c));
    }
    const std::string whole = saveBytes(model);
    // Guards the purpose of the test: above 3 MiB the file is meant to need many windows, and a
    // smaller diagram would let the comparison pass without showing much.
    ASSERT_GT(whole.size(), std::size_t{3} << 20);
    modeltest::TempDir dir;
    for (const std::string& bytes : {whole, whole.substr(0, whole.size() * 2 / 3 + 5)}) {
        SCOPED_TRACE(bytes.size());
        {
            std::FILE* f = std::fopen(dir.path("big.gra").c_str(), "wb");
            ASSERT_NE(f, nullptr);
            ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
            // Closing flushes what stdio still buffers. Without it the load below could see a
            // shorter file than the bytes it is compared with.
            std::fclose(f);
        }
        IctModel fromBytes;
        fromBytes.loadFromBytes(bytes);
        IctModel fromFile;
        fromFile.setFileName(dir.path("big.gra"));
        // The cut file must answer 1 as well: data that ends early is read as far as it goes, and
        // only the contents tell the two loads apart.
        ASSERT_EQ(fromFile.loadFromFile(), 1) << fromFile.loadError();
        EXPECT_EQ(describe(fromFile), describe(fromBytes));
        EXPECT_TRUE(sameBytes(saveBytes(fromFile), saveBytes(fromBytes)));
    }
}

TEST(FileOperations, AFileReadAWindowAtATimeReadsAsItsBytesInMemory) {
    // Every piece the reader looks at in one go (a number line, a class line, a text with its
    // zero byte, a tag) may straddle the window's end; windows from the smallest up, over the
    // fixtures and fuzz seeds, texts longer than a window, damaged and cut files.
    std::vector<std::string> files;
    for (const char* folder : {"gra", "fuzz/gra"}) {
        for (const auto& e : std::filesystem::directory_iterator(modeltest::dataPath(folder))) {
            files.push_back(modeltest::readBytes(e.path().string()));
        }
    }
    IctModel texts;
    modeltest::buildWorkedExample(texts);
    // 3000 bytes is longer than the largest window given by number below, 1000, so this name has
    // to be put together from several reads. The predicate has 204 bytes, with a line break and a
    // zero byte near its end.
    texts.connections[0]->transitions[0]->inMessages[0]->name = std::string(3000, 'n');
    texts.connections[0]->transitions[0]->appendPredicate(std::string(200, 'p') + "\r\n\0x"s);
    files.push_back(saveBytes(texts));
    // A text that claims 2 GiB and holds a few hundred bytes.
    files.push_back("0\r\n1\r\nAcConnection\r\no" + std::string(7, '\n') +
                    "1\n1\n-1\n2147483647\n" + std::string(300, 't'));
    // An empty folder would make the loops pass without testing anything. Two of the entries are
    // made above, so at least six must have come from the folders.
    ASSERT_GE(files.size(), 8u);

    modeltest::TempDir dir;
    const std::string path = dir.path("window.gra");
    for (const std::string& whole : files) {
        // Cut at every byte of the small files (before a zero byte, inside a number line...).
        std::vector<std::size_t> sizes;
        // Step 1 tries each cut of a small file. Larger ones take a step of 97 bytes to keep the
        // number of loads down, since each size is then read once from memory and once for each
        // window.
        for (std::size_t size = 0; size < whole.size(); size += whole.size() <= 600 ? 1 : 97) {
            sizes.push_back(size);
        }
        // Steps of 97 can miss the end of a large file, where a text's last bytes and its zero
        // byte may lie, so the last cuts and the whole file are added by hand. Small files merely
        // repeat two sizes.
        sizes.insert(sizes.end(), {whole.size() - 2, whole.size() - 1, whole.size()});
        for (const std::size_t size : sizes) {
            const std::string bytes = whole.substr(0, size);
            modeltest::writeBytes(path, bytes);
            modeltest::ArchiveMessages fromBytesMessages;
            IctModel fromBytes;
            fromBytes.loadFromBytes(bytes);
            // The list of messages is reached through the class, not through one object, so a copy
            // is taken here, before the collector made for each window below comes into play.
            const std::vector<std::string> expectedMessages = modeltest::ArchiveMessages::texts();
            for (const std::size_t window :
                 {std::size_t{1}, ArchiveReader::minWindow, std::size_t{65}, std::size_t{100},
                  std::size_t{129}, std::size_t{1000}}) {
                SCOPED_TRACE(modeltest::visible(bytes.substr(0, 40)) + "... of " +
                             std::to_string(bytes.size()) + " bytes, window " +
                             std::to_string(window));
                modeltest::ArchiveMessages messages;
                tarvel::FileReader file;
                std::string error;
                ASSERT_TRUE(file.open(path, error)) << error;
                ArchiveReader in(file, window);
                IctModel fromFile;
                fromFile.loadFrom(in);
                // Reaching the end of a cut file is not a read failure. The reader must fill in
                // zeros and empty texts for the missing part, while failed() stays reserved for
                // trouble with the file itself.
                EXPECT_FALSE(file.failed());
                EXPECT_EQ(describe(fromFile), describe(fromBytes));
                EXPECT_EQ(modeltest::ArchiveMessages::texts(), expectedMessages);
            }
        }
    }
}

// With no file name, saving and loading both answer 1 without touching anything, so a caller
// cannot take 1 as proof that a file was written. The model keeps its two states instead of being
// emptied by the load.
TEST(FileOperations, EmptyFileNameDoesNothing) {
    IctModel model;
    modeltest::buildWorkedExample(model);
    EXPECT_EQ(model.saveToFile(), 1);
    EXPECT_EQ(model.saveError(), "");
    EXPECT_EQ(model.loadFromFile(), 1);
    EXPECT_EQ(model.states.size(), 2u);  // unchanged
}

// Unlike a load with no name, a failed one does empty the model: the old diagram must not remain
// under the new name. The name stays set even though nothing was read.
TEST(FileOperations, MissingFileLoadsAsEmptyAndAnswers0) {
    modeltest::TempDir dir;
    IctModel model;
    modeltest::buildWorkedExample(model);
    model.setFileName(dir.path("missing.gra"));
    EXPECT_EQ(model.loadFromFile(), 0);
    EXPECT_TRUE(model.states.empty());
    EXPECT_TRUE(model.connections.empty());
    EXPECT_EQ(model.getFileName(), dir.path("missing.gra"));
}

TEST(FileOperations, SaveThatCannotWriteAnswers0WithAReasonNamingTheFile) {
    modeltest::TempDir dir;
    modeltest::writeBytes(dir.path("plain"), "x");
    // A missing directory, a plain file used as a directory, and a path without a file name. None
    // depends on permission bits, so the saves fail for a privileged user too.
    const std::string targets[] = {dir.path("no/such/dir/d.gra"), dir.path("plain/d.gra"),
                                   dir.path("")};
    for (const std::string& target : targets) {
        SCOPED_TRACE(target);
        IctModel model;
        modeltest::buildWorkedExample(model);
        model.setFileName(target);
        EXPECT_EQ(model.saveToFile(), 0);
        // The check stops after the colon and space, because the system's own wording of the
        // reason can differ between platforms.
        EXPECT_NE(model.saveError().find("Cannot write the file " + target + ": "),
                  std::string::npos)
            << model.saveError();
    }
}

TEST(FileOperations, SaveReplacesTheFileKeepingItsPermissionsAndLinks) {
    modeltest::TempDir dir;
    const std::string real = dir.path("real.gra");
    modeltest::writeBytes(real, "old contents");
    ASSERT_EQ(::chmod(real.c_str(), 0640), 0);
    // The link's target is a bare name, which is resolved from the directory the link is in.
    // Saving through the link must therefore write real.gra beside it.
    ASSERT_EQ(::symlink("real.gra", dir.path("link.gra").c_str()), 0);
    IctModel model;
    modeltest::buildWorkedExample(model);
    model.setFileName(dir.path("link.gra"));
    ASSERT_EQ(model.saveToFile(), 1) << model.saveError();
    EXPECT_TRUE(sameBytes(modeltest::readBytes(modeltest::dataPath("gra/worked_example.gra")),
                          modeltest::readBytes(real)));
    struct stat st {};
    // lstat looks at the link itself, where stat would follow it. A save that moved its new file
    // over the name it was given would leave a regular file here and the old contents in real.gra.
    ASSERT_EQ(::lstat(dir.path("link.gra").c_str(), &st), 0);
    EXPECT_TRUE(S_ISLNK(st.st_mode));
    ASSERT_EQ(::stat(real.c_str(), &st), 0);
    // The mask drops the file type bits. 0640 must survive the replacement, though a newly created
    // file would get its mode from the creating call and the umask.
    EXPECT_EQ(st.st_mode & 0777, 0640u);
}

// What damaged files read as: the model after the load and the archive messages shown.
TEST(DamagedFiles, ReadAsTheFailureRulesSay) {
    struct Case {
        const char* name;
        std::string bytes;
        std::string model;  // describe() of the loaded diagram
        std::vector<std::string> messages;
    };
    const std::string state123 = "state x=1 y=2 id=3\n";
    // No states and one connection, cut just before its count of points; cases append from there.
    // The last four numbers are from x, to x, from y, to y, which is why 1, 2, 3, 4 is described
    // as (1,3) to (2,4). Position 0 gives null, as there are no states.
    const std::string header = "0\r\n1\r\nAcConnection\r\no0\r\n0\r\n1\r\n2\r\n3\r\n4\r\n";
    const std::string bareConnection =
        "connection 0->0 states null->null from (1,3) to (2,4) points";
    // A state record that cannot be entered repeats the previous state, while one that was entered
    // takes 0 for its missing fields. So 1 2 3 followed by nothing gives 1 2 3 twice, but followed
    // by a record cut after 4 gives x=4, y=0, id=0. For 99999999999 the result -1 is not its own
    // low 16 bits, which would be -6145, but those of 2147483647.
    const Case cases[] = {
        {"empty file", "", "", {}},
        {"unknown class: one message, n states of zeros, nothing more read",
         modeltest::readBytes(modeltest::dataPath("gra/unknown_class.gra")),
         "state x=0 y=0 id=0\nstate x=0 y=0 id=0\n",
         {"VArchiver: The class Foo is unknown."}},
        {"a registered class a file may not name: the internal base",
         "1\r\nAcArchiveObject\r\no1\r\n2\r\n3\r\n",
         "state x=0 y=0 id=0\n",
         {"VArchiver: The class ArchiveObject is unknown."}},
        {"a registered class a file may not name: the diagram itself",
         "1\r\nAcIctModel\r\no1\r\n2\r\n3\r\n",
         "state x=0 y=0 id=0\n",
         {"VArchiver: The class IctModel is unknown."}},
        {"class index without a class",
         "2\r\nAcState\r\no1\r\n2\r\n3\r\nAC1\r\no4\r\n5\r\n6\r\n1\r\n",
         state123 + state123,
         {"VArchiver::getFrom():  Bad class index."}},
        {"class name line is cut at 50 bytes",
         "1\r\nAc" + std::string(60, 'S') + "\r\n",
         "state x=0 y=0 id=0\n",
         {"VArchiver: The class " + std::string(50, 'S') + " is unknown."}},
        {"stray byte where a record is due: the scratch state keeps its fields",
         "2\r\nAcState\r\no1\r\n2\r\n3\r\nX0\r\n",
         state123 + state123,
         {}},
        {"null record and back reference read as nothing",
         "3\r\nAcState\r\no1\r\n2\r\n3\r\n0O0\r\n0\r\n",
         state123 + state123 + state123,
         {}},
        {"no object tag after the class: fields are not read",
         "1\r\nAcState\r\nx1\r\n2\r\n3\r\n",
         "state x=0 y=0 id=0\nconnection 0->0 states 0->0 "
         "from (0,0) to (0,0) points\n",
         {}},
        {"t reads the fields without entering the object",
         "1\r\nAcState\r\nt1\r\n2\r\n3\r\n0\r\n",
         state123,
         {}},
        {"end of file inside a record: the rest reads as 0",
         "2\r\nAcState\r\no1\r\n2\r\n3\r\nAC0\r\no4\r\n",
         state123 + "state x=4 y=0 id=0\n",
         {}},
        {"end of file where a record is due",
         "2\r\nAcState\r\no1\r\n2\r\n3\r\n",
         state123 + state123,
         {}},
        {"end of file right after c", "1\r\nAc", "state x=0 y=0 id=0\n", {}},
        {"text longer than the rest of the file keeps the bytes that are there",
         header + "0\r\n1\r\n1\r\n7\r\n2147483647\r\nab",
         bareConnection + "\n transition\n  ic id=7 name=[ab] other=[] flag=0\n",
         {}},
        {"a count beyond the data is read on: the points past the end are (0,0)",
         header + "6\r\n5\r\n6\r\n7\r\n8\r\n",
         bareConnection + " (5,6) (7,8) (0,0) (0,0) (0,0) (0,0)\n",
         {}},
        {"negative counts and lengths give nothing",
         header + "-2\r\n1\r\n1\r\n0\r\n-5\r\n0\r\n0\r\n-1\r\n0\r\n0\r\n65535\r\n0\r\n",
         bareConnection + "\n transition\n  ic id=0 name=[] other=[] flag=0\n",
         {}},
        {"counts keep their low 16 bits",
         "65537\r\nAcState\r\no1\r\n2\r\n3\r\n0\r\n",
         state123,
         {}},
        {"numbers: blanks, tabs and a sign before the digits, no digits is 0, 20 bytes a line",
         "2\r\nAcState\r\no \t-12abc\r\n00000000000000000007"
         "8\r\nAC0\r\noxyz\r\n\r\n+5\r\n0\r\n",
         "state x=-12 y=7 id=8\nstate x=0 y=0 id=5\n",
         {}},
        {"values beyond 16 bits keep their low 16 bits",
         "1\r\nAcState\r\no65536\r\n-32769\r\n99999999999\r\n0\r\n",
         "state x=0 y=32767 id=-1\n",
         {}},
        {"binary numbers after B, text again after A",
         modeltest::readBytes(modeltest::dataPath("gra/binary_mode.gra")),
         "state x=-5 y=4464 id=9\n" + state123,
         {}},
        {"binary counted strings",
         "0\r\n1\r\nBcConnection\r\no" + bin(1) + bin(0) + bin(10) + bin(20) + bin(30) + bin(40) +
             bin(1) + bin(-1) + bin(-2) + bin(1) + bin(1) + bin(3) + bin(2) + "ab\0"s + bin(0) +
             bin(-1) + bin(0) + bin(0) + bin(0) + bin(0),
         "connection 1->0 states null->null from (10,30) to (20,40) points (-1,-2)\n transition\n"
         "  ic id=3 name=[ab] other=[] flag=-1\n",
         {}},
        {"binary number cut by the end of the file",
         "1\r\nBcState\r\no\x05\0"s,
         "state x=0 y=0 id=0\n",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Must exist before the load, as the messages are shown while reading.
        modeltest::ArchiveMessages messages;
        IctModel model;
        // Damage does not make the load answer 0. It shows only in the resulting model and, for
        // class errors, in the messages.
        EXPECT_EQ(model.loadFromBytes(c.bytes), 1);
        EXPECT_EQ(describe(model), c.model);
        EXPECT_EQ(messages.texts(), c.messages);
    }
}

// Saves what a cut file was read as, which makes the filled-in elements visible as explicit zeros.
// The result is a complete file with the same counts, so loading and saving a damaged file turns
// its missing tail into real records.
TEST(DamagedFiles, ListsAreReadAsLongAsTheirCountsSayAndSaveBackByteForByte) {
    const std::string z = "0\r\n";
    auto times = [](int n, const std::string& piece) {
        std::string out;
        for (int i = 0; i < n; ++i) {
            out += piece;
        }
        return out;
    };
    // A connection record whose fields all read as 0: no points, no transitions.
    const std::string emptyConnection = times(8, z);
    const std::string emptyState = times(3, z);
    // Id, name with length and zero byte, other text, flag. The literal is split after \0, since a
    // following 0 would become part of the escape.
    const std::string item = "7\r\n2\r\nab\0"s + "0\r\n-1\r\n";
    // The last 0 is the flag: an item past the end has its flag read as 0 and does not keep the
    // constructor's default of -1.
    const std::string emptyItem = times(4, z);
    struct Case {
        const char* name;
        std::string bytes;
        std::string saved;
    };
    // In the last case the count of 3 points is followed by one point, (5,6). The other two are
    // filled in as four zeros, and the count of transitions then reads 0 as well, giving the final
    // z.
    const Case cases[] = {
        {"five connections and the end of the file: five empty connections without states",
         "0\r\n5\r\n",
         "0\r\n5\r\nAcConnection\r\no" + emptyConnection + times(4, "AC0\r\no" + emptyConnection)},
        {"three states and the end of the file: three states of zeros", "3\r\n",
         "3\r\nAcState\r\no" + emptyState + times(2, "AC0\r\no" + emptyState) + z},
        {"a transition cut in its input messages: the rest of its counted items are empty",
         "0\r\n1\r\nAcConnection\r\no" + times(7, z) + "1\r\n1\r\n" + item + "3\r\n" + item,
         "0\r\n1\r\nAcConnection\r\no" + times(7, z) + "1\r\n1\r\n" + item + "3\r\n" + item +
             emptyItem + emptyItem + z + z + z},
        {"a connection cut in its points, with transitions counted after them",
         "0\r\n1\r\nAcConnection\r\no" + times(6, z) + "3\r\n5\r\n6\r\n",
         "0\r\n1\r\nAcConnection\r\no" + times(6, z) + "3\r\n5\r\n6\r\n" + times(4, z) + z},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IctModel model;
        EXPECT_EQ(model.loadFromBytes(c.bytes), 1);
        std::string saved;
        ASSERT_EQ(model.saveToBytes(saved), 1);
        EXPECT_TRUE(sameBytes(c.saved, saved));
    }

    // Looks at the first case's model directly. The positions read as 0, yet with no states in the
    // file there is nothing at position 0, so both ends must be null.
    IctModel model;
    model.loadFromBytes("0\r\n5\r\n");
    EXPECT_TRUE(model.states.empty());
    ASSERT_EQ(model.connections.size(), 5u);
    for (const auto& c : model.connections) {
        EXPECT_EQ(c->fromState, nullptr);
        EXPECT_EQ(c->toState, nullptr);
        EXPECT_TRUE(c->points.empty());
        EXPECT_TRUE(c->transitions.empty());
    }
}

TEST(DamagedFiles, ClaimedCountsAddUpInsteadOfMultiplying) {
    // 32767 states in front of 19 bytes: the one that is there and 32766 that repeat it, as
    // records past the end read as nothing.
    IctModel model;
    // The model is used for both loads, so the second one must also clear these 32767 states and
    // not add to them.
    model.loadFromBytes("32767\r\nAcState\r\no1\r\n2\r\n3\r\n");
    ASSERT_EQ(model.states.size(), 32767u);
    EXPECT_EQ(model.states.back()->stateId, 3);
    EXPECT_TRUE(model.connections.empty());

    // 32767 at every level of a connection where the data ends: past the end every nested
    // count reads 0, so the lists open at the end fill up with empty elements and nothing
    // below them grows, whatever the counts claim.
    model.loadFromBytes(
        "0\r\n32767\r\nAcConnection\r\no0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n"
        "0\r\n32767\r\n32767\r\n");
    // Only the first connection and its first transition carry the claimed counts. That makes
    // about 98000 elements, three lists of 32767, where multiplied counts would ask for some 35
    // million million.
    ASSERT_EQ(model.connections.size(), 32767u);
    const Connection& first = *model.connections.front();
    ASSERT_EQ(first.transitions.size(), 32767u);
    EXPECT_EQ(first.transitions.front()->outICs.size(), 32767u);
    EXPECT_TRUE(first.transitions.front()->inMessages.empty());
    EXPECT_TRUE(first.transitions.back()->outICs.empty());
    EXPECT_TRUE(model.connections.back()->transitions.empty());
}

// The error is sticky. The 5, the 3 and the text after the unknown class are there to be read, but
// the reader no longer looks at them. The bad index AC9 further on adds no second message, so one
// damaged spot is reported once.
TEST(ArchiveReader, AfterAnErrorEverythingReadsAsZeroOrEmpty) {
    modeltest::ArchiveMessages messages;
    const std::string bytes = "AcNoSuchClass\r\no5\r\n3\r\nabc\0AC9\r\no"s;
    ArchiveReader in(bytes);
    State s(1, 2, 3);
    EXPECT_FALSE(in.getObject(s));
    EXPECT_TRUE(in.hasError());
    EXPECT_EQ(in.getLong(), 0);
    EXPECT_EQ(in.getString(), "");
    EXPECT_FALSE(in.getObject(s));
    EXPECT_EQ(s.stateId, 1);  // the object keeps what it held
    EXPECT_EQ(messages.texts().size(), 1u);
}

// A class gets its index when it first appears in this archive: Connection is 0 and State is 1
// here, while in a diagram with states State comes first and is 0. The index is not a fixed number
// of the class, so a reader has to count in the same order.
TEST(ArchiveWriter, ClassIndexesCountPerArchive) {
    ArchiveWriter out;
    State s;
    Connection c;
    out.putObject(c);
    out.putObject(s);
    out.putObject(s);
    out.putObject(c);
    // Default objects write only zeros: eight numbers for a connection, which are two positions,
    // four coordinates and two counts, and three for a state.
    const std::string connection = "0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n0\r\n";
    const std::string state = "0\r\n0\r\n0\r\n";
    EXPECT_TRUE(sameBytes("AcConnection\r\no" + connection + "AcState\r\no" + state + "AC1\r\no" +
                              state + "AC0\r\no" + connection,
                          std::string(out.bytes())));
}

}  // namespace
