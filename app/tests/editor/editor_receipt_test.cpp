// The editor's receipt rows, its items section and how the editor opens the
// items sheet and takes back what it stages, over a real encrypted space.
#include <gtest/gtest.h>

#include <QApplication>
#include <QSemaphore>
#include <atomic>

#include "app/accounts/account_screens_internal.h"
#include "app/editor/editor_items_section.h"
#include "app/editor/receipt_section.h"
#include "app/editor/transaction_editor_view.h"
#include "app/kit/amount_text.h"
#include "app/kit/form_style.h"
#include "app/kit/kit_label.h"
#include "app/kit/sheet_host.h"
#include "app/model/coffer_store.h"
#include "app/receipts/receipt_items_view.h"
#include "app/tests/editor/editor_fixture.h"
#include "app/tests/support/waiting.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace editor_receipt_test {
namespace {

using testing::waitFor;

// Builds one receipt line with a part for each price, in euro cents: {300, 200} is a single line
// priced 3.00 and 2.00. This is how a test makes the line count and the price count differ.
StagedReceiptLine stagedLine(std::vector<std::int64_t> prices) {
  StagedReceiptLine line;
  for (std::int64_t price : prices) {
    line.parts.push_back(
        {Uuid::random(), "ITEM", 1000, std::nullopt, Money(price, CurrencyCode::eur()), {}});
  }
  return line;
}

// Without `printed` the paper carries no currency of its own, so it gives the section nothing to
// compare with the draft's currency.
StagedPaper paper(std::vector<StagedReceiptLine> lines,
                  std::optional<std::string> printed = std::nullopt) {
  StagedPaper made;
  made.id = Uuid::random();
  made.lines = std::move(lines);
  made.printedCurrency = std::move(printed);
  return made;
}

// A line of `total` euro cents filed under `category`. Its transaction id is random and unrelated
// to the draft, so tests can rely only on its category and total.
ReceiptLineItem pendingLine(const Uuid& category, std::int64_t total) {
  return ReceiptLineItem{.id = Uuid::random(),
                         .transactionID = Uuid::random(),
                         .receiptID = std::nullopt,
                         .productID = std::nullopt,
                         .categoryID = category,
                         .rawText = "ITEM",
                         .quantityMilli = 1000,
                         .quantityUnit = std::nullopt,
                         .unitPrice = std::nullopt,
                         .lineTotal = Money(total, CurrencyCode::eur())};
}

// Asks whether the widget would show if `in` were shown, so it works on sections whose window is
// never opened, where isVisible() would be false for everything.
bool shown(const QWidget* widget, const QWidget* in) { return widget->isVisibleTo(in); }

class ReceiptRowsTest : public testing::EditorSectionTest {};

// The first case has three lines but 4.00 + 3.00 + 2.00 + 3.50 in four prices, so both numbers are
// named; with one price a line the text is just "3 items". 4.00 + 5.00 + 3.49 makes 12.49 against
// 12.50, which raises the mismatch note. The note compares sizes, so -12.50 agrees with 12.50, and
// it stays hidden for a split draft or one with no amount even when the receipt comes to 12.49.
TEST_F(ReceiptRowsTest, TheStagedSummaryCountsLinesAndPricesAndNotesWhatDiffers) {
  struct Case {
    const char* name;
    std::vector<StagedPaper> papers;
    std::string amount;
    bool split;
    const char* count;
    std::int64_t total;
    bool mismatch;
    // The currency the note should quote, as the paper prints it, or nothing where the note must
    // stay hidden. "€" and "EUR" both count as the draft's own currency, and of two papers the one
    // that differs is quoted.
    std::optional<std::string> printed;
  } cases[] = {
      {"a line of two prices",
       {paper({stagedLine({400}), stagedLine({300, 200}), stagedLine({350})})},
       "12.50",
       false,
       "3 lines, 4 prices",
       1250,
       false,
       std::nullopt},
      {"one price each",
       {paper({stagedLine({400}), stagedLine({500}), stagedLine({349})})},
       "12.50",
       false,
       "3 items",
       1249,
       true,
       std::nullopt},
      {"a negative amount of the same size",
       {paper({stagedLine({1250})})},
       "-12.50",
       false,
       "1 item",
       1250,
       false,
       std::nullopt},
      {"split across categories",
       {paper({stagedLine({1249})})},
       "12.50",
       true,
       "1 item",
       1249,
       false,
       std::nullopt},
      {"no amount", {paper({stagedLine({1249})})}, "", false, "1 item", 1249, false, std::nullopt},
      {"printed dollars",
       {paper({stagedLine({1250})}, "$")},
       "12.50",
       false,
       "1 item",
       1250,
       false,
       "$"},
      {"printed euros",
       {paper({stagedLine({1250})}, "€")},
       "12.50",
       false,
       "1 item",
       1250,
       false,
       std::nullopt},
      {"the second paper differs",
       {paper({stagedLine({600})}, "EUR"), paper({stagedLine({650})}, "US$")},
       "12.50",
       false,
       "2 items",
       1250,
       false,
       "US$"},
  };
  for (const Case& c : cases) {
    // A new draft for each case, since a split or a staged receipt left over from the one before
    // would change what is shown.
    TransactionDraft staged{CalendarDate{2026, 3, 15}, CurrencyCode::eur(), everyday.id};
    staged.setAmountText(c.amount);
    staged.setCategoryID(food.id);
    if (c.split) staged.setSplit(true);
    staged.setStaged(StagedReceipt{c.papers, {}, std::nullopt});
    // The items callback is left empty because the items button is hidden for a staged receipt, as
    // checked below.
    ReceiptSection rows(staged, {});
    EXPECT_EQ(rows.countLabel()->text().toStdString(), c.count) << c.name;
    EXPECT_EQ(rows.totalText()->money(), Money(c.total, CurrencyCode::eur())) << c.name;
    EXPECT_EQ(shown(rows.mismatchNote(), &rows), c.mismatch) << c.name;
    EXPECT_EQ(shown(rows.currencyNote(), &rows), c.printed.has_value()) << c.name;
    // The wording is compared only where the note is expected; in the other cases its being hidden
    // is the whole check.
    if (c.printed) {
      EXPECT_EQ(rows.currencyNote()->text().toStdString(),
                "The receipt shows " + *c.printed +
                    " and the amounts are in EUR. If you paid in another currency, choose an "
                    "account in it: the amounts move to it as they were read, with no "
                    "conversion.")
          << c.name;
    }
    EXPECT_TRUE(shown(rows.savingNote(), &rows)) << c.name;
    EXPECT_FALSE(shown(rows.itemsButton(), &rows)) << c.name;
  }
}

TEST_F(ReceiptRowsTest, ASavedTransactionShowsItsItemsButtonAndAShortfallWarning) {
  int opened = 0;
  ReceiptSection rows(draft, [&] { ++opened; });
  rows.setMode(ReceiptSection::Mode::saved);
  EXPECT_TRUE(shown(rows.itemsButton(), &rows));
  // A saved transaction shows no warning until setShortfall is given a text.
  EXPECT_FALSE(shown(rows.shortfallRow(), &rows));
  EXPECT_FALSE(shown(rows.savingNote(), &rows));
  rows.itemsButton()->click();
  EXPECT_EQ(opened, 1);
  // The amount arrives already formatted and goes into the sentence unchanged, so a comma and a
  // trailing euro sign survive in an English interface.
  rows.setShortfall(QStringLiteral("3,20 €"));
  EXPECT_TRUE(shown(rows.shortfallRow(), &rows));
  EXPECT_EQ(rows.shortfallNote()->text().toStdString(),
            "The items differ from this transaction by 3,20 €. Open the items to correct them.");
}

class ItemsSectionTest : public testing::EditorSectionTest {
 protected:
  // What the section last handed to its callback; empty until its button has been clicked.
  std::optional<UnsavedMovement> opened;
  // Build the section after the draft is filled in. The window owns it, and as the fixture's last
  // member the window is destroyed first, so the section goes while the draft and the store it
  // refers to still exist.
  EditorItemsSection* section() {
    auto* made = new EditorItemsSection(s.store, draft, CurrencyCode::eur(),
                                        [this](UnsavedMovement m) { opened = std::move(m); });
    made->setParent(&window);
    return made;
  }
};

TEST_F(ItemsSectionTest, WithoutLinesItOffersToAddWhatWasBought) {
  draft.setAmountText("12.50");
  draft.setCategoryID(food.id);
  EditorItemsSection* items = section();
  EXPECT_EQ(items->openButton()->text().toStdString(), "Add what was bought");
  EXPECT_TRUE(shown(items->explanation(), items));
  EXPECT_FALSE(shown(items->summaryRow(), items));
  items->openButton()->click();
  // Must be fatal, because the lines below dereference the optional.
  ASSERT_TRUE(opened);
  EXPECT_EQ(opened->id, draft.id());
  EXPECT_TRUE(opened->itemization.lines.empty());
  // The whole 12.50 falls to the one chosen category, as a positive amount although the draft is
  // an expense.
  EXPECT_EQ(opened->spending.at(food.id), Money(1250, CurrencyCode::eur()));
}

// Each part is 10.00. Food's lines make 5.00 + 3.00, leaving 2.00 short; rent's single line of
// 12.00 is 2.00 over; travel's 10.00 fits and gets no row. The lines still total 30.00, the full
// amount, so a check of the total alone would miss both gaps.
TEST_F(ItemsSectionTest, LinesShowTheirCountTotalAndEachCategoryThatDoesNotAddUp) {
  draft.setAmountText("30.00");
  draft.setSplit(true);
  draft.setParts({part(food.id, "10.00"), part(rent.id, "10.00"), part(travel.id, "10.00")});
  PendingItemization pending;
  pending.lines = {pendingLine(food.id, 500), pendingLine(food.id, 300), pendingLine(rent.id, 1200),
                   pendingLine(travel.id, 1000)};
  draft.setPending(pending);
  // Row titles come from this map of names, which is why taking food out of it further down
  // changes that row's title.
  s.store.categoriesArea().setCategoryNames(
      {{food.id, "Food"}, {rent.id, "Rent"}, {travel.id, "Travel"}});
  EditorItemsSection* items = section();
  EXPECT_EQ(items->countLabel()->text().toStdString(), "4 items");
  EXPECT_EQ(items->totalText()->money(), Money(3000, CurrencyCode::eur()));
  EXPECT_EQ(items->openButton()->text().toStdString(), "Items in this transaction");
  EXPECT_FALSE(shown(items->explanation(), items));
  // Gathered into a map so that the comparison does not depend on row order, since the category
  // ids may sort either way.
  std::map<Uuid, Money> remainders;
  for (const auto& row : items->remainderRows()) remainders.emplace(row.categoryID, row.remainder);
  EXPECT_EQ(remainders, (std::map<Uuid, Money>{{food.id, Money(200, CurrencyCode::eur())},
                                               {rent.id, Money(-200, CurrencyCode::eur())}}));
  // Fatal, because the next check indexes both rows. They are ordered by the text of the category
  // id, which keeps the order steady from one refresh to the next.
  ASSERT_EQ(items->remainderRows().size(), 2U);
  EXPECT_LT(items->remainderRows()[0].categoryID.uuidString(),
            items->remainderRows()[1].categoryID.uuidString());
  for (const auto& row : items->remainderRows()) {
    EXPECT_EQ(row.title->text().toStdString(), row.categoryID == food.id ? "Food" : "Rent");
    // A positive remainder reads as short and a negative one as over, both without a sign. Only
    // the ending is compared.
    EXPECT_TRUE(row.value->text().endsWith(row.categoryID == food.id ? "2.00 short" : "2.00 over"))
        << row.value->text().toStdString();
  }

  // A category the app model no longer names.
  s.store.categoriesArea().setCategoryNames({{rent.id, "Rent"}, {travel.id, "Travel"}});
  items->refresh();
  for (const auto& row : items->remainderRows()) {
    if (row.categoryID == food.id) {
      EXPECT_EQ(row.title->text().toStdString(), "Uncategorized");
    }
  }
}

TEST_F(ItemsSectionTest, TheMovementNamesThePayeeAndFitsLinesToTheSpending) {
  const Payee first{Uuid::random(), "Corner Shop", std::nullopt};
  const Payee second{Uuid::random(), "corner shop", std::nullopt};
  // Both names match the typed text once case is ignored, so the order of this list decides: the
  // first match is taken.
  s.store.categoriesArea().setPayees({first, second});
  draft.setAmountText("20.00");
  draft.setSplit(true);
  draft.setParts({part(food.id, "15.00"), part(rent.id, "5.00")});
  PendingItemization pending;
  // Travel is not among the draft's categories, so this line has no spending to belong to. The
  // movement refiles it under food, whose 15.00 is more than rent's 5.00.
  pending.lines = {pendingLine(travel.id, 700)};
  draft.setPending(pending);

  struct Case {
    const char* text;
    std::optional<Uuid> payee;
  } cases[] = {{" \tCORNER shop  ", first.id}, {"Elsewhere", std::nullopt}, {"", std::nullopt}};
  for (const Case& c : cases) {
    draft.setPayeeText(c.text);
    // Static, so it needs only the store and the draft and no section is built here.
    const UnsavedMovement made = EditorItemsSection::movement(s.store, draft);
    EXPECT_EQ(made.payeeID, c.payee) << c.text;
    ASSERT_EQ(made.itemization.lines.size(), 1U);
    EXPECT_EQ(made.itemization.lines[0].categoryID, food.id) << "the largest spending";
  }
}

// Answers the first gap read only once let go, after it has read.
class HeldLines final : public ReceiptLineRepository {
 public:
  explicit HeldLines(std::shared_ptr<ReceiptLineRepository> inner) : inner_(std::move(inner)) {}
  std::vector<ReceiptLineItem> lines(const Uuid& id) override { return inner_->lines(id); }
  std::unordered_map<Uuid, std::vector<ReceiptLineItem>> linesByTransaction(
      const std::unordered_set<Uuid>& ids) override {
    return inner_->linesByTransaction(ids);
  }
  // The read comes before the wait, so the held answer reflects the database as it was before the
  // test changed it. fetch_add returns the earlier count, so only the first call sees 0 and stops;
  // later ones pass straight through. The first caller stays blocked until the test releases
  // `gate`.
  CategoryRemainders categoryRemainders(const Uuid& id) override {
    CategoryRemainders read = inner_->categoryRemainders(id);
    if (calls_.fetch_add(1) == 0) {
      reading.release();
      gate.acquire();
    }
    return read;
  }
  void saveLines(const std::vector<ReceiptLineItem>& lines, const Uuid& id) override {
    inner_->saveLines(lines, id);
  }
  // Released here and acquired by the test, to say that the first read has its answer.
  QSemaphore reading;
  // Released by the test and acquired here, to let that answer go.
  QSemaphore gate;

 private:
  std::shared_ptr<ReceiptLineRepository> inner_;
  // Atomic because overlapping reads may call in from different threads.
  std::atomic<int> calls_ = 0;
};

// Puts the whole editor in a sheet over the window, for tests of how its sections, the items sheet
// and the stored lines work together. Stored data is written straight to the database, so an open
// editor learns of it only by reading again.
class EditorItemsSheetTest : public testing::EditorSectionTest {
 protected:
  void SetUp() override {
    // A fatal failure ends only the function it occurs in, so it has to be checked here to stop
    // this one as well.
    ASSERT_NO_FATAL_FAILURE(EditorSectionTest::SetUp());
    window.resize(900, 900);
    window.show();
  }
  void TearDown() override {
    // The host goes first and settle() carries out its deletion, so the editor is gone before the
    // base class resets the language and the store is destroyed. The guarded pointer is null if
    // the host has already been deleted.
    if (host) host->deleteLater();
    settle();
    EditorSectionTest::TearDown();
  }
  static void settle() {
    // processEvents() alone does not carry out deleteLater() called outside an event loop, so
    // those deletions are sent explicitly. Repeating the pair lets work posted by one pass run in
    // the next.
    for (int i = 0; i < 3; ++i) {
      QApplication::processEvents();
      QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // The presenter is set before the sheet is shown, so the items button has something to open.
  // Returns once prepare() has finished, though a gap read may still be under way. It overwrites
  // `host` and `view`, so a test that presents twice must dispose of the first host itself.
  TransactionEditorView* present(std::shared_ptr<TransactionDraft> draft) {
    view = new TransactionEditorView(s.store, std::move(draft));
    view->setItemsSheetPresenter(presentReceiptItems);
    host = new kit::SheetHost(view, &window);
    host->sheetChromeForwarding(false);
    host->present();
    waitFor(view->prepare());
    return view;
  }
  // A stored purchase of 10.00 in food and 6.00 in rent.
  LedgerTransaction storedSplit() {
    LedgerTransaction t;
    t.id = Uuid::random();
    t.date = {2026, 3, 1};
    // The entries balance: -16.00 on the account against 10.00 and 6.00 in the categories.
    t.entries = {testing::makeEntry(everyday.id, -1600, "EUR"),
                 testing::makeEntry(everyday.id, 1000, "EUR", food.id),
                 testing::makeEntry(everyday.id, 600, "EUR", rent.id)};
    s.space.database.writer().write([&](Connection& db) { testing::seedTransaction(db, t); });
    return t;
  }
  void seedLine(const LedgerTransaction& t, const Uuid& category, std::int64_t total) {
    s.space.database.writer().write([&](Connection& db) {
      testing::seedReceiptLine(db, t.id, category,
                               {std::nullopt, "ITEM", 1000, std::nullopt, total});
    });
  }
  std::shared_ptr<TransactionDraft> editing(const LedgerTransaction& t) {
    return std::make_shared<TransactionDraft>(t, std::nullopt, CurrencyCode::eur());
  }
  // Measured against the form's body, so a hidden section or place anywhere in between counts as
  // not shown.
  bool placed(const QWidget* widget) const { return widget->isVisibleTo(view->form()->body()); }

  QPointer<kit::SheetHost> host;
  TransactionEditorView* view = nullptr;
};

TEST_F(EditorItemsSheetTest, ASavedTransactionWarnsWithItsLargestGapAndOpensItsItems) {
  const LedgerTransaction balanced = storedSplit();
  // The lines match the stored entries, 10.00 and 6.00, so no category has a gap.
  seedLine(balanced, food.id, 1000);
  seedLine(balanced, rent.id, 600);
  present(editing(balanced));
  settle();
  EXPECT_EQ(view->receiptPlace()->header()->text().toStdString(), "Receipt");
  EXPECT_TRUE(placed(view->receiptSection()->itemsButton()));
  EXPECT_FALSE(view->itemizationShortfall());
  EXPECT_FALSE(placed(view->itemsSection()));
  host->reject();
  // TearDown() reaches only the latest host, so this one is let go before present() replaces the
  // pointer.
  host->deleteLater();
  settle();

  // Food short by 2.50, rent over by 4.00.
  const LedgerTransaction uneven = storedSplit();
  seedLine(uneven, food.id, 750);
  seedLine(uneven, rent.id, 1000);
  present(editing(uneven));
  // The gap is read in the background and may arrive after present() returns, so the test waits
  // for it. Fatal, since the value is dereferenced next.
  ASSERT_TRUE(testing::spinUntil([&] { return view->itemizationShortfall().has_value(); }));
  // The largest gap is chosen by size whatever its direction: 4.00 over outweighs 2.50 short, and
  // it is shown without a sign.
  EXPECT_EQ(view->itemizationShortfall()->toStdString(), "€4.00");
  EXPECT_TRUE(placed(view->receiptSection()->shortfallRow()));

  view->receiptSection()->itemsButton()->click();
  ASSERT_TRUE(view->itemsSheet());
  ASSERT_TRUE(view->itemsSubject());
  // A stored transaction is passed to the sheet by its id alone; a draft not yet saved travels as
  // an UnsavedMovement.
  EXPECT_EQ(view->itemsSubject()->subject, (std::variant<Uuid, UnsavedMovement>(uneven.id)));

  // The items are corrected elsewhere while the sheet is open; closing it
  // reads the gap again.
  s.space.database.writer().write([&](Connection& db) {
    // Filtered by transaction too, because the balanced one above has lines in the same
    // categories.
    db.exec("UPDATE receiptLineItem SET lineTotalMinor = 1000 WHERE categoryId = '" +
            food.id.uuidString() + "' AND transactionId = '" + uneven.id.uuidString() + "'");
    db.exec("UPDATE receiptLineItem SET lineTotalMinor = 600 WHERE categoryId = '" +
            rent.id.uuidString() + "' AND transactionId = '" + uneven.id.uuidString() + "'");
  });
  view->itemsSheet()->reject();
  // The subject is cleared at once on closing, whereas the gap is read again in the background and
  // has to be waited for.
  EXPECT_FALSE(view->itemsSubject());
  ASSERT_TRUE(testing::spinUntil([&] { return !view->itemizationShortfall(); }));
  EXPECT_FALSE(placed(view->receiptSection()->shortfallRow()));
}

TEST_F(EditorItemsSheetTest, OfTwoOverlappingGapReadsTheOneStartedLastDecides) {
  const LedgerTransaction uneven = storedSplit();
  seedLine(uneven, food.id, 750);
  seedLine(uneven, rent.id, 600);
  present(editing(uneven));
  ASSERT_TRUE(testing::spinUntil([&] { return view->itemizationShortfall().has_value(); }));

  // The repository is swapped only after the editor has shown its first gap, so the read that
  // found it does not use up the single hold.
  AppEnvironment held = s.environment;
  auto lines = std::make_shared<HeldLines>(s.environment.receiptLines);
  held.receiptLines = lines;
  s.store.setEnvironment(held);
  // The first read has seen the gap and waits; the items are then
  // corrected and a second read finds none.
  QFuture<void> first = view->loadItemizationShortfall();
  // Waits until the first read has its answer. Were the correction to come earlier, that read
  // would find no gap either and the test would prove nothing.
  lines->reading.acquire();
  s.space.database.writer().write([&](Connection& db) {
    // Food goes from 7.50 to 10.00 and rent already fits. No transaction filter is needed, as this
    // test stores only one.
    db.exec("UPDATE receiptLineItem SET lineTotalMinor = 1000 WHERE categoryId = '" +
            food.id.uuidString() + "'");
  });
  waitFor(view->loadItemizationShortfall());
  // The editor's reads on opening may start a gap read later still,
  // whose answer comes after this one's.
  ASSERT_TRUE(testing::spinUntil([&] { return !view->itemizationShortfall(); }));
  // Let go only once the newer answer is in place, so the older one arrives last and would bring
  // the gap back if it were accepted. Waiting for `first` gives it the chance to do so.
  lines->gate.release();
  waitFor(first);
  EXPECT_FALSE(view->itemizationShortfall()) << "the older read's answer is dropped";
}

TEST_F(EditorItemsSheetTest, ANewDraftStagesItemsFromTheSheetAndItsCategoriesFollowThem) {
  // The view shares ownership of its draft, so the test makes one of its own instead of using the
  // fixture's plain member.
  auto made = std::make_shared<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                                 everyday.id);
  made->setAmountText("20.00");
  made->setCategoryID(food.id);
  present(made);
  // The heading follows the kind of draft: "Items" for a new one, "Receipt" for a saved
  // transaction and "From the receipt" when a receipt is staged.
  EXPECT_EQ(view->receiptPlace()->header()->text().toStdString(), "Items");
  ASSERT_TRUE(placed(view->itemsSection()));
  EXPECT_FALSE(placed(view->receiptSection()));

  view->itemsSection()->openButton()->click();
  ASSERT_TRUE(view->itemsSheet());
  ASSERT_TRUE(view->itemsSubject());
  const auto* movement = std::get_if<UnsavedMovement>(&view->itemsSubject()->subject);
  ASSERT_NE(movement, nullptr);
  EXPECT_EQ(movement->id, made->id());
  auto* sheet = qobject_cast<ReceiptItemsView*>(view->itemsSheet()->content());
  ASSERT_NE(sheet, nullptr);

  PendingItemization staged;
  // 12.00 and 8.00 add up to the draft's 20.00. The draft starts with food alone, and staging
  // turns it into a split with rent at 8.00.
  staged.lines = {pendingLine(food.id, 1200), pendingLine(rent.id, 800)};
  // Called directly in place of working the sheet's own controls.
  view->stageItems(staged);
  EXPECT_EQ(made->pending().lines.size(), 2U);
  EXPECT_TRUE(made->isSplit()) << "the draft's categories follow the lines";
  EXPECT_EQ(made->spending().at(rent.id), Money(800, CurrencyCode::eur()));
  view->itemsSheet()->reject();
  EXPECT_FALSE(view->itemsSubject());
  settle();
  EXPECT_EQ(view->itemsSection()->countLabel()->text().toStdString(), "2 items");
  // The spending now comes from the lines themselves, so no category is left over or short.
  EXPECT_TRUE(view->itemsSection()->remainderRows().empty());
  EXPECT_EQ(view->itemsSection()->openButton()->text().toStdString(), "Items in this transaction");
}

TEST_F(EditorItemsSheetTest, AStagedReceiptShowsItsRowsUnderFromTheReceipt) {
  auto made = std::make_shared<TransactionDraft>(CalendarDate{2026, 3, 15}, CurrencyCode::eur(),
                                                 everyday.id);
  made->setAmountText("12.50");
  made->setCategoryID(food.id);
  made->setStaged(StagedReceipt{{paper({stagedLine({1250})})}, {}, std::nullopt});
  present(made);
  EXPECT_EQ(view->receiptPlace()->header()->text().toStdString(), "From the receipt");
  EXPECT_TRUE(placed(view->receiptSection()->countLabel()));
  EXPECT_FALSE(placed(view->receiptSection()->mismatchNote()));
  // One cent below the receipt's 12.50. The note is checked without settling first, so the rows
  // must react to the draft's change at once.
  made->setAmountText("12.49");
  EXPECT_TRUE(placed(view->receiptSection()->mismatchNote()));
  // With a staged receipt the receipt rows take the place of the items section.
  EXPECT_FALSE(placed(view->itemsSection()));
}

}  // namespace
}  // namespace editor_receipt_test
}  // namespace coffer
