// One posting of an amount to an account, and how far a transaction is
// confirmed.
//
// An entry without a category is the account side: its amount is the change
// of the account's balance. An entry with a category is the category side: it
// names the same account and carries the opposite sign (positive for money
// spent in the category, negative for money received from it).
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <nlohmann/json_fwd.hpp>
#include <optional>
#include <string_view>

#include "core/money/money.h"
#include "core/support/hashing.h"
#include "core/support/uuid.h"

namespace coffer {

struct Entry {
  Uuid id;
  Uuid accountID;
  std::optional<Uuid> categoryID;
  Money amount;

  // {"id", "accountID", "categoryID" (left out when absent), "amount"}.
  nlohmann::json toJson() const;
  static Entry fromJson(const nlohmann::json& j);

  friend bool operator==(const Entry&, const Entry&) = default;
};

enum class TransactionStatus { pending, cleared, reconciled };

// The order in which editors and filters offer the statuses.
inline constexpr std::array<TransactionStatus, 3> transactionStatusAllCases = {
    TransactionStatus::pending, TransactionStatus::cleared, TransactionStatus::reconciled};

std::string_view toText(TransactionStatus status);
// Exact texts only, letter case included.
std::optional<TransactionStatus> transactionStatusFromText(std::string_view text);
// Cleared and reconciled.
bool isCleared(TransactionStatus status);

// JSON as the status text; any other text is a DecodingError.
void to_json(nlohmann::json& j, TransactionStatus status);
void from_json(const nlohmann::json& j, TransactionStatus& status);

}  // namespace coffer

template <>
struct std::hash<coffer::Entry> {
  std::size_t operator()(const coffer::Entry& e) const noexcept {
    return coffer::hashing::of(e.id, e.accountID, e.categoryID, e.amount);
  }
};
