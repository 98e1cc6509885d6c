#include "platform/sys/block_pool.h"

#include <algorithm>
#include <cstdint>

#if defined(__linux__)
#include <sys/mman.h>
#endif

namespace sys {

namespace {

constexpr size_t kAlign = 64;
constexpr size_t kHugePage = size_t(2) << 20;
constexpr size_t kRegion = size_t(64) << 20;

// A pool smaller than this keeps small pages: a huge page would hold 2 MB for the few
// records of a small table.
constexpr size_t kSmallPool = size_t(4) << 20;

// Asks for huge pages behind [from, to), from the first huge-page boundary on.
void adviseHuge(char* from, char* to) {
#if defined(__linux__)
    const auto at = reinterpret_cast<uintptr_t>(from);
    char* aligned = from + ((kHugePage - at % kHugePage) % kHugePage);
    if (aligned < to)
        madvise(aligned, size_t(to - aligned), MADV_HUGEPAGE);  // advice: else pages are small
#else
    (void)from;
    (void)to;
#endif
}

// A region of at least `bytes`, aligned to a huge page; null when the system gives no memory.
char* newRegion(size_t bytes) {
#if defined(__linux__)
    const size_t length = bytes + kHugePage;
    void* p = mmap(nullptr, length, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) return nullptr;
    auto* begin = static_cast<char*>(p);
    const auto at = reinterpret_cast<uintptr_t>(begin);
    char* aligned = begin + ((kHugePage - at % kHugePage) % kHugePage);
    if (aligned > begin) munmap(begin, size_t(aligned - begin));
    char* const end = aligned + bytes;
    if (end < begin + length) munmap(end, size_t(begin + length - end));
    return aligned;
#else
    return static_cast<char*>(::operator new(bytes, std::align_val_t(kAlign), std::nothrow));
#endif
}

}  // namespace

BlockPool::BlockPool(size_t blockSize)
    : size_((std::max(blockSize, sizeof(Free)) + kAlign - 1) / kAlign * kAlign) {}

void* BlockPool::take() {
    std::lock_guard lock(mutex_);
    if (free_) {
        Free* f = free_;
        free_ = f->next;
        return f;
    }
    if (size_t(end_ - next_) < size_) {
        const size_t bytes = std::max(kRegion, (size_ + kHugePage - 1) / kHugePage * kHugePage);
        char* region = newRegion(bytes);
        if (!region) throw std::bad_alloc();
        next_ = region;
        end_ = region + bytes;
        advised_ = false;
    }
    void* block = next_;
    next_ += size_;
    handedOut_ += size_;
    if (!advised_ && handedOut_ >= kSmallPool) {  // grown past small: the rest in huge pages
        adviseHuge(next_, end_);
        advised_ = true;
    }
    return block;
}

void BlockPool::give(void* block) noexcept {
    if (!block) return;
    std::lock_guard lock(mutex_);
    auto* f = static_cast<Free*>(block);
    f->next = free_;
    free_ = f;
}

}  // namespace sys
