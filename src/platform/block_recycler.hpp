#pragma once
// Small blocks of memory recycled by size, for SQLite (the settings store hands these to it): the
// store commits a few times a second during a run, and each commit would otherwise ask the C
// library for a handful of small blocks. Freed blocks go to lists by size class and are handed
// out again, so a warm game allocates nothing for its commits. Blocks above 64 KiB are plain
// malloc. Thread-safe; memory kept in the lists is never given back.

namespace dl::recycler {

// The signatures SQLite's allocator interface wants.
[[nodiscard]] void* Allocate(int bytes);
void Release(void* block);
[[nodiscard]] void* Resize(void* block, int bytes);
// Usable bytes of a block (at least what was asked for); 0 for null.
[[nodiscard]] int SizeOf(void* block);
// What a request of `bytes` will actually get.
[[nodiscard]] int Roundup(int bytes);

}  // namespace dl::recycler
