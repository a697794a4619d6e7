#include "platform/allocator_memory.h"

#include <malloc.h>

namespace coffer {

void limitRetainedMemory() noexcept {
  mallopt(M_ARENA_MAX, 2);
  // A threshold set by hand also stops the allocator from raising it after
  // a large block is freed.
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void returnFreedMemory() noexcept { malloc_trim(0); }

}  // namespace coffer
