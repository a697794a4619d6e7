// Erasing everything: every space's ledger for good, and then the one
// database key that all spaces share.
//
// For each space, in order: its database file, its "-wal" and "-shm" files
// and whatever else lies beside the database under its name followed by "."
// or "-" (set-aside copies, interrupted conversions and staging); then each
// of its folders with everything inside, each followed by the items beside
// it under its name followed by "." (set-aside and staged copies). Then the
// shared items (the "Spaces" folder, "spaces.json"), and only then the key.
// The first item that cannot be removed stops the erase and is named by its
// last path component; everything after it, the key included, is left. The
// key goes last, so whatever remains can still be opened.
//
// Items that do not exist are skipped: erasing an erased installation
// succeeds and runs the key removal again. The caller closes every database
// first. Nothing is undoable and nothing is kept aside.
#pragma once

#include <filesystem>
#include <functional>
#include <string>
#include <system_error>
#include <vector>

#include "core/support/error.h"

namespace coffer {

struct LedgerEraserFailureCases {
  // Removing the item of this name failed.
  struct FileRemained {
    static constexpr const char* description = "a file of the ledger could not be removed";
    std::string path;
    bool operator==(const FileRemained&) const = default;
  };
  // Every file and folder is gone; removing the key failed.
  struct KeyRemained {
    static constexpr const char* description = "the database key could not be removed";
    bool operator==(const KeyRemained&) const = default;
  };
};

struct LedgerEraser {
  // One space's files: its database and the folders that belong to it.
  struct Targets {
    std::filesystem::path ledger;
    std::vector<std::filesystem::path> folders;

    friend bool operator==(const Targets&, const Targets&) = default;
  };

  class Failure final : public CaseError<LedgerEraserFailureCases::FileRemained,
                                         LedgerEraserFailureCases::KeyRemained>,
                        public LedgerEraserFailureCases {
   public:
    using CaseError::CaseError;
  };

  // Removes the database key; throws on failure (what it throws is dropped).
  using KeyRemoval = std::function<void()>;
  // Removes one item with everything inside it and returns the error, if any.
  using Remover = std::function<std::error_code(const std::filesystem::path&)>;

  static constexpr const char* kLedgerName = "coffer.sqlite";
  static constexpr const char* kAttachmentsName = "Attachments";
  static constexpr const char* kBackupsName = "Backups";
  static constexpr const char* kSpacesFolderName = "Spaces";
  static constexpr const char* kSpaceListName = "spaces.json";

  // Every space under the application folder: the first space (the folder
  // itself), then each space that "spaces.json" lists, then each space
  // folder in "Spaces" whose name reads as an identifier, in name order;
  // each with its "coffer.sqlite" and its "Attachments" and "Backups"
  // folders. An unreadable list adds no spaces.
  static std::vector<Targets> spaces(const std::filesystem::path& appFolder);

  // Erases `spaces` in order, then `shared`, then runs `removeKey`.
  static void erase(const std::vector<Targets>& spaces,
                    const std::vector<std::filesystem::path>& shared, const KeyRemoval& removeKey,
                    const Remover& remover = removeItem);

  // Erases every space of the application folder, then its "Spaces" folder
  // and "spaces.json", then the key.
  static void eraseEverything(const std::filesystem::path& appFolder, const KeyRemoval& removeKey);

  // std::filesystem::remove_all, without following a symbolic link.
  static std::error_code removeItem(const std::filesystem::path& path);
};

}  // namespace coffer
