/*
 * Runs a queue of page encryptions shared by worker threads and the thread that calls finish(). A
 * job goes from submit() through take(), which hands it out under the spin lock, to run(), which
 * encrypts and sums it outside the lock. queued_ wakes idle workers, running_ counts jobs taken
 * but not done, and failed_ carries a failure to the next finish().
 */
#include "db/cipher/frame_encoders.h"

#include <algorithm>
#include <utility>

namespace coffer {

namespace {

// A thread without work looks for the next page this many times (about
// 50 microseconds) before it sleeps: a commit's frames come a few
// microseconds apart.
constexpr int kIdleSpins = 2000;

inline void pause() noexcept {
#if defined(__x86_64__) || defined(__i386__)
  __builtin_ia32_pause();
#else
  std::this_thread::yield();
#endif
}

}  // namespace

FrameEncoders::SpinGuard::SpinGuard(std::atomic_flag& flag) noexcept : flag_(flag) {
  while (flag_.test_and_set(std::memory_order_acquire)) pause();
}

FrameEncoders::SpinGuard::~SpinGuard() { flag_.clear(std::memory_order_release); }

FrameEncoders::FrameEncoders(unsigned threads) {
  queue_.reserve(64);
  threads_.reserve(threads);
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (...) {
    // Destroying a thread that is still joinable ends the process, so those already started are
    // stopped and joined before the exception goes on.
    stopping_ = true;
    queued_.fetch_add(1);
    queued_.notify_all();
    for (auto& thread : threads_) thread.join();
    throw;
  }
}

FrameEncoders::~FrameEncoders() {
  finish();
  stopping_ = true;
  // Moves after stopping_ is set: a worker about to wait on the old value returns at once and then
  // finds stopping_ true.
  queued_.fetch_add(1);
  queued_.notify_all();
  for (auto& thread : threads_) thread.join();
}

unsigned FrameEncoders::threadsForThisMachine() noexcept {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores <= 1 ? 0 : std::min(cores - 1, 3u);
}

void FrameEncoders::useKeys(std::uint64_t generation, const PageKeys& keys,
                            const CipherSalt& salt) {
  if (generation == generation_) return;
  // Jobs carry no keys of their own, so those queued under the old keys must be done before the
  // swap.
  finish();
  const SpinGuard guard(lock_);
  keys_ = keys;
  salt_ = salt;
  generation_ = generation;
}

void FrameEncoders::submit(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out,
                           bool bigEndian, cipher_file::WalSums* storedSums,
                           cipher_file::WalSums* plainSums) {
  {
    const SpinGuard guard(lock_);
    queue_.push_back({pageNumber, plain, out, bigEndian, storedSums, plainSums});
  }
  queued_.fetch_add(1, std::memory_order_release);
  queued_.notify_one();
}

bool FrameEncoders::take(Job& job, Keyed& keyed, PageKeys& keys, CipherSalt& salt, bool& rekey) {
  const SpinGuard guard(lock_);
  if (next_ == queue_.size()) return false;
  job = queue_[next_++];
  // Counted while the lock is held: once finish() finds the queue empty, running_ already includes
  // the jobs other threads took.
  running_.fetch_add(1, std::memory_order_relaxed);
  rekey = keyed.generation != generation_;
  if (rekey) {
    keys = keys_;
    keyed.generation = generation_;
  }
  salt = salt_;
  return true;
}

void FrameEncoders::run(const Job& job, Keyed& keyed, const PageKeys& keys, const CipherSalt& salt,
                        bool rekey) {
  bool ok = true;
  if (rekey) {
    try {
      keyed.codec.setKeys(keys);
    } catch (...) {
      // Generation 0 makes take() ask for a new key setup with the next job.
      keyed.generation = 0;
      ok = false;
    }
  }
  if (ok && keyed.codec.encode(job.pageNumber, job.plain, job.out, salt)) {
    *job.storedSums = cipher_file::walChecksum({}, job.bigEndian, job.out, kCipherPageSize);
    *job.plainSums = cipher_file::plainPageSums(job.bigEndian, job.plain);
  } else {
    failed_ = true;
  }
  // Comes last, with release order, so a finish() that reads zero also sees the page, the sums and
  // failed_.
  running_.fetch_sub(1, std::memory_order_release);
}

void FrameEncoders::work() {
  Keyed keyed;
  PageKeys keys;
  CipherSalt salt{};
  Job job{};
  bool rekey = false;
  while (true) {
    // Read before looking at the queue: a job queued after the look moves it.
    const std::uint32_t seen = queued_.load(std::memory_order_acquire);
    if (take(job, keyed, keys, salt, rekey)) {
      run(job, keyed, keys, salt, rekey);
      continue;
    }
    if (stopping_) return;
    int spins = 0;
    while (queued_.load(std::memory_order_acquire) == seen && ++spins < kIdleSpins) pause();
    if (spins == kIdleSpins) queued_.wait(seen, std::memory_order_acquire);
  }
}

bool FrameEncoders::finish() {
  PageKeys keys;
  CipherSalt salt{};
  Job job{};
  bool rekey = false;
  while (take(job, own_, keys, salt, rekey)) run(job, own_, keys, salt, rekey);
  for (int spins = 0; running_.load(std::memory_order_acquire) != 0; ++spins) {
    if (spins < kIdleSpins) {
      pause();
    } else {
      std::this_thread::yield();
    }
  }
  {
    const SpinGuard guard(lock_);
    // Cleared only when nothing is running. The vector keeps its capacity for the next batch.
    queue_.clear();
    next_ = 0;
  }
  return !failed_.exchange(false);
}

}  // namespace coffer
