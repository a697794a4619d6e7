// The model of the Reports screen: every figure of one report period read
// from the open space (spending and income by category, the flow of each
// month, twelve months of net worth, the biggest payees, the period's
// totals, the money-flow diagram, the spending of the period before, the
// weekly summary of last week, spending by product) and the currencies
// without a rate.
//
// A load reads every figure in one run on the app model's worker and
// publishes them together; a newer load supersedes an older one, whatever
// started it, so an older period's figures never land over a newer one's.
// A failed load empties the figures and is told apart from an empty period
// (`didFail`), with a log line naming the error's type. After a commit the
// model reads again only the figures the commit's tables can change.
#pragma once

#include <QFuture>
#include <QObject>
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "app/model/coffer_store.h"
#include "app/model/report_figures.h"
#include "core/dates/date_range_preset.h"
#include "core/ledger/ledger_flow.h"
#include "core/receipts/product.h"
#include "core/reports/sankey_flow.h"
#include "core/reports/weekly_summary.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

// One product's spending in the period: its row of the grouped receipt
// lines.
struct ProductSpend {
  Product product;
  GroupedRow row;
  friend bool operator==(const ProductSpend&, const ProductSpend&) = default;
};

enum class ReportsChange {
  preset,
  spending,
  flow,
  netWorth,
  merchants,
  summary,
  flowDiagram,
  previousSpending,
  weekly,
  products,
  unconvertible,
  didFail,
};

class ReportsModel final : public QObject {
  Q_OBJECT

 public:
  using Change = ReportsChange;
  static constexpr const char* kLogCategory = "reports";

  // This month, no figures; loads nothing.
  explicit ReportsModel(CofferStore& store, QObject* parent = nullptr);
  ~ReportsModel() override;

  DateRangePreset preset() const noexcept { return preset_; }
  // A different period reloads; the current one does nothing.
  void setPreset(DateRangePreset preset);

  const std::vector<CategorySpend>& spending() const noexcept { return spending_; }
  const std::vector<MonthFlow>& flow() const noexcept { return flow_; }
  const std::vector<NetWorthPoint>& netWorth() const noexcept { return netWorth_; }
  const std::vector<MerchantSpend>& merchants() const noexcept { return merchants_; }
  const std::optional<PeriodSummary>& summary() const noexcept { return summary_; }
  const std::optional<SankeyFlow>& flowDiagram() const noexcept { return flowDiagram_; }
  const std::optional<Money>& previousSpending() const noexcept { return previousSpending_; }
  const std::optional<WeeklySummary>& weekly() const noexcept { return weekly_; }
  const std::vector<ProductSpend>& products() const noexcept { return products_; }
  const CurrencyCodeSet& unconvertible() const noexcept { return unconvertible_; }
  // The latest load failed: the figures are empty because nothing could be
  // read, not because nothing was recorded.
  bool didFail() const noexcept { return didFail_; }
  CofferStore& store() const noexcept { return store_; }

  // The period of the preset on the app model's today.
  ReportPeriod range() const;
  // The period's spending; zero in the base currency (euros without a
  // space) before a load.
  Money spent() const;
  // The change of spending against the period before in basis points,
  // truncated toward zero; none without spending before.
  std::optional<std::int64_t> spendingChange() const;
  // The same of any two amounts, in 128 bits, held at the int64 limits.
  static std::optional<std::int64_t> changeOfSpending(const Money& spent,
                                                      const std::optional<Money>& before);
  // The sum of the spending rows: the denominator of category shares.
  Money categoryTotal() const;
  // Whether a month of the flow has income or spending: without, its chart
  // has nothing to draw and no legend to give.
  bool flowMoves() const;

  // Reads every figure of the current period and publishes them together;
  // without a space nothing is read or changed. Never fails: a failure
  // empties the figures.
  QFuture<void> load();
  // A load started by a change of period: supersedes the one before.
  QFuture<void> reload();
  // The latest load a change of period started; finished when there is none.
  QFuture<void> reloadTask() const { return reloadTask_; }
  // Every figure emptied; the period is kept.
  void clear();

  // Stable, largest total first.
  static void sortProducts(std::vector<ProductSpend>& products);
  // The grouped rows whose key names a product of `catalogue` (the first of
  // equal identifiers), as product spending, sorted.
  static std::vector<ProductSpend> matchProducts(const std::vector<GroupedRow>& rows,
                                                 const std::vector<Product>& catalogue);

  // How many loads were started and how many reads each made, for tests
  // and benchmarks.
  std::uint64_t loadsStarted() const noexcept { return loadsStarted_; }
  const ReportReads& lastReads() const noexcept { return lastReads_; }

 signals:
  void changed(coffer::ReportsChange change);

 private:
  // What the figures held were read for.
  struct Loaded {
    DateRangePreset preset;
    CalendarDate today;
    std::int64_t generation = 0;
    friend bool operator==(const Loaded&, const Loaded&) = default;
  };
  template <class T>
  void assign(T& field, T value, Change change);
  QFuture<void> start(ReportReads reads, bool everything);
  void publish(ReportFigures figures, bool everything);
  void onRevision();
  CurrencyCode currency() const;

  CofferStore& store_;
  DateRangePreset preset_ = DateRangePreset::thisMonth;
  std::vector<CategorySpend> spending_;
  std::vector<MonthFlow> flow_;
  std::vector<NetWorthPoint> netWorth_;
  std::vector<MerchantSpend> merchants_;
  std::optional<PeriodSummary> summary_;
  std::optional<SankeyFlow> flowDiagram_;
  std::optional<Money> previousSpending_;
  std::optional<WeeklySummary> weekly_;
  std::vector<ProductSpend> products_;
  CurrencyCodeSet unconvertible_;
  bool didFail_ = false;
  QFuture<void> reloadTask_;

  // Kept to rebuild what a partial read changes: the income rows (for the
  // flow diagram), the grouped lines and the catalogue (for the products),
  // and the currencies each read could not convert.
  std::vector<CategorySpend> income_;
  std::optional<GroupedAnswer> productAnswer_;
  std::vector<Product> catalogue_;
  std::array<CurrencyCodeSet, kReportReadCount> unconvertibleByRead_;

  std::optional<Loaded> loaded_;
  std::uint64_t generation_ = 0;
  // The load under way, for what.
  struct Running {
    Loaded key;
  };
  std::optional<Running> running_;
  // The reads commits asked for while the load under way ran.
  ReportReads pendingReads_;
  ReadCancel cancel_;
  std::uint64_t loadsStarted_ = 0;
  ReportReads lastReads_;
};

}  // namespace coffer
