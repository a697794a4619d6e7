/*
 * Checks what happens to a draft's typed amounts when its paying account uses another currency.
 * The rescaling of a single text is tested first, then followCurrency runs on whole drafts, where
 * the total, the split parts and the pending lines move together or not at all. When one of them
 * cannot move exactly, the draft stays as it was and the wanted currency is kept in
 * unfollowedCurrency until a later call clears it.
 */
#include <gtest/gtest.h>

#include "app/drafts/draft_values.h"
#include "core/ledger/ledger_transaction.h"

namespace coffer {
namespace draft_currency_test {
namespace {

const CurrencyCode eur = CurrencyCode::eur();
const CurrencyCode jpy = CurrencyCode::jpy();
const CurrencyCode usd = CurrencyCode::usd();
const CurrencyCode kwd = CurrencyCode::kwd();
constexpr const char* kPointLocale = "en_US";

DraftValues expenseOf(std::string amount) {
  DraftValues d({2026, 3, 15}, eur, Uuid::random());
  d.amountText = std::move(amount);
  return d;
}

// Quantity 1000 is one whole unit, which is why unit price and line total carry the same amount.
ReceiptLineItem pendingLine(std::int64_t minor) {
  return {.id = Uuid::random(),
          .transactionID = Uuid::random(),
          .receiptID = std::nullopt,
          .productID = std::nullopt,
          .categoryID = Uuid::random(),
          .rawText = "BREAD",
          .quantityMilli = 1000,
          .quantityUnit = std::nullopt,
          .unitPrice = Money(minor, eur),
          .lineTotal = Money(minor, eur),
          .kind = ReceiptLineKind::product};
}

TEST(DraftCurrency, AmountTextsMoveExactlyOrNotAtAll) {
  struct Case {
    std::string text;
    CurrencyCode to;
    std::optional<std::string> moved;
  };
  // Starting from EUR with two decimals, 12.50 has no exact JPY form and gives nullopt, while
  // 12.00 becomes 12 and KWD pads to 12.500. Texts that do not read as EUR, such as abc or 1.234,
  // come back unchanged instead of blocking the move.
  const Case cases[] = {
      {"12.50", jpy, std::nullopt}, {"12.00", jpy, "12"},
      {"12.50", kwd, "12.500"},     {"", jpy, ""},
      {"abc", jpy, "abc"},          {"1.234", jpy, "1.234"},
      {"-5.00", usd, "-5.00"},      {"1234.5", usd, "1234.50"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(rescaledAmountText(c.text, eur, c.to, kPointLocale), c.moved) << c.text;
}

TEST(DraftCurrency, FollowingMovesEveryAmountAndTakesTheCurrency) {
  DraftValues d = expenseOf("12.00");
  d.isSplit = true;
  // 15.00 less 3.00 gives the total of 12.00, so the split adds up before and after the move.
  d.parts = {{Uuid::random(), std::nullopt, Uuid::random(), "15.00"},
             {Uuid::random(), std::nullopt, Uuid::random(), "-3.00"},
             {Uuid::random(), std::nullopt, std::nullopt, ""}};
  const std::vector<DraftPart> before = d.parts;
  d.pending.lines = {pendingLine(1200)};
  d.followCurrency(jpy, kPointLocale);

  EXPECT_EQ(d.currency, jpy);
  EXPECT_EQ(d.unfollowedCurrency, std::nullopt);
  EXPECT_EQ(d.amountText, "12");
  ASSERT_EQ(d.parts.size(), 3U);
  EXPECT_EQ(d.parts[0].amountText, "15");
  // A refund line inside the split stays a refund.
  EXPECT_EQ(d.parts[1].amountText, "-3");
  EXPECT_EQ(d.parts[2].amountText, "");
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(d.parts[i].id, before[i].id);
    EXPECT_EQ(d.parts[i].categoryID, before[i].categoryID);
  }
  // 1200 EUR minor units are 12.00, which is 12 minor units in JPY because the yen has no
  // decimals.
  EXPECT_EQ(d.pending.lines[0].lineTotal, Money(12, jpy));
  EXPECT_EQ(d.parts[1].amountText.front(), '-');
  EXPECT_LT(d.transactionParts(*d.parsedAmount())[1].amount.minorUnits, 0);
}

TEST(DraftCurrency, AnAmountThatCannotMoveLeavesEverythingAndRecordsTheCurrency) {
  struct Case {
    std::string amount;
    std::string partText;
    std::int64_t pendingMinor;
  };
  // Each row has exactly one value with a fraction that JPY cannot hold: the total, a part, or a
  // pending line of 9.99. The draft is not split here, so even a part text outside an active split
  // stops the move.
  const Case cases[] = {{"12.50", "", 0}, {"12.00", "0.50", 0}, {"12.00", "", 999}};
  for (const Case& c : cases) {
    DraftValues d = expenseOf(c.amount);
    d.parts[0].amountText = c.partText;
    if (c.pendingMinor) d.pending.lines = {pendingLine(c.pendingMinor)};
    const DraftValues before = d;
    d.followCurrency(jpy, kPointLocale);
    EXPECT_EQ(d.unfollowedCurrency, jpy);
    EXPECT_EQ(d.currency, eur);
    EXPECT_EQ(d.amountText, before.amountText);
    EXPECT_EQ(d.parts, before.parts);
    EXPECT_EQ(d.pending, before.pending);

    // Back on an account in the draft's own currency, nothing is left over.
    d.followCurrency(eur, kPointLocale);
    EXPECT_EQ(d.unfollowedCurrency, std::nullopt);
  }
}

TEST(DraftCurrency, EmptyAmountsNeverHoldTheDraftBack) {
  DraftValues d = expenseOf("");
  d.followCurrency(jpy, kPointLocale);
  EXPECT_EQ(d.currency, jpy);
  EXPECT_EQ(d.amountText, "");
}

TEST(DraftCurrency, AnEditedDraftNeverFollows) {
  const Uuid account = Uuid::random();
  const LedgerTransaction saved = LedgerTransaction::expense(
      Uuid::random(), {2026, 3, 1}, account, Uuid::random(), Money(1250, eur), std::nullopt,
      std::nullopt, TransactionStatus::cleared);
  DraftValues d = editingDraftValues(saved, std::nullopt, eur, kPointLocale, '.');
  // 12.50 would fit USD exactly, so the unchanged currency comes from the draft being an edit, not
  // from a rounding problem.
  d.followCurrency(usd, kPointLocale);
  EXPECT_EQ(d.currency, eur);
  EXPECT_EQ(d.unfollowedCurrency, std::nullopt);
  EXPECT_EQ(d.amountText, "12.50");
}

}  // namespace
}  // namespace draft_currency_test
}  // namespace coffer
