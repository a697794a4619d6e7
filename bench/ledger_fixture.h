// A generated ten-year ledger for the repository benchmarks, in a real
// encrypted file that ran every migration:
//
// - 25 accounts: 20 in EUR (checking, savings, cash, cards, loans, assets,
//   two of them archived) and 5 budgetable ones in USD, GBP, CHF, JPY, SEK;
// - 60 categories (12 parents with 4 children each, one parent for income);
// - 200 payees;
// - 100,000 transactions from 2015-01-01 to 2024-12-31 with 300,000 entries:
//   44,000 categorised (two entries), 6,000 transfers between EUR accounts,
//   and 50,000 splits of one account entry against 2 to 4 categories; about
//   one in a hundred is in the trash and the last month's are pending;
// - a budget assignment for each of the 120 months and 40 expense categories;
// - one exchange rate a day, EUR to each foreign currency, for the ten years.
//
// COFFER_BENCH_LEDGER_SCALE=N (1 to 10) multiplies the transactions and
// their entries by N over the same ten years; accounts, categories, payees,
// rates and assignments stay as they are.
//
// Everything comes from one seeded generator (identifiers included), so two
// runs of one scale build the same ledger. It is written in one write transaction with
// the insert statements prepared once. sharedLedger() builds it on first use
// and removes its private folder at exit.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <random>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include "bench/private_folder.h"
#include "core/accounts/account.h"
#include "core/accounts/account_type.h"
#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/dates/calendar_date.h"
#include "core/dates/timestamp.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/keys/database_key.h"
#include "db/records/account_record.h"
#include "db/records/reference_records.h"

namespace coffer::bench {

struct LedgerShape {
  static constexpr int transactions = 100000;
  static constexpr int entries = 300000;
  static constexpr int categorised = 44000;  // two entries
  static constexpr int transfers = 6000;     // two entries
  static constexpr int splits3 = 10000;      // account + 2 categories
  static constexpr int splits4 = 30000;      // account + 3 categories
  static constexpr int splits5 = 10000;      // account + 4 categories
  static constexpr int payees = 200;
  static constexpr int budgetedCategories = 40;
  static_assert(categorised + transfers + splits3 + splits4 + splits5 == transactions);
  static_assert(2 * (categorised + transfers) + 3 * splits3 + 4 * splits4 + 5 * splits5 == entries);
};

// The scale of COFFER_BENCH_LEDGER_SCALE, 1 when unset. Throws for any
// other value than 1 to 10.
inline int ledgerScale() {
  const char* text = std::getenv("COFFER_BENCH_LEDGER_SCALE");
  if (text == nullptr || *text == '\0') return 1;
  char* end = nullptr;
  long scale = std::strtol(text, &end, 10);
  if (*end != '\0' || scale < 1 || scale > 10)
    throw std::invalid_argument("COFFER_BENCH_LEDGER_SCALE is a whole number from 1 to 10");
  return static_cast<int>(scale);
}

struct Ledger {
  PrivateFolder folder;
  int scale = ledgerScale();
  std::optional<AppDatabase> database;
  CurrencyCode base = CurrencyCode::eur();
  std::vector<CurrencyCode> foreign;
  std::vector<Account> accounts;
  std::vector<Category> categories;
  CalendarDate firstDay{2015, 1, 1};
  CalendarDate lastDay{2024, 12, 31};
  YearMonth firstMonth{2015, 1};
  YearMonth lastMonth{2024, 12};
  std::int64_t rates = 0;
  std::int64_t assignments = 0;
  std::int64_t trashed = 0;
  double generationSeconds = 0;

  const AppDatabase& db() const { return *database; }
};

namespace detail {

using Random = std::mt19937_64;

inline Uuid uuidFrom(Random& random) {
  Uuid id;
  std::uint64_t a = random(), b = random();
  for (int i = 0; i < 8; ++i) {
    id.bytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
    id.bytes[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0f) | 0x40);
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3f) | 0x80);
  return id;
}

inline std::int64_t uniform(Random& random, std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(random);
}

// One EUR expressed in the foreign currency, scale 4, around 2015.
struct ForeignCurrency {
  CurrencyCode code;
  std::int64_t startRate;
  const char* accountName;
  AccountType type;
};

inline std::vector<ForeignCurrency> foreignCurrencies() {
  return {{CurrencyCode::usd(), 11000, "US checking", AccountType::checking},
          {CurrencyCode::gbp(), 8500, "UK savings", AccountType::savings},
          {CurrencyCode::chf(), 10500, "Swiss savings", AccountType::savings},
          {CurrencyCode::jpy(), 1350000, "Tokyo cash", AccountType::cash},
          {CurrencyCode::sek(), 105000, "Stockholm checking", AccountType::checking}};
}

// An amount of EUR minor units in `currency`, at the currency's start rate.
inline std::int64_t scaledAmount(std::int64_t euroMinor, const CurrencyCode& currency) {
  for (const auto& f : foreignCurrencies()) {
    if (f.code != currency) continue;
    // minor * rate / 10^4, then from two decimals to the currency's own.
    __int128 v = static_cast<__int128>(euroMinor) * f.startRate / 10000;
    for (std::int64_t s = currency.minorUnitScale(); s < 2; ++s) v /= 10;
    for (std::int64_t s = 2; s < currency.minorUnitScale(); ++s) v *= 10;
    return static_cast<std::int64_t>(v == 0 ? (euroMinor < 0 ? -1 : 1) : v);
  }
  return euroMinor;
}

class LedgerWriter {
 public:
  LedgerWriter(Connection& db, std::string now)
      : now_(std::move(now)),
        insertTransaction_(db.prepare(
            "INSERT INTO ledgerTransaction (id, date, payeeId, memo, status, createdAt, updatedAt, "
            "deletedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6, ?7)")),
        insertEntry_(db.prepare(
            "INSERT INTO entry (id, transactionId, accountId, categoryId, amountMinor, currency, "
            "createdAt, updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, ?7)")),
        insertRate_(db.prepare("INSERT INTO exchangeRate (id, base, quote, rateMinor, scale, date, "
                               "createdAt, updatedAt, "
                               "source) VALUES (?1, ?2, ?3, ?4, 4, ?5, ?6, ?6, 'published')")),
        insertAssignment_(db.prepare("INSERT INTO budgetAssignment (id, month, categoryId, "
                                     "assignedMinor, currency, createdAt, "
                                     "updatedAt) VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?6)")) {}

  void transaction(const std::string& id, const std::string& date,
                   const std::optional<std::string>& payee, const std::optional<std::string>& memo,
                   const char* status, bool trashed) {
    insertTransaction_.bindAll(id, date, payee, memo, status, now_,
                               trashed ? std::optional<std::string>(now_) : std::nullopt);
    insertTransaction_.run();
    insertTransaction_.reset();
  }

  void entry(const std::string& id, const std::string& transaction, const std::string& account,
             const std::optional<std::string>& category, std::int64_t minor,
             const std::string& currency) {
    insertEntry_.bindAll(id, transaction, account, category, minor, currency, now_);
    insertEntry_.run();
    insertEntry_.reset();
  }

  void rate(const std::string& id, const std::string& base, const std::string& quote,
            std::int64_t rateMinor, const std::string& date) {
    insertRate_.bindAll(id, base, quote, rateMinor, date, now_);
    insertRate_.run();
    insertRate_.reset();
  }

  void assignment(const std::string& id, const std::string& month, const std::string& category,
                  std::int64_t minor, const std::string& currency) {
    insertAssignment_.bindAll(id, month, category, minor, currency, now_);
    insertAssignment_.run();
    insertAssignment_.reset();
  }

 private:
  std::string now_;
  Statement insertTransaction_;
  Statement insertEntry_;
  Statement insertRate_;
  Statement insertAssignment_;
};

inline void build(Ledger& ledger) {
  Random random(20150101);
  const auto started = std::chrono::steady_clock::now();

  std::vector<std::uint8_t> key(32);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 3);
  ledger.database.emplace(
      AppDatabase::open(ledger.folder.file("coffer.sqlite"), DatabaseKey::fromBytes(key)));

  const auto now = timestampNow();
  const std::string nowText = storedTimestampText(now);
  const CurrencyCode& eur = ledger.base;
  const std::int64_t dayCount = ledger.firstDay.days(ledger.lastDay) + 1;

  // Accounts: weight = share of the transactions whose account side they are.
  struct Plan {
    const char* name;
    AccountType type;
    int weight;
    bool archived = false;
  };
  const std::vector<Plan> euroPlans{
      {"Main checking", AccountType::checking, 240},
      {"Joint checking", AccountType::checking, 100},
      {"Business checking", AccountType::checking, 40},
      {"Emergency savings", AccountType::savings, 10},
      {"Holiday savings", AccountType::savings, 10},
      {"Long-term savings", AccountType::savings, 5},
      {"Wallet", AccountType::cash, 60},
      {"Household cash", AccountType::cash, 30},
      {"Visa card", AccountType::creditCard, 120},
      {"Mastercard", AccountType::creditCard, 60},
      {"Store card", AccountType::creditCard, 20},
      {"Mortgage", AccountType::loan, 12},
      {"Car loan", AccountType::loan, 12},
      {"House", AccountType::asset, 2},
      {"Car", AccountType::asset, 2},
      {"Online wallet", AccountType::other, 40},
      {"Meal vouchers", AccountType::other, 30},
      {"Pension plan", AccountType::other, 4},
      {"Old checking", AccountType::checking, 25, true},
      {"Old savings", AccountType::savings, 3, true},
  };
  std::vector<int> weights;
  std::int64_t sortOrder = 0;
  for (const Plan& p : euroPlans) {
    Account a{.id = uuidFrom(random),
              .name = p.name,
              .type = p.type,
              .currency = eur,
              .openingBalance = Money(uniform(random, 0, 500000), eur),
              .openingDate = ledger.firstDay};
    a.sortOrder = sortOrder++;
    a.isArchived = p.archived;
    ledger.accounts.push_back(a);
    weights.push_back(p.weight);
  }
  for (const ForeignCurrency& f : foreignCurrencies()) {
    ledger.foreign.push_back(f.code);
    Account a{.id = uuidFrom(random),
              .name = f.accountName,
              .type = f.type,
              .currency = f.code,
              .openingBalance = Money(scaledAmount(uniform(random, 10000, 300000), f.code), f.code),
              .openingDate = ledger.firstDay};
    a.sortOrder = sortOrder++;
    ledger.accounts.push_back(a);
    weights.push_back(36);  // about 2,000 transactions each
  }
  const std::size_t euroAccounts = euroPlans.size();

  // Categories: 11 expense parents and one income parent, 4 children each.
  const std::array<const char*, 12> parents{"Housing", "Food",     "Transport", "Health",
                                            "Leisure", "Shopping", "Travel",    "Education",
                                            "Family",  "Finance",  "Gifts",     "Income"};
  std::vector<std::size_t> expenseLeaves, incomeLeaves, expenseAll;
  for (std::size_t p = 0; p < parents.size(); ++p) {
    const bool income = p + 1 == parents.size();
    Category parent;
    parent.id = uuidFrom(random);
    parent.name = parents[p];
    parent.kind = income ? CategoryKind::income : CategoryKind::expense;
    parent.symbolName = "circle.fill";
    parent.sortOrder = static_cast<std::int64_t>(p);
    parent.rollsOver = true;
    ledger.categories.push_back(parent);
    if (!income) expenseAll.push_back(ledger.categories.size() - 1);
    for (int c = 0; c < 4; ++c) {
      Category child = parent;
      child.id = uuidFrom(random);
      child.parentID = parent.id;
      child.name = std::string(parents[p]) + " " + std::to_string(c + 1);
      child.sortOrder = c;
      ledger.categories.push_back(child);
      (income ? incomeLeaves : expenseLeaves).push_back(ledger.categories.size() - 1);
      if (!income) expenseAll.push_back(ledger.categories.size() - 1);
    }
  }

  std::vector<Payee> payees;
  for (int i = 0; i < LedgerShape::payees; ++i) {
    Payee payee{.id = uuidFrom(random), .name = "Payee " + std::to_string(i)};
    if (i % 2 == 0)
      payee.defaultCategoryID = ledger.categories[expenseLeaves[i % expenseLeaves.size()]].id;
    payees.push_back(payee);
  }

  // The kinds of the 100,000 transactions, shuffled: 2 categorised, 1
  // transfer, 3..5 a split into that many entries.
  std::vector<std::uint8_t> kinds;
  const int transactions = ledger.scale * LedgerShape::transactions;
  kinds.reserve(static_cast<std::size_t>(transactions));
  kinds.insert(kinds.end(), ledger.scale * LedgerShape::categorised, 2);
  kinds.insert(kinds.end(), ledger.scale * LedgerShape::transfers, 1);
  kinds.insert(kinds.end(), ledger.scale * LedgerShape::splits3, 3);
  kinds.insert(kinds.end(), ledger.scale * LedgerShape::splits4, 4);
  kinds.insert(kinds.end(), ledger.scale * LedgerShape::splits5, 5);
  std::shuffle(kinds.begin(), kinds.end(), random);

  std::discrete_distribution<std::size_t> pickAccount(weights.begin(), weights.end());
  std::vector<int> euroWeights(weights.begin(),
                               weights.begin() + static_cast<std::ptrdiff_t>(euroAccounts));
  std::discrete_distribution<std::size_t> pickEuroAccount(euroWeights.begin(), euroWeights.end());

  // The random identifiers scatter the index inserts over the whole file:
  // with the default page cache most of them would spill and re-read
  // encrypted pages, so the writer gets a large cache while it generates.
  ledger.database->writer().write([](Connection& db) { db.exec("PRAGMA cache_size = -524288"); });
  ledger.database->writer().write([&](Connection& db) {
    const auto nowStamp = now;
    for (const Account& a : ledger.accounts) AccountRecord::fromAccount(a, nowStamp).insert(db);
    for (const Category& c : ledger.categories)
      CategoryRecord::fromCategory(c, nowStamp).insert(db);
    for (const Payee& p : payees) PayeeRecord::fromPayee(p, nowStamp).insert(db);

    LedgerWriter writer(db, nowText);
    std::vector<std::string> accountIds, categoryIds;
    for (const Account& a : ledger.accounts) accountIds.push_back(a.id.uuidString());
    for (const Category& c : ledger.categories) categoryIds.push_back(c.id.uuidString());

    for (int t = 0; t < transactions; ++t) {
      const std::string id = uuidFrom(random).uuidString();
      // Spread evenly over the days, in date order.
      const CalendarDate date =
          ledger.firstDay.addingDays(static_cast<std::int64_t>(t) * dayCount / transactions);
      const bool recent = date.days(ledger.lastDay) < 31;
      const auto roll = uniform(random, 0, 99);
      const char* status = recent || roll < 3 ? "pending" : roll < 60 ? "reconciled" : "cleared";
      const bool trashed = uniform(random, 0, 99) == 0;
      ledger.trashed += trashed ? 1 : 0;
      std::optional<std::string> memo;
      if (uniform(random, 0, 9) == 0)
        memo = "Receipt " + std::to_string(uniform(random, 1000, 9999));
      const int kind = kinds[static_cast<std::size_t>(t)];

      if (kind == 1) {
        const std::size_t from = pickEuroAccount(random);
        std::size_t to = pickEuroAccount(random);
        if (to == from) to = (from + 3) % euroAccounts;
        const std::int64_t amount = uniform(random, 1000, 200000);
        writer.transaction(id, date.isoString(), std::nullopt, memo, status, trashed);
        writer.entry(uuidFrom(random).uuidString(), id, accountIds[from], std::nullopt, -amount,
                     eur.code());
        writer.entry(uuidFrom(random).uuidString(), id, accountIds[to], std::nullopt, amount,
                     eur.code());
        continue;
      }

      const std::size_t account = pickAccount(random);
      const CurrencyCode& currency = ledger.accounts[account].currency;
      const Payee& payee =
          payees[static_cast<std::size_t>(uniform(random, 0, LedgerShape::payees - 1))];
      writer.transaction(id, date.isoString(), payee.id.uuidString(), memo, status, trashed);
      const bool income = kind == 2 && uniform(random, 0, 9) == 0;
      std::vector<std::pair<std::size_t, std::int64_t>> parts;  // category, signed amount
      if (income) {
        parts.emplace_back(incomeLeaves[static_cast<std::size_t>(uniform(random, 0, 3))],
                           -scaledAmount(uniform(random, 50000, 500000), currency));
      } else {
        for (int p = 1; p < kind; ++p) {
          // Mostly leaves; one in ten on a parent category.
          const auto& pool = uniform(random, 0, 9) == 0 ? expenseAll : expenseLeaves;
          parts.emplace_back(pool[static_cast<std::size_t>(
                                 uniform(random, 0, static_cast<std::int64_t>(pool.size()) - 1))],
                             scaledAmount(uniform(random, 100, 20000), currency));
        }
      }
      std::int64_t accountSide = 0;
      for (const auto& part : parts) accountSide -= part.second;
      writer.entry(uuidFrom(random).uuidString(), id, accountIds[account], std::nullopt,
                   accountSide, currency.code());
      for (const auto& [category, amount] : parts) {
        writer.entry(uuidFrom(random).uuidString(), id, accountIds[account], categoryIds[category],
                     amount, currency.code());
      }
    }

    // A daily rate for each foreign currency: a bounded random walk.
    for (const ForeignCurrency& f : foreignCurrencies()) {
      std::int64_t rate = f.startRate;
      for (std::int64_t d = 0; d < dayCount; ++d) {
        rate += rate * uniform(random, -40, 40) / 10000;
        if (rate < f.startRate * 7 / 10) rate = f.startRate * 7 / 10;
        if (rate > f.startRate * 13 / 10) rate = f.startRate * 13 / 10;
        writer.rate(uuidFrom(random).uuidString(), eur.code(), f.code.code(), rate,
                    ledger.firstDay.addingDays(d).isoString());
        ++ledger.rates;
      }
    }

    // Assignments for every month in the first 40 expense categories.
    for (YearMonth m = ledger.firstMonth; m <= ledger.lastMonth; m = m.next()) {
      for (int c = 0; c < LedgerShape::budgetedCategories; ++c) {
        writer.assignment(uuidFrom(random).uuidString(), m.isoString(),
                          categoryIds[expenseAll[static_cast<std::size_t>(c)]],
                          uniform(random, 1000, 50000) * 10, eur.code());
        ++ledger.assignments;
      }
    }
  });

  // Back to the default cache, and everything moved from the log into the
  // file, as in a ledger that has been open a while.
  ledger.database->writer().write([](Connection& db) { db.exec("PRAGMA cache_size = -2000"); });
  ledger.database->writer().barrierWrite(
      [](Connection& db) { db.queryText("PRAGMA wal_checkpoint(TRUNCATE)"); });
  ledger.generationSeconds =
      std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::fprintf(stderr, "ledger of %d transactions generated in %.1f s\n", transactions,
               ledger.generationSeconds);
}

}  // namespace detail

// The one ledger of the program, built on first use. The static is only
// complete once the database is open, so it is destroyed before the crypto
// library's own exit handler runs (closing checkpoints, which encrypts).
inline Ledger& sharedLedger() {
  static const std::unique_ptr<Ledger> ledger = [] {
    auto built = std::make_unique<Ledger>();
    detail::build(*built);
    return built;
  }();
  return *ledger;
}

}  // namespace coffer::bench

// MARK: naming tables (categories, payees, payee aliases, rules, commitments)
//
// namingLedger() grows the shared ledger, once, to 300 categories, 2,000
// payees and 3,000 payee aliases, and adds 200 rules (half of them setting a
// payee) and 100 monthly commitments naming payees: the sizes at which the
// category and payee repositories are measured. Its own seeded generator
// keeps the ledger above unchanged.

#include "core/rules/recurrence.h"
#include "core/rules/rule.h"
#include "core/rules/scheduled_transaction.h"
#include "db/records/rule_records.h"

namespace coffer::bench {

struct NamingShape {
  static constexpr int categories = 300;
  static constexpr int payees = 2000;
  static constexpr int aliases = 3000;
  static constexpr int rules = 200;
  static constexpr int schedules = 100;
};

namespace detail {

inline void growNamingTables(Ledger& ledger) {
  Random random(20250101);
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    // Categories: 40 more expense parents with 5 children each.
    const auto stored = static_cast<int>(ledger.categories.size());
    for (int p = 0; stored + p * 6 < NamingShape::categories; ++p) {
      Category parent;
      parent.id = uuidFrom(random);
      parent.name = "Group " + std::to_string(p);
      parent.symbolName = "circle.fill";
      parent.sortOrder = 100 + p;
      ledger.categories.push_back(parent);
      CategoryRecord::fromCategory(parent, now).insert(db);
      for (int c = 0; c < 5; ++c) {
        Category child = parent;
        child.id = uuidFrom(random);
        child.parentID = parent.id;
        child.name = parent.name + "." + std::to_string(c);
        child.sortOrder = c;
        ledger.categories.push_back(child);
        CategoryRecord::fromCategory(child, now).insert(db);
      }
    }

    std::vector<Uuid> payees;
    {
      Statement rows = db.prepare("SELECT id FROM payee ORDER BY rowid");
      while (rows.step()) payees.push_back(*Uuid::parse(rows.text(0)));
    }
    for (auto i = static_cast<int>(payees.size()); i < NamingShape::payees; ++i) {
      Payee payee{.id = uuidFrom(random), .name = "Merchant " + std::to_string(i)};
      PayeeRecord::fromPayee(payee, now).insert(db);
      payees.push_back(payee.id);
    }
    const auto pickPayee = [&] {
      return payees[static_cast<std::size_t>(
          uniform(random, 0, static_cast<std::int64_t>(payees.size()) - 1))];
    };
    const auto pickCategory = [&] {
      return ledger
          .categories[static_cast<std::size_t>(
              uniform(random, 0, static_cast<std::int64_t>(ledger.categories.size()) - 1))]
          .id;
    };

    for (int a = 0; a < NamingShape::aliases; ++a) {
      PayeeAlias alias{.id = uuidFrom(random),
                       .rawText = "CARD PAYMENT " + std::to_string(a) + " REF " +
                                  std::to_string(uniform(random, 100000, 999999)),
                       .payeeID = payees[static_cast<std::size_t>(a) % payees.size()]};
      PayeeAliasRecord::fromAlias(alias, now).insert(db);
    }

    for (int r = 0; r < NamingShape::rules; ++r) {
      Rule rule{.id = uuidFrom(random), .name = "Rule " + std::to_string(r), .priority = r};
      rule.conditions = {RuleCondition{.field = RuleCondition::Field::payee,
                                       .comparison = RuleCondition::Comparison::contains,
                                       .text = "Merchant " + std::to_string(r)}};
      rule.action.categoryID = pickCategory();
      if (r % 2 == 0) rule.action.payeeID = pickPayee();
      RuleRecord::fromRule(rule, now, now).insert(db);
    }

    const Uuid account = ledger.accounts.front().id;
    for (int s = 0; s < NamingShape::schedules; ++s) {
      LedgerTransaction template_;
      template_.id = uuidFrom(random);
      template_.date = CalendarDate{2025, 1, 1};
      template_.payeeID = pickPayee();
      const std::int64_t minor = uniform(random, 500, 200000);
      template_.entries = {
          Entry{.id = uuidFrom(random), .accountID = account, .amount = Money(-minor, ledger.base)},
          Entry{.id = uuidFrom(random),
                .accountID = account,
                .categoryID = pickCategory(),
                .amount = Money(minor, ledger.base)}};
      ScheduledTransaction schedule{
          .id = uuidFrom(random),
          .name = "Commitment " + std::to_string(s),
          .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
          .startDate = CalendarDate{2025, 1, 1},
          .template_ = template_};
      ScheduledTransactionRecord::fromSchedule(schedule, now, now).insert(db);
    }
  });
}

}  // namespace detail

inline Ledger& namingLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growNamingTables(shared);
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench

// MARK: tags (tags, their links, rules naming them)
//
// taggedLedger() grows the naming ledger above, once, by 100 tags linked to
// one transaction in five (one or two tags each, about 30,000 links) and 500
// rules whose actions add tags by name, each naming "Holiday" in a letter
// case of its own among two other tags: the sizes at which the tag and rule
// repositories are measured. Its own seeded generator keeps the ledger
// above unchanged.

#include "core/categories/tag.h"
#include "db/records/ledger_records.h"

namespace coffer::bench {

struct TagShape {
  static constexpr int tags = 100;
  static constexpr int taggedEveryNth = 5;
  static constexpr int taggingRules = 500;
  // Rules of the whole ledger: the naming tables' and these.
  static constexpr int rules = NamingShape::rules + taggingRules;
  static constexpr const char* renamed = "Holiday";
};

namespace detail {

inline void growTagTables(Ledger& ledger) {
  Random random(20250202);
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    std::vector<Tag> tags;
    for (int t = 0; t < TagShape::tags; ++t) {
      Tag tag{.id = uuidFrom(random),
              .name = t == 0 ? std::string(TagShape::renamed) : "Tag " + std::to_string(t),
              .colorIndex = t};
      TagRecord::fromTag(tag, now).insert(db);
      tags.push_back(tag);
    }
    const auto pickTag = [&] {
      return tags[static_cast<std::size_t>(uniform(random, 1, TagShape::tags - 1))];
    };

    std::vector<std::string> transactions;
    {
      Statement rows = db.prepare("SELECT id FROM ledgerTransaction ORDER BY rowid");
      while (rows.step()) transactions.push_back(rows.text(0));
    }
    Statement link =
        db.prepare("INSERT OR IGNORE INTO transactionTag (transactionId, tagId) VALUES (?1, ?2)");
    for (std::size_t i = 0; i < transactions.size(); i += TagShape::taggedEveryNth) {
      const int count = i % (2 * TagShape::taggedEveryNth) == 0 ? 2 : 1;
      for (int c = 0; c < count; ++c) {
        const Tag& tag = i % 7 == 0 && c == 0 ? tags.front() : pickTag();
        link.bindAll(transactions[i], tag.id.uuidString());
        link.run();
        link.reset();
      }
    }

    const std::array<const char*, 3> holidayCases = {"Holiday", "holiday", "HOLIDAY"};
    for (int r = 0; r < TagShape::taggingRules; ++r) {
      Rule rule{.id = uuidFrom(random),
                .name = "Tagging rule " + std::to_string(r),
                .priority = NamingShape::rules + r};
      rule.conditions = {RuleCondition{.field = RuleCondition::Field::memo,
                                       .comparison = RuleCondition::Comparison::contains,
                                       .text = "trip " + std::to_string(r)}};
      rule.action.tagNames = {pickTag().name, holidayCases[static_cast<std::size_t>(r) % 3],
                              pickTag().name};
      RuleRecord::fromRule(rule, now, now).insert(db);
    }
  });
}

}  // namespace detail

inline Ledger& taggedLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& named = namingLedger();
    detail::growTagTables(named);
    return named;
  }();
  return ledger;
}

}  // namespace coffer::bench

// MARK: investments (an investment account with ten years of daily prices)
//
// investmentLedger() grows the shared ledger, once, by one EUR investment
// account holding three securities: a buy of each every month and a sale
// every quarter from 2015 to 2024, and a price of each security for every
// day of the ten years. Its own seeded generator keeps the ledger above
// unchanged.

#include "core/investments/investment.h"
#include "db/records/investment_records.h"

namespace coffer::bench {

struct InvestmentShape {
  static constexpr int securities = 3;
};

struct InvestmentLedger {
  Ledger* ledger = nullptr;
  Account account;
  std::int64_t trades = 0;
  std::int64_t prices = 0;
};

namespace detail {

inline InvestmentLedger growInvestmentTables(Ledger& ledger) {
  Random random(20240601);
  const Timestamp now = timestampNow();
  InvestmentLedger grown{.ledger = &ledger,
                         .account = Account{.id = uuidFrom(random),
                                            .name = "Broker",
                                            .type = AccountType::investment,
                                            .currency = ledger.base,
                                            .openingBalance = Money(0, ledger.base),
                                            .openingDate = ledger.firstDay}};
  ledger.database->writer().write([&](Connection& db) {
    AccountRecord::fromAccount(grown.account, now).insert(db);
    for (int s = 0; s < InvestmentShape::securities; ++s) {
      Security security{.id = uuidFrom(random),
                        .name = "Fund " + std::to_string(s),
                        .kind = SecurityKind::fund,
                        .currency = ledger.base};
      SecurityRecord::fromSecurity(security, now).insert(db);
      // A random walk from 100.00 in steps of at most 1 %.
      std::int64_t micros = 100 * 100 * 1'000'000LL;
      for (CalendarDate d = ledger.firstDay; d <= ledger.lastDay; d = d.addingDays(1)) {
        micros += micros * uniform(random, -100, 100) / 10000;
        SecurityPrice price{.id = uuidFrom(random),
                            .securityID = security.id,
                            .date = d,
                            .price = UnitPrice{.micros = micros, .currency = ledger.base}};
        SecurityPriceRecord::fromPrice(price, now).insert(db);
        ++grown.prices;
        if (d.day != 3) continue;
        const bool sells = d.month % 3 == 0;
        Trade trade{.id = uuidFrom(random),
                    .accountID = grown.account.id,
                    .securityID = security.id,
                    .kind = sells ? TradeKind::sell : TradeKind::buy,
                    .date = d,
                    .quantity = Quantity{sells ? 100'000'000 : 300'000'000},
                    .amount = Money(micros * (sells ? 1 : 3) / 1'000'000, ledger.base)};
        TradeRecord::fromTrade(trade, now).insert(db);
        ++grown.trades;
      }
    }
  });
  return grown;
}

}  // namespace detail

inline InvestmentLedger& investmentLedger() {
  static InvestmentLedger grown = detail::growInvestmentTables(sharedLedger());
  return grown;
}

}  // namespace coffer::bench

// MARK: receipt lines (products and the lines of categorised transactions)
//
// receiptLedger() grows the shared ledger, once, by 2,000 products and
// 200,000 receipt lines, four on each of its first 50,000 category entries
// in the entry's category (positions from 0 within each transaction): nine
// in ten are product lines, of which nine in ten name a product; the rest
// are adjustments. Its own seeded
// generator keeps the ledger above unchanged.

namespace coffer::bench {

struct ReceiptLineShape {
  static constexpr int products = 2000;
  static constexpr int lines = 200000;
};

namespace detail {

inline void growReceiptLines(Ledger& ledger) {
  Random random(20250303);
  const std::string now = storedTimestampText(timestampNow());
  ledger.database->writer().write([&](Connection& db) {
    std::vector<std::string> products;
    Statement product =
        db.prepare("INSERT INTO product (id, name, createdAt, updatedAt) VALUES (?1, ?2, ?3, ?3)");
    for (int p = 0; p < ReceiptLineShape::products; ++p) {
      products.push_back(uuidFrom(random).uuidString());
      product.bindAll(products.back(), "Product " + std::to_string(p), now).run();
      product.reset();
    }

    std::vector<std::pair<std::string, std::string>> entries;  // transaction, category
    {
      Statement rows = db.prepare(
          "SELECT transactionId, categoryId FROM entry WHERE categoryId IS NOT NULL "
          "ORDER BY rowid");
      while (rows.step()) entries.emplace_back(rows.text(0), rows.text(1));
    }
    Statement line = db.prepare(
        "INSERT INTO receiptLineItem (id, transactionId, productId, categoryId, rawText, "
        "quantityMilli, lineTotalMinor, currency, kind, sortOrder, createdAt, updatedAt) "
        "VALUES (?1, ?2, ?3, ?4, ?5, ?6, ?7, 'EUR', ?8, ?9, ?10, ?10)");
    std::string previous;
    std::int64_t position = 0;
    for (int l = 0; l < ReceiptLineShape::lines; ++l) {
      // Consecutive lines share an entry, so each itemised transaction has several.
      const auto& [transaction, category] =
          entries[static_cast<std::size_t>(l / 4) % entries.size()];
      position = transaction == previous ? position + 1 : 0;
      previous = transaction;
      const bool adjustment = uniform(random, 0, 9) == 0;
      const bool linked = !adjustment && uniform(random, 0, 9) != 0;
      std::optional<std::string> productID;
      if (linked)
        productID =
            products[static_cast<std::size_t>(uniform(random, 0, ReceiptLineShape::products - 1))];
      line.bindAll(uuidFrom(random).uuidString(), transaction, productID, category,
                   "ITEM " + std::to_string(l % 5000), uniform(random, 1, 3) * 1000,
                   uniform(random, 50, 5000), adjustment ? "adjustment" : "product", position, now)
          .run();
      line.reset();
    }
  });
}

}  // namespace detail

inline Ledger& receiptLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growReceiptLines(shared);
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench

// MARK: trading (five investment accounts with 3,000 trades)
//
// tradingLedger() grows the shared ledger, once, by five EUR investment
// accounts trading four securities that have a price on every day of the
// ten years: in every month each account buys each security once (the
// first paid from the main checking account, so it has a transfer) and
// sells one unit of the first, 600 trades an account. No valuation
// transactions are written. Its own seeded generator keeps the ledger
// above unchanged.

namespace coffer::bench {

struct TradingShape {
  static constexpr int accounts = 5;
  static constexpr int securities = 4;
  static constexpr int tradesPerMonth = securities + 1;  // per account
};

struct TradingLedger {
  Ledger* ledger = nullptr;
  std::vector<Account> accounts;
  std::vector<Security> securities;
  // The main checking account, which pays the transfer buys.
  Uuid checking;
  std::vector<Trade> trades;
  std::int64_t prices = 0;
};

namespace detail {

inline TradingLedger growTradingTables(Ledger& ledger) {
  Random random(20240915);
  const Timestamp now = timestampNow();
  TradingLedger grown{.ledger = &ledger, .checking = ledger.accounts.front().id};
  ledger.database->writer().write([&](Connection& db) {
    for (int a = 0; a < TradingShape::accounts; ++a) {
      grown.accounts.push_back(Account{.id = uuidFrom(random),
                                       .name = "Trading " + std::to_string(a),
                                       .type = AccountType::investment,
                                       .currency = ledger.base,
                                       .openingBalance = Money(0, ledger.base),
                                       .openingDate = ledger.firstDay});
      AccountRecord::fromAccount(grown.accounts.back(), now).insert(db);
    }
    std::vector<std::vector<std::int64_t>> micros(TradingShape::securities);
    for (int s = 0; s < TradingShape::securities; ++s) {
      grown.securities.push_back(Security{.id = uuidFrom(random),
                                          .name = "Share " + std::to_string(s),
                                          .kind = SecurityKind::stock,
                                          .currency = ledger.base});
      SecurityRecord::fromSecurity(grown.securities.back(), now).insert(db);
      // A random walk from 50.00 in steps of at most 1 %.
      std::int64_t price = 50 * 100 * 1'000'000LL;
      for (CalendarDate d = ledger.firstDay; d <= ledger.lastDay; d = d.addingDays(1)) {
        price += price * uniform(random, -100, 100) / 10000;
        micros[static_cast<std::size_t>(s)].push_back(price);
        SecurityPriceRecord::fromPrice(
            SecurityPrice{.id = uuidFrom(random),
                          .securityID = grown.securities.back().id,
                          .date = d,
                          .price = UnitPrice{.micros = price, .currency = ledger.base}},
            now)
            .insert(db);
        ++grown.prices;
      }
    }
    for (const Account& account : grown.accounts) {
      for (CalendarDate d = ledger.firstDay; d <= ledger.lastDay; d = d.addingDays(1)) {
        if (d.day < 2 || d.day > 1 + TradingShape::tradesPerMonth) continue;
        const int k = d.day - 2;
        const bool sells = k == TradingShape::securities;
        const std::size_t s = sells ? 0 : static_cast<std::size_t>(k);
        const std::int64_t units = sells ? 1 : 2;
        const auto dayIndex = static_cast<std::size_t>(ledger.firstDay.days(d));
        Trade trade{.id = uuidFrom(random),
                    .accountID = account.id,
                    .securityID = grown.securities[s].id,
                    .kind = sells ? TradeKind::sell : TradeKind::buy,
                    .date = d,
                    .quantity = Quantity{units * 100'000'000},
                    .amount = Money(micros[s][dayIndex] * units / 1'000'000, ledger.base)};
        if (k == 0) trade.counterAccountID = grown.checking;
        TradeRecord::fromTrade(trade, now).insert(db);
        grown.trades.push_back(trade);
      }
    }
  });
  return grown;
}

}  // namespace detail

inline TradingLedger& tradingLedger() {
  static TradingLedger grown = detail::growTradingTables(sharedLedger());
  return grown;
}

}  // namespace coffer::bench
