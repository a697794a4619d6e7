/*
 * Seeds an encrypted ledger with purchases and adjustment lines, runs receiptsFacts over March
 * 2025 and checks the coverage, discount and tax figures it returns. Each test builds its own
 * ReceiptFactSpace and writes its purchases before asking, so no rows are shared between tests.
 * The cases cover a mixed month, a month without movements and a plan that must be refused.
 */
#include "services/assistant/receipts_facts.h"

#include <gtest/gtest.h>

#include "core/assistant/ledger_facts.h"
#include "services/tests/assistant/receipt_fact_space.h"

namespace coffer {
namespace receipts_facts_test {
namespace {

using testing::kEUR;
using testing::ReceiptFactSpace;
using testing::SeedLine;

// The line names no product, and its quantity of 1000 thousandths is one unit. The sign of the
// amount matters: a negative one is counted as a discount, a positive one is tax only if its text
// says so.
SeedLine adjustment(std::string text, std::int64_t minor, std::string currency = "EUR") {
  return SeedLine{.text = std::move(text),
                  .quantityMilli = 1000,
                  .total = minor,
                  .currency = std::move(currency),
                  .kind = "adjustment"};
}

AssistantPlan marchPlan() {
  return testing::factPlan(TransactionFilter::fromThrough({2025, 3, 1}, {2025, 3, 31}),
                           {2025, 4, 2}, 10, StatisticsUniverse::movements);
}

TEST(ReceiptsFacts, CoverageDiscountsAndTax) {
  ReceiptFactSpace space;
  const Uuid milk = space.product("Milk");
  // The lines add up to 1360 against a purchase of 1200; the expected figures come from the lines.
  // Tax takes 210 + 100 = 310 from here.
  space.purchase({2025, 3, 3}, 1200, std::nullopt,
                 {ReceiptFactSpace::bought(milk, 1000, 1000), adjustment("IVA 21%", 210),
                  adjustment("Impuestos", 100), adjustment("I.V.A.", 50)});
  // The two negative lines, 150 + 30, are reported as a positive discount of 180.
  space.purchase(
      {2025, 3, 9}, 800, std::nullopt,
      {ReceiptFactSpace::bought(milk, 1000, 900), adjustment("Taxi", 70),
       adjustment("Descuento", -150), adjustment("Descuento IVA", -30), adjustment("Vat", 0)});
  // This purchase still counts as scanned, although its 40 USD stay out of the tax sum.
  space.purchase({2025, 3, 20}, 500, std::nullopt,
                 {ReceiptFactSpace::bought(milk, 1000, 500), adjustment("TAX", 40, "USD")});
  // Without lines these four raise the movements to 7 but leave the scanned ones at 3.
  for (int day : {4, 5, 6, 7}) space.purchase({2025, 3, day}, 300, std::nullopt);
  // Outside the window.
  space.purchase({2025, 2, 27}, 500, std::nullopt, {adjustment("IVA", 99)});

  const AssistantPlan plan = marchPlan();
  const AssistantAnswer answer = receiptsFacts(space.answerer(), plan);

  const auto& facts = testing::factsOf<AssistantReceipts>(answer);
  EXPECT_EQ(facts.movements, 7);
  EXPECT_EQ(facts.scanned, 3);
  // 3 × 10000 / 7 = 4285.7, truncated.
  EXPECT_EQ(facts.coveredBasisPoints, 4285);
  // Descuento and Descuento IVA; never tax, whatever the text.
  EXPECT_EQ(facts.discounts, Money(180, kEUR));
  EXPECT_EQ(facts.discountLines, 2);
  // IVA 21% and Impuestos; not I.V.A. (i, v, a), Taxi, or Vat of zero.
  EXPECT_EQ(facts.tax, Money(310, kEUR));
  EXPECT_EQ(facts.taxLines, 2);
  // The USD tax line has no rate.
  EXPECT_EQ(answer.unconvertible, CurrencyCodeSet{CurrencyCode("USD")});
  EXPECT_EQ(answer.query, plan.query);
  EXPECT_EQ(answer.whole, (Measured<Money>{Money(0, kEUR), 0}));
}

TEST(ReceiptsFacts, NoMovementsGiveNoCoverage) {
  ReceiptFactSpace space;
  // The tax line sits in January, so a query that ignored the window would show it.
  space.purchase({2025, 1, 3}, 1200, std::nullopt, {adjustment("IVA", 10)});

  const AssistantAnswer answer = receiptsFacts(space.answerer(), marchPlan());

  const auto& facts = testing::factsOf<AssistantReceipts>(answer);
  EXPECT_EQ(facts.movements, 0);
  EXPECT_EQ(facts.scanned, 0);
  // With zero movements there is nothing to divide by, so coverage is absent, not 0.
  EXPECT_EQ(facts.coveredBasisPoints, std::nullopt);
  EXPECT_EQ(facts.tax, Money(0, kEUR));
  EXPECT_EQ(facts.discounts, Money(0, kEUR));
}

TEST(ReceiptsFacts, AQueryTheStatisticsRefuseFails) {
  ReceiptFactSpace space;
  AssistantPlan plan = marchPlan();
  plan.query.universe = StatisticsUniverse::commitments;
  plan.query.dimension = GroupDimension::product;
  // The error has to reach the caller instead of becoming an empty answer.
  EXPECT_THROW(receiptsFacts(space.answerer(), plan), GroupingError);
}

}  // namespace
}  // namespace receipts_facts_test
}  // namespace coffer
