#include "model/objectpool.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define TARVEL_POOL_OFF 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TARVEL_POOL_OFF 1
#endif
#endif

namespace tarvel {

#ifdef TARVEL_POOL_OFF

void* ObjectPool::allocate(std::size_t size) {
    return ::operator new(size);
}

void ObjectPool::release(void* block, std::size_t) noexcept {
    ::operator delete(block);  // unsized: clang has the sized form only with -fsized-deallocation
}

std::size_t ObjectPool::slabBytesInUse() {
    return 0;
}

std::size_t ObjectPool::releaseUnused() {
    return 0;
}

#else

namespace {

// Blocks are 8-byte aligned: the model's objects hold pointers, strings, vectors and 16-bit
// numbers, nothing aligned more strictly (a class that is must not derive from ArchiveObject).
constexpr std::size_t granule = 8;
constexpr std::size_t classes = ObjectPool::largestBlock / granule;
constexpr std::size_t slabBytes = std::size_t{256} << 10;
// After this many frees of a size a thread hands its free blocks of that size to the depot as
// one batch, where a thread that has none left takes a whole batch again.
constexpr std::size_t batch = 1024;

struct FreeBlock {
    FreeBlock* next;
};

// A chain of free blocks of one size, with its ends, so that it moves in one step.
struct Batch {
    FreeBlock* first = nullptr;
    FreeBlock* last = nullptr;
    std::size_t count = 0;
};

// One size of block on one thread: its free blocks and the unused rest of its newest slab.
// Taking and giving back a block needs no lock.
struct SizeClass {
    Batch free;
    std::size_t freed;  // blocks given back since the free ones last went to the depot
    char* rest;
    char* restEnd;
};
thread_local SizeClass local[classes];

// Free blocks that no thread holds: given up by threads with a full batch (a thread that frees
// what others made) and by threads that end, so that memory freed on one thread serves the
// next diagram whichever thread reads it.
struct Depot {
    std::mutex lock;
    std::vector<Batch> batches[classes];
};
Depot& depot() {
    static Depot* d = new Depot;  // never destroyed: objects may be freed during exit
    return *d;
}

// Every slab in use, each holding blocks of one size: they stay reachable (for the leak checker
// too) whatever becomes of the thread that made them. A slab's first word is its size class.
struct Slabs {
    std::mutex lock;
    std::vector<char*> all;
};
Slabs& slabs() {
    static Slabs* s = new Slabs;  // never destroyed, like the depot
    return *s;
}
std::atomic<std::size_t> slabCount{0};

char* newSlab(std::size_t index) {
    char* slab = static_cast<char*>(::operator new(slabBytes));
    *reinterpret_cast<std::size_t*>(slab) = index;
    Slabs& s = slabs();
    try {
        std::lock_guard<std::mutex> hold(s.lock);
        s.all.push_back(slab);
    } catch (...) {
        ::operator delete(slab);
        throw;
    }
    slabCount.fetch_add(1, std::memory_order_relaxed);
    return slab;
}

// How many blocks of the size class a slab holds, after its first word.
std::size_t blocksPerSlab(std::size_t index) {
    return (slabBytes - granule) / ((index + 1) * granule);
}

std::size_t classOf(std::size_t size) {
    return (size + granule - 1) / granule - 1;
}

// Hands the thread's free blocks of a size to the depot.
void toDepot(std::size_t index, SizeClass& c) {
    if (!c.free.first) {
        return;
    }
    Depot& d = depot();
    std::lock_guard<std::mutex> hold(d.lock);
    d.batches[index].push_back(c.free);
    c.free = Batch{};
}

// Takes a batch from the depot when the thread has no free block of the size left.
bool fromDepot(std::size_t index, SizeClass& c) {
    Depot& d = depot();
    std::lock_guard<std::mutex> hold(d.lock);
    std::vector<Batch>& batches = d.batches[index];
    if (batches.empty()) {
        return false;
    }
    c.free = batches.back();
    batches.pop_back();
    return true;
}

void push(SizeClass& c, FreeBlock* block) {
    block->next = c.free.first;
    c.free.first = block;
    if (!c.free.last) {
        c.free.last = block;
    }
    ++c.free.count;
}

// Hands what a thread holds to the depot when the thread ends.
struct ThreadEnd {
    bool armed = false;
    ~ThreadEnd() {
        for (std::size_t index = 0; index < classes; ++index) {
            SizeClass& c = local[index];
            const std::size_t blockBytes = (index + 1) * granule;
            while (c.rest && c.rest + blockBytes <= c.restEnd) {
                push(c, reinterpret_cast<FreeBlock*>(c.rest));
                c.rest += blockBytes;
            }
            c.rest = c.restEnd = nullptr;
            try {
                toDepot(index, c);
            } catch (...) {
                // No room to record them: the blocks stay unused in their slab.
            }
        }
    }
};
thread_local ThreadEnd threadEnd;

// Makes sure the thread hands its blocks on when it ends.
void arm() {
    if (!threadEnd.armed) {
        threadEnd.armed = true;
    }
}

}  // namespace

void* ObjectPool::allocate(std::size_t size) {
    if (size == 0 || size > largestBlock) {
        return ::operator new(size);
    }
    const std::size_t index = classOf(size);
    SizeClass& c = local[index];
    if (!c.free.first) {
        arm();
        if (!fromDepot(index, c)) {
            const std::size_t blockBytes = (index + 1) * granule;
            if (!c.rest || c.rest + blockBytes > c.restEnd) {
                char* slab = newSlab(index);
                c.rest = slab + granule;  // after the link word, keeping blocks aligned
                c.restEnd = slab + slabBytes;
            }
            void* block = c.rest;
            c.rest += blockBytes;
            return block;
        }
    }
    FreeBlock* block = c.free.first;
    c.free.first = block->next;
    if (!c.free.first) {
        c.free.last = nullptr;
    }
    --c.free.count;
    return block;
}

void ObjectPool::release(void* block, std::size_t size) noexcept {
    if (!block) {
        return;
    }
    if (size == 0 || size > largestBlock) {
        ::operator delete(block);
        return;
    }
    const std::size_t index = classOf(size);
    SizeClass& c = local[index];
    push(c, static_cast<FreeBlock*>(block));
    // A thread that frees far more than it takes (what others made) hands its blocks on; the
    // count of frees since the last hand-over keeps a thread that takes and frees in turn
    // from moving one batch to and fro.
    if (++c.freed >= batch) {
        arm();
        c.freed = 0;
        try {
            toDepot(index, c);
        } catch (...) {
            // No room to record the batch: the thread keeps it.
        }
    }
}

std::size_t ObjectPool::slabBytesInUse() {
    return slabCount.load(std::memory_order_relaxed) * slabBytes;
}

std::size_t ObjectPool::releaseUnused() {
    Depot& d = depot();
    Slabs& s = slabs();
    std::lock_guard<std::mutex> holdDepot(d.lock);
    std::lock_guard<std::mutex> holdSlabs(s.lock);
    try {
        // The free blocks this thread and the depot hold, counted by slab. Blocks in other
        // threads' hands are not seen, so their slabs never count as free; neither does a
        // slab still being cut into blocks, as its uncut rest is in no list.
        std::vector<char*> sorted = s.all;
        std::sort(sorted.begin(), sorted.end(), std::less<>{});
        std::vector<std::size_t> freeBlocks(sorted.size(), 0);
        auto slabAt = [&sorted](const void* block) {
            auto it = std::upper_bound(sorted.begin(), sorted.end(),
                                       static_cast<char*>(const_cast<void*>(block)), std::less<>{});
            return static_cast<std::size_t>(it - sorted.begin()) - 1;
        };
        auto eachList = [&d](auto&& visit) {
            for (std::size_t index = 0; index < classes; ++index) {
                visit(local[index].free);
                for (Batch& b : d.batches[index]) {
                    visit(b);
                }
            }
        };
        eachList([&](const Batch& b) {
            for (FreeBlock* f = b.first; f; f = f->next) {
                ++freeBlocks[slabAt(f)];
            }
        });
        std::vector<bool> unused(sorted.size(), false);
        std::size_t released = 0;
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            const auto index = *reinterpret_cast<const std::size_t*>(sorted[i]);
            unused[i] = freeBlocks[i] == blocksPerSlab(index);
            released += unused[i];
        }
        if (released == 0) {
            return 0;
        }
        // The lists without the blocks of those slabs, in the same order.
        eachList([&](Batch& b) {
            Batch kept;
            for (FreeBlock* f = b.first; f;) {
                FreeBlock* next = f->next;
                if (!unused[slabAt(f)]) {
                    f->next = nullptr;
                    if (kept.last) {
                        kept.last->next = f;
                    } else {
                        kept.first = f;
                    }
                    kept.last = f;
                    ++kept.count;
                }
                f = next;
            }
            b = kept;
        });
        for (auto& batches : d.batches) {
            std::erase_if(batches, [](const Batch& b) { return b.first == nullptr; });
        }
        std::erase_if(s.all, [&](char* slab) {
            return unused[static_cast<std::size_t>(
                std::lower_bound(sorted.begin(), sorted.end(), slab, std::less<>{}) -
                sorted.begin())];
        });
        for (std::size_t i = 0; i < sorted.size(); ++i) {
            if (unused[i]) {
                ::operator delete(sorted[i]);
            }
        }
        slabCount.fetch_sub(released, std::memory_order_relaxed);
        return released * slabBytes;
    } catch (const std::bad_alloc&) {
        return 0;  // no room to sort the slabs: they stay
    }
}

#endif

}  // namespace tarvel
