/*
 * Keeps the figures of one report period in step with the store. Loads, whether asked for by the
 * screen, a change of preset or a commit, go through start(), which numbers the load, cancels the
 * one before and hands the answer to a callback on this object. That callback drops the answer if
 * a newer number exists, else publishes it field by field or clears everything on failure. Commits
 * arrive through onRevision(), which chooses between a partial read, a full read and queuing until
 * the running load has published.
 */
#include "app/reports/reports_model.h"

#include <algorithm>
#include <atomic>
#include <limits>
#include <string>
#include <unordered_map>
#include <utility>
#include <variant>

#include "app/support/error_type_name.h"
#include "app/support/late_answer.h"
#include "platform/system_log.h"

namespace coffer {

namespace {

// Narrows a 128-bit result by saturating: a value above the int64 maximum becomes that maximum
// instead of wrapping to a negative amount.
std::int64_t clamped(__int128 value) {
  constexpr auto low = std::numeric_limits<std::int64_t>::min();
  constexpr auto high = std::numeric_limits<std::int64_t>::max();
  if (value < low) return low;
  if (value > high) return high;
  return static_cast<std::int64_t>(value);
}

}  // namespace

ReportsModel::ReportsModel(CofferStore& store, QObject* parent)
    : QObject(parent), store_(store), reloadTask_(QtFuture::makeReadyFuture()) {
  connect(&store_.sessionArea(), &SessionArea::changed, this, [this](SessionChange change) {
    if (change == SessionChange::revision) onRevision();
  });
}

// Only raises the cancel flag shared with the last load; nothing here waits for that load to end.
ReportsModel::~ReportsModel() {
  if (cancel_) cancel_->store(true);
}

template <class T>
void ReportsModel::assign(T& field, T value, Change change) {
  // The comparison has to come before the move, which replaces the old value and empties the new
  // one. The signal goes out after the field is set, so a slot reading the getter sees the new
  // figure.
  const bool differs = !(field == value);
  field = std::move(value);
  if (differs) emit changed(change);
}

void ReportsModel::setPreset(DateRangePreset preset) {
  if (preset == preset_) return;
  // Slots of this signal run while the figures are still those of the previous period; they stay
  // until the load started below publishes or fails.
  preset_ = preset;
  emit changed(Change::preset);
  reload();
}

CurrencyCode ReportsModel::currency() const {
  return store_.environment() ? store_.environment()->baseCurrency : CurrencyCode::eur();
}

ReportPeriod ReportsModel::range() const { return reportPeriod(preset_, store_.today()); }

bool ReportsModel::flowMoves() const {
  return std::ranges::any_of(flow_, [](const MonthFlow& month) {
    return month.income.minorUnits != 0 || month.expense.minorUnits != 0;
  });
}

Money ReportsModel::spent() const {
  if (summary_) return summary_->expense;
  return Money::zero(currency());
}

std::optional<std::int64_t> ReportsModel::spendingChange() const {
  return changeOfSpending(spent(), previousSpending_);
}

std::optional<std::int64_t> ReportsModel::changeOfSpending(const Money& spent,
                                                           const std::optional<Money>& before) {
  // A zero amount before would divide by zero, and a negative one would turn the sign of the
  // change around, so both give no answer.
  if (!before || before->minorUnits <= 0) return std::nullopt;
  const __int128 previous = before->minorUnits;
  const __int128 now = spent.minorUnits;
  // Division of __int128 truncates toward zero.
  return clamped((now - previous) * 10'000 / previous);
}

Money ReportsModel::categoryTotal() const {
  __int128 sum = 0;
  for (const CategorySpend& row : spending_) sum += row.total.minorUnits;
  return Money(clamped(sum), currency());
}

QFuture<void> ReportsModel::load() {
  if (!store_.environment()) return QtFuture::makeReadyFuture();
  return start(ReportReads::forPreset(preset_), true);
}

QFuture<void> ReportsModel::reload() {
  // Only this path stores the future; a direct load() or one started by a commit leaves
  // reloadTask_ as it was.
  reloadTask_ = load();
  return reloadTask_;
}

void ReportsModel::onRevision() {
  // Only figures already shown are kept current; the screen loads the rest.
  if (!store_.environment() || (!running_ && !loaded_)) return;
  const Loaded now{preset_, store_.today(), store_.generation()};
  const ReportReads touched =
      ReportReads::touchedBy(store_.revisionScope(), ReportReads::forPreset(preset_));
  if (running_ && running_->key == now) {
    // The load under way may have made these reads before the commit: they
    // are made again once it has published.
    pendingReads_.add(touched);
    return;
  }
  // Reading *loaded_ is valid here: the guard at the top returned if there was neither a running
  // load nor a loaded key, and a running load short-circuits this test.
  if (running_ || *loaded_ != now) {
    // The figures held or being read belong to another space or day:
    // everything is read again.
    start(ReportReads::forPreset(preset_), true);
    return;
  }
  if (touched.isEmpty()) return;
  start(touched, false);
}

QFuture<void> ReportsModel::start(ReportReads reads, bool everything) {
  // The number identifies this load in its callback; raising it is what makes answers of earlier
  // loads stale, even those that finish despite being cancelled.
  ++generation_;
  if (cancel_) cancel_->store(true);
  // Each load gets a flag of its own, since resetting the shared one would revive the load just
  // cancelled.
  cancel_ = std::make_shared<std::atomic<bool>>(false);
  const std::uint64_t generation = generation_;
  // The period, its day and its space are taken once, here, for the whole
  // load.
  ReportRequest request = ReportRequest::make(preset_, store_.today(), currency());
  request.reads = reads;
  const Loaded key{preset_, store_.today(), store_.generation()};
  ++loadsStarted_;
  lastReads_ = reads;
  running_ = Running{key};
  // The follow-up load passes pendingReads_ itself to this method; clearing it here does no harm
  // because `reads` is a copy.
  pendingReads_ = ReportReads();
  return deliverTo(this, store_.reports().reportFigures(std::move(request), cancel_),
                   [this, generation, key, everything](ReadResult<ReportFigures> result) {
                     // A newer load took over: this one changes nothing.
                     if (generation != generation_) return;
                     // Has to precede the follow-up start() below, which sets running_ again for
                     // its own load.
                     running_.reset();
                     if (auto* figures = std::get_if<ReportFigures>(&result)) {
                       loaded_ = key;
                       publish(std::move(*figures), everything);
                       assign(didFail_, false, Change::didFail);
                       // Commits that came while it read.
                       if (!pendingReads_.isEmpty()) start(pendingReads_, false);
                       return;
                     }
                     SystemLog::write(SystemLog::Level::error, kLogCategory,
                                      "report load failed: " +
                                          errorTypeName(std::get<std::exception_ptr>(result)));
                     clear();
                     // With neither a loaded key nor a running load, onRevision() ignores commits,
                     // so after a failure it takes load() or reload() to read again.
                     loaded_.reset();
                     assign(didFail_, true, Change::didFail);
                   });
}

void ReportsModel::publish(ReportFigures figures, bool everything) {
  using R = ReportRead;
  auto unconvertibleOf = [this](R read) -> CurrencyCodeSet& {
    return unconvertibleByRead_[static_cast<std::size_t>(read)];
  };
  // A read not made keeps its figure, unless the load read everything: then
  // its figure is none (the weekly summary of a period that is not last week).
  auto take = [&](auto& figure, R read, auto& field, Change change, auto convert) {
    using Field = std::decay_t<decltype(field)>;
    if (figure) {
      // Remembered per read, so that a partial load replaces only the currencies of the figures it
      // has read.
      unconvertibleOf(read) = figure->unconvertible;
      assign(field, Field(convert(std::move(figure->value))), change);
    } else if (everything) {
      unconvertibleOf(read).clear();
      assign(field, Field{}, change);
    }
  };
  auto same = [](auto value) { return value; };
  take(figures.spending, R::spending, spending_, Change::spending, same);
  take(figures.flow, R::flow, flow_, Change::flow, same);
  take(figures.netWorth, R::netWorth, netWorth_, Change::netWorth, same);
  take(figures.merchants, R::merchants, merchants_, Change::merchants, same);
  take(figures.summary, R::summary, summary_, Change::summary,
       [](PeriodSummary summary) { return std::optional(summary); });
  if (figures.income) {
    unconvertibleOf(R::income) = figures.income->unconvertible;
    income_ = std::move(figures.income->value);
  } else if (everything) {
    unconvertibleOf(R::income).clear();
    income_.clear();
  }
  // Has to follow both spending_ and income_: when only one was read, the diagram joins it with
  // the kept rows of the other.
  if (figures.spending || figures.income || everything)
    assign(flowDiagram_, SankeyFlow::make(income_, spending_, currency()), Change::flowDiagram);
  take(figures.previousSummary, R::previousSummary, previousSpending_, Change::previousSpending,
       [](PeriodSummary summary) { return std::optional(summary.expense); });
  if (figures.weekly || everything) assign(weekly_, std::move(figures.weekly), Change::weekly);

  if (figures.products) {
    unconvertibleOf(R::products) = figures.products->unconvertible;
    // Moving from a std::optional leaves it engaged, so the test of figures.products further down
    // still tells that products were read.
    productAnswer_ = std::move(figures.products);
  } else if (everything) {
    unconvertibleOf(R::products).clear();
    productAnswer_.reset();
  }
  if (figures.catalogue) {
    catalogue_ = std::move(*figures.catalogue);
  } else if (everything) {
    catalogue_.clear();
  }
  if (figures.products || figures.catalogue || everything) {
    // Matched again from the kept answer and catalogue, so a renamed product shows up even when
    // the grouped rows were not read again.
    assign(products_,
           productAnswer_ ? matchProducts(productAnswer_->rows, catalogue_)
                          : std::vector<ProductSpend>{},
           Change::products);
  }

  CurrencyCodeSet unconvertible;
  // The union is rebuilt from every read's set, so a currency disappears only once no read lists
  // it any more.
  for (const CurrencyCodeSet& each : unconvertibleByRead_)
    unconvertible.insert(each.begin(), each.end());
  assign(unconvertible_, std::move(unconvertible), Change::unconvertible);
}

void ReportsModel::clear() {
  assign(spending_, {}, Change::spending);
  assign(flow_, {}, Change::flow);
  assign(netWorth_, {}, Change::netWorth);
  assign(merchants_, {}, Change::merchants);
  assign(summary_, {}, Change::summary);
  assign(flowDiagram_, {}, Change::flowDiagram);
  assign(previousSpending_, {}, Change::previousSpending);
  assign(weekly_, {}, Change::weekly);
  assign(products_, {}, Change::products);
  assign(unconvertible_, {}, Change::unconvertible);
  // These inputs have no signal, but must go along with the figures: a later partial load would
  // otherwise combine its rows with stale ones.
  income_.clear();
  productAnswer_.reset();
  catalogue_.clear();
  for (CurrencyCodeSet& each : unconvertibleByRead_) each.clear();
}

void ReportsModel::sortProducts(std::vector<ProductSpend>& products) {
  // Rows with equal totals keep the order in which they came, so ties do not swap places between
  // loads.
  std::stable_sort(products.begin(), products.end(),
                   [](const ProductSpend& a, const ProductSpend& b) {
                     return a.row.total.value.minorUnits > b.row.total.value.minorUnits;
                   });
}

std::vector<ProductSpend> ReportsModel::matchProducts(const std::vector<GroupedRow>& rows,
                                                      const std::vector<Product>& catalogue) {
  std::unordered_map<std::string, const Product*> byID;
  byID.reserve(catalogue.size());
  // emplace() ignores a key already present, which is how the first of equal identifiers wins. The
  // map points into `catalogue`, which stays unchanged while it is in use.
  for (const Product& product : catalogue) byID.emplace(product.id.uuidString(), &product);
  std::vector<ProductSpend> products;
  for (const GroupedRow& row : rows) {
    const auto found = byID.find(row.key.id);
    // A row whose key matches no product is dropped, so the products can add up to less than the
    // grouped rows.
    if (found != byID.end()) products.push_back({*found->second, row});
  }
  sortProducts(products);
  return products;
}

}  // namespace coffer
