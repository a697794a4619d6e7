// The attachment files that work beside the ledger (sync's transfers) is
// reading or writing, by file name, and the sweeps under way. A sweep
// spares every file held at any moment between its start and its end, so a
// file written and named in the ledger after the sweep read which names
// the ledger keeps is never taken for an unnamed one; and no hold begins
// while the sweep removes a file. Safe to use from any thread.
#pragma once

#include <functional>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

namespace coffer {

class AttachmentHolds {
 public:
  // The file is held from construction to destruction.
  class Hold {
   public:
    Hold(AttachmentHolds& holds, std::string fileName);
    ~Hold();
    Hold(const Hold&) = delete;
    Hold& operator=(const Hold&) = delete;

   private:
    AttachmentHolds& holds_;
    std::string fileName_;
  };

  // A sweep from construction to destruction; begun before the sweep reads
  // the names the ledger keeps.
  class Sweep {
   public:
    explicit Sweep(AttachmentHolds& holds);
    ~Sweep();
    Sweep(const Sweep&) = delete;
    Sweep& operator=(const Sweep&) = delete;

    // Runs `remove` unless the file is held now or was since the sweep
    // began; whether it ran.
    bool removeUnlessHeld(const std::string& fileName, const std::function<void()>& remove);

   private:
    AttachmentHolds& holds_;
    // The names held since the sweep began.
    std::set<std::string> touched_;
  };

  AttachmentHolds() = default;
  AttachmentHolds(const AttachmentHolds&) = delete;
  AttachmentHolds& operator=(const AttachmentHolds&) = delete;

 private:
  std::mutex mutex_;
  std::map<std::string, int> held_;
  std::vector<std::set<std::string>*> sweeps_;
};

}  // namespace coffer
