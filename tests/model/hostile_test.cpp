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

TEST(HostileFiles, CountsOf32767AtEveryLevelReadOnlyWhatIsThere) {
    // One state record and one connection record, each list claiming 32767 elements and the
    // connection claiming 32767 points and transitions, with the data ending right after.
    std::string bytes = num(32767) + "Ac" + "State" + crlf + "o" + num(1) + num(2) + num(3);
    bytes += num(32767) + "Ac" + "Connection" + crlf + "o" + num(0) + num(0);
    bytes += num(1) + num(2) + num(3) + num(4) + num(32767) + num(5) + num(6) + num(32767);
    bytes += num(32767) + num(7) + num(32767);
    modeltest::TempDir dir;
    IctModel model;
    loadBytes(model, dir, bytes);
    // No list grows past what the remaining data could hold (a record takes a byte at least),
    // so claimed counts cannot turn a small file into a huge diagram.
    EXPECT_GE(model.states.size(), 1u);
    EXPECT_LE(model.states.size(), bytes.size());
    EXPECT_EQ(model.states.front()->stateId, 3);
    EXPECT_LE(model.connections.size(), 32767u);

    // The same connection record standing alone after an empty state list.
    IctModel alone;
    loadBytes(alone, dir, num(0) + bytes.substr(bytes.find(num(32767) + "AcConnection")));
    ASSERT_GE(alone.connections.size(), 1u);
    EXPECT_LE(alone.connections.size(), bytes.size());
    const Connection& first = *alone.connections.front();
    EXPECT_EQ(first.fromState, nullptr);  // position 0 names no state: kept, never followed
    // A list never grows past the data that remains: 32767 connections of 32767 points would
    // otherwise turn a tiny file into gigabytes.
    ASSERT_GE(first.points.size(), 1u);
    EXPECT_LE(first.points.size(), bytes.size() / 4);
    EXPECT_EQ(first.points[0], (Point{5, 6}));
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
