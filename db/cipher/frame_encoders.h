// A few threads that encrypt the pages of log frames, and sum them for the
// log's checksums, while SQLite goes on
// writing the frames after them. The log's handle queues each page as it
// arrives and, before any held frame goes to the file, finishes the queue:
// the calling thread encrypts what no thread has taken yet and waits for
// the rest. What reaches the file, and when, is as without them.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <thread>
#include <vector>

#include "db/cipher/cipher_key.h"
#include "db/cipher/page_codec.h"
#include "db/cipher/wal_checksum.h"

namespace coffer {

class FrameEncoders {
 public:
  // `threads` of their own, besides the caller's.
  explicit FrameEncoders(unsigned threads);
  ~FrameEncoders();
  FrameEncoders(const FrameEncoders&) = delete;
  FrameEncoders& operator=(const FrameEncoders&) = delete;

  // The threads a writer's log gets on this machine: one fewer than its
  // cores, at most three; none on one core, where the caller encrypts its
  // pages itself.
  static unsigned threadsForThisMachine() noexcept;

  // The keys and salt of the pages queued from now on, named by the
  // caller's generation of them. Finishes the queue first when they change.
  void useKeys(std::uint64_t generation, const PageKeys& keys, const CipherSalt& salt);
  std::uint64_t keyGeneration() const noexcept { return generation_; }

  // Queues the encryption of `plain` (page `pageNumber`, not page 1) into
  // `out`, with the log checksums from zero of the stored page and of the
  // plain one as SQLite reads it back (cipher_file::plainPageSums) in the
  // byte order given. Everything named stays untouched by the caller until
  // finish() returns.
  void submit(std::uint32_t pageNumber, const std::uint8_t* plain, std::uint8_t* out,
              bool bigEndian, cipher_file::WalSums* storedSums, cipher_file::WalSums* plainSums);

  // Every page queued so far is encrypted when this returns; false when any
  // of them could not be (the failure is then forgotten).
  bool finish();

 private:
  struct Job {
    std::uint32_t pageNumber;
    const std::uint8_t* plain;
    std::uint8_t* out;
    bool bigEndian;
    cipher_file::WalSums* storedSums;
    cipher_file::WalSums* plainSums;
  };
  // A codec and the generation of the keys it holds.
  struct Keyed {
    PageCodec codec;
    std::uint64_t generation = 0;
  };
  // Guards the queue and the keys for the few instructions each touch
  // takes: threads waiting on it spin rather than sleep.
  class SpinGuard {
   public:
    explicit SpinGuard(std::atomic_flag& flag) noexcept;
    ~SpinGuard();
    SpinGuard(const SpinGuard&) = delete;
    SpinGuard& operator=(const SpinGuard&) = delete;

   private:
    std::atomic_flag& flag_;
  };

  void work();
  // Takes the next job not yet taken, counted as running; false when none.
  bool take(Job& job, Keyed& keyed, PageKeys& keys, CipherSalt& salt, bool& rekey);
  void run(const Job& job, Keyed& keyed, const PageKeys& keys, const CipherSalt& salt, bool rekey);

  std::atomic_flag lock_;
  std::vector<Job> queue_;
  std::size_t next_ = 0;  // the first job of queue_ no thread has taken
  std::uint64_t generation_ = 0;
  PageKeys keys_;
  CipherSalt salt_{};
  // Moves with every job queued (and at the end): what idle threads wait on.
  std::atomic<std::uint32_t> queued_ = 0;
  std::atomic<std::size_t> running_ = 0;
  std::atomic<bool> failed_ = false;
  std::atomic<bool> stopping_ = false;
  Keyed own_;
  std::vector<std::thread> threads_;
};

}  // namespace coffer
