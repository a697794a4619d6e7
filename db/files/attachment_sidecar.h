// Putting a whole set of attachment files in place without ever leaving the
// live folder half written.
//
// A space keeps its attachment files in one flat folder beside its database.
// A replacement folder is written beside its target first and renamed into
// place; whatever it displaces is set aside under a new name beside it
// (never deleted here) and that path is handed back to the caller.
//
// Names beside a live item at path L (always siblings of L, never children):
//   L.incoming-<UUID>           a staged replacement folder, one per call
//   L.replaced-<seconds>[-n]    where a displaced item is set aside
//   T.partial                   a copy to the target T while it is written
//
// Only regular files (read without following links) are copied; folders,
// symbolic links and other entries are skipped. Hidden files are copied like
// any other. New folders get mode 0700 and new files 0600. File-system
// errors underneath are never passed on.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/error.h"

namespace coffer {

struct AttachmentSidecarFailureCases {
  // Writing the replacement folder failed; the live folder is untouched.
  struct CouldNotStage {
    static constexpr const char* description = "could not stage the attachment files";
    bool operator==(const CouldNotStage&) const = default;
  };
  // Setting the live folder aside, or moving the replacement in, failed.
  struct CouldNotReplace {
    static constexpr const char* description = "could not replace the attachment folder";
    bool operator==(const CouldNotReplace&) const = default;
  };
};

struct AttachmentSidecar {
  class Failure final : public CaseError<AttachmentSidecarFailureCases::CouldNotStage,
                                         AttachmentSidecarFailureCases::CouldNotReplace>,
                        public AttachmentSidecarFailureCases {
   public:
    using CaseError::CaseError;
  };

  using Path = std::filesystem::path;
  using Clock = std::chrono::system_clock;

  // Replaces the live folder with exactly the regular files of `source` (a
  // missing source counts as empty). Returns where the old live folder was
  // set aside, or nothing when there was none. Throws Failure (a source that
  // exists but cannot be listed is CouldNotStage). `now` names
  // the set-aside location.
  static std::optional<Path> replace(const Path& live, const Path& source,
                                     Clock::time_point now = Clock::now());

  // Copies the regular files of `source` to `target` through `target`.partial,
  // then replaces `target` by it. Returns the number of files copied; 0 for
  // no files (nothing is created and `target` is untouched) or any failure.
  // Never throws.
  static std::int64_t copyFolder(const Path& source, const Path& target);
  // As copyFolder, but a failure is nothing rather than 0. A missing source
  // is 0 files; a source that exists but cannot be listed is a failure.
  static std::optional<std::int64_t> tryCopyFolder(const Path& source, const Path& target);

  // Removes `folder` and `folder`.partial; never throws.
  static void removeFolder(const Path& folder);

  // Names of the regular files directly inside `folder`, in listing order;
  // empty when it is missing or unreadable.
  static std::vector<std::string> regularFiles(const Path& folder);
  // Names of all entries directly inside `folder` ending with `suffix`;
  // empty when it is missing or unreadable.
  static std::vector<std::string> namesEnding(const Path& folder, std::string_view suffix);
  // Whether folder/name can be examined and is a regular file (links are not followed).
  static bool isRegularFile(const Path& folder, const std::string& name);
  // Creates `newFolder` (with missing parents; an existing one is accepted)
  // and copies each named file of `source` into it, in order, each into a
  // new file: a name already taken in `newFolder` is a failure. False at the
  // first failure; files already copied stay.
  static bool copyFiles(const Path& newFolder, const Path& source,
                        const std::vector<std::string>& names);

  // The first free "<item>.replaced-<seconds>" location beside `item` (a
  // file or a folder), then "-1", "-2", ... appended while a name is taken.
  static Path setAsideLocation(const Path& item, Clock::time_point now = Clock::now());
  // `item`'s path text with `suffix` appended (a trailing slash is dropped first).
  static Path sibling(const Path& item, std::string_view suffix);

  // Renames `from` to `to` and makes the rename durable; false on failure.
  // `to` is replaced when it is a file (atomic on one file system).
  static bool moveItem(const Path& from, const Path& to);
};

}  // namespace coffer
