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
// addReminderLoad adds, for the benchmarks of reminder planning, 200
// commitments with reminders, 50 documents ending over the year after the
// last day and a monthly tax year (rules with a due day and four profiles).
//
// payeesCovering() adds payees that take over a run of its transactions (for
// measuring merges).
//
// addCategoryLoad grows the categories to 1,500 for the category pickers'
// benchmarks, leaving every transaction as it is; addPayeeLoad grows the
// payees to 3,000 for the shop browser's; addSharedExpensesLoad adds
// people of shared expenses and their groups for the shared expenses
// screen's.
//
// For the transaction editor's benchmarks, which need no database:
// generatedCategoryIDs() gives up to 2,000 category identifiers and
// generatedStagedReceipt() a staged receipt of one paper with 200 lines, both
// from the same seeded generator.
//
// shownAmounts() draws amounts in the ledger's currencies for the benchmarks
// of amount figures, without building a ledger.
//
// COFFER_BENCH_LEDGER_SCALE=N (1 to 10, or a tenth: 0.1 to 0.9) multiplies
// the transactions and their entries by N over the same ten years; accounts,
// categories, payees, rates and assignments stay as they are.
//
// Everything comes from one seeded generator (identifiers included), so two
// runs of one scale build the same ledger. It is written in one write transaction with
// the insert statements prepared once. sharedLedger() builds it on first use
// and removes its private folder at exit; buildLedger() builds one of a
// given scale, and attachPhotos() gives a ledger attached photo files.
#pragma once

#include <stdlib.h>

#include <algorithm>
#include <array>
#include <cctype>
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
#include "core/ledger/ledger_transaction.h"
#include "core/money/currency_code.h"
#include "core/money/exchange_rate.h"
#include "core/money/money.h"
#include "core/receipts/attachment.h"
#include "core/receipts/staged_receipt.h"
#include "core/rules/scheduled_transaction.h"
#include "core/sharing/sharing.h"
#include "core/support/uuid.h"
#include "core/taxes/tax.h"
#include "core/taxes/tax_rule.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"
#include "db/access/stored_time.h"
#include "db/keys/database_key.h"
#include "db/records/account_record.h"
#include "db/records/ledger_records.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_attachment_repository.h"
#include "db/repositories/sql_ledger_settings.h"
#include "db/repositories/sql_schedule_repository.h"
#include "db/repositories/sql_sharing_repository.h"
#include "db/repositories/sql_tax_repository.h"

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

// The scale of COFFER_BENCH_LEDGER_SCALE in tenths, 10 when unset. Throws
// for any other value than 1 to 10 or 0.1 to 0.9.
inline int ledgerScaleTenths() {
  const char* text = std::getenv("COFFER_BENCH_LEDGER_SCALE");
  if (text == nullptr || *text == '\0') return 10;
  const std::string value(text);
  if (value.size() == 3 && value[0] == '0' && value[1] == '.' && value[2] >= '1' && value[2] <= '9')
    return value[2] - '0';
  char* end = nullptr;
  long scale = std::strtol(text, &end, 10);
  if (*end != '\0' || scale < 1 || scale > 10)
    throw std::invalid_argument(
        "COFFER_BENCH_LEDGER_SCALE is a whole number from 1 to 10 or a tenth from 0.1 to 0.9");
  return static_cast<int>(scale) * 10;
}

struct Ledger {
  PrivateFolder folder;
  int scaleTenths = ledgerScaleTenths();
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
  // The ledger's file; another process opens it with ledgerKey().
  std::string path() const { return folder.file("coffer.sqlite"); }
};

// The fixed key of every generated ledger.
inline DatabaseKey ledgerKey() {
  std::vector<std::uint8_t> key(32);
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return DatabaseKey::fromBytes(key);
}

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

  ledger.database.emplace(AppDatabase::open(ledger.path(), ledgerKey()));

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
  const auto scaled = [&](int count) { return count / 10 * ledger.scaleTenths; };
  const int transactions = scaled(LedgerShape::transactions);
  kinds.reserve(static_cast<std::size_t>(transactions));
  kinds.insert(kinds.end(), scaled(LedgerShape::categorised), 2);
  kinds.insert(kinds.end(), scaled(LedgerShape::transfers), 1);
  kinds.insert(kinds.end(), scaled(LedgerShape::splits3), 3);
  kinds.insert(kinds.end(), scaled(LedgerShape::splits4), 4);
  kinds.insert(kinds.end(), scaled(LedgerShape::splits5), 5);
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

// `count` amounts of the ledger's currencies as its screens show them: EUR
// for most, each foreign currency for one in twenty, from cents to a large
// balance, a third of them negative; seeded, so every run draws the same.
inline std::vector<Money> shownAmounts(int count) {
  detail::Random random(20240101);
  const auto foreign = detail::foreignCurrencies();
  std::vector<Money> amounts;
  amounts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    const std::int64_t digits = detail::uniform(random, 1, 9);
    std::int64_t euroMinor = detail::uniform(random, 1, 9);
    for (std::int64_t d = 1; d < digits; ++d)
      euroMinor = euroMinor * 10 + detail::uniform(random, 0, 9);
    if (detail::uniform(random, 0, 2) == 0) euroMinor = -euroMinor;
    const std::int64_t pick = detail::uniform(random, 0, 19);
    if (pick < static_cast<std::int64_t>(foreign.size()) * 2 && pick % 2 == 0) {
      const CurrencyCode& code = foreign[static_cast<std::size_t>(pick / 2)].code;
      amounts.push_back({detail::scaledAmount(euroMinor, code), code});
    } else {
      amounts.push_back({euroMinor, CurrencyCode::eur()});
    }
  }
  return amounts;
}

// Gives the writer the page cache the program gives a connection opened on
// this file (AppDatabase::pageCacheKiB); the fixture leaves it at the
// engine's default of 2 MB.
inline void useProgramPageCache(Ledger& ledger) {
  ledger.database->writer().write([](Connection& db) {
    const std::int64_t bytes = db.queryInt64("PRAGMA page_count").value_or(0) *
                               db.queryInt64("PRAGMA page_size").value_or(0);
    db.exec("PRAGMA cache_size = -" + std::to_string(AppDatabase::pageCacheKiB(bytes)));
  });
}

// A ledger of `scaleTenths` tenths of the shape (as COFFER_BENCH_LEDGER_SCALE
// gives, whatever it says), in a private folder of its own.
inline std::unique_ptr<Ledger> buildLedger(int scaleTenths) {
  auto built = std::make_unique<Ledger>();
  built->scaleTenths = scaleTenths;
  detail::build(*built);
  return built;
}

// Writes `count` photo files of `bytes` pseudo-random bytes each into
// `folder` (made when missing) and attaches them, as receipts, to live
// transactions spread over the whole ledger, one each. The names are those
// the attachment store gives ("<lower-case UUID>.jpg"). Returns the bytes
// written.
inline std::int64_t attachPhotos(Ledger& ledger, const std::filesystem::path& folder, int count,
                                 std::size_t bytes) {
  std::filesystem::create_directories(folder);
  detail::Random random(20240601u + static_cast<unsigned>(count));
  std::vector<std::string> transactions = ledger.db().writer().read([](Connection& db) {
    std::vector<std::string> ids;
    Statement live = db.prepare("SELECT id FROM ledgerTransaction WHERE deletedAt IS NULL");
    while (live.step()) ids.push_back(live.text(0));
    return ids;
  });
  if (transactions.empty() && count > 0) throw std::runtime_error("no transaction to attach to");
  std::string content(bytes, '\0');
  std::int64_t written = 0;
  const std::string now = storedTimestampText(timestampNow());
  ledger.db().writer().write([&](Connection& db) {
    Statement add = db.prepare(
        "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
        "updatedAt) VALUES (?1, ?2, ?3, 'receipt', ?4, ?4)");
    for (int i = 0; i < count; ++i) {
      std::string name = detail::uuidFrom(random).uuidString();
      for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
      name += ".jpg";
      for (std::size_t b = 0; b < content.size(); b += 8) {
        const std::uint64_t word = random();
        for (std::size_t k = 0; k < 8 && b + k < content.size(); ++k) {
          content[b + k] = static_cast<char>(word >> (8 * k));
        }
      }
      std::FILE* file = std::fopen((folder / name).c_str(), "wb");
      if (file == nullptr) throw std::runtime_error("cannot write a photo");
      const bool complete = std::fwrite(content.data(), 1, content.size(), file) == content.size();
      if (std::fclose(file) != 0 || !complete) throw std::runtime_error("cannot write a photo");
      written += static_cast<std::int64_t>(content.size());
      const std::string& owner = transactions[static_cast<std::size_t>(i) * transactions.size() /
                                              static_cast<std::size_t>(count)];
      add.bindAll(detail::uuidFrom(random).uuidString(), owner, name, now).run();
      add.reset();
    }
  });
  return written;
}

struct ReminderShape {
  static constexpr int commitments = 200;
  static constexpr int documents = 50;
  static constexpr int taxProfiles = 4;
};

// Commitments, documents and monthly tax rules for reminder planning, from
// a seeded generator of their own; run once per ledger.
inline void addReminderLoad(Ledger& ledger) {
  detail::Random random(72);
  const AppDatabase& db = ledger.db();
  std::vector<const Account*> euro;
  for (const Account& a : ledger.accounts) {
    if (a.currency == ledger.base && !a.isArchived && a.type == AccountType::checking)
      euro.push_back(&a);
  }
  std::vector<const Category*> expenses, incomes;
  for (const Category& c : ledger.categories) {
    (c.kind == CategoryKind::income ? incomes : expenses).push_back(&c);
  }
  if (euro.empty() || expenses.empty() || incomes.empty()) {
    throw std::logic_error("the ledger lacks a EUR checking account or categories");
  }
  const std::array<Recurrence::Frequency, 4> frequencies = {
      Recurrence::Frequency::monthly, Recurrence::Frequency::weekly, Recurrence::Frequency::monthly,
      Recurrence::Frequency::yearly};
  const std::array<std::optional<std::int64_t>, 5> leads = {0, 1, 3, 7, std::nullopt};
  SqlScheduleRepository schedules(db);
  for (int i = 0; i < ReminderShape::commitments; ++i) {
    const CalendarDate start = ledger.lastDay.addingDays(detail::uniform(random, -300, 60));
    const Account& account = *euro[static_cast<std::size_t>(i) % euro.size()];
    const Category& category = *expenses[static_cast<std::size_t>(i) % expenses.size()];
    schedules.save(ScheduledTransaction{
        .id = detail::uuidFrom(random),
        .name = "Commitment " + std::to_string(i),
        .recurrence = Recurrence(frequencies[static_cast<std::size_t>(i) % frequencies.size()], 1,
                                 Recurrence::End::never()),
        .startDate = start,
        .template_ =
            LedgerTransaction::expense(detail::uuidFrom(random), start, account.id, category.id,
                                       Money(detail::uniform(random, 500, 150000), ledger.base),
                                       std::nullopt, std::nullopt, TransactionStatus::pending),
        .autoPost = false,
        .postedCount = 0,
        .isPaused = false,
        .remindDaysBefore = leads[static_cast<std::size_t>(i) % leads.size()]});
  }

  std::vector<std::string> carriers;
  db.writer().read([&](Connection& c) {
    auto statement = c.prepare(
        "SELECT id FROM ledgerTransaction WHERE deletedAt IS NULL ORDER BY date DESC, id LIMIT " +
        std::to_string(ReminderShape::documents));
    while (statement.step()) carriers.push_back(statement.text(0));
  });
  SqlAttachmentRepository attachments(db);
  for (std::size_t i = 0; i < carriers.size(); ++i) {
    const Uuid id = detail::uuidFrom(random);
    attachments.add(
        {.id = id,
         .transactionID = *Uuid::parse(carriers[i]),
         .fileName = id.uuidString() + ".pdf",
         .kind = AttachmentKind::document,
         .document = DocumentDetails::make(
             documentKindAllCases[i % documentKindAllCases.size()], "Document " + std::to_string(i),
             ledger.lastDay.addingDays(detail::uniform(random, 1, 365)))});
  }

  SqlLedgerSettings(db).setTaxRules(
      TaxRules(TaxRules::Period::monthly, TaxRules::Instalment::netSoFar, 2000, std::nullopt,
               std::nullopt, 20, 1),
      timestampNow());
  SqlTaxRepository taxes(db);
  for (int i = 0; i < ReminderShape::taxProfiles; ++i) {
    const Category& category = i == 0 ? *incomes.front() : *expenses[static_cast<std::size_t>(i)];
    taxes.saveProfile({category.id, 100, 2100, i == 0 ? 1500 : 0});
  }
}

struct CategoryLoadShape {
  static constexpr int total = 1500;   // with the ledger's own 60
  static constexpr int parents = 96;   // expense main categories added
  static constexpr int children = 14;  // subcategories of each
  static_assert(60 + parents * (children + 1) == total);
};

// Grows the ledger's categories to 1,500 for the category pickers: 96 more
// expense main categories of 14 subcategories each, named from everyday
// words with numbers (so names sort by number and searches hit a few
// branches), from a seeded generator of their own, in one write; they carry
// no transactions, so the ledger's figures stay as they are. Appended to
// `ledger.categories`; run once per ledger.
inline void addCategoryLoad(Ledger& ledger) {
  static constexpr std::array<const char*, 24> words = {
      "Rent",    "Groceries", "Café",    "Fuel",  "Insurance", "Pharmacy", "Books",   "Garden",
      "Repairs", "Tickets",   "Clothes", "Music", "Phone",     "Internet", "Parking", "Dentist",
      "Sports",  "Pets",      "Charity", "Taxes", "Hobbies",   "Kitchen",  "Bakery",  "Cinema"};
  detail::Random random(1500);
  std::vector<Category> added;
  for (int p = 0; p < CategoryLoadShape::parents; ++p) {
    Category parent;
    parent.id = detail::uuidFrom(random);
    parent.name = std::string(words[static_cast<std::size_t>(p) % words.size()]) + " " +
                  std::to_string(p / static_cast<int>(words.size()) + 1);
    parent.kind = CategoryKind::expense;
    parent.symbolName = "tag.fill";
    parent.colorIndex = p % 10;
    parent.sortOrder = 100 + p;
    added.push_back(parent);
    for (int c = 0; c < CategoryLoadShape::children; ++c) {
      Category child = parent;
      child.id = detail::uuidFrom(random);
      child.parentID = parent.id;
      child.name = std::string(words[static_cast<std::size_t>(p + 7 * c + 3) % words.size()]) +
                   " " + std::to_string(c + 1);
      child.sortOrder = 0;
      added.push_back(child);
    }
  }
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Category& c : added) CategoryRecord::fromCategory(c, now).insert(db);
  });
  ledger.categories.insert(ledger.categories.end(), added.begin(), added.end());
}

// Grows the ledger's payees to 3,000 for the shop browser: shops named from
// everyday words, some accented, with numbers, from a seeded generator of
// their own, in one write; they carry no transactions. Run once per ledger.
inline void addPayeeLoad(Ledger& ledger) {
  static constexpr int total = 3000;
  static constexpr std::array<const char*, 12> words = {
      "Café",     "Bakery", "Panadería", "Market",  "Pharmacy", "Kiosk",
      "Librería", "Garage", "Florist",   "Butcher", "Óptica",   "Cinema"};
  detail::Random random(3000);
  std::vector<Payee> added;
  for (int i = LedgerShape::payees; i < total; ++i) {
    added.push_back(Payee{.id = detail::uuidFrom(random),
                          .name = std::string(words[static_cast<std::size_t>(i) % words.size()]) +
                                  " " + std::to_string(i)});
  }
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Payee& p : added) PayeeRecord::fromPayee(p, now).insert(db);
  });
}

// The people that addSharedExpensesLoad adds.
struct SharedExpensesLoadShape {
  static constexpr int people = 120;    // an account in EUR each
  static constexpr int inDollars = 40;  // every third also in USD
  static constexpr int takenOff = 20;   // archived, one EUR account each
  static constexpr int groups = 15;     // 4 to 8 members, some archived
};

// Adds the people of shared expenses: person accounts whose opening balances
// are what each owes or is owed (no transactions), some in two currencies,
// some archived, and sharing groups over them, from a seeded generator of
// their own, in one write. Run once per ledger.
inline void addSharedExpensesLoad(Ledger& ledger) {
  static constexpr std::array<const char*, 12> names = {"Ana",   "Benjamín", "Carmen", "Dolores",
                                                        "Elías", "Fátima",   "Gael",   "Héctor",
                                                        "Inés",  "Jorge",    "Lucía",  "Martín"};
  detail::Random random(120);
  const CurrencyCode eur = ledger.base;
  const CurrencyCode usd("USD");
  std::vector<Account> added;
  std::vector<Uuid> listed;
  std::vector<Uuid> archived;
  auto person = [&](const std::string& name, const CurrencyCode& currency, bool takenOff) {
    Account a{
        .id = detail::uuidFrom(random),
        .name = name,
        .type = AccountType::person,
        .currency = currency,
        .openingBalance = Money(takenOff ? 0 : detail::uniform(random, -20000, 20000), currency),
        .openingDate = ledger.firstDay};
    a.sortOrder = 1000 + static_cast<std::int64_t>(added.size());
    a.isArchived = takenOff;
    added.push_back(a);
    return a.id;
  };
  for (int i = 0; i < SharedExpensesLoadShape::people; ++i) {
    const std::string name =
        std::string(names[static_cast<std::size_t>(i) % names.size()]) + " " + std::to_string(i);
    listed.push_back(person(name, eur, false));
    if (i % 3 == 0) person(name, usd, false);
  }
  for (int i = 0; i < SharedExpensesLoadShape::takenOff; ++i)
    archived.push_back(person("Gone " + std::to_string(i), eur, true));
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Account& a : added) AccountRecord::fromAccount(a, now).insert(db);
  });
  SqlSharingRepository sharing(*ledger.database);
  for (int g = 0; g < SharedExpensesLoadShape::groups; ++g) {
    SharingGroup group{detail::uuidFrom(random), "Group " + std::to_string(g), {}};
    const std::int64_t size = detail::uniform(random, 4, 8);
    for (std::int64_t m = 0; m < size; ++m) {
      const bool gone = m == 0 && g % 4 == 0;
      const std::vector<Uuid>& from = gone ? archived : listed;
      group.members.push_back(from[static_cast<std::size_t>(
          detail::uniform(random, 0, static_cast<std::int64_t>(from.size()) - 1))]);
    }
    sharing.saveGroup(group, now);
  }
}

// Adds 60 people of shared expenses for the person sheet: a person account
// each in euros, a second one in the first foreign currency for every third
// person, and 3,000 settle-ups between them and the first account, spread
// over the ten years, in one write. Their account ids, euros first, in
// order. Run once per ledger.
inline std::vector<Uuid> addPeopleLoad(Ledger& ledger) {
  static constexpr int people = 60;
  static constexpr int settlements = 3000;
  detail::Random random(6060);
  const CurrencyCode foreign = ledger.foreign.empty() ? ledger.base : ledger.foreign.front();
  std::vector<Account> added;
  for (int i = 0; i < people; ++i) {
    const std::string name = "Person " + std::to_string(i);
    for (const CurrencyCode& currency : {ledger.base, foreign}) {
      if (currency == foreign && (i % 3 != 0 || foreign == ledger.base)) continue;
      added.push_back(
          Account{.id = detail::uuidFrom(random),
                  .name = name,
                  .type = AccountType::person,
                  .currency = currency,
                  .openingBalance = Money(0, currency),
                  .openingDate = ledger.firstDay,
                  .sortOrder = static_cast<std::int64_t>(ledger.accounts.size() + added.size())});
    }
  }
  const Account& own = ledger.accounts.front();
  const std::int64_t days = ledger.firstDay.days(ledger.lastDay);
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (const Account& a : added) AccountRecord::fromAccount(a, now).insert(db);
    for (int i = 0; i < settlements; ++i) {
      const Account& person = added[static_cast<std::size_t>(i) % added.size()];
      if (person.currency != own.currency) continue;
      const std::int64_t minor = detail::uniform(random, 100, 20000);
      const bool theyPaid = i % 2 == 0;
      LedgerTransaction t;
      t.id = detail::uuidFrom(random);
      t.date = ledger.firstDay.addingDays(detail::uniform(random, 0, days));
      t.status = TransactionStatus::pending;
      t.entries = {Entry{.id = detail::uuidFrom(random),
                         .accountID = theyPaid ? person.id : own.id,
                         .amount = Money(-minor, own.currency)},
                   Entry{.id = detail::uuidFrom(random),
                         .accountID = theyPaid ? own.id : person.id,
                         .amount = Money(minor, own.currency)}};
      TransactionRecord::fromTransaction(t, now).insert(db);
      EntryRecord::replaceAll(db, t, now);
    }
  });
  std::vector<Uuid> ids;
  for (const Account& a : added) ids.push_back(a.id);
  return ids;
}

// `count` new payees that together become the payee of `transactions` live
// transactions, an equal run each, taken in row order from the `from`th
// live transaction on; written in one write. Their ids, in order.
inline std::vector<Uuid> payeesCovering(Ledger& ledger, int count, int transactions, int from) {
  std::vector<Uuid> ids;
  const Timestamp now = timestampNow();
  const int each = transactions / count;
  ledger.database->writer().write([&](Connection& db) {
    Statement take = db.prepare(
        "UPDATE ledgerTransaction SET payeeId = ?1 WHERE rowid IN (SELECT rowid FROM "
        "ledgerTransaction WHERE deletedAt IS NULL ORDER BY rowid LIMIT ?2 OFFSET ?3)");
    for (int p = 0; p < count; ++p) {
      const Payee payee{.id = Uuid::timeOrdered(), .name = "Covering " + std::to_string(from + p)};
      PayeeRecord::fromPayee(payee, now).insert(db);
      take.bindAll(payee.id.uuidString(), static_cast<std::int64_t>(each),
                   static_cast<std::int64_t>(from + p * each));
      take.run();
      take.reset();
      ids.push_back(payee.id);
    }
  });
  return ids;
}

// `count` category identifiers, the same on every run.
inline std::vector<Uuid> generatedCategoryIDs(int count) {
  detail::Random random(2000);
  std::vector<Uuid> ids;
  ids.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) ids.push_back(detail::uuidFrom(random));
  return ids;
}

// One paper of `lines` product lines in `currency`: whole amounts of 0.50 to
// 40.00 (so every currency of two or more decimals can take them), a unit
// price on each line of several pieces, the paper's stated total their sum,
// each line in one of `categories` (none when empty).
inline StagedReceipt generatedStagedReceipt(int lines, const CurrencyCode& currency,
                                            const std::vector<Uuid>& categories = {}) {
  detail::Random random(4300);
  StagedPaper paper;
  paper.id = detail::uuidFrom(random);
  paper.printedMerchant = "Market";
  paper.printedCurrency = "€";
  std::int64_t total = 0;
  for (int i = 0; i < lines; ++i) {
    const std::int64_t pieces = detail::uniform(random, 1, 4);
    const std::int64_t each = detail::uniform(random, 1, 20) * 50;
    StagedReceiptLine line;
    line.parts = {{detail::uuidFrom(random), "ITEM " + std::to_string(i), pieces * 1000,
                   pieces > 1 ? std::optional(Money(each, currency)) : std::nullopt,
                   Money(pieces * each, currency), std::nullopt}};
    if (!categories.empty())
      line.categoryID = categories[static_cast<std::size_t>(i) % categories.size()];
    total += pieces * each;
    paper.lines.push_back(std::move(line));
  }
  paper.statedTotal = Money(total, currency);
  StagedReceipt receipt;
  receipt.papers = {std::move(paper)};
  return receipt;
}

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
