// Tags: labels a transaction can carry beside its categories.
#pragma once

#include <cstdint>
#include <nlohmann/json_fwd.hpp>
#include <string>
#include <string_view>

#include "core/support/error.h"
#include "core/support/uuid.h"

namespace coffer {

struct Tag {
  Uuid id;
  std::string name;
  std::int64_t colorIndex = 0;

  // Two tag names are one name when their keys are equal: trimmed, case
  // and diacritics folded ("été" is "ÉTÉ" and "ete").
  static std::string nameKey(std::string_view name);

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
