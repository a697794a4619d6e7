/*
 * Drives the debts page, the page of one debt, the terms editor and the payment sheet over a real
 * ledger database, with widgets built and clicked as a person would use them. A test puts rows in
 * the database, brings the store up to them with reload(), then builds the widgets it needs. The
 * widgets share the fixture's store, so a change saved through one can be looked for in another.
 * Reads finish later than the call that starts them, so checks come after settle(), waitFor() or
 * spinUntil(). Tests that expect a change to arrive without a reload start the store's observing
 * first.
 */
#include "app/debts/debts_view.h"

#include <gtest/gtest.h>
#include <unicode/locid.h>

#include <QAbstractItemModelTester>
#include <QPointer>
#include <QTest>

#include "app/categories/making_picker.h"
#include "app/debts/debt_detail_view.h"
#include "app/debts/debt_payment_sheet.h"
#include "app/debts/debt_rows.h"
#include "app/debts/debt_terms_editor.h"
#include "app/debts/payoff_plan_panel.h"
#include "app/kit/card.h"
#include "app/kit/destructive_confirmation.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/row_button.h"
#include "app/kit/segmented_choice.h"
#include "app/kit/sheet_host.h"
#include "app/navigation/place_pages.h"
#include "app/shell/window_place_pages.h"
#include "app/tests/support/pool_hold.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/dates/date_labels.h"
#include "core/support/app_language.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace debts_view_test {
namespace {

using State = DebtsView::State;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

// The system locale for a while, so the interface's separator follows it.
class SystemLocaleScope {
 public:
  // The old default is copied in the initialiser, before the body replaces it. With the two steps
  // swapped, the destructor would put back the new locale.
  explicit SystemLocaleScope(const char* name) : saved_(icu::Locale::getDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(name), status);
  }
  // Runs on every way out of the scope, including the early return of a failed ASSERT, so the
  // locale does not leak into the next test.
  ~SystemLocaleScope() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(saved_, status);
  }
  // A copy would set the default a second time when it is destroyed, perhaps while the first scope
  // is still in use.
  SystemLocaleScope(const SystemLocaleScope&) = delete;
  SystemLocaleScope& operator=(const SystemLocaleScope&) = delete;

 private:
  // Held by value: getDefault() gives a reference, and the default behind it is about to change.
  icu::Locale saved_;
};

// Takes cents: euros(120000) is 1,200.00.
Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Compares whole lines, so "20" is not found inside "2026".
bool contains(const std::vector<std::string>& texts, const std::string& text) {
  return std::find(texts.begin(), texts.end(), text) != texts.end();
}

// Holds one ledger with a current account, a loan owing 1,200.00, a card at zero and one category.
// The list page and the detail page are both optional, and a test may have the two open together
// to see that they agree.
class DebtsViewTest : public ::testing::Test {
 protected:
  // The rows go straight into the database. Tests that look at debts therefore call reload()
  // before they build a page.
  void SetUp() override {
    publishLanguage(AppLanguage::english);
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, everyday);
      testing::seedAccount(db, loan);
      testing::seedAccount(db, card);
      testing::seedCategory(db, interest);
    });
  }
  // The pages hold on to the store, so they go first, before observing stops. The language is set
  // back because one test publishes Spanish, and it outlives the fixture.
  void TearDown() override {
    view.reset();
    detail.reset();
    s.store.stopObserving();
    publishLanguage(AppLanguage::english);
  }
  // 6 % on the loan's 1,200.00, 100.00 a month on the 20th.
  DebtTerms loanTerms(std::int64_t rate = 60000, std::int64_t payment = 10000) const {
    // The rate counts ten-thousandths of a percent: 60000 is 6 % and 52500 is 5.25 %. The payment
    // is in cents, so 10000 is 100.00.
    return DebtTerms{loan.id, rate, euros(payment), 20, interest.id};
  }
  // Events run first so that queued changes reach the pages, then the loads are waited for, and
  // the second round delivers what their end has queued. Works with either page, both or neither.
  void settle() {
    QCoreApplication::processEvents();
    if (view) waitFor(view->load());
    if (detail) waitFor(detail->load());
    QCoreApplication::processEvents();
  }
  // The store comes first, since the pages take their debts from it.
  void reload() {
    waitFor(s.store.reload());
    settle();
  }
  // Pass false to look at the page before its first load has ended. A second call replaces the
  // page and leaves earlier pointers to it dangling.
  DebtsView* show(bool settles = true) {
    view = std::make_unique<DebtsView>(s.store);
    view->resize(900, 900);
    view->show();
    if (settles) settle();
    return view.get();
  }
  // Opens the loan, whatever else the test has seeded. The list page, if there is one, is settled
  // along with it.
  DebtDetailView* showDetail() {
    detail = std::make_unique<DebtDetailView>(s.store, loan.id);
    detail->resize(600, 900);
    detail->show();
    settle();
    return detail.get();
  }
  // The second text of each row, in list order, so a whole list can be compared at once.
  std::vector<std::string> details() const {
    std::vector<std::string> lines;
    for (const DebtLine& line : view->list()->rows().lines()) lines.push_back(line.detail);
    return lines;
  }

  // The date matters: terms are paid on the 20th, so on the 15th the March payment is still to
  // come.
  StoreSpace s;  // today is 2026-03-15
  Account everyday = testing::makeAccount("Everyday", "EUR", AccountType::checking, 500000);
  Account loan = testing::makeAccount("Car loan", "EUR", AccountType::loan, -120000);
  Account card = testing::makeAccount("Card", "EUR", AccountType::creditCard, 0);
  // The terms editor starts with this category when it is given no terms, or terms without a
  // category.
  Category interest = testing::makeCategory("Intereses bancarios");
  std::unique_ptr<DebtsView> view;
  std::unique_ptr<DebtDetailView> detail;
};

TEST_F(DebtsViewTest, EmptyLoadingFailedAndFullStates) {
  // Only a card at zero without terms, no loan owing.
  s.space.write([&](Connection& db) {
    db.exec("DELETE FROM account WHERE id = '" + loan.id.uuidString() + "'");
  });
  reload();
  {
    // While the hold lives the page's read cannot finish, which keeps the loading state in place
    // to be looked at. Waiting for the load inside this block would not end, hence show(false).
    testing::PoolHold hold(s.store.pool());
    show(false);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->state(), State::loading);
    EXPECT_EQ(view->stateText()->text(), QStringLiteral("Loading…"));
    EXPECT_TRUE(view->countLine()->text().isEmpty());
  }
  // Comes after the block, once the hold is released and the load can finish.
  settle();
  EXPECT_EQ(view->state(), State::empty);
  EXPECT_TRUE(view->title()->isHeading());
  EXPECT_EQ(view->countLine()->text(), QStringLiteral("0 debts"));
  EXPECT_EQ(view->stateTitle()->text(), QStringLiteral("No debts"));
  EXPECT_FALSE(view->list()->isVisibleTo(view.get()));

  // Moving the table away makes the read of the terms fail with a real database error, and moving
  // it back at the end undoes it.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE debtTerms RENAME TO termsAside"); });
  reload();
  EXPECT_EQ(view->state(), State::failed);
  EXPECT_EQ(view->stateText()->text(),
            QStringLiteral("The terms of your debts could not be read."));
  // A failed read leaves the count blank, where an empty page says "0 debts".
  EXPECT_TRUE(view->countLine()->text().isEmpty());
  s.space.write([](Connection& db) { db.exec("ALTER TABLE termsAside RENAME TO debtTerms"); });
}

TEST_F(DebtsViewTest, FullPageListsDebtsWithSummariesPlanAndOpensTheDetail) {
  // Saved through the repository and not through the store, so the reload that follows is what
  // makes the terms known to the page.
  s.environment.debts.saveTerms(loanTerms());
  reload();
  show();
  ASSERT_EQ(view->state(), State::full);
  // The card stands at zero and has no terms, so the loan is the one debt counted.
  EXPECT_EQ(view->countLine()->text(), QStringLiteral("1 debts"));
  // Stays attached to the rows for the rest of the test, so a model signal that breaks Qt's rules
  // during the later steps stops the run there.
  QAbstractItemModelTester tester(&view->list()->rows(),
                                  QAbstractItemModelTester::FailureReportingMode::Fatal);
  ASSERT_EQ(view->list()->rows().lines().size(), 1u);
  const DebtLine& line = view->list()->rows().lines()[0];
  EXPECT_EQ(line.name, "Car loan");
  EXPECT_EQ(line.owed, euros(120000));
  // rfind with position 0 asks whether the text starts this way. The end date after "ends " is
  // left out of the comparison.
  EXPECT_EQ(line.detail.rfind("6% \u00B7 ends ", 0), 0u) << line.detail;
  ASSERT_EQ(view->summaries().size(), 1u);
  EXPECT_EQ(view->summaries()[0].owed, euros(120000));
  EXPECT_GT(view->summaries()[0].interestLeft.minorUnits, 0);
  EXPECT_EQ(view->summaryCards().size(), 1u);
  ASSERT_EQ(view->planPanels().size(), 1u);
  PayoffPlanPanel* panel = view->planPanels()[0];
  EXPECT_EQ(panel->heading()->text(), QStringLiteral("A plan to pay them off"));
  EXPECT_EQ(panel->order()->chosenIndex(), 0);
  EXPECT_TRUE(contains(panel->resultLines(), "Car loan"));

  // Typing an extra plans again at once; the panel and its text stay.
  const std::int64_t months = view->plans()[0].plan.plan.months;
  // The field adds 100.00 to the loan's own 100.00. By hand, at 0.5 % a month, 1,200.00 takes 13
  // payments of 100.00 but 7 of 200.00, so the plan must get shorter.
  panel->extraField()->setFocus();
  QTest::keyClicks(panel->extraField(), "100");
  // The panel must be the same object: one built anew on each keystroke would drop the focus and
  // the text being typed.
  EXPECT_EQ(view->planPanels()[0], panel);
  EXPECT_EQ(panel->extraField()->text(), QStringLiteral("100"));
  EXPECT_LT(view->plans()[0].plan.plan.months, months);
  // The saving is the months before the extra less the months after it, so the expected line is
  // built from the two plans and not written as a fixed number.
  EXPECT_TRUE(
      contains(panel->resultLines(), std::to_string(months - view->plans()[0].plan.plan.months) +
                                         " months sooner than at each debt’s own payment."));
  // Index 0 was chosen at the start; index 1 is the snowball order, and the page must take it over
  // from the panel.
  panel->order()->choose(1);
  EXPECT_EQ(view->strategy(), PayoffPlan::Strategy::snowball);

  // A row opens the debt's page in a sheet; closing it forgets the debt.
  view->list()->openAt(view->list()->rows().index(0));
  ASSERT_NE(view->detail(), nullptr);
  EXPECT_EQ(view->openDebt()->account.id, loan.id);
  view->sheet()->reject();
  // The debt may be forgotten a few events after the sheet is rejected, so the test spins instead
  // of checking at once.
  EXPECT_TRUE(spinUntil([&] { return !view->openDebt(); }));
}

TEST_F(DebtsViewTest, TermsInAnotherCurrencyAndUncoveredInterestShowInTheRow) {
  s.environment.debts.saveTerms(loanTerms(60000, 500));  // 5.00 against 6.00 of interest
  reload();
  show();
  EXPECT_EQ(details(), (std::vector<std::string>{"6% \u00B7 never paid off at this payment"}));
  // A debt that never ends has no total of interest to give, and the summary holds zero for it.
  EXPECT_EQ(view->summaries()[0].interestLeft, euros(0));
  EXPECT_TRUE(contains(view->planPanels()[0]->resultLines(),
                       "At these payments the interest is never covered. Raise a payment or add "
                       "an extra amount."));
}

// After this month's payment the month is not due again: the payments to
// come start next month and the debt still ends when it did.
TEST_F(DebtsViewTest, ARecordedPaymentIsNotDueAgainAndTheEndStays) {
  s.environment.debts.saveTerms(loanTerms());
  reload();
  // Lets the payment stored by the sheet reach both pages without a call to reload().
  s.store.startObserving(s.environment);
  show();
  showDetail();
  const std::optional<Amortization> before = detail->schedule();
  ASSERT_TRUE(before);
  ASSERT_EQ(before->payments[0].date, (CalendarDate{2026, 3, 20}));
  const std::vector<std::string> rows = details();
  ASSERT_EQ(view->plans().size(), 1u);
  // The plan without extras and the detail's schedule must end on the same day, before the payment
  // and again after it.
  EXPECT_EQ(view->plans()[0].plan.asThingsAre.payoffs.at(0).date, *before->payoffDate());

  // Paid early, on the 15th, for the 20th.
  auto sheet = std::make_unique<DebtPaymentSheet>(s.store, loan.id, before);
  sheet->show();
  // No field is touched, so what gets stored is the sheet's own proposal: 6.00 of interest within
  // 100.00, dated today.
  waitFor(sheet->record());
  // The pages hear of the payment through observing, some time after record() ends. The first
  // payment moving from 20 March to 20 April is the sign that they have.
  EXPECT_TRUE(spinUntil([&] {
    const std::optional<Amortization> after = detail->schedule();
    return after && after->payments[0].date == CalendarDate{2026, 4, 20};
  }));
  settle();
  const std::optional<Amortization> after = detail->schedule();
  ASSERT_TRUE(after);
  // The balance falls from 1,200.00 to 1,106.00, just what the old schedule had after its first
  // payment. The new one is therefore the old without its first entry, with the same end.
  EXPECT_EQ(after->payoffDate(), before->payoffDate());
  EXPECT_EQ(after->payments.size(), before->payments.size() - 1);
  EXPECT_EQ(after->payments[0], before->payments[1]);
  // The month is what counts as paid, although the payment carries the 15th and not the 20th.
  EXPECT_EQ(detail->paidMonths(), (std::set<YearMonth>{{2026, 3}}));
  EXPECT_FALSE(contains(detail->texts(), mediumLabel({2026, 3, 20})));
  EXPECT_EQ(details(), rows);
  EXPECT_EQ(view->plans()[0].plan.asThingsAre.payoffs.at(0).date, *before->payoffDate());
}

// A loan made at zero is listed, so its terms can be added from its page.
TEST_F(DebtsViewTest, ALoanAtZeroIsListedAndOffersItsTerms) {
  const Account fresh = testing::makeAccount("New loan", "EUR", AccountType::loan, 0);
  s.space.write([&](Connection& db) { testing::seedAccount(db, fresh); });
  reload();
  show();
  // Both loans are listed, the new one at zero, while the card at zero stays out.
  ASSERT_EQ(view->list()->rows().lines().size(), 2u);
  EXPECT_EQ(view->list()->rows().lines()[1].name, "New loan");
  EXPECT_EQ(view->list()->rows().lines()[1].owed, euros(0));
  EXPECT_EQ(details()[1], "No terms yet");
  view->list()->openAt(view->list()->rows().index(1));
  ASSERT_NE(view->detail(), nullptr);
  EXPECT_EQ(view->detail()->accountID(), fresh.id);
  // The sheet's page has its own load to finish before it offers the button.
  EXPECT_TRUE(spinUntil([&] { return view->detail()->addTermsButton() != nullptr; }));
  view->sheet()->reject();
}

// With debts listed, a failed read of the terms leaves every row without
// terms, and the failure message says why.
TEST_F(DebtsViewTest, AFailedReadOfTheTermsIsToldWhileTheDebtsStayListed) {
  s.environment.debts.saveTerms(loanTerms());
  // The terms are saved before the table is moved, so the rows exist and it is the reading of them
  // that fails.
  s.space.write([](Connection& db) { db.exec("ALTER TABLE debtTerms RENAME TO termsAside"); });
  reload();
  show();
  // With a debt to list the page stays full. The same failure with no debts gives the failed
  // state.
  ASSERT_EQ(view->state(), State::full);
  EXPECT_EQ(details(), (std::vector<std::string>{"No terms yet"}));
  EXPECT_TRUE(view->plans().empty());
  // The store reports this read through writeFailure(). The message goes on after the sentence, so
  // its start is compared.
  ASSERT_TRUE(s.store.writeFailure());
  EXPECT_EQ(s.store.writeFailure()->rfind("The terms of your debts could not be read.", 0), 0u)
      << *s.store.writeFailure();
  s.space.write([](Connection& db) { db.exec("ALTER TABLE termsAside RENAME TO debtTerms"); });
}

TEST_F(DebtsViewTest, TheMainWindowsPlaceShowsThePage) {
  PlacePages pages;
  windowPlacePages(pages, {}, {});
  PageObjects objects{&s.store, nullptr, nullptr};
  // The page comes without a parent, so the test owns it and destroys it before the fixture's
  // store.
  std::unique_ptr<QWidget> content(pages.content(Destination::debts, objects));
  EXPECT_NE(qobject_cast<DebtsView*>(content.get()), nullptr);
}

TEST_F(DebtsViewTest, DetailWithoutTermsOffersToAddThem) {
  reload();
  showDetail();
  EXPECT_EQ(detail->stack()->title(), QStringLiteral("Car loan"));
  ASSERT_NE(detail->addTermsButton(), nullptr);
  // Editing and paying need terms, so without them those buttons are not made at all, and the
  // accessors give null.
  EXPECT_EQ(detail->editTermsButton(), nullptr);
  EXPECT_EQ(detail->payButton(), nullptr);
  EXPECT_TRUE(contains(detail->texts(), "Owed"));
  detail->addTermsButton()->click();
  ASSERT_NE(detail->sheet(), nullptr);
  EXPECT_NE(qobject_cast<DebtTermsEditor*>(detail->sheet()->content()), nullptr);
  detail->sheet()->reject();
}

TEST_F(DebtsViewTest, DetailShowsTermsTwelvePaymentsAndRemovesTheTerms) {
  s.environment.debts.saveTerms(loanTerms());
  reload();
  // The page must learn of the removal further down by itself, as nothing calls reload() after it.
  s.store.startObserving(s.environment);
  showDetail();
  ASSERT_TRUE(detail->terms());
  const std::vector<std::string> texts = detail->texts();
  EXPECT_TRUE(contains(texts, "6%"));
  EXPECT_TRUE(contains(texts, "20"));
  EXPECT_TRUE(contains(texts, "Intereses bancarios"));
  const std::optional<Amortization> schedule = detail->schedule();
  ASSERT_TRUE(schedule);
  EXPECT_TRUE(contains(texts, std::to_string(schedule->payments.size())));
  EXPECT_TRUE(contains(texts, monthYearLabel(*schedule->payoffDate())));
  // The page stops at twelve rows, though by hand this debt needs a thirteenth, smaller payment.
  // The full number is shown as a figure of its own.
  EXPECT_EQ(detail->paymentRows().size(), 12u);
  // Today is the 15th, paid on the 20th: the first payment is this month.
  EXPECT_EQ(schedule->payments[0].date, (CalendarDate{2026, 3, 20}));
  EXPECT_TRUE(contains(texts, mediumLabel({2026, 3, 20})));
  // A month's interest is 1,200.00 × 6 % / 12 = 6.00, which leaves 94.00 of the 100.00 to come off
  // the debt.
  EXPECT_TRUE(contains(texts, "Interest €6.00 · off the debt €94.00"));

  detail->payButton()->click();
  ASSERT_NE(detail->sheet(), nullptr);
  EXPECT_NE(qobject_cast<DebtPaymentSheet*>(detail->sheet()->content()), nullptr);
  detail->sheet()->reject();
  // Waits until the sheet is gone before the next button is pressed.
  EXPECT_TRUE(spinUntil([&] { return detail->sheet() == nullptr; }));

  detail->removeTermsButton()->click();
  ASSERT_NE(detail->removeConfirmation(), nullptr);
  EXPECT_EQ(detail->removeConfirmation()->title(), QStringLiteral("Remove these terms?"));
  detail->removeConfirmation()->accept();
  EXPECT_TRUE(spinUntil([&] { return detail->addTermsButton() != nullptr; }));
  // Removing the terms deletes their row and leaves the three seeded accounts alone.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM debtTerms"), 0);
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM account"), 3);
}

TEST_F(DebtsViewTest, TermsEditorChecksInOrderAndSaves) {
  reload();
  s.store.startObserving(s.environment);
  DebtTermsEditor editor(s.store, loan, std::nullopt);
  editor.show();
  EXPECT_EQ(editor.stack()->title(), QStringLiteral("Car loan"));
  EXPECT_EQ(editor.categoryID(), interest.id);
  EXPECT_EQ(editor.day(), 1);

  // Nothing is typed yet, so both rate and payment are lacking. The editor names the first one in
  // its order, the rate.
  waitFor(editor.save());
  ASSERT_TRUE(editor.missing());
  EXPECT_EQ(editor.missing()->field, DebtTermsEditor::Field::rate);
  // Five decimals are finer than the ten-thousandths of a percent a rate is kept in: 5.25555 would
  // be 52555.5.
  editor.rateField()->setText(QStringLiteral("5.25555"));
  waitFor(editor.save());
  EXPECT_EQ(editor.missing()->field, DebtTermsEditor::Field::rate);
  // The press number grows with each refused save, so the same field refused twice still gives a
  // different value.
  EXPECT_EQ(editor.missing()->press, 2);
  editor.rateField()->setText(QStringLiteral("5.25"));
  // With the rate now readable the check moves on to the payment: zero, a negative and plain
  // letters get the same message.
  for (const char* payment : {"0", "-5", "abc"}) {
    editor.paymentField()->setText(QString::fromLatin1(payment));
    waitFor(editor.save());
    EXPECT_EQ(editor.missing()->field, DebtTermsEditor::Field::payment) << payment;
    EXPECT_EQ(editor.missing()->message, "Type the monthly payment, above zero.");
  }
  editor.paymentField()->setText(QStringLiteral("100"));
  // Rate and payment are both good here, so the category, last in the order, is the one named.
  editor.setCategoryID(std::nullopt);
  waitFor(editor.save());
  EXPECT_EQ(editor.missing()->field, DebtTermsEditor::Field::category);
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM debtTerms"), 0);

  // A rate of 150 passes the form and is refused by the model.
  editor.setCategoryID(interest.id);
  editor.rateField()->setText(QStringLiteral("150"));
  waitFor(editor.save());
  // The range from 0 to 100 is the model's rule, so its refusal arrives through the store and not
  // through missing(). The editor keeps what was typed.
  EXPECT_EQ(s.store.writeFailure(), "Type the yearly interest as a percentage, from 0 to 100.");
  EXPECT_EQ(editor.rateField()->text(), QStringLiteral("150"));

  editor.rateField()->setText(QStringLiteral("5.25"));
  // Day 31 is stored as it is, though some months are shorter.
  editor.setDay(31);
  waitFor(editor.save());
  const std::vector<DebtTerms> saved = s.environment.debts.allTerms();
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_EQ(saved[0], (DebtTerms{loan.id, 52500, euros(10000), 31, interest.id}));
}

TEST_F(DebtsViewTest, TermsEditorOpensWithTheSavedTermsInTheInterfacesSeparator) {
  // Declared before the editor, so the editor is destroyed while the Spanish locale still stands.
  const SystemLocaleScope spain("es_ES");
  publishLanguage(AppLanguage::spanish);
  reload();
  DebtTermsEditor editor(s.store, loan, DebtTerms{loan.id, 52500, euros(100000), 5, std::nullopt});
  EXPECT_EQ(editor.rateField()->text(), QStringLiteral("5,25"));
  // The text has a decimal comma and no mark for the thousands. Reading it back below must give
  // the same 100000 cents.
  EXPECT_EQ(editor.paymentField()->text(), QStringLiteral("1000,00"));
  // Saved without a category: the default is looked for again.
  EXPECT_EQ(editor.categoryID(), interest.id);
  const DebtTermsEditor::Reading read = editor.reading();
  ASSERT_TRUE(read.terms);
  EXPECT_EQ(read.terms->monthlyPayment, euros(100000));
  EXPECT_EQ(read.terms->annualRate, 52500);
}

TEST_F(DebtsViewTest, PaymentSheetProposesRecordsOnceAndRefusesWhatTheModelRefuses) {
  s.environment.debts.saveTerms(loanTerms());
  reload();
  s.store.startObserving(s.environment);
  // Worked out here from the same balance, terms and day, and handed to the sheet, whose proposal
  // comes from it.
  const Amortization schedule = Amortization::project(euros(120000), loanTerms(), s.store.today());
  auto sheet = std::make_unique<DebtPaymentSheet>(s.store, loan.id, schedule);
  sheet->show();
  EXPECT_EQ(sheet->interestField()->text(), QStringLiteral("6.00"));
  EXPECT_EQ(sheet->totalField()->text(), QStringLiteral("100.00"));
  // The card and the debt itself never pay.
  ASSERT_EQ(sheet->payers().size(), 1u);
  EXPECT_EQ(sheet->payer(), everyday.id);

  // A payment equal to the interest is refused; nothing is stored.
  sheet->totalField()->setText(QStringLiteral("6"));
  waitFor(sheet->record());
  EXPECT_EQ(s.store.writeFailure(),
            "This payment does not cover the interest, so nothing comes off the debt.");
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);

  // Two presses store the payment once.
  sheet->totalField()->setText(QStringLiteral("100.00"));
  sheet->setDate({2026, 3, 20});
  // Both presses are made before either is waited for, so the second comes while the first may
  // still be running.
  QFuture<void> first = sheet->record();
  QFuture<void> second = sheet->record();
  waitFor(first);
  waitFor(second);
  // One payment is kept as two ledger transactions. Were the second press stored as well, the
  // count would be 4.
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 2);
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction WHERE date = '2026-03-20'"), 2);
  EXPECT_TRUE(spinUntil([&] {
    // The debt falls by the 94.00 that is not interest: -120000 + 9400 = -110600 cents. The
    // balances follow through observing, hence the spin.
    for (const AccountBalance& each : s.store.balances())
      if (each.account.id == loan.id) return each.current == euros(-120000 + 9400);
    return false;
  }));
}

TEST_F(DebtsViewTest, PaymentSheetChecksFiguresInOrderAndNeedsAPayer) {
  reload();
  // Without a schedule there is nothing to propose, so the fields start empty.
  DebtPaymentSheet sheet(s.store, loan.id, std::nullopt);
  sheet.show();
  EXPECT_TRUE(sheet.interestField()->text().isEmpty());
  waitFor(sheet.record());
  EXPECT_EQ(sheet.missing()->field, DebtPaymentSheet::Field::interest);
  EXPECT_EQ(sheet.missing()->message, "Type the interest, or 0.");
  // Zero is a valid interest while an empty field is not, so the check now goes on to the total.
  sheet.interestField()->setText(QStringLiteral("0"));
  waitFor(sheet.record());
  EXPECT_EQ(sheet.missing()->field, DebtPaymentSheet::Field::total);
  EXPECT_EQ(sheet.missing()->press, 2);

  // A debt in dollars with only euro accounts: no payer, Record does nothing.
  const Account dollars = testing::makeAccount("Dollar loan", "USD", AccountType::loan, -5000);
  s.space.write([&](Connection& db) { testing::seedAccount(db, dollars); });
  reload();
  DebtPaymentSheet none(s.store, dollars.id, std::nullopt);
  none.show();
  EXPECT_TRUE(none.payers().empty());
  // Both figures are good, which leaves the lack of a payer as what stops the record. It is not
  // reported as a missing field.
  none.interestField()->setText(QStringLiteral("0"));
  none.totalField()->setText(QStringLiteral("10"));
  waitFor(none.record());
  EXPECT_FALSE(none.missing());
  EXPECT_FALSE(none.isBusy());
  EXPECT_EQ(s.space.count("SELECT COUNT(*) FROM ledgerTransaction"), 0);
}

}  // namespace
}  // namespace debts_view_test
}  // namespace coffer
