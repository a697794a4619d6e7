// The model of one Analyze screen: the question being asked (what is
// counted, grouped by what, which figure, over which transactions), kept a
// combination the grouping catalogue offers, asked again after every change
// of a choice, with the latest answer; and the saved views with the
// operations that read, write and delete them.
//
// Each run supersedes the one before: a superseded run's answer or error is
// dropped, and the read it has not begun yet is not made. A failed run
// clears the results and is told apart from an empty answer (`didFail`).
#pragma once

#include <QFuture>
#include <QObject>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "app/model/coffer_store.h"
#include "core/money/currency_code.h"
#include "core/reports/grouped_query.h"
#include "core/reports/saved_view.h"
#include "core/search/transaction_filter.h"
#include "core/statistics/evidence.h"
#include "services/reports/grouped_statistics.h"

namespace coffer {

// Four choices carried into a fresh model from another screen.
struct AnalysisPreset {
  StatisticsUniverse universe = StatisticsUniverse::movements;
  GroupDimension dimension = GroupDimension::category;
  GroupStatistic statistic = GroupStatistic::total;
  TransactionFilter filter;

  // Receipt items of the product in the last 12 months, by shop, the
  // typical price.
  static AnalysisPreset product(const Uuid& productID);

  friend bool operator==(const AnalysisPreset&, const AnalysisPreset&) = default;
};

enum class AnalysisChange {
  universe,
  dimension,
  statistic,
  filter,
  rows,
  universeTotal,
  unconvertible,
  tagCoverage,
  isLoading,
  didFail,
  views,
};

class AnalysisModel final : public QObject {
  Q_OBJECT

 public:
  using Change = AnalysisChange;
  static constexpr const char* kLogCategory = "analysis";

  // Transactions by category, their total, this month's expenses and
  // refunds; nothing loaded and nothing started.
  explicit AnalysisModel(CofferStore& store, QObject* parent = nullptr);
  ~AnalysisModel() override;

  // The opening filter: this month, expenses and refunds.
  static TransactionFilter openingFilter();

  const StatisticsUniverse& universe() const noexcept { return universe_; }
  const GroupDimension& dimension() const noexcept { return dimension_; }
  const GroupStatistic& statistic() const noexcept { return statistic_; }
  const TransactionFilter& filter() const noexcept { return filter_; }
  const std::vector<GroupedRow>& rows() const noexcept { return rows_; }
  const std::optional<Measured<Money>>& universeTotal() const noexcept { return universeTotal_; }
  const CurrencyCodeSet& unconvertible() const noexcept { return unconvertible_; }
  const std::optional<Measured<std::int64_t>>& tagCoverage() const noexcept { return tagCoverage_; }
  bool isLoading() const noexcept { return isLoading_; }
  // The latest run that ended failed; its results are cleared.
  bool didFail() const noexcept { return didFail_; }
  const std::vector<SavedView>& views() const noexcept { return views_; }
  CofferStore& store() const noexcept { return store_; }

  // Every assignment, also of the current value, stores the choice, keeps
  // the choices offered (universe and dimension) and runs again.
  void setUniverse(StatisticsUniverse universe);
  void setDimension(GroupDimension dimension);
  void setStatistic(GroupStatistic statistic);
  void setFilter(TransactionFilter filter);
  // The four choices in that order, as an opener or a saved view sets them.
  void apply(const AnalysisPreset& preset);

  // A dimension the universe offers (its first one otherwise), then a
  // statistic offered for both (its first one otherwise), each through its
  // setter.
  void normalizeChoices();
  // Supersedes the running query and, with a space open, starts a new one.
  void run();
  // The question of the current choices: the filter with the app model's
  // recurrent payees, in the space's base currency (euros without a
  // space), on the app model's today. The stored filter is not changed.
  GroupedQuery query() const;

  // Each does nothing without an open space. A failure goes to the app
  // model's write-failure message; writes end by reading the list again.
  QFuture<void> loadViews();
  // A new view of the current choices (the filter as stored) named as typed.
  QFuture<void> saveView(std::string name);
  QFuture<void> storeView(SavedView view);
  QFuture<void> deleteView(SavedView view);

  // How many runs were started, and how many of them were superseded.
  std::uint64_t runsStarted() const noexcept { return runsStarted_; }

 signals:
  void changed(coffer::AnalysisChange change);

 private:
  template <class T>
  void assign(T& field, T value, Change change);
  void publish(ReadResult<GroupedAnswer> result);
  void setIsLoading(bool isLoading);

  CofferStore& store_;
  StatisticsUniverse universe_ = StatisticsUniverse::movements;
  GroupDimension dimension_ = GroupDimension::category;
  GroupStatistic statistic_ = GroupStatistic::total;
  TransactionFilter filter_;
  std::vector<GroupedRow> rows_;
  std::optional<Measured<Money>> universeTotal_;
  CurrencyCodeSet unconvertible_;
  std::optional<Measured<std::int64_t>> tagCoverage_;
  bool isLoading_ = false;
  bool didFail_ = false;
  std::vector<SavedView> views_;

  // The current run's number and the flag that gives up its read.
  std::uint64_t generation_ = 0;
  ReadCancel cancel_;
  std::uint64_t runsStarted_ = 0;
};

}  // namespace coffer
