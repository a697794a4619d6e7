/*
 * Saves transactions through SqlTransactionRepository and checks, mostly by raw SQL, which rows,
 * stamps, receipt lines and payee corrections are left behind. Each test starts from a fresh Space
 * seeded with two accounts, two categories and a payee, so its counts begin at zero. Refused saves
 * are checked by taking a text snapshot of the ledger before the attempt and comparing it
 * afterwards. Tests of list saves hold saveAll against saving the same transactions in turn, in a
 * second space that shares the first one's ids. Some tests write rows directly, past the
 * repository, to set up states such as lower-case text or an unreadable amount.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "core/categories/payee.h"
#include "core/investments/investment.h"
#include "core/ledger/ledger_error.h"
#include "core/receipts/receipt.h"
#include "core/rules/recurrence.h"
#include "core/rules/scheduled_transaction.h"
#include "db/access/coffer_db_error.h"
#include "db/records/rule_records.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace transaction_saving_test {
namespace {

using testing::thrownFailure;

// The repository is built from the base's database, which exists by then because a base is
// constructed before the members. The accounts, categories and payee are plain values until seed()
// stores them.
struct Space : testing::TestSpace {
  SqlTransactionRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  Category food = testing::makeCategory("Food");
  Category fees = testing::makeCategory("Fees");
  Payee baker{.id = Uuid::random(), .name = "Baker"};

  // The member initialisers have run before the body starts, so seed() finds the accounts,
  // categories and payee ready to store.
  Space() : TestSpace(47) { seed(); }
  // Another space with the same accounts, categories and payee.
  struct Twin {};
  // The Twin tag keeps this apart from a copy. Only the seeded values come from the other space,
  // so ids agree and stored text can be compared between the two. The repository is left to its
  // own initialiser and so works on this space's database, not on the other's.
  Space(Twin, const Space& like)
      : TestSpace(47),
        account(like.account),
        savings(like.savings),
        food(like.food),
        fees(like.fees),
        baker(like.baker) {
    seed();
  }

  void seed() {
    // Foreign rows must be there before a test saves: an entry names an account and perhaps a
    // category, and an expense names the payee.
    write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedAccount(db, savings);
      testing::seedCategory(db, food);
      testing::seedCategory(db, fees);
      testing::seedPayee(db, baker);
    });
  }

  // The tests count on the shape made here: entries[0] holds minor on the account, and entries[1]
  // holds the opposite amount with the food category. With the default, that is -1250 and 1250. A
  // test that changes one amount has to change another so that the sum stays zero.
  LedgerTransaction expense(std::int64_t minor = -1250,
                            TransactionStatus status = TransactionStatus::pending) {
    LedgerTransaction t = testing::makeCategorised(account.id, food.id, minor,
                                                   CalendarDate{2025, 3, 4}, "EUR", status);
    t.payeeID = baker.id;
    return t;
  }

  // The name goes into the SQL as it stands, so it has to be a column or an expression over
  // ledgerTransaction. The value comes back as text, which is how the stamps are compared.
  std::string column(const LedgerTransaction& t, const std::string& name) {
    return text("SELECT " + name + " FROM ledgerTransaction WHERE id = '" + t.id.uuidString() +
                "'");
  }

  std::int64_t corrections() { return count("SELECT COUNT(*) FROM categoryCorrection"); }
  std::int64_t linesIn(const Category& category) {
    return count("SELECT COUNT(*) FROM receiptLineItem WHERE categoryId = '" +
                 category.id.uuidString() + "'");
  }
  // The ledger as it stands, to show a refused save changed nothing.
  std::string snapshot() {
    // The time of update is part of the text, so a save that rewrote a transaction with equal
    // values would still show. A null memo is turned into an empty string because null would make
    // the whole joined value null, and group_concat leaves nulls out. ORDER BY 1 sorts the rows of
    // all three tables together, so storage order plays no part.
    return text(
        "SELECT group_concat(x, '|') FROM (SELECT id || date || ifnull(memo, '') || updatedAt "
        "AS x FROM ledgerTransaction UNION ALL SELECT id || transactionId || amountMinor FROM "
        "entry UNION ALL SELECT id || sortOrder FROM receipt ORDER BY 1)");
  }

  // Called between two saves whose stamps are then compared with EXPECT_GT: within the same
  // millisecond both could carry the same text and the comparison would fail.
  static void laterMillisecond() { std::this_thread::sleep_for(std::chrono::milliseconds(3)); }
};

TEST(TransactionSavingTest, StoringKeepsCreationTimeAndCommitmentAndSetsANewUpdateTime) {
  Space space;
  LedgerTransaction t = space.expense();
  space.repository.save(t);
  EXPECT_EQ(space.repository.transaction(t.id), t);
  const std::string created = space.column(t, "createdAt");
  // On a first save both stamps are the same text, so any later difference comes from the second
  // save.
  EXPECT_EQ(space.column(t, "updatedAt"), created);

  ScheduledTransaction rent{
      .id = Uuid::random(),
      .name = "Rent",
      .recurrence = Recurrence(Recurrence::Frequency::monthly, 1, Recurrence::End::never()),
      .startDate = CalendarDate{2025, 1, 1},
      .template_ = t};
  // The schedule is inserted first so that the link has a row to point at. The link is written
  // straight into the table, and t knows nothing of it: a save that rebuilt the row from t alone
  // would lose it. The UPDATE needs no WHERE because the space holds one transaction.
  space.write([&](Connection& db) {
    ScheduledTransactionRecord::fromSchedule(rent, testing::seedTime(), testing::seedTime())
        .insert(db);
    db.prepare("UPDATE ledgerTransaction SET scheduleId = ?").bind(1, rent.id.uuidString()).run();
  });

  Space::laterMillisecond();
  t.memo = "rolls";
  // Swapping the entries makes the comparison below cover their order too, since the transaction
  // read back has to list them as t now does.
  std::swap(t.entries[0], t.entries[1]);
  space.repository.save(t);
  EXPECT_EQ(space.repository.transaction(t.id), t);
  EXPECT_EQ(space.column(t, "createdAt"), created);
  EXPECT_GT(space.column(t, "updatedAt"), created);
  EXPECT_EQ(space.repository.scheduleID(t.id), rent.id);
  // Still two: the second save took the place of the stored entries and did not add to them.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM entry"), 2);
}

TEST(TransactionSavingTest, ASingleCategoryChangeMovesTheLinesAndTeachesThePayee) {
  Space space;
  LedgerTransaction t = space.expense(-1000);
  space.repository.save(t);
  space.write([&](Connection& db) {
    // Two lines of 500 make up the 1000 of the expense, both in its category, so both are due to
    // follow when that category changes.
    for (int i = 0; i < 2; ++i)
      testing::seedReceiptLine(db, t.id, space.food.id,
                               {.text = "Bread", .quantityMilli = 1000, .total = 500});
  });

  // The one categorised entry goes from food to fees. That is a plain change from one category to
  // another, so the lines move and the payee gets one correction, which names the new category.
  t.entries[1].categoryID = space.fees.id;
  space.repository.save(t);
  EXPECT_EQ(space.linesIn(space.fees), 2);
  EXPECT_EQ(space.corrections(), 1);
  EXPECT_EQ(space.text("SELECT categoryId FROM categoryCorrection"), space.fees.id.uuidString());

  // A split of the category moves nothing and teaches nothing.
  LedgerTransaction split = t;
  // The amounts still balance: 600 in fees and 400 in food against -1000 on the account. With two
  // categories there is no single one for the lines to follow.
  split.entries[1].amount = Money(600, CurrencyCode("EUR"));
  split.entries.push_back(testing::makeEntry(space.account.id, 400, "EUR", space.food.id));
  space.repository.save(split);
  EXPECT_EQ(space.linesIn(space.fees), 2);
  EXPECT_EQ(space.corrections(), 1);

  // A transfer with a payee teaches nothing either; nor does a transaction
  // without a payee, though its lines still follow.
  LedgerTransaction transfer =
      testing::makeTransfer(space.account.id, space.savings.id, 300, CalendarDate{2025, 3, 5});
  transfer.payeeID = space.baker.id;
  // The first save only stores the transfer. The second meets a stored row, as an edit does, and
  // must leave the corrections alone as well.
  space.repository.save(transfer);
  space.repository.save(transfer);
  LedgerTransaction anonymous = space.expense(-1000);
  anonymous.payeeID.reset();
  space.repository.save(anonymous);
  space.write([&](Connection& db) {
    testing::seedReceiptLine(db, anonymous.id, space.food.id,
                             {.text = "Cake", .quantityMilli = 1000, .total = 1000});
  });
  // The same change from food to fees as above, but with no payee to learn from.
  anonymous.entries[1].categoryID = space.fees.id;
  space.repository.save(anonymous);
  // Two lines of the first transaction and the one of the anonymous one. The count of corrections
  // is still the one made by the first change.
  EXPECT_EQ(space.linesIn(space.fees), 3);
  EXPECT_EQ(space.corrections(), 1);
}

TEST(TransactionSavingTest, AReconciledTransactionKeepsWhatWasReconciled) {
  // Each case is stored as reconciled, then changed by `change` and saved with `status`. `locked`
  // tells whether that second save must be refused.
  struct Case {
    const char* name;
    void (*change)(LedgerTransaction&);
    TransactionStatus status;
    bool locked;
  };
  // The invoice date may change under reconciliation, while memo, date, payee and the order of
  // entries may not. The third case makes the same memo change as the second but is saved as
  // cleared, which shows that leaving the reconciled status in the same save lifts the lock.
  const Case cases[] = {
      {"invoice date",
       [](LedgerTransaction& t) {
         t.invoiceDate = CalendarDate{2025, 3, 1};
       },
       TransactionStatus::reconciled, false},
      {"memo", [](LedgerTransaction& t) { t.memo = "changed"; }, TransactionStatus::reconciled,
       true},
      {"memo, no longer reconciled", [](LedgerTransaction& t) { t.memo = "changed"; },
       TransactionStatus::cleared, false},
      {"date",
       [](LedgerTransaction& t) {
         t.date = CalendarDate{2025, 3, 5};
       },
       TransactionStatus::reconciled, true},
      {"payee", [](LedgerTransaction& t) { t.payeeID.reset(); }, TransactionStatus::reconciled,
       true},
      {"entries reordered", [](LedgerTransaction& t) { std::swap(t.entries[0], t.entries[1]); },
       TransactionStatus::reconciled, true},
  };
  for (const Case& c : cases) {
    // A new space for each case, so one case's stored transaction cannot affect the next.
    Space space;
    LedgerTransaction t = space.expense(-1250, TransactionStatus::reconciled);
    space.repository.save(t);
    c.change(t);
    t.status = c.status;
    if (c.locked) {
      const std::string before = space.snapshot();
      // thrownFailure gives an empty optional when nothing is thrown, which equals no error, so a
      // save that went through fails here as well as one that threw a different error.
      EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.save(t); }),
                CofferDBError(CofferDBError::TransactionLocked{t.id}))
          << c.name;
      EXPECT_EQ(space.snapshot(), before) << c.name;
    } else {
      space.repository.save(t);
      EXPECT_EQ(space.repository.transaction(t.id), t) << c.name;
    }
  }

  // With lines, a stored reconciled transaction is refused even unchanged.
  Space space;
  LedgerTransaction t = space.expense(-1250, TransactionStatus::reconciled);
  space.repository.save(t);
  // The list of lines is empty, so the refusal comes from saving with lines at all and not from
  // anything a line holds.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.save(t, {}); }),
            CofferDBError(CofferDBError::TransactionLocked{t.id}));
}

TEST(TransactionSavingTest, WhatTheDatabaseKnowsRefusesTheSaveWritingNothing) {
  Space space;
  Account pounds = testing::makeAccount("Pounds", "gbp");
  Category valuation = testing::makeCategory("Valuation", CategoryKind::valuation);
  space.write([&](Connection& db) {
    // Stored in lower case: entries in the upper-case code are welcome.
    testing::seedAccount(db, pounds);
    // The update makes sure the row itself reads 'gbp', whatever case seeding stored.
    db.prepare("UPDATE account SET currency = 'gbp' WHERE id = ?")
        .bind(1, pounds.id.uuidString())
        .run();
    testing::seedCategory(db, valuation);
  });
  LedgerTransaction trashed = space.expense(-100);
  space.repository.save(trashed);
  space.repository.trashTransaction(trashed.id);

  // A refund may point at a transaction in the trash: this save goes through, while saving the
  // trashed transaction itself is refused below.
  LedgerTransaction refundOfTrashed = space.expense(100);
  refundOfTrashed.refundsTransactionID = trashed.id;
  space.repository.save(refundOfTrashed);
  LedgerTransaction inPounds =
      testing::makeCategorised(pounds.id, space.food.id, -100, CalendarDate{2025, 3, 4}, "GBP");
  space.repository.save(inPounds);
  EXPECT_EQ(space.repository.transaction(inPounds.id), inPounds);

  // An id that no row has. It serves as a missing transaction in one attempt and as a missing
  // account in another.
  const Uuid nowhere = Uuid::random();
  LedgerTransaction refundOfNothing = space.expense(100);
  refundOfNothing.refundsTransactionID = nowhere;
  LedgerTransaction unknownAccount =
      testing::makeCategorised(nowhere, space.food.id, -100, CalendarDate{2025, 3, 4});
  LedgerTransaction dollarsOnPounds =
      testing::makeCategorised(pounds.id, space.food.id, -100, CalendarDate{2025, 3, 4}, "USD");
  LedgerTransaction valued =
      testing::makeCategorised(space.account.id, valuation.id, 100, CalendarDate{2025, 3, 4});

  // Taken after the accepted saves, so the five refusals that follow are measured against a ledger
  // that already holds rows.
  const std::string before = space.snapshot();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.save(trashed); }),
            CofferDBError(CofferDBError::UnknownTransaction{trashed.id}));
  // The error names the transaction referred to, not the refund being saved.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.save(refundOfNothing); }),
            CofferDBError(CofferDBError::UnknownTransaction{nowhere}));
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.save(unknownAccount); }),
            CofferDBError(CofferDBError::UnknownAccount{nowhere}));
  // The account's currency is reported as GBP although its row holds 'gbp', so the stored code is
  // brought to upper case before it is compared with the entry's.
  EXPECT_EQ(thrownFailure<LedgerError>([&] { space.repository.save(dollarsOnPounds); }),
            LedgerError(LedgerError::AccountCurrencyMismatch{pounds.id, CurrencyCode("GBP"),
                                                             CurrencyCode("USD")}));
  EXPECT_EQ(thrownFailure<InvestmentError>([&] { space.repository.save(valued); }),
            InvestmentError(InvestmentError::OwnedByInvestments{}));
  EXPECT_EQ(space.snapshot(), before);
}

TEST(TransactionSavingTest, SavingAListIsAllOrNothing) {
  Space space;
  LedgerTransaction invalid = space.expense();
  // One entry is left, -1250 with nothing against it, so this transaction is wrong in itself. The
  // next one is well formed and fails only because its account does not exist.
  invalid.entries.pop_back();
  LedgerTransaction unknownAccount =
      testing::makeCategorised(Uuid::random(), space.food.id, -100, CalendarDate{2025, 3, 4});
  // The failing transaction stands last, behind two good ones, so a list stored piece by piece
  // would leave a count of 2 instead of 0.
  for (const LedgerTransaction& third : {invalid, unknownAccount}) {
    EXPECT_ANY_THROW(space.repository.saveAll({space.expense(), space.expense(), third}));
    EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
  }
  // The same kind of list without the failing third is stored, so the zero above was due to the
  // third.
  space.repository.saveAll({space.expense(), space.expense()});
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 2);
}

TEST(TransactionSavingTest, ReceiptsGoBehindThoseStoredAndKeepTheirFirstCreation) {
  Space space;
  LedgerTransaction t = space.expense(-900);
  // Every call makes a receipt with a new id for t. The spaces around the merchant's name are
  // there to be trimmed: the stored text is compared with "Bakery" below.
  auto receipt = [&](const char* currency = "EUR") {
    return Receipt(Uuid::random(), t.id, "  Bakery  ", Money(900, CurrencyCode(currency)),
                   CalendarDate{2025, 3, 4}, space.account.id, std::nullopt);
  };
  Receipt first = receipt();
  Receipt second = receipt();
  // Tied to the second receipt, so the check on receiptId cannot pass by taking whichever receipt
  // comes first.
  ReceiptLineItem line{.id = Uuid::random(),
                       .transactionID = t.id,
                       .receiptID = second.id,
                       .categoryID = space.food.id,
                       .rawText = "Rye",
                       .quantityMilli = 1000,
                       .lineTotal = Money(900, CurrencyCode("EUR"))};
  space.repository.save(t, {line}, {first, second});
  auto receiptColumn = [&](const Receipt& r, const std::string& column) {
    return space.text("SELECT " + column + " FROM receipt WHERE id = '" + r.id.uuidString() + "'");
  };
  EXPECT_EQ(space.text("SELECT receiptId FROM receiptLineItem"), second.id.uuidString());
  // Three columns run together: "Bakery", "2025-03-04" and the sort order "0".
  EXPECT_EQ(receiptColumn(first, "merchantText || printedDate || sortOrder"), "Bakery2025-03-040");
  const std::string firstCreated = receiptColumn(first, "createdAt");

  Space::laterMillisecond();
  // The first receipt is saved again on its own. The highest order in use is 1, so it moves from 0
  // to 2, behind the second, which keeps 1 and is not removed for being absent from this save. Its
  // creation time stays and its update time moves on.
  space.repository.save(t, {}, {first});
  EXPECT_EQ(receiptColumn(first, "sortOrder"), "2");
  EXPECT_EQ(receiptColumn(second, "sortOrder"), "1");
  EXPECT_EQ(receiptColumn(first, "createdAt"), firstCreated);
  EXPECT_GT(receiptColumn(first, "updatedAt"), firstCreated);

  // Refused before the write.
  const std::string before = space.snapshot();
  Receipt foreign = receipt();
  foreign.transactionID = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.save(t, {}, {foreign}); }),
            CofferDBError(CofferDBError::UnknownTransaction{foreign.transactionID}));
  EXPECT_EQ(
      thrownFailure<ReceiptLineError>([&] { space.repository.save(t, {}, {receipt("USD")}); }),
      ReceiptLineError(
          ReceiptLineError::CurrencyMismatch{CurrencyCode("USD"), CurrencyCode("EUR")}));
  // The line still names the second receipt, which is stored but not among those given here. A
  // line's receipt has to come in the same save, or the save is refused with that receipt's id.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.save(t, {line}, {first}); }),
            CofferDBError(CofferDBError::NotFound{"receipt", second.id}));
  EXPECT_EQ(space.snapshot(), before);
}

// The correction is only a lesson: a refusal of its own is dropped, but a
// failure that ends the write ends the save, which must not go on outside
// a transaction.
TEST(TransactionSavingTest, ACorrectionThatCannotBeRecordedStopsTheSaveOnlyWhenTheWriteEnded) {
  // In SQLite, RAISE(ABORT) undoes the failing statement and leaves the transaction open, while
  // RAISE(ROLLBACK) ends the whole transaction.
  for (const char* raise : {"ABORT", "ROLLBACK"}) {
    Space space;
    LedgerTransaction t = space.expense();
    space.repository.save(t);
    space.write([&](Connection& db) {
      // A temporary trigger belongs to the connection that creates it and stays out of the file's
      // schema, so it acts on the save only because the save writes through the same connection.
      db.exec(std::string("CREATE TEMP TRIGGER refuse BEFORE INSERT ON main.categoryCorrection "
                          "BEGIN SELECT RAISE(") +
              raise + ", 'refused'); END");
    });
    LedgerTransaction changed = t;
    // The category change is what calls for a correction and so fires the trigger. The memo change
    // gives the save something more to keep or lose.
    changed.entries[1].categoryID = space.fees.id;
    changed.memo = "changed";
    const bool endsTheWrite = std::string(raise) == "ROLLBACK";
    EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.save(changed); }).has_value(),
              endsTheWrite)
        << raise;
    // After ABORT the edit is stored without its lesson. After ROLLBACK the earlier version is
    // still there, whole.
    EXPECT_EQ(space.repository.transaction(t.id), endsTheWrite ? t : changed) << raise;
    EXPECT_EQ(space.corrections(), 0) << raise;
  }
}

// Stores a transaction as another writer did: its id in lower-case text;
// then the file goes through the step that stores ids in upper case.
void storeInLowerCase(Space& space, const LedgerTransaction& t) {
  // The rows go in as records, past the repository, because a save would write the id in its
  // canonical text.
  space.write([&](Connection& db) {
    TransactionRecord row = TransactionRecord::fromTransaction(t, testing::seedTime());
    for (char& c : row.id)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    row.insert(db);
    for (EntryRecord entry : EntryRecord::fromTransaction(t, testing::seedTime())) {
      // The entries must carry the lower-cased id too, or they would not belong to the row just
      // inserted. Their own ids stay as they were.
      entry.transactionId = row.id;
      entry.insert(db);
    }
  });
  space.canonicalIdsAgain();
}

TEST(TransactionSavingTest, ARowStoredInLowerCaseIsSavedInPlace) {
  Space space;
  LedgerTransaction t = space.expense();
  storeInLowerCase(space, t);
  t.memo = "edited";
  // Both sides change by the same 50, so the edited transaction still balances.
  t.entries[0].amount = Money(-1300, CurrencyCode("EUR"));
  t.entries[1].amount = Money(1300, CurrencyCode("EUR"));
  space.repository.save(t);
  // A save that failed to recognise the stored row would insert a second one and give 2 here.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM ledgerTransaction"), 1);
  EXPECT_EQ(
      space.count("SELECT COUNT(*) FROM entry WHERE transactionId = '" + t.id.uuidString() + "'"),
      2);
  EXPECT_EQ(space.repository.transaction(t.id), t);
}

// What a save leaves, stamps aside: rows, entries, corrections in order and
// receipt lines' categories.
std::string storedState(Space& space) {
  // Each part is sorted inside a subselect of its own, since SQLite takes ORDER BY only at the end
  // of a UNION ALL. Entries are read by rowid within their transaction, so a difference in their
  // order shows up. The leading letter tells the tables apart. Creation and update times are left
  // out because the two spaces save at different moments.
  return space.text(
      "SELECT group_concat(x, '|') FROM ("
      "SELECT * FROM (SELECT 't' || id || date || ifnull(payeeId, '') || ifnull(memo, '') || "
      "status AS x FROM ledgerTransaction ORDER BY id) "
      "UNION ALL SELECT * FROM (SELECT 'e' || id || transactionId || accountId || "
      "ifnull(categoryId, '') || amountMinor || currency FROM entry ORDER BY transactionId, rowid) "
      "UNION ALL SELECT * FROM (SELECT 'c' || sequence || payeeId || categoryId || transactionId "
      "FROM categoryCorrection ORDER BY sequence) "
      "UNION ALL SELECT * FROM (SELECT 'l' || transactionId || categoryId FROM receiptLineItem "
      "ORDER BY 1))");
}

// A list is stored as saving its transactions one by one would store them:
// a row kept in lower-case text, a category change with receipt lines, a new
// transaction, and one transaction twice, the second save seeing what the
// first wrote.
TEST(TransactionSavingTest, SavingAListStoresWhatSavingEachInTurnWould) {
  // The twin shares accounts, categories and payee, so the same transactions can be saved in both
  // and their stored text compared directly.
  Space together;
  Space alone(Space::Twin{}, together);
  const LedgerTransaction moved = together.expense(-1000);
  const LedgerTransaction twice = together.expense(-2000);
  LedgerTransaction lower = together.expense(-3000);
  // A fixed id that contains letters, so that its upper-case and lower-case texts are sure to
  // differ.
  lower.id = *Uuid::parse("aaaaaaaa-0000-4000-8000-000000000001");
  // Stored in both texts: the canonical row is the one saved.
  const LedgerTransaction both = together.expense(-5000);
  LedgerTransaction shadow = both;
  shadow.memo = "shadow";
  // The shadow shares the transaction id with `both` but not the entry ids, so saving `both` has
  // to replace the entries and cannot just update them.
  for (Entry& e : shadow.entries) e.id = Uuid::random();
  for (Space* space : {&together, &alone}) {
    space->repository.save(moved);
    space->repository.save(twice);
    storeInLowerCase(*space, lower);
    storeInLowerCase(*space, shadow);
    space->repository.save(both);
    space->write([&](Connection& db) {
      testing::seedReceiptLine(db, moved.id, space->food.id,
                               {.text = "Bread", .quantityMilli = 1000, .total = 1000});
    });
  }

  // The order of the list matters. `twice` first goes to fees with the memo "first", and two
  // places later comes back in food with the memo "second", so its second save is a category
  // change only when compared with what the first one wrote.
  std::vector<LedgerTransaction> list;
  list.push_back(moved);
  list.back().entries[1].categoryID = together.fees.id;
  list.push_back(lower);
  list.back().memo = "edited";
  list.push_back(twice);
  list.back().entries[1].categoryID = together.fees.id;
  list.back().memo = "first";
  list.push_back(together.expense(-4000));
  list.push_back(twice);
  list.back().memo = "second";
  list.push_back(both);
  list.back().memo = "edited";

  together.repository.saveAll(list);
  for (const LedgerTransaction& t : list) alone.repository.save(t);

  EXPECT_EQ(storedState(together), storedState(alone));
  // One for `moved`, one for `twice` going from food to fees, and one for `twice` going back to
  // food. Comparing the last with the state before the list would find food in both and give 2.
  EXPECT_EQ(together.corrections(), 3);
  // The bread line of `moved`, which followed its transaction from food to fees.
  EXPECT_EQ(together.linesIn(together.fees), 1);
  EXPECT_EQ(together.count("SELECT COUNT(*) FROM ledgerTransaction WHERE id = '" +
                           lower.id.uuidString() + "'"),
            1);
  // list[2] is left out because list[4] has the same id and overwrote it.
  for (const LedgerTransaction& t : {list[0], list[1], list[3], list[4]})
    EXPECT_EQ(together.repository.transaction(t.id), t);
}

// The list's first failure is the one saving each in turn meets first, even
// when a later transaction's stored rows cannot be read.
TEST(TransactionSavingTest, AListFailsAtItsFirstFailingTransaction) {
  Space space;
  const LedgerTransaction fine = space.expense(-1000);
  const LedgerTransaction broken = space.expense(-2000);
  space.repository.save(fine);
  space.repository.save(broken);
  space.write([&](Connection& db) {
    // The column now holds text that cannot be read as an amount, so any save that has to read
    // this transaction's stored entries fails.
    db.prepare("UPDATE entry SET amountMinor = 'lots' WHERE id = ?")
        .bind(1, broken.entries[0].id.uuidString())
        .run();
  });
  const Uuid nowhere = Uuid::random();
  const LedgerTransaction unknownAccount =
      testing::makeCategorised(nowhere, space.food.id, -100, CalendarDate{2025, 3, 4});
  LedgerTransaction edited = fine;
  edited.memo = "edited";
  LedgerTransaction brokenEdited = broken;
  brokenEdited.memo = "edited";

  const std::string before = space.snapshot();
  // The second transaction fails for its account and the third for its unreadable row. If all
  // stored rows were read before the first save, the wrong one of the two errors would come out.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.repository.saveAll({edited, unknownAccount, brokenEdited});
            }),
            CofferDBError(CofferDBError::UnknownAccount{nowhere}));
  const auto alone = thrownFailure<CofferDBError>([&] { space.repository.save(brokenEdited); });
  // Stops the test here if nothing was thrown, since the next line reads the value.
  ASSERT_TRUE(alone.has_value());
  EXPECT_EQ(*alone, CofferDBError(CofferDBError::CorruptRow{
                        "entry", broken.entries[0].id.uuidString(), "amountMinor"}));
  // With the unknown account gone, the unreadable row is the first failure, and the list must
  // report it just as the single save did.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.repository.saveAll({edited, brokenEdited});
            }),
            alone);
  // `edited` headed both lists and is valid by itself, so its memo would appear here if a failed
  // list kept its beginning.
  EXPECT_EQ(space.snapshot(), before);
}

// Whatever an edit changes, the stored rows end as rewriting them would
// leave them: the entries in list order with every column in its canonical
// text, and every entry stamped with the time of the save.
TEST(TransactionSavingTest, AnEditLeavesTheRowsAsARewriteWould) {
  struct Case {
    const char* name;
    // The space is passed along so that a change can name its accounts and categories.
    void (*change)(LedgerTransaction&, const Space&);
  };
  // Every change keeps the sum at zero, starting from -1250, 1000 and 250. The case "amounts" ends
  // at -1300, 1050 and 250, "removed" at -1000 and 1000, and "added" at -1300, 1000, 250 and 50.
  const Case cases[] = {
      {"memo", [](LedgerTransaction& t, const Space&) { t.memo = "edited"; }},
      {"amounts",
       [](LedgerTransaction& t, const Space&) {
         t.entries[0].amount = Money(-1300, CurrencyCode("EUR"));
         t.entries[1].amount = Money(1050, CurrencyCode("EUR"));
       }},
      {"category",
       [](LedgerTransaction& t, const Space& s) { t.entries[2].categoryID = s.food.id; }},
      {"account",
       [](LedgerTransaction& t, const Space& s) {
         for (Entry& e : t.entries) e.accountID = s.savings.id;
       }},
      {"order", [](LedgerTransaction& t, const Space&) { std::swap(t.entries[1], t.entries[2]); }},
      {"removed",
       [](LedgerTransaction& t, const Space&) {
         t.entries.pop_back();
         t.entries[0].amount = Money(-1000, CurrencyCode("EUR"));
       }},
      {"added",
       [](LedgerTransaction& t, const Space& s) {
         t.entries[0].amount = Money(-1300, CurrencyCode("EUR"));
         t.entries.push_back(testing::makeEntry(s.account.id, 50, "EUR", s.fees.id));
       }},
      {"new ids",
       [](LedgerTransaction& t, const Space&) {
         for (Entry& e : t.entries) e.id = Uuid::random();
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Space space;
    LedgerTransaction t = space.expense(-1250);
    // Splits the expense into 1000 for food and 250 for fees, so that there are two categorised
    // entries to swap, move or remove.
    t.entries[1].amount = Money(1000, CurrencyCode("EUR"));
    t.entries.push_back(testing::makeEntry(space.account.id, 250, "EUR", space.fees.id));
    space.repository.save(t);
    // Stored in lower case by another writer: the save writes the canonical text.
    space.write([](Connection& db) { db.exec("UPDATE entry SET currency = lower(currency)"); });
    // Sets the stamps of the second save apart from those of the first, so an entry that kept its
    // old stamp is not counted below.
    Space::laterMillisecond();
    c.change(t, space);
    space.repository.save(t);

    EXPECT_EQ(space.repository.transaction(t.id), t);
    std::string expected;
    // Built from the list in memory in the same form as the query below, with "-" for an entry
    // without a category. The currency is always EUR in upper case, so an entry the edit did not
    // touch must still have been brought back from 'eur'.
    for (const Entry& e : t.entries)
      expected += e.id.uuidString() + "," + t.id.uuidString() + "," + e.accountID.uuidString() +
                  "," + (e.categoryID ? e.categoryID->uuidString() : "-") + "," +
                  std::to_string(e.amount.minorUnits) + ",EUR;";
    EXPECT_EQ(space.text("SELECT group_concat(x, '') FROM (SELECT id || ',' || transactionId || "
                         "',' || accountId || ',' || ifnull(categoryId, '-') || ',' || "
                         "amountMinor || ',' || currency || ';' AS x FROM entry ORDER BY rowid)"),
              expected);
    const std::string updated = space.column(t, "updatedAt");
    // An entry is counted only if both its stamps equal the transaction's new update time and its
    // amount is stored as an integer. The count must reach the full number of entries, changed or
    // not.
    EXPECT_EQ(
        space.count("SELECT COUNT(*) FROM entry WHERE createdAt = '" + updated +
                    "' AND updatedAt = '" + updated + "' AND typeof(amountMinor) = 'integer'"),
        static_cast<std::int64_t>(t.entries.size()));
  }
}

}  // namespace
}  // namespace transaction_saving_test
}  // namespace coffer
