// A real encrypted space for the ledger screens' tests: accounts,
// categories, payees and transactions written straight into it, then the
// app model reloaded so names and rows are known.
#pragma once

#include <gtest/gtest.h>

#include <QWidget>
#include <atomic>
#include <optional>
#include <string>
#include <vector>

#include "app/tests/support/live_space_fixture.h"
#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer::testing {

// The seeding methods return what they wrote, ids included, so a test can use it in a filter. The
// space exists before SetUp runs, so a derived fixture may seed in its member initialisers.
class LedgerScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Language and locale are set for the whole process. Fixing both here keeps titles and amounts
    // such as "500.00" the same on every machine.
    publishLanguage(AppLanguage::english);
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale("en_US"), status);
  }
  void TearDown() override {
    // Waited for, so that this reload has ended before the space is destroyed.
    waitFor(s.store.reload());
    publishLanguage(AppLanguage::system);
  }

  Account account(const std::string& name, const char* currency = "EUR") {
    Account made = makeAccount(name, currency);
    s.space.write([&](Connection& db) { seedAccount(db, made); });
    return made;
  }
  Category category(const std::string& name, CategoryKind kind = CategoryKind::expense) {
    Category made = makeCategory(name, kind);
    s.space.write([&](Connection& db) { seedCategory(db, made); });
    return made;
  }
  Payee payee(const std::string& name) {
    Payee made;
    made.id = Uuid::random();
    made.name = name;
    s.space.write([&](Connection& db) { seedPayee(db, made); });
    return made;
  }
  LedgerTransaction store(LedgerTransaction transaction) {
    s.space.write([&](Connection& db) { seedTransaction(db, transaction); });
    return transaction;
  }
  // An expense of `minor` from the account in the category.
  LedgerTransaction expense(const Account& from, const Category& in, std::int64_t minor,
                            CalendarDate date = {2026, 3, 1},
                            std::optional<Uuid> payeeID = std::nullopt,
                            std::optional<std::string> memo = std::nullopt,
                            TransactionStatus status = TransactionStatus::pending) {
    // The amount is given as a positive number and stored negative: 1250 becomes -1250. The
    // currency is EUR whatever the account's own is.
    LedgerTransaction made = makeCategorised(from.id, in.id, -minor, date, "EUR", status);
    made.payeeID = payeeID;
    made.memo = std::move(memo);
    return store(made);
  }
  // Call it after the last seed: rows written straight to the database are unknown to the store
  // until then.
  void reload() { waitFor(s.store.reload()); }

  StoreSpace s;
};

}  // namespace coffer::testing
