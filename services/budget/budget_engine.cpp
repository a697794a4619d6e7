/*
 * Works out the envelope budget of a month and changes its assignments. categoryStates() replays
 * the earlier months to find what each envelope carries in, adds the month's own figures, sorts
 * the envelopes by name and, on request, takes what they hold from the budgetable balance. The
 * history comes as one table where the repository offers it and month by month otherwise, and both
 * routes feed the same carry step. assign(), move() and copyAssignments() write through the
 * repository. Sums are made in 128 bits and narrowed by fitted(), so an amount that is too large
 * throws instead of wrapping.
 */
#include "services/budget/budget_engine.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <numeric>
#include <optional>
#include <string>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/support/checked_int.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace {

// The one way back from a 128-bit sum to stored units: one unit above the largest 64-bit value
// throws with the amount as text.
std::int64_t fitted(__int128 value) {
  if (!fitsInt64(value)) throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(value)});
  return static_cast<std::int64_t>(value);
}

// Leaf expense categories in the list's order: a category with any child,
// of whatever kind or state, is not budgeted.
std::vector<Category> budgeted(const std::vector<Category>& all) {
  // All parents are collected first, because a child may stand before or after its parent in the
  // list.
  std::unordered_set<Uuid> parents;
  for (const Category& category : all)
    if (category.parentID) parents.insert(*category.parentID);
  std::vector<Category> result;
  for (const Category& category : all)
    if (category.kind == CategoryKind::expense && !parents.contains(category.id))
      result.push_back(category);
  return result;
}

// The minor units of the category's amount when it is in `currency`; an
// amount in another currency counts as zero and its currency is listed.
std::int64_t unitsIn(const std::unordered_map<Uuid, Money>& amounts, const Uuid& categoryID,
                     const CurrencyCode& currency, CurrencyCodeSet& unconvertible) {
  // No entry means zero. An amount of zero in another currency still lists that currency.
  auto found = amounts.find(categoryID);
  if (found == amounts.end()) return 0;
  if (found->second.currency != currency) {
    unconvertible.insert(found->second.currency);
    return 0;
  }
  return found->second.minorUnits;
}

// The envelopes' places by their ids, in an open-addressed table: a
// month's amounts are each placed once instead of each envelope looked up
// in every month's map.
class EnvelopePlaces {
 public:
  explicit EnvelopePlaces(const std::vector<Category>& envelopes) {
    // The capacity is a power of two, so a mask can replace the remainder, and at least twice the
    // number of envelopes, so an empty slot always ends a search. With 20 envelopes it grows from
    // 16 to 32 to 64, the first size not below 40.
    std::size_t capacity = 16;
    while (capacity < 2 * envelopes.size()) capacity *= 2;
    slots_.assign(capacity, kEmpty);
    ids_.reserve(envelopes.size());
    for (const Category& envelope : envelopes) {
      std::size_t at = slotOf(envelope.id);
      // On a repeated id the table is left incomplete, so places from find() may be used only
      // while unique() holds.
      if (slots_[at] != kEmpty) {
        unique_ = false;  // two envelopes of one id share its amounts
        return;
      }
      // Ids are added in the envelopes' order, so the index stored here is also the envelope's
      // position in the vector passed in.
      slots_[at] = ids_.size();
      ids_.push_back(envelope.id);
    }
  }

  // Whether every envelope has an id of its own.
  bool unique() const { return unique_; }
  // The place of the envelope `id`, or none.
  std::optional<std::size_t> find(const Uuid& id) const {
    const std::size_t at = slots_[slotOf(id)];
    if (at == kEmpty) return std::nullopt;
    return at;
  }

 private:
  static constexpr std::size_t kEmpty = SIZE_MAX;
  // The slot holding `id`, or the empty one where it would go.
  std::size_t slotOf(const Uuid& id) const {
    const std::size_t mask = slots_.size() - 1;
    // Linear probing: from the hashed slot onwards, wrapping at the end, until the id or an empty
    // slot turns up. Entries are not removed, so no gap can hide an id further along.
    std::size_t at = std::hash<Uuid>{}(id)&mask;
    while (slots_[at] != kEmpty && !(ids_[slots_[at]] == id)) at = (at + 1) & mask;
    return at;
  }

  std::vector<std::size_t> slots_;
  std::vector<Uuid> ids_;
  bool unique_ = true;
};

// Whether the table holds every cell of its months, each of a currency it
// lists.
bool wellFormed(const BudgetFigureTable& table) {
  // categoryStates() indexes the table without further checks and takes its last month as the
  // current one, so no months, a short column or a currency index past the list must be caught
  // here. A cell marked kNone needs no currency.
  const std::size_t cells = table.monthCount * table.categories.size();
  if (table.monthCount == 0 || table.assigned.size() != cells || table.spent.size() != cells ||
      table.unconvertible.size() != table.monthCount)
    return false;
  for (const auto* column : {&table.assigned, &table.spent})
    for (const BudgetFigureTable::Cell& cell : *column)
      if (cell.currency != BudgetFigureTable::Cell::kNone &&
          cell.currency >= table.currencies.size())
        return false;
  return true;
}

}  // namespace

// Archived categories are asked for as well, and budgeted() narrows the list to the envelopes.
// Currencies that could not be counted are collected along the way, from past months too, and
// returned with the summary.
BudgetMonthSummary BudgetEngine::categoryStates(const YearMonth& month, Total withTotal) const {
  const std::vector<Category> envelopes = budgeted(categories->categories(true));
  CurrencyCodeSet unconvertible;

  // What each envelope carries into the month, from the earliest month on;
  // today's roll-over flag applies to every past month.
  std::vector<std::int64_t> carried(envelopes.size(), 0);
  const EnvelopePlaces places(envelopes);
  // Each rolling envelope's assigned and spent units of one month, as
  // unitsIn() gives them.
  std::vector<std::int64_t> assignedUnits(envelopes.size()), spentUnits(envelopes.size());
  // One month's step. An envelope carrying 500 with 1,000 assigned and 1,200 spent carries 300 on;
  // with nothing assigned and 400 spent in the next month it carries -100, so overspending is
  // passed on too. An envelope that does not roll over stays at 0.
  auto carryUnits = [&] {
    for (std::size_t i = 0; i < envelopes.size(); ++i)
      carried[i] =
          envelopes[i].rollsOver
              ? fitted(static_cast<__int128>(carried[i]) + assignedUnits[i] - spentUnits[i])
              : 0;
  };
  auto place = [&](const std::unordered_map<Uuid, Money>& amounts,
                   std::vector<std::int64_t>& units) {
    // The vectors are reused from month to month, so a category without an amount must be reset or
    // it would repeat the previous month's.
    std::fill(units.begin(), units.end(), 0);
    for (const auto& [id, amount] : amounts) {
      auto at = places.find(id);
      // Amounts of unknown categories and of envelopes that do not roll over are passed over
      // before the currency check, so their currencies are not listed. The lookup by unitsIn() in
      // carry() skips the same envelopes.
      if (!at || !envelopes[*at].rollsOver) continue;
      if (amount.currency != currency)
        unconvertible.insert(amount.currency);
      else
        units[*at] = amount.minorUnits;
    }
  };
  auto carry = [&](const std::unordered_map<Uuid, Money>& assigned,
                   const BudgetActivity& activity) {
    unconvertible.insert(activity.unconvertible.begin(), activity.unconvertible.end());
    // With repeated ids each envelope looks up its own amounts, so all that share an id get the
    // same figures. place() could fill only one of them.
    for (std::size_t i = 0; i < envelopes.size(); ++i) {
      if (places.unique() || !envelopes[i].rollsOver) continue;
      assignedUnits[i] = unitsIn(assigned, envelopes[i].id, currency, unconvertible);
      spentUnits[i] = unitsIn(activity.byCategory, envelopes[i].id, currency, unconvertible);
    }
    if (places.unique()) {
      place(assigned, assignedUnits);
      place(activity.byCategory, spentUnits);
    }
    carryUnits();
  };

  // Every month at once where the repository can, else month by month.
  // The budgetable total too where the repository reads it with them.
  std::optional<BudgetFigureTable> table;
  std::optional<BudgetFiguresAndTotal> together;
  const std::optional<YearMonth> earliest = budgets->earliestMonth();
  if (earliest && *earliest < month) {
    // Both ends count: from January to March is 2 + 1 = 3 months, the last being the month asked
    // for. With no earlier month stored there is no history to replay, and nothing is carried.
    const auto count = static_cast<std::size_t>(earliest->months(month) + 1);
    if (withTotal == Total::read)
      together = budgets->monthFiguresAndBudgetable(*earliest, month, currency, month.lastDay(),
                                                    *accounts);
    table =
        together ? std::move(together->months) : budgets->monthFigures(*earliest, month, currency);
    // A table of the wrong shape is dropped and the months are read one by one instead. A total
    // that came with it stays in `together` and is still used below.
    if (table && (table->monthCount != count || !wellFormed(*table))) table.reset();
  }
  BudgetMonthFigures current;
  if (table) {
    // Each column's envelope, found once; a table naming one envelope in
    // two columns is read as its months' figures.
    using Cell = BudgetFigureTable::Cell;
    std::vector<std::optional<std::size_t>> envelopeOf;
    std::vector<char> taken(envelopes.size(), 0);
    bool oneColumnEach = places.unique();
    for (const Uuid& id : table->categories) {
      // A column whose category is no envelope gets no place and is skipped in every month.
      envelopeOf.push_back(places.find(id));
      // std::exchange returns the old mark, so the second column for the same envelope is the one
      // that clears the flag. placeCells() would let that column overwrite the first.
      if (envelopeOf.back() && std::exchange(taken[*envelopeOf.back()], 1)) oneColumnEach = false;
    }
    std::vector<char> inCurrency;
    // Each currency is compared once here, so the cells need only an index lookup.
    for (const CurrencyCode& code : table->currencies) inCurrency.push_back(code == currency);
    auto placeCells = [&](const std::vector<Cell>& cells, std::size_t monthAt,
                          std::vector<std::int64_t>& units) {
      std::fill(units.begin(), units.end(), 0);
      // Cells lie month after month: with 5 categories, the month at index 2 starts at cell 10.
      const Cell* row = cells.data() + monthAt * table->categories.size();
      for (std::size_t column = 0; column < envelopeOf.size(); ++column) {
        const Cell& cell = row[column];
        // The kNone test must come before inCurrency is indexed, because kNone is not a position
        // in the currency list.
        if (cell.currency == Cell::kNone || !envelopeOf[column] ||
            !envelopes[*envelopeOf[column]].rollsOver)
          continue;
        if (!inCurrency[cell.currency])
          unconvertible.insert(table->currencies[cell.currency]);
        else
          units[*envelopeOf[column]] = cell.minorUnits;
      }
    };
    // Stops one short of the end: the last month is the one being shown, and its figures must not
    // be carried into itself.
    for (std::size_t at = 0; at + 1 < table->monthCount; ++at) {
      if (!oneColumnEach) {
        const BudgetMonthFigures past = table->figures(at);
        carry(past.assigned, past.activity);
        continue;
      }
      // carry() does this for the other route; here the month's list has to be added by hand.
      const CurrencyCodeSet& left = table->unconvertible[at];
      unconvertible.insert(left.begin(), left.end());
      placeCells(table->assigned, at, assignedUnits);
      placeCells(table->spent, at, spentUnits);
      carryUnits();
    }
    current = table->figures(table->monthCount - 1);
  } else {
    // Oldest month first, since each step starts from what the one before left.
    if (earliest && *earliest < month)
      for (YearMonth past = *earliest; past < month; past = past.next()) {
        const auto assigned = budgets->assignments(past);
        carry(assigned, budgets->activity(past, currency));
      }
    current.assigned = budgets->assignments(month);
    current.activity = budgets->activity(month, currency);
  }
  const auto& assigned = current.assigned;
  const BudgetActivity& activity = current.activity;
  unconvertible.insert(activity.unconvertible.begin(), activity.unconvertible.end());

  std::vector<BudgetCategoryState> states;
  states.reserve(envelopes.size());
  // What all envelopes hold together, including those that do not roll over, which add only this
  // month's difference. An overspent envelope counts as negative and lowers the sum.
  __int128 held = 0;
  for (std::size_t i = 0; i < envelopes.size(); ++i) {
    const Category& category = envelopes[i];
    const std::int64_t assignedUnits = unitsIn(assigned, category.id, currency, unconvertible);
    const std::int64_t spentUnits =
        unitsIn(activity.byCategory, category.id, currency, unconvertible);
    held += static_cast<__int128>(carried[i]) + assignedUnits - spentUnits;
    states.push_back({category.id, category.name, category.colorIndex, category.rollsOver,
                      category.isArchived, Money(carried[i], currency),
                      Money(assignedUnits, currency), Money(spentUnits, currency)});
  }

  // By the code points of the names' canonical composition; equal names
  // keep the category list's order.
  std::vector<std::string> keys;
  keys.reserve(states.size());
  // Composed forms make two spellings of the same accented name compare equal. UTF-8 strings
  // compared byte by byte sort in the order of their code points, so a plain < is enough, and each
  // key is made only once.
  for (const BudgetCategoryState& state : states) keys.push_back(text::nfc(state.name));
  std::vector<std::size_t> order(states.size());
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return keys[a] < keys[b]; });
  std::vector<BudgetCategoryState> sorted;
  sorted.reserve(states.size());
  // The sort moved indices only, so keys and states stayed aligned during it. Each index occurs
  // once, so no state is moved from twice.
  for (std::size_t i : order) sorted.push_back(std::move(states[i]));

  // The zero here is a placeholder for a total that was not read, not a balance of zero.
  if (withTotal == Total::skipped)
    return {month, currency, std::move(sorted), Money(0, currency), std::move(unconvertible)};
  // A failure of the total read along with the figures is held back until here, so an error in the
  // carried amounts is thrown first, as it is when the total is read separately.
  if (together && together->budgetableError) std::rethrow_exception(together->budgetableError);
  // Both sources use the last day of the month, so the result does not depend on which one
  // supplied the total.
  const ConvertedTotal total =
      together && together->budgetable
          ? *together->budgetable
          : accounts->convertedBudgetableBalance(currency, month.lastDay());
  unconvertible.insert(total.unconvertible.begin(), total.unconvertible.end());
  std::int64_t totalUnits = total.total.minorUnits;
  // A total in another currency cannot be set against the envelopes; it counts as zero and its
  // currency is listed.
  if (total.total.currency != currency) {
    unconvertible.insert(total.total.currency);
    totalUnits = 0;
  }

  // What is left to assign: a balance of 5,000 with envelopes holding 900 and -100 gives 5,000 -
  // 800 = 4,200. It is negative when the envelopes hold more than there is.
  return {month, currency, std::move(sorted), Money(fitted(totalUnits - held), currency),
          std::move(unconvertible)};
}

void BudgetEngine::assign(const Money& amount, const Uuid& categoryID,
                          const YearMonth& month) const {
  if (amount.currency.code() != currency.code())
    throw BudgetError(BudgetError::CurrencyMismatch{currency, amount.currency});
  budgets->setAssignment(categoryID, month, amount);
}

void BudgetEngine::move(const Money& amount, const Uuid& sourceID, const Uuid& destinationID,
                        const YearMonth& month) const {
  // These checks need no stored data, so a bad request is refused before a write scope is opened.
  // An amount of zero passes and writes both assignments.
  if (sourceID == destinationID) throw BudgetError(BudgetError::CannotMoveToSameCategory{sourceID});
  if (amount.minorUnits < 0) throw BudgetError(BudgetError::NegativeMoveAmount{});
  if (amount.currency.code() != currency.code())
    throw BudgetError(BudgetError::CurrencyMismatch{currency, amount.currency});

  // The assignments are read and written inside one scope, so the new amounts build on the values
  // seen there.
  budgets->changeAssignments([&](BudgetWriteScope& scope) {
    const auto assigned = scope.assignments(month);
    // An assignment stored in another currency is not added to.
    auto units = [&](const Uuid& id) {
      auto found = assigned.find(id);
      if (found == assigned.end()) return std::int64_t{0};
      if (found->second.currency != currency)
        throw BudgetError(BudgetError::CurrencyMismatch{currency, found->second.currency});
      return found->second.minorUnits;
    };
    // The source may go below zero: moving 300 from 100 to 50 gives -200 and 350. Both results are
    // worked out before the first write, so an overflow or a currency mismatch on either side
    // throws with neither assignment set.
    const std::int64_t source = fitted(static_cast<__int128>(units(sourceID)) - amount.minorUnits);
    const std::int64_t destination =
        fitted(static_cast<__int128>(units(destinationID)) + amount.minorUnits);
    scope.setAssignment(sourceID, month, Money(source, currency));
    scope.setAssignment(destinationID, month, Money(destination, currency));
  });
}

// Amounts are passed on in the currency they were stored in, without a check against the engine's.
// Categories assigned only in the target month are not touched. The result counts the source's
// assignments, and is 0 for an empty month.
std::int64_t BudgetEngine::copyAssignments(const YearMonth& source, const YearMonth& target) const {
  std::int64_t copied = 0;
  budgets->changeAssignments([&](BudgetWriteScope& scope) {
    const auto assigned = scope.assignments(source);
    for (const auto& [categoryID, amount] : assigned)
      scope.setAssignment(categoryID, target, amount);
    copied = static_cast<std::int64_t>(assigned.size());
  });
  return copied;
}

}  // namespace coffer
