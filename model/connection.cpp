/*
 * Moves a connection's fields to and from an archive and lists its transitions as text. storeTo
 * and getFrom must keep the same field order, since the file holds bare numbers without labels.
 * The states are stored only as indexes, and getFrom leaves both pointers as they were, so they
 * have to be set separately before the transition text has anything to show.
 */
#include "model/connection.h"

#include <ostream>

#include "model/archivereader.h"
#include "model/archivewriter.h"
#include "model/classtable.h"
#include "model/listingtext.h"
#include "model/state.h"

Connection::Connection(int16_t fromX, int16_t fromY, int16_t toX, int16_t toY, int16_t fromIndex,
                       int16_t toIndex, State* fromState, State* toState)
    : toState(toState),
      fromState(fromState),
      toIndex(toIndex),
      fromIndex(fromIndex),
      toY(toY),
      fromY(fromY),
      toX(toX),
      fromX(fromX) {}

const ClassEntry& Connection::classOf() const {
    // Looked up once and kept. find registers the model's classes before it searches, so the
    // result is not null; the entry's address never changes, which ArchiveWriter::putObject relies
    // on to recognise a class it has already written.
    static const ClassEntry& entry = *ClassTable::find("Connection");
    return entry;
}

void Connection::storeTo(ArchiveWriter& out) const {
    out.putLong(fromIndex);
    out.putLong(toIndex);
    out.putLong(fromX);
    out.putLong(toX);
    out.putLong(fromY);
    out.putLong(toY);
    out.putCount(points.size());
    for (const Point& p : points) {
        out.putLong(p.x);
        out.putLong(p.y);
    }
    out.putCount(transitions.size());
    for (const auto& t : transitions) {
        // Stored directly rather than through putObject: getFrom creates each OneTrans itself and
        // needs no class name in the file.
        t->storeTo(out);
    }
}

void Connection::getFrom(ArchiveReader& in) {
    fromIndex = in.getShort();
    toIndex = in.getShort();
    fromX = in.getShort();
    toX = in.getShort();
    fromY = in.getShort();
    toY = in.getShort();
    // A point takes at least two bytes (two numbers), a transition five (five counts).
    points.clear();
    std::size_t count = in.getCount();
    points.reserve(in.reserveFor(count, 2));
    for (std::size_t i = 0; i < count; ++i) {
        Point p;
        p.x = in.getShort();
        p.y = in.getShort();
        points.push_back(p);
    }
    transitions.clear();
    count = in.getCount();
    transitions.reserve(in.reserveFor(count, 5));
    for (std::size_t i = 0; i < count; ++i) {
        auto t = std::make_unique<OneTrans>();
        t->getFrom(in);
        transitions.push_back(std::move(t));
    }
}

void Connection::writeTransitionText(std::ostream& out) const {
    std::string text;
    appendTransitionText(text);
    out.write(text.data(), static_cast<std::streamsize>(text.size()));
}

void Connection::appendTransitionText(std::string& line) const {
    // A connection of a damaged file may miss a state; its transitions have no current or
    // next state to name.
    if (!fromState || !toState) {
        return;
    }
    // Each block repeats both ids: three transitions from state 2 to state 5 give three blocks,
    // each opening with 2 and then 5.
    for (const auto& t : transitions) {
        tarvel::listing::appendNumber(line, fromState->stateId);
        line += "\t// current state";
        tarvel::listing::endLine(line);
        tarvel::listing::appendNumber(line, toState->stateId);
        line += "\t// next state";
        tarvel::listing::endLine(line);
        t->appendText(line);
    }
}
