#include "platform/core/BlockPool.h"

#include <algorithm>
#include <array>
#include <functional>
#include <memory>
#include <mutex>
#include <new>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
#define HW_PLAIN_HEAP 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define HW_PLAIN_HEAP 1
#endif
#endif

namespace hw::detail {

// Under the address sanitizer every block comes from the plain heap, so the pools are not built.
#if !defined(HW_PLAIN_HEAP)
namespace {

constexpr std::size_t kGrain = 16;      // size classes step by this; also the alignment
constexpr std::size_t kLargest = 2048;  // bigger blocks go to the plain heap
constexpr std::size_t kSlabBytes = 64 * 1024;

class Pools {
public:
    void* allocate(std::size_t size) {
        const std::size_t c = classOf(size);
        std::lock_guard lock(mutex_);
        SizeClass& sc = classes_[c];
        if (!sc.free.empty()) {
            // Freed blocks go out lowest address first, so that objects built one after
            // another (a scene after the last one was torn down) lie in ascending order, the
            // order the frame walks them in and the hardware prefetches best; after many
            // frees out of that order the list is sorted again, which costs a few comparisons
            // per free.
            if (sc.unsorted > 0 && sc.unsorted * 8 >= sc.free.size()) {
                std::sort(sc.free.begin(), sc.free.end(), std::greater<>());
                sc.unsorted = 0;
            }
            void* b = sc.free.back();
            sc.free.pop_back();
            return b;
        }
        const std::size_t bytes = (c + 1) * kGrain;
        if (sc.left < bytes) {
            slabs_.push_back(std::make_unique<Slab>());
            sc.next = slabs_.back()->bytes;
            sc.left = kSlabBytes;
        }
        void* b = sc.next;
        sc.next += bytes;
        sc.left -= bytes;
        return b;
    }

    void release(void* block, std::size_t size) noexcept {
        std::lock_guard lock(mutex_);
        SizeClass& sc = classes_[classOf(size)];
        // Kept in descending order while frees come in that order; the rest is counted.
        if (!sc.free.empty() && std::less<>()(sc.free.back(), block)) ++sc.unsorted;
        try {
            sc.free.push_back(block);
        } catch (const std::bad_alloc&) {
            // Out of memory for the list itself: the block stays unused rather than lost to a crash.
        }
    }

private:
    static std::size_t classOf(std::size_t size) { return (std::max<std::size_t>(size, 1) - 1) / kGrain; }

    // Line-aligned, so that a 64-byte block (a small component) is one cache line.
    struct alignas(64) Slab {
        unsigned char bytes[kSlabBytes];
    };
    struct SizeClass {
        std::vector<void*> free;
        std::size_t unsorted = 0;  // pushes that broke the descending order since the last sort
        unsigned char* next = nullptr;
        std::size_t left = 0;
    };
    std::mutex mutex_;
    std::array<SizeClass, kLargest / kGrain> classes_{};
    std::vector<std::unique_ptr<Slab>> slabs_;
};

// Never destroyed: objects may be freed during static destruction.
Pools& pools() {
    static Pools* p = new Pools;
    return *p;
}

}  // namespace
#endif

void* poolAllocate(std::size_t size) {
#if defined(HW_PLAIN_HEAP)
    return ::operator new(size);
#else
    if (size > kLargest) return ::operator new(size);
    return pools().allocate(size);
#endif
}

void poolFree(void* block, std::size_t size) noexcept {
    if (!block) return;
#if defined(HW_PLAIN_HEAP)
    ::operator delete(block);
    (void)size;
#else
    if (size > kLargest) {
        ::operator delete(block);
        return;
    }
    pools().release(block, size);
#endif
}

}  // namespace hw::detail
