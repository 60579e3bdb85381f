// Hostile diagram files: absurd counts and lengths and huge files load without crashing,
// hanging or allocating beyond the file's own size, with the archive's failure rules.
#include <gtest/gtest.h>

#include <sys/resource.h>

#include <sys/stat.h>

#include "model/ictmodel.h"
#include "modeltestsupport.h"

namespace {

const std::string crlf = "\r\n";
std::string num(long n) {
    return std::to_string(n) + crlf;
}

// Loads bytes from a file the way the editor does.
IctModel& loadBytes(IctModel& model, const modeltest::TempDir& dir, const std::string& bytes) {
    modeltest::writeBytes(dir.path("hostile.gra"), bytes);
    model.setFileName(dir.path("hostile.gra"));
    EXPECT_EQ(model.loadFromFile(), 1);
    return model;
}

TEST(HostileFiles, CountsOf32767AtEveryLevelReadAsTheFormatSaysWithinBoundedMemory) {
    // One state record and one connection record, each list claiming 32767 elements and the
    // connection claiming 32767 points and transitions, with the data ending right after.
    std::string bytes = num(32767) + "Ac" + "State" + crlf + "o" + num(1) + num(2) + num(3);
    bytes += num(32767) + "Ac" + "Connection" + crlf + "o" + num(0) + num(0);
    bytes += num(1) + num(2) + num(3) + num(4) + num(32767) + num(5) + num(6) + num(32767);
    bytes += num(32767) + num(7) + num(32767);
    modeltest::TempDir dir;
    IctModel model;
    loadBytes(model, dir, bytes);
    // The later state records take the connection record for a state's fields, then meet
    // bytes that are no tag (each consumed) until the end of the file: 32767 states, and the
    // connection count past the end reads 0.
    ASSERT_EQ(model.states.size(), 32767u);
    EXPECT_EQ(model.states.front()->stateId, 3);
    EXPECT_TRUE(model.connections.empty());

    // The same connection record standing alone after an empty state list.
    IctModel alone;
    loadBytes(alone, dir, num(0) + bytes.substr(bytes.find(num(32767) + "AcConnection")));
    ASSERT_EQ(alone.connections.size(), 32767u);
    const Connection& first = *alone.connections.front();
    EXPECT_EQ(first.fromState, nullptr);  // position 0 names no state: kept, never followed
    // The points run on past the end as (0,0); what follows reads 0, so the claimed counts
    // add up to a few times 32767 elements instead of multiplying into gigabytes.
    ASSERT_EQ(first.points.size(), 32767u);
    EXPECT_EQ(first.points[0], (Point{5, 6}));
    EXPECT_EQ(first.points[1], (Point{32767, 32767}));
    EXPECT_EQ(first.points[2], (Point{7, 32767}));
    EXPECT_EQ(first.points.back(), (Point{0, 0}));
    EXPECT_TRUE(first.transitions.empty());
    EXPECT_TRUE(alone.connections.back()->points.empty());
    EXPECT_TRUE(alone.connections.back()->transitions.empty());
}

TEST(HostileFiles, StringClaiming2GiBTakesOnlyTheBytesThatRemain) {
    std::string bytes = num(0) + num(1) + "Ac" + "Connection" + crlf + "o";
    bytes += num(0) + num(0) + num(0) + num(0) + num(0) + num(0) + num(0);  // no points
    bytes += num(1) + num(1) + num(-1) + num(2147483647) + "only a few bytes";
    modeltest::TempDir dir;
    IctModel model;
    loadBytes(model, dir, bytes);
    ASSERT_EQ(model.connections.size(), 1u);
    ASSERT_EQ(model.connections[0]->transitions.size(), 1u);
    const OneTrans& t = *model.connections[0]->transitions[0];
    ASSERT_EQ(t.outICs.size(), 1u);
    EXPECT_EQ(t.outICs[0]->name, "only a few bytes");
    EXPECT_TRUE(t.inMessages.empty());
}

TEST(HostileFiles, HundredMegabytesOfDigitsLoadsAsAnEmptyOrBoundedDiagram) {
    std::string bytes(100u << 20, '7');
    modeltest::TempDir dir;
    IctModel model;
    loadBytes(model, dir, bytes);
    EXPECT_LE(model.states.size(), 32767u);
    EXPECT_LE(model.connections.size(), 32767u);
}

TEST(HostileFiles, SpecialFilesAreRefusedWithoutBlockingOrEndlessReading) {
    // A pipe with no writer would block the open; /dev/zero never ends.
    modeltest::TempDir dir;
    const std::string fifo = dir.path("pipe.gra");
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    for (const std::string& path : {fifo, std::string("/dev/zero"), dir.path("")}) {
        SCOPED_TRACE(path);
        IctModel model;
        model.addState(std::make_unique<State>(1, 2, 3));
        model.setFileName(path);
        EXPECT_EQ(model.loadFromFile(), 0);
        EXPECT_TRUE(model.states.empty());
    }
}

}  // namespace
