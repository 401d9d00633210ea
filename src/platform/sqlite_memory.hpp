#pragma once
// SQLite's memory, recycled: the store commits a few times a second during a run, and each commit
// would otherwise ask the C library for a handful of small blocks. Freed blocks go to lists by
// size and are handed out again, so a warm game allocates nothing for its commits.

namespace dl {

// Installs the recycling allocator into SQLite, once per process, before its first use. False if
// SQLite refused it (it then keeps its own); harmless to call again.
bool UseRecyclingSqliteMemory() noexcept;

}  // namespace dl
