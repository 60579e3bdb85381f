#include "model/objectpool.h"

#include <atomic>
#include <new>

#if defined(__SANITIZE_ADDRESS__)
#define TARVEL_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEL_POOL_OFF 1
#endif
#endif

namespace tarvel {
namespace {

// Blocks are 8-byte aligned: the model's objects hold pointers, strings, vectors and 16-bit
// numbers, nothing aligned more strictly (a class that is must not derive from ArchiveObject).
constexpr std::size_t granule = 8;
constexpr std::size_t classes = ObjectPool::largestBlock / granule;
constexpr std::size_t slabBytes = std::size_t{256} << 10;

struct FreeBlock {
    FreeBlock* next;
};

// One size of block on one thread: its free list and the unused rest of its newest slab.
// Each thread has its own, so taking and giving back a block needs no lock; a block freed on
// another thread than the one that took it simply joins that other thread's list.
struct SizeClass {
    FreeBlock* free;
    char* rest;
    char* restEnd;
};
thread_local SizeClass local[classes];

// Every slab ever made, linked through its first word: they stay reachable (for the leak
// checker too) whatever becomes of the thread that made them.
std::atomic<void*> slabs{nullptr};

char* newSlab() {
    char* slab = static_cast<char*>(::operator new(slabBytes));
    void* head = slabs.load(std::memory_order_relaxed);
    do {
        *reinterpret_cast<void**>(slab) = head;
    } while (!slabs.compare_exchange_weak(head, slab, std::memory_order_release,
                                          std::memory_order_relaxed));
    return slab;
}

std::size_t classOf(std::size_t size) {
    return (size + granule - 1) / granule - 1;
}

}  // namespace

void* ObjectPool::allocate(std::size_t size) {
#ifdef TARVEL_POOL_OFF
    return ::operator new(size);
#else
    if (size == 0 || size > largestBlock) {
        return ::operator new(size);
    }
    const std::size_t index = classOf(size);
    SizeClass& c = local[index];
    if (FreeBlock* block = c.free) {
        c.free = block->next;
        return block;
    }
    const std::size_t blockBytes = (index + 1) * granule;
    if (!c.rest || c.rest + blockBytes > c.restEnd) {
        char* slab = newSlab();
        c.rest = slab + granule;  // after the link word, keeping blocks aligned
        c.restEnd = slab + slabBytes;
    }
    void* block = c.rest;
    c.rest += blockBytes;
    return block;
#endif
}

void ObjectPool::release(void* block, std::size_t size) noexcept {
    if (!block) {
        return;
    }
#ifdef TARVEL_POOL_OFF
    ::operator delete(block);  // unsized: clang has the sized form only with -fsized-deallocation
#else
    if (size == 0 || size > largestBlock) {
        ::operator delete(block);
        return;
    }
    SizeClass& c = local[classOf(size)];
    auto* freed = static_cast<FreeBlock*>(block);
    freed->next = c.free;
    c.free = freed;
#endif
}

}  // namespace tarvel
