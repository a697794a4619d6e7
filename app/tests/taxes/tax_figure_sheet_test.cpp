/*
 * Checks how one figure of a tax period is explained, in two stages. The TaxFigureRows tests call
 * the plain functions that turn a hand-made TaxYear into rows, an amount, sources and a ledger
 * filter. The TaxFigureSheetTest tests work over a real store: SetUp writes transactions, tax
 * profiles and rules, open() shows a TaxesView and asks it to explain one figure, and the test
 * then works the sheet that appears. Payments travel from the sheet's field through the store, and
 * recorded() reads them back from the year's summary.
 */
#include "app/taxes/tax_figure_sheet.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <memory>

#include "app/accounts/account_screens_internal.h"
#include "app/kit/amount_text.h"
#include "app/kit/form_style.h"
#include "app/kit/glass.h"
#include "app/kit/kit_label.h"
#include "app/kit/number_field.h"
#include "app/kit/sheet_host.h"
#include "app/navigation/navigator.h"
#include "app/taxes/taxes_view.h"
#include "app/tests/support/store_fixture.h"
#include "app/tests/support/waiting.h"
#include "core/money/amount_text.h"
#include "core/tests/support/interface_scope.h"
#include "db/tests/support/ledger_seed.h"

namespace coffer {
namespace tax_figure_sheet_test {
namespace {

using F = TaxFigure;
using K = TaxRules::Instalment;
using testing::spinUntil;
using testing::StoreSpace;
using testing::waitFor;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

const Uuid kFees = Uuid::random();
const Uuid kOffice = Uuid::random();

// The two totals are parameters so that a test can turn the sign of the VAT result: the defaults
// give 21000 - 30000 = -9000. They are set apart from the contributions, because the rows take
// their totals from the period and not from a sum of its sources.
TaxYear yearOf(K kind, TaxYear::Instalment instalment, std::int64_t charged = 21000,
               std::int64_t deductible = 30000) {
  // For the fees, a base of 100000 plus 21000 of VAT less 15000 withheld gives the 106000
  // received. For the office, 12100 was paid but only a base of 5000 with 1050 of VAT counts, so a
  // mix-up of paid and counted sums would show.
  TaxYear::Period period{
      .number = 1,
      .firstMonth = 1,
      .lastMonth = 3,
      .charged = {{2100, euros(100000), euros(21000)}},
      .deductible = {},
      .contributions = {{kFees, true, 2100, euros(106000), euros(100000), euros(21000),
                         euros(15000)},
                        {kOffice, false, 2100, euros(12100), euros(5000), euros(1050), euros(0)}},
      .incomeBase = euros(100000),
      .vatCharged = euros(charged),
      .withheld = euros(15000),
      .expenseBase = euros(5000),
      .vatDeductible = euros(deductible)};
  return TaxYear{.year = 2026,
                 .currency = CurrencyCode::eur(),
                 .rules = TaxRules(TaxRules::Period::quarterly, kind, 2000, std::nullopt,
                                   std::nullopt, std::nullopt, 0),
                 .periods = {period},
                 .instalments = {instalment},
                 .otherCurrencies = {}};
}

// The steps agree with each other: 20% of 95000 is 19000, and less 15000 withheld and 1000 paid
// before that leaves 3000. They stay the same when a deduction is passed, which here only affects
// its own row.
TaxYear::Instalment instalment(std::int64_t deduction, std::optional<std::int64_t> recorded) {
  return {.base = euros(95000),
          .deduction = euros(deduction),
          .rate = 2000,
          .due = euros(19000),
          .withheld = euros(15000),
          .paidBefore = euros(1000),
          .amount = euros(3000),
          .recorded = recorded ? std::optional<Money>(euros(*recorded)) : std::nullopt};
}

std::vector<std::string> labels(const std::vector<TaxFigureRow>& rows) {
  std::vector<std::string> found;
  for (const TaxFigureRow& row : rows) found.push_back(row.label);
  return found;
}

class TaxFigureRows : public ::testing::Test {
 protected:
  // The expected rows hold English labels and en_US amounts, so both are fixed before each test
  // body runs.
  testing::InterfaceScope scope{"en_US", AppLanguage::english};
};

TEST_F(TaxFigureRows, VATFiguresShowTheirLinesAndTheResultKeepsItsSign) {
  const TaxYear year = yearOf(K::none, instalment(0, std::nullopt));
  using R = TaxFigureRow;
  EXPECT_EQ(taxFigureRows(year, {F::vatCharged, 1}, false),
            (std::vector<R>{{"21% of €1,000.00", "€210.00", false}, {"Total", "€210.00", true}}));
  // No VAT lines: only the total.
  EXPECT_EQ(taxFigureRows(year, {F::vatDeductible, 1}, false),
            (std::vector<R>{{"Total", "€300.00", true}}));
  // More deductible than charged: the result is negative.
  EXPECT_EQ(taxFigureAmount(year, {F::vatResult, 1}), euros(-9000));
  // The minus sign has two forms: with a space it marks an amount being taken away, without one it
  // belongs to a negative result. Both are U+2212, not a hyphen.
  EXPECT_EQ(taxFigureRows(year, {F::vatResult, 1}, false),
            (std::vector<R>{{"VAT charged", "€210.00", false},
                            {"VAT deductible", "\u2212 €300.00", false},
                            {"VAT of the period", "\u2212€90.00", true}}));
  const TaxYear more = yearOf(K::none, instalment(0, std::nullopt), 30000, 21000);
  EXPECT_EQ(taxFigureRows(more, {F::vatResult, 1}, false).back().value, "€90.00");
  EXPECT_EQ(taxFigureRows(year, {F::withheld, 1}, false),
            (std::vector<R>{{"Total", "€150.00", true}}));
  // Hidden amounts hide every value and the line's base.
  for (const TaxFigureRow& row : taxFigureRows(year, {F::vatCharged, 1}, true)) {
    EXPECT_EQ(row.value.find_first_of("0123456789"), std::string::npos) << row.value;
  }
  // The label names the base, so hiding the values alone would still give an amount away.
  EXPECT_EQ(taxFigureRows(year, {F::vatCharged, 1}, true)[0].label.find("1,000"),
            std::string::npos);
}

TEST_F(TaxFigureRows, TheInstalmentFollowsTheKindOfTheRules) {
  using V = std::vector<std::string>;
  // Rules of kind none leave the instalment without rows, even when a payment is recorded.
  EXPECT_TRUE(
      taxFigureRows(yearOf(K::none, instalment(0, 5000)), {F::instalment, 1}, false).empty());

  const auto net =
      taxFigureRows(yearOf(K::netSoFar, instalment(0, 2500)), {F::instalment, 1}, false);
  EXPECT_EQ(labels(net), (V{"Net income so far", "20% of the rest", "Withheld so far",
                            "Paid earlier this year", "To pay", "What you paid"}));
  EXPECT_EQ(net.back(), (TaxFigureRow{"What you paid", "€25.00", true}));
  EXPECT_EQ(net[2].value, "\u2212 €150.00");

  // The deduction comes before the percentage because the 20% is taken of what is left after it.
  // With nothing recorded, the list ends at the amount to pay.
  const auto deducted =
      taxFigureRows(yearOf(K::netSoFar, instalment(4000, std::nullopt)), {F::instalment, 1}, false);
  EXPECT_EQ(labels(deducted), (V{"Net income so far", "Flat deduction", "20% of the rest",
                                 "Withheld so far", "Paid earlier this year", "To pay"}));
  EXPECT_EQ(deducted[1].value, "\u2212 €40.00");

  // A recorded payment adds no row under periodIncome.
  EXPECT_EQ(labels(taxFigureRows(yearOf(K::periodIncome, instalment(0, 2500)), {F::instalment, 1},
                                 false)),
            (V{"Income of the period", "20% of it", "Withheld in the period", "To pay"}));
}

TEST_F(TaxFigureRows, SourcesAreChosenByFigureAndFilterThePeriodsMonths) {
  const TaxYear year = yearOf(K::netSoFar, instalment(0, std::nullopt));
  struct Case {
    TaxFigure figure;
    std::vector<std::pair<Uuid, Money>> shown;
  };
  // A figure decides both which contributions are listed and which of their amounts is shown: fees
  // appear with their VAT, their base or their withheld sum. Figures made of both sides list
  // income first, and expenses carry no minus sign.
  const Case cases[] = {
      {F::vatCharged, {{kFees, euros(21000)}}},
      {F::vatDeductible, {{kOffice, euros(1050)}}},
      {F::vatResult, {{kFees, euros(21000)}, {kOffice, euros(1050)}}},
      {F::income, {{kFees, euros(100000)}}},
      {F::expenses, {{kOffice, euros(5000)}}},
      {F::withheld, {{kFees, euros(15000)}}},
      {F::instalment, {{kFees, euros(100000)}, {kOffice, euros(5000)}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(taxFigureName(c.figure)));
    std::vector<std::pair<Uuid, Money>> shown;
    for (const TaxFigureSource& source : taxFigureSources(year, {c.figure, 1})) {
      shown.emplace_back(source.contribution.categoryID, source.shown);
    }
    EXPECT_EQ(shown, c.shown);
  }
  // Months 1 to 3 become the days from January 1 to March 31. Two active clauses, dates and
  // categories, mean that nothing else narrows the ledger.
  const TransactionFilter filter = taxFigureFilter(year, {F::vatDeductible, 1});
  EXPECT_EQ(filter.dates, DateWindow::between(CalendarDate{2026, 1, 1}, CalendarDate{2026, 3, 31}));
  EXPECT_EQ(filter.categoryIDs, std::set<Uuid>{kOffice});
  EXPECT_EQ(filter.activeClauseCount(), 2);

  // The detail gives the money that moved, 106000 and 12100, not the base or VAT that the figure
  // counts.
  EXPECT_EQ(taxSourceDetail(year.periods[0].contributions[0], false),
            "Received €1,060.00 \u00b7 VAT 21%");
  EXPECT_EQ(taxSourceDetail(year.periods[0].contributions[1], false),
            "Paid €121.00 \u00b7 VAT 21%");
  EXPECT_EQ(taxSourceDetail(year.periods[0].contributions[1], true).find("121"), std::string::npos);
}

// The sheet as the Taxes screen opens it, over a real space.
class TaxFigureSheetTest : public ::testing::Test {
 protected:
  // The account and categories go in ahead of the transactions that refer to them; profiles and
  // rules are then saved through the store. With VAT at 21%, 121000 received splits into 100000
  // and 21000, and 12100 paid into 10000 and 2100.
  void SetUp() override {
    s.space.write([&](Connection& db) {
      testing::seedAccount(db, business);
      testing::seedCategory(db, fees);
      testing::seedCategory(db, office);
      testing::seedTransaction(
          db, testing::makeCategorised(business.id, fees.id, 121000, {2026, 2, 10}));
      testing::seedTransaction(
          db, testing::makeCategorised(business.id, office.id, -12100, {2026, 2, 12}));
    });
    ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({fees.id, 100, 2100, 0})));
    ASSERT_TRUE(waitFor(s.store.taxes().saveTaxProfile({office.id, 100, 2100, 0})));
    ASSERT_TRUE(waitFor(s.store.taxes().saveTaxRules(TaxRules(
        TaxRules::Period::quarterly, K::netSoFar, 2000, std::nullopt, std::nullopt, 20, 1))));
  }
  void TearDown() override { view.reset(); }

  // Each call replaces the view, so a sheet pointer from an earlier call must not be used
  // afterwards. The result is null when no sheet opened, and callers should check it.
  TaxFigureSheet* open(TaxFigureItem item, Navigator* navigator = nullptr) {
    view.reset();
    // Some rows were written straight to the database, so the store is reloaded before the view
    // reads from it.
    waitFor(s.store.reload());
    view = std::make_unique<TaxesView>(s.store, navigator);
    view->resize(900, 800);
    view->show();
    EXPECT_TRUE(
        spinUntil([&] { return view->reads() >= 1 && view->state() == TaxesView::State::full; }));
    waitFor(view->load());
    view->explain(item);
    return view->figureSheet();
  }
  // Waits for the sheet to leave the view instead of looking once; false means that it stayed.
  bool closed() {
    return spinUntil([&] { return view->sheet() == nullptr; });
  }
  // Takes the first instalment of 2026, the one for January to March. Nothing recorded comes back
  // as nullopt, which differs from a recorded zero.
  std::optional<Money> recorded() {
    const auto summary = testing::readValue(s.store.taxes().taxSummary(2026));
    return summary->year->instalments[0].recorded;
  }

  testing::InterfaceScope scope{"en_US", AppLanguage::english};
  StoreSpace s;  // today is 2026-03-15
  Account business = testing::makeAccount("Business");
  Category fees = testing::makeCategory("Fees", CategoryKind::income);
  Category office = testing::makeCategory("Office", CategoryKind::expense);
  std::unique_ptr<TaxesView> view;
};

TEST_F(TaxFigureSheetTest, APeriodCardRowOpensItsFigureWithItsSources) {
  // This call only supplies a loaded view. Its sheet is dismissed so that the next one can come
  // only from the press on the card.
  open({F::vatResult, 1});
  view->sheet()->reject();
  ASSERT_TRUE(closed());
  // Pressing the card's row opens the same sheet.
  TaxPeriodCard* card = view->findChildren<TaxPeriodCard*>().front();
  card->line("VAT of the period")->button()->click();
  TaxFigureSheet* sheet = view->figureSheet();
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->item(), (TaxFigureItem{F::vatResult, 1}));
  EXPECT_EQ(sheet->periodLabel()->text(), "January \u2013 March");
  EXPECT_EQ(sheet->amount()->money(), euros(21000 - 2100));
  EXPECT_EQ(sheet->paymentSection(), nullptr);
  ASSERT_EQ(sheet->sourceRows().size(), 2u);
  EXPECT_EQ(sheet->sourceRows()[0].name->text(), "Fees");
  EXPECT_EQ(sheet->sourceRows()[1].name->text(), "Office");
  EXPECT_EQ(sheet->sourceRows()[1].detail->text(), QString::fromUtf8("Paid €121.00 · VAT 21%"));
  // The source shows a plain 2100, although the result above subtracts it.
  EXPECT_EQ(sheet->sourceRows()[1].amount->money(), euros(2100));
  // Without a navigator the transactions cannot be listed.
  EXPECT_EQ(sheet->transactionsButton(), nullptr);
  sheet->doneButton()->click();
  EXPECT_TRUE(closed());
}

TEST_F(TaxFigureSheetTest, SeeTheTransactionsOpensTheLedgerOnThePeriodsSources) {
  Navigator navigator;
  navigator.setDestination(Destination::taxes);
  TaxFigureSheet* sheet = open({F::vatDeductible, 1}, &navigator);
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->transactionsButton(), nullptr);
  sheet->transactionsButton()->click();
  EXPECT_TRUE(closed());
  EXPECT_EQ(navigator.destination(), Destination::transactions);
  // The filter waits in the navigator for the ledger, and it names only the office category
  // because fees are no source of deductible VAT.
  ASSERT_TRUE(navigator.pendingFilter());
  EXPECT_EQ(navigator.pendingFilter()->dates,
            DateWindow::between(CalendarDate{2026, 1, 1}, CalendarDate{2026, 3, 31}));
  EXPECT_EQ(navigator.pendingFilter()->categoryIDs, std::set<Uuid>{office.id});
}

TEST_F(TaxFigureSheetTest, ThePaymentIsCheckedRecordedAndForgotten) {
  TaxFigureSheet* sheet = open({F::instalment, 1});
  ASSERT_NE(sheet, nullptr);
  ASSERT_NE(sheet->paymentSection(), nullptr);
  // The calculated amount is only a placeholder, so pressing save without typing does not record
  // it: the empty text is refused below.
  EXPECT_EQ(sheet->paidField()->text(), QString());
  EXPECT_EQ(sheet->paidField()->placeholderText(),
            QString::fromStdString(formatted(sheet->amount()->money(), "en_US")));
  EXPECT_EQ(sheet->forgetButton(), nullptr);
  // A negative amount, an empty field, a word and a third decimal place, which euros do not have,
  // all get the same message.
  for (const char* typed : {"-5", "", "abc", "12.345"}) {
    SCOPED_TRACE(typed);
    sheet->paidField()->setText(QString::fromUtf8(typed));
    waitFor(sheet->savePayment());
    EXPECT_EQ(sheet->paymentProblem()->text(), "Type what you paid as an amount.");
    EXPECT_TRUE(sheet->paymentProblem()->isVisibleTo(sheet));
  }
  EXPECT_EQ(view->figureSheet(), sheet);
  EXPECT_EQ(recorded(), std::nullopt);

  // Zero is a valid payment, unlike an empty field.
  sheet->paidField()->setText(QStringLiteral("0"));
  sheet->saveButton()->click();
  ASSERT_TRUE(closed());
  EXPECT_EQ(recorded(), euros(0));

  // The payment is set past the sheet, so a new one has to be opened to show it: 123450 fills the
  // field as 1234.50, without currency sign or grouping.
  ASSERT_TRUE(waitFor(s.store.taxes().setTaxPayment(2026, 1, euros(123450))));
  sheet = open({F::instalment, 1});
  ASSERT_NE(sheet, nullptr);
  EXPECT_EQ(sheet->paidField()->text(), "1234.50");
  EXPECT_EQ(sheet->rowLabels().back().first->text(), "What you paid");
  ASSERT_NE(sheet->forgetButton(), nullptr);
  // Forgetting removes the record instead of writing a zero.
  sheet->forgetButton()->click();
  ASSERT_TRUE(closed());
  EXPECT_EQ(recorded(), std::nullopt);
}

TEST_F(TaxFigureSheetTest, AFailedWriteLeavesTheSheetOpenAsTyped) {
  TaxFigureSheet* sheet = open({F::instalment, 1});
  ASSERT_NE(sheet, nullptr);
  // The triggers come after the saves in SetUp, which would fail otherwise. Together they refuse
  // the write whether it inserts a row in ledgerSetting or updates an existing one.
  s.space.write([](Connection& db) {
    db.exec(
        "CREATE TRIGGER refuse BEFORE INSERT ON ledgerSetting BEGIN SELECT RAISE(FAIL, 'no'); "
        "END");
    db.exec(
        "CREATE TRIGGER refuseAgain BEFORE UPDATE ON ledgerSetting BEGIN SELECT RAISE(FAIL, "
        "'no'); END");
  });
  sheet->paidField()->setText(QStringLiteral("40"));
  waitFor(sheet->savePayment());
  // Lets a queued close run first, so that the sheet is not found open merely because the check
  // came too early.
  QCoreApplication::processEvents();
  EXPECT_EQ(view->figureSheet(), sheet);
  EXPECT_EQ(sheet->paidField()->text(), "40");
  // This text is for input that is no valid amount; a refused write is reported by the store
  // instead.
  EXPECT_FALSE(sheet->paymentProblem()->isVisibleTo(sheet));
  EXPECT_TRUE(s.store.writeFailure());
}

TEST_F(TaxFigureSheetTest, AnInstalmentWithoutRulesForItHasNoRowsAndNoPayment) {
  ASSERT_TRUE(waitFor(s.store.taxes().saveTaxRules(TaxRules(
      TaxRules::Period::quarterly, K::none, 0, std::nullopt, std::nullopt, std::nullopt, 0))));
  TaxFigureSheet* sheet = open({F::instalment, 1});
  ASSERT_NE(sheet, nullptr);
  // The sheet opens all the same, with its rows section visible but empty and no place to enter a
  // payment.
  EXPECT_TRUE(sheet->rowLabels().empty());
  EXPECT_TRUE(sheet->rowsSection()->isVisibleTo(sheet));
  EXPECT_EQ(sheet->paymentSection(), nullptr);
  // A period beyond the year opens nothing.
  view->sheet()->reject();
  ASSERT_TRUE(closed());
  // Quarterly rules give periods 1 to 4, so 9 matches none.
  view->explain({F::income, 9});
  EXPECT_EQ(view->sheet(), nullptr);
}

}  // namespace
}  // namespace tax_figure_sheet_test
}  // namespace coffer
