// Test seam of db/files, for its own files and its tests only: no public
// header includes it. Each operation that must survive being stopped part way
// names its steps as it reaches them, and a kill or crash test sets a hook
// to stop the process (or break something) just before one of them runs.
// Without a hook set, reaching a step does nothing.
//
// Steps, in order:
//   restore     DatabaseRestorer::restore: "stage", "check", "convert",
//               "setAside", then within setting aside "logsNamed" (the logs
//               have their new names) and "fileMoved" (the file has its new
//               name), then "place" and "attachments"
//   encryption  DatabaseEncryptionMigrator::migrateIfNeeded: "export",
//               "verify", "removeLog", "replace"
//   sidecar     AttachmentSidecar::replace: "stage", "setAside", "moveIn"
//   rotation    BackupRotation::take: "copy", "move", "attachments", "prune"
#pragma once

#include <string_view>

namespace coffer::detail {

enum class StepSite { restore, encryption, sidecar, rotation };

using StepHook = void (*)(std::string_view step);

// Called by the operation at `site` just before `step` runs.
void reachStep(StepSite site, std::string_view step);

// Sets the hook of `site` (nullptr clears it); returns the one it replaces.
StepHook setStepHook(StepSite site, StepHook hook) noexcept;

// A hook for the life of a scope; the previous one is put back after.
class [[nodiscard]] ScopedStepHook {
 public:
  ScopedStepHook(StepSite site, StepHook hook) noexcept
      : site_(site), previous_(setStepHook(site, hook)) {}
  ScopedStepHook(const ScopedStepHook&) = delete;
  ScopedStepHook& operator=(const ScopedStepHook&) = delete;
  ~ScopedStepHook() { setStepHook(site_, previous_); }

 private:
  StepSite site_;
  StepHook previous_;
};

}  // namespace coffer::detail
