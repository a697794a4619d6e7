/*
 * Works out which kinds of ledger flow each transaction takes part in, so that a flow filter
 * becomes a look-up by transaction id. plainFlows accepts a filter made only of flows and dates,
 * and has read() gather one byte of flow bits per transaction, from the rows the triggers keep or
 * else from the entries and their categories. Each route appends ids to one text and notes where
 * each ends, and index() then makes the sorted views that contains() searches. A reader gives
 * nothing, instead of a partial answer, when it meets a stored value it cannot classify.
 */
#include <sqlite3.h>

#include <algorithm>
#include <unordered_map>

#include "core/categories/category.h"
#include "db/figures/flow_transactions_internal.h"
#include "db/kept/kept_statements.h"
#include "db/kept/triggers_aside.h"

namespace coffer::detail {

namespace {

// One bit per flow, so a transaction with several entries can carry several. The `flows` column of
// the kept rows is tested against these same values, so changing one here alone would misread
// stored rows.
constexpr std::uint8_t kIncomeFlow = 1;
constexpr std::uint8_t kExpenseFlow = 2;
constexpr std::uint8_t kRefundFlow = 4;
constexpr std::uint8_t kValuationFlow = 8;
// Set by an entry with a category of whatever kind; its absence is what marks a transfer.
constexpr std::uint8_t kCategorised = 16;

// Every categorised entry by its transaction, as the flow condition joins
// them to their categories.
constexpr const char* kFlowEntries =
    "SELECT transactionId, categoryId, amountMinor\n"
    "FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "  WHERE categoryId >= '' ORDER BY transactionId";
// The same for the transactions of a period, ?1 to ?2 (or on from ?1).
constexpr const char* kFlowEntriesOfDays =
    "SELECT e.transactionId, e.categoryId, e.amountMinor\n"
    "FROM ledgerTransaction t INDEXED BY idx_transaction_date\n"
    "JOIN entry e INDEXED BY idx_entry_transactionCategory\n"
    "  ON e.transactionId = t.id AND e.categoryId >= ''\n"
    "WHERE t.date >= ?1 AND t.date <= ?2 ORDER BY e.transactionId";
constexpr const char* kFlowEntriesFromDay =
    "SELECT e.transactionId, e.categoryId, e.amountMinor\n"
    "FROM ledgerTransaction t INDEXED BY idx_transaction_date\n"
    "JOIN entry e INDEXED BY idx_entry_transactionCategory\n"
    "  ON e.transactionId = t.id AND e.categoryId >= ''\n"
    "WHERE t.date >= ?1 ORDER BY e.transactionId";
// A category id that is no text, which the index above leaves out.
constexpr const char* kUntextedCategory =
    "SELECT 1 FROM entry WHERE categoryId < '' OR categoryId >= x'' LIMIT 1";
// A categorised entry whose transaction id is no text, which the kept flows
// leave out.
constexpr const char* kUntextedTransaction =
    "SELECT EXISTS (SELECT 1 FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "  WHERE transactionId < '' AND categoryId >= '')\n"
    "OR EXISTS (SELECT 1 FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "  WHERE transactionId >= x'' AND categoryId >= '')";
// The kept flows of every transaction with a categorised entry, in id order.
constexpr const char* kKeptFlows = "SELECT transactionId, flows FROM transactionFlow";
// The kept flows of one transaction.
constexpr const char* kKeptFlowsOf = "SELECT flows FROM transactionFlow WHERE transactionId = ?1";
// A kept row's mark of an amount that is no integer.
constexpr std::int64_t kUnstoredAmount = 32;

std::uint8_t flowBit(LedgerFlow flow) {
  switch (flow) {
    case LedgerFlow::income:
      return kIncomeFlow;
    case LedgerFlow::expense:
      return kExpenseFlow;
    case LedgerFlow::refund:
      return kRefundFlow;
    case LedgerFlow::valuation:
      return kValuationFlow;
    case LedgerFlow::transfer:
      // A transfer has no bit of its own: contains() tests for kCategorised being absent instead.
      return 0;
  }
  return 0;
}

}  // namespace

// Relies on checks that read() makes first: the triggers are stored and each category id is text.
std::optional<FlowTransactions> FlowTransactions::readKept(Connection& db,
                                                           std::set<LedgerFlow> flows) {
  if (db.queryInt64(kUntextedTransaction).value_or(0) != 0) return std::nullopt;
  FlowTransactions read;
  read.flows_ = std::move(flows);
  std::vector<std::pair<std::size_t, std::uint8_t>> ends;
  Statement kept = db.prepare(kKeptFlows);
  while (kept.step()) {
    const std::int64_t bits = kept.int64(1);
    // One marked row gives up the whole read, since leaving it out would make its transaction look
    // like a transfer.
    if ((bits & kUnstoredAmount) != 0) return std::nullopt;
    read.ids_.append(kept.textView(0));
    ends.emplace_back(read.ids_.size(), static_cast<std::uint8_t>(bits));
  }
  read.index(ends);
  return read;
}

// Looks up only the listed ids, so contains() means something for those alone: an id outside the
// list would pass as a transfer. Unlike readKept, it makes all the checks itself.
std::optional<FlowTransactions> FlowTransactions::readKeptOf(Connection& db,
                                                             std::set<LedgerFlow> flows,
                                                             std::vector<std::string> ids) {
  if (db.queryInt64(kUntextedCategory) ||
      !triggersStored(db, kept_sql::transactionFlowTriggers()) ||
      db.queryInt64(kUntextedTransaction).value_or(0) != 0)
    return std::nullopt;
  // Sorted here so that index() finds the ids in order, and without duplicates so that each is
  // looked up once.
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  FlowTransactions read;
  read.flows_ = std::move(flows);
  std::vector<std::pair<std::size_t, std::uint8_t>> ends;
  Statement kept = db.prepare(kKeptFlowsOf);
  for (const std::string& id : ids) {
    kept.reset();
    kept.bind(1, id);
    // No kept row means no categorised entry; the id stays out and contains() then takes it for a
    // transfer.
    if (!kept.step()) continue;
    const std::int64_t bits = kept.int64(0);
    if ((bits & kUnstoredAmount) != 0) return std::nullopt;
    read.ids_.append(id);
    ends.emplace_back(read.ids_.size(), static_cast<std::uint8_t>(bits));
  }
  read.index(ends);
  return read;
}

// Runs once ids_ is complete, because growing it could move the text the views point into. Ends of
// 2 and 5 give the views 0 to 2 and 2 to 5.
void FlowTransactions::index(const std::vector<std::pair<std::size_t, std::uint8_t>>& ends) {
  byID_.reserve(ends.size());
  std::size_t begin = 0;
  for (const auto& [end, bits] : ends) {
    byID_.emplace_back(std::string_view(ids_).substr(begin, end - begin), bits);
    begin = end;
  }
  if (!std::is_sorted(byID_.begin(), byID_.end())) std::sort(byID_.begin(), byID_.end());
}

// With `within`, only transactions of that period are gathered and the kept rows are not used.
// Those outside it then look like transfers, so the dates must be tested separately.
std::optional<FlowTransactions> FlowTransactions::read(Connection& db, std::set<LedgerFlow> flows,
                                                       const PlainDates* within) {
  if (db.queryInt64(kUntextedCategory)) return std::nullopt;
  if (within == nullptr && triggersStored(db, kept_sql::transactionFlowTriggers()))
    return readKept(db, std::move(flows));
  // Each category's flow bit by its id, as `c.id = e.categoryId` compares.
  std::unordered_map<std::string, std::uint8_t> kinds;
  {
    Statement categories = db.prepare("SELECT id, kind FROM category");
    while (categories.step()) {
      if (sqlite3_column_type(categories.handle(), 0) != SQLITE_TEXT ||
          sqlite3_column_type(categories.handle(), 1) != SQLITE_TEXT)
        continue;
      const std::string_view kind = categories.textView(1);
      // Refund is missing here because it depends on an entry's amount, not on the category alone.
      // Another kind gets 0, so its entries count as categorised but match no flow.
      const std::uint8_t bit = kind == toText(CategoryKind::income)      ? kIncomeFlow
                               : kind == toText(CategoryKind::expense)   ? kExpenseFlow
                               : kind == toText(CategoryKind::valuation) ? kValuationFlow
                                                                         : 0;
      kinds.emplace(categories.text(0), bit);
    }
  }
  FlowTransactions read;
  read.flows_ = std::move(flows);
  std::vector<std::pair<std::size_t, std::uint8_t>> ends;
  std::string last;
  std::string category;
  Statement entries = db.prepare(within == nullptr ? kFlowEntries
                                 : within->through ? kFlowEntriesOfDays
                                                   : kFlowEntriesFromDay);
  if (within != nullptr) {
    entries.bind(1, within->from);
    // Bound only when there is a last day, as the open-ended statement has no second parameter.
    if (within->through) entries.bind(2, *within->through);
  }
  while (entries.step()) {
    sqlite3_stmt* row = entries.handle();
    if (sqlite3_column_type(row, 0) != SQLITE_TEXT || sqlite3_column_type(row, 2) != SQLITE_INTEGER)
      return std::nullopt;
    const std::string_view transaction = entries.textView(0);
    category.assign(entries.textView(1));
    const auto kind = kinds.find(category);
    std::uint8_t bits = kCategorised | (kind == kinds.end() ? 0 : kind->second);
    // A negative amount in an expense category is a refund instead of an expense: 18 becomes 20.
    // Zero stays an expense.
    if ((bits & kExpenseFlow) != 0 && entries.int64(2) < 0)
      bits = static_cast<std::uint8_t>((bits & ~kExpenseFlow) | kRefundFlow);
    // The statements order by transaction id, so a changed id starts a new transaction.
    if (ends.empty() || transaction != last) {
      last.assign(transaction);
      read.ids_.append(transaction);
      ends.emplace_back(read.ids_.size(), bits);
    } else {
      // An expense entry (18) and a refund entry (20) together give 22, which matches either flow.
      ends.back().second |= bits;
    }
  }
  read.index(ends);
  return read;
}

// True when the transaction has at least one of the wanted flows. An id not found has no bits, so
// it matches only if transfers are wanted.
bool FlowTransactions::contains(std::string_view id) const {
  const auto found =
      std::lower_bound(byID_.begin(), byID_.end(), id,
                       [](const auto& kept, std::string_view key) { return kept.first < key; });
  const std::uint8_t bits = found == byID_.end() || found->first != id ? 0 : found->second;
  for (LedgerFlow flow : flows_) {
    if (flow == LedgerFlow::transfer ? (bits & kCategorised) == 0 : (bits & flowBit(flow)) != 0)
      return true;
  }
  return false;
}

std::optional<PlainFlows> plainFlows(Connection& db, const TransactionFilter& filter,
                                     const CalendarDate& today) {
  if (!filter.restrictsFlows()) return std::nullopt;
  // The flows are cleared from a copy because datesAlone refuses a filter with any clause besides
  // its dates.
  TransactionFilter dated = filter;
  dated.flows.clear();
  std::optional<PlainDates> dates = datesAlone(dated, today);
  if (!dates) return std::nullopt;
  // False for a period short enough to be read by date; only then is the read below limited to it.
  const bool whole = plainDates(dated, today).has_value();
  std::optional<FlowTransactions> transactions =
      FlowTransactions::read(db, filter.flows, whole ? nullptr : &*dates);
  if (!transactions) return std::nullopt;
  // `dates` is moved only now, as the read above may still point to it.
  return PlainFlows{std::move(*dates), std::move(*transactions), whole};
}

}  // namespace coffer::detail
