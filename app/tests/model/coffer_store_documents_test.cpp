/*
 * Follows documents attached to a transaction from the file the user picks to the copy in the
 * receipts folder and its row in the database. Adding checks size, content and transaction, and a
 * refusal must leave neither a file nor a row. The tests therefore look at both places, through
 * keptFiles and stored, as well as at the failure sentence. Invoice fields, which are written onto
 * the transaction itself, and the reading of an invoice file are covered too.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "app/tests/support/store_fixture.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace coffer_store_documents_test {
namespace {

namespace fs = std::filesystem;
using testing::StoreSpace;
using testing::waitFor;

// A file's kind is judged by how it begins, so these few bytes are enough to pass for a PDF or a
// PNG.
const std::string kPdfStart = "%PDF-1.4\n";
const std::string kPngStart = "\x89PNG\r\n\x1A\n";

class DocumentOperations : public ::testing::Test {
 protected:
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, account);
      testing::seedCategory(db, category);
      testing::seedTransaction(db, spending);
    });
  }

  // A file the user picked, outside the attachments folder.
  fs::path picked(const std::string& name, const std::string& start, std::size_t size) {
    const fs::path path = pickedFolder.path() / name;
    // The stream is a temporary that closes at the end of this statement, so the bytes are on disk
    // before the resize. Growing the file then pads it with zeros up to the wanted size.
    std::ofstream(path, std::ios::binary) << start;
    fs::resize_file(path, size);
    return path;
  }

  std::vector<std::string> keptFiles() const {
    std::vector<std::string> names;
    const fs::path folder = s.environment.receipts->folder();
    // The folder may not exist before a first document is kept, and iterating over a missing one
    // would throw.
    if (!fs::exists(folder)) return names;
    for (const auto& entry : fs::directory_iterator(folder))
      names.push_back(entry.path().filename().string());
    return names;
  }

  std::vector<TransactionAttachment> stored() {
    return s.environment.documents.attachments(spending.id);
  }

  // A document kept with the spending through the store.
  TransactionAttachment addedDocument() {
    EXPECT_TRUE(
        waitFor(s.store.attachments().addDocument(picked("bill.pdf", kPdfStart, 100), spending.id,
                                                  DocumentDetails{DocumentKind::invoice, {}, {}})));
    // Assumes that the spending has no other document, so the first is the new one. If adding
    // failed, at throws instead of reading an empty list.
    return stored().at(0);
  }

  StoreSpace s;
  testing::TempFolder pickedFolder;
  Account account = testing::makeAccount("Everyday");
  Category category = testing::makeCategory("Home");
  LedgerTransaction spending =
      testing::makeCategorised(account.id, category.id, -4999, {2026, 3, 1});
};

TEST_F(DocumentOperations, APickedFileIsKeptUnderANameFromItsContentWithItsDetails) {
  // Exactly the limit, picked under a photo's name: a PDF by its bytes.
  const fs::path file = picked("scan.jpg", kPdfStart, 12'582'912);
  // Every field has a value, so the comparison below would notice if one were lost on the way.
  const DocumentDetails details{DocumentKind::warranty, "Dishwasher", CalendarDate{2028, 1, 31}};
  EXPECT_TRUE(waitFor(s.store.attachments().addDocument(file, spending.id, details)));
  EXPECT_FALSE(s.store.writeFailure());

  const auto attachments = stored();
  ASSERT_EQ(attachments.size(), 1u);
  const TransactionAttachment& kept = attachments[0];
  EXPECT_EQ(kept.kind, AttachmentKind::document);
  EXPECT_EQ(kept.document, details);
  // The name is 36 characters, the length of a UUID in text form, followed by .pdf. Nothing of
  // scan.jpg survives, not even its extension.
  EXPECT_EQ(kept.fileName, kept.fileName.substr(0, 36) + ".pdf");
  EXPECT_TRUE(AttachmentStore::isGeneratedFileName(kept.fileName));
  // The limit is 12 × 1024 × 1024 = 12'582'912 bytes, and a file of exactly that size is still
  // accepted.
  EXPECT_EQ(fs::file_size(s.environment.receipts->folder() / kept.fileName), 12'582'912u);
  EXPECT_TRUE(fs::exists(file));  // the pick itself stays where it was
  EXPECT_EQ(s.store.attachments().fileURL(kept), s.environment.receipts->folder() / kept.fileName);

  const auto listed = waitFor(s.store.attachments().documents());
  ASSERT_TRUE(listed);
  ASSERT_EQ(listed->size(), 1u);
  EXPECT_EQ(listed->at(0).attachment, kept);
  // The list also carries the amount of the transaction, negative here because the money was
  // spent.
  EXPECT_EQ(listed->at(0).amount, Money(-4999, CurrencyCode::eur()));
}

TEST_F(DocumentOperations, AFileThatCannotBeKeptLeavesNothingBehind) {
  struct Case {
    const char* name;
    std::string start;
    std::size_t size;
    bool knownTransaction;
    const char* sentence;
  };
  // One case for each check: 13'000'000 bytes is over the limit, plain text is neither PDF nor
  // photo, and the last is an acceptable photo whose transaction does not exist.
  const Case cases[] = {
      {"big.pdf", kPdfStart, 13'000'000, true, "That file is too large: up to 12 MB."},
      {"notes.txt", "plain words", 40, true, "Only a PDF or a photo can be kept."},
      {"photo.png", kPngStart, 200, false, "That transaction no longer exists."},
  };
  for (const Case& c : cases) {
    // Clears the sentence of the previous case, so that each one has to produce its own.
    s.store.writesArea().setWriteFailure(std::nullopt);
    const Uuid transaction = c.knownTransaction ? spending.id : Uuid::random();
    EXPECT_FALSE(waitFor(s.store.attachments().addDocument(picked(c.name, c.start, c.size),
                                                           transaction, DocumentDetails{})))
        << c.name;
    EXPECT_EQ(s.store.writeFailure(), c.sentence) << c.name;
    // This matters most for the photo: its size and content are fine, so a copy made before the
    // transaction was found missing would stay behind without a row.
    EXPECT_TRUE(keptFiles().empty()) << c.name;
  }
  EXPECT_TRUE(stored().empty());

  // The picked file itself does not exist, which has no sentence of its own and gives the general
  // one.
  EXPECT_FALSE(waitFor(s.store.attachments().addDocument(pickedFolder.path() / "gone.pdf",
                                                         spending.id, DocumentDetails{})));
  EXPECT_EQ(s.store.writeFailure(), "Nothing was changed. Try again.");
}

TEST_F(DocumentOperations, DetailsChangeOnADocumentOnly) {
  const TransactionAttachment kept = addedDocument();
  const DocumentDetails contract{DocumentKind::contract, "Flat", CalendarDate{2027, 6, 30}};
  EXPECT_TRUE(waitFor(s.store.attachments().saveDocumentDetails(kept.id, contract)));
  // The invoice kind and the empty details given when adding are replaced as a whole.
  EXPECT_EQ(stored().at(0).document, contract);

  EXPECT_FALSE(waitFor(s.store.attachments().saveDocumentDetails(Uuid::random(), contract)));
  EXPECT_EQ(s.store.writeFailure(), "That document is no longer here.");
}

TEST_F(DocumentOperations, RemovingTakesTheRowAndItsFileAndAFileAlreadyGoneIsNoFailure) {
  const TransactionAttachment first = addedDocument();
  waitFor(s.store.attachments().removeAttachment(first));
  EXPECT_TRUE(stored().empty());
  EXPECT_TRUE(keptFiles().empty());

  const TransactionAttachment second = addedDocument();
  // With the file gone beforehand, removal still has to delete the row, or the document could
  // never be taken off the list.
  fs::remove(s.environment.receipts->folder() / second.fileName);
  waitFor(s.store.attachments().removeAttachment(second));
  EXPECT_TRUE(stored().empty());
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(DocumentOperations, AFileDeletedByHandIsReportedMissing) {
  const TransactionAttachment kept = addedDocument();
  fs::remove(s.environment.receipts->folder() / kept.fileName);
  // The path is given only when the file is there, so a caller never opens a path that leads
  // nowhere.
  EXPECT_EQ(s.store.attachments().fileURL(kept), std::nullopt);
  EXPECT_EQ(s.store.writeFailure(), "That document\u2019s file is no longer here.");

  TransactionAttachment outside = kept;
  // This name points out of the receipts folder, and it gets the same answer as a missing file.
  outside.fileName = "../coffer.sqlite";
  // Without this reset the sentence from the first lookup would satisfy the last check.
  s.store.writesArea().setWriteFailure(std::nullopt);
  EXPECT_EQ(s.store.attachments().fileURL(outside), std::nullopt);
  EXPECT_EQ(s.store.writeFailure(), "That document\u2019s file is no longer here.");
}

TEST_F(DocumentOperations, AListThatCannotBeReadIsAFailureNotAnEmptyList) {
  addedDocument();
  s.space.checksKeptTotals = false;
  // Renaming the table makes the query for the list fail while the document's file stays
  // untouched.
  s.space.write(
      [](Connection& db) { db.exec("ALTER TABLE documentTransaction RENAME TO documentsAway"); });
  // An empty list would mean that there are no documents, so a failed read has to give no list at
  // all.
  EXPECT_EQ(waitFor(s.store.attachments().documents()), std::nullopt);
  EXPECT_TRUE(s.store.writeFailure());
}

TEST_F(DocumentOperations, InvoiceFieldsAreWrittenClearedOrRefusedWithTheRateSentence) {
  // The rate is in hundredths of a percent: 2100 is 21 percent.
  waitFor(s.store.attachments().applyInvoice(spending, CalendarDate{2026, 2, 27}, 2100));
  auto written = s.environment.transactions->transaction(spending.id);
  ASSERT_TRUE(written);
  EXPECT_EQ(written->invoiceDate, (CalendarDate{2026, 2, 27}));
  EXPECT_EQ(written->vatRate, 2100);
  // Writing the invoice fields leaves the amounts and categories alone.
  EXPECT_EQ(written->entries, spending.entries);

  // 10000 is 100 percent, the first value no longer below the limit. The date passed with it is
  // valid but is not stored either: both fields are written or neither.
  waitFor(s.store.attachments().applyInvoice(spending, CalendarDate{2026, 1, 1}, 10000));
  EXPECT_EQ(s.store.writeFailure(), "Type each rate as a percentage below 100.");
  written = s.environment.transactions->transaction(spending.id);
  EXPECT_EQ(written->invoiceDate, (CalendarDate{2026, 2, 27}));
  EXPECT_EQ(written->vatRate, 2100);

  // An absent value clears its field instead of leaving it as it was.
  waitFor(s.store.attachments().applyInvoice(spending, std::nullopt, std::nullopt));
  written = s.environment.transactions->transaction(spending.id);
  EXPECT_EQ(written->invoiceDate, std::nullopt);
  EXPECT_EQ(written->vatRate, std::nullopt);
}

TEST_F(DocumentOperations, AnInvoiceThatCannotBeReadGivesNoReadingAndNoSentence) {
  const fs::path big = picked("big.pdf", kPdfStart, 13'000'000);
  // The reading is a static function that works without a store. This file is over the size limit.
  EXPECT_EQ(waitFor(StoreAttachments::readInvoice(big, CurrencyCode::eur())), std::nullopt);
  const fs::path photo = picked("photo.png", kPngStart, 200);
  // The flag is already set when the reading starts, so it ends without a result.
  ReadCancel cancel = std::make_shared<std::atomic<bool>>(true);
  EXPECT_EQ(waitFor(StoreAttachments::readInvoice(photo, CurrencyCode::eur(), cancel)),
            std::nullopt);
  EXPECT_FALSE(s.store.writeFailure());
}

TEST_F(DocumentOperations, WithoutASpaceNothingIsDoneOrSaid) {
  CofferStore closed(std::make_shared<FixedClock>(CalendarDate{2026, 3, 15}), std::nullopt,
                     nullptr);
  // The file and details would be accepted by an open store, so the missing space alone explains
  // the results below.
  const fs::path file = picked("bill.pdf", kPdfStart, 100);
  TransactionAttachment attachment{Uuid::random(), spending.id, "x.pdf", AttachmentKind::document,
                                   std::nullopt};
  EXPECT_FALSE(waitFor(closed.attachments().addDocument(file, spending.id, DocumentDetails{})));
  EXPECT_FALSE(waitFor(closed.attachments().saveDocumentDetails(attachment.id, DocumentDetails{})));
  waitFor(closed.attachments().removeAttachment(attachment));
  EXPECT_EQ(waitFor(closed.attachments().documents()), std::nullopt);
  // Here a missing path comes without the sentence about a lost file, since there is no folder to
  // look in.
  EXPECT_EQ(closed.attachments().fileURL(attachment), std::nullopt);
  waitFor(closed.attachments().applyInvoice(spending, CalendarDate{2026, 1, 1}, 2100));
  EXPECT_FALSE(closed.writeFailure());
}

}  // namespace
}  // namespace coffer_store_documents_test
}  // namespace coffer
