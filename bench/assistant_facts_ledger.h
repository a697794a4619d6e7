// The ten-year ledger grown for the assistant's balance answers: 35 more
// accounts, so that it holds 60, the new ones in EUR, USD, GBP and CHF, each
// with an opening balance, one in five a credit card with terms.
//
// assistantFactsLedger() grows the shared ledger once, with its own seeded
// generator.
#pragma once

#include <string>

#include "bench/ledger_fixture.h"
#include "db/records/account_record.h"

namespace coffer::bench {

struct AssistantFactsShape {
  static constexpr int accounts = 60;
};

namespace detail {

inline void growAssistantAccounts(Ledger& ledger) {
  Random random(20261218);
  const char* const currencies[] = {"EUR", "USD", "GBP", "CHF"};
  const Timestamp now = timestampNow();
  ledger.database->writer().write([&](Connection& db) {
    for (int i = static_cast<int>(ledger.accounts.size()); i < AssistantFactsShape::accounts; ++i) {
      const CurrencyCode currency(currencies[i % 4]);
      const bool card = i % 5 == 0;
      Account account{.id = uuidFrom(random),
                      .name = "Account " + std::to_string(i),
                      .type = card ? AccountType::creditCard : AccountType::savings,
                      .currency = currency,
                      .openingBalance = Money(uniform(random, -500000, 5000000), currency),
                      .openingDate = ledger.firstDay,
                      .sortOrder = i};
      if (card)
        account.cardTerms = CreditCardTerms{.creditLimit = Money(500000, currency),
                                            .statementDay = 28,
                                            .paymentDueDay = 10,
                                            .minimumPayment = Money(2500, currency)};
      AccountRecord::fromAccount(account, now).insert(db);
      ledger.accounts.push_back(account);
    }
  });
}

}  // namespace detail

inline Ledger& assistantFactsLedger() {
  static Ledger& ledger = []() -> Ledger& {
    Ledger& shared = sharedLedger();
    detail::growAssistantAccounts(shared);
    return shared;
  }();
  return ledger;
}

}  // namespace coffer::bench
