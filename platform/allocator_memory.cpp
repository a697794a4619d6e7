#include "platform/allocator_memory.h"

#include <malloc.h>

namespace coffer {

void limitRetainedMemory() noexcept {
  // A threshold set by hand also stops the allocator from raising it after
  // a large block is freed. The number of heaps stays the allocator's: two
  // for the whole process kept about 2 MiB less, but slowed a first sync
  // download by a quarter (its threads waiting for each other's heap).
  mallopt(M_MMAP_THRESHOLD, 128 * 1024);
}

void returnFreedMemory() noexcept { malloc_trim(0); }

}  // namespace coffer
