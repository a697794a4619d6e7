// Tags: labels a transaction can carry beside its categories.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>

#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct Tag {
  Uuid id;
  std::string name;
  std::int64_t colorIndex = 0;

  nlohmann::json toJson() const;
  static Tag fromJson(const nlohmann::json& j);

  friend bool operator==(const Tag&, const Tag&) = default;
};

struct TagErrorCases {
  struct EmptyName {
    static constexpr const char* description = "tag name is empty";
    bool operator==(const EmptyName&) const = default;
  };
};

class TagError final : public CaseError<TagErrorCases::EmptyName>, public TagErrorCases {
 public:
  using CaseError::CaseError;
};

}  // namespace coffer
