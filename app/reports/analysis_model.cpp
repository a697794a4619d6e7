/*
 * Holds the choices of a grouped report, queries the store whenever one is set, and publishes the
 * answer field by field through one change signal. Setting the universe or dimension first brings
 * the remaining choices back within what the catalogue offers, then starts a run. A generation
 * number and a shared cancel flag let a new run replace the one before, so only the latest answer
 * is published. Saved views take a separate path and are read again after a save or delete.
 */
#include "app/reports/analysis_model.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <utility>
#include <variant>

#include "app/support/error_type_name.h"
#include "app/support/late_answer.h"
#include "platform/system_log.h"

namespace coffer {

// The flows keep the filter's default, unlike the opening filter, which names expense and refund.
// apply() replaces the whole filter, so nothing of the opening one remains.
AnalysisPreset AnalysisPreset::product(const Uuid& productID) {
  AnalysisPreset preset;
  preset.universe = StatisticsUniverse::lines;
  preset.dimension = GroupDimension::payee;
  preset.statistic = GroupStatistic::median;
  preset.filter.dates = DateWindow::lastMonths(12);
  preset.filter.productIDs = {productID};
  return preset;
}

AnalysisModel::AnalysisModel(CofferStore& store, QObject* parent)
    : QObject(parent), store_(store), filter_(openingFilter()) {}

AnalysisModel::~AnalysisModel() {
  // The flag is shared with the read, so it stays valid for it after the model is gone.
  if (cancel_) cancel_->store(true);
}

TransactionFilter AnalysisModel::openingFilter() {
  TransactionFilter filter;
  filter.dates = DateWindow::thisMonth();
  filter.flows = {LedgerFlow::expense, LedgerFlow::refund};
  return filter;
}

template <class T>
void AnalysisModel::assign(T& field, T value, Change change) {
  // Compared before the move empties value, and signalled after the field is written, so a
  // listener reads the new state. Setting isLoading_ to true twice signals once.
  const bool differs = !(field == value);
  field = std::move(value);
  if (differs) emit changed(change);
}

// An equal value sends no signal but still starts a run. Normalising may start runs of its own
// through the other setters; the last one here supersedes them.
void AnalysisModel::setUniverse(StatisticsUniverse universe) {
  assign(universe_, universe, Change::universe);
  normalizeChoices();
  run();
}

void AnalysisModel::setDimension(GroupDimension dimension) {
  assign(dimension_, dimension, Change::dimension);
  normalizeChoices();
  run();
}

void AnalysisModel::setStatistic(GroupStatistic statistic) {
  assign(statistic_, statistic, Change::statistic);
  run();
}

void AnalysisModel::setFilter(TransactionFilter filter) {
  assign(filter_, std::move(filter), Change::filter);
  run();
}

// The universe goes first because setDimension() checks its choice against it. Each setter starts
// a run, and the filter's, being last, is the one whose answer counts.
void AnalysisModel::apply(const AnalysisPreset& preset) {
  setUniverse(preset.universe);
  setDimension(preset.dimension);
  setStatistic(preset.statistic);
  setFilter(preset.filter);
}

void AnalysisModel::normalizeChoices() {
  const std::vector<GroupDimension> dimensions = GroupingCatalogue::dimensions(universe_);
  if (std::find(dimensions.begin(), dimensions.end(), dimension_) == dimensions.end())
    setDimension(dimensions.empty() ? GroupDimension::none : dimensions.front());
  // Checked after the dimension because the offered statistics depend on it; dimension_ may have
  // just been changed above.
  const std::vector<GroupStatistic> statistics =
      GroupingCatalogue::statistics(universe_, dimension_);
  if (std::find(statistics.begin(), statistics.end(), statistic_) == statistics.end())
    setStatistic(statistics.empty() ? GroupStatistic::total : statistics.front());
}

GroupedQuery AnalysisModel::query() const {
  // The recurrent payees go into a copy, so filter_, and any view saved from it, does not carry
  // them.
  TransactionFilter filter = filter_;
  filter.recurrentPayeeIDs = store_.recurrentPayees();
  return GroupedQuery{
      .universe = universe_,
      .filter = std::move(filter),
      .dimension = dimension_,
      .statistic = statistic_,
      .currency = store_.environment() ? store_.environment()->baseCurrency : CurrencyCode::eur(),
      .today = store_.today()};
}

void AnalysisModel::setIsLoading(bool isLoading) {
  assign(isLoading_, isLoading, Change::isLoading);
}

void AnalysisModel::run() {
  // The run before gives up its read if it has not begun it, and its
  // answer is dropped when it comes.
  ++generation_;
  if (cancel_) cancel_->store(true);
  cancel_.reset();
  if (!store_.environment()) {
    // Nothing runs now, so nothing is loading.
    setIsLoading(false);
    return;
  }
  // Captured by value: if run 3 answers after run 4 has begun, 3 no longer equals generation_ and
  // the answer is dropped.
  const std::uint64_t generation = generation_;
  // A new flag for each run; clearing the old one for reuse would revive the read just cancelled.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  ++runsStarted_;
  setIsLoading(true);
  deliverTo(this, store_.reports().groupedAnswer(query(), cancel_),
            [this, generation](ReadResult<GroupedAnswer> result) {
              // A superseded run leaves the results and the loading state to
              // the newer one.
              if (generation != generation_) return;
              publish(std::move(result));
            });
}

// Loading is switched off last, so a listener waiting for that finds the complete answer in place.
void AnalysisModel::publish(ReadResult<GroupedAnswer> result) {
  if (auto* answer = std::get_if<GroupedAnswer>(&result)) {
    assign(rows_, std::move(answer->rows), Change::rows);
    assign(universeTotal_, std::optional(std::move(answer->universeTotal)), Change::universeTotal);
    assign(unconvertible_, std::move(answer->unconvertible), Change::unconvertible);
    assign(tagCoverage_, std::move(answer->tagCoverage), Change::tagCoverage);
    assign(didFail_, false, Change::didFail);
  } else {
    SystemLog::write(
        SystemLog::Level::error, kLogCategory,
        "grouped query failed: " + errorTypeName(std::get<std::exception_ptr>(result)));
    // A failure empties the earlier results, so old figures do not stand under new choices. The
    // total becomes absent, which differs from a total of zero.
    assign(rows_, {}, Change::rows);
    assign(universeTotal_, {}, Change::universeTotal);
    assign(unconvertible_, {}, Change::unconvertible);
    assign(tagCoverage_, {}, Change::tagCoverage);
    assign(didFail_, true, Change::didFail);
  }
  setIsLoading(false);
}

QFuture<void> AnalysisModel::loadViews() {
  if (!store_.environment()) return QtFuture::makeReadyFuture();
  return deliverTo(this, store_.reports().savedViews(),
                   [this](ReadResult<std::vector<SavedView>> result) {
                     if (auto* views = std::get_if<std::vector<SavedView>>(&result)) {
                       assign(views_, std::move(*views), Change::views);
                     } else {
                       // The views already listed stay as they are when the read fails.
                       store_.reportWriteFailure(std::get<std::exception_ptr>(result));
                     }
                   });
}

QFuture<void> AnalysisModel::saveView(std::string name) {
  SavedView view;
  // A fresh id every time, so saving under a name already in use does not take over that view's
  // id.
  view.id = Uuid::random();
  view.name = std::move(name);
  view.universe = universe_;
  view.dimension = dimension_;
  view.statistic = statistic_;
  view.filter = filter_;
  return storeView(std::move(view));
}

// views_ is not edited in place: the list is read again after the write, whatever the returned
// bool says.
QFuture<void> AnalysisModel::storeView(SavedView view) {
  if (!store_.environment()) return QtFuture::makeReadyFuture();
  return deliverTo(this, store_.reports().saveView(std::move(view)),
                   [this](bool) -> QFuture<void> { return loadViews(); });
}

QFuture<void> AnalysisModel::deleteView(SavedView view) {
  if (!store_.environment()) return QtFuture::makeReadyFuture();
  return deliverTo(this, store_.reports().deleteSavedView(view.id),
                   [this](bool) -> QFuture<void> { return loadViews(); });
}

}  // namespace coffer
