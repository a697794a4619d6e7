// Who the money went to or came from, and the written forms (aliases) by
// which banks, statements and receipts name a payee. Names and alias texts
// are kept as given; trimming and the one-alias-per-written-form rule belong
// to the app and the database.
#pragma once

#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string>

#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct Payee {
  Uuid id;
  std::string name;
  // The category usually given to this payee's transactions.
  std::optional<Uuid> defaultCategoryID;

  // {"id", "name", "defaultCategoryID" (left out when absent)}.
  nlohmann::json toJson() const;
  static Payee fromJson(const nlohmann::json& j);

  friend bool operator==(const Payee&, const Payee&) = default;
};

struct PayeeAlias {
  Uuid id;
  // One written form of the payee, as printed; letter case is significant.
  std::string rawText;
  Uuid payeeID;

  // {"id", "rawText", "payeeID"}, all required.
  nlohmann::json toJson() const;
  static PayeeAlias fromJson(const nlohmann::json& j);

  friend bool operator==(const PayeeAlias&, const PayeeAlias&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::Payee> {
  std::size_t operator()(const coffer::Payee& p) const noexcept {
    return coffer::hashing::of(p.id, p.name, p.defaultCategoryID);
  }
};

template <>
struct std::hash<coffer::PayeeAlias> {
  std::size_t operator()(const coffer::PayeeAlias& a) const noexcept {
    return coffer::hashing::of(a.id, a.rawText, a.payeeID);
  }
};
