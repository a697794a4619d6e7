/*
 * Runs the attachment repository against a freshly seeded test database and checks its reads,
 * writes and failures. A fixture seeds an account and a category, then hands out transactions that
 * carry a known old timestamp. Tests write through the repository and compare the result both
 * through its own reads and through raw SQL, so a mistake shared by its writing and reading code
 * can still show. To see whether a call touched a transaction, they set the stamp back just before
 * that call and look for a change after it.
 */
#include "db/repositories/sql_attachment_repository.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstdint>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "core/receipts/attachment.h"
#include "db/access/coffer_db_error.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/ledger_seed.h"
#include "db/tests/support/test_space.h"

namespace coffer {
namespace sql_attachment_repository_test {
namespace {

using testing::thrownFailure;

// Compared as exact text, so a check against it proves that a stamp changed or stayed, not what
// the new value is.
constexpr const char* kOldStamp = "2024-01-01 00:00:00.000";

// The base class is built before the members, so database is ready when repository binds to it,
// and account and food have their values before the constructor body seeds them.
struct Space : testing::TestSpace {
  SqlAttachmentRepository repository{database};
  Account account = testing::makeAccount("Checking");
  Category food = testing::makeCategory("Food");

  // Both rows are stored here because transaction() builds its entries from account.id and
  // food.id.
  Space() : TestSpace(31) {
    write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, food);
    });
  }

  // A transaction whose updatedAt is kOldStamp, so a touch shows.
  LedgerTransaction transaction(bool trashed = false) {
    auto t = testing::makeCategorised(account.id, food.id, -500, CalendarDate{2025, 4, 1});
    write([&](Connection& db) {
      testing::seedTransaction(db, t, {.trashed = trashed});
      // Runs after the seeding, so it replaces whatever stamp that step left behind.
      db.prepare("UPDATE ledgerTransaction SET updatedAt = ? WHERE id = ?")
          .bindAll(kOldStamp, t.id.uuidString())
          .run();
    });
    return t;
  }

  std::string updatedAt(const LedgerTransaction& t) {
    return text("SELECT updatedAt FROM ledgerTransaction WHERE id = '" + t.id.uuidString() + "'");
  }
  std::int64_t rows() { return count("SELECT COUNT(*) FROM transactionAttachment"); }
};

// An empty fileName asks for one generated from the new random id, so two receipts on the same
// transaction get different names. A test that needs a truly empty name has to assign it
// afterwards.
TransactionAttachment receipt(const LedgerTransaction& t, std::string fileName = "") {
  Uuid id = Uuid::random();
  if (fileName.empty()) fileName = TransactionAttachment::newFileName(id, AttachmentFileType::jpeg);
  return {.id = id, .transactionID = t.id, .fileName = fileName};
}

// Starts as a receipt and then sets kind and details together; leaving out expires gives a
// document with no expiry date.
TransactionAttachment document(const LedgerTransaction& t, const char* title,
                               std::optional<CalendarDate> expires = std::nullopt) {
  TransactionAttachment a = receipt(t);
  a.kind = AttachmentKind::document;
  a.document = DocumentDetails::make(DocumentKind::warranty, title, expires);
  return a;
}

TEST(SqlAttachmentRepository, ReadsOldestFirstThenByIdAndGroupsByTransaction) {
  Space space;
  auto t1 = space.transaction();
  auto t2 = space.transaction();
  auto t3 = space.transaction();
  // A transaction without attachments, an unknown id and an empty id list all read as empty
  // instead of failing.
  EXPECT_TRUE(space.repository.attachments(t1.id).empty());
  EXPECT_TRUE(space.repository.attachments(Uuid::random()).empty());
  EXPECT_TRUE(space.repository.attachments(std::vector<Uuid>{}).empty());

  auto a = receipt(t1);
  auto b = receipt(t1);
  auto c = document(t2, "Lease");
  for (const auto& attachment : {a, b, c}) space.repository.add(attachment);
  // Equal createdAt: the id text decides.
  space.write([&](Connection& db) {
    db.exec(std::string("UPDATE transactionAttachment SET createdAt = '") + kOldStamp + "'");
  });
  // The ids are random, so the expected order is worked out on each run. This relies on Uuid's <
  // agreeing with the order of the stored id text.
  auto expected = a.id < b.id ? std::vector{a, b} : std::vector{b, a};
  EXPECT_EQ(space.repository.attachments(t1.id), expected);

  // t1 is asked for twice and t3 has nothing attached: the result has two keys, not three, and
  // t1's list is not doubled. The size is checked before the lookups below, since indexing a
  // standard map inserts a missing key.
  auto grouped = space.repository.attachments(std::vector{t1.id, t2.id, t3.id, t1.id});
  EXPECT_EQ(grouped.size(), 2u);
  EXPECT_EQ(grouped[t1.id], expected);
  EXPECT_EQ(grouped[t2.id], std::vector{c});
}

// Rows another device wrote in lower case are found once the file stores
// their ids in upper case.
TEST(SqlAttachmentRepository, FindsRowsStoredInLowerCaseText) {
  Space space;
  auto t = space.transaction();
  auto a = receipt(t);
  auto lower = [](std::string s) {
    // The cast to unsigned char matters because tolower is undefined for negative char values.
    for (char& ch : s) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s;
  };
  // A transaction and an attachment written by another device in lower case.
  space.write([&](Connection& db) {
    // Lets the transaction's id change before the entries that refer to it; the two only have to
    // agree again at commit.
    db.exec("PRAGMA defer_foreign_keys = ON");
    db.prepare("UPDATE ledgerTransaction SET id = ? WHERE id = ?")
        .bindAll(lower(t.id.uuidString()), t.id.uuidString())
        .run();
    db.prepare("UPDATE entry SET transactionId = ? WHERE transactionId = ?")
        .bindAll(lower(t.id.uuidString()), t.id.uuidString())
        .run();
  });
  // Must come before the add, which looks for the transaction by its upper-case id.
  space.canonicalIdsAgain();
  space.repository.add(a);
  EXPECT_EQ(space.text("SELECT transactionId FROM transactionAttachment"), t.id.uuidString());
  EXPECT_NE(space.text("SELECT updatedAt FROM ledgerTransaction"), kOldStamp);
  space.write([&](Connection& db) {
    // Needs no WHERE, because the table holds just the one attachment here.
    db.prepare("UPDATE transactionAttachment SET id = ?").bind(1, lower(a.id.uuidString())).run();
  });
  space.canonicalIdsAgain();

  EXPECT_EQ(space.repository.attachment(a.id), a);
  EXPECT_EQ(space.repository.attachments(t.id), std::vector{a});
  EXPECT_EQ(space.repository.attachments(std::vector{t.id})[t.id], std::vector{a});
  // Adding under an existing id must update that row. If the stored id were still in lower case,
  // the texts would not match and a second row could appear.
  a.fileName = "renamed.jpg";
  space.repository.add(a);
  EXPECT_EQ(space.rows(), 1);
  EXPECT_EQ(space.text("SELECT id FROM transactionAttachment"), a.id.uuidString());
  space.repository.remove(a.id);
  EXPECT_EQ(space.rows(), 0);
}

TEST(SqlAttachmentRepository, AddNeedsAStoredTransactionAndTouchesIt) {
  Space space;
  auto live = space.transaction();
  auto trashed = space.transaction(/*trashed=*/true);

  // Valid except for its transaction id, so the missing transaction is the only reason to refuse
  // it.
  auto orphan = receipt(live);
  orphan.transactionID = Uuid::random();
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.add(orphan); }),
            CofferDBError(CofferDBError::UnknownTransaction{orphan.transactionID}));
  EXPECT_EQ(space.rows(), 0);

  // A transaction in the trash can still receive attachments.
  auto kept = receipt(trashed);
  space.repository.add(kept);
  EXPECT_NE(space.updatedAt(trashed), kOldStamp);
  EXPECT_EQ(space.repository.attachments(trashed.id), std::vector{kept});

  // A receipt writes no document columns.
  auto a = receipt(live);
  space.repository.add(a);
  // The two are kept and a, both added as receipts.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionAttachment WHERE kind = 'receipt' AND "
                        "documentKind IS NULL AND title IS NULL AND expiresOn IS NULL"),
            2);
  EXPECT_NE(space.updatedAt(live), kOldStamp);
}

TEST(SqlAttachmentRepository, AddingAgainKeepsCreatedAtAndMayMoveTheAttachment) {
  Space space;
  auto first = space.transaction();
  auto second = space.transaction();
  auto a = document(first, "Warranty", CalendarDate{2027, 1, 1});
  space.repository.add(a);
  // The first add touched the first transaction, so its stamp is set back too; otherwise the check
  // that the move leaves it alone could not hold.
  space.write([&](Connection& db) {
    db.exec(std::string("UPDATE transactionAttachment SET createdAt = '") + kOldStamp +
            "', updatedAt = '" + kOldStamp + "'");
    db.exec(std::string("UPDATE ledgerTransaction SET updatedAt = '") + kOldStamp + "'");
  });

  a.transactionID = second.id;
  // Drops the 2027 expiry as well. The full comparison below would fail if the old date survived
  // the second add.
  a.document = DocumentDetails::make(DocumentKind::invoice, "Invoice", std::nullopt);
  space.repository.add(a);
  EXPECT_EQ(space.rows(), 1);
  EXPECT_EQ(space.text("SELECT createdAt FROM transactionAttachment"), kOldStamp);
  EXPECT_NE(space.text("SELECT updatedAt FROM transactionAttachment"), kOldStamp);
  EXPECT_EQ(space.repository.attachment(a.id), a);
  // Only the transaction it moved to is touched.
  EXPECT_EQ(space.updatedAt(first), kOldStamp);
  EXPECT_NE(space.updatedAt(second), kOldStamp);
}

// File names come from outside: none that could leave the attachments
// folder, or name anything but a plain file in it, gets stored.
TEST(SqlAttachmentRepository, RefusesUnsafeFileNamesBeforeTouchingTheDatabase) {
  Space space;
  auto t = space.transaction();
  // The length 7 keeps the NUL and the text after it; built from the pointer alone, that string
  // would end at "a" and be an ordinary name.
  for (std::string name :
       {std::string("../secret.pdf"), std::string("a/b.pdf"), std::string("/etc/passwd"),
        std::string("a\0b.pdf", 7), std::string(".hidden"), std::string(""), std::string("..")}) {
    // The placeholder "x" is overwritten at once, so the empty name in the list reaches add() as
    // it is instead of being replaced by a generated one.
    auto a = receipt(t, "x");
    a.fileName = name;
    EXPECT_EQ(thrownFailure<AttachmentError>([&] { space.repository.add(a); }),
              AttachmentError(AttachmentError::InvalidFileName{name}));
  }
  // Not even the transaction's existence is read for an invalid name.
  auto unknown = receipt(t, "x");
  unknown.transactionID = Uuid::random();
  unknown.fileName = "../x.jpg";
  // Both the name and the transaction are wrong here; getting AttachmentError rather than
  // UnknownTransaction shows that the name is checked first.
  EXPECT_TRUE(thrownFailure<AttachmentError>([&] { space.repository.add(unknown); }));
  EXPECT_EQ(space.rows(), 0);
  EXPECT_EQ(space.updatedAt(t), kOldStamp);
}

TEST(SqlAttachmentRepository, RemoveDeletesTheRowAndTouchesItsTransaction) {
  Space space;
  auto t = space.transaction();
  auto a = receipt(t);
  space.repository.add(a);
  space.write([&](Connection& db) {
    // Clears the touch made by add(), so any later change comes from remove().
    db.exec(std::string("UPDATE ledgerTransaction SET updatedAt = '") + kOldStamp + "'");
  });

  // Removing an unknown id is not an error and changes nothing.
  space.repository.remove(Uuid::random());
  EXPECT_EQ(space.rows(), 1);
  EXPECT_EQ(space.updatedAt(t), kOldStamp);

  space.repository.remove(a.id);
  EXPECT_EQ(space.rows(), 0);
  // remove() is given only the attachment's id, so the transaction to touch has to be found from
  // the row being deleted.
  EXPECT_NE(space.updatedAt(t), kOldStamp);
  EXPECT_EQ(space.repository.attachment(a.id), std::nullopt);
}

TEST(SqlAttachmentRepository, SetDocumentOnlyForDocuments) {
  Space space;
  auto t = space.transaction();
  auto r = receipt(t);
  auto d = document(t, "Old title", CalendarDate{2026, 5, 1});
  space.repository.add(r);
  space.repository.add(d);

  auto details = DocumentDetails::make(DocumentKind::contract, "Phone plan", std::nullopt);
  // A receipt's id fails with the same error as an id that does not exist.
  for (const Uuid& id : {r.id, Uuid::random()})
    EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.setDocument(id, details); }),
              CofferDBError(CofferDBError::UnknownAttachment{id}));
  EXPECT_EQ(space.repository.attachment(r.id), r);

  space.write([&](Connection& db) {
    db.exec(std::string("UPDATE ledgerTransaction SET updatedAt = '") + kOldStamp + "'");
  });
  space.repository.setDocument(d.id, details);
  // Only the details change in the expected value, so the comparison also shows that the id, file
  // name and transaction stay as they were.
  d.document = details;
  EXPECT_EQ(space.repository.attachment(d.id), d);
  // The earlier expiry, 1 May 2026, must become NULL and not linger beside the new details.
  EXPECT_EQ(space.count("SELECT COUNT(*) FROM transactionAttachment WHERE expiresOn IS NULL AND "
                        "documentKind = 'contract' AND kind = 'document'"),
            1);
  EXPECT_NE(space.updatedAt(t), kOldStamp);
}

TEST(SqlAttachmentRepository, FileNamesOfEveryRow) {
  Space space;
  EXPECT_TRUE(space.repository.attachedFileNames().empty());
  auto live = space.transaction();
  auto trashed = space.transaction(/*trashed=*/true);
  space.repository.add(receipt(live, "a.jpg"));
  space.repository.add(receipt(trashed, "b.pdf"));
  // Attachments of trashed transactions count too, so their files still appear as in use.
  EXPECT_EQ(space.repository.attachedFileNames(), (std::set<std::string>{"a.jpg", "b.pdf"}));
}

TEST(SqlAttachmentRepository, AnUnreadableRowFailsTheWholeRead) {
  Space space;
  auto t = space.transaction();
  space.repository.add(receipt(t));
  space.repository.add(receipt(t));
  space.write([&](Connection& db) {
    // Damages one of the two rows; the read must throw rather than return the good one alone. The
    // error names the table, the raw id text and the column.
    db.exec("UPDATE transactionAttachment SET id = 'not-a-uuid' WHERE rowid = 1");
  });
  EXPECT_EQ(thrownFailure<CofferDBError>([&] { space.repository.attachments(t.id); }),
            CofferDBError(CofferDBError::CorruptRow{"transactionAttachment", "not-a-uuid", "id"}));
  // A stored name that breaks the rule is never handed out as a file name.
  space.write([&](Connection& db) {
    // Written with raw SQL because add() refuses such a name. The id is made valid again in the
    // same statement, leaving the file name as the only thing that can fail.
    db.exec("UPDATE transactionAttachment SET id = '" + Uuid::random().uuidString() +
            "', fileName = '../../outside.jpg' WHERE rowid = 1");
  });
  EXPECT_EQ(thrownFailure<AttachmentError>([&] { space.repository.attachments(t.id); }),
            AttachmentError(AttachmentError::InvalidFileName{"../../outside.jpg"}));
}

}  // namespace
}  // namespace sql_attachment_repository_test
}  // namespace coffer
