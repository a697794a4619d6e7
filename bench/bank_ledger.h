// The shared ledger with one account read from a bank.
//
// bankLedger() grows the shared ledger (bench/ledger_fixture.h), once, by a
// EUR checking account holding 50,000 categorised transactions over the ten
// years, one in ten of them imported from the bank earlier (each with its
// bank reference "OLD-<n>"). Its own seeded generator keeps the shared
// ledger unchanged.
#pragma once

#include <string>

#include "bench/ledger_fixture.h"
#include "db/records/account_record.h"

namespace coffer::bench {

struct BankShape {
  static constexpr int transactions = 50000;
  static constexpr int importedEveryNth = 10;
};

struct BankLedger {
  Ledger& ledger;
  Account account;
};

namespace detail {

inline Account growBankAccount(Ledger& ledger) {
  Random random(20240630);
  const std::string now = storedTimestampNow();
  Account account{.id = uuidFrom(random),
                  .name = "Bank checking",
                  .type = AccountType::checking,
                  .currency = CurrencyCode::eur(),
                  .openingBalance = Money(0, CurrencyCode::eur()),
                  .openingDate = ledger.firstDay};
  const std::string category = ledger.categories[1].id.uuidString();
  ledger.database->writer().write([&](Connection& db) {
    AccountRecord::fromAccount(account, timestampNow()).insert(db);
    LedgerWriter writer(db, now);
    Statement reference = db.prepare(
        "INSERT INTO bankReference (accountId, reference, transactionId, createdAt, updatedAt) "
        "VALUES (?1, ?2, ?3, ?4, ?4)");
    const std::string accountID = account.id.uuidString();
    const std::int64_t days = ledger.lastDay.daysSinceEpoch() - ledger.firstDay.daysSinceEpoch();
    for (int i = 0; i < BankShape::transactions; ++i) {
      const std::string id = uuidFrom(random).uuidString();
      const CalendarDate date = ledger.firstDay.addingDays(uniform(random, 0, days));
      const std::int64_t minor = -uniform(random, 100, 20000);
      writer.transaction(id, date.isoString(), std::nullopt, std::nullopt, "cleared", false);
      writer.entry(uuidFrom(random).uuidString(), id, accountID, std::nullopt, minor, "EUR");
      writer.entry(uuidFrom(random).uuidString(), id, accountID, category, -minor, "EUR");
      if (i % BankShape::importedEveryNth == 0) {
        reference.bindAll(accountID, "OLD-" + std::to_string(i), id, now);
        reference.run();
        reference.reset();
      }
    }
  });
  return account;
}

}  // namespace detail

inline BankLedger& bankLedger() {
  static BankLedger grown = [] {
    Ledger& ledger = sharedLedger();
    Account account = detail::growBankAccount(ledger);
    return BankLedger{ledger, std::move(account)};
  }();
  return grown;
}

}  // namespace coffer::bench
