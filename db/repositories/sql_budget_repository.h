// The database side of the envelope budget: what is assigned to each
// category in a month, what each category's entries add up to in a month
// (also for many months in one read), and the first month the ledger holds
// anything.
#pragma once

#include <memory>
#include <optional>
#include <unordered_map>
#include <vector>

#include "core/repositories/budget_repository.h"
#include "db/access/app_database.h"
#include "db/figures/budget_month_memo.h"

namespace coffer {

class SqlBudgetRepository final : public BudgetRepository {
 public:
  explicit SqlBudgetRepository(AppDatabase database)
      : database_(std::move(database)), memo_(std::make_shared<detail::BudgetMonthMemo>()) {}

  // Categories without an assignment are absent. Throws CofferDBError
  // CorruptRow("budgetAssignment", stored text, "categoryId").
  std::unordered_map<Uuid, Money> assignments(const YearMonth& month) override;
  // Upserts the month's row for the category, keeping its id and createdAt;
  // zero deletes it. The currency is stored as given; negative amounts are
  // allowed.
  void setAssignment(const Uuid& categoryID, const YearMonth& month, const Money& amount) override;
  // One IMMEDIATE transaction on the writer; the scope is valid only during
  // the call.
  void changeAssignments(const std::function<void(BudgetWriteScope&)>& change) override;
  // The signed sums of the categorised entries of live transactions dated
  // in the month, converted into `base` at each transaction's date. Throws
  // CofferDBError CorruptRow("entry", text, "categoryId" or "date").
  BudgetActivity activity(const YearMonth& month, const CurrencyCode& base) override;
  // The earlier of the first live transaction's month and the first
  // assignment's month; unreadable stored values are ignored.
  std::optional<YearMonth> earliestMonth() override;
  // For a range of many months, one pass over the assignments and one over
  // every live transaction and categorised entry side by side, in place of
  // two reads a month; none for a short range or when a row the monthly
  // reads would refuse, or a sum that may leave the 64-bit range, is met.
  // The months no commit has changed since the last such read are not read
  // again (budget_month_memo.h).
  std::optional<BudgetFigureTable> monthFigures(const YearMonth& first, const YearMonth& last,
                                                const CurrencyCode& base) override;

 private:
  AppDatabase database_;
  std::shared_ptr<detail::BudgetMonthMemo> memo_;
};

}  // namespace coffer
