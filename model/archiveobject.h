#pragma once
// Base of every class whose objects are written to and read from a diagram file.

class ArchiveWriter;
class ArchiveReader;
struct ClassEntry;

class ArchiveObject {
public:
    virtual ~ArchiveObject() = default;
    // The class-table entry of the object's class (its name is what a record's "c" tag names).
    virtual const ClassEntry& classOf() const = 0;
    // Write / read the object's fields, in the field order of the file format.
    virtual void storeTo(ArchiveWriter& out) const = 0;
    virtual void getFrom(ArchiveReader& in) = 0;
};
