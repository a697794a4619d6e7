#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace account_movements_test {
namespace {

using testing::makeEntry;
using testing::thrownFailure;
using Movements = std::map<Uuid, std::vector<AccountMovement>>;

struct Space : testing::TestSpace {
  SqlTransactionRepository repository{database};
  Account main = testing::makeAccount("Main");
  Account savings = testing::makeAccount("Savings");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  Category fees = testing::makeCategory("Fees");

  Space() : TestSpace(57) {
    write([&](Connection& db) {
      for (const Account* account : {&main, &savings, &dollars}) testing::seedAccount(db, *account);
      testing::seedCategory(db, food);
      testing::seedCategory(db, fees);
    });
  }

  LedgerTransaction seed(LedgerTransaction t, bool trashed = false) {
    write([&](Connection& db) { testing::seedTransaction(db, t, {.trashed = trashed}); });
    return t;
  }
  LedgerTransaction expense(std::int64_t minor, CalendarDate date) {
    return seed(testing::makeCategorised(main.id, food.id, minor, date));
  }

  // A change no writer of the app makes, past the foreign keys.
  void raw(const std::string& sql) {
    database.writer().barrierWrite([&](Connection& db) {
      db.exec("PRAGMA foreign_keys = OFF");
      db.exec(sql);
      db.exec("PRAGMA foreign_keys = ON");
    });
  }

  // The movements as the whole list of transactions gives them.
  Movements whole(const std::set<Uuid>& accounts) {
    TransactionFilter filter;
    filter.accountIDs = accounts;
    const auto listed = repository.filteredTransactions(filter);
    Movements out;
    for (const Uuid& account : accounts) {
      out[account];
      for (const LedgerTransaction& t : listed)
        if (auto amount = t.amountForAccount(account)) out[account].push_back({t.date, *amount});
    }
    return out;
  }
};

// An id's text as an SQL literal, canonical or in lower case.
std::string quoted(std::string text) {
  text.insert(text.begin(), '\'');
  text.push_back('\'');
  return text;
}
std::string text(const Uuid& id) { return quoted(id.uuidString()); }

// The same movements, each account's newest date first; of one date, in any
// order (the held fingerprints of one date are alike to the importer).
Movements byDateThenAmount(Movements movements) {
  for (auto& [account, list] : movements) {
    for (std::size_t at = 1; at < list.size(); ++at)
      EXPECT_FALSE(list[at - 1].date < list[at].date) << "out of date order at " << at;
    std::stable_sort(list.begin(), list.end(), [](const auto& a, const auto& b) {
      if (a.date != b.date) return b.date < a.date;
      if (a.amount.minorUnits != b.amount.minorUnits)
        return a.amount.minorUnits < b.amount.minorUnits;
      return a.amount.currency.code() < b.amount.currency.code();
    });
  }
  return movements;
}
std::string lowerText(const Uuid& id) {
  std::string text = id.uuidString();
  for (char& c : text)
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c + 32);
  return quoted(text);
}

// Transactions that move the accounts in every way the list meets: the light
// read gives each account's movements, in the same order, as the whole one.
TEST(SqlAccountMovements, AwkwardTransactionsMoveTheAccountsAsTheWholeReadSays) {
  Space space;
  space.expense(-1250, {2024, 3, 8});
  // Split over two categories, and two account-side entries of one account.
  LedgerTransaction split =
      testing::makeCategorised(space.main.id, space.food.id, -3000, {2024, 3, 9});
  split.entries.push_back(makeEntry(space.main.id, -500, "EUR"));
  split.entries.push_back(makeEntry(space.main.id, 500, "EUR", space.fees.id));
  space.seed(split);
  space.seed(testing::makeTransfer(space.main.id, space.savings.id, 700, {2024, 3, 9}));
  // Main in two currencies: no movement of Main; one movement in dollars.
  LedgerTransaction mixed =
      testing::makeCategorised(space.main.id, space.food.id, -200, {2024, 3, 10});
  mixed.entries.push_back(makeEntry(space.main.id, -300, "USD"));
  mixed.entries.push_back(makeEntry(space.dollars.id, 300, "USD"));
  space.seed(mixed);
  space.seed(testing::makeCategorised(space.main.id, space.food.id, -900, {2024, 3, 11}, "USD"));
  space.seed(testing::makeCategorised(space.dollars.id, space.food.id, -40, {2024, 3, 11}, "USD"));
  space.seed(testing::makeCategorised(space.main.id, space.food.id, -66, {2024, 3, 12}), true);
  // Sides whose sum leaves 64 bits.
  LedgerTransaction huge;
  huge.id = Uuid::random();
  huge.date = {2024, 3, 13};
  for (int i = 0; i < 2; ++i)
    huge.entries.push_back(
        makeEntry(space.main.id, std::numeric_limits<std::int64_t>::max(), "EUR"));
  space.seed(huge);
  // Ties of date and creation.
  for (std::int64_t minor : {-11, -12, -13}) space.expense(minor, {2024, 3, 14});
  space.raw(
      "UPDATE ledgerTransaction SET createdAt = '2024-03-14 00:00:00.000' "
      "WHERE date = '2024-03-14'");
  // An account side with its currency in lower case.
  LedgerTransaction forms =
      testing::makeCategorised(space.main.id, space.food.id, -100, {2024, 3, 15});
  const Entry lowerCurrency = makeEntry(space.main.id, -4, "EUR");
  forms.entries.push_back(lowerCurrency);
  space.seed(forms);
  space.raw("UPDATE entry SET currency = 'eur' WHERE id = " + text(lowerCurrency.id));

  const Movements mainAlone = space.repository.accountMovements({space.main.id});
  EXPECT_EQ(byDateThenAmount(mainAlone), byDateThenAmount(space.whole({space.main.id})));
  ASSERT_EQ(mainAlone.at(space.main.id).size(), 8u);
  EXPECT_EQ(mainAlone.at(space.main.id).front(),
            (AccountMovement{{2024, 3, 15}, Money(-104, CurrencyCode::eur())}));
  for (const std::set<Uuid>& accounts :
       std::vector<std::set<Uuid>>{{space.main.id, space.savings.id},
                                   {space.dollars.id},
                                   {space.savings.id, Uuid::random()}})
    EXPECT_EQ(byDateThenAmount(space.repository.accountMovements(accounts)),
              byDateThenAmount(space.whole(accounts)));
  EXPECT_TRUE(space.repository.accountMovements({}).empty());
}

// Ids another writer stored in lower case read as the same ids once the
// file has been through the step that stores them in upper case.
TEST(SqlAccountMovements, IdsStoredInLowerCaseReadAsTheSameIdsOnceCanonical) {
  struct Case {
    const char* name;
    std::string (*change)(const Space&, const LedgerTransaction&);
  };
  const Case cases[] = {
      {"listed id in lower case",
       [](const Space&, const LedgerTransaction& t) {
         return "UPDATE ledgerTransaction SET id = " + lowerText(t.id) +
                " WHERE id = " + text(t.id) +
                "; UPDATE entry SET transactionId = " + lowerText(t.id) +
                " WHERE transactionId = " + text(t.id);
       }},
      {"account id in lower case",
       [](const Space& space, const LedgerTransaction& t) {
         return "UPDATE entry SET accountId = " + lowerText(space.main.id) +
                " WHERE id = " + text(t.entries[2].id);
       }},
      {"account id in mixed case",
       [](const Space& space, const LedgerTransaction& t) {
         std::string id = space.main.id.uuidString();
         for (char& c : id)
           if (c >= 'A' && c <= 'F') {
             c = static_cast<char>(c + 32);
             break;
           }
         return "UPDATE entry SET accountId = " + quoted(id) +
                " WHERE id = " + text(t.entries[2].id);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Space space;
    space.expense(-1250, {2024, 3, 8});
    LedgerTransaction t =
        testing::makeCategorised(space.main.id, space.food.id, -300, {2024, 3, 9});
    t.entries.push_back(makeEntry(space.main.id, -45, "EUR"));
    space.seed(t);
    const Movements stored = space.whole({space.main.id});
    space.raw(c.change(space, t));
    space.canonicalIdsAgain();
    EXPECT_EQ(space.whole({space.main.id}), stored);
    EXPECT_EQ(space.repository.accountMovements({space.main.id}), stored);
  }
}

// A listed date or an account side that does not read fails the light read
// with the whole read's error.
TEST(SqlAccountMovements, DamagedRowsItReadsFailAsTheWholeReadFails) {
  struct Case {
    const char* name;
    const char* table;
    const char* change;
    bool accountSide;
  };
  const Case cases[] = {
      {"date", "ledgerTransaction", "date = 'soon'", false},
      {"date's type", "ledgerTransaction", "date = 20240309", false},
      {"amount", "entry", "amountMinor = 'lots'", true},
      {"currency", "entry", "currency = x'00'", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Space space;
    space.expense(-1250, {2024, 3, 8});
    const LedgerTransaction bad = space.expense(-300, {2024, 3, 9});
    space.expense(-7, {2024, 3, 10});
    const Uuid& row = c.accountSide ? bad.entries[0].id : bad.id;
    space.raw(std::string("UPDATE ") + c.table + " SET " + c.change + " WHERE id = " + text(row));
    const auto wholeFailure = thrownFailure<CofferDBError>([&] { space.whole({space.main.id}); });
    ASSERT_TRUE(wholeFailure);
    EXPECT_EQ(
        thrownFailure<CofferDBError>([&] { space.repository.accountMovements({space.main.id}); }),
        wholeFailure);
  }
}

// What the movements do not need is not read: damage there does not stop
// the answer, which the whole read refuses.
TEST(SqlAccountMovements, ColumnsTheMovementsDoNotNeedAreNotRead) {
  const char* const changes[] = {
      "UPDATE ledgerTransaction SET payeeId = 'nobody'",
      "UPDATE ledgerTransaction SET createdAt = 'later', memo = 7",
      "UPDATE entry SET createdAt = 'later' WHERE categoryId IS NOT NULL",
  };
  for (const char* change : changes) {
    SCOPED_TRACE(change);
    Space space;
    space.expense(-1250, {2024, 3, 8});
    space.raw(change);
    EXPECT_TRUE(thrownFailure<CofferDBError>([&] { space.whole({space.main.id}); }));
    EXPECT_EQ(space.repository.accountMovements({space.main.id}),
              (Movements{{space.main.id, {{{2024, 3, 8}, Money(-1250, CurrencyCode::eur())}}}}));
  }
}

}  // namespace
}  // namespace account_movements_test
}  // namespace coffer
