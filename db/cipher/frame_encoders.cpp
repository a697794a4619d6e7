#include "db/cipher/frame_encoders.h"

#include <algorithm>
#include <utility>

namespace coffer {

FrameEncoders::FrameEncoders(unsigned threads) {
  threads_.reserve(threads);
  try {
    for (unsigned i = 0; i < threads; ++i) threads_.emplace_back([this] { work(); });
  } catch (...) {
    {
      std::lock_guard lock(mutex_);
      stopping_ = true;
    }
    wake_.notify_all();
    for (auto& thread : threads_) thread.join();
    throw;
  }
}

FrameEncoders::~FrameEncoders() {
  finish();
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_all();
  for (auto& thread : threads_) thread.join();
}

unsigned FrameEncoders::threadsForThisMachine() noexcept {
  const unsigned cores = std::thread::hardware_concurrency();
  return cores <= 2 ? 0 : std::min(cores - 2, 3u);
}

void FrameEncoders::useKeys(std::uint64_t generation, const PageKeys& keys,
                            const CipherSalt& salt) {
  if (generation == generation_) return;
  finish();
  std::lock_guard lock(mutex_);
  keys_ = keys;
  salt_ = salt;
  generation_ = generation;
}

void FrameEncoders::submit(std::uint32_t pageNumber, const std::uint8_t* plain,
                           std::uint8_t* out) {
  bool wake = false;
  {
    std::lock_guard lock(mutex_);
    queue_.push_back({pageNumber, plain, out});
    wake = sleeping_ > 0;
  }
  if (wake) wake_.notify_one();
}

void FrameEncoders::run(const Job& job, Keyed& keyed, std::unique_lock<std::mutex>& lock) {
  ++running_;
  bool ok = true;
  if (keyed.generation != generation_) {
    try {
      keyed.codec.setKeys(keys_);
      keyed.generation = generation_;
    } catch (...) {
      keyed.generation = 0;
      ok = false;
    }
  }
  const CipherSalt salt = salt_;
  lock.unlock();
  ok = ok && keyed.codec.encode(job.pageNumber, job.plain, job.out, salt);
  lock.lock();
  if (!ok) failed_ = true;
  --running_;
}

void FrameEncoders::work() {
  Keyed keyed;
  std::unique_lock lock(mutex_);
  while (true) {
    if (next_ < queue_.size()) {
      const Job job = queue_[next_++];
      run(job, keyed, lock);
      if (next_ == queue_.size() && running_ == 0) done_.notify_all();
      continue;
    }
    if (stopping_) return;
    ++sleeping_;
    wake_.wait(lock, [&] { return stopping_ || next_ < queue_.size(); });
    --sleeping_;
  }
}

bool FrameEncoders::finish() {
  std::unique_lock lock(mutex_);
  while (next_ < queue_.size()) {
    const Job job = queue_[next_++];
    run(job, own_, lock);
  }
  done_.wait(lock, [&] { return running_ == 0; });
  queue_.clear();
  next_ = 0;
  return !std::exchange(failed_, false);
}

}  // namespace coffer
