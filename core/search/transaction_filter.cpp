/*
 * Decides whether one transaction, with its receipt lines, tags and schedule, passes a filter. The
 * matches overload for a filter runs the clauses in turn and refuses at the first that fails; the
 * typed text comes last and goes to the other overload, which tries its alternatives until one
 * fits. The helpers at the top each answer one clause, and amounts and unit prices are worked out
 * in 128 bits. Nothing is kept between calls, and the current day is passed in. The filter's own
 * methods tell which clauses are set or really restrict something.
 */
#include "core/search/transaction_filter.h"

#include <algorithm>

#include "core/support/closed_set.h"

namespace coffer {

namespace {

template <class T, class Set>
bool contains(const Set& set, const T& value) {
  return set.find(value) != set.end();
}

// An absent identifier is in no set. So a list of wanted payees refuses a transaction without a
// payee, while a list of excluded payees lets it through.
template <class Set>
bool containsAny(const Set& set, const std::optional<Uuid>& value) {
  return value && contains(set, *value);
}

// Only entries without a category count as account sides. A transfer from A to B has two, so
// wanting A finds it and excluding B drops it.
bool hasAccountSideIn(const LedgerTransaction& t, const std::set<Uuid>& accounts) {
  return std::any_of(t.entries.begin(), t.entries.end(), [&](const Entry& e) {
    return !e.categoryID && contains(accounts, e.accountID);
  });
}

// One fitting entry is enough, so a split transaction is dropped as a whole when one of its parts
// has an excluded category.
bool hasCategoryIn(const LedgerTransaction& t, const std::set<Uuid>& categories) {
  return std::any_of(t.entries.begin(), t.entries.end(),
                     [&](const Entry& e) { return containsAny(categories, e.categoryID); });
}

bool hasCategorisedEntry(const LedgerTransaction& t) {
  return std::any_of(t.entries.begin(), t.entries.end(),
                     [](const Entry& e) { return e.categoryID.has_value(); });
}

// Widened before the sign is turned, because negating the smallest 64-bit value would overflow.
__int128 boundMagnitude(std::int64_t minorUnits) {
  __int128 v = minorUnits;
  return v < 0 ? -v : v;
}

bool lacks(MissingDimension dimension, const FilterSubject& subject) {
  switch (dimension) {
    case MissingDimension::payee:
      return !subject.transaction.payeeID;
    case MissingDimension::category:
      return !hasCategorisedEntry(subject.transaction);
    case MissingDimension::product:
      // Also true when there are no lines, so a transaction without a receipt lacks a product.
      return std::none_of(subject.lines.begin(), subject.lines.end(),
                          [](const ReceiptLineItem& l) { return l.productID.has_value(); });
  }
  return false;
}

// Must name each field that lineMeetsClauses tests; one left out would be ignored when it is the
// only line clause set. Without this check, a filter with no line clause would refuse all
// transactions that have no lines.
bool hasLineClause(const TransactionFilter& f) {
  return !f.productIDs.empty() || !f.excludedProductIDs.empty() || f.minimumQuantityMilli ||
         f.maximumQuantityMilli || f.minimumUnitPrice || f.maximumUnitPrice ||
         !f.quantityUnits.empty();
}

// One and the same line must meet all the clauses. With product P and a minimum of 2000, a line of
// P with 1000 beside a line of Q with 3000 doesn't pass.
bool lineMeetsClauses(const TransactionFilter& f, const ReceiptLineItem& line) {
  if (!f.productIDs.empty() && !containsAny(f.productIDs, line.productID)) return false;
  if (containsAny(f.excludedProductIDs, line.productID)) return false;
  if (f.minimumQuantityMilli && line.quantityMilli < *f.minimumQuantityMilli) return false;
  if (f.maximumQuantityMilli && line.quantityMilli > *f.maximumQuantityMilli) return false;
  if (f.minimumUnitPrice || f.maximumUnitPrice) {
    auto price = unitPriceMinorUnits(line);
    // A line with quantity 0 has no unit price, so it fails as soon as either price bound is set.
    if (!price) return false;
    if (f.minimumUnitPrice && *price < f.minimumUnitPrice->minorUnits) return false;
    if (f.maximumUnitPrice && *price > f.maximumUnitPrice->minorUnits) return false;
  }
  if (!f.quantityUnits.empty()) {
    // A line without a unit counts as kilograms when its quantity isn't whole: 1250 leaves 250 and
    // fits a kilogram filter, 2000 leaves 0 and fits no unit.
    bool fits = line.quantityUnit ? contains(f.quantityUnits, *line.quantityUnit)
                                  : contains(f.quantityUnits, PackageUnit::kilogram) &&
                                        line.quantityMilli % 1000 != 0;
    if (!fits) return false;
  }
  return true;
}

// Each bound is compared in its own currency, and a transaction with no account side in that
// currency fails. Signs are dropped and the limits are inclusive: a minimum of -500 works as 500
// and accepts exactly 500.
bool meetsAmountBounds(const TransactionFilter& f, const LedgerTransaction& t) {
  for (const auto* bound : {&f.minimumAmount, &f.maximumAmount}) {
    if (!*bound) continue;
    auto amount = transactionAmount(t, (*bound)->currency);
    if (!amount) return false;
    __int128 limit = boundMagnitude((*bound)->minorUnits);
    // The loop holds pointers to the filter's own fields, so comparing addresses tells the minimum
    // from the maximum.
    if (bound == &f.minimumAmount ? *amount < limit : *amount > limit) return false;
  }
  return true;
}

bool isRecurrent(const TransactionFilter& f, const FilterSubject& subject) {
  return subject.scheduleID || containsAny(f.recurrentPayeeIDs, subject.transaction.payeeID);
}

// One fitting test is enough, be it the text or a named thing.
bool wordsMatch(const TransactionTextMatch::Words& words, const FilterSubject& subject) {
  const LedgerTransaction& t = subject.transaction;
  std::vector<std::string> pieces = words.termPieces();
  // containsWordPrefixes returns true for an empty list, so without this check words made only of
  // identifiers would match every transaction.
  if (!pieces.empty()) {
    if (containsWordPrefixes(subject.searchableText, pieces)) return true;
    // Each line is tested alone and must hold all the pieces; pieces spread over two lines, or
    // over a line and the searchable text, don't match.
    if (words.searchesLines &&
        std::any_of(subject.lines.begin(), subject.lines.end(), [&](const ReceiptLineItem& l) {
          return containsWordPrefixes(l.rawText, pieces);
        }))
      return true;
  }
  if (containsAny(words.payeeIDs, t.payeeID)) return true;
  if (hasCategoryIn(t, words.categoryIDs)) return true;
  if (std::any_of(words.tagIDs.begin(), words.tagIDs.end(),
                  [&](const Uuid& tag) { return contains(subject.tagIDs, tag); }))
    return true;
  if (hasAccountSideIn(t, words.accountIDs)) return true;
  return std::any_of(subject.lines.begin(), subject.lines.end(), [&](const ReceiptLineItem& l) {
    return containsAny(words.productIDs, l.productID);
  });
}

bool amountsMatch(const std::vector<Money>& amounts, const LedgerTransaction& t) {
  return std::any_of(amounts.begin(), amounts.end(), [&](const Money& m) {
    auto amount = transactionAmount(t, m.currency);
    // The amount is never negative, so the typed one loses its sign too: -1250 and 1250 both find
    // a payment of 1250.
    return amount && *amount == boundMagnitude(m.minorUnits);
  });
}

bool alternativeMatches(const TransactionTextMatch::Alternative& a, const FilterSubject& subject) {
  // Words that search nothing are passed over, since wordsMatch would return false for them and
  // the amounts would never be tried.
  if (a.words && !a.words->searchesNothing() && !wordsMatch(*a.words, subject)) return false;
  return a.amounts.empty() || amountsMatch(a.amounts, subject.transaction);
}

}  // namespace

std::string_view toText(MissingDimension dimension) {
  switch (dimension) {
    case MissingDimension::payee:
      return "payee";
    case MissingDimension::category:
      return "category";
    case MissingDimension::product:
      return "product";
  }
  return {};
}

std::optional<MissingDimension> missingDimensionFromText(std::string_view text) {
  return caseFromText<MissingDimension>(missingDimensionAllCases, text);
}

std::string_view toText(LineCoverage coverage) {
  return coverage == LineCoverage::hasLines ? "hasLines" : "hasNoLines";
}

std::optional<LineCoverage> lineCoverageFromText(std::string_view text) {
  return caseFromText<LineCoverage>(lineCoverageAllCases, text);
}

std::string_view toText(RecurrenceKind kind) {
  return kind == RecurrenceKind::recurrent ? "recurrent" : "oneOff";
}

std::optional<RecurrenceKind> recurrenceKindFromText(std::string_view text) {
  return caseFromText<RecurrenceKind>(recurrenceKindAllCases, text);
}

// A weekday of 7 becomes 0 and 1 to 6 stay, which fits the range that restrictingWeekdays keeps.
std::int64_t filterWeekday(const CalendarDate& date) { return date.weekday() % 7; }

TransactionFilter TransactionFilter::ofMonth(const YearMonth& month) {
  TransactionFilter filter;
  filter.dates = DateWindow::month(month);
  return filter;
}

TransactionFilter TransactionFilter::fromThrough(const CalendarDate& from,
                                                 const CalendarDate& through) {
  TransactionFilter filter;
  filter.dates = DateWindow::between(from, through);
  return filter;
}

bool TransactionFilter::isEmpty() const { return activeClauseCount() == 0; }

// Counts clauses, not fields: wanted and excluded values of one sort, or a minimum and a maximum,
// count once. Two accounts, an excluded account and both amount bounds give 2. A new restricting
// field must be added here, or isEmpty would call a filter with only that field empty. The limit
// and recurrentPayeeIDs aren't counted; the latter only serves the recurrence clause.
std::int64_t TransactionFilter::activeClauseCount() const {
  const bool clauses[] = {
      !dates.isAllTime(),
      !accountIDs.empty() || !excludedAccountIDs.empty(),
      !categoryIDs.empty() || !excludedCategoryIDs.empty(),
      !statuses.empty(),
      !payeeIDs.empty() || !excludedPayeeIDs.empty(),
      !tagIDs.empty() || !excludedTagIDs.empty(),
      !missing.empty(),
      !flows.empty(),
      !productIDs.empty() || !excludedProductIDs.empty(),
      !scheduleIDs.empty(),
      minimumAmount || maximumAmount,
      minimumQuantityMilli || maximumQuantityMilli,
      minimumUnitPrice || maximumUnitPrice,
      recurrence.has_value(),
      lineCoverage.has_value(),
      !weekdays.empty(),
      !quantityUnits.empty(),
      text.has_value(),
  };
  return std::count(std::begin(clauses), std::end(clauses), true);
}

std::optional<Uuid> TransactionFilter::plainAccountID() const {
  if (accountIDs.size() != 1 || !excludedAccountIDs.empty()) return std::nullopt;
  // Clearing dates and accounts in a copy and asking whether the rest is empty covers each clause
  // that activeClauseCount knows, with no second list to keep up.
  TransactionFilter rest = *this;
  rest.dates = DateWindow::allTime();
  rest.accountIDs.clear();
  if (!rest.isEmpty()) return std::nullopt;
  return *accountIDs.begin();
}

// Values outside 0 to 6 are dropped first: {1, 9} restricts to {1}, while {9} leaves nothing and
// so restricts nothing, as do all seven days.
std::optional<std::set<std::int64_t>> TransactionFilter::restrictingWeekdays() const {
  std::set<std::int64_t> days;
  for (std::int64_t day : weekdays)
    if (day >= 0 && day <= 6) days.insert(day);
  if (days.empty() || days.size() == 7) return std::nullopt;
  return days;
}

// Choosing all flows is the same as choosing none, so even a transaction for which ledgerFlows
// gives nothing passes.
bool TransactionFilter::restrictsFlows() const {
  return !flows.empty() && flows.size() < ledgerFlowAllCases.size();
}

// Sums what leaves and what enters the accounts apart and takes the larger. A transfer of -5000
// and +5000 gives 5000 where a plain sum would give 0; with -5100 and +5000 it is 5100.
std::optional<__int128> transactionAmount(const LedgerTransaction& transaction,
                                          const CurrencyCode& currency) {
  bool found = false;
  __int128 negative = 0, positive = 0;
  for (const Entry& entry : transaction.entries) {
    if (entry.categoryID || entry.amount.currency != currency) continue;
    found = true;
    if (entry.amount.minorUnits < 0)
      negative -= entry.amount.minorUnits;
    else
      positive += entry.amount.minorUnits;
  }
  // No account side in this currency is not the same as an amount of 0, which an exact search for
  // 0 would match.
  if (!found) return std::nullopt;
  return std::max(negative, positive);
}

// Quantities are in thousandths, hence the factor: a total of 300 for a quantity of 1500 gives
// 300000 / 1500 = 200. The product is formed in 128 bits so that a large total can't overflow.
std::optional<__int128> unitPriceMinorUnits(const ReceiptLineItem& line) {
  if (line.quantityMilli == 0) return std::nullopt;
  return roundedQuotient(static_cast<__int128>(line.lineTotal.minorUnits) * 1000,
                         line.quantityMilli);
}

bool matches(const TransactionTextMatch& match, const FilterSubject& subject,
             const CalendarDate& today) {
  if (match.window && !match.window->range(today).contains(subject.transaction.date)) return false;
  bool anyAlternative = false;
  for (const auto& alternative : match.alternatives) {
    // alternativeMatches returns true when there is nothing to test, so an empty alternative would
    // let every transaction in the window through.
    if (alternative.isEmpty()) continue;
    anyAlternative = true;
    if (alternativeMatches(alternative, subject)) return true;
  }
  // With nothing but a window, lying in it is enough. With neither, the text finds nothing, so a
  // filter whose text is set but empty refuses all transactions.
  return !anyAlternative && match.window.has_value();
}

// The lists of wanted values need an emptiness check, as an empty list means no restriction. The
// excluded lists need none, because the helpers find nothing in an empty set. The limit plays no
// part here.
bool matches(const TransactionFilter& f, const FilterSubject& subject,
             const FilterContext& context) {
  const LedgerTransaction& t = subject.transaction;
  if (subject.isDeleted) return false;
  if (!f.dateRange(context.today).contains(t.date)) return false;
  if (!f.accountIDs.empty() && !hasAccountSideIn(t, f.accountIDs)) return false;
  if (hasAccountSideIn(t, f.excludedAccountIDs)) return false;
  if (!f.categoryIDs.empty() && !hasCategoryIn(t, f.categoryIDs)) return false;
  if (hasCategoryIn(t, f.excludedCategoryIDs)) return false;
  if (!f.statuses.empty() && !contains(f.statuses, t.status)) return false;
  if (!f.payeeIDs.empty() && !containsAny(f.payeeIDs, t.payeeID)) return false;
  if (containsAny(f.excludedPayeeIDs, t.payeeID)) return false;
  if (!f.tagIDs.empty() && std::none_of(f.tagIDs.begin(), f.tagIDs.end(), [&](const Uuid& tag) {
        return contains(subject.tagIDs, tag);
      }))
    return false;
  if (std::any_of(f.excludedTagIDs.begin(), f.excludedTagIDs.end(),
                  [&](const Uuid& tag) { return contains(subject.tagIDs, tag); }))
    return false;
  // All the listed dimensions must be lacking, unlike the other lists, where one fitting value is
  // enough.
  for (MissingDimension dimension : f.missing)
    if (!lacks(dimension, subject)) return false;
  if (f.restrictsFlows()) {
    std::set<LedgerFlow> flows = ledgerFlows(t, context.categoryKinds);
    if (std::none_of(flows.begin(), flows.end(),
                     [&](LedgerFlow flow) { return contains(f.flows, flow); }))
      return false;
  }
  if (!f.scheduleIDs.empty() && !containsAny(f.scheduleIDs, subject.scheduleID)) return false;
  if (hasLineClause(f) &&
      std::none_of(subject.lines.begin(), subject.lines.end(),
                   [&](const ReceiptLineItem& line) { return lineMeetsClauses(f, line); }))
    return false;
  if (!meetsAmountBounds(f, t)) return false;
  if (auto days = f.restrictingWeekdays(); days && !contains(*days, filterWeekday(t.date)))
    return false;
  // Refuses when the wish for lines equals their absence: hasLines with no lines is true == true,
  // hasNoLines with some lines is false == false.
  if (f.lineCoverage && (f.lineCoverage == LineCoverage::hasLines) == subject.lines.empty())
    return false;
  if (f.recurrence && (f.recurrence == RecurrenceKind::recurrent) != isRecurrent(f, subject))
    return false;
  if (f.text && !matches(*f.text, subject, context.today)) return false;
  return true;
}

}  // namespace coffer

std::size_t std::hash<coffer::TransactionFilter>::operator()(
    const coffer::TransactionFilter& f) const noexcept {
  using namespace coffer::hashing;
  std::size_t h = of(f.dates);
  // The fields in one such list must share a type for the loop to compile, so the sets of other
  // types are mixed in one by one.
  for (const auto* ids :
       {&f.accountIDs, &f.excludedAccountIDs, &f.categoryIDs, &f.excludedCategoryIDs})
    mix(h, ofRange(*ids));
  mix(h, ofRange(f.statuses));
  for (const auto* ids : {&f.payeeIDs, &f.excludedPayeeIDs, &f.tagIDs, &f.excludedTagIDs})
    mix(h, ofRange(*ids));
  mix(h, ofRange(f.missing));
  mix(h, ofRange(f.flows));
  for (const auto* ids : {&f.scheduleIDs, &f.productIDs, &f.excludedProductIDs})
    mix(h, ofRange(*ids));
  mix(h, of(f.minimumAmount));
  mix(h, of(f.maximumAmount));
  mix(h, of(f.minimumQuantityMilli));
  mix(h, of(f.maximumQuantityMilli));
  mix(h, of(f.minimumUnitPrice));
  mix(h, of(f.maximumUnitPrice));
  mix(h, ofRange(f.quantityUnits));
  mix(h, ofRange(f.weekdays));
  mix(h, of(f.lineCoverage));
  mix(h, of(f.recurrence));
  // Hashed although activeClauseCount passes over it, as is the limit: both can change what a
  // filter gives.
  mix(h, ofRange(f.recurrentPayeeIDs));
  mix(h, of(f.text));
  mix(h, of(f.limit));
  return h;
}
