/*
 * Runs the documents card against a real store, database and receipts folder, from picking a file
 * to the rows and tax fields that result. The fixture seeds one account, category and transaction,
 * and `make` builds a card over the attachments and transaction a test passes in. Tests then open
 * the card's sheet, save, delete or cancel through it, and check both the card's state and what
 * was stored. The card shows what it was given, so tests use `stored` or a query to see what was
 * really written. Sheets close with a delay, so `sheetClosed` is awaited before the next step.
 */
#include "app/documents/documents_card.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QFileDialog>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>
#include <filesystem>
#include <fstream>

#include "app/documents/document_details_sheet.h"
#include "app/kit/kit_label.h"
#include "app/kit/row_button.h"
#include "app/kit/sheet_host.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"
#include "platform/tests/test_pdf.h"

namespace coffer {
namespace documents_card_test {
namespace {

namespace fs = std::filesystem;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// The texts of a row's labels, top to bottom.
std::vector<QString> labelsOf(const QWidget* row) {
  std::vector<QString> texts;
  // The search goes through nested widgets too and follows the order of children, so the result
  // depends on the order in which a row adds its labels.
  for (const kit::KitLabel* label : row->findChildren<kit::KitLabel*>())
    texts.push_back(label->text());
  return texts;
}

// Includes the marks inside a row's buttons, so a row with an edit button lists "ellipsis.circle"
// after its own symbol.
std::vector<std::string> symbolsOf(const QWidget* row) {
  std::vector<std::string> names;
  for (const kit::SymbolMark* mark : row->findChildren<kit::SymbolMark*>())
    names.push_back(mark->symbol());
  return names;
}

// Catches what the card sends to the desktop's viewer.
class CardViewer : public QObject {
  Q_OBJECT

 public:
  // The handler is set for the whole process and finds the slot by its name as text. Renaming
  // `open` would still compile but no longer catch anything, and the lookup needs the class's
  // meta-object from the .moc include at the end.
  CardViewer() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  // Taken back so that later file links are not sent to a destroyed object.
  ~CardViewer() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

// A one-page invoice of 100,00 with VAT at 21 %, dated 20 February 2026.
std::string invoicePdf() {
  testing::PdfTestPage page;
  // Seven lines, 30 apart, from 80 down to 260. The amounts agree with each other, 82,64 + 17,36 =
  // 100,00, and with the seeded spending of -10000 in cents.
  double y = 80;
  for (const char* line : {"SUMINISTROS LUMEN S.L.", "CIF B12345678 - Calle Mayor 3, Bilbao",
                           "Factura n. 2026/0042", "Fecha de emision: 20/02/2026",
                           "Base imponible 82,64", "IVA 21% 17,36", "Total factura 100,00"}) {
    page.texts.push_back(testing::PdfText{60, y, 14, line});
    y += 30;
  }
  return testing::makePdf({page});
}

class DocumentsCardTest : public ::testing::Test {
 protected:
  // The account and category are written before the transaction that refers to them. The rows go
  // straight into the database, so the store has to reload before it can know them.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedCategory(db, home);
      testing::seedTransaction(db, spending);
    });
    waitFor(s.store.reload());
    window.resize(900, 700);
    window.show();
  }
  void TearDown() override {
    card.reset();
    publishLanguage(AppLanguage::english);
  }

  // Replaces the previous card, which is destroyed once the new one is built. Pointers to the old
  // card's rows, buttons or sheets are dead after a second call.
  DocumentsCard* make(std::vector<TransactionAttachment> attachments,
                      std::optional<LedgerTransaction> transaction) {
    card = std::make_unique<DocumentsCard>(s.store, spending.id, std::move(attachments),
                                           std::move(transaction), &window);
    card->show();
    return card.get();
  }
  // Writes `start` and then sets the exact length, filling up with zero bytes: "%PDF-1.4\n" is 9
  // bytes, so a size of 100 adds 91 zeros. The temporary stream closes at the end of its
  // statement, so the text is on disk before the resize.
  fs::path picked(const std::string& name, const std::string& start, std::size_t size) {
    const fs::path path = pickedFolder.path() / name;
    std::ofstream(path, std::ios::binary) << start;
    fs::resize_file(path, size);
    return path;
  }
  // Builds a record in memory with a new id. No file or database row stands behind it, which is
  // enough for tests that just look at rows.
  TransactionAttachment attachment(const char* fileName, AttachmentKind kind,
                                   std::optional<DocumentDetails> details = std::nullopt) {
    return TransactionAttachment{Uuid::random(), spending.id, fileName, kind, std::move(details)};
  }
  // Asks the repository, not the card, so it shows what was written whatever the card displays.
  std::vector<TransactionAttachment> stored() {
    return s.environment.documents.attachments(spending.id);
  }
  bool sheetClosed() {
    return spinUntil([&] { return card->sheet() == nullptr; });
  }

  StoreSpace s;  // today is 2026-03-15
  testing::TempFolder pickedFolder;
  QWidget window;
  Account everyday = testing::makeAccount("Everyday");
  Category home = testing::makeCategory("Home");
  LedgerTransaction spending = testing::makeCategorised(everyday.id, home.id, -10000, {2026, 3, 1});
  // Declared last and so destroyed first, while the window and the store it was built with still
  // exist.
  std::unique_ptr<DocumentsCard> card;
};

TEST_F(DocumentsCardTest, EachAttachmentShowsItsSymbolTitleEndAndType) {
  make({}, spending);
  EXPECT_TRUE(card->rows().empty());
  EXPECT_TRUE(card->addButton()->isVisible());

  make({attachment("a.jpg", AttachmentKind::receipt), attachment("b.pdf", AttachmentKind::document),
        attachment("c.heic", AttachmentKind::document,
                   DocumentDetails::make(DocumentKind::warranty, std::string("Dishwasher"),
                                         CalendarDate{2026, 4, 14})),
        attachment("d.jpeg", AttachmentKind::document,
                   DocumentDetails::make(DocumentKind::invoice, {}, {}))},
       spending);
  ASSERT_EQ(card->rows().size(), 4u);
  EXPECT_EQ(symbolsOf(card->rows()[0]), (std::vector<std::string>{"doc.text.image"}));
  EXPECT_EQ(labelsOf(card->rows()[0]), (std::vector<QString>{"Receipt", "JPG"}));
  // A receipt has no details to edit, so it gets neither the button nor the menu symbol.
  EXPECT_EQ(card->editButton(0), nullptr);
  EXPECT_FALSE(DocumentsCard::hasMenu(card->attachments()[0]));

  EXPECT_EQ(symbolsOf(card->rows()[1]), (std::vector<std::string>{"doc", "ellipsis.circle"}));
  EXPECT_EQ(labelsOf(card->rows()[1]), (std::vector<QString>{"Document", "PDF"}));
  EXPECT_EQ(symbolsOf(card->rows()[2]),
            (std::vector<std::string>{"checkmark.shield", "ellipsis.circle"}));
  // From 15 March to 14 April is 16 days to the end of March plus 14, which makes 30.
  EXPECT_EQ(labelsOf(card->rows()[2]),
            (std::vector<QString>{"Dishwasher", "Ends in 30 days", "HEIC"}));
  // "jpeg" is not one of the kept extensions: no type label.
  EXPECT_EQ(labelsOf(card->rows()[3]), (std::vector<QString>{"Invoice", ""}));
  EXPECT_EQ(card->rows()[3]->accessibleDescription(), QStringLiteral("Opens the file"));
  ASSERT_NE(card->editButton(3), nullptr);
  EXPECT_EQ(card->editButton(3)->accessibleName(), QStringLiteral("Edit"));
}

TEST_F(DocumentsCardTest, AKeptDocumentOpensItsSheetFromItsDetailsAndDeletes) {
  ASSERT_TRUE(waitFor(s.store.attachments().addDocument(picked("bill.pdf", "%PDF-1.4\n", 100),
                                                        spending.id, DocumentDetails{})));
  stored();
  TransactionAttachment bare = stored().at(0);
  // Stands for a document kept without details. The sheet must still open for it, starting from
  // the kind `other`.
  bare.document.reset();
  make({attachment("r.jpg", AttachmentKind::receipt), bare}, spending);
  // Asking to edit a receipt does nothing, so no sheet appears.
  card->edit(card->attachments()[0]);
  EXPECT_EQ(card->sheet(), nullptr);

  static_cast<QAbstractButton*>(card->editButton(1))->click();
  DocumentDetailsSheet* sheet = card->detailsSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(card->editing(), bare);
  EXPECT_EQ(sheet->kind(), DocumentKind::other);
  EXPECT_EQ(sheet->invoiceSection(), nullptr);
  ASSERT_NE(sheet->deleteButton(), nullptr);
  // Calls the deletion itself, since the sheet's button would first ask for confirmation.
  waitFor(sheet->deleteDocument());
  EXPECT_TRUE(sheetClosed());
  EXPECT_FALSE(card->editing());
  EXPECT_TRUE(stored().empty());
  // The document is gone while the transaction it belonged to remains.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 1);
}

TEST_F(DocumentsCardTest, AReceiptOpensInTheViewerAndAMissingOneSaysSo) {
  TransactionAttachment receipt =
      s.environment.receipts->store("\xFF\xD8\xFF\xE0", spending.id, AttachmentKind::receipt);
  s.environment.documents.add(receipt);
  make({receipt}, spending);
  // Has to exist before the click, or the file would be sent to the desktop's real viewer.
  CardViewer viewer;
  static_cast<QAbstractButton*>(card->rows()[0])->click();
  ASSERT_EQ(viewer.opened.size(), 1u);
  EXPECT_EQ(fs::path(viewer.opened[0].toLocalFile().toStdString()),
            s.environment.receipts->folder() / receipt.fileName);
  fs::remove(s.environment.receipts->folder() / receipt.fileName);
  card->openFile(receipt);
  // Still one: a missing file is noticed before anything is sent to the viewer, and the failure
  // text is set instead.
  EXPECT_EQ(viewer.opened.size(), 1u);
  EXPECT_EQ(s.store.writeFailure(), "That document’s file is no longer here.");
}

TEST_F(DocumentsCardTest, AddingKeepsAFileWithinTheLimitAndRefusesOthersWithTheSheetOpen) {
  make({}, spending);
  struct Case {
    const char* name;
    std::string start;
    std::size_t size;
    std::optional<const char*> refusal;
  };
  // The limit is 12 × 1024 × 1024 = 12,582,912 bytes, and a file of exactly that size is kept
  // while one byte more is refused. "words.pdf" shows that the extension alone does not make a
  // file acceptable.
  const std::vector<Case> cases{
      {"over.pdf", "%PDF-1.4\n", 12'582'913, "That file is too large: up to 12 MB."},
      {"words.pdf", "plain words", 40, "Only a PDF or a photo can be kept."},
      {"exact.pdf", "%PDF-1.4\n", 12'582'912, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Clears the last case's message, so that a failure seen below belongs to this case.
    s.store.writesArea().setWriteFailure(std::nullopt);
    card->takePickedFile(picked(c.name, c.start, c.size));
    DocumentDetailsSheet* sheet = card->detailsSheet();
    ASSERT_NE(sheet, nullptr);
    ASSERT_TRUE(card->picked());
    EXPECT_EQ(sheet->kind(), DocumentKind::invoice);
    EXPECT_EQ(sheet->deleteButton(), nullptr);
    // The transaction is known: the file is read as an invoice.
    EXPECT_NE(sheet->invoiceSection(), nullptr);
    // The reading is finished first, because saving in the middle of one would make the sheet
    // cancel it.
    waitFor(sheet->startReading());
    waitFor(sheet->save());
    if (c.refusal) {
      EXPECT_EQ(s.store.writeFailure(), *c.refusal);
      ASSERT_NE(card->sheet(), nullptr);
      EXPECT_TRUE(card->sheet()->isVisible());
      // A refusal leaves the sheet open for another try, so the test closes it before the next
      // file is picked.
      card->sheet()->reject();
      EXPECT_TRUE(sheetClosed());
    } else {
      EXPECT_TRUE(sheetClosed());
      EXPECT_FALSE(s.store.writeFailure());
    }
  }
  const auto kept = stored();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].kind, AttachmentKind::document);
  EXPECT_EQ(kept[0].fileType(), AttachmentFileType::pdf);
  // The name was left empty and the reading put nothing in it, so the document is kept without a
  // title.
  EXPECT_EQ(kept[0].document, DocumentDetails::make(DocumentKind::invoice, {}, {}));
  EXPECT_EQ(fs::directory_iterator(s.environment.receipts->folder()) != fs::directory_iterator(),
            true);
}

TEST_F(DocumentsCardTest, PickingTwiceOpensTheSheetEachTimeAndWithoutTheTransactionNoReading) {
  make({}, std::nullopt);
  const fs::path file = picked("scan.png", "\x89PNG\r\n\x1A\n", 64);
  card->takePickedFile(file);
  ASSERT_TRUE(card->picked());
  // Copied now because closing the sheet clears the pick. Picking the same file again must give a
  // new id.
  const Uuid first = card->picked()->id;
  EXPECT_EQ(card->detailsSheet()->invoiceSection(), nullptr);
  card->sheet()->reject();
  EXPECT_TRUE(sheetClosed());
  EXPECT_FALSE(card->picked());
  card->takePickedFile(file);
  ASSERT_TRUE(card->picked());
  EXPECT_NE(card->picked()->id, first);
  EXPECT_NE(card->detailsSheet(), nullptr);
  card->sheet()->reject();
  EXPECT_TRUE(sheetClosed());

  card->addButton()->click();
  EXPECT_TRUE(card->isPicking());
  ASSERT_NE(card->filePicker(), nullptr);
  EXPECT_TRUE(card->filePicker()->nameFilters().join(' ').contains(QStringLiteral("*.heic")));
  card->filePicker()->reject();
  EXPECT_TRUE(spinUntil([&] { return !card->isPicking(); }));
  // Cancelling the file dialog leaves no pick behind.
  EXPECT_FALSE(card->picked());
}

TEST_F(DocumentsCardTest, InvoiceReadingUsesTheAccountsCurrency) {
  // Paid from a euro account whatever the net worth's currency.
  EXPECT_EQ(make({}, spending)->invoiceCurrency(), CurrencyCode::eur());
  LedgerTransaction allCategorised = spending;
  // With a category on each entry there is none left to lead to the account, and the card falls
  // back to the net worth's currency.
  for (Entry& entry : allCategorised.entries) entry.categoryID = home.id;
  EXPECT_EQ(make({}, allCategorised)->invoiceCurrency(), s.store.netWorth().currency);
}

TEST_F(DocumentsCardTest, ARealInvoiceGivesItsDateAndVATToTheTransactionOnlyWhenTheyChange) {
  const fs::path file = pickedFolder.path() / "invoice.pdf";
  std::ofstream(file, std::ios::binary) << invoicePdf();
  const auto taxFields = [&] {
    return s.space.read([&](Connection& db) {
      // Missing values come back as '' and -1, which cannot be mistaken for a date or a rate that
      // was written.
      Statement row = db.prepare(
          "SELECT COALESCE(invoiceDate, ''), COALESCE(vatRate, -1) FROM ledgerTransaction "
          "WHERE id = ?");
      row.bind(1, spending.id.uuidString());
      row.step();
      return std::tuple(row.text(0), row.int64(1));
    });
  };
  // Whether the reading offered anything to take.
  const auto readAndSave = [&](const LedgerTransaction& transaction) {
    make({}, transaction);
    card->takePickedFile(file);
    DocumentDetailsSheet* sheet = card->detailsSheet();
    // The lambda returns a value, so gtest's ASSERT macros cannot be used in it; the explicit
    // return guards the uses below.
    EXPECT_NE(sheet, nullptr);
    if (sheet == nullptr) return false;
    waitFor(sheet->startReading());
    EXPECT_TRUE(sheet->offer());
    // Worked out before the save, which closes the sheet. An offer can exist and still hold
    // nothing to take, when the transaction already has the same values.
    const bool offers = sheet->offer() && sheet->offer()->offersSomething();
    waitFor(sheet->save());
    EXPECT_TRUE(sheetClosed());
    return offers;
  };

  EXPECT_TRUE(readAndSave(spending));
  EXPECT_EQ(std::get<0>(taxFields()), "2026-02-20");
  // The rate is kept in hundredths of a percent, so 21 % is 2100.
  EXPECT_EQ(std::get<1>(taxFields()), 2100);
  EXPECT_EQ(stored().size(), 1u);

  // Read again against what it now holds: nothing to take, nothing written.
  LedgerTransaction now = spending;
  now.invoiceDate = CalendarDate{2026, 2, 20};
  now.vatRate = 2100;
  EXPECT_FALSE(readAndSave(now));
  EXPECT_EQ(std::get<0>(taxFields()), "2026-02-20");
  EXPECT_EQ(std::get<1>(taxFields()), 2100);
  // The document is kept a second time even though its reading had nothing to give.
  EXPECT_EQ(stored().size(), 2u);
  EXPECT_FALSE(s.store.writeFailure());
}

}  // namespace
}  // namespace documents_card_test
}  // namespace coffer

#include "documents_card_test.moc"
