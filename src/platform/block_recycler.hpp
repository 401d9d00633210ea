#pragma once
// Small blocks of memory recycled by size, for what is made and unmade all through a run: SQLite's
// commits (the settings store hands these to it), and the scene's objects, components and their
// small lists, since the track makes a block of objects every second or two and drops the ones
// passed. Freed blocks go to lists by size class and are handed out again, so a warm game asks
// the C library for nothing. Blocks above 64 KiB are plain malloc. Thread-safe; memory kept in
// the lists is never given back (it is bounded by the most ever held at once).
#include <cstddef>
#include <limits>
#include <new>

namespace dl::recycler {

// The signatures SQLite's allocator interface wants.
[[nodiscard]] void* Allocate(int bytes);
void Release(void* block);
[[nodiscard]] void* Resize(void* block, int bytes);
// Usable bytes of a block (at least what was asked for); 0 for null.
[[nodiscard]] int SizeOf(void* block);
// What a request of `bytes` will actually get.
[[nodiscard]] int Roundup(int bytes);

// Tops up each size class from `smallest` up to `largest` bytes to `bytes` worth of free blocks,
// and at least `blocks` of them (carved
// from one slab per class, taken from the C library), so that what a run needs only once in a
// while — the first super jump's coin set, minutes in — is there before the run instead of taken
// mid-frame.
void Reserve(int smallest, int largest, std::size_t bytes, std::size_t blocks);

// The same blocks for a standard container (every instance is interchangeable).
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() noexcept = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}  // NOLINT: conversions between element types
    [[nodiscard]] T* allocate(std::size_t n) {
        if (n > static_cast<std::size_t>(std::numeric_limits<int>::max()) / sizeof(T))
            throw std::bad_array_new_length();
        void* p = Allocate(static_cast<int>(n * sizeof(T)));
        if (!p) throw std::bad_alloc();
        return static_cast<T*>(p);
    }
    void deallocate(T* p, std::size_t) noexcept { Release(p); }
    template <class U>
    friend bool operator==(const Allocator&, const Allocator<U>&) noexcept {
        return true;
    }
};

// A base whose `new` and `delete` (its subclasses' too) take recycled blocks. Blocks are aligned
// to 16; a type that wants more gets the global allocator.
struct Recycled {
    static void* operator new(std::size_t bytes) {
        if (bytes > static_cast<std::size_t>(std::numeric_limits<int>::max()))
            throw std::bad_alloc();
        void* p = Allocate(static_cast<int>(bytes));
        if (!p) throw std::bad_alloc();
        return p;
    }
    static void operator delete(void* p) noexcept { Release(p); }
    static void* operator new(std::size_t bytes, std::align_val_t align) {
        return ::operator new(bytes, align);
    }
    static void operator delete(void* p, std::align_val_t align) noexcept {
        ::operator delete(p, align);
    }
};

}  // namespace dl::recycler
