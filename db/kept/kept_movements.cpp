/*
 * Answers reports from payeeMovement, whose rows of kind 0 hold a total per day, transaction and
 * currency. A false or empty result means that the kept rows can't give the answer, not that there
 * are no movements. The totals include valuation entries, so eachKeptMovement subtracts these,
 * while the expense reads leave out every transaction that has one. keptMovementRows builds
 * grouped report rows on top of eachKeptMovement.
 */
#include <sqlite3.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/categories/category.h"
#include "db/figures/report_figures_internal.h"
#include "db/kept/kept_movements_internal.h"

namespace coffer::detail {

namespace {

// A single row of kind 1 puts the whole table in doubt, whatever period is asked for.
constexpr const char* kMovementDoubt = "SELECT 1 FROM payeeMovement WHERE kind = 1 LIMIT 1";
// Entries whose transaction id is a number or a blob: the triggers find no
// transaction for them, where a read matching ids as texts would.
constexpr const char* kEntriesOfUntextedTransactions =
    "SELECT 1 FROM entry INDEXED BY idx_entry_transaction WHERE transactionId < '' LIMIT 1";
// SQLite orders numbers before texts and blobs after them, so one index range at each end holds
// the ids that are not texts. A null id falls in neither.
constexpr const char* kEntriesOfBlobTransactions =
    "SELECT 1 FROM entry INDEXED BY idx_entry_transaction WHERE transactionId >= x'' LIMIT 1";
constexpr const char* kValuationEntries =
    "SELECT e.transactionId, e.currency, e.amountMinor\n"
    "FROM category c JOIN entry e INDEXED BY idx_entry_category ON e.categoryId = c.id\n"
    "  WHERE c.kind = 'valuation'";
// ?1 and ?2 the first and last day.
constexpr const char* kMovements =
    "SELECT day, transactionId, currency, payeeId, total, magnitude, entries\n"
    "FROM payeeMovement WHERE kind = 0 AND day >= ?1 AND day <= ?2\n"
    "  ORDER BY day, transactionId, currency";

// The kept movements of eachKeptExpenseByTotal: ?1 the currency, ?2 and ?3
// the first and last day, ?4 the expense kind; each probe of a
// transaction's entries by the index of its categorised entries.
std::string keptExpensesFrom(ExpenseSign sign, bool byTotal) {
  // Zero counts as spent: of the amounts -500, 0 and 700, spent takes 0 and 700, refunded takes
  // -500, and any takes all three.
  const char* signCondition = sign == ExpenseSign::spent      ? " AND e.amountMinor >= 0"
                              : sign == ExpenseSign::refunded ? " AND e.amountMinor < 0"
                                                              : "";
  // The text ends inside the inner SELECT with two brackets open. The caller closes the first, may
  // add a condition on the entry `e`, then closes the second.
  auto entryOf = [](const std::string& kind) {
    return "(SELECT 1 FROM entry AS e INDEXED BY idx_entry_transactionCategory\n"
           "    WHERE e.transactionId = m.transactionId AND e.categoryId >= ''\n"
           "    AND e.categoryId IN (SELECT id FROM category WHERE kind = " +
           kind;
  };
  // Only a transaction with one currency on its day passes: one with totals in EUR and USD is left
  // out whichever is asked for. SQLite fails to prepare a statement whose INDEXED BY index it
  // can't use, so that index is named only for reads ordered by total.
  return std::string("FROM payeeMovement AS m") +
         (byTotal ? " INDEXED BY idx_payeeMovement_total" : "") +
         "\nWHERE m.kind = 0 AND m.currency = ?1 AND m.day >= ?2 AND m.day <= ?3\n"
         "  AND EXISTS " +
         entryOf("?4") + ")" + signCondition +
         ")\n"
         "  AND NOT EXISTS (SELECT 1 FROM payeeMovement AS o WHERE o.kind = 0 AND o.day = m.day\n"
         "    AND o.transactionId = m.transactionId AND o.currency <> m.currency)\n"
         "  AND NOT EXISTS " +
         entryOf("'valuation'") + "))\n";
}

Statement keptExpenses(Connection& db, const std::string& select, const PlainDates& dates,
                       const std::string& currency, ExpenseSign sign, const char* order) {
  Statement rows = db.prepare(select + keptExpensesFrom(sign, *order != 0) + order);
  rows.bind(1, currency);
  rows.bind(2, dates.from);
  // An open end is bound as a text that sorts after 9999-12-31, so the comparison can stay in the
  // statement.
  rows.bind(3, dates.through.value_or("9999-99-99"));
  rows.bind(4, std::string(toText(CategoryKind::expense)));
  return rows;
}

bool exists(Connection& db, const char* sql) {
  Statement rows = db.prepare(sql);
  return rows.step();
}

// A transaction's id and a currency as one text.
void keyOf(std::string& key, std::string_view transactionID, std::string_view currency) {
  // The length in front keeps different pairs apart: "a1" with "EUR" gives "2:a1EUR", while "a"
  // with "1EUR" gives "1:a1EUR".
  key.assign(std::to_string(transactionID.size())).push_back(':');
  key.append(transactionID).append(currency);
}

}  // namespace

// Valuation entries are summed first, then the kept rows are walked once in order of day,
// transaction and currency. A false can come after some calls of `use`, so the caller must drop
// what it has gathered by then. `use` must copy any text it needs after its call, as the texts are
// read from the current row.
bool eachKeptMovement(Connection& db, const PlainDates& dates,
                      const std::function<void(const KeptMovement&)>& use) {
  if (exists(db, kMovementDoubt) || exists(db, kEntriesOfUntextedTransactions) ||
      exists(db, kEntriesOfBlobTransactions))
    return false;
  auto typeOf = [](const Statement& row, int column) {
    return sqlite3_column_type(row.handle(), column);
  };
  // The kept sums hold the valuation entries too: each one's count and sum
  // by transaction and currency, taken back below. Those of transactions
  // that are not live match no kept row.
  struct Taken {
    std::int64_t entries = 0;
    // 128 bits, so that adding many 64-bit amounts can't overflow.
    __int128 sum = 0;
  };
  ByText<Taken> valuations;
  std::string key;
  {
    Statement rows = db.prepare(kValuationEntries);
    while (rows.step()) {
      if (typeOf(rows, 0) != SQLITE_TEXT || typeOf(rows, 1) != SQLITE_TEXT) continue;
      keyOf(key, rows.textView(0), rows.textView(1));
      Taken& taken = valuations[key];
      taken.entries += 1;
      // An entry of a live transaction is an integer, else a doubt row.
      taken.sum += rows.int64(2);
    }
  }
  Statement rows = db.prepare(kMovements);
  rows.bind(1, dates.from);
  rows.bind(2, dates.through.value_or("9999-99-99"));
  KeptMovement movement;
  while (rows.step()) {
    // A sum whose sizes add up to an integer is exact in any order.
    if (typeOf(rows, 4) != SQLITE_INTEGER || typeOf(rows, 5) != SQLITE_INTEGER) return false;
    movement.day = rows.textView(0);
    movement.transactionID = rows.textView(1);
    movement.currency = rows.textView(2);
    movement.payeeID = typeOf(rows, 3) == SQLITE_NULL
                           ? std::nullopt
                           : std::optional<std::string_view>(rows.textView(3));
    movement.amount = rows.int64(4);
    if (!valuations.empty()) {
      keyOf(key, movement.transactionID, movement.currency);
      auto taken = valuations.find(key);
      if (taken != valuations.end()) {
        // If the valuation entries account for all entries of the row, nothing is left to report.
        // Otherwise their sum comes off: a total of 1200 from three entries, one of them a
        // valuation of 200, gives 1000. The difference is taken in 128 bits before it is narrowed.
        if (rows.int64(6) <= taken->second.entries) continue;
        movement.amount = static_cast<std::int64_t>(movement.amount - taken->second.sum);
      }
    }
    use(movement);
  }
  return true;
}

// The statement already leaves out transactions with valuation entries, so the totals are used as
// kept. When `use` returns false the walk stops and the result is still true; false is returned
// only when the kept rows can't answer, perhaps after some movements were handed over.
bool eachKeptExpenseByTotal(Connection& db, const PlainDates& dates, const std::string& currency,
                            ExpenseSign sign, bool descending,
                            const std::function<bool(const KeptMovement&)>& use) {
  if (exists(db, kMovementDoubt) || exists(db, kEntriesOfUntextedTransactions) ||
      exists(db, kEntriesOfBlobTransactions))
    return false;
  Statement rows =
      keptExpenses(db, "SELECT m.day, m.transactionId, m.payeeId, m.total\n", dates, currency, sign,
                   descending ? "ORDER BY m.total DESC, m.day DESC, m.transactionId"
                              : "ORDER BY m.total, m.day DESC, m.transactionId");
  KeptMovement movement;
  movement.currency = currency;
  while (rows.step()) {
    // A total past 64 bits is kept as a real, which would order otherwise.
    if (sqlite3_column_type(rows.handle(), 3) != SQLITE_INTEGER) return false;
    movement.day = rows.textView(0);
    movement.transactionID = rows.textView(1);
    movement.payeeID = sqlite3_column_type(rows.handle(), 2) == SQLITE_NULL
                           ? std::nullopt
                           : std::optional<std::string_view>(rows.textView(2));
    movement.amount = rows.int64(3);
    if (!use(movement)) break;
  }
  return true;
}

// Looks at whole transactions, not single rows: one counts if it has no valuation entry and at
// least one expense entry of the sign. The category and valuation ids are loaded into sets first,
// so that each entry is judged without another query.
std::optional<KeptExpenseTally> keptExpenseTally(Connection& db, const PlainDates& dates,
                                                 const std::string& currency, ExpenseSign sign,
                                                 std::int64_t scanFrom) {
  using TextSet = std::unordered_set<std::string, TextHash, std::equal_to<>>;
  auto textsOf = [&db](const std::string& sql, const std::string& kind) {
    TextSet texts;
    Statement rows = db.prepare(sql);
    rows.bind(1, kind);
    while (rows.step()) {
      if (sqlite3_column_type(rows.handle(), 0) == SQLITE_TEXT) texts.emplace(rows.textView(0));
    }
    return texts;
  };
  const TextSet valued = textsOf(
      "SELECT e.transactionId FROM category AS c\n"
      "  JOIN entry AS e INDEXED BY idx_entry_category ON e.categoryId = c.id WHERE c.kind = ?1",
      std::string(toText(CategoryKind::valuation)));
  const TextSet expenses = textsOf("SELECT id FROM category WHERE kind = ?1",
                                   std::string(toText(CategoryKind::expense)));
  // Whether an entry (its category id and amount) is an expense of the sign.
  auto counted = [&expenses, sign](const Statement& entry) {
    if (sqlite3_column_type(entry.handle(), 0) != SQLITE_TEXT ||
        !expenses.contains(entry.textView(0)))
      return false;
    if (sign == ExpenseSign::any) return true;
    // As SQL compares with 0: a null never, a text or blob above it.
    const int type = sqlite3_column_type(entry.handle(), 1);
    if (type == SQLITE_NULL) return false;
    const bool negative = (type == SQLITE_INTEGER || type == SQLITE_FLOAT) &&
                          sqlite3_column_double(entry.handle(), 1) < 0;
    return sign == ExpenseSign::spent ? !negative : negative;
  };
  // Which transactions have an expense entry of the sign: for many
  // movements one pass over the categorised entries, for fewer a probe of
  // each one's entries.
  std::optional<TextSet> spending;
  {
    Statement many =
        db.prepare("SELECT COUNT(*) FROM payeeMovement WHERE kind = 0 AND day >= ?1 AND day <= ?2");
    many.bind(1, dates.from);
    many.bind(2, dates.through.value_or("9999-99-99"));
    many.step();
    // The count is of kept rows, so a transaction in two currencies counts twice. With a scanFrom
    // of 1000, 1000 rows cause the single pass and 999 the probes. Once `spending` is set, even to
    // an empty set, `spent` asks only it.
    if (many.int64(0) >= scanFrom) {
      spending.emplace();
      Statement entries = db.prepare(
          "SELECT categoryId, amountMinor, transactionId\n"
          "FROM entry INDEXED BY idx_entry_transactionCategory WHERE categoryId >= ''");
      std::string last;
      while (entries.step()) {
        if (sqlite3_column_type(entries.handle(), 2) != SQLITE_TEXT || !counted(entries)) continue;
        const std::string_view id = entries.textView(2);
        // Spares repeated inserts for neighbouring entries of one transaction; the set would hold
        // the id once anyway.
        if (id == last) continue;
        last.assign(id);
        spending->emplace(id);
      }
    }
  }
  Statement probe = db.prepare(
      "SELECT categoryId, amountMinor FROM entry INDEXED BY idx_entry_transactionCategory\n"
      "  WHERE transactionId = ?1 AND categoryId >= ''");
  auto spent = [&](std::string_view id) {
    if (spending) return spending->contains(id);
    // One prepared statement serves every probe, and the loop may have left it in the middle of
    // its rows.
    probe.reset();
    probe.bind(1, std::string(id));
    while (probe.step()) {
      if (counted(probe)) return true;
    }
    return false;
  };

  Statement rows = db.prepare(
      "SELECT day, transactionId, currency, payeeId, total\n"
      "FROM payeeMovement WHERE kind = 0 AND day >= ?1 AND day <= ?2\n"
      "  ORDER BY day, transactionId, currency");
  rows.bind(1, dates.from);
  rows.bind(2, dates.through.value_or("9999-99-99"));
  KeptExpenseTally tally;
  // The movements of the transaction being read, each transaction's rows
  // being adjacent.
  KeptMixedMovement current;
  // Whether the current transaction counts, decided at its first row and kept for its other
  // currencies. It starts false, so the first call of `close` does nothing.
  bool counts = false;
  auto close = [&] {
    if (!counts) return;
    // When EUR is asked for, a transaction with only EUR adds one to `alone`. One with EUR and
    // USD, or with USD alone, goes to `mixed` with all its totals.
    if (current.totals.size() == 1 && current.totals.front().first == currency)
      tally.alone += 1;
    else
      tally.mixed.push_back(std::move(current));
  };
  while (rows.step()) {
    const std::string_view day = rows.textView(0), id = rows.textView(1);
    if (current.totals.empty() || day != current.day || id != current.transactionID) {
      close();
      current = KeptMixedMovement{};
      current.day.assign(day);
      current.transactionID.assign(id);
      if (sqlite3_column_type(rows.handle(), 3) != SQLITE_NULL) current.payeeID = rows.text(3);
      // The set lookup comes first, so a transaction with a valuation entry costs no probe.
      counts = !valued.contains(id) && spent(id);
    }
    // A total past 64 bits is kept as a real.
    if (counts && sqlite3_column_type(rows.handle(), 4) != SQLITE_INTEGER) return std::nullopt;
    // A transaction that doesn't count still gets its entry, with 0 for the total. An empty list
    // would look like the start of a new transaction, and `spent` would run again for each of its
    // rows.
    current.totals.emplace_back(rows.text(2), counts ? rows.int64(4) : 0);
  }
  // The loop closes a transaction only when the next one begins, so the last is closed here.
  close();
  return tally;
}

// Nulls are kept out of the list because in SQL `x NOT IN (1, NULL)` is never true, which would
// break a negated use of the condition.
SqlCondition keptValuedTransactions(const std::string& alias) {
  return {alias +
              ".id IN (SELECT e.transactionId FROM category AS c\n"
              "  JOIN entry AS e INDEXED BY idx_entry_category ON e.categoryId = c.id\n"
              "  WHERE c.kind = 'valuation' AND e.transactionId IS NOT NULL)",
          {}};
}

std::optional<MovementRowsWithWhole> keptMovementRows(Connection& db, const GroupedQuery& query,
                                                      GroupDimension dimension, bool withWhole) {
  using D = GroupDimension;
  // Only these groupings can be made from a kept row, and only where the filter comes down to a
  // period, which datesAlone finds out.
  if (dimension != D::payee && dimension != D::month && dimension != D::none) return std::nullopt;
  const std::optional<PlainDates> dates = datesAlone(query.filter, query.today);
  if (!dates) return std::nullopt;
  // The group keys met, the first the whole's; each payee's place among
  // them by its id, as the grouped statement names it.
  std::vector<GroupKey> keys(1);
  keys[0].id = "-";
  keys[0].token = "-";
  ByText<std::uint32_t> payees;
  if (dimension == D::payee) {
    Statement rows = db.prepare("SELECT id, name FROM payee");
    while (rows.step()) {
      GroupKey key;
      key.id = rows.text(0);
      key.label = rows.optionalText(1);
      if (!key.label) key.token = key.id;
      // keys.size() is the place the key is about to take, 1 for the first payee. A repeated id
      // adds no key, so the places in `payees` stay right.
      if (payees.emplace(key.id, static_cast<std::uint32_t>(keys.size())).second)
        keys.push_back(std::move(key));
    }
  }
  // The movements read first in a compact form, so that the rows are made
  // once into lists of their final size.
  struct Compact {
    // The ids are joined in one text and each row keeps only where its own ends: "ab" and "cde"
    // give 2 and 5, and a row's id begins where the previous one ended.
    std::uint32_t idEnd;
    std::uint32_t day;
    std::uint32_t currency;
    std::uint32_t key;
    std::int64_t amount;
  };
  std::vector<Compact> read;
  std::string ids;
  std::vector<CalendarDate> days;
  std::vector<std::string> currencies;
  std::string lastDay;
  const bool complete = eachKeptMovement(db, *dates, [&](const KeptMovement& m) {
    // Rows come in day order, so each date is parsed and stored once.
    if (days.empty() || m.day != lastDay) {
      lastDay.assign(m.day);
      // Kept days are dates in their stored form.
      days.push_back(*CalendarDate::fromISOString(m.day));
      if (dimension == D::month) {
        GroupKey month;
        month.id = lastDay.substr(0, 7);
        month.token = month.id;
        // Comparing with the last key is enough, as the days of a month are adjacent. 2024-03-15
        // and 2024-03-20 share "2024-03", and the first month differs from the whole's "-".
        if (keys.back().id != month.id) keys.push_back(std::move(month));
      }
    }
    std::uint32_t key = 0;
    if (dimension == D::month) {
      key = static_cast<std::uint32_t>(keys.size() - 1);
    } else if (dimension == D::payee && m.payeeID) {
      auto payee = payees.find(*m.payeeID);
      // A movement without a payee, or whose payee has no row in the payee table, stays under key
      // 0.
      if (payee != payees.end()) key = payee->second;
    }
    auto currency = std::find(currencies.begin(), currencies.end(), m.currency);
    // Rows refer to a currency by its place, which stays valid when the list grows; the iterator
    // might not, so it is taken anew from the insert.
    if (currency == currencies.end())
      currency = currencies.insert(currencies.end(), std::string(m.currency));
    ids.append(m.transactionID);
    read.push_back({static_cast<std::uint32_t>(ids.size()),
                    static_cast<std::uint32_t>(days.size() - 1),
                    static_cast<std::uint32_t>(currency - currencies.begin()), key, m.amount});
  });
  // Ends are held in 32 bits, so ids longer in total than 4294967295 bytes would have wrapped. The
  // joined text only grows, so one check at the end covers every row.
  if (!complete || ids.size() > std::numeric_limits<std::uint32_t>::max()) return std::nullopt;
  MovementRowsWithWhole result;
  result.grouped.reserve(read.size());
  if (withWhole) result.whole.reserve(read.size());
  std::size_t idBegin = 0;
  for (const Compact& c : read) {
    const std::string_view id = std::string_view(ids).substr(idBegin, c.idEnd - idBegin);
    idBegin = c.idEnd;
    result.grouped.push_back(
        {keys[c.key], std::string(id), days[c.day], currencies[c.currency], c.amount});
    // The same rows in the same order, each under the whole's key in place of its group's.
    if (withWhole)
      result.whole.push_back(
          {keys[0], std::string(id), days[c.day], currencies[c.currency], c.amount});
  }
  return result;
}

}  // namespace coffer::detail
