#include "platform/block_recycler.hpp"

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <mutex>

namespace dl::recycler {

namespace {

// Blocks of 2^kMinShift to 2^kMaxShift bytes, header included, are recycled; larger ones are not
// (a page cache and the like are made once).
constexpr int kMinShift = 5;
constexpr int kMaxShift = 16;
constexpr int kClasses = kMaxShift - kMinShift + 1;
constexpr std::uint32_t kLarge = 0xFFFFFFFFu;

// In front of every block: its size class and the size asked for. 16 bytes keep the block's own
// alignment at 16.
struct alignas(16) Header {
    std::uint32_t sizeClass;
    std::uint32_t capacity;  // usable bytes after the header
};
static_assert(sizeof(Header) == 16);

struct FreeBlock {
    FreeBlock* next;
};

std::mutex gLock;
std::array<FreeBlock*, kClasses> gFree{};
std::array<std::size_t, kClasses> gFreeCount{};

int ClassFor(int bytes) noexcept {
    const auto total = static_cast<std::uint64_t>(bytes) + sizeof(Header);
    int shift = kMinShift;
    while (shift <= kMaxShift && (std::uint64_t{1} << shift) < total) ++shift;
    return shift <= kMaxShift ? shift - kMinShift : -1;
}

Header* HeaderOf(void* p) noexcept { return static_cast<Header*>(p) - 1; }

}  // namespace

void* Allocate(int bytes) {
    if (bytes <= 0) bytes = 1;
    const int c = ClassFor(bytes);
    Header* h = nullptr;
    if (c < 0) {
        h = static_cast<Header*>(std::malloc(sizeof(Header) + static_cast<std::size_t>(bytes)));
        if (!h) return nullptr;
        h->sizeClass = kLarge;
        h->capacity = static_cast<std::uint32_t>(bytes);
        return h + 1;
    }
    {
        const std::lock_guard<std::mutex> lock(gLock);
        if (FreeBlock* f = gFree[static_cast<std::size_t>(c)]) {
            gFree[static_cast<std::size_t>(c)] = f->next;
            --gFreeCount[static_cast<std::size_t>(c)];
            h = reinterpret_cast<Header*>(f);
        }
    }
    const std::size_t blockBytes = std::size_t{1} << (c + kMinShift);
    if (!h) h = static_cast<Header*>(std::malloc(blockBytes));
    if (!h) return nullptr;
    h->sizeClass = static_cast<std::uint32_t>(c);
    h->capacity = static_cast<std::uint32_t>(blockBytes - sizeof(Header));
    return h + 1;
}

void Release(void* p) {
    if (!p) return;
    Header* h = HeaderOf(p);
    if (h->sizeClass == kLarge) {
        std::free(h);
        return;
    }
    // The free list's link goes where the header was: take the class first.
    const std::uint32_t sizeClass = h->sizeClass;
    auto* f = reinterpret_cast<FreeBlock*>(h);
    const std::lock_guard<std::mutex> lock(gLock);
    f->next = gFree[sizeClass];
    gFree[sizeClass] = f;
    ++gFreeCount[sizeClass];
}

int SizeOf(void* p) { return p ? static_cast<int>(HeaderOf(p)->capacity) : 0; }

void* Resize(void* p, int bytes) {
    if (!p) return Allocate(bytes);
    if (bytes <= SizeOf(p)) return p;
    void* q = Allocate(bytes);
    if (!q) return nullptr;
    std::memcpy(q, p, static_cast<std::size_t>(SizeOf(p)));
    Release(p);
    return q;
}

void Reserve(int smallest, int largest, std::size_t bytes, std::size_t blocks) {
    for (int c = std::max(0, ClassFor(smallest - static_cast<int>(sizeof(Header))));
         c >= 0 && c < kClasses; ++c) {
        const std::size_t blockBytes = std::size_t{1} << (c + kMinShift);
        if (blockBytes > static_cast<std::size_t>(largest)) break;
        const auto k = static_cast<std::size_t>(c);
        const std::lock_guard<std::mutex> lock(gLock);
        // Only what the class lacks: a second engine in one process reserves nothing more.
        const std::size_t want = std::max(blocks, bytes / blockBytes);
        if (gFreeCount[k] >= want) continue;
        const std::size_t count = want - gFreeCount[k];
        auto* slab = static_cast<unsigned char*>(std::malloc(count * blockBytes));
        if (!slab) return;
        for (std::size_t i = 0; i < count; ++i) {
            auto* f = reinterpret_cast<FreeBlock*>(slab + i * blockBytes);
            f->next = gFree[k];
            gFree[k] = f;
        }
        gFreeCount[k] += count;
    }
}

int Roundup(int bytes) {
    const int c = ClassFor(bytes);
    if (c < 0) return (bytes + 7) & ~7;
    return static_cast<int>((std::size_t{1} << (c + kMinShift)) - sizeof(Header));
}

}  // namespace dl::recycler
