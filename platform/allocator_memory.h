// The process's allocator: how much freed memory it keeps, and handing what
// it kept back to the system.
#pragma once

namespace coffer {

// Sets the allocator up for a long-running program whose threads read a
// large result now and then: a block of 128 KiB or more is always mapped on
// its own, so it goes back to the system when freed instead of leaving a
// hole in a heap that the heap keeps. Call first thing in main(), before
// the process starts other threads.
void limitRetainedMemory() noexcept;

// Gives the freed pages of every heap back to the system; what is in use
// stays where it is. A walk of the free lists: about 0.2 ms at 100,000
// transactions.
void returnFreedMemory() noexcept;

}  // namespace coffer
