/*
 * Tests the figures derived from period and month records, the classification of a transaction
 * into flows, and the identities of report rows. Figures are computed from income and expense on
 * demand, and results that leave int64 throw MoneyError instead of wrapping. Classification looks
 * at the category-side entries, their signs and the kind each category has in a lookup map, and
 * yields a set, because one transaction can show several flows.
 */
#include "core/ledger/ledger_flow.h"

#include <gtest/gtest.h>

namespace coffer {
namespace ledger_flow_test {
namespace {

Money eur(std::int64_t minor) { return Money(minor, CurrencyCode::eur()); }

// The default of 30 days serves the tests in which the day count plays no part.
PeriodSummary summary(std::int64_t income, std::int64_t expense, std::int64_t days = 30) {
  return {eur(income), eur(expense), days};
}

TEST(PeriodSummary, DerivedFigures) {
  struct Case {
    std::int64_t income, expense;
    bool isEmpty;
    std::optional<std::int64_t> savingsRate;
    std::int64_t net;
  };
  // The rate is net over income in basis points: 1000 and 750 give 250 × 10000 / 1000 = 2500. It
  // is absent when income is zero or negative, while net is still reported. A negative expense
  // raises both, so 1000 and -200 give a net of 1200 and a rate of 12000.
  const Case cases[] = {
      {0, 0, true, std::nullopt, 0},
      {1000, 750, false, 2500, 250},
      {3, 2, false, 3333, 1},
      {3, 4, false, -3333, -1},
      {-500, 0, false, std::nullopt, -500},
      {0, 200, false, std::nullopt, -200},
      {1000, -200, false, 12000, 1200},
      {INT64_MAX, INT64_MAX, false, 0, 0},
  };
  for (const Case& c : cases) {
    PeriodSummary s = summary(c.income, c.expense);
    EXPECT_EQ(s.isEmpty(), c.isEmpty) << c.income << " " << c.expense;
    EXPECT_EQ(s.savingsRateBasisPoints(), c.savingsRate) << c.income << " " << c.expense;
    EXPECT_EQ(s.net(), eur(c.net)) << c.income << " " << c.expense;
  }
  // Net takes the currency of income; the currencies are not compared.
  EXPECT_EQ((PeriodSummary{Money(10, CurrencyCode::usd()), eur(4), 1}).net(),
            Money(6, CurrencyCode::usd()));
  EXPECT_EQ((MonthFlow{{2024, 3}, eur(1000), eur(1250)}).net(), eur(-250));
}

TEST(PeriodSummary, FiguresBeyondInt64AreRefused) {
  EXPECT_THROW((void)summary(INT64_MAX, -1).net(), MoneyError);
  EXPECT_THROW((void)summary(INT64_MIN, 1).net(), MoneyError);
  EXPECT_THROW((void)(MonthFlow{{2024, 3}, eur(INT64_MAX), eur(-1)}).net(), MoneyError);
  // (1 + 2^63 − 1) × 10000 basis points does not fit.
  EXPECT_THROW((void)summary(1, -INT64_MAX).savingsRateBasisPoints(), MoneyError);
  // The difference here is 2^64 − 1, too large for an int64 net, yet the rate of about 20000 fits.
  // The intermediate steps must therefore be wider than int64.
  EXPECT_EQ(summary(INT64_MAX, INT64_MIN).savingsRateBasisPoints(), 20000);
}

TEST(PeriodSummary, DailyExpenseRoundsHalfToEven) {
  // 1000 / 7 is 142.86 and goes to 143; the ties 2.5, 3.5 and -3.5 go to 2, 4 and -4.
  EXPECT_EQ(summary(0, 1000, 7).dailyExpense(), eur(143));
  EXPECT_EQ(summary(0, 5, 2).dailyExpense(), eur(2));
  EXPECT_EQ(summary(0, 7, 2).dailyExpense(), eur(4));
  EXPECT_EQ(summary(0, -7, 2).dailyExpense(), eur(-4));
  try {
    (void)summary(0, 1000, 0).dailyExpense();
    FAIL() << "expected amountOutOfBounds";
  } catch (const MoneyError& e) {
    // A period of zero days is reported as a MoneyError and not as a zero expense.
    EXPECT_TRUE(e.is<MoneyError::AmountOutOfBounds>());
  }
}

TEST(LedgerFlow, TextsAndOrder) {
  std::vector<std::string> texts;
  for (LedgerFlow flow : ledgerFlowAllCases) {
    texts.emplace_back(toText(flow));
    EXPECT_EQ(ledgerFlowFromText(toText(flow)), flow);
  }
  EXPECT_EQ(texts,
            (std::vector<std::string>{"income", "expense", "refund", "transfer", "valuation"}));
  EXPECT_EQ(ledgerFlowFromText("Income"), std::nullopt);
  EXPECT_EQ(ledgerFlowFromText(""), std::nullopt);

  EXPECT_EQ(toText(refundDatingAllCases[0]), "purchase");
  EXPECT_EQ(toText(refundDatingAllCases[1]), "movement");
  EXPECT_EQ(refundDatingFromText("movement"), RefundDating::movement);
  EXPECT_EQ(refundDatingFromText("Purchase"), std::nullopt);
}

TEST(LedgerFlow, ClassifiesByCategorySideEntries) {
  const Uuid account = Uuid::random();
  const Uuid food = Uuid::random(), salary = Uuid::random(), gains = Uuid::random(),
             unknown = Uuid::random();
  const CategoryKinds kinds = {{food, CategoryKind::expense},
                               {salary, CategoryKind::income},
                               {gains, CategoryKind::valuation}};
  // Builds a transaction on one account from pairs of category and amount. A pair without a
  // category becomes the account side.
  auto with = [&](std::vector<std::pair<std::optional<Uuid>, std::int64_t>> entries) {
    LedgerTransaction t;
    for (auto& [category, amount] : entries)
      t.entries.push_back({Uuid::random(), account, category, eur(amount)});
    return ledgerFlows(t, kinds);
  };
  using F = LedgerFlow;
  EXPECT_EQ(with({{std::nullopt, -500}, {food, 500}}), std::set<F>{F::expense});
  // Zero on an expense category still counts as an expense; a refund needs a negative amount.
  EXPECT_EQ(with({{std::nullopt, 0}, {food, 0}}), std::set<F>{F::expense});
  EXPECT_EQ(with({{std::nullopt, 500}, {food, -500}}), std::set<F>{F::refund});
  EXPECT_EQ(with({{std::nullopt, 500}, {salary, -500}}), std::set<F>{F::income});
  EXPECT_EQ(with({{std::nullopt, 500}, {gains, -500}}), std::set<F>{F::valuation});
  // No entry has a category, which is what makes this a transfer.
  EXPECT_EQ(with({{std::nullopt, -500}, {std::nullopt, 500}}), std::set<F>{F::transfer});
  EXPECT_EQ(with({{std::nullopt, 200}, {salary, -500}, {food, 300}}),
            (std::set<F>{F::income, F::expense}));
  // A category of unknown kind is still a category: no transfer, no flow.
  EXPECT_EQ(with({{std::nullopt, -500}, {unknown, 500}}), std::set<F>{});
}

TEST(ReportRecords, Identities) {
  // Without a payee the identity is the empty text, so such spending shares one row key.
  EXPECT_EQ((MerchantSpend{std::nullopt, "", eur(100), 3}).id(), "");
  const Uuid payee = *Uuid::parse("6f9619ff-8b86-d011-b42d-00cf4fc964ff");
  EXPECT_EQ((MerchantSpend{payee, "Bakery", eur(100), 3}).id(),
            "6F9619FF-8B86-D011-B42D-00CF4FC964FF");
  EXPECT_EQ((DaySpend{{2024, 3, 5}, eur(1)}).id(), "2024-03-05");
  EXPECT_EQ((MonthFlow{{2024, 3}, eur(1), eur(2)}).id(), "2024-03");
  EXPECT_EQ((NetWorthPoint{{2024, 3}, eur(1), {}}).id(), "2024-03");
  // The last field lists currencies; a point is complete when that list is empty.
  EXPECT_TRUE((NetWorthPoint{{2024, 3}, eur(1), {}}).isComplete());
  EXPECT_FALSE((NetWorthPoint{{2024, 3}, eur(1), {CurrencyCode::jpy()}}).isComplete());
  EXPECT_EQ((CategorySpend{payee, "Food", 2, eur(5)}).id(), payee);
  EXPECT_EQ((ProductSummary{payee, 2, {2024, 3, 5}, eur(5), 1000}).id(), payee);
}

}  // namespace
}  // namespace ledger_flow_test
}  // namespace coffer
