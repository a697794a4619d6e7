#include "platform/user_defaults.h"

#include <stdio.h>

#include <cerrno>
#include <utility>

#include "core/support/unicode_text.h"
#include "platform/private_files.h"
#include "platform/user_folders.h"

namespace coffer {

namespace {

constexpr std::size_t kText = 0;
constexpr std::size_t kFlag = 1;
constexpr std::size_t kInteger = 2;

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

}  // namespace

const std::vector<UserDefaultKey>& userDefaultKeys() {
  static const std::vector<UserDefaultKey> keys = {
      {"interfaceAppearance", std::string_view("system")},
      {"darkTone", std::string_view("midnight")},
      {"interfaceLanguage", std::string_view("system")},
  };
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
  auto parsed = nlohmann::json::parse(*bytes, nullptr, false);
  if (!parsed.is_object()) {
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

void UserDefaults::store(std::string_view name, nlohmann::json value) {
  std::lock_guard lock(mutex_);
  stored_[std::string(name)] = std::move(value);
  const std::string bytes = stored_.dump();
  auto fail = [](std::error_code error) {
    throw UserDefaultsError(UserDefaultsError::WriteFailed{error});
  };
  if (auto error = private_files::createFolders(file_.parent_path())) fail(error);
  if (damaged_) {
    const std::filesystem::path aside = file_.string() + ".damaged";
    if (::rename(file_.c_str(), aside.c_str()) != 0 && errno != ENOENT) {
      fail({errno, std::generic_category()});
    }
    damaged_ = false;
  }
  if (auto error = private_files::replaceAtomically(file_, bytes)) fail(error);
}

}  // namespace coffer
