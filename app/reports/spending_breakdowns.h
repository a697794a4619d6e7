// The two breakdowns of a report period's spending: "Where it went", by
// category, as the spending donut over a list of its first eight slices, and
// "Where you spend most", by payee. Every row opens the ledger on exactly the
// period's days and its category or payee (the payee-less row on the
// transactions without a payee), through the closure the Reports screen
// gives (the navigator's showTransactions).
#pragma once

#include <QVariant>
#include <QWidget>
#include <cstdint>
#include <functional>
#include <optional>
#include <vector>

#include "app/kit/density_motion.h"
#include "app/model/report_figures.h"
#include "core/ledger/ledger_flow.h"
#include "core/money/money.h"
#include "core/search/transaction_filter.h"

namespace coffer {

class SpendingDonut;

namespace kit {
class RowButton;
}

using ShowTransactions = std::function<void(TransactionFilter)>;

// The spending rows with their colour indices made distinct (no two share a
// palette colour while there are at most ten).
std::vector<CategorySpend> donutSlices(const std::vector<CategorySpend>& spending);
// A whole percentage of `categoryTotal`, truncated; none below one minor unit.
std::optional<std::int64_t> spendingShare(std::int64_t minorUnits, const Money& categoryTotal);
// The period's days, both included, and nothing else.
TransactionFilter periodFilter(const ReportPeriod& range);
TransactionFilter categoryDrillDown(const ReportPeriod& range, const Uuid& categoryID);
TransactionFilter merchantDrillDown(const ReportPeriod& range, const MerchantSpend& merchant);

struct BreakdownMetrics {
  int listInset;
  int rowPadding;
  double categoryRowHeight;
  double payeeRowHeight;
  static BreakdownMetrics of(kit::Density density) noexcept;
};

// "Where it went": the donut and its first eight categories, or the empty
// state without spending.
class CategoryBreakdownSection : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kWidth = 420;
  static constexpr std::size_t kListedCategories = 8;

  CategoryBreakdownSection(std::vector<CategorySpend> spending, Money categoryTotal,
                           ReportPeriod range, QVariant replayOn, ShowTransactions show,
                           kit::Density density = kit::kDefaultDensity, QWidget* parent = nullptr);

  const std::vector<CategorySpend>& slices() const noexcept { return slices_; }
  // Null without spending.
  SpendingDonut* donut() const noexcept { return donut_; }
  const std::vector<kit::RowButton*>& rows() const noexcept { return rows_; }
  void drillDown(const Uuid& categoryID);

 private:
  std::vector<CategorySpend> slices_;
  ReportPeriod range_;
  ShowTransactions show_;
  SpendingDonut* donut_ = nullptr;
  std::vector<kit::RowButton*> rows_;
};

// "Where you spend most": a row per payee, in the model's order.
class MerchantBreakdownSection : public QWidget {
  Q_OBJECT

 public:
  MerchantBreakdownSection(std::vector<MerchantSpend> merchants, ReportPeriod range,
                           ShowTransactions show, kit::Density density = kit::kDefaultDensity,
                           QWidget* parent = nullptr);

  const std::vector<kit::RowButton*>& rows() const noexcept { return rows_; }
  void drillDown(const MerchantSpend& merchant);

  // "No payee recorded" without a payee, else the row's name.
  static QString nameOf(const MerchantSpend& merchant);
  static QString countOf(std::int64_t transactionCount);

 private:
  ReportPeriod range_;
  ShowTransactions show_;
  std::vector<kit::RowButton*> rows_;
};

}  // namespace coffer
