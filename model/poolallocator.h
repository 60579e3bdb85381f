#pragma once
// An allocator over the object pool, for the lists inside the model's objects (a connection's
// points and transitions, a transition's items and predicates): each is a small block of its
// own, made and freed with the object that holds it, so it comes from the same slabs.

#include <cstddef>
#include <vector>

#include "model/objectpool.h"

namespace tarvel {

template <class T>
class PoolAllocator {
public:
    using value_type = T;

    PoolAllocator() noexcept = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}

    T* allocate(std::size_t n) { return static_cast<T*>(ObjectPool::allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { ObjectPool::release(p, n * sizeof(T)); }

    template <class U>
    friend bool operator==(const PoolAllocator&, const PoolAllocator<U>&) noexcept {
        return true;
    }
};

template <class T>
using PoolVector = std::vector<T, PoolAllocator<T>>;

}  // namespace tarvel
