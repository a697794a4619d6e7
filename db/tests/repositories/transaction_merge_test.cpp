/*
 * Exercises merging several ledger transactions into the first one listed, and undoing that merge,
 * against a real database through SqlTransactionRepository. MergeSpace plants tags, attachments,
 * receipts and lines with plain SQL, and ThreeWay builds on it a fixed set of three transactions.
 * The merge returns an undo record, which the tests check field by field, hand back to undoMerge,
 * or hand back after something changed. Undo accepts the record only while the merge still stands
 * as it was left, and the fingerprint test at the end pins the text format that describes the
 * survivor's state. Results are read back both through the repository and as raw columns, so row
 * moves and stamps are checked too.
 */
#include "core/ledger/transaction_merge.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/investments/investment.h"
#include "core/ledger/trash.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_transaction_repository.h"
#include "db/repositories/sql_transaction_repository_internal.h"
#include "db/tests/support/failure_test_support.h"
#include "db/tests/support/receipt_space.h"

namespace coffer {
namespace transaction_merge_test {
namespace {

using testing::thrownFailure;
using Moved = TransactionMergeUndo::Moved;

// A fixed past time for planted rows. The merge writes its own stamp, so a row that still holds
// this value was not restamped.
constexpr const char* kOld = "2025-01-01 00:00:00.000";

// Adds to the shared receipt fixture the repository under test and helpers that write rows
// directly, bypassing the repository. Those writes change only the named columns, so a test can
// alter a child row without the transaction's updatedAt moving.
struct MergeSpace : testing::ReceiptSpace {
  SqlTransactionRepository repository{database};

  // Returns the stored value as text whatever its column type, so numbers are compared as "2" and
  // an SQL null as "NULL". Table and column names go into the SQL unquoted, so pass plain
  // identifiers.
  std::string column(const std::string& table, const std::string& column, const Uuid& id) {
    return text("SELECT " + column + " FROM " + table + " WHERE id = '" + id.uuidString() + "'");
  }

  Uuid tag(const std::string& name) {
    const Uuid id = Uuid::random();
    write([&](Connection& db) {
      db.prepare("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
          .bindAll(id.uuidString(), name, kOld, kOld)
          .run();
    });
    return id;
  }
  void tagOn(const LedgerTransaction& t, const Uuid& tag) {
    write([&](Connection& db) {
      db.prepare("INSERT INTO transactionTag (transactionId, tagId) VALUES (?, ?)")
          .bindAll(t.id.uuidString(), tag.uuidString())
          .run();
    });
  }
  // Ordered by id text, so an expected list must be sorted the same way before it is compared.
  std::vector<std::string> tagsOf(const LedgerTransaction& t) {
    return read([&](Connection& db) {
      std::vector<std::string> tags;
      Statement rows =
          db.prepare("SELECT tagId FROM transactionTag WHERE transactionId = ? ORDER BY tagId");
      rows.bind(1, t.id.uuidString());
      while (rows.step()) tags.push_back(rows.text(0));
      return tags;
    });
  }
  Uuid attachment(const LedgerTransaction& t) {
    const Uuid id = Uuid::random();
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO transactionAttachment (id, transactionId, fileName, kind, createdAt, "
            "updatedAt) VALUES (?, ?, ?, 'receipt', ?, ?)")
          .bindAll(id.uuidString(), t.id.uuidString(), id.uuidString() + ".jpg", kOld, kOld)
          .run();
    });
    return id;
  }
  // The id is random, so insertion order and sortOrder say nothing about id order; a test that
  // expects receipts by id has to sort them itself.
  Uuid receipt(const LedgerTransaction& t, std::int64_t sortOrder) {
    const Uuid id = Uuid::random();
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO receipt (id, transactionId, printedTotalMinor, currency, sortOrder, "
            "createdAt, updatedAt) VALUES (?, ?, 0, 'EUR', ?, ?, ?)")
          .bindAll(id.uuidString(), t.id.uuidString(), sortOrder, kOld, kOld)
          .run();
    });
    return id;
  }
  // Adds the line without checking it against the entries. To merge cleanly, the lines of an
  // itemised category have to add up to that category's amount, so the caller picks a matching
  // minor.
  Uuid storedLine(const LedgerTransaction& t, const Uuid& category, std::int64_t minor,
                  std::int64_t sortOrder) {
    const Uuid id = Uuid::random();
    write([&](Connection& db) {
      db.prepare(
            "INSERT INTO receiptLineItem (id, transactionId, categoryId, rawText, quantityMilli, "
            "lineTotalMinor, currency, kind, sortOrder, createdAt, updatedAt) "
            "VALUES (?, ?, ?, 'Milk', 1000, ?, 'EUR', 'product', ?, ?, ?)")
          .bindAll(id.uuidString(), t.id.uuidString(), category.uuidString(), minor, sortOrder,
                   kOld, kOld)
          .run();
    });
    return id;
  }
  void exec(const std::string& sql) {
    write([&](Connection& db) { db.exec(sql); });
  }
};

// A (survivor) with two receipts, a line and a tag; B with two receipts, a
// line, two tags (one shared) and an attachment; C plain.
struct ThreeWay {
  // Must stay the first member: members are initialised in declaration order, and the initialisers
  // below call into space.
  MergeSpace space;
  LedgerTransaction a = space.expense({{space.a.id, 100}});
  LedgerTransaction b = space.expense({{space.a.id, 100}});
  LedgerTransaction c = space.expense({{space.b.id, 50}});
  Uuid shared = space.tag("Trip");
  Uuid own = space.tag("Work");
  Uuid aReceipt0 = space.receipt(a, 0), aReceipt1 = space.receipt(a, 1);
  Uuid bReceipt0 = space.receipt(b, 0), bReceipt1 = space.receipt(b, 1);
  Uuid aLine = space.storedLine(a, space.a.id, 100, 0);
  Uuid bLine = space.storedLine(b, space.a.id, 100, 0);
  Uuid bAttachment = space.attachment(b);

  // The memo is set on the member and then saved, so a equals the stored row and can later serve
  // as the expected state after an undo.
  ThreeWay() {
    a.memo = "Groceries";
    space.repository.save(a);
    space.tagOn(a, shared);
    space.tagOn(b, shared);
    space.tagOn(b, own);
  }
  // The order of ids matters: a comes first and therefore survives. The empty header leaves the
  // merge to work out the header itself.
  TransactionMergeOutcome merge() { return space.repository.mergeWithUndo({a.id, b.id, c.id}, {}); }
};

TEST(TransactionMergeTest, MergeMovesEverythingOntoTheSurvivorAndMarksTheOthers) {
  ThreeWay w;
  MergeSpace& space = w.space;
  const TransactionMergeOutcome outcome = w.merge();
  const TransactionMergeUndo& undo = outcome.undo;

  EXPECT_EQ(space.repository.transaction(w.a.id), outcome.merged);
  EXPECT_EQ(outcome.merged.memo, "Groceries");
  EXPECT_EQ(space.repository.transaction(w.b.id), std::nullopt);
  // One stamp serves the whole merge: the survivor's updatedAt, the consumed transactions'
  // deletedAt and updatedAt, and the moved attachment's updatedAt all carry it.
  EXPECT_EQ(space.column("ledgerTransaction", "updatedAt", w.a.id), undo.stamp);
  for (const auto& consumed : {w.b, w.c}) {
    EXPECT_EQ(space.column("ledgerTransaction", "deletedAt", consumed.id), undo.stamp);
    EXPECT_EQ(space.column("ledgerTransaction", "updatedAt", consumed.id), undo.stamp);
  }

  // The shared tag once; B keeps its own tag rows.
  std::vector<std::string> expectedTags{w.shared.uuidString(), w.own.uuidString()};
  std::sort(expectedTags.begin(), expectedTags.end());
  EXPECT_EQ(space.tagsOf(w.a), expectedTags);
  // Tags are copied to the survivor rather than moved, unlike receipts, lines and attachments.
  // Undo therefore has only the survivor's tags to put back.
  EXPECT_EQ(space.tagsOf(w.b), expectedTags);

  EXPECT_EQ(space.column("receipt", "transactionId", w.bReceipt0), w.a.id.uuidString());
  // Moved rows are placed after the survivor's own. A already holds receipts 0 and 1, so B's 0 and
  // 1 become 2 and 3; A has one line at 0, so B's line goes from 0 to 1.
  EXPECT_EQ(space.column("receipt", "sortOrder", w.bReceipt0), "2");
  EXPECT_EQ(space.column("receipt", "sortOrder", w.bReceipt1), "3");
  EXPECT_EQ(space.column("receiptLineItem", "sortOrder", w.bLine), "1");
  EXPECT_EQ(space.column("transactionAttachment", "transactionId", w.bAttachment),
            w.a.id.uuidString());
  EXPECT_EQ(space.column("transactionAttachment", "updatedAt", w.bAttachment), undo.stamp);

  // The record holds the survivor and its tags as they were before the merge, since the stored row
  // has been overwritten by now.
  EXPECT_EQ(undo.survivor, w.a);
  EXPECT_EQ(undo.survivorTags, std::vector<Uuid>{w.shared});
  EXPECT_EQ(undo.consumed, (std::vector<Uuid>{w.b.id, w.c.id}));
  // Each moved row is recorded with its former owner and former position. Attachments have no
  // position, hence the nullopt.
  EXPECT_EQ(undo.attachments, (std::vector<Moved>{Moved{w.bAttachment, w.b.id, std::nullopt}}));
  // These are the old positions 0 and 1, not the new 2 and 3; undo needs them to put the receipts
  // back.
  std::vector<Moved> receipts{{w.bReceipt0, w.b.id, 0}, {w.bReceipt1, w.b.id, 1}};
  std::sort(receipts.begin(), receipts.end(),
            [](const Moved& x, const Moved& y) { return x.id < y.id; });
  // Both lists are sorted by id before comparing, so the test does not depend on the order in
  // which receipts were recorded.
  std::vector<Moved> recorded = undo.receipts;
  std::sort(recorded.begin(), recorded.end(),
            [](const Moved& x, const Moved& y) { return x.id < y.id; });
  EXPECT_EQ(recorded, receipts);
  EXPECT_EQ(undo.lines, (std::vector<Moved>{Moved{w.bLine, w.b.id, 0}}));
  // Taken after the merge, unlike the survivor and its tags: it describes the merged state that
  // undo expects to find again.
  EXPECT_EQ(undo.survivorState, space.read([&](Connection& db) {
    return detail::mergeFingerprint(db, w.a.id.uuidString());
  }));
}

TEST(TransactionMergeTest, UndoBringsBackEveryTransactionAndMovedRow) {
  ThreeWay w;
  MergeSpace& space = w.space;
  const TransactionMergeUndo undo = w.merge().undo;

  space.repository.undoMerge(undo);
  // Whole transactions are compared, so entries and header fields of all three must return, not
  // just their visibility.
  EXPECT_EQ(space.repository.transaction(w.a.id), w.a);
  EXPECT_EQ(space.repository.transaction(w.b.id), w.b);
  EXPECT_EQ(space.repository.transaction(w.c.id), w.c);
  EXPECT_EQ(space.tagsOf(w.a), std::vector<std::string>{w.shared.uuidString()});
  for (const auto& [receipt, position] : {std::pair{w.bReceipt0, "0"}, {w.bReceipt1, "1"}}) {
    EXPECT_EQ(space.column("receipt", "transactionId", receipt), w.b.id.uuidString());
    EXPECT_EQ(space.column("receipt", "sortOrder", receipt), position);
  }
  // A's own receipt was never moved, and undo must leave its position alone.
  EXPECT_EQ(space.column("receipt", "sortOrder", w.aReceipt1), "1");
  EXPECT_EQ(space.column("receiptLineItem", "transactionId", w.bLine), w.b.id.uuidString());
  EXPECT_EQ(space.column("receiptLineItem", "sortOrder", w.bLine), "0");
  EXPECT_EQ(space.column("transactionAttachment", "transactionId", w.bAttachment),
            w.b.id.uuidString());

  // The same merge cannot be undone twice.
  EXPECT_EQ(thrownFailure<TransactionUndoError>([&] { space.repository.undoMerge(undo); }),
            TransactionUndoError(TransactionUndoError::MergeChangedSince{w.a.id}));
}

TEST(TransactionMergeTest, UndoIsRefusedOnceTheMergeChanged) {
  // Each entry is one edit that must block the undo, run on a fresh merge so that the cases cannot
  // affect each other.
  const std::vector<std::pair<const char*, std::function<void(ThreeWay&)>>> changes = {
      {"attachment",
       [](ThreeWay& w) {
         w.space.exec("UPDATE transactionAttachment SET updatedAt = '2030-01-01 00:00:00.000'");
       }},
      {"receipt",
       [](ThreeWay& w) {
         // Touches a receipt the survivor had from the start, so the check has to cover all its
         // receipts and not just the moved ones.
         w.space.exec("UPDATE receipt SET updatedAt = '2030-01-01 00:00:00.000' WHERE id = '" +
                      w.aReceipt0.uuidString() + "'");
       }},
      {"line",
       [](ThreeWay& w) {
         w.space.exec("UPDATE receiptLineItem SET updatedAt = '2030-01-01 00:00:00.000'");
       }},
      {"tag", [](ThreeWay& w) { w.space.tagOn(w.a, w.space.tag("New")); }},
      {"entry",
       [](ThreeWay& w) {
         // Changes amounts without touching any updatedAt, so comparing timestamps alone would
         // miss it.
         w.space.exec("UPDATE entry SET amountMinor = amountMinor * 2 WHERE transactionId = '" +
                      w.a.id.uuidString() + "'");
       }},
      {"survivor saved",
       [](ThreeWay& w) {
         // Loads the merged transaction again because w.a still holds the state from before the
         // merge.
         LedgerTransaction merged = *w.space.repository.transaction(w.a.id);
         merged.memo = "Edited";
         w.space.repository.save(merged);
       }},
      {"survivor trashed", [](ThreeWay& w) { w.space.repository.trashTransaction(w.a.id); }},
      {"consumed restored",
       [](ThreeWay& w) {
         // Leaves the survivor untouched, so the survivor's fingerprint cannot reveal it; undo has
         // to look at the consumed transactions as well.
         w.space.exec("UPDATE ledgerTransaction SET deletedAt = NULL WHERE id = '" +
                      w.c.id.uuidString() + "'");
       }},
      {"consumed removed", [](ThreeWay& w) { w.space.repository.deletePermanently(w.c.id); }},
  };
  for (const auto& [name, change] : changes) {
    SCOPED_TRACE(name);
    ThreeWay w;
    const TransactionMergeUndo undo = w.merge().undo;
    change(w);
    // B is watched because no case edits it directly, while C may be restored or gone. An
    // unchanged deletedAt shows that the refused undo did not bring B back halfway.
    const std::string before = w.space.column("ledgerTransaction", "deletedAt", w.b.id);
    // The error names the survivor even when the change was made to a consumed transaction.
    EXPECT_EQ(thrownFailure<TransactionUndoError>([&] { w.space.repository.undoMerge(undo); }),
              TransactionUndoError(TransactionUndoError::MergeChangedSince{w.a.id}));
    EXPECT_EQ(w.space.column("ledgerTransaction", "deletedAt", w.b.id), before);
  }
}

// An empty list of survivor tags must mean "remove them all", not "nothing to restore". A goes
// from 0 tags to 1 and back to 0, while B keeps its own throughout.
TEST(TransactionMergeTest, ASurvivorWithoutTagsLosesEveryTagOnUndo) {
  MergeSpace space;
  auto a = space.expense({{space.a.id, 10}});
  auto b = space.expense({{space.a.id, 10}});
  space.tagOn(b, space.tag("Trip"));
  const TransactionMergeOutcome outcome = space.repository.mergeWithUndo({a.id, b.id}, {});
  EXPECT_EQ(space.tagsOf(a).size(), 1U);
  space.repository.undoMerge(outcome.undo);
  EXPECT_TRUE(space.tagsOf(a).empty());
  EXPECT_EQ(space.tagsOf(b).size(), 1U);
}

TEST(TransactionMergeTest, TheSurvivorKeepsAnAppImportOnlyWhenAllCameFromIt) {
  MergeSpace space;
  auto origin = [&](const LedgerTransaction& t, const char* import) {
    space.exec("UPDATE ledgerTransaction SET appImportId = " +
               (import ? "'" + std::string(import) + "'" : std::string("NULL")) + " WHERE id = '" +
               t.id.uuidString() + "'");
  };
  auto a = space.expense({{space.a.id, 10}}), b = space.expense({{space.a.id, 10}});
  origin(a, "IMPORT-1");
  // Only a was given an import id, so the two disagree and the survivor's id is cleared, even
  // though the survivor was the one that had it.
  space.repository.merge({a.id, b.id}, {});
  EXPECT_EQ(space.column("ledgerTransaction", "appImportId", a.id), "NULL");

  auto c = space.expense({{space.a.id, 10}}), d = space.expense({{space.a.id, 10}});
  origin(c, "IMPORT-1");
  origin(d, "IMPORT-1");
  space.repository.merge({c.id, d.id}, {});
  EXPECT_EQ(space.column("ledgerTransaction", "appImportId", c.id), "IMPORT-1");
}

TEST(TransactionMergeTest, RefusedMergesChangeNothing) {
  MergeSpace space;
  auto itemised = space.expense({{space.a.id, 100}});
  space.storedLine(itemised, space.a.id, 100, 0);
  auto more = space.expense({{space.a.id, 30}});
  auto trashed = space.expense({{space.a.id, 30}}, TransactionStatus::pending, true);
  Category valuation = testing::makeCategory("Valuation", CategoryKind::valuation);
  space.write([&](Connection& db) { testing::seedCategory(db, valuation); });
  auto owned = space.expense({{valuation.id, 30}});
  // Joins the updatedAt of all transactions into one string, so a stamp left on any of them by a
  // refused merge shows up in the final comparison.
  const std::string before = space.text("SELECT group_concat(updatedAt) FROM ledgerTransaction");

  // The merged category would hold 100 + 30 = 130 while its only line covers 100, so the error
  // reports the gap of 30.
  EXPECT_EQ(thrownFailure<ReceiptLineError>([&] {
              space.repository.merge({itemised.id, more.id}, {});
            }),
            ReceiptLineError(ReceiptLineError::UnbalancedCategory{space.a.id, 30}));
  // These ids would also fail the balance check above, so a repeated id has to be detected before
  // the lines are weighed.
  EXPECT_EQ(thrownFailure<TransactionMergeError>([&] {
              space.repository.merge({itemised.id, more.id, itemised.id}, {});
            }),
            TransactionMergeError(TransactionMergeError::RepeatedMovement{itemised.id}));
  EXPECT_EQ(
      thrownFailure<TransactionMergeError>([&] { space.repository.merge({itemised.id}, {}); }),
      TransactionMergeError(TransactionMergeError::TooFewMovements{1}));
  // A trashed transaction is reported as unknown, just like an id that does not exist.
  EXPECT_EQ(thrownFailure<CofferDBError>([&] {
              space.repository.merge({more.id, trashed.id}, {});
            }),
            CofferDBError(CofferDBError::UnknownTransaction{trashed.id}));
  // One entry in a category of kind valuation is enough to mark the transaction as belonging to
  // investments, which rules out merging it.
  EXPECT_EQ(thrownFailure<InvestmentError>([&] {
              space.repository.merge({more.id, owned.id}, {});
            }),
            InvestmentError(InvestmentError::OwnedByInvestments{}));
  TransactionMergeHeader header = TransactionMergeHeader::fromTransaction(more);
  // The merged transaction would refund one of its own sources. This pair is unbalanced as well,
  // so the refund check must also come before the line check.
  header.refundsTransactionID = itemised.id;
  EXPECT_EQ(thrownFailure<TransactionMergeError>([&] {
              space.repository.merge({more.id, itemised.id}, header);
            }),
            TransactionMergeError(TransactionMergeError::RefundsAMergedMovement{itemised.id}));

  EXPECT_EQ(space.text("SELECT group_concat(updatedAt) FROM ledgerTransaction"), before);
  EXPECT_EQ(space.repository.transaction(more.id), more);
}

TEST(TransactionMergeTest, AGivenHeaderIsTakenAndThePreviewWritesNothing) {
  MergeSpace space;
  auto a = space.expense({{space.a.id, 10}}), b = space.expense({{space.a.id, 20}});
  const TransactionMergePreview preview = space.repository.mergePreview({a.id, b.id});
  EXPECT_EQ(preview.survivorID, a.id);
  EXPECT_EQ(preview.result.entries.size(), 2U);
  // B is still readable and unchanged, so the preview neither trashed nor restamped it.
  EXPECT_EQ(space.repository.transaction(b.id), b);

  // Starts from the proposed header and changes two fields, the way a caller would after a
  // preview. The values passed in must win over those the merge would derive.
  TransactionMergeHeader header = preview.proposal;
  header.memo = "Chosen";
  header.date = CalendarDate{2025, 4, 1};
  const LedgerTransaction merged = space.repository.merge({a.id, b.id}, header);
  EXPECT_EQ(merged.memo, "Chosen");
  EXPECT_EQ(space.repository.transaction(a.id), merged);
  EXPECT_EQ(merged.date, (CalendarDate{2025, 4, 1}));
}

// Pins the exact text: six parts separated by bars, beginning with updatedAt, then entries, tags
// and, in fifth place, receipts. Undo compares this text with the recorded one, so rows must be
// listed in a stable order, or an untouched merge could look changed.
TEST(TransactionMergeTest, FingerprintListsEachPartInIdOrder) {
  MergeSpace space;
  LedgerTransaction t;
  t.id = Uuid::random();
  t.date = CalendarDate{2025, 3, 14};
  const Uuid low = *Uuid::parse("00000000-0000-4000-8000-000000000001");
  const Uuid high = *Uuid::parse("FFFFFFFF-0000-4000-8000-000000000001");
  // Stored high first, so row order and id order differ.
  t.entries = {
      Entry{.id = high,
            .accountID = space.account.id,
            .categoryID = space.a.id,
            .amount = Money(700, CurrencyCode("EUR"))},
      Entry{.id = low, .accountID = space.account.id, .amount = Money(-700, CurrencyCode("EUR"))}};
  space.write([&](Connection& db) { testing::seedTransaction(db, t); });
  const Uuid tagLow = *Uuid::parse("00000000-0000-4000-8000-0000000000AA");
  const Uuid tagHigh = *Uuid::parse("EEEEEEEE-0000-4000-8000-0000000000AA");
  space.write([&](Connection& db) {
    // Tags are also inserted high id first, so a listing in insertion order would fail.
    for (const Uuid& tag : {tagHigh, tagLow}) {
      db.prepare("INSERT INTO tag (id, name, createdAt, updatedAt) VALUES (?, ?, ?, ?)")
          .bindAll(tag.uuidString(), tag.uuidString(), kOld, kOld)
          .run();
    }
  });
  space.tagOn(t, tagHigh);
  space.tagOn(t, tagLow);
  // Random ids, so either may sort first; sortOrder must not decide their order in the
  // fingerprint.
  const Uuid r2 = space.receipt(t, 0), r1 = space.receipt(t, 1);
  const std::string updated = space.column("ledgerTransaction", "updatedAt", t.id);

  const std::string account = space.account.id.uuidString();
  std::vector<std::string> receipts{r2.uuidString() + ":" + kOld, r1.uuidString() + ":" + kOld};
  // Sorting the joined strings sorts by id, because the ids differ and have equal length.
  std::sort(receipts.begin(), receipts.end());
  // An entry reads id:account:category:amount:currency. The low entry has no category, which
  // leaves two colons in a row before -700. The parts on either side of the receipts stay empty,
  // as this transaction was given only entries, tags and receipts.
  const std::string expected = updated + "|" + low.uuidString() + ":" + account + "::-700:EUR," +
                               high.uuidString() + ":" + account + ":" + space.a.id.uuidString() +
                               ":700:EUR|" + tagLow.uuidString() + "," + tagHigh.uuidString() +
                               "||" + receipts[0] + "," + receipts[1] + "|";
  space.read([&](Connection& db) {
    EXPECT_EQ(detail::mergeFingerprint(db, t.id.uuidString()), expected);
    // An unknown id yields six empty parts instead of an error. A stored transaction with an
    // updatedAt can never produce that text.
    EXPECT_EQ(detail::mergeFingerprint(db, Uuid::random().uuidString()), "|||||");
  });
}

}  // namespace
}  // namespace transaction_merge_test
}  // namespace coffer
