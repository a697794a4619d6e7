// The shape of the generated ten-year ledger, the handle on it and the
// seeded generator and prepared writer that build it (bench/ledger_build.h).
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

// Sets the size of the generated ledger, reads its scale and span from the environment, and
// supplies the handle, seeded values and prepared inserts used to fill it. The shape's counts hold
// for scale 1 and are tied together at compile time. A new ledger takes its scale and first day
// from the environment, and buildLedger overwrites those defaults before it calls detail::build.
// The helpers draw from a generator passed by reference, so the order of draws is part of the
// result: one draw added or moved changes the identifiers and amounts that follow it.
struct LedgerShape {
  static constexpr int transactions = 100000;
  static constexpr int entries = 300000;
  static constexpr int categorised = 44000;  // two entries
  static constexpr int transfers = 6000;     // two entries
  static constexpr int splits3 = 10000;      // account + 2 categories
  static constexpr int splits4 = 30000;      // account + 3 categories
  static constexpr int splits5 = 10000;      // account + 4 categories
  // addPayeeLoad starts counting at this number, so its total includes the ledger's own payees.
  static constexpr int payees = 200;
  static constexpr int budgetedCategories = 40;
  static_assert(categorised + transfers + splits3 + splits4 + splits5 == transactions);
  // At these counts: 100,000 entries from the two-entry kinds, then 30,000, 120,000 and 50,000
  // from the splits, 300,000 together.
  static_assert(2 * (categorised + transfers) + 3 * splits3 + 4 * splits4 + 5 * splits5 == entries);
};

// The scale of COFFER_BENCH_LEDGER_SCALE in tenths, 10 when unset. Throws
// for any other value than 1 to 10 or 0.1 to 0.9.
inline int ledgerScaleTenths() {
  const char* text = std::getenv("COFFER_BENCH_LEDGER_SCALE");
  // An empty variable counts as unset.
  if (text == nullptr || *text == '\0') return 10;
  const std::string value(text);
  // Tenths are matched by hand because strtol would stop at the point: "0.5" gives 5. "0.0" and
  // "1.5" fail here and are then refused below for the text left after the whole number.
  if (value.size() == 3 && value[0] == '0' && value[1] == '.' && value[2] >= '1' && value[2] <= '9')
    return value[2] - '0';
  char* end = nullptr;
  long scale = std::strtol(text, &end, 10);
  // Text without digits leaves end at its start, so it is refused here too, and a number too large
  // for long comes back as the largest long and fails the range.
  if (*end != '\0' || scale < 1 || scale > 10)
    throw std::invalid_argument(
        "COFFER_BENCH_LEDGER_SCALE is a whole number from 1 to 10 or a tenth from 0.1 to 0.9");
  // Whole scales become tenths as well, so "3" gives 30 and callers divide by 10 after
  // multiplying.
  return static_cast<int>(scale) * 10;
}

// The years of COFFER_BENCH_LEDGER_YEARS, 10 when unset: the ledger's
// transactions spread over the last that many years to 2024. Throws for any
// other value than 1 to 40.
inline int ledgerYears() {
  const char* text = std::getenv("COFFER_BENCH_LEDGER_YEARS");
  if (text == nullptr || *text == '\0') return 10;
  char* end = nullptr;
  const long years = std::strtol(text, &end, 10);
  if (*end != '\0' || years < 1 || years > 40)
    throw std::invalid_argument("COFFER_BENCH_LEDGER_YEARS is a whole number from 1 to 40");
  return static_cast<int>(years);
}

struct Ledger {
  // Declared before the database so that it is destroyed after it: the file is closed before its
  // folder goes.
  PrivateFolder folder;
  int scaleTenths = ledgerScaleTenths();
  // Empty until the ledger is built, and again once a caller resets it to close the file, as
  // ledger_home does before copying.
  std::optional<AppDatabase> database;
  CurrencyCode base = CurrencyCode::eur();
  std::vector<CurrencyCode> foreign;
  std::vector<Account> accounts;
  std::vector<Category> categories;
  // Both end years count, hence the + 1: 10 years give 2024 - 10 + 1 = 2015. firstMonth must name
  // the same start, so code that changes one has to change the other.
  CalendarDate firstDay{2024 - ledgerYears() + 1, 1, 1};
  CalendarDate lastDay{2024, 12, 31};
  YearMonth firstMonth{2024 - ledgerYears() + 1, 1};
  YearMonth lastMonth{2024, 12};
  std::int64_t rates = 0;
  std::int64_t assignments = 0;
  std::int64_t trashed = 0;
  double generationSeconds = 0;

  // Valid only while the database is open, as the optional is not checked.
  const AppDatabase& db() const { return *database; }
  // The ledger's file; another process opens it with ledgerKey().
  std::string path() const { return folder.file("coffer.sqlite"); }
};

// The fixed key of every generated ledger.
inline DatabaseKey ledgerKey() {
  std::vector<std::uint8_t> key(32);
  // Computed from the index alone, so a separate process arrives at the same key without being
  // handed it.
  for (std::size_t i = 0; i < key.size(); ++i) key[i] = static_cast<std::uint8_t>(i * 7 + 3);
  return DatabaseKey::fromBytes(key);
}

namespace detail {

using Random = std::mt19937_64;

// Uses exactly two draws, spread over the bytes by shifting, so the result does not depend on the
// machine's byte order.
inline Uuid uuidFrom(Random& random) {
  Uuid id;
  std::uint64_t a = random(), b = random();
  for (int i = 0; i < 8; ++i) {
    id.bytes[i] = static_cast<std::uint8_t>(a >> (8 * i));
    id.bytes[8 + i] = static_cast<std::uint8_t>(b >> (8 * i));
  }
  // These two lines overwrite the version and variant bits, which makes the random bytes a
  // well-formed version 4 UUID.
  id.bytes[6] = static_cast<std::uint8_t>((id.bytes[6] & 0x0f) | 0x40);
  id.bytes[8] = static_cast<std::uint8_t>((id.bytes[8] & 0x3f) | 0x80);
  return id;
}

// Both bounds are included and low must not exceed high. The standard leaves the distribution's
// algorithm to the library, so equal seeds promise equal values only with the same standard
// library.
inline std::int64_t uniform(Random& random, std::int64_t low, std::int64_t high) {
  return std::uniform_int_distribution<std::int64_t>(low, high)(random);
}

// One EUR expressed in the foreign currency, scale 4, around 2015.
struct ForeignCurrency {
  CurrencyCode code;
  // In ten-thousandths: 11000 is 1.1 per euro.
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
    // Takes a currency with fewer than two decimals down to its own unit: 1000 euro cents at
    // 1350000 give 135000, and a scale of 0 divides twice, to 1350.
    for (std::int64_t s = currency.minorUnitScale(); s < 2; ++s) v /= 10;
    for (std::int64_t s = 2; s < currency.minorUnitScale(); ++s) v *= 10;
    // Division truncates toward zero, so a tiny amount could vanish; it becomes one unit of the
    // same sign instead. One cent at 8500 gives 0 and is returned as 1, and so is an input of 0.
    // Parts converted one by one may therefore not add up to the converted total.
    return static_cast<std::int64_t>(v == 0 ? (euroMinor < 0 ? -1 : 1) : v);
  }
  // Euros, and a currency not in the list, pass through unchanged.
  return euroMinor;
}

// Its statements belong to the connection it was given, so it must not outlive that connection. It
// opens no transaction itself; the caller does, and the rows it writes share one timestamp.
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
    // A trashed row gets the shared timestamp as deletedAt, a live one null, which is what the
    // loads' "deletedAt IS NULL" queries select on.
    insertTransaction_.bindAll(id, date, payee, memo, status, now_,
                               trashed ? std::optional<std::string>(now_) : std::nullopt);
    insertTransaction_.run();
    // SQLite refuses new bindings on a statement that has been stepped and not reset, so the next
    // row depends on this.
    insertTransaction_.reset();
  }

  // Takes the amount in minor units of the given currency and stores it as it is; agreement with
  // the account's currency is up to the caller.
  void entry(const std::string& id, const std::string& transaction, const std::string& account,
             const std::optional<std::string>& category, std::int64_t minor,
             const std::string& currency) {
    insertEntry_.bindAll(id, transaction, account, category, minor, currency, now_);
    insertEntry_.run();
    insertEntry_.reset();
  }

  // The SQL fixes the scale at 4, so rateMinor must be in ten-thousandths, like startRate.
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

}  // namespace detail

}  // namespace coffer::bench
