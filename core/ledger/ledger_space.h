// Spaces: separate ledgers, each with a database of its own, and the list of
// them with the one that is open.
#pragma once

#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct LedgerSpace {
  Uuid id;
  std::optional<std::string> name;

  // The first space, whose files lie in the application's folder itself.
  static const Uuid& defaultID();
  // "" for the first space, else "Spaces/" and the upper-case identifier.
  // Built from a parsed identifier only, so it never leaves the folder.
  static std::string relativeFolder(const Uuid& spaceID);

  friend bool operator==(const LedgerSpace&, const LedgerSpace&) = default;
};

struct SpaceRefusalCases {
  struct EmptyName {
    static constexpr const char* description = "space name is empty";
    bool operator==(const EmptyName&) const = default;
  };
  struct NameTaken {
    static constexpr const char* description = "space name is taken";
    bool operator==(const NameTaken&) const = default;
  };
  struct LastSpace {
    static constexpr const char* description = "last space";
    bool operator==(const LastSpace&) const = default;
  };
  struct Unknown {
    static constexpr const char* description = "unknown space";
    bool operator==(const Unknown&) const = default;
  };
};

class SpaceList {
 public:
  class Refusal final : public CaseError<SpaceRefusalCases::EmptyName, SpaceRefusalCases::NameTaken,
                                         SpaceRefusalCases::LastSpace, SpaceRefusalCases::Unknown>,
                        public SpaceRefusalCases {
   public:
    using CaseError::CaseError;
  };

  // An empty list becomes the first space alone; a current identifier that
  // names no listed space becomes the first listed space's.
  SpaceList(std::vector<LedgerSpace> spaces, Uuid current);
  static const SpaceList& initial();

  const std::vector<LedgerSpace>& spaces() const noexcept { return spaces_; }
  const Uuid& current() const noexcept { return current_; }
  const LedgerSpace& currentSpace() const;

  // Each refusal leaves the list unchanged.
  LedgerSpace add(std::string_view name);
  void rename(const Uuid& id, std::string_view name);
  void remove(const Uuid& id);
  // An unlisted identifier changes nothing.
  void select(const Uuid& id);
  // For spaces learnt from elsewhere: names are taken as they are.
  void upsert(const Uuid& id, const std::optional<std::string>& name);
  void include(const std::vector<Uuid>& ids);

  nlohmann::json toJson() const;
  // Lossy: drops elements it cannot read; fails only when `j` is not an object.
  static SpaceList fromJson(const nlohmann::json& j);

  friend bool operator==(const SpaceList&, const SpaceList&) = default;

 private:
  bool isListed(const Uuid& id) const;
  bool nameClashes(const std::string& trimmedName, const std::optional<Uuid>& except) const;

  std::vector<LedgerSpace> spaces_;
  Uuid current_;
};

}  // namespace coffer
