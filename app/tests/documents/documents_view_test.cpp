/*
 * Drives a DocumentsView over a real store and checks its states, the order and labels of its
 * lists, its search, file opening and the details sheet. Tests seed transactions and attachments
 * with `keep`, load them into the store with `reload`, then build the page with `show`. `settle`
 * is the meeting point between the page's asynchronous read and the expectations, so it has to run
 * before the lists are inspected. The labels depend on the fixture's fixed day and on English
 * being the published language. The last test checks that the window's navigation yields this same
 * page.
 */
#include "app/documents/documents_view.h"

#include <gtest/gtest.h>

#include <QDesktopServices>
#include <QLineEdit>
#include <QPointer>
#include <QUrl>
#include <filesystem>

#include "app/documents/document_details_sheet.h"
#include "app/documents/document_rows.h"
#include "app/kit/card.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/navigation/place_pages.h"
#include "app/shell/window_place_pages.h"
#include "app/tests/support/model_watch.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace documents_view_test {
namespace {

using State = DocumentsView::State;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// Catches what the page sends to the desktop's viewer.
class ViewerCatcher : public QObject {
  Q_OBJECT

 public:
  // The registration is process-wide and finds the slot by its string name, so `open` has to stay
  // a slot of a Q_OBJECT class, with the .moc include at the end of the file. The destructor
  // undoes it, so that later tests do not deliver to this object.
  ViewerCatcher() { QDesktopServices::setUrlHandler(QStringLiteral("file"), this, "open"); }
  ~ViewerCatcher() override { QDesktopServices::unsetUrlHandler(QStringLiteral("file")); }
  std::vector<QUrl> opened;

 public slots:
  void open(const QUrl& url) { opened.push_back(url); }
};

// Reads the list's model instead of painted widgets, in row order, so one comparison checks both
// membership and sorting.
std::vector<std::string> titles(const DocumentList* list) {
  std::vector<std::string> shown;
  for (const DocumentLine& line : list->rows().lines()) shown.push_back(line.title);
  return shown;
}

// Holds one seeded store and at most one page per test. The page is built on the store, which
// decides the order of teardown.
class DocumentsViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The expectations compare literal English text, so the language is set before a page can
    // build its labels.
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedAccount(db, dollars);
      testing::seedCategory(db, home);
      testing::seedPayee(db, Payee{lumen, "lumen supplies", std::nullopt});
    });
  }
  void TearDown() override {
    // The page goes first because it was constructed with the store. Stopping observation comes
    // after it and also runs for tests that did not start any.
    view.reset();
    s.store.stopObserving();
    publishLanguage(AppLanguage::english);
  }

  // A spending on `date` carrying a document (or a receipt) with a file.
  TransactionAttachment keep(CalendarDate date, std::optional<DocumentDetails> details,
                             AttachmentKind kind = AttachmentKind::document,
                             std::optional<std::string> memo = std::nullopt, bool payee = true) {
    // -2500 minor units is a spending of 25.00, the signed amount the list is later expected to
    // carry.
    LedgerTransaction spending = testing::makeCategorised(everyday.id, home.id, -2500, date);
    if (payee) spending.payeeID = lumen;
    spending.memo = std::move(memo);
    // The transaction is written before the attachment that carries its id. Neither write
    // refreshes the store here, so a test calls `reload` once its rows are in place.
    s.space.write([&](Connection& db) { testing::seedTransaction(db, spending); });
    // The receipts store writes the bytes as a file and returns the attachment with its fileName.
    // The details are put on it before `add`, so the row is recorded complete.
    TransactionAttachment attachment =
        s.environment.receipts->store("%PDF-1.4\n", spending.id, kind);
    attachment.document = std::move(details);
    s.environment.documents.add(attachment);
    return attachment;
  }
  static DocumentDetails ends(const char* title, CalendarDate end,
                              DocumentKind kind = DocumentKind::warranty) {
    return DocumentDetails::make(kind, std::string(title), end);
  }
  // Events run before the wait so that queued changes can reach the page, and again after it so
  // that what the finished load posted is delivered. Without a page it just runs events, which
  // lets `reload` be called before `show`.
  void settle() {
    QCoreApplication::processEvents();
    if (view) waitFor(view->load());
    QCoreApplication::processEvents();
  }
  void reload() {
    waitFor(s.store.reload());
    settle();
  }
  // Passing false skips the wait, which leaves the first load unfinished for the test of the
  // loading state. The fixture owns the page; the returned pointer is valid until the next `show`
  // or teardown.
  DocumentsView* show(bool settles = true) {
    view = std::make_unique<DocumentsView>(s.store);
    view->resize(900, 800);
    view->show();
    if (settles) settle();
    return view.get();
  }
  bool shows(const QWidget* widget) const {
    // isVisibleTo asks whether the widget would show whenever the page does, so a hidden parent
    // section counts as hidden. A null widget counts as not shown.
    return widget != nullptr && widget->isVisibleTo(view.get());
  }

  StoreSpace s;  // today is 2026-03-15
  Account everyday = testing::makeAccount("Everyday");
  Account dollars = testing::makeAccount("Dollars", "USD");
  Category home = testing::makeCategory("Home");
  // One payee id shared by the spendings `keep` makes, unless its last argument is false.
  Uuid lumen = Uuid::random();
  // Declared after the store, so it would also be destroyed before it by member order.
  std::unique_ptr<DocumentsView> view;
};

TEST_F(DocumentsViewTest, LoadingFailedAndEmptyNeverLookTheSame) {
  reload();
  {
    // Holding the store's pool keeps the page's read from finishing, which makes the loading state
    // observable without a race. The hold ends with this block, and the `settle` after it lets the
    // same load complete.
    testing::PoolHold hold(s.store.pool());
    show(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->state(), State::loading);
    EXPECT_EQ(view->stateText()->text(), QStringLiteral("Loading…"));
    EXPECT_FALSE(shows(view->searchField()));
  }
  settle();
  EXPECT_EQ(view->state(), State::empty);
  EXPECT_EQ(view->title()->text(), QStringLiteral("Documents"));
  EXPECT_TRUE(view->title()->isHeading());
  EXPECT_EQ(view->stateTitle()->text(), QStringLiteral("No documents yet"));
  EXPECT_FALSE(shows(view->searchField()));

  // A receipt is not a document.
  keep({2026, 3, 1}, std::nullopt, AttachmentKind::receipt);
  // With its table renamed, the attachment read fails for real. The page must then report the
  // failure and not fall back to the empty text, although a receipt alone would leave it empty.
  s.space.write([](Connection& db) {
    db.exec("ALTER TABLE transactionAttachment RENAME TO attachmentAside");
  });
  reload();
  EXPECT_EQ(view->state(), State::failed);
  EXPECT_EQ(view->stateText()->text(), QStringLiteral("Your documents could not be read."));
  EXPECT_TRUE(s.store.writeFailure());
  EXPECT_FALSE(shows(view->searchField()));
  // The table gets its name back so the database ends the test with its usual schema.
  s.space.write([](Connection& db) {
    db.exec("ALTER TABLE attachmentAside RENAME TO transactionAttachment");
  });
}

TEST_F(DocumentsViewTest, DocumentsEndingWithinSixtyDaysComeFirstWithTheirLabels) {
  // Counting from 15 March, 16 days reach the end of March, 30 more the end of April and 14 more
  // 14 May: 60 days in all. Lease is therefore the last day inside the window and Fridge the first
  // outside it, while Kettle shows that a document ending today still counts.
  keep({2026, 1, 5}, ends("Kettle", {2026, 3, 15}));                         // ends today
  keep({2026, 1, 6}, ends("Lease", {2026, 5, 14}, DocumentKind::contract));  // in 60 days
  keep({2026, 1, 7}, ends("Fridge", {2026, 5, 15}));                         // in 61 days
  keep({2026, 1, 8}, ends("Drill", {2026, 3, 14}));                          // ended yesterday
  // The invoice has no name, so its kind serves as title; the next one has no details at all and
  // shows "Document". Neither has an end, so they sort by transaction date together with the ended
  // Drill: 1 February, 8 January, 1 December 2025.
  keep({2026, 2, 1}, DocumentDetails::make(DocumentKind::invoice, {}, {}));
  keep({2025, 12, 1}, std::nullopt);
  reload();
  show();
  ASSERT_EQ(view->state(), State::full);
  EXPECT_EQ(titles(view->endingSoonList()), (std::vector<std::string>{"Kettle", "Lease"}));
  // Future ends first, soonest first; then the rest newest first.
  EXPECT_EQ(titles(view->allList()),
            (std::vector<std::string>{"Fridge", "Invoice", "Drill", "Document"}));

  const auto& soon = view->endingSoonList()->rows().lines();
  EXPECT_EQ(soon[0].expiry, (DocumentLine::Expiry{"Ends today", kit::ColorToken::caution}));
  EXPECT_EQ(soon[1].expiry->text, "Ends in 60 days");
  EXPECT_EQ(soon[1].symbol, "doc.on.doc");
  const auto& all = view->allList()->rows().lines();
  // `rfind(prefix, 0)` can match at position 0 alone, so this is a starts-with check that leaves
  // the format of the date open.
  EXPECT_EQ(all[0].expiry->text.rfind("Until ", 0), 0u);
  EXPECT_EQ(all[0].expiry->token, kit::ColorToken::inkSecondary);
  EXPECT_EQ(all[2].expiry->text.rfind("Ended on ", 0), 0u);
  EXPECT_EQ(all[2].expiry->token, kit::ColorToken::inkTertiary);
  // Without details: "Document", the plain symbol, no expiry line.
  EXPECT_EQ(all[3].symbol, "doc");
  EXPECT_FALSE(all[3].expiry);
  EXPECT_EQ(all[1].symbol, "doc.text");
  EXPECT_EQ(all[1].details.rfind("lumen supplies · ", 0), 0u);
  EXPECT_EQ(all[1].amount, Money(-2500, CurrencyCode::eur()));
  EXPECT_TRUE(shows(view->endingSoonSection()));
  EXPECT_TRUE(shows(view->allSection()));
  // The page says how another one is added.
  EXPECT_TRUE(shows(view->addHint()));
  EXPECT_EQ(view->addHint()->text(),
            "To add a document, open its transaction and choose “Add document”.");
}

TEST_F(DocumentsViewTest, TheSearchNarrowsBothSectionsByNamePayeeOrMemo) {
  keep({2026, 2, 1}, ends("Kettle", {2026, 4, 1}));
  // Unnamed and without a payee, this document can be found by its memo alone.
  keep({2026, 2, 2}, DocumentDetails::make(DocumentKind::invoice, {}, {}), AttachmentKind::document,
       std::string("garden tools"), false);
  keep({2026, 2, 3}, DocumentDetails::make(DocumentKind::invoice, "Café", {}));
  reload();
  show();
  // Attached after the list is filled, so what it judges is the change each query makes to the
  // rows.
  testing::ModelWatch watch(view->allList()->rows());
  struct Case {
    const char* query;
    std::vector<std::string> soon;
    std::vector<std::string> all;
  };
  // The cases run in order on one page, so each also tests the step from the previous result.
  // "Invoice" empties both lists and the empty query after it must bring all three documents back.
  // Blanks count as no query, and "cafe" finding "Café" shows that case and accents are ignored.
  const std::vector<Case> cases{
      {"   ", {"Kettle"}, {"Café", "Invoice"}},
      {"GARDEN", {}, {"Invoice"}},
      {"cafe", {}, {"Café"}},
      {"LUMEN", {"Kettle"}, {"Café"}},
      {"kettle", {"Kettle"}, {}},
      // The kind's title shown for an unnamed invoice is not searched.
      {"Invoice", {}, {}},
      {"", {"Kettle"}, {"Café", "Invoice"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.query);
    // The lists are compared right after the text is set, without `settle`, so the filter has to
    // act synchronously on rows already loaded.
    view->searchField()->setText(QString::fromUtf8(c.query));
    EXPECT_EQ(titles(view->endingSoonList()), c.soon);
    EXPECT_EQ(titles(view->allList()), c.all);
    EXPECT_EQ(shows(view->endingSoonSection()), !c.soon.empty());
    EXPECT_EQ(shows(view->allSection()), !c.all.empty());
    // The field stays even when nothing matches; otherwise the query could not be cleared.
    EXPECT_TRUE(shows(view->searchField()));
    EXPECT_TRUE(watch.toldTruly());
  }
}

TEST_F(DocumentsViewTest, TwoCurrenciesShowNoAmountAndAMissingFileOpensNothing) {
  LedgerTransaction mixed;
  mixed.id = Uuid::random();
  mixed.date = {2026, 3, 1};
  // Each currency balances by itself, -1000 with 1000 and -500 with 500, so the transaction is
  // valid but has no single amount a row could show.
  mixed.entries = {testing::makeEntry(everyday.id, -1000, "EUR"),
                   testing::makeEntry(everyday.id, 1000, "EUR", home.id),
                   testing::makeEntry(dollars.id, -500, "USD"),
                   testing::makeEntry(dollars.id, 500, "USD", home.id)};
  s.space.write([&](Connection& db) { testing::seedTransaction(db, mixed); });
  TransactionAttachment mixedDocument =
      s.environment.receipts->store("%PDF-1.4\n", mixed.id, AttachmentKind::document);
  s.environment.documents.add(mixedDocument);
  const TransactionAttachment kept = keep({2026, 2, 1}, ends("Kettle", {2027, 1, 1}));
  reload();
  show();
  const auto& lines = view->allList()->rows().lines();
  ASSERT_EQ(lines.size(), 2u);
  // Kettle ends in the future and takes row 0, which leaves the mixed document in row 1 even
  // though its transaction is newer.
  EXPECT_FALSE(lines[1].amount);

  ViewerCatcher viewer;
  view->openFile(kept.id);
  ASSERT_EQ(viewer.opened.size(), 1u);
  EXPECT_EQ(std::filesystem::path(viewer.opened[0].toLocalFile().toStdString()),
            s.environment.receipts->folder() / kept.fileName);

  // The file is deleted while its record stays, so the row can still be opened. The catcher's
  // count stays at 1 and the store carries the message.
  std::filesystem::remove(s.environment.receipts->folder() / mixedDocument.fileName);
  view->openFile(mixedDocument.id);
  EXPECT_EQ(viewer.opened.size(), 1u);
  EXPECT_EQ(s.store.writeFailure(), "That document’s file is no longer here.");
}

TEST_F(DocumentsViewTest, EditingSavesOrDeletesThroughTheAppModelAndTheListFollows) {
  const TransactionAttachment kettle = keep({2026, 2, 1}, ends("Kettle", {2027, 1, 1}));
  const TransactionAttachment bare = keep({2026, 2, 2}, std::nullopt);
  reload();
  // From here the page has to follow writes through observation; the test does not call `reload`
  // again.
  s.store.startObserving(s.environment);
  show();

  view->edit(bare.id);
  DocumentDetailsSheet* sheet = view->detailsSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->kind(), DocumentKind::other);
  EXPECT_FALSE(sheet->hasEnd());
  EXPECT_EQ(sheet->invoiceSection(), nullptr);
  ASSERT_NE(sheet->deleteButton(), nullptr);
  sheet->nameField()->setText(QStringLiteral("Manual"));
  // Taken before saving, so that a higher count afterwards proves the page read again. The wait
  // needs both that and the closed sheet, since the two may happen in either order.
  const int reads = view->reads();
  waitFor(sheet->save());
  EXPECT_TRUE(spinUntil([&] { return !view->sheet() && view->reads() > reads; }));
  settle();
  EXPECT_FALSE(view->editing());
  // Kettle stays ahead of the newer Manual because it has a future end and Manual has none.
  EXPECT_EQ(titles(view->allList()), (std::vector<std::string>{"Kettle", "Manual"}));

  view->edit(kettle.id);
  sheet = view->detailsSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->title(), "Kettle");
  EXPECT_TRUE(sheet->hasEnd());
  waitFor(sheet->deleteDocument());
  EXPECT_TRUE(spinUntil([&] { return titles(view->allList()).size() == 1; }));
  // Deleting a document takes its file with it but leaves the spending: `keep` seeded two
  // transactions and both are still counted.
  EXPECT_FALSE(std::filesystem::exists(s.environment.receipts->folder() / kettle.fileName));
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 2);
}

TEST_F(DocumentsViewTest, SavingADocumentThatIsGoneKeepsTheSheetOpen) {
  const TransactionAttachment kettle = keep({2026, 2, 1}, ends("Kettle", {2027, 1, 1}));
  reload();
  show();
  view->edit(kettle.id);
  // A QPointer turns null if the host is destroyed, so the assertion below can tell a closed sheet
  // from an open one without touching freed memory.
  QPointer<kit::SheetHost> host = view->sheet();
  // Removed directly in the repository, with no observation running, so the open sheet still holds
  // a document whose record is gone when it saves.
  s.environment.documents.remove(kettle.id);
  waitFor(view->detailsSheet()->save());
  EXPECT_EQ(s.store.writeFailure(), "That document is no longer here.");
  ASSERT_TRUE(host);
  EXPECT_TRUE(host->isVisible());
  host->reject();
}

TEST_F(DocumentsViewTest, TheMainWindowsPlaceShowsThePage) {
  PlacePages pages;
  windowPlacePages(pages, {}, {});
  PageObjects objects{&s.store, nullptr, nullptr};
  // The unique_ptr takes ownership of the page, which is destroyed before the fixture's store.
  std::unique_ptr<QWidget> content(pages.content(Destination::documents, objects));
  // qobject_cast gives null for a widget of another class, so this proves the type of the page and
  // not just that one exists.
  EXPECT_NE(qobject_cast<DocumentsView*>(content.get()), nullptr);
}

}  // namespace
}  // namespace documents_view_test
}  // namespace coffer

#include "documents_view_test.moc"
