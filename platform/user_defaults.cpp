#include "platform/user_defaults.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <cerrno>
#include <string>
#include <utility>

#include "core/support/unicode_text.h"
#include "platform/private_files.h"
#include "platform/user_folders.h"

namespace coffer {

namespace {

constexpr std::size_t kText = 0;
constexpr std::size_t kFlag = 1;
constexpr std::size_t kInteger = 2;
constexpr std::size_t kTextList = 3;

// The file's bytes; none when it is missing, an error when it is there but
// cannot be read.
std::optional<std::string> readFile(const std::filesystem::path& path, std::error_code& error) {
  FileDescriptor file = private_files::openRegularFile(path, private_files::Links::follow, error);
  if (!file) {
    if (error == std::errc::no_such_file_or_directory) error.clear();
    return std::nullopt;
  }
  std::string bytes;
  if ((error = private_files::readAll(file, bytes))) return std::nullopt;
  return bytes;
}

// Deeper values are refused as damage: the writer recurses once per level.
constexpr int kMostNesting = 64;

// Moves `file` aside under its name followed by ".damaged", or ".damaged-2",
// "-3", … while that name is taken, so an earlier copy is never overwritten.
// The copy loses group and other access first, as the file that takes its
// place has none; a link is moved as it is, its target left alone. A
// missing file is no error.
std::error_code moveAside(const std::filesystem::path& file) {
  // A link, a file this process cannot open or a folder keeps its mode: it
  // is no more open to others aside than it was in place.
  (void)private_files::restrictToOwner(file);
  for (int counter = 1;; ++counter) {
    std::string aside = file.string() + ".damaged";
    if (counter > 1) aside += "-" + std::to_string(counter);
    int moved = ::renameat2(AT_FDCWD, file.c_str(), AT_FDCWD, aside.c_str(), RENAME_NOREPLACE);
    if (moved != 0 && errno == EINVAL) {
      // A file system without the flag: look first.
      std::error_code ignored;
      if (std::filesystem::symlink_status(aside, ignored).type() !=
          std::filesystem::file_type::not_found) {
        continue;
      }
      moved = ::rename(file.c_str(), aside.c_str());
    }
    if (moved == 0 || errno == ENOENT) return {};
    if (errno != EEXIST) return {errno, std::generic_category()};
  }
}

}  // namespace

const std::vector<UserDefaultKey>& userDefaultKeys() {
  static const std::vector<UserDefaultKey> keys = {
      {"interfaceAppearance", std::string_view("system")},
      {"darkTone", std::string_view("midnight")},
      {"interfaceLanguage", std::string_view("system")},
      {"exampleLedger", false},
      {"remindersEnabled", false},
      {"reminderShowsName", false},
      {"reminderShowsAmount", false},
      {"reminderHour", std::int64_t{9}},
      {"reminderMinute", std::int64_t{0}},
      {"reminderDefaultDaysBefore", std::int64_t{1}},
      {"weeklySummaryEnabled", false},
      {"dayNoticeEnabled", false},
      {"budgetNoticesEnabled", false},
      {"documentNoticesEnabled", true},
      {"dayNoticeHour", std::int64_t{21}},
      {"dayNoticeMinute", std::int64_t{0}},
      {"amountsHidden", false},
      {"lock.enabled", false},
      {"lock.timeoutMinutes", std::int64_t{5}},
      {"backupsEnabled", false},
      {"backupsKeep", std::int64_t{7}},
      // Times as "2024-03-07T18:45:02Z"; empty means none.
      {"backupsLastRun", std::string_view("")},
      {"fetchesExchangeRates", false},
      {"exchangeRatesLastFetch", std::string_view("")},
      // On while sync is on.
      {"iCloudSync", false},
      {"iCloudEnvironment", std::string_view("")},
      // The sync server: its address as read and the user name; empty for
      // none. Its password is in the secret store only.
      {"syncServerAddress", std::string_view("")},
      {"syncServerUser", std::string_view("")},
      // The pane the settings window opens on: "general", "notifications"
      // or "data".
      {"settingsPane", std::string_view("general")},
      // The accounts the ledger opens on: "all" or an account's UUID text;
      // empty means none remembered.
      {"ledgerOpensOn", std::string_view("")},
      // The overview's pages: their order, the hidden ones and the current
      // one, by their stored texts.
      {"overviewPageOrder", TextList{}},
      {"overviewPageHidden", TextList{}},
      {"overviewPage", std::string_view("netWorth")},
      // The templates of each panel place, as the JSON text of their list;
      // empty means none saved.
      {"panelTemplates.overview", std::string_view("")},
      {"panelTemplates.money", std::string_view("")},
      {"panelTemplates.budget", std::string_view("")},
      {"panelTemplates.reports", std::string_view("")},
      // An older list of recent searches, newest first: taken into the
      // open space once, then removed.
      {"recentSearches", TextList{}},
  };
  return keys;
}

const std::vector<std::string_view>& retiredUserDefaultKeys() {
  static const std::vector<std::string_view> keys = {"dashboardOrder", "dashboardHidden"};
  return keys;
}

std::optional<std::filesystem::path> UserDefaults::standardFile() {
  auto config = user_folders::configHome();
  if (!config) return std::nullopt;
  return *config / "Tallyfern" / "defaults.json";
}

UserDefaults::UserDefaults(std::filesystem::path file) : file_(std::move(file)) {
  std::error_code error;
  auto bytes = readFile(file_, error);
  if (error) {
    damaged_ = true;
    return;
  }
  if (!bytes) return;
  bool tooDeep = false;
  auto parsed = nlohmann::json::parse(
      *bytes,
      [&tooDeep](int depth, nlohmann::json::parse_event_t, nlohmann::json&) {
        if (depth > kMostNesting) tooDeep = true;
        return !tooDeep;
      },
      false);
  if (tooDeep || !parsed.is_object()) {
    damaged_ = true;
    return;
  }
  stored_ = std::move(parsed);
}

bool UserDefaults::foundDamaged() const {
  std::lock_guard lock(mutex_);
  return damaged_;
}

const UserDefaultKey& UserDefaults::key(std::string_view name, std::size_t kind) const {
  for (const auto& k : userDefaultKeys()) {
    if (k.name == name) {
      if (k.defaultValue.index() != kind) break;
      return k;
    }
  }
  throw UserDefaultsError(UserDefaultsError::UnknownKey{});
}

std::string UserDefaults::text(std::string_view name) const {
  const auto& k = key(name, kText);
  std::lock_guard lock(mutex_);
  auto found = stored_.find(name);
  if (found != stored_.end() && found->is_string()) return found->get<std::string>();
  return std::string(std::get<std::string_view>(k.defaultValue));
}

bool UserDefaults::flag(std::string_view name) const {
  const auto& k = key(name, kFlag);
  std::lock_guard lock(mutex_);
  auto found = stored_.find(name);
  if (found != stored_.end() && found->is_boolean()) return found->get<bool>();
  return std::get<bool>(k.defaultValue);
}

std::int64_t UserDefaults::integer(std::string_view name) const {
  const auto& k = key(name, kInteger);
  std::lock_guard lock(mutex_);
  auto found = stored_.find(name);
  if (found != stored_.end() && found->is_number_integer()) {
    if (found->is_number_unsigned() &&
        found->get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
      return std::get<std::int64_t>(k.defaultValue);
    }
    return found->get<std::int64_t>();
  }
  return std::get<std::int64_t>(k.defaultValue);
}

std::vector<std::string> UserDefaults::texts(std::string_view name) const {
  key(name, kTextList);
  std::lock_guard lock(mutex_);
  auto found = stored_.find(name);
  std::vector<std::string> values;
  if (found == stored_.end() || !found->is_array()) return values;
  for (const auto& element : *found) {
    if (!element.is_string()) return {};
    values.push_back(element.get<std::string>());
  }
  return values;
}

void UserDefaults::setText(std::string_view name, std::string_view value) {
  key(name, kText);
  if (!text::isValidUtf8(value)) throw UserDefaultsError(UserDefaultsError::UnreadableValue{});
  store(name, std::string(value));
}

void UserDefaults::setFlag(std::string_view name, bool value) {
  key(name, kFlag);
  store(name, value);
}

void UserDefaults::setInteger(std::string_view name, std::int64_t value) {
  key(name, kInteger);
  store(name, value);
}

void UserDefaults::setTexts(std::string_view name, const std::vector<std::string>& values) {
  key(name, kTextList);
  auto list = nlohmann::json::array();
  for (const auto& value : values) {
    if (!text::isValidUtf8(value)) throw UserDefaultsError(UserDefaultsError::UnreadableValue{});
    list.push_back(value);
  }
  store(name, std::move(list));
}

void UserDefaults::remove(std::string_view name) {
  const auto& retired = retiredUserDefaultKeys();
  const bool known = std::find(retired.begin(), retired.end(), name) != retired.end() ||
                     std::any_of(userDefaultKeys().begin(), userDefaultKeys().end(),
                                 [&](const UserDefaultKey& k) { return k.name == name; });
  if (!known) throw UserDefaultsError(UserDefaultsError::UnknownKey{});
  std::lock_guard lock(mutex_);
  auto found = stored_.find(name);
  if (found == stored_.end()) return;
  stored_.erase(found);
  write();
}

void UserDefaults::store(std::string_view name, nlohmann::json value) {
  std::lock_guard lock(mutex_);
  stored_[std::string(name)] = std::move(value);
  write();
}

void UserDefaults::write() {
  const std::string bytes = stored_.dump();
  auto fail = [](std::error_code error) {
    throw UserDefaultsError(UserDefaultsError::WriteFailed{error});
  };
  if (auto error = private_files::createFolders(file_.parent_path())) fail(error);
  if (damaged_) {
    if (auto error = moveAside(file_)) fail(error);
    damaged_ = false;
  }
  if (auto error = private_files::replaceAtomically(file_, bytes)) fail(error);
}

}  // namespace coffer
