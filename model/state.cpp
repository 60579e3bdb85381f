/*
 * Archives a state's fields in the order x, y, stateId in both directions; the class declares y
 * first, so the declaration is no guide.
 */
#include "model/state.h"

#include "model/archivereader.h"
#include "model/archivewriter.h"
#include "model/classtable.h"

const ClassEntry& State::classOf() const {
    static const ClassEntry& entry = *ClassTable::find("State");
    return entry;
}

void State::storeTo(ArchiveWriter& out) const {
    out.putLong(x);
    out.putLong(y);
    out.putLong(stateId);
}

void State::getFrom(ArchiveReader& in) {
    x = in.getShort();
    y = in.getShort();
    stateId = in.getShort();
}
