// The reconcile screens' tests: the app model over a real encrypted space,
// observing its commits as the running program does, an account with a
// cleared, a pending and a reconciled transaction, and a window the sheets
// stand over.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <string>

#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/support/thread_handoff.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer::testing {

class ReconcileScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      seedAccount(db, account);
      seedAccount(db, savings);
      seedCategory(db, groceries);
      seedTransaction(db, cleared);
      seedTransaction(db, pending);
      seedTransaction(db, locked);
      seedTransaction(db, elsewhere);
    });
    waitFor(s.store.reload());
    s.store.startObserving(s.environment);
    window.resize(900, 900);
    window.show();
  }
  void TearDown() override {
    for (kit::SheetHost* host : window.findChildren<kit::SheetHost*>()) host->reject();
    if (s.store.isObserving()) s.store.stopObserving();
    waitFor(s.store.reload());
    waitForPool(s.store.pool());
    publishLanguage(AppLanguage::system);
  }

  // Waits for the reload a commit started to reach the store.
  bool settled(std::int64_t revisionBefore) {
    return spinUntil([&] { return s.store.revision() > revisionBefore && !s.store.isReloading(); });
  }
  std::int64_t count(const std::string& sql) { return s.space.count(sql); }
  std::string status(const LedgerTransaction& t) {
    return s.space.text("SELECT status FROM ledgerTransaction WHERE id = '" + t.id.uuidString() +
                        "'");
  }

  StoreSpace s;
  Account account = makeAccount("Everyday");
  Account savings = makeAccount("Savings");
  Category groceries = makeCategory("Groceries");
  // Cleared +100.00, pending −12.50, reconciled +50.00: cleared balance 150.00.
  LedgerTransaction cleared = makeCategorised(account.id, groceries.id, 10000, {2026, 3, 1}, "EUR",
                                              TransactionStatus::cleared);
  LedgerTransaction pending = makeCategorised(account.id, groceries.id, -1250, {2026, 3, 5});
  LedgerTransaction locked = makeCategorised(account.id, groceries.id, 5000, {2026, 2, 1}, "EUR",
                                             TransactionStatus::reconciled);
  LedgerTransaction elsewhere = makeCategorised(savings.id, groceries.id, -700, {2026, 3, 2});
  QWidget window;
};

}  // namespace coffer::testing
