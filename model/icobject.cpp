/*
 * Moves an item to and from an archive as four values in a fixed order, which is not the order of
 * the members.
 */
#include "model/icobject.h"

#include "model/archivereader.h"
#include "model/archivewriter.h"
#include "model/classtable.h"

ICObject::ICObject(int16_t id, std::string name, std::string otherInfo, int16_t flag)
    : flag(flag), otherInfo(std::move(otherInfo)), name(std::move(name)), id(id) {}

const ClassEntry& ICObject::classOf() const {
    // Looked up on the first call only.
    static const ClassEntry& entry = *ClassTable::find("ICObject");
    return entry;
}

void ICObject::storeTo(ArchiveWriter& out) const {
    out.putLong(id);
    out.putString(name);
    out.putString(otherInfo);
    out.putLong(flag);
}

// Must read in exactly storeTo's order.
void ICObject::getFrom(ArchiveReader& in) {
    id = in.getShort();
    in.getString(name);
    in.getString(otherInfo);
    flag = in.getShort();
}
