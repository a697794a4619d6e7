// SqlReportRepository: month-end net worth, the biggest merchants and the
// outflows behind recurring payments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "db/access/change_dates.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/dated_balances_internal.h"
#include "db/figures/recurrence_memo.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_report_repository.h"

namespace coffer {

namespace {

// Opening balances of the live, unarchived accounts opened by ?1.
constexpr const char* kOpeningBalances =
    "SELECT currency AS curr, SUBSTR(openingDate, 1, 7) AS month,\n"
    "  COALESCE(SUM(openingBalanceMinor), 0) AS total\n"
    "FROM account\n"
    "WHERE deletedAt IS NULL AND isArchived = 0 AND openingDate <= ?1\n"
    "GROUP BY curr, month";

// The account side of live transactions on live, unarchived accounts up to
// a day, per month: a deleted account counts neither its opening balance
// nor its movements. Each live transaction's month (SUBSTR(date, 1, 7)) is
// read up to ?1, then the account side of every entry, by account, and
// summed here: the engine's grouping sort costs more than both passes.
constexpr const char* kLiveTransactionMonths =
    "SELECT id, SUBSTR(date, 1, 7) FROM ledgerTransaction INDEXED BY idx_transaction_state\n"
    "  WHERE deletedAt IS NULL AND date <= ?1 ORDER BY id";
constexpr const char* kAccountSideEntries =
    "SELECT accountId, transactionId, currency, amountMinor\n"
    "FROM entry INDEXED BY idx_entry_accountTransaction WHERE categoryId IS NULL\n"
    "  ORDER BY accountId, transactionId";

// When the first month is late in the ledger, the same sums come from the
// other side: the account side of each listed account as a whole (its
// currencies' extremes tell whether one sum is one currency's), less the
// transactions from the first month on and those in the trash.
constexpr const char* kListedAccounts =
    "SELECT id FROM account WHERE isArchived = 0 AND deletedAt IS NULL";
constexpr const char* kAccountSide =
    "SELECT SUM(amountMinor), MIN(currency), MAX(currency), COUNT(*)\n"
    "FROM entry INDEXED BY idx_entry_accountTransaction\n"
    "WHERE accountId = ?1 AND categoryId IS NULL";
constexpr const char* kAccountSideByCurrency =
    "SELECT currency, SUM(amountMinor), COUNT(*)\n"
    "FROM entry INDEXED BY idx_entry_accountTransaction\n"
    "WHERE accountId = ?1 AND categoryId IS NULL GROUP BY currency";
// ?1 the first month's text, ?2 the last day's. The entries come from the
// transaction-side index alone; only an account of several currencies looks
// up each entry's currency (kEntryCurrency).
constexpr const char* kFromFirstMonth =
    "SELECT e.accountId, e.rowid, e.amountMinor, SUBSTR(t.date, 1, 7), t.date > ?2\n"
    "FROM ledgerTransaction t INDEXED BY idx_transaction_date\n"
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id\n"
    "WHERE t.date >= ?1 AND t.deletedAt IS NULL AND e.categoryId IS NULL";
constexpr const char* kEntryCurrency = "SELECT currency FROM entry WHERE rowid = ?1";
constexpr const char* kTrashed =
    "SELECT e.accountId, e.rowid, e.amountMinor\n"
    "FROM ledgerTransaction t INDEXED BY idx_transaction_trashed\n"
    "CROSS JOIN entry e INDEXED BY idx_entry_transactionSide ON e.transactionId = t.id\n"
    "WHERE t.deletedAt IS NOT NULL AND e.categoryId IS NULL";

// Categorised entries of live transactions in ?2...?3 (refunds on their
// purchase's date) outside valuation categories, with their payee.
std::string merchantSQL(std::string_view select, std::string_view group) {
  std::string sql(select);
  sql.append("FROM (").append(detail::kPurchaseDatedTransactions).append(") x\n");
  sql.append(
      "JOIN ledgerTransaction t ON t.id = x.tid\n"
      "JOIN entry e ON e.transactionId = x.tid\n"
      "LEFT JOIN payee p ON p.id = t.payeeId\n"
      "WHERE e.categoryId IS NOT NULL\n"
      "  AND e.categoryId NOT IN (SELECT id FROM category WHERE kind = 'valuation')\n");
  sql.append(group);
  return sql;
}

// ?1 base code, ?2 and ?3 the range.
constexpr std::string_view kMerchantSums =
    "SELECT p.id AS payeeId, COALESCE(p.name, '') AS name, e.currency AS curr,\n"
    "  CASE WHEN e.currency = ?1 THEN '' ELSE x.day END AS rateBucket,\n"
    "  SUM(e.amountMinor) AS total\n";
constexpr std::string_view kMerchantCounts =
    "SELECT COALESCE(p.id, '-') AS merchantKey, COUNT(DISTINCT x.tid) AS transactionCount\n";

// Led by the transactions of the range: the account side of every entry is
// far more rows than a few months of transactions.
constexpr const char* kOutflows =
    "SELECT t.id AS transactionId, t.payeeId AS payeeId, t.date AS date,\n"
    "  e.accountId AS accountId, e.amountMinor AS amountMinor, e.currency AS curr,\n"
    "  (SELECT MIN(c.categoryId) FROM entry c\n"
    "    WHERE c.transactionId = t.id AND c.categoryId >= '') AS categoryId\n"
    "FROM ledgerTransaction t\n"
    "CROSS JOIN entry e ON e.transactionId = t.id\n"
    "WHERE e.categoryId IS NULL AND e.amountMinor < 0 AND t.payeeId IS NOT NULL\n"
    "  AND t.deletedAt IS NULL AND t.date >= ?1 AND t.date <= ?2\n"
    "ORDER BY t.date, t.id";

// The merged read of the same rows: a seek into an entry index costs about
// ten steps of a pass over it, so for long windows every account-side
// outflow and every categorised entry are read once, in transaction id
// order, and met with the window's transactions here.

// The live transactions with a payee in [?1, ?2] by date (the ids of a day
// are put in order here: the engine's sort of them costs more).
constexpr const char* kOutflowTransactions =
    "SELECT id, payeeId, date FROM ledgerTransaction INDEXED BY idx_transaction_date\n"
    "WHERE payeeId IS NOT NULL AND deletedAt IS NULL AND date >= ?1 AND date <= ?2\n"
    "ORDER BY date";
// Entry rows whose transaction id is text (below every blob: the column's
// affinity leaves no other kind), by account, then transaction id.
constexpr const char* kAccountOutflows =
    "SELECT transactionId, accountId, amountMinor, currency\n"
    "FROM entry INDEXED BY idx_entry_accountTransaction\n"
    "WHERE categoryId IS NULL AND amountMinor < 0 AND transactionId < x''\n"
    "ORDER BY accountId, transactionId";
// A transaction's rows together, its smallest category first.
constexpr const char* kCategorisedEntries =
    "SELECT transactionId, categoryId FROM entry INDEXED BY idx_entry_transactionCategory\n"
    "WHERE categoryId >= '' AND transactionId < x'' ORDER BY transactionId, categoryId";
// The outflows of one transaction in the order kOutflows meets them.
constexpr const char* kOutflowsOfTransaction =
    "SELECT accountId, amountMinor, currency FROM entry INDEXED BY idx_entry_transactionSide\n"
    "WHERE transactionId = ?1 AND categoryId IS NULL AND amountMinor < 0";

// From this many days on (about 21 months) a window's outflows are read
// merged: the merged read costs about the same whatever the window, the read
// by date grows with it.
constexpr std::int64_t kDaysOutflowsByDate = 640;

// An outflow as read, decoded; a field that does not parse is reported only
// when its row is reached, in the order the checks have always run.
struct Outflow {
  std::optional<Uuid> transaction;
  std::optional<Uuid> payee;
  std::optional<CalendarDate> date;
  std::optional<Uuid> account;
  std::int64_t amountMinor;
  CurrencyCode currency;
  std::optional<Uuid> category;
  std::string transactionText;
};

// The stored bytes of a text column, as `textView` gives them but without
// the copy the engine makes to end a text read from an index with a nul.
std::string_view storedBytes(const Statement& rows, int column) {
  const void* bytes = sqlite3_column_blob(rows.handle(), column);
  if (bytes == nullptr) return {};
  return {static_cast<const char*>(bytes),
          static_cast<std::size_t>(sqlite3_column_bytes(rows.handle(), column))};
}

// An outflow as a row of (transaction, payee, day, account, amount,
// currency, category) gives it, without its id text.
Outflow outflowOf(Statement& rows) {
  return Outflow{Uuid::parse(storedBytes(rows, 0)),
                 Uuid::parse(storedBytes(rows, 1)),
                 CalendarDate::fromISOString(storedBytes(rows, 2)),
                 Uuid::parse(storedBytes(rows, 3)),
                 rows.int64(4),
                 CurrencyCode(storedBytes(rows, 5)),
                 rows.isNull(6) ? std::nullopt : Uuid::parse(storedBytes(rows, 6)),
                 {}};
}

// The first of `count` ascending ids (`idAt(i)`) from `from` on that is not
// below `id`, found by steps that double, then halves: rows that come by id
// start each search where the last one ended.
template <class IdAt>
std::size_t seekOnwards(std::size_t count, const IdAt& idAt, std::size_t from,
                        std::string_view id) {
  std::size_t low = from, high = from, step = 1;
  while (high < count && idAt(high) < id) {
    low = high + 1;
    high += step;
    step *= 2;
  }
  high = std::min(high, count);
  while (low < high) {
    const std::size_t middle = low + (high - low) / 2;
    if (idAt(middle) < id)
      low = middle + 1;
    else
      high = middle;
  }
  return low;
}

// The rows of kOutflows, decoded.
std::vector<Outflow> outflowsByDate(Connection& db, const CalendarDate& from,
                                    const CalendarDate& to) {
  std::vector<Outflow> outflows;
  Statement rows = db.prepare(kOutflows);
  rows.bind(1, from.isoString()).bind(2, to.isoString());
  while (rows.step()) {
    const std::string_view transactionText = rows.textView(0);
    Outflow row = outflowOf(rows);
    // The text is kept only for an error about the row.
    if (!row.transaction || !row.payee || !row.date || !row.account)
      row.transactionText = transactionText;
    outflows.push_back(std::move(row));
  }
  return outflows;
}

// Whether a column's value is text.
bool isText(const Statement& rows, int column) {
  return sqlite3_column_type(rows.handle(), column) == SQLITE_TEXT;
}

// The same rows, merged; none when a window transaction's id or date is not
// text (the join's equality and the order are then not those of bytes).
std::optional<std::vector<Outflow>> outflowsMerged(Connection& db, const CalendarDate& from,
                                                   const CalendarDate& to) {
  struct Transaction {
    std::string id;
    std::string day;
    std::optional<Uuid> transaction;
    std::optional<Uuid> payee;
    std::optional<CalendarDate> date;
    std::optional<std::string> category;
    std::size_t outflows = 0;
  };
  std::vector<Transaction> window;
  {
    Statement rows = db.prepare(kOutflowTransactions);
    rows.bind(1, from.isoString()).bind(2, to.isoString());
    while (rows.step()) {
      if (!isText(rows, 0) || !isText(rows, 2)) return std::nullopt;
      const std::string_view id = rows.textView(0), day = rows.textView(2);
      window.push_back({std::string(id), std::string(day), Uuid::parse(id),
                        Uuid::parse(rows.textView(1)), CalendarDate::fromISOString(day)});
    }
  }
  if (window.empty()) return std::vector<Outflow>{};
  for (auto first = window.begin(); first != window.end();) {
    auto last = std::find_if(first, window.end(),
                             [&](const Transaction& t) { return t.day != first->day; });
    std::sort(first, last, [](const Transaction& a, const Transaction& b) { return a.id < b.id; });
    first = last;
  }

  // The window's ids in byte order, one after another in `ids`, where the
  // k-th ends at `ends[k]` and is window transaction `positions[k]`; met with
  // entry rows that come by transaction id.
  std::vector<std::pair<std::string_view, std::size_t>> sorted;
  sorted.reserve(window.size());
  for (std::size_t i = 0; i < window.size(); ++i) sorted.emplace_back(window[i].id, i);
  std::sort(sorted.begin(), sorted.end());
  std::string ids;
  std::vector<std::size_t> ends, positions;
  for (const auto& [id, position] : sorted) {
    ids.append(id);
    ends.push_back(ids.size());
    positions.push_back(position);
  }
  const std::size_t count = positions.size();
  auto idAt = [&](std::size_t k) {
    const std::size_t begin = k == 0 ? 0 : ends[k - 1];
    return std::string_view(ids).substr(begin, ends[k] - begin);
  };
  // The window transaction of id `id`, searched from `at` on; none is `count`.
  // Every id before `at` is below the last one sought: from there on when
  // `id` is above them all, else from the start.
  auto find = [&](std::size_t& at, std::string_view id) {
    if (at > 0 && !(idAt(at - 1) < id)) at = 0;
    at = seekOnwards(count, idAt, at, id);
    return at < count && idAt(at) == id ? positions[at] : count;
  };

  struct Side {
    std::size_t at;
    std::optional<Uuid> account;
    std::int64_t amountMinor;
    CurrencyCode currency;
  };
  std::vector<Side> sides;
  {
    Statement rows = db.prepare(kAccountOutflows);
    std::size_t at = 0;
    while (rows.step()) {
      const std::size_t found = find(at, storedBytes(rows, 0));
      if (found == count) continue;
      ++window[found].outflows;
      sides.push_back(
          {found, Uuid::parse(rows.textView(1)), rows.int64(2), CurrencyCode(rows.textView(3))});
    }
  }
  {
    Statement rows = db.prepare(kCategorisedEntries);
    std::size_t at = 0;
    while (rows.step()) {
      const std::size_t found = find(at, storedBytes(rows, 0));
      if (found != count && !window[found].category)
        window[found].category = std::string(rows.textView(1));
    }
  }

  // By window transaction; one with several outflows reads them again in
  // the order of kOutflows.
  std::stable_sort(sides.begin(), sides.end(),
                   [](const Side& a, const Side& b) { return a.at < b.at; });
  std::vector<Outflow> outflows;
  outflows.reserve(sides.size());
  std::optional<Statement> several;
  for (std::size_t i = 0; i < sides.size();) {
    const Transaction& t = window[sides[i].at];
    const std::optional<Uuid> category =
        t.category ? Uuid::parse(*t.category) : std::optional<Uuid>();
    auto add = [&](std::optional<Uuid> account, std::int64_t amountMinor, CurrencyCode currency) {
      Outflow row{t.transaction,       t.payee,  t.date, std::move(account), amountMinor,
                  std::move(currency), category, {}};
      if (!row.transaction || !row.payee || !row.date || !row.account) row.transactionText = t.id;
      outflows.push_back(std::move(row));
    };
    if (t.outflows == 1) {
      add(std::move(sides[i].account), sides[i].amountMinor, std::move(sides[i].currency));
    } else {
      if (!several) several.emplace(db.prepare(kOutflowsOfTransaction));
      several->reset();
      several->bind(1, t.id);
      while (several->step())
        add(Uuid::parse(several->textView(0)), several->int64(1),
            CurrencyCode(several->textView(2)));
    }
    i += t.outflows;
  }
  return outflows;
}

// The same rows as kept by the schema's triggers, in the order of kOutflows:
// by day and transaction id, then as its entry index has them.
constexpr const char* kStoredOutflows =
    "SELECT transactionId, payeeId, day, accountId, amountMinor, currency, categoryId\n"
    "FROM payeeOutflow INDEXED BY idx_payeeOutflow_day WHERE day >= ?1 AND day <= ?2\n"
    "ORDER BY day, transactionId, accountId, amountMinor, entryRowid";

// The same rows, from the kept outflows; none when a row would not decode
// (the other reads then report it as they always have) or an id, a day or an
// amount is not stored as text or integer.
std::optional<std::vector<Outflow>> outflowsStored(Connection& db, const std::string& first,
                                                   const std::string& last) {
  std::vector<Outflow> outflows;
  Statement rows = db.prepare(kStoredOutflows);
  rows.bind(1, first).bind(2, last);
  while (rows.step()) {
    if (!isText(rows, 0) || !isText(rows, 2) ||
        sqlite3_column_type(rows.handle(), 4) != SQLITE_INTEGER)
      return std::nullopt;
    Outflow row = outflowOf(rows);
    if (!row.transaction || !row.payee || !row.date || !row.account) return std::nullopt;
    outflows.push_back(std::move(row));
  }
  return outflows;
}

void reportNetWorthAddChecked(std::int64_t& total, std::int64_t amount) {
  auto sum = checkedAdd(total, amount);
  if (!sum) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(total)});
  total = *sum;
}

// Per month text, per upper-cased currency code: a signed sum.
using MonthlySums = std::map<std::string, std::map<std::string, std::int64_t>>;

void addWide(std::int64_t& total, __int128 amount) {
  if (!fitsInt64(amount)) throw MoneyError(MoneyError::AmountOutOfBounds{decimalText(amount)});
  reportNetWorthAddChecked(total, static_cast<std::int64_t>(amount));
}

// Calls `each(month, currency as stored, sum)` for the account side of the
// live transactions on live, unarchived accounts dated up to `lastDay`, one
// call per month and currency, by month, then currency. A sum beyond the
// 64-bit range fails as the engine's own sum does.
template <class Each>
void eachMonthlyMovement(Connection& db, const std::string& lastDay, Each each) {
  // The transactions by id: their ids one after another in `ids`, where
  // each one's text ends at `ends[i]`, and the index of their month.
  std::vector<std::string> months;
  std::string ids;
  std::vector<std::size_t> ends;
  std::vector<std::size_t> monthOf;
  {
    detail::ByText<std::size_t> monthIndex;
    Statement transactions = db.prepare(kLiveTransactionMonths);
    transactions.bind(1, lastDay);
    while (transactions.step()) {
      const std::string_view month = transactions.textView(1);
      auto found = monthIndex.find(month);
      if (found == monthIndex.end()) {
        found = monthIndex.emplace(month, months.size()).first;
        months.emplace_back(month);
      }
      ids.append(transactions.textView(0));
      ends.push_back(ids.size());
      monthOf.push_back(found->second);
    }
  }
  const std::size_t count = ends.size();
  auto idAt = [&](std::size_t i) {
    const std::size_t begin = i == 0 ? 0 : ends[i - 1];
    return std::string_view(ids).substr(begin, ends[i] - begin);
  };
  // An account's entries come by transaction, so each search starts where
  // the last one ended.
  auto seek = [&](std::size_t from, std::string_view id) {
    return seekOnwards(count, idAt, from, id);
  };

  std::unordered_set<std::string> listed;
  Statement accounts = db.prepare(kListedAccounts);
  while (accounts.step()) listed.emplace(accounts.textView(0));

  // Per currency as stored, a sum per month, and whether it has one.
  struct Sums {
    std::string currency;
    std::vector<std::int64_t> totals;
    std::vector<bool> present;
  };
  std::vector<Sums> sums;
  Sums* current = nullptr;
  // The entries come by account, then transaction: each account is looked
  // up once, and its transactions are sought onwards from the last one.
  std::optional<std::string> account;
  bool accountListed = false;
  std::size_t at = 0;
  Statement entries = db.prepare(kAccountSideEntries);
  while (entries.step()) {
    if (const std::string_view id = entries.textView(0); !account || *account != id) {
      account.emplace(id);
      accountListed = listed.count(*account) != 0;
      at = 0;
    }
    if (!accountListed) continue;
    const std::string_view transaction = entries.textView(1);
    at = seek(at, transaction);
    if (at == count || idAt(at) != transaction) continue;
    const std::size_t month = monthOf[at];
    const std::string_view currency = entries.textView(2);
    if (!current || current->currency != currency) {
      current = nullptr;
      for (Sums& s : sums)
        if (s.currency == currency) current = &s;
      if (!current) {
        sums.push_back({std::string(currency), std::vector<std::int64_t>(months.size()),
                        std::vector<bool>(months.size())});
        current = &sums.back();
      }
    }
    detail::addToSum(current->totals[month], entries.int64(3));
    current->present[month] = true;
  }

  std::vector<std::size_t> monthOrder(months.size());
  for (std::size_t i = 0; i < months.size(); ++i) monthOrder[i] = i;
  std::sort(monthOrder.begin(), monthOrder.end(),
            [&](std::size_t a, std::size_t b) { return months[a] < months[b]; });
  std::sort(sums.begin(), sums.end(),
            [](const Sums& a, const Sums& b) { return a.currency < b.currency; });
  for (std::size_t m : monthOrder)
    for (const Sums& s : sums)
      if (s.present[m]) each(months[m], s.currency, s.totals[m]);
}

// What eachMonthlyMovement gives, summed from the other side: into `running` the
// months before `first`, into `movements` the others up to `lastDay`.
// `code` upper-cases a stored currency and notes it for the rates; it meets
// exactly the currencies eachMonthlyMovement has sums of.
template <class Code>
void takeBackMovements(Connection& db, const std::string& first, const std::string& lastDay,
                       Code code, std::map<std::string, std::int64_t>& running,
                       MonthlySums& movements) {
  auto upper = [](std::string_view stored) { return CurrencyCode(stored).code(); };
  // Per listed account: its one currency, when all its entries share it.
  std::unordered_map<std::string, std::optional<std::string>> listed;
  Statement accounts = db.prepare(kListedAccounts);
  while (accounts.step()) listed.emplace(accounts.textView(0), std::nullopt);

  // Per currency, what is left and of how many entries.
  struct Left {
    __int128 sum = 0;
    std::int64_t count = 0;
  };
  std::map<std::string, Left> left;
  auto take = [&](const std::string& currency, std::int64_t amount) {
    Left& l = left[currency];
    l.sum -= amount;
    --l.count;
  };
  Statement whole = db.prepare(kAccountSide);
  Statement byCurrency = db.prepare(kAccountSideByCurrency);
  for (auto& [account, single] : listed) {
    whole.bind(1, account);
    if (whole.step() && !whole.isNull(0)) {
      if (whole.textView(1) == whole.textView(2) &&
          sqlite3_column_type(whole.handle(), 1) == sqlite3_column_type(whole.handle(), 2)) {
        single = upper(whole.textView(1));
        Left& l = left[*single];
        l.sum += whole.int64(0);
        l.count += whole.int64(3);
      } else {
        byCurrency.bind(1, account);
        while (byCurrency.step()) {
          Left& l = left[upper(byCurrency.textView(0))];
          l.sum += byCurrency.int64(1);
          l.count += byCurrency.int64(2);
        }
        byCurrency.reset();
      }
    }
    whole.reset();
  }

  // A transaction's entries mostly share one account: it is looked up
  // again only when it changes.
  std::string lastAccount;
  bool looked = false;
  const std::optional<std::string>* accountCurrency = nullptr;
  bool isListed = false;
  Statement entryCurrency = db.prepare(kEntryCurrency);
  auto currencyOf = [&](const Statement& row) -> std::optional<std::string> {
    std::string_view account = row.textView(0);
    if (!looked || account != lastAccount) {
      looked = true;
      lastAccount.assign(account);
      auto found = listed.find(lastAccount);
      isListed = found != listed.end();
      accountCurrency = isListed ? &found->second : nullptr;
    }
    if (!isListed) return std::nullopt;
    if (*accountCurrency) return **accountCurrency;
    entryCurrency.bind(1, row.int64(1));
    std::string currency = entryCurrency.step() ? upper(entryCurrency.textView(0)) : std::string();
    entryCurrency.reset();
    return currency;
  };

  std::map<std::string, std::map<std::string, __int128>> moved;
  Statement later = db.prepare(kFromFirstMonth);
  later.bind(1, first).bind(2, lastDay);
  while (later.step()) {
    std::optional<std::string> currency = currencyOf(later);
    if (!currency) continue;
    const std::int64_t amount = later.int64(2);
    const bool afterLastDay = later.int64(4) != 0;
    std::string_view month = later.textView(3);
    if (!afterLastDay && month < first) continue;  // stays in the running balance
    take(*currency, amount);
    if (!afterLastDay) moved[std::string(month)][*currency] += amount;
  }
  Statement trashed = db.prepare(kTrashed);
  while (trashed.step())
    if (std::optional<std::string> currency = currencyOf(trashed))
      take(*currency, trashed.int64(2));

  for (const auto& [currency, l] : left) {
    if (l.count <= 0) continue;
    addWide(running[code(currency)], l.sum);
  }
  for (const auto& [month, sums] : moved)
    for (const auto& [currency, total] : sums) addWide(movements[month][code(currency)], total);
}

// What eachMonthlyMovement gives for the days up to `lastDay`, in its order,
// from the sums the schema's triggers keep per account and day, those of the
// months before `first` added up by the engine into one sum per currency
// given with an empty month (any month before `first` adds the same); false, with
// nothing given, when they cannot be trusted or when the listed accounts'
// sums could leave the 64-bit range in some order of adding, where the
// reads of the entries decide where the range is left.
template <class Each>
bool keptMonthlyMovements(Connection& db, const std::string& first, const std::string& lastDay,
                          Each each) {
  std::vector<std::string> listed;
  Statement accounts = db.prepare(kListedAccounts);
  while (accounts.step()) listed.emplace_back(accounts.textView(0));
  // Per month, then currency as stored: the listed accounts' sum.
  std::map<std::string, std::map<std::string, std::int64_t>> sums;
  std::int64_t* into = nullptr;
  std::string lastMonth, lastCurrency;
  __int128 magnitude = 0;
  bool fits = true;
  const bool kept = detail::eachKeptAccountDayFrom(
      db, listed, first, lastDay,
      [&](std::size_t, std::string_view currency, std::string_view day, std::int64_t total,
          std::int64_t size) {
        magnitude += size;
        if (magnitude > std::numeric_limits<std::int64_t>::max()) fits = false;
        if (!fits) return;
        const std::string_view month = day.substr(0, 7);
        if (into == nullptr || month != lastMonth || currency != lastCurrency) {
          lastMonth.assign(month);
          lastCurrency.assign(currency);
          into = &sums[lastMonth][lastCurrency];
        }
        *into += total;
      });
  if (!kept || !fits) return false;
  for (const auto& [month, byCurrency] : sums)
    for (const auto& [currency, total] : byCurrency) each(month, currency, total);
  return true;
}

}  // namespace

AggregateOutcome<std::vector<NetWorthPoint>> SqlReportRepository::netWorthHistory(
    const std::vector<YearMonth>& months, const CurrencyCode& base) {
  if (months.empty()) return {};
  for (std::size_t i = 1; i < months.size(); ++i)
    if (months[i] != months[i - 1].next())
      throw std::invalid_argument("net worth months must be ascending and without gaps");

  const std::string first = months.front().isoString();
  return database.writer().read([&](Connection& db) {
    // By currency code, so that the balances are converted in that order.
    std::map<std::string, std::int64_t> running;
    MonthlySums openings, movements;
    CurrencyRollup::Reach reach;
    auto codeOf = [&](std::string_view stored) {
      CurrencyCode currency(stored);
      if (currency != base) {
        reach.include(currency, months.front().lastDay());
        reach.include(currency, months.back().lastDay());
      }
      return currency.code();
    };
    auto code = [&](const Statement& row, int column) { return codeOf(row.textView(column)); };

    Statement opened = db.prepare(kOpeningBalances);
    opened.bind(1, months.back().lastDay().isoString());
    while (opened.step()) {
      std::string currency = code(opened, 0);
      std::string month(opened.textView(1));
      if (month < first)
        reportNetWorthAddChecked(running[currency], opened.int64(2));
      else
        reportNetWorthAddChecked(openings[month][currency], opened.int64(2));
    }

    // Codes that differ only in letter case add up.
    const std::string lastDay = months.back().lastDay().isoString();
    auto eachMonth = [&](const std::string& month, std::string_view stored, std::int64_t total) {
      std::string currency = codeOf(stored);
      if (month < first)
        reportNetWorthAddChecked(running[currency], total);
      else
        reportNetWorthAddChecked(movements[month][currency], total);
    };
    if (keptMonthlyMovements(db, first, lastDay, eachMonth)) {
      // The kept day sums gave them.
    } else if (detail::inLaterHalf(db, months.front().firstDay())) {
      takeBackMovements(db, first, lastDay, codeOf, running, movements);
    } else {
      eachMonthlyMovement(db, lastDay, eachMonth);
    }

    const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
    AggregateOutcome<std::vector<NetWorthPoint>> outcome;
    outcome.value.reserve(months.size());
    for (const YearMonth& month : months) {
      const std::string text = month.isoString();
      for (const MonthlySums* sums : {&openings, &movements}) {
        auto found = sums->find(text);
        if (found == sums->end()) continue;
        for (const auto& [currency, total] : found->second)
          reportNetWorthAddChecked(running[currency], total);
      }
      CurrencyRollup::Accumulator total;
      for (const auto& [currency, balance] : running)
        if (balance != 0)
          rollup.add(Money(balance, CurrencyCode(currency)), month.lastDay(), total);
      detail::mergeUnconvertible(total.unconvertible, outcome.unconvertible);
      outcome.value.push_back(NetWorthPoint{.month = month,
                                            .total = rollup.total(total),
                                            .unconvertible = std::move(total.unconvertible)});
    }
    return outcome;
  });
}

void detail::MerchantBuckets::add(const std::optional<std::string_view>& payeeID,
                                  std::string_view name, std::string_view currency,
                                  std::string_view bucket, std::int64_t total, BucketedSums& sums,
                                  std::size_t firstGroup) {
  std::string key = payeeID ? std::string(*payeeID) : "-";
  auto [found, fresh] = index_.try_emplace(key, buckets_.size());
  if (fresh) buckets_.push_back({std::string(name), payeeID ? Uuid::parse(key) : std::nullopt});
  sums.add(firstGroup + found->second, currency, bucket, total);
}

void detail::MerchantBuckets::count(std::string_view key, std::int64_t transactions) {
  counts_[std::string(key)] = transactions;
}

AggregateOutcome<std::vector<MerchantSpend>> detail::MerchantBuckets::outcome(
    const CurrencyRollup::Accumulator* totals, const CurrencyCode& base, std::size_t limit) {
  AggregateOutcome<std::vector<MerchantSpend>> outcome;
  for (std::size_t i = 0; i < buckets_.size(); ++i) {
    detail::mergeUnconvertible(totals[i].unconvertible, outcome.unconvertible);
    if (totals[i].minorUnits <= 0) continue;
    auto count = counts_.find(buckets_[i].payeeID ? buckets_[i].payeeID->uuidString() : "-");
    outcome.value.push_back(
        MerchantSpend{.payeeID = buckets_[i].payeeID,
                      .name = std::move(buckets_[i].name),
                      .total = Money(totals[i].minorUnits, base),
                      .transactionCount = count == counts_.end() ? 0 : count->second});
  }
  std::sort(outcome.value.begin(), outcome.value.end(),
            [](const MerchantSpend& a, const MerchantSpend& b) {
              if (a.total.minorUnits != b.total.minorUnits)
                return a.total.minorUnits > b.total.minorUnits;
              return a.name < b.name;
            });
  if (outcome.value.size() > limit)
    outcome.value.erase(outcome.value.begin() + static_cast<std::ptrdiff_t>(limit),
                        outcome.value.end());
  return outcome;
}

AggregateOutcome<std::vector<MerchantSpend>> SqlReportRepository::topMerchants(
    const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base, std::size_t limit) {
  return database.writer().read([&](Connection& db) {
    detail::MerchantBuckets merchants;
    detail::BucketedSums sums(base, "payee");

    Statement rows =
        db.prepare(merchantSQL(kMerchantSums, "GROUP BY p.id, name, curr, rateBucket"));
    rows.bind(1, base.code()).bind(2, from.isoString()).bind(3, to.isoString());
    while (rows.step())
      merchants.add(rows.isNull(0) ? std::nullopt : std::optional(rows.textView(0)),
                    rows.textView(1), rows.textView(2), rows.textView(3), rows.int64(4), sums, 0);

    Statement counted = db.prepare(merchantSQL(kMerchantCounts, "GROUP BY merchantKey"));
    counted.bind(2, from.isoString()).bind(3, to.isoString());
    while (counted.step())
      if (!counted.isNull(1)) merchants.count(counted.textView(0), counted.int64(1));

    const std::vector<CurrencyRollup::Accumulator> totals = sums.fold(db, merchants.size());
    return merchants.outcome(totals.data(), base, limit);
  });
}

detail::OutflowsRead detail::outflowsReadFor(const CalendarDate& from, const CalendarDate& to) {
  return from.days(to) < kDaysOutflowsByDate ? OutflowsRead::byDate : OutflowsRead::merged;
}

namespace {

// The outflows read as `read` says; the kept outflows fall back to the read
// the window's length takes.
std::vector<Outflow> outflowsRead(Connection& db, const CalendarDate& from, const CalendarDate& to,
                                  detail::OutflowsRead read) {
  if (read == detail::OutflowsRead::stored) {
    if (std::optional<std::vector<Outflow>> kept =
            outflowsStored(db, from.isoString(), to.isoString()))
      return std::move(*kept);
    read = detail::outflowsReadFor(from, to);
  }
  if (read == detail::OutflowsRead::merged)
    if (std::optional<std::vector<Outflow>> merged = outflowsMerged(db, from, to))
      return std::move(*merged);
  return outflowsByDate(db, from, to);
}

}  // namespace

namespace {

// The observations of `outflows`, converted into `base` with the rates they
// need, loaded on `db`. CorruptRow for a field that does not read, in the
// outflows' order.
detail::ObservedOutflows observedOutflows(Connection& db, const std::vector<Outflow>& outflows,
                                          const CurrencyCode& base) {
  CurrencyRollup::Reach reach;
  for (const Outflow& row : outflows)
    if (row.date && row.currency != base) reach.include(row.currency, *row.date);
  const CurrencyRollup rollup = CurrencyRollup::load(db, base, reach);
  detail::ObservedOutflows observed;
  observed.observations.reserve(outflows.size());
  for (const Outflow& row : outflows) {
    auto corrupt = [&](const char* table, const char* field) {
      return CofferDBError(CofferDBError::CorruptRow{table, row.transactionText, field});
    };
    if (!row.date) throw corrupt("ledgerTransaction", "date");
    auto size = checkedNegate(row.amountMinor);
    if (!size) throw MoneyError(MoneyError::AmountOutOfBounds{std::to_string(row.amountMinor)});
    auto amount = rollup.rates().converted(Money(*size, row.currency), *row.date);
    if (!amount) {
      observed.unconverted.emplace_back(*row.date, row.currency);
      continue;
    }
    if (!row.transaction) throw corrupt("ledgerTransaction", "id");
    if (!row.payee) throw corrupt("ledgerTransaction", "payeeId");
    if (!row.account) throw corrupt("entry", "accountId");
    observed.observations.push_back(RecurrenceObservation{.transactionID = *row.transaction,
                                                          .payeeID = *row.payee,
                                                          .accountID = *row.account,
                                                          .categoryID = row.category,
                                                          .date = *row.date,
                                                          .amount = *amount});
  }
  return observed;
}

AggregateOutcome<std::vector<RecurrenceObservation>> outcomeOf(detail::ObservedOutflows observed) {
  AggregateOutcome<std::vector<RecurrenceObservation>> outcome;
  outcome.value = std::move(observed.observations);
  for (const auto& [day, currency] : observed.unconverted) outcome.unconvertible.insert(currency);
  return outcome;
}

}  // namespace

AggregateOutcome<std::vector<RecurrenceObservation>> detail::recurrenceObservations(
    Connection& db, const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base,
    OutflowsRead read) {
  return outcomeOf(observedOutflows(db, outflowsRead(db, from, to, read), base));
}

AggregateOutcome<std::vector<RecurrenceObservation>> SqlReportRepository::recurrenceObservations(
    const CalendarDate& from, const CalendarDate& to, const CurrencyCode& base) {
  return recurrenceMemo_->read(database.writer(), from, to, base);
}

namespace detail {

const std::vector<std::pair<std::string, std::string>>& recurrenceSources() {
  // The kept outflows by day, and the rates and currencies every conversion
  // depends on.
  static const std::vector<std::pair<std::string, std::string>> sources{
      {"payeeOutflow", "day"}, {"exchangeRate", ""}, {"customCurrency", ""}};
  return sources;
}

AggregateOutcome<std::vector<RecurrenceObservation>> RecurrenceMemo::read(
    DatabasePool& pool, const CalendarDate& from, const CalendarDate& to,
    const CurrencyCode& base) {
  const ChangeDates& dates = pool.changeDates();
  // Every commit counted here shows to the read below.
  const std::uint64_t settled = dates.settled();
  std::shared_ptr<const Kept> kept;
  {
    std::lock_guard guard(lock_);
    kept = kept_;
  }
  auto keep = [&](std::shared_ptr<const Kept> made) {
    std::lock_guard guard(lock_);
    kept_ = std::move(made);
  };
  // Whether the observations came from the kept outflows alone, so that
  // their changes are dated.
  bool keepable = false;
  ObservedOutflows observed;
  try {
    observed = pool.read([&](Connection& db) -> ObservedOutflows {
      const std::string first = from.isoString(), last = to.isoString();
      if (kept && kept->base == base && kept->from == from && kept->to == to) {
        // The snapshot holds every commit the dates are asked of here.
        const std::optional<std::string> since = dates.earliestSince(kept->settled);
        if (!since) {
          keepable = true;
          return kept->observed;
        }
        // The days before the first one changed stay as kept; the rest are
        // read again. A change dated before the window (or from the start)
        // reads it all.
        if (*since > first) {
          if (std::optional<std::vector<Outflow>> fresh = outflowsStored(db, *since, last)) {
            ObservedOutflows joined;
            auto before = [&](const CalendarDate& day) { return day.isoString() < *since; };
            for (const RecurrenceObservation& o : kept->observed.observations)
              if (before(o.date)) joined.observations.push_back(o);
            for (const auto& skipped : kept->observed.unconverted)
              if (before(skipped.first)) joined.unconverted.push_back(skipped);
            ObservedOutflows read = observedOutflows(db, *fresh, base);
            joined.observations.insert(joined.observations.end(),
                                       std::make_move_iterator(read.observations.begin()),
                                       std::make_move_iterator(read.observations.end()));
            joined.unconverted.insert(joined.unconverted.end(), read.unconverted.begin(),
                                      read.unconverted.end());
            keepable = true;
            return joined;
          }
        }
      }
      std::optional<std::vector<Outflow>> stored = outflowsStored(db, first, last);
      keepable = stored.has_value();
      if (!stored)
        return observedOutflows(db, outflowsRead(db, from, to, OutflowsRead::stored), base);
      return observedOutflows(db, *stored, base);
    });
  } catch (...) {
    keep(nullptr);
    throw;
  }
  if (!keepable) {
    keep(nullptr);
    return outcomeOf(std::move(observed));
  }
  auto made = std::make_shared<const Kept>(Kept{settled, base, from, to, observed});
  keep(std::move(made));
  return outcomeOf(std::move(observed));
}

}  // namespace detail

}  // namespace coffer
