/*
 * Exercises reading, saving and balancing receipt lines against a test database. LineSpace puts
 * lines in through SqlReceiptRepository::replaceLines, while raw SQL and bare records create
 * states that the checked write path refuses. The repository then reads them back singly, in a
 * batch or as remainders per category, or replaces them through saveLines. Lines have to add up to
 * the transaction's amount in their category, so the totals in each test are tied to the amounts
 * given to its expense.
 */
#include "db/repositories/sql_receipt_line_repository.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <unordered_set>
#include <vector>

#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/records/reference_records.h"
#include "db/repositories/sql_receipt_repository.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace sql_receipt_line_repository_test {
namespace {

using testing::ReceiptSpace;
using testing::thrownFailure;
using Lines = std::vector<ReceiptLineItem>;

struct LineSpace : ReceiptSpace {
  SqlReceiptLineRepository repository{database};

  // Replaces the transaction's lines in one write without going through saveLines. The balance
  // check still applies, so lines that fall short of their category's amount can't be stored this
  // way.
  void store(const Lines& lines, const Uuid& transaction) {
    write([&](Connection& db) { SqlReceiptRepository::replaceLines(db, lines, transaction); });
  }
};

TEST(SqlReceiptLineRepository, ReadsLinesInOrderPerTransaction) {
  LineSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  const auto trashed = space.expense({{space.a.id, 500}}, TransactionStatus::pending, true);
  const auto bare = space.expense({{space.b.id, 100}});
  // Wine before Bread follows neither the alphabet nor rising amounts, so the comparison below
  // proves that the given order is kept.
  const Lines lines{ReceiptSpace::line(t, space.a.id, 2000, "Wine"),
                    ReceiptSpace::line(t, space.a.id, 1000, "Bread")};
  space.store(lines, t.id);
  space.store({ReceiptSpace::line(trashed, space.a.id, 500)}, trashed.id);

  EXPECT_EQ(space.repository.lines(t.id), lines);
  EXPECT_EQ(space.repository.lines(bare.id), Lines{});
  EXPECT_EQ(space.repository.lines(trashed.id).size(), 1u);

  EXPECT_TRUE(space.repository.linesByTransaction({}).empty());
  const auto byTransaction = space.repository.linesByTransaction({t.id, bare.id, trashed.id});
  // Three ids are asked for and two come back: a transaction without lines gets no key, so a
  // caller must check before using at(). The trashed one still counts.
  EXPECT_EQ(byTransaction.size(), 2u);
  EXPECT_EQ(byTransaction.at(t.id), lines);
  EXPECT_FALSE(byTransaction.contains(bare.id));

  // More ids than one IN list holds.
  std::unordered_set<Uuid> many{t.id};
  while (many.size() < 1700) many.insert(Uuid::random());
  // The one real transaction must come back whole, whichever part of the split its id lands in.
  EXPECT_EQ(space.repository.linesByTransaction(many).at(t.id), lines);
}

TEST(SqlReceiptLineRepository, AnUnreadableLineFailsTheRead) {
  LineSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  space.store({ReceiptSpace::line(t, space.a.id, 3000)}, t.id);
  // The unit is broken in the table itself, because a line object holds a PackageUnit and can't
  // carry this text.
  space.write(
      [](Connection& db) { db.exec("UPDATE receiptLineItem SET quantityUnit = 'gallon'"); });
  // One unreadable column fails the whole call and is named in the error; the line is not silently
  // left out.
  const auto failure = thrownFailure<CofferDBError>([&] { space.repository.lines(t.id); });
  ASSERT_TRUE(failure);
  EXPECT_EQ(failure->get<CofferDBError::CorruptRow>()->field, "quantityUnit");
  // The remainders pass it on rather than reporting a balanced transaction.
  EXPECT_TRUE(thrownFailure<CofferDBError>([&] { space.repository.categoryRemainders(t.id); }));
}

TEST(SqlReceiptLineRepository, CategoryRemaindersTellShortfallsFromMisfits) {
  LineSpace space;
  const auto t = space.expense({{space.a.id, 3000}, {space.b.id, 1200}});
  // A category without lines is not counted as short, so a transaction with no lines at all is
  // balanced. For the same reason B's 1200 is missing from the remainders further down.
  EXPECT_TRUE(space.repository.categoryRemainders(t.id).isBalanced());

  // Lines that fall short, stored as an older version would have.
  space.write([&](Connection& db) {
    testing::seedReceiptLine(db, t.id, space.a.id,
                             {.text = "Milk", .quantityMilli = 1000, .total = 2500});
  });
  auto remainders = space.repository.categoryRemainders(t.id);
  EXPECT_TRUE(remainders.linesFit());
  EXPECT_EQ(remainders.remainders,
            (CategoryAmounts{{space.a.id, Money(500, CurrencyCode("EUR"))}}));

  // The new line replaces the 2500 one. Added to it, the lines would come to 5500 against 3000.
  space.store({ReceiptSpace::line(t, space.a.id, 3000)}, t.id);
  EXPECT_TRUE(space.repository.categoryRemainders(t.id).isBalanced());

  // A line on a category the transaction no longer carries does not fit.
  space.write([&](Connection& db) {
    db.prepare("UPDATE receiptLineItem SET categoryId = ?1").bind(1, space.c.id.uuidString()).run();
  });
  // With a misfit the remainders are empty, so an empty map alone does not mean balance; linesFit
  // has to be checked as well.
  remainders = space.repository.categoryRemainders(t.id);
  EXPECT_FALSE(remainders.linesFit());
  EXPECT_TRUE(remainders.remainders.empty());
  EXPECT_EQ(remainders.misfit,
            ReceiptLineError(ReceiptLineError::CategoryNotInTransaction{space.c.id}));

  // An entry whose category id does not parse is an error, not a balance.
  space.write([&](Connection& db) {
    // The category is stored under the same odd id first, so the entry has a row to refer to and
    // only parsing the id can fail.
    auto category = CategoryRecord::fromCategory(testing::makeCategory("Odd"), timestampNow());
    category.id = "odd";
    category.insert(db);
    auto entry = EntryRecord::fromEntry(testing::makeEntry(space.account.id, 1, "EUR"), t.id,
                                        timestampNow());
    entry.categoryId = "odd";
    entry.insert(db);
  });
  // The middle value is the category id text that failed to parse, not the id of the entry row.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.categoryRemainders(t.id); }),
            CofferDBError(CofferDBError::CorruptRow{"entry", "odd", "categoryId"}));
}

TEST(SqlReceiptLineRepository, SaveLinesChecksBeforeWritingAndKeepsOldLinesOnRefusal) {
  LineSpace space;
  const auto t = space.expense({{space.a.id, 3000}});
  const auto other = space.expense({{space.a.id, 3000}});
  const auto locked = space.expense({{space.a.id, 3000}}, TransactionStatus::reconciled);
  const Lines kept{ReceiptSpace::line(t, space.a.id, 3000, "Kept")};
  // These lines balance and are the baseline that each refused save below must leave in place.
  space.repository.saveLines(kept, t.id);

  auto blank = ReceiptSpace::line(t, space.a.id, 3000, " \n");
  auto none = ReceiptSpace::line(t, space.a.id, 3000);
  none.quantityMilli = 0;
  const auto foreign = ReceiptSpace::line(other, space.a.id, 3000);
  struct Case {
    Lines lines;
    std::optional<ReceiptLineError> lineError;
    std::optional<CofferDBError> dbError;
  };
  // The first case holds two faults, and the blank text is reported, not the foreign line behind
  // it. A foreign line is refused with the id of its own transaction, not the one being saved. In
  // the last case 3000 - 100 = 2900 stays open.
  const std::vector<Case> cases{
      {{blank, foreign}, ReceiptLineError(ReceiptLineError::EmptyText{}), std::nullopt},
      {{none}, ReceiptLineError(ReceiptLineError::InvalidQuantity{0}), std::nullopt},
      {{foreign}, std::nullopt, CofferDBError(CofferDBError::UnknownTransaction{other.id})},
      {{ReceiptSpace::line(t, space.a.id, 100)},
       ReceiptLineError(ReceiptLineError::UnbalancedCategory{space.a.id, 2900}),
       std::nullopt},
  };
  for (const Case& c : cases) {
    // Refusals come as two exception types. Each case fills one of the two optionals, and that
    // decides which type is caught.
    if (c.dbError) {
      EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.saveLines(c.lines, t.id); }),
                c.dbError);
    } else {
      EXPECT_EQ(thrownFailure<ReceiptLineError>([&] { space.repository.saveLines(c.lines, t.id); }),
                c.lineError);
    }
    EXPECT_EQ(space.repository.lines(t.id), kept);
  }

  // The line would balance, 3000 against 3000, so only the reconciled status can refuse it.
  const Lines lockedLines{ReceiptSpace::line(locked, space.a.id, 3000)};
  EXPECT_EQ(
      thrownFailure<CofferDBError>([&] { space.repository.saveLines(lockedLines, locked.id); }),
      CofferDBError(CofferDBError::TransactionLocked{locked.id}));
  EXPECT_EQ(space.repository.lines(locked.id), Lines{});

  // An empty list skips the balance and clears the lines, so it is the way to remove them all.
  space.repository.saveLines({}, t.id);
  EXPECT_EQ(space.repository.lines(t.id), Lines{});
}

}  // namespace
}  // namespace sql_receipt_line_repository_test
}  // namespace coffer
