#pragma once
// Base of every class whose objects are written to and read from a diagram file. Their memory
// comes from the object pool (see objectpool.h): a diagram is many small objects. The pool's
// blocks are 8-byte aligned, so no derived class may need more.

#include <cstddef>

#include "model/objectpool.h"

class ArchiveWriter;
class ArchiveReader;
struct ClassEntry;

class ArchiveObject {
public:
    virtual ~ArchiveObject() = default;

    static void* operator new(std::size_t size) { return tarvel::ObjectPool::allocate(size); }
    // Sized: the virtual destructor passes the size of the object's own class.
    static void operator delete(void* block, std::size_t size) noexcept {
        tarvel::ObjectPool::release(block, size);
    }

    // The class-table entry of the object's class (its name is what a record's "c" tag names).
    virtual const ClassEntry& classOf() const = 0;
    // Write / read the object's fields, in the field order of the file format.
    virtual void storeTo(ArchiveWriter& out) const = 0;
    virtual void getFrom(ArchiveReader& in) = 0;
};
