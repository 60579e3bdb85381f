#pragma once
// Memory for the model's objects (states, connections, transitions, items) and the lists inside
// them (poolallocator.h), 8-byte aligned. A diagram is made of hundreds of thousands of small
// objects that are loaded and freed together; taking them from slabs of equal-sized blocks keeps
// a load to a few large allocations, keeps the objects of one diagram close together in the order
// they were read, and makes freeing a diagram cost the same for every object, however large the
// diagram. Freed blocks are kept for the next objects of their size: each thread keeps a few
// hundred of a size for itself without a lock and hands the rest, and all it holds when it ends,
// to a depot that every thread draws from, so a diagram loaded on one thread and freed on another
// leaves its memory for the next load wherever that runs. Slabs whose blocks are all free go
// back to the system only when asked (releaseUnused), at moments such as a diagram replacing
// another. Under AddressSanitizer every object comes from the ordinary heap instead, so a use
// after free is still found.

#include <cstddef>

namespace tarvel {

class ObjectPool {
public:
    // Sizes up to this come from slabs; larger ones from the ordinary heap.
    static constexpr std::size_t largestBlock = 256;

    static void* allocate(std::size_t size);
    // size must be the one the block was allocated with.
    static void release(void* block, std::size_t size) noexcept;

    // The memory taken from the system for slabs and not given back (0 under AddressSanitizer).
    static std::size_t slabBytesInUse();
    // Gives back to the system every slab whose blocks are all free in this thread's or the
    // depot's hands (not those other threads keep for themselves); answers the bytes given
    // back. A walk over every free block: for moments such as after a diagram has replaced a
    // larger one, not for every free.
    static std::size_t releaseUnused();
};

}  // namespace tarvel
