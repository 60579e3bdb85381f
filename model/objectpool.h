#pragma once
// Memory for the model's objects (states, connections, transitions, items) and the lists inside
// them (poolallocator.h), 8-byte aligned. A diagram is made of hundreds of thousands of small
// objects that are loaded and freed together; taking them from slabs of equal-sized blocks keeps
// a load to a few large allocations, keeps the objects of one diagram close together in the order
// they were read, and makes freeing a diagram cost the same for every object, however large the
// diagram. Freed blocks are kept for the next
// objects of their size, not handed back to the system: each thread keeps a few hundred of a
// size for itself without a lock and hands the rest, and all it holds when it ends, to a depot
// that every thread draws from, so a diagram loaded on one thread and freed on another leaves
// its memory for the next load wherever that runs. Under AddressSanitizer every object comes
// from the ordinary heap instead, so a use after free is still found.

#include <cstddef>

namespace tarvel {

class ObjectPool {
public:
    // Sizes up to this come from slabs; larger ones from the ordinary heap.
    static constexpr std::size_t largestBlock = 256;

    static void* allocate(std::size_t size);
    // size must be the one the block was allocated with.
    static void release(void* block, std::size_t size) noexcept;

    // The memory taken from the system for slabs so far (0 under AddressSanitizer).
    static std::size_t slabBytesInUse();
};

}  // namespace tarvel
