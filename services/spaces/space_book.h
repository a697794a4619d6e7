// The list of spaces for the whole application: which spaces exist, what
// they are called and which one is open, kept in "spaces.json" in the app
// folder ("Coffer" under the user's data folder), and where each space's
// files live. Switching and removing write the list, then have the app model
// reopen on the space the file names as current.
//
// A space's folder is always built from a parsed identifier, so nothing read
// from a file can steer a path. Removed spaces are remembered in
// "removed-spaces.json" beside the list, so a space that arrives again from
// another device, or a folder of one left on disk, does not come back.
#pragma once

#include <exception>
#include <filesystem>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ledger/ledger_space.h"
#include "core/support/uuid.h"

namespace coffer {

class SpaceBook {
 public:
  static constexpr const char* kAppFolderName = "Coffer";
  static constexpr const char* kSpaceListName = "spaces.json";
  static constexpr const char* kRemovedListName = "removed-spaces.json";
  static constexpr const char* kSpacesFolderName = "Spaces";
  static constexpr const char* kLogCategory = "spaces";

  // Reopens the app model on the space that "spaces.json" names as current;
  // throws its failure.
  using Reopen = std::function<void()>;
  // Told of every change of the list, after it is made.
  using Observer = std::function<void(const SpaceList&)>;

  // `dataHome` is the user's data folder. The list starts as loadSpaces.
  explicit SpaceBook(std::filesystem::path dataHome);

  const std::filesystem::path& dataHome() const noexcept { return dataHome_; }
  SpaceList list() const;
  // Assigns the list; observers hear of it only when it differs.
  void setList(const SpaceList& list);
  void onChange(Observer observer);

  // The list in the file with the spaces found on disk appended; the
  // standard list when the file is missing or unreadable. Never fails;
  // an undecodable file is logged. Nothing is written.
  static SpaceList loadSpaces(const std::filesystem::path& dataHome);
  // The list in the bytes of "spaces.json": lenient about its entries, a
  // DecodingError when the bytes are not a JSON object.
  static SpaceList decode(std::string_view bytes);

  // Each folder is made, private, with its missing parents, each time it is
  // asked for; failures are thrown as std::filesystem::filesystem_error.
  static std::filesystem::path appFolder(const std::filesystem::path& dataHome);
  // The app folder for the default space, else "Spaces/" and the identifier.
  static std::filesystem::path spaceFolder(const std::filesystem::path& dataHome,
                                           const Uuid& spaceID);
  // The identifiers of the space folders inside "Spaces", in ascending order
  // of their text; none when the folder cannot be listed.
  static std::vector<Uuid> foldersOnDisk(const std::filesystem::path& dataHome);
  // Replaces "spaces.json" whole. Throws the file-system error, or an
  // EncodingError for a name that is not UTF-8.
  static void write(const std::filesystem::path& dataHome, const SpaceList& list);
  // The spaces removed on this computer; an unreadable file is logged and
  // reads as none.
  static std::vector<Uuid> removedSpaces(const std::filesystem::path& dataHome);

  // Makes `spaceID` current and reopens the app model on it. When reopening
  // fails, the earlier current space is written back and reopened before the
  // failure is thrown. Switches and removals run one at a time.
  void switchTo(const Uuid& spaceID, const Reopen& reopen);
  // Removes the space from the list (SpaceList::Refusal when it cannot be),
  // reopens the app model when it was the open one, remembers it as
  // removed, then deletes its files; a failure there is thrown with the
  // removal standing.
  void remove(const Uuid& spaceID, const Reopen& reopen);
  // A space learnt from another device: listed, or named when it is listed
  // without a name. Removed spaces are ignored. Never fails: the list
  // changes in memory even when writing it fails.
  void noteArrival(const Uuid& spaceID, const std::optional<std::string>& name);

  // Deletes a space's files: for the default space its database files,
  // "Attachments" and "Backups" in the app folder; for another its folder,
  // which must be there. The first failure is thrown.
  static void removeFiles(const std::filesystem::path& dataHome, const Uuid& spaceID);
  // Deletes "Spaces" and "spaces.json"; the first failure is thrown.
  static void forgetAll(const std::filesystem::path& dataHome);

  // The sentence shown for a failed change of the list.
  static std::string refusalMessage(const std::exception& error);
  // The name shown for a space.
  static std::string displayName(const LedgerSpace& space);

 private:
  // How update writes the list: only a changed one, its failure thrown
  // before anything changes; the same, also when unchanged; or a changed one
  // with its failure ignored (memory then runs ahead of the file).
  enum class Writing { required, always, failuresIgnored };
  // Replaces the list with what `change` makes of it, under the list's lock;
  // returns whether it changed.
  template <class Change>
  bool update(Change change, Writing writing);
  void notify(const SpaceList& list);
  void rememberRemoved(const Uuid& spaceID);

  std::filesystem::path dataHome_;
  mutable std::mutex listMutex_;
  std::mutex switchMutex_;
  SpaceList list_;
  Observer observer_;
};

}  // namespace coffer
