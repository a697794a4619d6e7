/*
 * Tests the static functions for receipt lines: the balance check, the totals per category, the
 * status lock and the replacement of a transaction's lines. The balance check works on plain
 * values, while the others take a connection and run inside the fixture's read or write. Expected
 * failures are caught and compared as values, with nullopt meaning that nothing was thrown. The
 * replacement tests also look at what is written along with the lines, namely search rows and the
 * package unit of products.
 */
#include "db/repositories/sql_receipt_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/records/reference_records.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace sql_receipt_repository_test {
namespace {

using testing::ReceiptSpace;
using testing::thrownFailure;
using Lines = std::vector<ReceiptLineItem>;

// Turns the throwing check into a value, so a pass compares equal to nullopt and a refusal can be
// compared with the exact error, its ids and amounts included.
std::optional<ReceiptLineError> balanceFailure(const Lines& lines, const CategoryAmounts& totals) {
  return thrownFailure<ReceiptLineError>(
      [&] { SqlReceiptRepository::checkBalance(lines, totals); });
}

TEST(SqlReceiptRepository, BalanceCheckReportsTheFirstFailureInItsOrder) {
  ReceiptSpace space;
  const auto t = space.expense({{space.a.id, 3000}, {space.b.id, 1200}});
  const Uuid& a = space.a.id;
  const Uuid& b = space.b.id;
  // Written by hand with the amounts of the expense above, so this test does not depend on
  // categoryTotals.
  const CategoryAmounts totals{{a, Money(3000, CurrencyCode("EUR"))},
                               {b, Money(1200, CurrencyCode("EUR"))}};
  auto line = [&](const Uuid& category, std::int64_t minor, const char* currency = "EUR") {
    return ReceiptSpace::line(t, category, minor, "Milk", currency);
  };

  // B without lines is left alone; an empty list always passes.
  EXPECT_EQ(balanceFailure({line(a, 1000), line(a, 2000)}, totals), std::nullopt);
  EXPECT_EQ(balanceFailure({}, totals), std::nullopt);
  // The remainder is the category's amount minus its lines: 3000 - 1000 = 2000.
  EXPECT_EQ(balanceFailure({line(a, 1000)}, totals),
            ReceiptLineError(ReceiptLineError::UnbalancedCategory{a, 2000}));
  // Lines above the amount leave a negative remainder.
  EXPECT_EQ(balanceFailure({line(b, 1500)}, totals),
            ReceiptLineError(ReceiptLineError::UnbalancedCategory{b, -300}));
  // Both short: the lower id text is reported.
  const Uuid& lower = a.uuidString() < b.uuidString() ? a : b;
  // The ids are random, so either category can be the lower one and the expected amount follows
  // it: 3000 - 1 = 2999 for A, 1200 - 1 = 1199 for B. B's line always comes first in the list, so
  // list order must not decide.
  EXPECT_EQ(balanceFailure({line(b, 1), line(a, 1)}, totals),
            ReceiptLineError(ReceiptLineError::UnbalancedCategory{
                lower, lower == a ? std::int64_t{2999} : std::int64_t{1199}}));
  // A category the transaction does not carry is found before any balance.
  EXPECT_EQ(balanceFailure({line(a, 1), line(space.c.id, 5)}, totals),
            ReceiptLineError(ReceiptLineError::CategoryNotInTransaction{space.c.id}));
  // 3000 would balance, so only the currency can fail here. The lower-case code is expected to
  // equal CurrencyCode("USD"), which means that codes compare without regard to case.
  EXPECT_EQ(balanceFailure({line(a, 3000, "usd")}, totals),
            ReceiptLineError(
                ReceiptLineError::CurrencyMismatch{CurrencyCode("USD"), CurrencyCode("EUR")}));
}

TEST(SqlReceiptRepository, CategoryTotalsSumPerCategoryAndRefuseMixedCurrencies) {
  ReceiptSpace space;
  const auto t = space.expense({{space.a.id, 3000}, {space.a.id, 500}, {space.b.id, 1200}});
  const auto totals =
      space.read([&](Connection& db) { return SqlReceiptRepository::categoryTotals(db, t.id); });
  // A's two entries are added up, 3000 + 500 = 3500.
  EXPECT_EQ(totals, (CategoryAmounts{{space.a.id, Money(3500, CurrencyCode("EUR"))},
                                     {space.b.id, Money(1200, CurrencyCode("EUR"))}}));

  // A second currency on the same category.
  space.write([&](Connection& db) {
    // B already holds 1200 EUR. The extra entry goes in as a bare record, and the call then throws
    // for the whole transaction instead of leaving B out or giving one total per currency.
    EntryRecord::fromEntry(testing::makeEntry(space.account.id, 100, "usd", space.b.id), t.id,
                           timestampNow())
        .insert(db);
  });
  EXPECT_EQ(
      thrownFailure<ReceiptLineError>([&] {
        space.read([&](Connection& db) { return SqlReceiptRepository::categoryTotals(db, t.id); });
      }),
      ReceiptLineError(ReceiptLineError::CategoryInMultipleCurrencies{space.b.id}));
}

TEST(SqlReceiptRepository, CategoryTotalsRefuseACategoryIdThatDoesNotParse) {
  ReceiptSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  space.write([&](Connection& db) {
    auto category = CategoryRecord::fromCategory(testing::makeCategory("Odd"), timestampNow());
    // The category and the entry share this text, so the entry's reference finds its row and only
    // parsing the id can fail.
    category.id = "not-a-uuid";
    category.insert(db);
    auto entry = EntryRecord::fromEntry(testing::makeEntry(space.account.id, 1, "EUR"), t.id,
                                        timestampNow());
    entry.categoryId = "not-a-uuid";
    entry.insert(db);
  });
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] {
        space.read([&](Connection& db) { return SqlReceiptRepository::categoryTotals(db, t.id); });
      }),
      CofferDBError(CofferDBError::CorruptRow{"entry", "not-a-uuid", "categoryId"}));
}

TEST(SqlReceiptRepository, TransactionStatusLocksOnlyReconciled) {
  ReceiptSpace space;
  const auto reconciled = space.expense({{space.a.id, 100}}, TransactionStatus::reconciled);
  const auto cleared = space.expense({{space.a.id, 100}}, TransactionStatus::cleared);
  // The returned status is dropped; what counts is whether the call throws.
  auto status = [&](const Uuid& id) {
    return thrownFailure<CofferDBError>([&] {
      space.read([&](Connection& db) { SqlReceiptRepository::transactionStatus(db, id); });
    });
  };
  EXPECT_EQ(status(reconciled.id), CofferDBError(CofferDBError::TransactionLocked{reconciled.id}));
  EXPECT_EQ(status(cleared.id), std::nullopt);
  // An unknown id raises no error here, so a caller that needs the transaction to exist can't rely
  // on this call to prove it.
  EXPECT_EQ(status(Uuid::random()), std::nullopt);
}

TEST(SqlReceiptRepository, ReplaceLinesRewritesEveryLineAndItsSearchRow) {
  ReceiptSpace space;
  const auto t = space.expense({{space.a.id, 3000}, {space.b.id, 1200}});
  const Uuid& a = space.a.id;
  auto first = ReceiptSpace::line(t, a, 1000, "Bread");
  auto second = ReceiptSpace::line(t, a, 2000, "Cheese");
  // Each call is a write of its own, so a refused replacement can be compared with what the call
  // before it stored.
  auto replace = [&](const Lines& lines) {
    space.write([&](Connection& db) { SqlReceiptRepository::replaceLines(db, lines, t.id); });
  };
  replace({first, second});

  // The same line ids again, in another order and with a new text: no
  // search row is left behind.
  first.rawText = "Rye bread";
  second.kind = ReceiptLineKind::adjustment;
  replace({second, first});
  // Two lines were written twice, so a count of 4 would mean that the old search rows survived.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineSearch"), 2);
  // The match is on the new text and ignores case: "rye" finds "Rye bread".
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineSearch WHERE text MATCH '\"rye\"'"), 1);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineSearchKey"), 2);
  // count() returns the number the query selects, so here it reads a position instead of a row
  // count. Positions follow the list from 0, and Rye bread was second, hence 1.
  EXPECT_EQ(space.count("SELECT sortOrder FROM receiptLineItem WHERE rawText = 'Rye bread'"), 1);

  // A refused replacement changes nothing.
  EXPECT_EQ(thrownFailure<ReceiptLineError>([&] { replace({first}); }),
            ReceiptLineError(ReceiptLineError::UnbalancedCategory{a, 2000}));
  // The first line alone covers 1000 of A's 3000, which leaves the 2000 reported above. Both
  // earlier lines must still be there, so a failed balance may not leave a half-done delete
  // behind.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineItem"), 2);

  // An empty list passes the balance check and removes the lines together with their search rows.
  replace({});
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineItem"), 0);
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM receiptLineSearch"), 0);
}

TEST(SqlReceiptRepository, ReplaceLinesOnATransferNeedsAnEmptyList) {
  ReceiptSpace space;
  const auto savings = testing::makeAccount("Savings");
  auto transfer =
      testing::makeTransfer(space.account.id, savings.id, 500, CalendarDate{2025, 2, 2});
  // The savings account has to be stored before the transfer whose entries refer to it.
  space.write([&](Connection& db) {
    testing::seedAccount(db, savings);
    testing::seedTransaction(db, transfer);
  });
  auto replace = [&](const Lines& lines) {
    return thrownFailure<CofferDBError>([&] {
      space.write(
          [&](Connection& db) { SqlReceiptRepository::replaceLines(db, lines, transfer.id); });
    });
  };
  // The transfer's row exists, yet a line on it is refused as an unknown transaction. This error
  // therefore does not prove that the id is missing from the table.
  EXPECT_EQ(replace({ReceiptSpace::line(transfer, space.a.id, 500)}),
            CofferDBError(CofferDBError::UnknownTransaction{transfer.id}));
  // Clearing is accepted, so lines can be cleared without first asking what sort of transaction it
  // is.
  EXPECT_EQ(replace({}), std::nullopt);
}

TEST(SqlReceiptRepository, PackageUnitFillTakesTheFirstMeasuredUnitAndKeepsIt) {
  ReceiptSpace space;
  // The three products cover the three outcomes: one without a unit that gets a measured one, one
  // that is only counted, and one whose unit is set beforehand.
  const Uuid loose = Uuid::random(), counted = Uuid::random(), fixed = Uuid::random();
  space.write([&](Connection& db) {
    testing::seedProduct(db, loose, "Apples");
    testing::seedProduct(db, counted, "Eggs");
    testing::seedProduct(db, fixed, "Juice");
    db.prepare("UPDATE product SET packageUnit = 'litre', packageSizeMilli = 250 WHERE id = ?1")
        .bind(1, fixed.uuidString())
        .run();
  });
  // The line is taken by value, so the changes are made to a copy that is then returned.
  auto measured = [](ReceiptLineItem line, const Uuid& product, PackageUnit unit) {
    line.productID = product;
    line.quantityUnit = unit;
    return line;
  };
  // Gives the unit and size as one text, such as "litre 250", or "none" while the unit is null.
  // The row has to be stepped to before its columns can be read.
  auto unitOf = [&](const Uuid& product) {
    return space.read([&](Connection& db) {
      Statement row = db.prepare("SELECT packageUnit, packageSizeMilli FROM product WHERE id = ?1");
      row.bind(1, product.uuidString());
      row.step();
      return row.isNull(0) ? std::string("none") : row.text(0) + " " + std::to_string(row.int64(1));
    });
  };
  const auto t = space.expense({{space.a.id, 900}});
  auto replace = [&](const Lines& lines) {
    space.write([&](Connection& db) { SqlReceiptRepository::replaceLines(db, lines, t.id); });
  };
  // Three lines of 300 add up to the expense of 900; otherwise the balance check would refuse them
  // before a product is touched.
  replace({measured(ReceiptSpace::line(t, space.a.id, 300), loose, PackageUnit::kilogram),
           measured(ReceiptSpace::line(t, space.a.id, 300), counted, PackageUnit::unit),
           measured(ReceiptSpace::line(t, space.a.id, 300), fixed, PackageUnit::kilogram)});
  EXPECT_EQ(unitOf(loose), "kilogram 1000");
  // PackageUnit::unit is a plain count and fills nothing.
  EXPECT_EQ(unitOf(counted), "none");
  EXPECT_EQ(unitOf(fixed), "litre 250");

  // Litre meets a product that already has kilogram. The first fill stays, even though the line it
  // came from is replaced by this very call.
  replace({measured(ReceiptSpace::line(t, space.a.id, 900), loose, PackageUnit::litre)});
  EXPECT_EQ(unitOf(loose), "kilogram 1000");
}

}  // namespace
}  // namespace sql_receipt_repository_test
}  // namespace coffer
