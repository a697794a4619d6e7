// The ready-made categories a new ledger may begin with, and the one-shot
// writer that starts a ledger: base currency, kept categories and an
// optional first account, only while the ledger is still empty.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/accounts/account.h"
#include "core/categories/category.h"
#include "core/dates/timestamp.h"
#include "core/money/currency_code.h"
#include "core/support/error.h"
#include "db/access/app_database.h"

namespace coffer {

enum class StarterCategory {
  groceries,
  restaurants,
  home,
  utilities,
  internet,
  transport,
  fuel,
  health,
  shopping,
  subscriptions,
  entertainment,
  salary,
  freelance,
};

// In declaration order, the order used everywhere.
const std::array<StarterCategory, 13>& allStarterCategories();
// The case name ("groceries" ... "freelance").
std::string_view rawValue(StarterCategory starter);
// Exactly the case name: no folding, no trimming.
std::optional<StarterCategory> starterCategoryFromRawValue(std::string_view text);
std::string_view symbolName(StarterCategory starter);
// The position in allStarterCategories() modulo 10.
std::int64_t colorIndex(StarterCategory starter);
// Income for salary and freelance, expense otherwise.
CategoryKind kind(StarterCategory starter);

struct LedgerStartFailureCases {
  // The ledger already holds data; nothing was written.
  struct NotFresh {
    static constexpr const char* description = "ledger not fresh";
    bool operator==(const NotFresh&) const = default;
  };
};

class LedgerStartFailure final : public CaseError<LedgerStartFailureCases::NotFresh>,
                                 public LedgerStartFailureCases {
 public:
  using CaseError::CaseError;
};

class LedgerStart {
 public:
  struct Choice {
    StarterCategory starter = StarterCategory::groceries;
    std::string name;
    friend bool operator==(const Choice&, const Choice&) = default;
  };

  explicit LedgerStart(AppDatabase database) : database(std::move(database)) {}

  // In one write: refuses a ledger that is not empty (LedgerStartFailure
  // NotFresh), stores the base currency at `now`, one category per choice
  // whose trimmed name is not blank (sortOrder its position in `choices`)
  // and the account unchanged. Any error leaves the ledger as it was, so
  // the start can be tried again.
  void begin(const CurrencyCode& currency, const std::vector<Choice>& choices,
             const std::optional<Account>& account, Timestamp now);

 private:
  AppDatabase database;
};

}  // namespace coffer
