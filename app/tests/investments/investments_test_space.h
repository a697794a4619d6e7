// The app model over an encrypted ledger with two EUR investment accounts,
// a checking account, an income category and one EUR fund, for the tests
// of the investment screens.
#pragma once

#include <QCoreApplication>
#include <memory>

#include "app/model/coffer_store.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/investment_space.h"

namespace coffer::testing {

// Members are built in the order written and destroyed in reverse: environment takes the database
// and folder from space, so space stands first, and store is gone before the database goes.
struct InvestmentStore {
  InvestmentSpace space;
  Account pension = makeAccount("Pension", "EUR", AccountType::investment);
  Account dollars = makeAccount("Dollars", "USD");
  Security shares{.id = Uuid::random(),
                  .name = "Acme shares",
                  .kind = SecurityKind::stock,
                  .currency = CurrencyCode("EUR")};
  AppEnvironment environment{space.database, CurrencyCode::eur(), true,
                             std::filesystem::path(space.folder.file("Attachments"))};
  // The fixed clock makes 20 March 2024 today, the date that undated prices get in the tests.
  CofferStore store{std::make_shared<FixedClock>(CalendarDate{2024, 3, 20}), std::nullopt, nullptr};

  InvestmentStore() {
    space.write([&](Connection& db) {
      seedAccount(db, pension);
      seedAccount(db, dollars);
      SecurityRecord::fromSecurity(shares, seedTime()).insert(db);
    });
    // The accounts and shares are written first, so this first reload already finds them.
    store.setEnvironment(environment);
    waitFor(store.reload());
    QCoreApplication::processEvents();
  }

  // Builds on the space's own trade, then overwrites its account and security.
  Trade trade(TradeKind kind, int day, std::int64_t units, std::int64_t euros,
              const Account& account, const Security& security) const {
    Trade t = space.trade(kind, day, units, euros);
    t.accountID = account.id;
    t.securityID = security.id;
    return t;
  }
  // A refused save is a fatal failure but returns from this helper alone; the calling test runs
  // on.
  void save(const Trade& t) { ASSERT_TRUE(waitFor(store.investments().saveTrade(t))); }
};

}  // namespace coffer::testing
