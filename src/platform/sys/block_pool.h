#pragma once
// Memory for objects made by the ten thousand, one read after another (the records of a
// list): blocks of one size, taken from large regions that the kernel backs with huge pages
// where it can once the pool has grown past a few megabytes, so that the first large read
// of a session does not fault its memory in page by page; a freed block is kept for the next
// object, and the regions are never given back.

#include <cstddef>
#include <mutex>
#include <new>

namespace sys {

class BlockPool {
public:
    explicit BlockPool(size_t blockSize);
    BlockPool(const BlockPool&) = delete;
    BlockPool& operator=(const BlockPool&) = delete;
    void* take();
    void give(void* block) noexcept;
    size_t blockSize() const { return size_; }

private:
    struct Free {
        Free* next;
    };
    std::mutex mutex_;
    Free* free_ = nullptr;
    char* next_ = nullptr;  // the unused rest of the newest region
    char* end_ = nullptr;
    size_t handedOut_ = 0;  // bytes of every region handed out so far
    bool advised_ = false;  // the newest region's rest asked for huge pages
    size_t size_;
};

// An allocator for std::allocate_shared: one object at a time from the pool of its size
// (several at once, which allocate_shared never asks, from operator new).
template <class T>
struct PoolAllocator {
    using value_type = T;
    PoolAllocator() = default;
    template <class U>
    PoolAllocator(const PoolAllocator<U>&) noexcept {}
    // Never destroyed: a record that a static holds may be freed after the statics of this
    // file are gone, and its block must still have a pool to go back to.
    static BlockPool& pool() {
        static BlockPool& p = *new BlockPool(sizeof(T));
        return p;
    }
    T* allocate(size_t n) {
        static_assert(alignof(T) <= 64, "blocks are aligned to 64 bytes");
        if (n != 1) return static_cast<T*>(::operator new(n * sizeof(T)));
        return static_cast<T*>(pool().take());
    }
    void deallocate(T* p, size_t n) noexcept {
        if (n != 1) return ::operator delete(p);
        pool().give(p);
    }
    template <class U>
    bool operator==(const PoolAllocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace sys
