/*
 * Checks the facts computed from ledger amounts: net flow and savings rate, the projected balance,
 * receipt coverage, and the flat alert built from each kind of ledger alert. Amounts are in minor
 * units and rates in basis points, where 10000 is the whole. A rate whose base is zero is absent,
 * not zero.
 */
#include "core/assistant/ledger_facts.h"

#include <gtest/gtest.h>

#include <functional>

namespace coffer {
namespace ledger_facts_test {
namespace {

const CurrencyCode kEur("EUR");
Money eur(std::int64_t minor) { return {minor, kEur}; }

// Fixed ids let the identity strings below be written out as literals. The texts must parse,
// because the result is dereferenced without a check.
const Uuid kTx = *Uuid::parse("00000000-0000-0000-0000-00000000000A");
const Uuid kEarlier = *Uuid::parse("00000000-0000-0000-0000-000000000009");
const Uuid kPayee = *Uuid::parse("00000000-0000-0000-0000-0000000000BB");
const Uuid kCategory = *Uuid::parse("00000000-0000-0000-0000-0000000000CC");

TEST(LedgerFacts, FlowNetAndSavingsRate) {
  struct Case {
    std::int64_t income, expense, net;
    std::optional<std::int64_t> rate;
  };
  // The rate is net over income: 50000 / 200000 is 2500 basis points, and overspending gives a
  // negative rate, -50000 / 100000 being -5000. With no income there is nothing to divide by.
  for (const Case& c : {Case{200000, 150000, 50000, 2500}, Case{0, 150000, -150000, std::nullopt},
                        Case{100000, 150000, -50000, -5000}}) {
    AssistantFlow flow = AssistantFlow::of({eur(c.income), eur(c.expense), 30}, {}, {});
    EXPECT_EQ(flow.net, eur(c.net)) << c.income;
    EXPECT_EQ(flow.savingsRateBasisPoints, c.rate) << c.income;
    EXPECT_EQ(flow.days, 30);
  }
}

TEST(LedgerFacts, ProjectionLeavesPaceApart) {
  // The result is 100000 - 30000 + 10000 = 80000. The fourth amount, 99999, is there to show that
  // it does not enter the sum.
  AssistantProjection p = AssistantProjection::make(eur(100000), eur(30000), eur(10000), eur(99999),
                                                    {2025, 6, 30}, 3, std::nullopt, true);
  EXPECT_EQ(p.projected, eur(80000));
  // Amounts in different currencies must throw rather than be added up.
  EXPECT_THROW(
      (void)AssistantProjection::make(eur(100000), Money(30000, CurrencyCode("USD")), eur(0),
                                      std::nullopt, {2025, 6, 30}, 0, std::nullopt, false),
      MoneyError);
}

TEST(LedgerFacts, AlertsRestateLedgerAlerts) {
  AssistantAlert duplicate = AssistantAlert::of(
      LedgerAlert::duplicate({kPayee, kPayee, eur(500), kEarlier, {2025, 6, 1}, kTx, {2025, 6, 2}}),
      "Cafe");
  EXPECT_EQ(duplicate.kind, AssistantAlertKind::duplicate);
  // Of the two transactions the alert points to the later one, and its date follows the same
  // choice.
  EXPECT_EQ(duplicate.transactionID, kTx);
  EXPECT_EQ(duplicate.reference, std::nullopt);
  EXPECT_EQ(duplicate.identity(), "duplicate|2025-06-02|00000000-0000-0000-0000-00000000000A");

  AssistantAlert unusual = AssistantAlert::of(
      LedgerAlert::unusual({kTx, kPayee, {2025, 6, 2}, eur(9000), {eur(1100), 6}}), std::nullopt);
  EXPECT_EQ(unusual.amount, eur(9000));
  EXPECT_EQ(unusual.reference, eur(1100));
  EXPECT_EQ(unusual.referenceN, 6);
  EXPECT_EQ(unusual.identity(), "unusual|2025-06-02|00000000-0000-0000-0000-00000000000A");

  // A price rise has no transaction, so the payee id takes that place in the identity. The new
  // price is the amount and the old one the reference.
  AssistantAlert rise = AssistantAlert::of(
      LedgerAlert::priceRise({kPayee, eur(1199), eur(1299), {2025, 6, 5}}), "Stream");
  EXPECT_EQ(rise.amount, eur(1299));
  EXPECT_EQ(rise.reference, eur(1199));
  EXPECT_EQ(rise.transactionID, std::nullopt);
  EXPECT_EQ(rise.identity(), "priceRise|2025-06-05|00000000-0000-0000-0000-0000000000BB");

  // The limit data names only a month, so the day in the identity comes from the separate date
  // argument. With no payee or transaction, the category id identifies the alert.
  AssistantAlert limit = AssistantAlert::of(
      LedgerAlert::limit(
          {kCategory, {2025, 6}, LimitPace::State::willExceed, eur(30000), eur(12000), eur(36000)},
          {2025, 6, 10}),
      "Food");
  EXPECT_EQ(limit.amount, eur(12000));
  EXPECT_EQ(limit.reference, eur(30000));
  EXPECT_EQ(limit.projected, eur(36000));
  EXPECT_EQ(limit.payeeID, std::nullopt);
  EXPECT_EQ(limit.identity(), "limit|2025-06-10|00000000-0000-0000-0000-0000000000CC");

  AssistantAlert bare = limit;
  bare.categoryID.reset();
  // The separator stays even when no id is left to follow it.
  EXPECT_EQ(bare.identity(), "limit|2025-06-10|");
  // The name counts for equality and hash but not for identity, so a renamed payee still refers to
  // the same alert.
  AssistantAlert renamed = unusual;
  renamed.name = "Other";
  EXPECT_EQ(renamed.identity(), unusual.identity());
  EXPECT_NE(renamed, unusual);
  EXPECT_NE(std::hash<AssistantAlert>{}(renamed), std::hash<AssistantAlert>{}(unusual));
}

TEST(LedgerFacts, TextsAndCoverage) {
  for (auto verdict : assistantUsualVerdictAllCases)
    EXPECT_EQ(assistantUsualVerdictFromText(toText(verdict)), verdict);
  EXPECT_EQ(toText(AssistantUsual::Verdict::notEnough), "notEnough");
  EXPECT_EQ(assistantUsualVerdictFromText("Far"), std::nullopt);

  // One of three is 3333.33 basis points, cut to a whole number. Zero of zero has no coverage.
  EXPECT_EQ(AssistantReceipts::coverage(1, 3), 3333);
  EXPECT_EQ(AssistantReceipts::coverage(0, 0), std::nullopt);
  EXPECT_EQ(AssistantReceipts::coverage(5, 5), 10000);
}

}  // namespace
}  // namespace ledger_facts_test
}  // namespace coffer
