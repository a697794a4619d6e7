// The user's settings of this computer: one JSON object in one file, written
// whole and atomically as a private file, read through one table of keys with
// their kinds and defaults. A value that is absent or of another kind reads
// as its key's default; keys the table does not name are kept as they are.
//
// A file that cannot be read, is not a JSON object or nests deeper than 64
// levels reads as all defaults and stays on disk: the first write moves it
// aside (its name followed by ".damaged", or ".damaged-2", "-3", … when that
// name is taken; readable by its owner only) before the new file takes its
// place, so nothing is lost.
#pragma once

#include <cstdint>
#include <filesystem>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>
#include <variant>
#include <vector>

#include "core/support/error.h"

namespace coffer {

// The kind of a key whose value is a list of texts; its default is the
// empty list.
struct TextList {
  bool operator==(const TextList&) const = default;
};

struct UserDefaultKey {
  std::string_view name;
  // The kind is the default's: text, flag, integer or list of texts.
  std::variant<std::string_view, bool, std::int64_t, TextList> defaultValue;
};

// The one table of keys.
const std::vector<UserDefaultKey>& userDefaultKeys();
// Keys of earlier forms of the settings, which are only ever removed.
const std::vector<std::string_view>& retiredUserDefaultKeys();

struct UserDefaultsFailureCases {
  // A key the table does not name, or used as another kind than its own.
  struct UnknownKey {
    static constexpr const char* description = "user default key is not in the table";
    bool operator==(const UnknownKey&) const = default;
  };
  // A text that is not valid UTF-8.
  struct UnreadableValue {
    static constexpr const char* description = "user default text is not UTF-8";
    bool operator==(const UnreadableValue&) const = default;
  };
  // Writing the file failed with this system error; the value is kept in
  // memory, ahead of the file.
  struct WriteFailed {
    static constexpr const char* description = "user defaults could not be written";
    std::error_code error;
    bool operator==(const WriteFailed&) const = default;
  };
};

class UserDefaultsError final : public CaseError<UserDefaultsFailureCases::UnknownKey,
                                                 UserDefaultsFailureCases::UnreadableValue,
                                                 UserDefaultsFailureCases::WriteFailed>,
                                public UserDefaultsFailureCases {
 public:
  using CaseError::CaseError;
};

class UserDefaults {
 public:
  // "Tallyfern/defaults.json" under the user's configuration folder; none
  // when there is no home folder.
  static std::optional<std::filesystem::path> standardFile();

  // Reads `file` once; never fails.
  explicit UserDefaults(std::filesystem::path file);

  const std::filesystem::path& file() const noexcept { return file_; }
  // Whether the file was there but could not be read as a JSON object.
  bool foundDamaged() const;

  std::string text(std::string_view key) const;
  bool flag(std::string_view key) const;
  std::int64_t integer(std::string_view key) const;
  // Empty also when the value is not a list of texts only.
  std::vector<std::string> texts(std::string_view key) const;

  // Each stores the value and writes the whole file (making its folder,
  // private, when missing).
  void setText(std::string_view key, std::string_view value);
  void setFlag(std::string_view key, bool value);
  void setInteger(std::string_view key, std::int64_t value);
  void setTexts(std::string_view key, const std::vector<std::string>& values);
  // Drops the stored value of a key of the table or a retired key; writes
  // the file only when something was there.
  void remove(std::string_view key);

 private:
  const UserDefaultKey& key(std::string_view name, std::size_t kind) const;
  void store(std::string_view key, nlohmann::json value);
  // Writes the file; the lock is held.
  void write();

  std::filesystem::path file_;
  mutable std::mutex mutex_;
  nlohmann::json stored_ = nlohmann::json::object();
  bool damaged_ = false;
};

}  // namespace coffer
