// SqlReportRepository: month-end net worth (and the memo of its kept day
// sums), the biggest merchants and the outflows behind recurring payments.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <limits>
#include <map>
#include <memory>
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
#include "db/access/coffer_db_error.h"
#include "db/figures/dated_balances_internal.h"
#include "db/figures/net_worth_memo.h"
#include "db/figures/report_figures_internal.h"
#include "db/figures/sql_report_repository.h"
#include "db/kept/kept_sums_internal.h"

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
    return detail::seekOnwards(count, idAt, from, id);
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
// reads of the entries decide where the range is left. The day sums come
// through `memo`, read again only from the first day a commit touched.
template <class Each>
bool keptMonthlyMovements(Connection& db, detail::NetWorthMemo& memo,
                          const detail::NetWorthMemo::Ticket& ticket, const std::string& first,
                          const std::string& lastDay, Each each) {
  std::vector<std::string> listed;
  Statement accounts = db.prepare(kListedAccounts);
  while (accounts.step()) listed.emplace_back(accounts.textView(0));
  // Per month, then currency as stored: the listed accounts' sum.
  std::map<std::string, std::map<std::string, std::int64_t>> sums;
  std::int64_t* into = nullptr;
  std::string lastMonth, lastCurrency;
  __int128 magnitude = 0;
  bool fits = true;
  const bool kept =
      memo.each(db, ticket, listed, first, lastDay,
                [&](std::size_t, std::string_view currency, std::string_view day,
                    std::int64_t total, std::int64_t size) {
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
  const auto ticket = detail::OtherDaysMemo::ticket(database.writer());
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
    if (keptMonthlyMovements(db, *netWorthMemo_, ticket, first, lastDay, eachMonth)) {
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

}  // namespace coffer

namespace coffer::detail {

const std::vector<std::pair<std::string, std::string>>& netWorthSources() {
  static const std::vector<std::pair<std::string, std::string>> sources{{"accountDayTotal", "day"}};
  return sources;
}

bool NetWorthMemo::each(Connection& db, const Ticket& ticket,
                        const std::vector<std::string>& accounts, const std::string& fromDay,
                        const std::string& dayText, const KeptAccountDayVisit& visit) {
  std::shared_ptr<const Kept> kept;
  {
    std::lock_guard guard(lock_);
    kept = kept_;
  }
  // A read older than the kept sums, or of other days or accounts, reads
  // its own.
  if (kept && (kept->settled > ticket.settled || kept->accounts != accounts ||
               kept->fromDay != fromDay || kept->dayText != dayText))
    kept.reset();
  auto made = std::make_shared<Kept>(Kept{ticket.settled, accounts, fromDay, dayText, {}});
  auto note = [&](std::size_t account, std::string_view currency, std::string_view day,
                  std::int64_t total, std::int64_t magnitude) {
    made->visits.push_back({account, std::string(currency), std::string(day), total, magnitude});
  };
  // The snapshot holds every commit the dates are asked of here; a change
  // dated before the first day (or from the start) reads it all.
  std::optional<std::string> since;
  if (kept) since = ticket.dates->earliestSince(kept->settled);
  bool read = false;
  if (kept && since && *since <= fromDay) {
    read = eachKeptAccountDayFrom(db, accounts, fromDay, dayText, note);
  } else if (kept) {
    for (const Visit& v : kept->visits)
      if (!since || v.day < *since) made->visits.push_back(v);
    read = !since || eachKeptAccountDayBetween(db, accounts, *since, dayText, note);
    if (read && !since && db.prepare(kKeptAccountDayDoubt).step()) read = false;
  } else {
    read = eachKeptAccountDayFrom(db, accounts, fromDay, dayText, note);
  }
  {
    std::lock_guard guard(lock_);
    if (!read)
      kept_.reset();
    else if (!kept_ || kept_->settled <= ticket.settled)  // else a later read kept its sums
      kept_ = made;
  }
  if (!read) return false;
  for (const Visit& v : made->visits) visit(v.account, v.currency, v.day, v.total, v.magnitude);
  return true;
}

}  // namespace coffer::detail
