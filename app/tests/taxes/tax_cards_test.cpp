/*
 * Builds small tax years by hand, with no store or database, and checks the cards drawn from them:
 * which lines appear, in what order, and with what titles, amounts and signs. The helpers make
 * periods and instalments, year() joins them under one kind of instalment rule, and a test hands
 * the result to a period or year card and reads its labels back. Card texts follow the language
 * and locale, so each test that builds a card opens an InterfaceScope first. Amounts are in minor
 * units: 21000 is €210.00.
 */
#include "app/taxes/tax_cards.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QTest>
#include <limits>
#include <unordered_set>

#include "app/kit/amount_text.h"
#include "app/kit/kit_label.h"
#include "core/taxes/tax_texts.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace tax_cards_test {
namespace {

using testing::InterfaceScope;

Money euros(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// Only the kind of instalment varies. The cards head a period by its own first and last month, so
// a test can use a half-year or a whole year under these quarterly rules.
TaxRules rulesWith(TaxRules::Instalment instalment) {
  return TaxRules(TaxRules::Period::quarterly, instalment, 2000, std::nullopt, std::nullopt,
                  std::nullopt, 1);
}

// The totals are fixed whatever the months, and the per-rate lists start empty. A test that adds
// rate lines has to choose them against these totals: 6300 + 2100 makes up the whole vatDeductible
// of 8400, while 6300 alone is only a part of it.
TaxYear::Period period(std::int64_t number, std::int64_t first, std::int64_t last) {
  return TaxYear::Period{.number = number,
                         .firstMonth = first,
                         .lastMonth = last,
                         .charged = {},
                         .deductible = {},
                         .contributions = {},
                         .incomeBase = euros(100000),
                         .vatCharged = euros(21000),
                         .withheld = euros(15000),
                         .expenseBase = euros(40000),
                         .vatDeductible = euros(8400)};
}

// The steps that would lead to the amount stay zero, as these tests look only at the amount, the
// deduction and the recorded payment.
TaxYear::Instalment instalment(std::int64_t amount, std::int64_t deduction,
                               std::optional<std::int64_t> recorded) {
  return TaxYear::Instalment{
      .base = euros(0),
      .deduction = euros(deduction),
      .rate = 2000,
      .due = euros(0),
      .withheld = euros(0),
      .paidBefore = euros(0),
      .amount = euros(amount),
      .recorded = recorded ? std::optional<Money>(euros(*recorded)) : std::nullopt};
}

TaxYear year(TaxRules::Instalment kind, std::vector<TaxYear::Period> periods,
             std::vector<TaxYear::Instalment> instalments) {
  return TaxYear{.year = 2026,
                 .currency = CurrencyCode::eur(),
                 .rules = rulesWith(kind),
                 .periods = std::move(periods),
                 .instalments = std::move(instalments),
                 .otherCurrencies = {}};
}

std::vector<std::string> titles(const std::vector<TaxLine*>& lines) {
  std::vector<std::string> out;
  for (const TaxLine* line : lines) out.push_back(line->titleLabel()->text().toStdString());
  return out;
}

TEST(TaxFigures, ItemsAreNamedByFigureAndPeriod) {
  EXPECT_EQ((TaxFigureItem{TaxFigure::vatResult, 3}.id()), "vatResult-3");
  // Seven figures in two periods must stay fourteen entries. If equality ignored the figure or the
  // period, the set would merge some of them and end up smaller.
  std::unordered_set<TaxFigureItem> items;
  for (TaxFigure figure : kTaxFigures) {
    items.insert({figure, 1});
    items.insert({figure, 2});
  }
  EXPECT_EQ(items.size(), 14u);
  EXPECT_EQ(taxFigureTitle(TaxFigure::instalment), "Payment on account");
}

TEST(TaxPeriodCards, LinesFollowTheRulesAndTheInstalment) {
  InterfaceScope scope("en_US", AppLanguage::english);
  TaxYear::Period first = period(1, 1, 3);
  // One charged rate accounts for the whole 21000 of the period, while the deductible VAT is split
  // over two rates. This gives both looks of a rate row: without its own VAT and with it.
  first.charged = {{2100, euros(100000), euros(21000)}};
  first.deductible = {{2100, euros(30000), euros(6300)}, {1000, euros(21000), euros(2100)}};
  // A deduction of one minor unit is enough to bring out the flat deduction line.
  const TaxYear paying =
      year(TaxRules::Instalment::netSoFar, {first}, {instalment(1200, 1, std::nullopt)});

  std::vector<TaxFigure> explained;
  TaxPeriodCard card(first, paying.instalments[0], paying, false,
                     [&](TaxFigure f) { explained.push_back(f); });
  EXPECT_EQ(card.heading()->text(), "January \u2013 March");
  EXPECT_EQ(titles(card.lines()),
            (std::vector<std::string>{"VAT charged", "VAT deductible", "VAT of the period",
                                      "Income before VAT", "Deductible expenses", "Withheld",
                                      "Flat deduction, year so far", "Payment on account"}));
  ASSERT_EQ(card.chargedRows().size(), 1u);
  ASSERT_EQ(card.deductibleRows().size(), 2u);
  // Rates are held in hundredths of a percent and bases in minor units, so 1000 and 21000 read as
  // 10% of €210.00.
  EXPECT_EQ(card.deductibleRows()[1]->label()->text(), "10% of €210.00");
  // A sole rate would repeat its line's VAT: it shows its rate and base only.
  EXPECT_EQ(card.chargedRows()[0]->amount(), nullptr);
  EXPECT_EQ(card.chargedRows()[0]->label()->text(), "21% of €1,000.00");
  EXPECT_EQ(card.deductibleRows()[0]->amount()->money(), euros(6300));
  EXPECT_EQ(card.deductibleRows()[1]->amount()->money(), euros(2100));
  EXPECT_EQ(card.line("VAT of the period")->amount()->money(), euros(21000 - 8400));
  EXPECT_EQ(card.line("Payment on account")->amount()->money(), euros(1200));

  // Every line opens its own figure once; the VAT rate rows open nothing.
  for (TaxLine* line : card.lines()) {
    ASSERT_TRUE(line->opens());
    EXPECT_NE(line->chevron(), nullptr);
    line->button()->click();
  }
  // Eight lines but seven figures: the flat deduction and the payment on account both open the
  // instalment, so it comes twice at the end.
  EXPECT_EQ(explained, (std::vector<TaxFigure>{TaxFigure::vatCharged, TaxFigure::vatDeductible,
                                               TaxFigure::vatResult, TaxFigure::income,
                                               TaxFigure::expenses, TaxFigure::withheld,
                                               TaxFigure::instalment, TaxFigure::instalment}));
  QTest::mouseClick(card.chargedRows()[0], Qt::LeftButton);
  EXPECT_EQ(explained.size(), 8u);

  // A sole rate that is not all of its line keeps its own VAT.
  TaxYear::Period partial = first;
  // This is 6300 of the line's 8400, so a row without its VAT would drop a figure that the line
  // does not show.
  partial.deductible = {{2100, euros(30000), euros(6300)}};
  TaxPeriodCard part(partial, paying.instalments[0], paying, false, {});
  ASSERT_EQ(part.deductibleRows().size(), 1u);
  ASSERT_NE(part.deductibleRows()[0]->amount(), nullptr);
  EXPECT_EQ(part.deductibleRows()[0]->amount()->money(), euros(6300));

  // Drawn taller than it needs (beside a longer card), its lines keep their
  // spacing at the top.
  part.resize(400, part.sizeHint().height());
  part.show();
  // Positions mean something only once the widget is shown and its pending layout events have run,
  // so events are processed before each measurement.
  QApplication::processEvents();
  const auto gap = [&] {
    return part.line("VAT deductible")->geometry().top() -
           part.line("VAT charged")->geometry().bottom();
  };
  // The natural gap is taken first. It would grow with the 200 extra pixels if the layout shared
  // spare height out between the lines.
  const int natural = gap();
  part.resize(400, part.sizeHint().height() + 200);
  QApplication::processEvents();
  EXPECT_EQ(gap(), natural);

  // A recorded payment shows as paid; no deduction hides its line.
  const TaxYear recorded =
      year(TaxRules::Instalment::netSoFar, {first}, {instalment(1200, 0, 900)});
  // The recorded 900 takes the place of the calculated 1200 and the title changes with it. line()
  // gives null for a title that the card does not have.
  TaxPeriodCard paid(first, recorded.instalments[0], recorded, false, {});
  EXPECT_EQ(paid.line("Flat deduction, year so far"), nullptr);
  EXPECT_EQ(paid.line("Payment on account"), nullptr);
  EXPECT_EQ(paid.line("Payment on account, paid")->amount()->money(), euros(900));

  // Without an instalment there is no payment line, and no VAT lines no rows.
  TaxYear::Period bare = period(1, 5, 5);
  bare.vatCharged = euros(100);
  bare.vatDeductible = euros(350);
  // Although 500 is recorded here, rules of kind none must bring up neither payment line.
  const TaxYear none = year(TaxRules::Instalment::none, {bare}, {instalment(0, 0, 500)});
  TaxPeriodCard plain(bare, none.instalments[0], none, false, {});
  EXPECT_EQ(plain.heading()->text(), "May");
  EXPECT_EQ(plain.line("Payment on account"), nullptr);
  EXPECT_EQ(plain.line("Payment on account, paid"), nullptr);
  EXPECT_TRUE(plain.chargedRows().empty());
  EXPECT_TRUE(plain.deductibleRows().empty());
  // A VAT of the period beyond the range of minor units is refused, not wrapped.
  TaxYear::Period huge = bare;
  huge.vatCharged = euros(std::numeric_limits<std::int64_t>::max());
  // Taking away -1 adds one to the largest 64-bit value, which no longer fits.
  huge.vatDeductible = euros(-1);
  EXPECT_THROW(TaxPeriodCard(huge, none.instalments[0], none, false, {}), MoneyError);

  // More deductible than charged: negative, and never a plus sign.
  EXPECT_EQ(plain.line("VAT of the period")->amount()->money(), euros(-250));
  for (TaxLine* line : plain.lines()) EXPECT_FALSE(line->amount()->text().contains('+'));
}

TEST(TaxPeriodCards, HeadingsAndHiddenAmountsFollowTheInterface) {
  InterfaceScope scope("es_ES", AppLanguage::spanish);
  TaxYear::Period whole = period(1, 1, 12);
  whole.charged = {{2100, euros(100000), euros(21000)}};
  const TaxYear y = year(TaxRules::Instalment::none, {whole}, {instalment(0, 0, std::nullopt)});
  // Passing true hides amounts. The rate is not an amount and stays readable, while the base of
  // 100000 turns into dots.
  TaxPeriodCard card(whole, y.instalments[0], y, true, {});
  EXPECT_EQ(card.heading()->text(), "Enero \u2013 Diciembre");
  const QString row = card.chargedRows()[0]->label()->text();
  // The Spanish text has a no-break space before the percent sign, so a plain space would not
  // match here.
  EXPECT_TRUE(row.startsWith("21\u00A0% de ")) << row.toStdString();
  EXPECT_TRUE(row.contains(QString::fromUtf8("••••"))) << row.toStdString();
  EXPECT_FALSE(row.contains("1000")) << row.toStdString();
  // Months past December wrap round, so 13 is January again.
  EXPECT_EQ(monthTitle(13, 2024), "Enero");
}

TEST(TaxYearCards, TotalsAndSignsOfTheYear) {
  InterfaceScope scope("en_US", AppLanguage::english);
  const TaxYear paying = year(TaxRules::Instalment::netSoFar, {period(1, 1, 6), period(2, 7, 12)},
                              {instalment(1000, 0, 700), instalment(2000, 350, std::nullopt)});
  const TaxSummary summary{paying, euros(5000), euros(1200), {}};
  TaxYearCard card(summary, paying);
  EXPECT_EQ(card.heading()->text(), "The year");
  EXPECT_EQ(titles(card.lines()),
            (std::vector<std::string>{"Income before VAT", "Deductible expenses", "Net income",
                                      "Flat deduction", "VAT charged", "VAT deductible", "Withheld",
                                      "Payments on account", "Gains from investment sales",
                                      "Dividends"}));
  // Each period brings 100000 of income and 40000 of expenses: 200000 - 80000 = 120000.
  EXPECT_EQ(card.line("Net income")->amount()->money(), euros(120000));
  // The recorded 700 replaces the calculated 1000 of the first instalment; the second has nothing
  // recorded and counts with its calculated 2000.
  EXPECT_EQ(card.line("Payments on account")->amount()->money(), euros(700 + 2000));
  EXPECT_EQ(card.line("Flat deduction")->amount()->money(), euros(350));
  for (TaxLine* line : card.lines()) {
    EXPECT_FALSE(line->opens());
    const bool plus = line->amount()->text().contains('+');
    const std::string title = line->titleLabel()->text().toStdString();
    // Comparing for equality checks both directions: these two titles must carry a plus sign, and
    // every other line must not.
    EXPECT_EQ(plus, title == "Net income" || title == "Gains from investment sales") << title;
  }

  // The list of instalments is empty here, so the card must also cope with having none to add up.
  const TaxYear none = year(TaxRules::Instalment::none, {period(1, 1, 12)}, {});
  TaxYearCard bare({none, euros(0), euros(0), {}}, none);
  EXPECT_EQ(bare.line("Flat deduction"), nullptr);
  EXPECT_EQ(bare.line("Payments on account"), nullptr);
}

}  // namespace
}  // namespace tax_cards_test
}  // namespace coffer
