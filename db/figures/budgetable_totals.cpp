// The money the budgetable accounts hold, in one currency or converted into
// a base currency.
//
// Each operation reads the type catalogue, the balances and (for the
// converted total) the rates and movements in one read, so they all describe
// the same moment.
#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/money/money.h"
#include "core/support/checked_int.h"
#include "core/support/hashing.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/currency_rollup.h"
#include "db/figures/row_values_internal.h"
#include "db/repositories/kept_sums_internal.h"
#include "db/repositories/sql_account_repository.h"
#include "db/repositories/sql_account_repository_internal.h"
#include "db/repositories/sql_account_type_repository.h"
#include "db/repositories/sql_account_type_repository_internal.h"

namespace coffer {

namespace {

// The live account-side entries of some accounts with their days; summed
// per currency and day here, which costs far less than the engine's sort.
// Each account's entries come by transaction, so the look-ups of their
// transactions walk the transaction index in its order.
constexpr const char* kMovementsHead =
    "SELECT e.currency, t.date, e.amountMinor "
    "FROM entry e INDEXED BY idx_entry_accountTransaction "
    "JOIN ledgerTransaction t ON t.id = e.transactionId "
    "WHERE e.accountId IN (";
constexpr const char* kMovementsTail = ") AND e.categoryId IS NULL AND t.deletedAt IS NULL";

void addChecked(std::int64_t& total, std::int64_t amount) {
  auto sum = checkedAdd(total, amount);
  if (!sum)
    throw MoneyError(MoneyError::AmountOutOfBounds{
        decimalText(static_cast<__int128>(total) + static_cast<__int128>(amount))});
  total = *sum;
}

// One currency's movements on one day: the index of the currency's stored
// text among those met, and the day's stored text, packed in place when it
// is short (a stored date has 10 bytes), else kept whole.
struct DayKey {
  static constexpr std::size_t kPacked = 16;
  std::size_t currency = 0;
  std::size_t length = 0;
  std::array<char, kPacked> packed{};
  std::string whole;

  void assign(std::string_view day) {
    length = day.size();
    if (length <= kPacked) {
      packed.fill('\0');
      std::copy(day.begin(), day.end(), packed.begin());
      whole.clear();
    } else {
      whole.assign(day);
    }
  }
  std::string_view day() const {
    return length <= kPacked ? std::string_view(packed.data(), length) : std::string_view(whole);
  }
  friend bool operator==(const DayKey&, const DayKey&) = default;
};
struct DayKeyHash {
  std::size_t operator()(const DayKey& key) const noexcept {
    if (key.length > DayKey::kPacked) return hashing::of(key.currency, key.whole);
    std::uint64_t high, low;
    std::memcpy(&high, key.packed.data(), sizeof high);
    std::memcpy(&low, key.packed.data() + sizeof high, sizeof low);
    return hashing::of(key.currency, key.length, high, low);
  }
};

// The index of `currency` among the stored currency texts met so far, which
// are mostly one per account; `last` is the index of the previous row's.
std::size_t currencyIndex(std::vector<std::string>& currencies, std::string_view currency,
                          std::size_t last) {
  if (!currencies.empty() && currencies[last] == currency) return last;
  auto known = std::find(currencies.begin(), currencies.end(), currency);
  if (known == currencies.end()) known = currencies.emplace(known, currency);
  return static_cast<std::size_t>(known - currencies.begin());
}

// Each (currency, day) group of the movement rows with its sum, the amounts
// added in row order; groups by stored currency text, then day text, as a
// grouped query orders them. `visit` gets the currency's index, the day's
// stored text and the sum.
template <class Visit>
void visitDaysOfAnyText(Statement& rows, std::vector<std::string>& currencies, Visit visit) {
  std::unordered_map<DayKey, std::int64_t, DayKeyHash> sums;
  DayKey probe;
  while (rows.step()) {
    probe.currency = currencyIndex(currencies, rows.textView(0), probe.currency);
    probe.assign(rows.textView(1));
    auto found = sums.find(probe);
    if (found == sums.end()) found = sums.emplace(probe, 0).first;
    addChecked(found->second, rows.int64(2));
  }
  std::vector<std::pair<DayKey, std::int64_t>> days(sums.begin(), sums.end());
  std::sort(days.begin(), days.end(), [&](const auto& a, const auto& b) {
    const std::string& left = currencies[a.first.currency];
    const std::string& right = currencies[b.first.currency];
    if (left != right) return left < right;
    return a.first.day() < b.first.day();
  });
  for (const auto& [key, sum] : days) visit(key.currency, key.day(), sum);
}

// A day stored as every save writes it ("2024-03-01") as the number
// 20240301, which orders as the text does; none for any other text.
std::optional<std::uint32_t> packedDay(std::string_view text) {
  if (text.size() != 10 || text[4] != '-' || text[7] != '-') return std::nullopt;
  std::uint32_t value = 0;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9}) {
    const auto digit = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i]) - '0');
    if (digit > 9) return std::nullopt;
    value = value * 10 + digit;
  }
  return value;
}

// The text packedDay() read.
std::array<char, 10> dayText(std::uint32_t packed) {
  std::array<char, 10> text{};
  for (std::size_t i : {9, 8, 6, 5, 3, 2, 1, 0}) {
    text[i] = static_cast<char>('0' + packed % 10);
    packed /= 10;
  }
  text[4] = text[7] = '-';
  return text;
}

// Sets each row's currency rank by text above its packed day in its key, so
// that keys order the rows by currency text, then by day.
template <class Row>
void keyByCurrencyText(std::vector<Row>& rows, const std::vector<std::string>& currencies) {
  std::vector<std::uint64_t> rank(currencies.size());
  for (std::size_t i = 0; i < currencies.size(); ++i)
    for (const std::string& other : currencies) rank[i] += other < currencies[i] ? 1 : 0;
  for (Row& row : rows) row.key |= rank[row.currency] << 32;
}

// As visitDaysOfAnyText(), without hashing texts. False, having visited
// nothing, when a day is stored in another form or a day's sum leaves the
// 64-bit range: the caller then takes the text path, which throws for the
// first sum that does in row order.
template <class Visit>
bool visitStoredDays(Statement& rows, std::vector<std::string>& currencies, Visit visit) {
  struct Row {
    std::uint64_t key;  // the currency's rank by text, then the packed day
    std::uint32_t currency;
    std::int64_t amount;
  };
  std::vector<Row> read;
  std::size_t currency = 0;
  while (rows.step()) {
    auto day = packedDay(rows.textView(1));
    if (!day) return false;
    currency = currencyIndex(currencies, rows.textView(0), currency);
    read.push_back({*day, static_cast<std::uint32_t>(currency), rows.int64(2)});
  }
  keyByCurrencyText(read, currencies);
  // Stable: each day's amounts are added in row order, as the text path
  // adds them.
  std::stable_sort(read.begin(), read.end(),
                   [](const Row& a, const Row& b) { return a.key < b.key; });
  struct Group {
    std::uint64_t key;
    std::uint32_t currency;
    std::int64_t sum;
  };
  std::vector<Group> groups;
  for (const Row& row : read) {
    if (groups.empty() || groups.back().key != row.key) {
      groups.push_back({row.key, row.currency, row.amount});
    } else {
      auto sum = checkedAdd(groups.back().sum, row.amount);
      if (!sum) return false;
      groups.back().sum = *sum;
    }
  }
  for (const Group& group : groups) {
    const auto text = dayText(static_cast<std::uint32_t>(group.key));
    visit(group.currency, std::string_view(text.data(), text.size()), group.sum);
  }
  return true;
}

// The sums the triggers keep per account, currency and day.
constexpr const char* kKeptDays =
    "SELECT currency, day, total, magnitude, entries FROM accountDayTotal "
    "WHERE kind = 0 AND accountId = ?1";

// As visitStoredDays() over the movements of `accounts`, from the kept day
// sums. False, having visited nothing, when a live account-side entry of
// any account is not in stored form, a kept row is not one the triggers
// write, or the sums together could leave the 64-bit range in some order:
// the caller then reads the entries.
template <class Visit>
bool visitKeptDays(Connection& db, const std::vector<Account>& accounts,
                   std::vector<std::string>& currencies, Visit visit) {
  if (db.prepare(detail::kKeptAccountDayDoubt).step()) return false;
  struct Row {
    std::uint64_t key;  // the currency's rank by text, then the packed day
    std::uint32_t currency;
    std::int64_t sum;
  };
  std::vector<Row> read;
  __int128 magnitude = 0;
  std::size_t currency = 0;
  // The movements' statement names each account once, however often it
  // is listed.
  std::vector<std::string> ids;
  for (const Account& account : accounts) ids.push_back(account.id.uuidString());
  std::sort(ids.begin(), ids.end());
  ids.erase(std::unique(ids.begin(), ids.end()), ids.end());
  Statement rows = db.prepare(kKeptDays);
  // Where each account's rows begin: they come by currency text, then day.
  std::vector<std::size_t> runs;
  for (const std::string& id : ids) {
    rows.reset();
    rows.bind(1, id);
    runs.push_back(read.size());
    while (rows.step()) {
      const detail::RowValue currencyValue(rows, 0), dayValue(rows, 1), total(rows, 2),
          magnitudeValue(rows, 3), entries(rows, 4);
      if (currencyValue.type() != SQLITE_TEXT || dayValue.type() != SQLITE_TEXT ||
          total.type() != SQLITE_INTEGER || magnitudeValue.type() != SQLITE_INTEGER ||
          entries.type() != SQLITE_INTEGER || magnitudeValue.int64() < 0 || entries.int64() < 1)
        return false;
      magnitude += magnitudeValue.int64();
      if (magnitude > INT64_MAX) return false;
      auto day = packedDay(dayValue.text());
      if (!day) return false;
      currency = currencyIndex(currencies, currencyValue.text(), currency);
      read.push_back({*day, static_cast<std::uint32_t>(currency), total.int64()});
    }
  }
  keyByCurrencyText(read, currencies);
  // Each account's run is in key order already: the runs are merged.
  auto byKey = [](const Row& a, const Row& b) { return a.key < b.key; };
  for (std::size_t run = 1; run < runs.size(); ++run)
    std::inplace_merge(read.begin(), read.begin() + static_cast<std::ptrdiff_t>(runs[run]),
                       run + 1 < runs.size()
                           ? read.begin() + static_cast<std::ptrdiff_t>(runs[run + 1])
                           : read.end(),
                       byKey);
  // Within the bound above, every order of adding gives the same sums.
  for (std::size_t at = 0; at < read.size();) {
    std::int64_t sum = 0;
    std::size_t end = at;
    for (; end < read.size() && read[end].key == read[at].key; ++end) sum += read[end].sum;
    const auto text = dayText(static_cast<std::uint32_t>(read[at].key));
    visit(read[at].currency, std::string_view(text.data(), text.size()), sum);
    at = end;
  }
  return true;
}

// Which accounts count, given the type catalogue.
struct Budgetable {
  AccountTypeCatalog catalog;
  bool operator()(const Account& account) const { return account.type.isBudgetable(catalog); }
};

}  // namespace

Money SqlAccountRepository::budgetableBalance(const CurrencyCode& currency) {
  // Only the entries of the accounts that count are read.
  std::vector<AccountBalance> budgetable = database.writer().read([&](Connection& db) {
    Budgetable isBudgetable{detail::accountTypeCatalog(db)};
    return detail::currentBalances(db, [&](const Account& account) {
      return account.currency == currency && isBudgetable(account);
    });
  });
  std::vector<Money> current;
  for (const AccountBalance& balance : budgetable) current.push_back(balance.current);
  return Money::sum(current, currency);
}

std::vector<AccountBalance> SqlAccountRepository::budgetableCurrentBalances() {
  return database.writer().read([&](Connection& db) {
    return detail::currentBalances(db, Budgetable{detail::accountTypeCatalog(db)});
  });
}

ConvertedTotal SqlAccountRepository::convertedBudgetableBalance(const CurrencyCode& base,
                                                                const CalendarDate& asOf) {
  return database.writer().read([&](Connection& db) {
    return *detail::convertedBudgetableBalance(db, base, asOf, detail::MovementsFrom::keptSums);
  });
}

std::optional<ConvertedTotal> detail::convertedBudgetableBalance(Connection& db,
                                                                 const CurrencyCode& base,
                                                                 const CalendarDate& asOf,
                                                                 MovementsFrom from) {
  std::optional<BudgetablePlan> plan = planBudgetable(db, base, asOf, from);
  if (!plan) return std::nullopt;
  return finishBudgetable(*plan, CurrencyRollup::load(db, base, plan->reach));
}

std::optional<detail::BudgetablePlan> detail::planBudgetable(Connection& db,
                                                             const CurrencyCode& base,
                                                             const CalendarDate& asOf,
                                                             MovementsFrom from) {
  Budgetable isBudgetable{detail::accountTypeCatalog(db)};
  // A foreign account counts by its movements, never by its balance: it
  // is kept aside as the accounts are listed.
  std::vector<Account> foreign;
  std::vector<AccountBalance> inBase = detail::currentBalances(db, [&](const Account& account) {
    if (!isBudgetable(account)) return false;
    if (account.currency == base) return true;
    foreign.push_back(account);
    return false;
  });
  return detail::planBudgetable(db, base, inBase, asOf, foreign, from);
}

std::optional<ConvertedTotal> detail::convertBudgetable(
    Connection& db, const CurrencyCode& base, const std::vector<AccountBalance>& budgetable,
    const CalendarDate& asOf, const std::vector<Account>& foreign, MovementsFrom from) {
  std::optional<BudgetablePlan> plan = planBudgetable(db, base, budgetable, asOf, foreign, from);
  if (!plan) return std::nullopt;
  return finishBudgetable(*plan, CurrencyRollup::load(db, base, plan->reach));
}

std::optional<detail::BudgetablePlan> detail::planBudgetable(
    Connection& db, const CurrencyCode& base, const std::vector<AccountBalance>& budgetable,
    const CalendarDate& asOf, const std::vector<Account>& foreign, MovementsFrom from) {
  BudgetablePlan made{.base = base, .asOf = asOf};
  for (const AccountBalance& balance : budgetable)
    if (balance.account.currency == base) made.inBase.push_back(balance.current.minorUnits);
  // Each amount is converted at its own date, else at `asOf`.
  std::vector<BudgetablePlan::Movement>& movements = made.movements;
  CurrencyRollup::Reach& reach = made.reach;
  auto plan = [&](Money amount, const CalendarDate& on) {
    // Days come grouped by currency: the set is asked only when it changes.
    if (movements.empty() || movements.back().amount.currency != amount.currency) {
      if (!reach.currencies.contains(amount.currency)) reach.include(amount.currency, asOf);
      reach.include(amount.currency, on);
    } else {
      if (on < *reach.first) reach.first = on;
      if (*reach.last < on) reach.last = on;
    }
    movements.push_back({std::move(amount), on});
  };
  for (const Account& account : foreign)
    if (account.openingBalance.minorUnits != 0)
      plan(Money(account.openingBalance.minorUnits, account.currency), account.openingDate);

  if (!foreign.empty()) {
    // Accounts are few: one placeholder each, in one statement, so each
    // currency's day is converted once.
    std::string sql = kMovementsHead;
    for (std::size_t i = 0; i < foreign.size(); ++i) sql += i == 0 ? "?" : ", ?";
    sql += kMovementsTail;
    Statement rows = db.prepare(sql);
    auto bindAccounts = [&] {
      for (std::size_t i = 0; i < foreign.size(); ++i)
        rows.bind(static_cast<int>(i + 1), foreign[i].id.uuidString());
    };
    bindAccounts();
    // The stored currency texts met, mostly one per account.
    std::vector<std::string> currencies;
    std::vector<CurrencyCode> codes;
    auto day = [&](std::size_t currency, std::string_view text, std::int64_t sum) {
      if (codes.empty()) codes = std::vector<CurrencyCode>(currencies.begin(), currencies.end());
      auto on = CalendarDate::fromISOString(text);
      if (!on)
        throw CofferDBError(
            CofferDBError::CorruptRow{"ledgerTransaction", std::string(text), "date"});
      plan(Money(sum, codes[currency]), *on);
    };
    if (from == MovementsFrom::entries || !visitKeptDays(db, foreign, currencies, day)) {
      if (from == MovementsFrom::keptSumsOnly) return std::nullopt;
      currencies.clear();
      if (!visitStoredDays(rows, currencies, day)) {
        rows.reset();
        bindAccounts();
        currencies.clear();
        visitDaysOfAnyText(rows, currencies, day);
      }
    }
  }

  return made;
}

ConvertedTotal detail::finishBudgetable(const BudgetablePlan& plan, const CurrencyRollup& rollup) {
  DayConversions conversions(rollup);
  return finishBudgetable(plan, conversions);
}

ConvertedTotal detail::finishBudgetable(const BudgetablePlan& plan, DayConversions& conversions) {
  std::int64_t total = 0;
  CurrencyCodeSet unconvertible;
  for (std::int64_t balance : plan.inBase) addChecked(total, balance);
  // Each amount at its own day's rate, else at `asOf`'s.
  for (const BudgetablePlan::Movement& movement : plan.movements) {
    const Money& amount = movement.amount;
    if (amount.currency == plan.base) {
      addChecked(total, amount.minorUnits);
      continue;
    }
    const RateConversion* conversion = conversions.of(amount.currency, movement.on);
    if (!conversion) conversion = conversions.of(amount.currency, plan.asOf);
    if (conversion)
      addChecked(total, (*conversion)(amount.minorUnits).minorUnits);
    else
      unconvertible.insert(amount.currency);
  }
  return ConvertedTotal{Money(total, plan.base), std::move(unconvertible)};
}

}  // namespace coffer
