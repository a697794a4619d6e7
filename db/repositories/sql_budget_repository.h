// The database side of the envelope budget: what is assigned to each
// category in a month, what each category's entries add up to in a month,
// and the first month the ledger holds anything.
#pragma once

#include <optional>
#include <string_view>
#include <unordered_map>

#include "core/repositories/budget_repository.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlBudgetRepository final : public BudgetRepository {
 public:
  explicit SqlBudgetRepository(AppDatabase database) : database(std::move(database)) {}

  // Categories without an assignment are absent. Throws CofferDBError
  // CorruptRow("budgetAssignment", stored text, "categoryId").
  std::unordered_map<Uuid, Money> assignments(const YearMonth& month) override;
  // Upserts the month's row for the category, keeping its id and createdAt;
  // zero deletes it. The currency is stored as given; negative amounts are
  // allowed.
  void setAssignment(const Uuid& categoryID, const YearMonth& month, const Money& amount) override;
  // The signed sums of the categorised entries of live transactions dated
  // in the month, converted into `base` at each transaction's date. Throws
  // CofferDBError CorruptRow("entry", text, "categoryId" or "date").
  BudgetActivity activity(const YearMonth& month, const CurrencyCode& base) override;
  // The earlier of the first live transaction's month and the first
  // assignment's month; unreadable stored values are ignored.
  std::optional<YearMonth> earliestMonth() override;

  // One row per category and currency, and for currencies other than ?1 also
  // per transaction date. ?2 and ?3 are the month's first and last days.
  // Driven by the date index on ledgerTransaction, then the transaction index
  // on entry, so a month costs its own entries only.
  static constexpr std::string_view activitySQL =
      "SELECT e.categoryId AS categoryId, e.currency AS curr, "
      "CASE WHEN e.currency = ?1 THEN '' ELSE t.date END AS rateBucket, "
      "SUM(e.amountMinor) AS total "
      "FROM ledgerTransaction AS t CROSS JOIN entry AS e "
      "WHERE e.transactionId = t.id AND t.date BETWEEN ?2 AND ?3 AND t.deletedAt IS NULL "
      "AND e.categoryId IS NOT NULL "
      "GROUP BY e.categoryId, curr, rateBucket";

  AppDatabase database;
};

}  // namespace coffer
