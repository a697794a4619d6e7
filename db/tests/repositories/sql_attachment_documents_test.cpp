#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "db/repositories/sql_attachment_repository.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace {

const CalendarDate kToday{2025, 6, 10};

struct Space : testing::TestSpace {
  SqlAttachmentRepository repository{database};
  Account checking = testing::makeAccount("Checking");
  Account savings = testing::makeAccount("Savings");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category food = testing::makeCategory("Food");
  Category salary = testing::makeCategory("Salary", CategoryKind::income);
  Payee shop{.id = Uuid::random(), .name = "Corner Shop"};

  Space() : TestSpace(37) {
    write([&](Connection& db) {
      for (const Account* a : {&checking, &savings, &dollars}) testing::seedAccount(db, *a);
      testing::seedCategory(db, food);
      testing::seedCategory(db, salary);
      testing::seedPayee(db, shop);
    });
  }

  LedgerTransaction store(LedgerTransaction t) {
    write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
  // Spends `minor` (a positive amount) on food.
  LedgerTransaction expense(std::int64_t minor, CalendarDate date = {2025, 5, 1}) {
    return store(testing::makeCategorised(checking.id, food.id, -minor, date));
  }

  TransactionAttachment attach(const LedgerTransaction& t, AttachmentKind kind,
                               std::optional<CalendarDate> expires = std::nullopt,
                               const char* title = "Paper") {
    TransactionAttachment a{.id = Uuid::random(), .transactionID = t.id, .kind = kind};
    a.fileName = TransactionAttachment::newFileName(a.id, AttachmentFileType::pdf);
    if (kind == AttachmentKind::document)
      a.document = DocumentDetails::make(DocumentKind::warranty, title, expires);
    repository.add(a);
    return a;
  }

  std::optional<DocumentEntry> entryOf(const TransactionAttachment& a) {
    for (DocumentEntry& e : repository.documents(kToday))
      if (e.attachment.id == a.id) return e;
    return std::nullopt;
  }
};

TEST(SqlAttachmentDocuments, ListsDocumentsInDocumentOrder) {
  Space space;
  EXPECT_TRUE(space.repository.documents(kToday).empty());

  auto older = space.expense(100, {2024, 1, 1});
  auto newer = space.expense(200, {2025, 1, 1});
  auto endsTomorrow = space.attach(older, AttachmentKind::document, CalendarDate{2025, 6, 11});
  auto endsToday = space.attach(older, AttachmentKind::document, kToday);
  auto open = space.attach(older, AttachmentKind::document);
  auto ended = space.attach(newer, AttachmentKind::document, CalendarDate{2025, 6, 9});
  auto sameEndNewer = space.attach(newer, AttachmentKind::document, CalendarDate{2025, 6, 11});
  space.attach(newer, AttachmentKind::receipt);

  std::vector<Uuid> order;
  for (const DocumentEntry& e : space.repository.documents(kToday)) order.push_back(e.id());
  EXPECT_EQ(order,
            (std::vector{endsToday.id, sameEndNewer.id, endsTomorrow.id, ended.id, open.id}));
}

TEST(SqlAttachmentDocuments, AmountsPayeesAndMemos) {
  Space space;
  auto spent = testing::makeCategorised(space.checking.id, space.food.id, -1250, {2025, 5, 2});
  spent.payeeID = space.shop.id;
  spent.memo = "Groceries";
  space.store(spent);
  auto earned = space.store(
      testing::makeCategorised(space.checking.id, space.salary.id, 300000, {2025, 5, 3}));
  auto moved =
      space.store(testing::makeTransfer(space.checking.id, space.savings.id, 5000, {2025, 5, 4}));
  LedgerTransaction mixed;
  mixed.id = Uuid::random();
  mixed.date = {2025, 5, 5};
  mixed.entries = {testing::makeEntry(space.checking.id, -100, "EUR"),
                   testing::makeEntry(space.checking.id, 100, "EUR", space.food.id),
                   testing::makeEntry(space.dollars.id, -200, "USD"),
                   testing::makeEntry(space.dollars.id, 200, "usd", space.food.id)};
  space.store(mixed);

  auto first = space.attach(spent, AttachmentKind::document);
  auto second = space.attach(spent, AttachmentKind::document);
  space.attach(spent, AttachmentKind::receipt);
  auto income = space.attach(earned, AttachmentKind::document);
  auto transfer = space.attach(moved, AttachmentKind::document);
  auto twoCurrencies = space.attach(mixed, AttachmentKind::document);

  const Money minus1250(-1250, CurrencyCode("EUR"));
  auto e1 = space.entryOf(first);
  ASSERT_TRUE(e1);
  EXPECT_EQ(e1->amount, minus1250);
  EXPECT_EQ(e1->payeeName, "Corner Shop");
  EXPECT_EQ(e1->memo, "Groceries");
  EXPECT_EQ(e1->date, (CalendarDate{2025, 5, 2}));
  EXPECT_EQ(e1->attachment, first);
  EXPECT_EQ(space.entryOf(second)->amount, minus1250);
  EXPECT_EQ(space.entryOf(income)->amount, Money(300000, CurrencyCode("EUR")));
  EXPECT_EQ(space.entryOf(income)->payeeName, std::nullopt);
  EXPECT_EQ(space.entryOf(transfer)->amount, std::nullopt);
  EXPECT_EQ(space.entryOf(twoCurrencies)->amount, std::nullopt);
  EXPECT_EQ(space.repository.documents(kToday).size(), 5u);

  // A deleted payee still names the transaction.
  space.write(
      [&](Connection& db) { db.exec("UPDATE payee SET deletedAt = '2025-01-01 00:00:00.000'"); });
  EXPECT_EQ(space.entryOf(first)->payeeName, "Corner Shop");
}

TEST(SqlAttachmentDocuments, TrashedTransactionsAndBadDatesAreLeftOut) {
  Space space;
  auto kept = space.expense(100);
  auto trashed = space.expense(200);
  auto badDate = space.expense(300);
  auto shown = space.attach(kept, AttachmentKind::document);
  auto hidden = space.attach(trashed, AttachmentKind::document);
  space.attach(badDate, AttachmentKind::document);
  space.write([&](Connection& db) {
    db.prepare("UPDATE ledgerTransaction SET deletedAt = updatedAt WHERE id = ?")
        .bind(1, trashed.id.uuidString())
        .run();
    db.prepare("UPDATE ledgerTransaction SET date = '2025-02-30' WHERE id = ?")
        .bind(1, badDate.id.uuidString())
        .run();
  });
  auto list = space.repository.documents(kToday);
  ASSERT_EQ(list.size(), 1u);
  EXPECT_EQ(list[0].id(), shown.id);
  // The trashed transaction's document row stays.
  EXPECT_EQ(space.repository.attachment(hidden.id), hidden);
}

TEST(SqlAttachmentDocuments, AnUnreadableDocumentRowFailsTheList) {
  Space space;
  auto t = space.expense(100);
  space.attach(t, AttachmentKind::document);
  space.write(
      [&](Connection& db) { db.exec("UPDATE transactionAttachment SET fileName = 'a/b.pdf'"); });
  EXPECT_THROW(space.repository.documents(kToday), AttachmentError);
}

}  // namespace
}  // namespace coffer
