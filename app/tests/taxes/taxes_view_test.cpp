/*
 * Runs the tax page over a seeded ledger and checks its states, its cards and sheets, and above
 * all when it reads again. The fixture seeds an account and an income category; a test adds rules,
 * a profile or transactions, builds the page with show() and waits with settle() until a number of
 * reads is done. Reads finish while the event loop runs, so checks on their results come after a
 * wait. To make a read fail, a test renames a table and reloads the store. One test observes the
 * ledger instead of reloading.
 */
#include "app/taxes/taxes_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QTest>
#include <memory>

#include "app/importexport/excel_export_button.h"
#include "app/kit/amount_text.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_host.h"
#include "app/taxes/tax_cards.h"
#include "app/taxes/tax_figure_sheet.h"
#include "app/taxes/tax_outlook_card.h"
#include "app/taxes/tax_profile_editor.h"
#include "app/taxes/tax_review_card.h"
#include "app/taxes/tax_rules_card.h"
#include "app/taxes/tax_rules_editor.h"
#include "app/taxes/tax_workbook.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"
#include "services/importexport/spreadsheet_writer.h"

namespace coffer {
namespace taxes_view_test {
namespace {

using State = TaxesView::State;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

class TaxesViewTest : public ::testing::Test {
 protected:
  // These rows go straight into the database, past the store; show() reloads the store before it
  // builds the page.
  void SetUp() override {
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, business);
      testing::seedCategory(db, fees);
    });
  }
  // Drops the page while the store, the ledger and the interface scope it works with are still
  // there.
  void TearDown() override { view.reset(); }

  // The number is the total of reads since the page was made, not how many more to wait for:
  // settle(1) is the first read and settle(2) the one after it. Waiting for the state alone could
  // end too early, as the page may still be full from the read before.
  void settle(int reads) {
    ASSERT_TRUE(
        spinUntil([&] { return view->reads() >= reads && view->state() != State::loading; }));
    // Waits for the read that load() hands back and starts no other: the observing test still
    // counts one read after settle(1). The events handled next let the page finish what it has
    // queued.
    waitFor(view->load());
    QCoreApplication::processEvents();
  }
  void show() {
    waitFor(s.store.reload());
    view = std::make_unique<TaxesView>(s.store);
    view->resize(900, 800);
    view->show();
  }
  // findChildren also returns hidden widgets, so they are filtered out. isVisibleTo asks whether a
  // widget would show if the page did, which does not depend on the page's own window being on
  // screen.
  template <class T>
  std::vector<T*> shown() const {
    std::vector<T*> found;
    for (T* widget : view->findChildren<T*>()) {
      if (widget->isVisibleTo(view.get())) found.push_back(widget);
    }
    return found;
  }

  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  StoreSpace s;  // today is 2026-03-15
  Account business = testing::makeAccount("Business");
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  std::unique_ptr<TaxesView> view;
};

TEST_F(TaxesViewTest, LoadsThenFailsWhenTheProfilesCannotBeRead) {
  {
    // While the hold lives the read cannot finish, which keeps the page in its loading state long
    // enough to check it. The block has to end before settle(1), or the wait would not succeed.
    testing::PoolHold hold(s.store.pool());
    view = std::make_unique<TaxesView>(s.store);
    view->show();
    QCoreApplication::processEvents();
    EXPECT_EQ(view->state(), State::loading);
    EXPECT_EQ(view->stateText()->text(), QString::fromUtf8("Reading your taxes…"));
    EXPECT_TRUE(shown<TaxRulesPrompt>().empty());
  }
  settle(1);
  EXPECT_EQ(view->state(), State::full);

  // Without this table the next read of the profiles fails. The reload is what makes the page read
  // a second time.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE taxProfile RENAME TO profileAside"); });
  waitFor(s.store.reload());
  settle(2);
  EXPECT_EQ(view->state(), State::failed);
  EXPECT_EQ(view->stateText()->text(), "Your taxes could not be read.");
  // A failed page has no add button at all, so callers must expect null.
  EXPECT_EQ(view->addButton(), nullptr);
}

TEST_F(TaxesViewTest, AFreshLedgerAsksForRulesThenForACategoryThatCounts) {
  show();
  settle(1);
  EXPECT_EQ(shown<TaxRulesPrompt>().size(), 1u);
  EXPECT_TRUE(shown<TaxYearCard>().empty());
  EXPECT_TRUE(view->profileRows().empty());

  // "Add" opens the profile editor for a new profile without a category.
  view->addButton()->click();
  ASSERT_NE(view->profileEditor(), nullptr);
  EXPECT_EQ(view->profileEditor()->editing(), TaxEditing{TaxEditing::New{}});
  view->sheet()->reject();
  // The sheet goes away only once events have run, so wait for it before the next sheet is opened.
  ASSERT_TRUE(spinUntil([&] { return view->sheet() == nullptr; }));

  shown<TaxRulesPrompt>().front()->writeButton()->click();
  TaxRulesEditor* editor = view->rulesEditor();
  ASSERT_NE(editor, nullptr);
  editor->field(TaxRulesForm::Field::instalmentRate)->setText(QStringLiteral("20"));
  waitFor(editor->save());
  // The rules are a setting the store does not observe: the page reads again
  // at once.
  settle(2);
  ASSERT_TRUE(spinUntil([&] { return !shown<TaxRulesCard>().empty(); }));
  // Saved rules replace the prompt with the rules card.
  EXPECT_TRUE(shown<TaxRulesPrompt>().empty());
  // With no category that counts, the page asks for one before any figure.
  EXPECT_NE(view->findChild<QAbstractButton*>(QStringLiteral("chooseCategory")), nullptr);
  EXPECT_TRUE(shown<TaxYearCard>().empty());
  EXPECT_TRUE(shown<TaxPeriodCard>().empty());
}

TEST_F(TaxesViewTest, FiguresComeFromTheLedgerAndARowOpensItsProfile) {
  s.space.write([&](Connection& db) {
    // €1,210.00 with 21% VAT included splits into a base of €1,000.00 and €210.00 of VAT: 121000 /
    // 1.21 is 100000. The February date puts it in the first quarter, so the second shows zero.
    testing::seedTransaction(db,
                             testing::makeCategorised(business.id, fees.id, 121000, {2026, 2, 10}));
  });
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
  show();
  settle(1);
  const std::vector<TaxPeriodCard*> periods = shown<TaxPeriodCard>();
  // The year has four quarters although this test saves no rules.
  ASSERT_EQ(periods.size(), 4u);
  EXPECT_EQ(periods[0]->heading()->text(), "January \u2013 March");
  EXPECT_EQ(periods[0]->line("Income before VAT")->amount()->money(), euros(100000));
  EXPECT_EQ(periods[0]->line("VAT charged")->amount()->money(), euros(21000));
  EXPECT_EQ(periods[1]->line("Income before VAT")->amount()->money(), euros(0));

  ASSERT_EQ(view->profileRows().size(), 1u);
  EXPECT_EQ(view->profileRows()[0].first->accessibleName(), "Fees, VAT 21%");
  QTest::mouseClick(view->profileRows()[0].first, Qt::LeftButton);
  ASSERT_NE(view->profileEditor(), nullptr);
  // A row with its own profile opens the editor on that whole profile, not on a new one for the
  // category.
  EXPECT_EQ(view->profileEditor()->editing(), (TaxEditing{TaxProfile{fees.id, 100, 2100, 0}}));
}

TEST_F(TaxesViewTest, TheHeaderOffersFourYearsAndTheWorkbookOfTheOneShown) {
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
  show();
  settle(1);
  ASSERT_NE(view->yearMenu(), nullptr);
  // The page starts on the year of the fixture's today.
  EXPECT_EQ(view->year(), 2026);
  EXPECT_TRUE(view->exportButton()->isVisibleTo(view.get()));
  EXPECT_EQ(view->exportButton()->fileName(), QString::fromUtf8("Tallyfern · Taxes 2026"));
  // The current year reads its outlook; a past one does not.
  EXPECT_TRUE(view->outlook());
  view->chooseYear(2025);
  // The state can still be full from the 2026 read, so the wait also looks at the year of the
  // summary. The state is tested first, so the summary is not touched while the page is loading.
  ASSERT_TRUE(spinUntil(
      [&] { return view->state() == State::full && view->summary()->year->year == 2025; }));
  EXPECT_FALSE(view->outlook());
  EXPECT_EQ(view->exportButton()->fileName(), QString::fromUtf8("Tallyfern · Taxes 2025"));
  EXPECT_TRUE(shown<TaxOutlookCard>().empty());
}

TEST_F(TaxesViewTest, TheWorkbookButtonOffersTheYearShownAndGoesWhenTheYearCannotBeRead) {
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
  show();
  settle(1);
  ASSERT_TRUE(view->summary() && view->summary()->year);
  view->exportButton()->click();
  ASSERT_TRUE(view->exportButton()->file());
  // Rebuilt from the page's own summary, profiles and category names. The files are compared byte
  // for byte, which relies on the writer giving equal output for equal workbooks.
  const std::string expected = SpreadsheetWriter::data(
      taxWorkbook(*view->summary(), *view->summary()->year, view->profiles(),
                  [&](const Uuid& id) { return s.store.categoryName(id).value_or(""); }));
  EXPECT_EQ(view->exportButton()->file()->data.toStdString(), expected);
  ASSERT_NE(view->exportButton()->savePanel(), nullptr);
  EXPECT_EQ(view->exportButton()->savePanel()->defaultSuffix(), "xlsx");
  // Closes the first panel, so the next click starts a save of its own.
  view->exportButton()->savePanel()->reject();
  // A file that cannot be written is said on the screen.
  testing::TempFolder folder;
  view->exportButton()->click();
  // Emits the panel's signal by hand in place of a user's choice. The folder "gone" is never
  // created, so writing there has to fail.
  emit view->exportButton()->savePanel()->fileSelected(
      QString::fromStdString((folder.path() / "gone" / "taxes.xlsx").string()));
  auto* note = view->findChild<ExcelExportNote*>();
  ASSERT_NE(note, nullptr);
  EXPECT_TRUE(note->isVisibleTo(view.get()));
  EXPECT_EQ(note->text(), "The workbook could not be saved there. Choose another folder.");

  s.space.write([](Connection& db) { db.exec("ALTER TABLE taxProfile RENAME TO profileAside"); });
  waitFor(s.store.reload());
  settle(2);
  EXPECT_EQ(view->state(), State::failed);
  // The button is hidden and not removed, so exportButton() can still be called on a failed page.
  EXPECT_FALSE(view->exportButton()->isVisibleTo(view.get()));
}

// Over the observed ledger: a budget change and a new payee read nothing
// again; a taxable save reads the page and the review card again and makes
// again only the cards whose figures moved, the focus staying in its card.
TEST_F(TaxesViewTest, OnlyCommitsThatCanMoveTheFiguresReadAgainAndOnlyMovedCardsAreMadeAgain) {
  Category office = testing::makeCategory("Office");
  s.space.write([&](Connection& db) {
    testing::seedCategory(db, office);
    testing::seedTransaction(db,
                             testing::makeCategorised(business.id, fees.id, 121000, {2026, 2, 10}));
  });
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
  show();
  settle(1);
  ASSERT_NE(view->reviewCard(), nullptr);
  // The review card reads on its own, and settle() waits only for the page. Its count is taken
  // after its first answer, or that answer would later look like a second read.
  ASSERT_TRUE(spinUntil([&] { return view->reviewCard()->issues().has_value(); }));
  const TaxReviewCard* review = view->reviewCard();
  const int reviewReads = review->reads();
  // Kept to compare addresses later: the same pointer means the card was left alone.
  const std::vector<TaxPeriodCard*> periods = shown<TaxPeriodCard>();
  ASSERT_EQ(periods.size(), 4u);
  const kit::PillButton* add = view->addButton();
  // From here commits reach the page by themselves, without a reload.
  s.store.startObserving(*s.store.environment());
  // Takes the revision before the write and waits until the store has passed it. The write can
  // finish before the store notices the commit, and a count read in between would say "nothing
  // read again" too early.
  const auto committed = [&](auto write) {
    const std::int64_t revision = s.store.revision();
    ASSERT_TRUE(waitFor(write()));
    ASSERT_TRUE(spinUntil([&] { return s.store.revision() > revision; }));
    QCoreApplication::processEvents();
  };

  committed([&] { return s.store.taxes().setAside(euros(5000), office.id, YearMonth{2026, 3}); });
  committed([&] { return s.store.savePayee(Payee{.id = Uuid::random(), .name = "Shop"}); });
  // Neither money set aside nor a new payee changes a taxable figure, so both counts stand where
  // they were.
  EXPECT_EQ(view->reads(), 1);
  EXPECT_EQ(review->reads(), reviewReads);

  // The focus on the last period's first figure, inside a card made again
  // (each period's payment on account counts the periods before it).
  std::vector<QWidget*> focusable;
  for (QWidget* child : periods[3]->findChildren<QWidget*>()) {
    // focusPolicy is a set of flags, so the tab bit is tested and not the whole value.
    if (child->focusPolicy() & Qt::TabFocus) focusable.push_back(child);
  }
  ASSERT_FALSE(focusable.empty());
  focusable.front()->setFocus();
  ASSERT_EQ(view->focusWidget(), focusable.front());
  // €605.00 with 21% VAT included is €500.00 of income. It falls in October, the last quarter, so
  // the figures of the three earlier cards do not move.
  committed([&] {
    return s.store.saveTransaction(
        testing::makeCategorised(business.id, fees.id, 60500, {2026, 10, 2}), std::nullopt, {}, {},
        {}, std::nullopt);
  });
  settle(2);
  ASSERT_TRUE(spinUntil([&] { return review->reads() > reviewReads && review->answered(); }));
  EXPECT_EQ(view->reads(), 2);
  EXPECT_EQ(view->reviewCard(), review);
  EXPECT_EQ(view->addButton(), add);
  const std::vector<TaxPeriodCard*> again = shown<TaxPeriodCard>();
  ASSERT_EQ(again.size(), 4u);
  // The old card may be gone by now, so its pointer is only compared and never followed.
  EXPECT_NE(again[3], periods[3]);
  EXPECT_EQ(again[3]->line("Income before VAT")->amount()->money(), euros(50000));
  for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(again[i], periods[i]) << i;
  ASSERT_NE(view->focusWidget(), nullptr);
  // The focused widget went with the old card, so the focus has to be set again inside the new
  // one.
  EXPECT_TRUE(again[3]->isAncestorOf(view->focusWidget()));
  // Stops before TearDown drops the page, so no commit is reported to a page on its way out.
  s.store.stopObserving();
}

// A payment is a ledger setting no commit reports: the page reads again once
// the figure sheet recorded it.
TEST_F(TaxesViewTest, APaymentRecordedInTheFigureSheetReadsThePageAgain) {
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
  show();
  settle(1);
  view->explain({TaxFigure::instalment, 1});
  ASSERT_NE(view->figureSheet(), nullptr);
  // This test neither observes the ledger nor reloads the store after show(), so the second read
  // has to come from the sheet's own write.
  waitFor(view->figureSheet()->forgetPayment());
  settle(2);
  EXPECT_EQ(view->reads(), 2);
}

TEST_F(TaxesViewTest, TheOutlookShowsForADueDateOrATotalAboveZero) {
  // One quarter with only its VAT and due date varied. showsOutlook is static, so no page is built
  // here.
  const auto outlook = [](std::int64_t vat, std::optional<CalendarDate> due) {
    return TaxOutlook{{{2026, 1, 1, 3, true, euros(vat), euros(0), std::nullopt, due}},
                      CurrencyCode::eur()};
  };
  EXPECT_FALSE(TaxesView::showsOutlook(outlook(0, std::nullopt)));
  EXPECT_FALSE(TaxesView::showsOutlook(TaxOutlook{{}, CurrencyCode::eur()}));
  EXPECT_TRUE(TaxesView::showsOutlook(outlook(0, CalendarDate{2026, 4, 20})));
  // The limit is strict: one cent is enough, while zero needs a due date to be shown.
  EXPECT_TRUE(TaxesView::showsOutlook(outlook(1, std::nullopt)));
}

TEST_F(TaxesViewTest, RulesWithoutCategoriesAskForOneAndSubcategoriesShowTheirParent) {
  // Rules are saved but no profile, which leads to the page's request for a category and no period
  // cards.
  ASSERT_TRUE(waitFor(
      s.store.taxes().saveTaxRules(TaxRules(TaxRules::Period::quarterly, TaxRules::Instalment::none,
                                            0, std::nullopt, std::nullopt, 20, 1))));
  show();
  settle(1);
  auto* choose = view->findChild<QAbstractButton*>(QStringLiteral("chooseCategory"));
  ASSERT_NE(choose, nullptr);
  EXPECT_TRUE(shown<TaxPeriodCard>().empty());
  choose->click();
  ASSERT_NE(view->profileEditor(), nullptr);
  EXPECT_EQ(view->profileEditor()->editing(), TaxEditing{TaxEditing::New{}});
  view->sheet()->reject();
  ASSERT_TRUE(spinUntil([&] { return view->sheet() == nullptr; }));

  Category advice = testing::makeCategory("Advice", CategoryKind::income);
  // Advice gets a parent but no profile of its own, so it takes over the one saved for Fees below.
  // The parent has to be set before the category is seeded.
  advice.parentID = fees.id;
  s.space.write([&](Connection& db) { testing::seedCategory(db, advice); });
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
  waitFor(s.store.reload());
  // The wait is for the row itself and not for a count of reads, since both the profile and the
  // reload come before it.
  ASSERT_TRUE(spinUntil([&] { return view->inheritedRows().size() == 1; }));
  EXPECT_EQ(view->findChild<QAbstractButton*>(QStringLiteral("chooseCategory")), nullptr);
  EXPECT_EQ(view->inheritedRows()[0].second, advice.id);
  EXPECT_EQ(view->inheritedRows()[0].first->accessibleName(), "Advice, As Fees");
  QTest::mouseClick(view->inheritedRows()[0].first, Qt::LeftButton);
  ASSERT_NE(view->profileEditor(), nullptr);
  // An inherited row opens a new profile for the subcategory, so the parent's profile is not the
  // one being edited.
  EXPECT_EQ(view->profileEditor()->editing(), TaxEditing{TaxEditing::New{advice.id}});
}

TEST_F(TaxesViewTest, AFailedSummaryIsLoggedAndShownOnThePageNotAsAWriteFailure) {
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
  // Made before the page, so it is already listening when the read fails.
  testing::LogRecorder log;
  show();
  settle(1);
  // The profiles stay readable this time; it is the summary that fails, and the page shows the
  // same sentence for both.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE securityPrice RENAME TO priceAside"); });
  waitFor(s.store.reload());
  ASSERT_TRUE(spinUntil([&] { return view->state() == State::failed; }));
  EXPECT_EQ(view->stateText()->text(), "Your taxes could not be read.");
  // A failed read must not be reported as a failed write: the page shows it and the store's log
  // records it.
  EXPECT_FALSE(s.store.writeFailure());
  EXPECT_FALSE(log.lines(CofferStore::kLogCategory).empty());
}

}  // namespace
}  // namespace taxes_view_test
}  // namespace coffer
