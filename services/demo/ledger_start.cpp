/*
 * Holds a fixed table of starter categories and writes the chosen ones, with the base currency and
 * an optional account, into an empty ledger. The lookup functions read a category's text, symbol
 * and colour from its place in the table. LedgerStart::begin uses them to fill in what a choice
 * leaves open, and does all its work inside a single database write.
 */
#include "services/demo/ledger_start.h"

#include <cstddef>

#include "core/support/unicode_text.h"
#include "core/support/uuid.h"
#include "db/access/connection.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_category_repository.h"
#include "db/repositories/sql_ledger_settings.h"

namespace coffer {

namespace {

struct StarterRow {
  StarterCategory starter;
  std::string_view rawValue;
  std::string_view symbolName;
};

// Rows must stand in the order of the enum, because position() turns an enum value straight into
// an index here. A swapped pair would give both categories each other's text and symbol.
constexpr std::array<StarterRow, 13> kStarters{{
    {StarterCategory::groceries, "groceries", "cart"},
    {StarterCategory::restaurants, "restaurants", "fork.knife"},
    {StarterCategory::home, "home", "house"},
    {StarterCategory::utilities, "utilities", "bolt"},
    {StarterCategory::internet, "internet", "wifi"},
    {StarterCategory::transport, "transport", "tram"},
    {StarterCategory::fuel, "fuel", "fuelpump"},
    {StarterCategory::health, "health", "heart"},
    {StarterCategory::shopping, "shopping", "bag"},
    {StarterCategory::subscriptions, "subscriptions", "repeat"},
    {StarterCategory::entertainment, "entertainment", "film"},
    {StarterCategory::salary, "salary", "briefcase"},
    {StarterCategory::freelance, "freelance", "laptopcomputer"},
}};

std::size_t position(StarterCategory starter) { return static_cast<std::size_t>(starter); }

}  // namespace

const std::array<StarterCategory, 13>& allStarterCategories() {
  // Built from the table on the first call and kept, so the returned reference stays valid.
  static const std::array<StarterCategory, 13> all = [] {
    std::array<StarterCategory, 13> cases{};
    for (std::size_t i = 0; i < kStarters.size(); ++i) cases[i] = kStarters[i].starter;
    return cases;
  }();
  return all;
}

std::string_view rawValue(StarterCategory starter) { return kStarters[position(starter)].rawValue; }

std::optional<StarterCategory> starterCategoryFromRawValue(std::string_view text) {
  for (const StarterRow& row : kStarters) {
    if (row.rawValue == text) return row.starter;
  }
  return std::nullopt;
}

std::string_view symbolName(StarterCategory starter) {
  return kStarters[position(starter)].symbolName;
}

std::int64_t colorIndex(StarterCategory starter) {
  // Ten colours for thirteen categories, so the last three wrap: entertainment is 10 and gets 0,
  // the same as groceries, while salary gets 1 and freelance 2.
  return static_cast<std::int64_t>(position(starter) % 10);
}

CategoryKind kind(StarterCategory starter) {
  return starter == StarterCategory::salary || starter == StarterCategory::freelance
             ? CategoryKind::income
             : CategoryKind::expense;
}

void LedgerStart::begin(const CurrencyCode& currency, const std::vector<Choice>& choices,
                        const std::optional<Account>& account, Timestamp now) {
  database.writer().write([&](Connection& db) {
    // Checked inside the write that fills the ledger, so the check and the changes belong to one
    // unit; throwing here leaves before anything is stored.
    if (!SqlLedgerSettings::isLedgerEmpty(db)) {
      throw LedgerStartFailure(LedgerStartFailure::NotFresh{});
    }
    SqlLedgerSettings::setBaseCurrency(db, currency, now);
    // The index counts skipped choices too: with a blank name in the middle of three, the other
    // two get sort orders 0 and 2. Choices are not compared with each other, so a starter listed
    // twice is saved twice.
    for (std::size_t i = 0; i < choices.size(); ++i) {
      std::string_view name = text::trimmed(choices[i].name);
      if (name.empty()) continue;
      const StarterCategory starter = choices[i].starter;
      SqlCategoryRepository::saveCategory(db,
                                          Category{.id = Uuid::timeOrdered(),
                                                   .parentID = std::nullopt,
                                                   .name = std::string(name),
                                                   .kind = kind(starter),
                                                   .colorIndex = colorIndex(starter),
                                                   .symbolName = std::string(symbolName(starter)),
                                                   .sortOrder = static_cast<std::int64_t>(i),
                                                   .isArchived = false,
                                                   .rollsOver = true});
    }
    if (account) detail::upsertAccount(db, *account);
  });
}

}  // namespace coffer
