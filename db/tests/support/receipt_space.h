// An encrypted ledger with one account and three expense categories, and
// builders of itemised transactions and their receipt lines, for the tests
// of the receipt repositories.
#pragma once

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/receipts/receipt.h"
#include "db/access/app_database.h"
#include "db/tests/support/cipher_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer::testing {

struct ReceiptSpace : TestSpace {
  Account account = makeAccount("Checking");
  Category a = makeCategory("Groceries");
  Category b = makeCategory("Household");
  Category c = makeCategory("Garden");

  // The account and categories are built with fresh ids before this body runs, so the ids stored
  // here are the ones tests read from the members.
  ReceiptSpace() : TestSpace(43) {
    database.writer().write([&](Connection& db) {
      seedAccount(db, account);
      for (const Category* category : {&a, &b, &c}) seedCategory(db, *category);
    });
  }

  // An expense spending `minor` on each category given, in EUR.
  LedgerTransaction expense(const std::vector<std::pair<Uuid, std::int64_t>>& spending,
                            TransactionStatus status = TransactionStatus::pending,
                            bool trashed = false) {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = CalendarDate{2025, 3, 14};
    t.status = status;
    // Each pair adds two entries on the same account that cancel out. Spending 500 on `a` and 300
    // on `b` gives -500, +500, -300, +300, with the category on the positive ones. An empty list
    // stores a transaction without entries.
    for (const auto& [category, minor] : spending) {
      t.entries.push_back(makeEntry(account.id, -minor, "EUR"));
      t.entries.push_back(makeEntry(account.id, minor, "EUR", category));
    }
    // Stored at once through the overload taking a TransactionSeed. The returned model does not
    // show whether the row is in the trash.
    database.writer().write([&](Connection& db) { seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }

  // Only builds the line: nothing is stored, and the category need not be one that `t` spends on.
  static ReceiptLineItem line(const LedgerTransaction& t, const Uuid& category, std::int64_t minor,
                              std::string text = "Milk", const char* currency = "EUR") {
    return ReceiptLineItem{.id = Uuid::random(),
                           .transactionID = t.id,
                           .categoryID = category,
                           .rawText = std::move(text),
                           .quantityMilli = 1000,
                           .lineTotal = Money(minor, CurrencyCode(currency))};
  }

  // Gives the first column of the first row, so `sql` must yield a row, as a plain SELECT COUNT(*)
  // does.
  std::int64_t count(const std::string& sql) {
    return database.writer().read([&](Connection& db) {
      Statement row = db.prepare(sql);
      row.step();
      return row.int64(0);
    });
  }
};

}  // namespace coffer::testing
