/*
 * Keeps the list of spaces the same in memory and on disk while several threads may read or change
 * it. Apart from setList, which touches memory alone, a change goes through update: it edits a
 * copy under listMutex_, writes the file, replaces list_ and then tells the observer with that
 * lock released. switchTo and remove also hold switchMutex_ from start to end, around their reopen
 * calls, so that mutex is taken before listMutex_ and neither method may be called from inside a
 * reopen or an observer they trigger. Reading falls back to defaults, whereas writing and deleting
 * throw.
 */
#include "services/spaces/space_book.h"

#include <algorithm>
#include <exception>
#include <nlohmann/json.hpp>
#include <system_error>
#include <utility>

#include "core/support/interface_texts.h"
#include "core/support/json_support.h"
#include "platform/private_files.h"
#include "platform/system_log.h"

namespace coffer {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fail(const std::string& what, const fs::path& path, std::error_code error) {
  throw fs::filesystem_error(what, path, error);
}

// The bytes of a file in the app folder; none when the folder or the file
// cannot be had. Makes no folder.
std::optional<std::string> readAppFile(const fs::path& dataHome, const char* name) {
  const fs::path folder = dataHome / SpaceBook::kAppFolderName;
  std::error_code error;
  FileDescriptor file =
      private_files::openRegularFile(folder / name, private_files::Links::follow, error);
  if (!file) return std::nullopt;
  std::string bytes;
  // readAll gives back an error, so a true result means the bytes are incomplete and are dropped.
  if (private_files::readAll(file, bytes)) return std::nullopt;
  return bytes;
}

// appFolder comes first because it creates the folder, which lets the first write on a fresh data
// folder succeed. The text is built in full before the file is touched, so a name that cannot be
// encoded leaves the old file in place.
void replaceAppFile(const fs::path& dataHome, const char* name, const nlohmann::json& content) {
  const fs::path folder = SpaceBook::appFolder(dataHome);
  std::string bytes;
  try {
    bytes = content.dump();
  } catch (const nlohmann::json::exception&) {
    throw EncodingError("space list holds a text that is not UTF-8");
  }
  if (auto error = private_files::replaceAtomically(folder / name, bytes)) {
    fail("cannot write the file", folder / name, error);
  }
}

bool contains(const std::vector<Uuid>& ids, const Uuid& id) {
  return std::find(ids.begin(), ids.end(), id) != ids.end();
}

bool isListed(const SpaceList& list, const Uuid& id) {
  return std::any_of(list.spaces().begin(), list.spaces().end(),
                     [&](const LedgerSpace& s) { return s.id == id; });
}

}  // namespace

// dataHome_ is declared before list_ and so is initialised first; loadSpaces has to read the
// member, since the parameter has been moved from by then.
SpaceBook::SpaceBook(fs::path dataHome)
    : dataHome_(std::move(dataHome)), list_(loadSpaces(dataHome_)) {}

// Returns a copy, so the caller never holds a reference into data guarded by the lock.
SpaceList SpaceBook::list() const {
  std::lock_guard lock(listMutex_);
  return list_;
}

void SpaceBook::setList(const SpaceList& list) {
  {
    std::lock_guard lock(listMutex_);
    if (list_ == list) return;
    list_ = list;
  }
  // The block above has released listMutex_ by now; notify locks it again, and a std::mutex must
  // not be locked twice by one thread.
  notify(list);
}

void SpaceBook::onChange(Observer observer) {
  std::lock_guard lock(listMutex_);
  observer_ = std::move(observer);
}

// The observer is copied under the lock but called outside it, so it may itself call list or
// onChange without blocking.
void SpaceBook::notify(const SpaceList& list) {
  Observer observer;
  {
    std::lock_guard lock(listMutex_);
    observer = observer_;
  }
  if (observer) observer(list);
}

// `change` runs with listMutex_ held and must not call anything that takes it, such as list. It
// works on a copy, so when it throws, both list_ and the file stay as they were.
template <class Change>
bool SpaceBook::update(Change change, Writing writing) {
  SpaceList changed = SpaceList::initial();
  {
    std::lock_guard lock(listMutex_);
    changed = list_;
    change(changed);
    const bool same = changed == list_;
    // An unchanged list normally ends here. With Writing::always it is still written, but the
    // result is false and the observer hears nothing.
    if (same && writing != Writing::always) return false;
    try {
      write(dataHome_, changed);
    } catch (...) {
      // For the two strict modes the exception leaves before list_ is assigned, so memory does not
      // get ahead of the file.
      if (writing != Writing::failuresIgnored) throw;
    }
    if (same) return false;
    list_ = changed;
  }
  notify(changed);
  return true;
}

SpaceList SpaceBook::decode(std::string_view bytes) {
  return SpaceList::fromJson(json::parse(bytes));
}

SpaceList SpaceBook::loadSpaces(const fs::path& dataHome) {
  SpaceList list = SpaceList::initial();
  if (auto bytes = readAppFile(dataHome, kSpaceListName)) {
    try {
      // When decode throws, the assignment does not happen and `list` is still the standard one.
      list = decode(*bytes);
    } catch (const DecodingError&) {
      SystemLog::write(SystemLog::Level::error, kLogCategory,
                       "space list unreadable: DecodingError");
    }
  }
  const std::vector<Uuid> removed = removedSpaces(dataHome);
  std::vector<Uuid> found;
  // Removed identifiers are filtered out here because a removal can fail while deleting files: the
  // folder is then still on disk at the next start, but must not be listed again.
  for (const Uuid& id : foldersOnDisk(dataHome)) {
    if (!contains(removed, id)) found.push_back(id);
  }
  list.include(found);
  return list;
}

fs::path SpaceBook::appFolder(const fs::path& dataHome) {
  const fs::path folder = dataHome / kAppFolderName;
  if (auto error = private_files::createFolders(folder)) {
    fail("cannot make the app folder", folder, error);
  }
  return folder;
}

fs::path SpaceBook::spaceFolder(const fs::path& dataHome, const Uuid& spaceID) {
  const std::string relative = LedgerSpace::relativeFolder(spaceID);
  const fs::path app = appFolder(dataHome);
  // An empty relative path stands for the app folder itself, which appFolder has already made.
  if (relative.empty()) return app;
  const fs::path folder = app / relative;
  if (auto error = private_files::createFolders(folder)) {
    fail("cannot make the space folder", folder, error);
  }
  return folder;
}

std::vector<Uuid> SpaceBook::foldersOnDisk(const fs::path& dataHome) {
  std::vector<Uuid> ids;
  try {
    // The error code covers only opening the folder. Stepping the iterator in the loop can still
    // throw, and the catch below then drops the identifiers gathered so far.
    std::error_code error;
    fs::directory_iterator it(dataHome / kAppFolderName / kSpacesFolderName, error);
    if (error) return {};
    for (const auto& entry : it) {
      const std::string name = entry.path().filename().string();
      auto id = Uuid::parse(name);
      // Only the spelling spaceFolder makes: another would name a folder
      // that the space's files are never looked for in.
      if (!id || id->uuidString() != name) continue;
      std::error_code ignored;
      // is_directory follows symbolic links, so a link to a folder would pass it; the second test
      // keeps such links out.
      if (!entry.is_directory(ignored) || entry.is_symlink(ignored)) continue;
      ids.push_back(*id);
    }
  } catch (const fs::filesystem_error&) {
    return {};
  }
  // Directory order is unspecified; sorting makes found spaces join the list in the same order on
  // each start.
  std::sort(ids.begin(), ids.end(),
            [](const Uuid& a, const Uuid& b) { return a.uuidString() < b.uuidString(); });
  return ids;
}

void SpaceBook::write(const fs::path& dataHome, const SpaceList& list) {
  replaceAppFile(dataHome, kSpaceListName, list.toJson());
}

std::vector<Uuid> SpaceBook::removedSpaces(const fs::path& dataHome) {
  auto bytes = readAppFile(dataHome, kRemovedListName);
  if (!bytes) return {};
  // With exceptions turned off, bad input gives a discarded value, which is not an array and so
  // takes the same path as JSON of the wrong shape.
  auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
  if (!parsed.is_array()) {
    SystemLog::write(SystemLog::Level::error, kLogCategory,
                     "removed space list unreadable: DecodingError");
    return {};
  }
  std::vector<Uuid> ids;
  for (const auto& element : parsed) {
    // A bad element is skipped by itself and does not cost the other identifiers.
    if (!element.is_string()) continue;
    if (auto id = Uuid::parse(element.get<std::string>())) ids.push_back(*id);
  }
  return ids;
}

// Reads, extends and rewrites the file. It is called from remove, whose switchMutex_ keeps two
// removals from overwriting each other's entry.
void SpaceBook::rememberRemoved(const Uuid& spaceID) {
  std::vector<Uuid> removed = removedSpaces(dataHome_);
  if (contains(removed, spaceID)) return;
  removed.push_back(spaceID);
  nlohmann::json content = nlohmann::json::array();
  for (const Uuid& id : removed) content.push_back(id.uuidString());
  replaceAppFile(dataHome_, kRemovedListName, content);
}

void SpaceBook::switchTo(const Uuid& spaceID, const Reopen& reopen) {
  std::lock_guard switching(switchMutex_);
  const Uuid earlier = list().current();
  if (spaceID == earlier) return;
  // Selecting an unlisted space changes nothing, yet the list is still
  // written and the app model reopened on it.
  update([&](SpaceList& l) { l.select(spaceID); }, Writing::always);
  // A failed write in the update above has already thrown, so only a failed reopen needs undoing.
  // Going from A to B, that means selecting A again, reopening on it and reporting the error that
  // B gave.
  try {
    reopen();
  } catch (...) {
    const std::exception_ptr failure = std::current_exception();
    // Only the current space goes back: spaces that arrived meanwhile stay.
    update([&](SpaceList& l) { l.select(earlier); }, Writing::failuresIgnored);
    try {
      reopen();
    } catch (...) {
      // The first failure is the one to report.
    }
    std::rethrow_exception(failure);
  }
}

void SpaceBook::remove(const Uuid& spaceID, const Reopen& reopen) {
  std::lock_guard switching(switchMutex_);
  SpaceList earlier = SpaceList::initial();
  update(
      [&](SpaceList& l) {
        // Copied inside the change, under the lock, so no other change can slip in between this
        // snapshot and the removal. A refusal from l.remove leaves through update with nothing
        // written.
        earlier = l;
        l.remove(spaceID);
      },
      Writing::required);
  if (earlier.current() == spaceID) {
    try {
      reopen();
    } catch (...) {
      const std::exception_ptr failure = std::current_exception();
      update(
          [&](SpaceList& l) {
            // noteArrival does not take switchMutex_, so spaces can arrive during the reopen. If A
            // and B were listed, B was removed and C arrived meanwhile, the result lists A, B and
            // C; for a space in both lists the earlier entry wins.
            SpaceList restored = earlier;
            for (const LedgerSpace& s : l.spaces()) {
              if (!isListed(restored, s.id)) restored.upsert(s.id, s.name);
            }
            l = restored;
          },
          Writing::failuresIgnored);
      try {
        reopen();
      } catch (...) {
        // The first failure is the one to report.
      }
      std::rethrow_exception(failure);
    }
  }
  // Reached only when the removal stands, so an undone one leaves no trace in the removed list.
  // Remembering comes before deleting, so that files left by a failed deletion do not bring the
  // space back.
  rememberRemoved(spaceID);
  removeFiles(dataHome_, spaceID);
}

void SpaceBook::noteArrival(const Uuid& spaceID, const std::optional<std::string>& name) {
  if (contains(removedSpaces(dataHome_), spaceID)) return;
  update([&](SpaceList& l) { l.upsert(spaceID, name); }, Writing::failuresIgnored);
}

void SpaceBook::removeFiles(const fs::path& dataHome, const Uuid& spaceID) {
  const fs::path app = appFolder(dataHome);
  // The default space lives directly in the app folder, beside the space lists and the other
  // spaces, so its items are deleted by name and the folder stays.
  if (spaceID == LedgerSpace::defaultID()) {
    for (const char* item :
         {"coffer.sqlite", "coffer.sqlite-wal", "coffer.sqlite-shm", "Attachments", "Backups"}) {
      if (auto error = private_files::removeTree(app / item)) {
        fail("cannot delete the space's files", app / item, error);
      }
    }
    return;
  }
  const fs::path folder = app / LedgerSpace::relativeFolder(spaceID);
  std::error_code error;
  const auto status = fs::symlink_status(folder, error);
  // A missing folder can be reported through the status alone, with no error set; the error code
  // is then supplied here.
  if (error || status.type() == fs::file_type::not_found) {
    fail("cannot delete the space's folder", folder,
         error ? error : std::make_error_code(std::errc::no_such_file_or_directory));
  }
  if ((error = private_files::removeTree(folder))) {
    fail("cannot delete the space's folder", folder, error);
  }
}

// The folders go before the list, so when deleting them fails the list is still there. The default
// space's files and the list of removed spaces are not touched.
void SpaceBook::forgetAll(const fs::path& dataHome) {
  const fs::path app = appFolder(dataHome);
  if (auto error = private_files::removeTree(app / kSpacesFolderName)) {
    fail("cannot delete the spaces folder", app / kSpacesFolderName, error);
  }
  if (auto error = private_files::removeFile(app / kSpaceListName)) {
    fail("cannot delete the space list", app / kSpaceListName, error);
  }
}

std::string SpaceBook::refusalMessage(const std::exception& error) {
  if (const auto* refusal = dynamic_cast<const SpaceList::Refusal*>(&error)) {
    if (refusal->is<SpaceList::Refusal::EmptyName>()) {
      return localizedInAppLanguage("A space needs a name.");
    }
    if (refusal->is<SpaceList::Refusal::NameTaken>()) {
      return localizedInAppLanguage("There is already a space with that name.");
    }
    if (refusal->is<SpaceList::Refusal::LastSpace>()) {
      return localizedInAppLanguage("The last space cannot be deleted.");
    }
  }
  // Reached by other kinds of refusal and by errors of other types, such as a failed write.
  return localizedInAppLanguage("The space could not be changed.");
}

std::string SpaceBook::displayName(const LedgerSpace& space) {
  if (space.name) return *space.name;
  return localizedInAppLanguage(space.id == LedgerSpace::defaultID() ? "Personal"
                                                                     : "Recovered space");
}

}  // namespace coffer
