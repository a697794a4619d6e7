/*
 * Checks the ledger-wide counts, first date and exchange rate that ledgerFacts returns, on an
 * empty ledger and on a seeded one. The seeded ledger mixes rows that count with rows that must
 * not, such as a trashed purchase, a deleted product and an adjustment line. The last argument
 * names the currency whose rate is wanted, and without it no rate is looked up.
 */
#include "services/assistant/ledger_facts.h"

#include <gtest/gtest.h>

#include "core/assistant/ledger_facts.h"
#include "db/repositories/sql_fx_repository.h"
#include "services/tests/assistant/receipt_fact_space.h"

namespace coffer {
namespace ledger_facts_test {
namespace {

using testing::kEUR;
using testing::kUSD;
using testing::ReceiptFactSpace;
using testing::SeedLine;

AssistantPlan allTimePlan() {
  return testing::factPlan(TransactionFilter{}, {2025, 4, 2}, 10, StatisticsUniverse::movements);
}

TEST(LedgerFacts, EmptyLedger) {
  ReceiptFactSpace space;
  // A rate asked in the query's own currency is no rate and no error.
  const AssistantAnswer answer = ledgerFacts(space.answerer(), allTimePlan(), kEUR);
  // Comparing the whole struct also proves that the fields not named here keep their defaults.
  EXPECT_EQ(testing::factsOf<AssistantLedgerFacts>(answer), AssistantLedgerFacts{.rateFor = kEUR});
  EXPECT_EQ(answer.whole, (Measured<Money>{Money(0, kEUR), 0}));
}

TEST(LedgerFacts, CountsLiveMovementsProductsAndLines) {
  ReceiptFactSpace space;
  const Uuid milk = space.product("Milk");
  const Uuid gone = space.product("Gone");
  // Marks the product as deleted but leaves its row, so the product count must skip it: 1, not 2.
  space.write([&](Connection& db) {
    db.prepare("UPDATE product SET deletedAt = updatedAt WHERE id = ?")
        .bind(1, gone.uuidString())
        .run();
  });
  const SeedLine unlinked{.text = "BREAD", .quantityMilli = 1000, .total = 150};
  // Has no product either, yet must not count as unlinked: the purchase below gives 2 such lines,
  // not 3.
  const SeedLine adjustment{
      .text = "DTO", .quantityMilli = 1000, .total = -50, .kind = "adjustment"};
  // The earliest movement is in the trash, with an unlinked line.
  space.purchase({2024, 12, 1}, 400, std::nullopt, {unlinked}, /*trashed=*/true);
  space.purchase({2025, 1, 15}, 900, std::nullopt,
                 {ReceiptFactSpace::bought(milk, 1000, 300), unlinked, unlinked, adjustment});
  // A single entry on the account with no category side, which makes this the one uncategorized
  // movement.
  LedgerTransaction fee;
  fee.id = Uuid::random();
  fee.date = {2025, 2, 1};
  fee.entries = {testing::makeEntry(space.account.id, -500, "EUR")};
  space.write([&](Connection& db) { testing::seedTransaction(db, fee); });
  SqlFXRepository(space.database).save(FXRate(Uuid::random(), kEUR, kUSD, 108, 2, {2025, 3, 1}));

  const AssistantAnswer answer = ledgerFacts(space.answerer(), allTimePlan(), std::nullopt);
  const auto& facts = testing::factsOf<AssistantLedgerFacts>(answer);
  // The trashed purchase would make this 1 December 2024 if it were read.
  EXPECT_EQ(facts.firstDate, (CalendarDate{2025, 1, 15}));
  EXPECT_EQ(facts.movements, 2);
  EXPECT_EQ(facts.products, 1);
  EXPECT_EQ(facts.uncategorized, 1);
  EXPECT_EQ(facts.unlinkedLines, 2);
  // Not asked for, so not read.
  EXPECT_EQ(facts.rate, std::nullopt);

  // Stored as EUR to USD, found when asked from USD into the query's EUR.
  const auto rate =
      testing::factsOf<AssistantLedgerFacts>(ledgerFacts(space.answerer(), allTimePlan(), kUSD))
          .rate;
  ASSERT_TRUE(rate.has_value());
  // The rate comes back as stored, not inverted, so a reader must check which side is the base.
  EXPECT_EQ(rate->base, kEUR);
  EXPECT_EQ(rate->quote, kUSD);
  EXPECT_EQ(rate->rateMinor, 108);
  // With no GBP rate stored the field is simply absent; nothing is thrown.
  EXPECT_FALSE(testing::factsOf<AssistantLedgerFacts>(
                   ledgerFacts(space.answerer(), allTimePlan(), CurrencyCode("GBP")))
                   .rate.has_value());
}

}  // namespace
}  // namespace ledger_facts_test
}  // namespace coffer
