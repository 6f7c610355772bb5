#include "platform/core/BlockPool.h"

#include <algorithm>
#include <array>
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

constexpr std::size_t kGrain = 16;       // size classes step by this; also the alignment
constexpr std::size_t kLargest = 2048;   // bigger blocks go to the plain heap
constexpr std::size_t kSlabBytes = 64 * 1024;

struct FreeBlock {
    FreeBlock* next;
};

class Pools {
public:
    void* allocate(std::size_t size) {
        const std::size_t c = classOf(size);
        std::lock_guard lock(mutex_);
        SizeClass& sc = classes_[c];
        if (sc.free) {
            FreeBlock* b = sc.free;
            sc.free = b->next;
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
        auto* b = static_cast<FreeBlock*>(block);
        b->next = sc.free;
        sc.free = b;
    }

private:
    static std::size_t classOf(std::size_t size) { return (std::max(size, sizeof(FreeBlock)) - 1) / kGrain; }

    struct alignas(kGrain) Slab {
        unsigned char bytes[kSlabBytes];
    };
    struct SizeClass {
        FreeBlock* free = nullptr;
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
