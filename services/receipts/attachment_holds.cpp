/*
 * Keeps a count of holds per file name and a list of running sweeps, all under one mutex. A new
 * hold adds its name to each running sweep's set, and a new sweep starts from the names held at
 * that moment, so releasing a hold never exposes the file to a sweep already begun.
 */
#include "services/receipts/attachment_holds.h"

#include <algorithm>
#include <utility>

namespace coffer {

AttachmentHolds::Hold::Hold(AttachmentHolds& holds, std::string fileName)
    : holds_(holds), fileName_(std::move(fileName)) {
  const std::lock_guard lock(holds_.mutex_);
  ++holds_.held_[fileName_];
  for (auto* touched : holds_.sweeps_) touched->insert(fileName_);
}

AttachmentHolds::Hold::~Hold() {
  const std::lock_guard lock(holds_.mutex_);
  const auto it = holds_.held_.find(fileName_);
  // Several holds may share a name; the entry goes with the last one.
  if (it != holds_.held_.end() && --it->second == 0) holds_.held_.erase(it);
}

AttachmentHolds::Sweep::Sweep(AttachmentHolds& holds) : holds_(holds) {
  const std::lock_guard lock(holds_.mutex_);
  for (const auto& [name, count] : holds_.held_) touched_.insert(name);
  holds_.sweeps_.push_back(&touched_);
}

AttachmentHolds::Sweep::~Sweep() {
  const std::lock_guard lock(holds_.mutex_);
  // Unlisted here because touched_ is destroyed right after this body, and a later hold would
  // write through a dangling pointer.
  std::erase(holds_.sweeps_, &touched_);
}

bool AttachmentHolds::Sweep::removeUnlessHeld(const std::string& fileName,
                                              const std::function<void()>& remove) {
  const std::lock_guard lock(holds_.mutex_);
  if (touched_.contains(fileName)) return false;
  // Runs under the lock, so no hold can begin midway; `remove` must not create or end a hold or
  // sweep itself, as the mutex is not recursive.
  remove();
  return true;
}

}  // namespace coffer
