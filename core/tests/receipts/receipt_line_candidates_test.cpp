#include "core/receipts/receipt_line_candidates.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "core/support/checked_int.h"

namespace coffer {
namespace receipt_line_candidates_test {
namespace {

using ::testing::UnorderedElementsAre;
namespace Arithmetic = ReceiptLineArithmetic;

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

ReceiptLineCandidate product(std::string text, std::int64_t milli, std::int64_t total,
                             std::optional<std::int64_t> unit = std::nullopt) {
  std::optional<Money> price;
  if (unit) price = eur(*unit);
  return {std::move(text), milli, price, eur(total), ReceiptLineKind::product};
}

std::vector<std::int64_t> minorUnits(const std::vector<Money>& amounts) {
  std::vector<std::int64_t> out;
  for (const Money& m : amounts) out.push_back(m.minorUnits);
  return out;
}

TEST(ReceiptLineCandidate, DefaultUnitFollowsKindAndQuantity) {
  EXPECT_EQ(product("APPLES", 1500, 300).quantityUnit, PackageUnit::kilogram);
  EXPECT_EQ(product("APPLES", 2000, 300).quantityUnit, std::nullopt);
  const ReceiptLineCandidate discount("DISCOUNT", 1500, std::nullopt, eur(-50),
                                      ReceiptLineKind::adjustment);
  EXPECT_EQ(discount.quantityUnit, std::nullopt);
  EXPECT_EQ(discount.withKind(ReceiptLineKind::product).quantityUnit, PackageUnit::kilogram);
  const ReceiptLineCandidate milk("MILK", 1500, std::nullopt, eur(150), ReceiptLineKind::product,
                                  PackageUnit::litre);
  EXPECT_EQ(milk.quantityUnit, PackageUnit::litre);

  // withKind keeps the alternatives; withLineTotal clears them.
  ReceiptLineCandidate withAlternatives = product("BREAD", 1000, 180);
  withAlternatives.alternativeTotals = {eur(780)};
  EXPECT_EQ(withAlternatives.withKind(ReceiptLineKind::adjustment).alternativeTotals,
            withAlternatives.alternativeTotals);
  EXPECT_TRUE(withAlternatives.withLineTotal(eur(780)).alternativeTotals.empty());
}

TEST(ReceiptLineCandidate, CorrectedTotalKeepsOnlyAnAgreeingUnitPrice) {
  const ReceiptLineCandidate twoAtOneFifty = product("SODA", 2000, 300, 150);
  EXPECT_EQ(twoAtOneFifty.withLineTotal(eur(301)).unitPrice, eur(150));
  EXPECT_EQ(twoAtOneFifty.withLineTotal(eur(302)).unitPrice, std::nullopt);
  const ReceiptLineCandidate huge = product("GOLD", 999000, 300, kInt64Max / 10);
  EXPECT_EQ(huge.withLineTotal(eur(300)).unitPrice, std::nullopt);
}

TEST(ReceiptLineCandidate, LineItemCarriesTheReading) {
  const Uuid transaction = Uuid::random(), category = Uuid::random(), item = Uuid::random();
  const ReceiptLineCandidate bananas = product("BANANAS", 1250, 249, 199);
  const ReceiptLineItem line = bananas.lineItem(transaction, category, item);
  EXPECT_EQ(line.transactionID, transaction);
  EXPECT_EQ(line.categoryID, category);
  EXPECT_EQ(line.productID, item);
  EXPECT_EQ(line.receiptID, std::nullopt);
  EXPECT_EQ(line.rawText, "BANANAS");
  EXPECT_EQ(line.quantityMilli, 1250);
  EXPECT_EQ(line.quantityUnit, PackageUnit::kilogram);
  EXPECT_EQ(line.unitPrice, eur(199));
  EXPECT_EQ(line.lineTotal, eur(249));
  EXPECT_EQ(line.kind, ReceiptLineKind::product);
  EXPECT_NE(bananas.lineItem(transaction, category, item).id, line.id);
}

TEST(ReceiptLineArithmetic, TypedQuantity) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> milli;
  };
  const Case cases[] = {
      {"1", 1000},  {"0,5", 500},  {"1.25", 1250}, {" 12,5\n", 12500}, {"999", 999000},
      {"0,001", 1}, {"0", {}},     {"1000", {}},   {"1,2345", {}},     {",5", {}},
      {"1,", {}},   {"1.2.3", {}}, {"999,5", {}},  {"-1", {}},         {"+1", {}},
      {"", {}},     {"1 5", {}},   {"\u0661", {}}, {"1,5,", {}},       {"0,000", {}},
  };
  for (const Case& c : cases) EXPECT_EQ(Arithmetic::parseQuantityMilli(c.text), c.milli) << c.text;
}

TEST(ReceiptLineArithmetic, QuantityPriceAndTotal) {
  EXPECT_EQ(Arithmetic::unitPrice(eur(399), 3000), eur(133));
  EXPECT_EQ(Arithmetic::quantityMilli(eur(399), eur(133)), 3000);
  EXPECT_EQ(Arithmetic::quantityMilli(eur(399), eur(0)), std::nullopt);
  EXPECT_EQ(Arithmetic::quantityMilli(eur(399), Money(133, CurrencyCode::usd())), std::nullopt);
  EXPECT_EQ(Arithmetic::quantityMilli(eur(100'000'000), eur(1)), std::nullopt);
  EXPECT_EQ(Arithmetic::quantityMilli(eur(-399), eur(133)), std::nullopt);
  // 0,456 kg at 2,99: 136,344 cents, and 2,5 × 0,45 ties to even.
  EXPECT_EQ(Arithmetic::lineTotal(eur(299), 456), eur(136));
  EXPECT_EQ(Arithmetic::lineTotal(eur(45), 2500), eur(112));
  EXPECT_EQ(Arithmetic::lineTotal(eur(45), 0), std::nullopt);
  EXPECT_EQ(Arithmetic::unitPrice(eur(45), -1), std::nullopt);
  EXPECT_EQ(Arithmetic::lineTotal(eur(kInt64Max), 2000), std::nullopt);

  EXPECT_TRUE(Arithmetic::agrees(eur(150), 2000, eur(299)));
  EXPECT_TRUE(Arithmetic::agrees(eur(150), 2000, eur(301)));
  EXPECT_FALSE(Arithmetic::agrees(eur(150), 2000, eur(302)));
  EXPECT_FALSE(Arithmetic::agrees(eur(150), 0, eur(0)));
}

TEST(ReceiptLineArithmetic, Misreadings) {
  EXPECT_THAT(minorUnits(Arithmetic::misreadings(eur(105))),
              UnorderedElementsAre(405, 705, 165, 185, 195, 106, 108, 109));
  // Grouped by position from the left.
  const auto ofOneFive = minorUnits(Arithmetic::misreadings(eur(105)));
  EXPECT_THAT(std::vector(ofOneFive.begin(), ofOneFive.begin() + 2),
              UnorderedElementsAre(405, 705));
  EXPECT_THAT(minorUnits(Arithmetic::misreadings(eur(-380))),
              UnorderedElementsAre(-880, -980, -300, -330, -350, -360, -390, -386, -388, -389));
  EXPECT_THAT(minorUnits(Arithmetic::misreadings(eur(8))), UnorderedElementsAre(3, 5, 6, 9));
  EXPECT_THAT(minorUnits(Arithmetic::misreadings(eur(0))), UnorderedElementsAre(6, 8, 9));
  const auto usd = Arithmetic::misreadings(Money(7, CurrencyCode::usd()));
  ASSERT_FALSE(usd.empty());
  EXPECT_EQ(usd.front().currency, CurrencyCode::usd());

  // Readings beyond the int64 range are left out, at both ends.
  for (const std::int64_t extreme : {kInt64Max, kInt64Min}) {
    const auto readings = Arithmetic::misreadings(eur(extreme));
    EXPECT_FALSE(readings.empty());
    for (const Money& m : readings) EXPECT_EQ(m.minorUnits < 0, extreme < 0);
  }
}

TEST(ReceiptLineArithmetic, BalancingAgainstTheTotal) {
  const std::vector<ReceiptLineCandidate> lines = {product("BREAD", 1000, 200),
                                                   product("MILK", 1000, 300)};
  const UnreadReceiptRow deposit{"DEPOSIT", eur(250)};
  const UnreadReceiptRow bottle{"BOTTLE", eur(250)};
  const UnreadReceiptRow number{"12/34", eur(250)};

  // Balanced already: nothing changes.
  EXPECT_EQ(Arithmetic::balance(lines, 500, {deposit}), (Arithmetic::Balanced{lines, {deposit}}));

  // One unread row with a letter fills the gap.
  const auto filled = Arithmetic::balance(lines, 750, {number, deposit});
  ASSERT_TRUE(filled);
  ASSERT_EQ(filled->lines.size(), 3U);
  EXPECT_EQ(filled->lines[2], ReceiptLineCandidate("DEPOSIT", 1000, std::nullopt, eur(250),
                                                   ReceiptLineKind::product));
  EXPECT_EQ(filled->unread, std::vector{number});

  // A negative row becomes an adjustment.
  const auto discounted = Arithmetic::balance(lines, 400, {{"COUPON", eur(-100)}});
  ASSERT_TRUE(discounted);
  EXPECT_EQ(discounted->lines.back().kind, ReceiptLineKind::adjustment);

  // Two fitting rows and no fitting alternative: nothing.
  EXPECT_EQ(Arithmetic::balance(lines, 750, {deposit, bottle}), std::nullopt);
  // ... unless exactly one line has an alternative that fits.
  std::vector<ReceiptLineCandidate> withAlternative = lines;
  withAlternative[0].alternativeTotals = {eur(450), eur(450)};
  const auto corrected = Arithmetic::balance(withAlternative, 750, {deposit, bottle});
  ASSERT_TRUE(corrected);
  EXPECT_EQ(corrected->lines[0].lineTotal, eur(450));
  EXPECT_EQ(corrected->unread, (std::vector{deposit, bottle}));
}

TEST(ReceiptLineArithmetic, BalancingByAMisreadDigit) {
  // 1,80 was read where 7,80 was printed; the total is 6,00 above the sum.
  const std::vector<ReceiptLineCandidate> lines = {product("WINE", 1000, 180, 180),
                                                   product("CHEESE", 1000, 420)};
  const auto corrected = Arithmetic::balance(lines, 1200, {});
  ASSERT_TRUE(corrected);
  EXPECT_EQ(corrected->lines[0].lineTotal, eur(780));
  EXPECT_EQ(corrected->lines[0].unitPrice, std::nullopt);
  EXPECT_EQ(corrected->lines[1], lines[1]);

  // Alternatives are tried first: a fitting one wins over a misreading.
  std::vector<ReceiptLineCandidate> withAlternative = lines;
  withAlternative[1].alternativeTotals = {eur(1020)};
  EXPECT_EQ(Arithmetic::balance(withAlternative, 1200, {})->lines[1].lineTotal, eur(1020));

  // Another line with a misreading that also fills the gap: nothing.
  const std::vector<ReceiptLineCandidate> ambiguous = {product("WINE", 1000, 180),
                                                       product("BEER", 1000, 180)};
  EXPECT_EQ(Arithmetic::balance(ambiguous, 960, {}), std::nullopt);
  EXPECT_EQ(Arithmetic::balance(lines, 100'000, {}), std::nullopt);
  // Sums beyond the int64 range do not wrap into a match.
  const std::vector<ReceiptLineCandidate> huge = {product("A", 1000, kInt64Max),
                                                  product("B", 1000, kInt64Max)};
  EXPECT_EQ(Arithmetic::balance(huge, -2, {{"WRAPPED", eur(-2)}}), std::nullopt);
}

TEST(ReceiptLineGrouper, SamePriceMergesAndAnotherPriceSplits) {
  const std::vector<ReceiptLineCandidate> lines = {
      product("COLA", 1000, 150, 150), product("BREAD", 1000, 200), product("COLA", 1000, 150, 150),
      product("COLA", 1000, 120, 120)};
  const auto groups = ReceiptLineGrouper::groups(lines);
  ASSERT_EQ(groups.size(), 2U);
  const ReceiptLineGroup& cola = groups[0];
  EXPECT_EQ(cola.rawText, "COLA");
  ASSERT_EQ(cola.parts.size(), 2U);
  EXPECT_EQ(cola.parts[0].quantityMilli, 2000);
  EXPECT_EQ(cola.parts[0].lineTotal, eur(300));
  EXPECT_EQ(cola.parts[0].unitPrice, eur(150));
  EXPECT_TRUE(cola.isSplit());
  EXPECT_EQ(cola.unitPrice(), std::nullopt);
  EXPECT_EQ(cola.lineTotal(), eur(420));
  EXPECT_EQ(cola.quantityMilli(), 3000);
  EXPECT_FALSE(groups[1].isSplit());
  EXPECT_EQ(groups[1].unitPrice(), std::nullopt);

  EXPECT_EQ(ReceiptLineGrouper::merged(lines),
            (std::vector{cola.parts[0], cola.parts[1], lines[1]}));
}

TEST(ReceiptLineGrouper, MergingFillsUnitPriceAndUnit) {
  ReceiptLineCandidate first = product("APPLES", 1000, 200);
  first.alternativeTotals = {eur(800)};
  const ReceiptLineCandidate second("APPLES", 500, eur(200), eur(100), ReceiptLineKind::product,
                                    PackageUnit::kilogram);
  const auto merged = ReceiptLineGrouper::merged({first, second});
  ASSERT_EQ(merged.size(), 1U);
  EXPECT_EQ(merged[0].quantityMilli, 1500);
  EXPECT_EQ(merged[0].lineTotal, eur(300));
  EXPECT_EQ(merged[0].unitPrice, eur(200));
  EXPECT_EQ(merged[0].quantityUnit, PackageUnit::kilogram);
  EXPECT_TRUE(merged[0].alternativeTotals.empty());

  // A sum beyond the int64 range keeps the lines apart.
  const auto huge = ReceiptLineGrouper::merged(
      {product("GOLD", 1000, kInt64Max - 1), product("GOLD", 1000, kInt64Max - 1)});
  EXPECT_EQ(huge.size(), 2U);
}

TEST(ReceiptLineGrouper, KeyFoldsTextButKeepsKindAndCurrency) {
  EXPECT_EQ(ReceiptLineGrouper::key(product("Crème  brûlée Oil", 1000, 100)),
            "product|EUR|CREME BRULEE 01L");
  const auto key = [](std::string text) { return ReceiptLineGrouper::key(product(text, 1000, 1)); };
  EXPECT_EQ(key("café 1L"), key(" CAFE\tIL "));
  EXPECT_EQ(key("ROLL 0"), key("roll o"));
  EXPECT_EQ(key("\u041c\u0415\u0422"), key("MET"));  // Cyrillic look-alikes
  EXPECT_NE(key("ROLL"), key("ROLLS"));

  const ReceiptLineCandidate deposit("BOTTLE", 1000, std::nullopt, eur(25),
                                     ReceiptLineKind::adjustment);
  const ReceiptLineCandidate bottle = product("BOTTLE", 1000, 25);
  const ReceiptLineCandidate dollars("BOTTLE", 1000, std::nullopt, Money(25, CurrencyCode::usd()),
                                     ReceiptLineKind::product);
  EXPECT_EQ(ReceiptLineGrouper::groups({deposit, bottle, dollars}).size(), 3U);
}

TEST(ReceiptLineParser, RowRolesAndWordLists) {
  using ReceiptLineParser::RowRole;
  for (RowRole role : {RowRole::product, RowRole::adjustment, RowRole::detail, RowRole::other})
    EXPECT_EQ(ReceiptLineParser::rowRoleFromText(ReceiptLineParser::toText(role)), role);
  EXPECT_EQ(ReceiptLineParser::toText(RowRole::detail), "detail");
  EXPECT_EQ(ReceiptLineParser::rowRoleFromText("Product"), std::nullopt);

  EXPECT_EQ(ReceiptLineParser::unitWords().size(), 18U);
  EXPECT_EQ(ReceiptLineParser::packWords().size(), 6U);
  EXPECT_TRUE(ReceiptLineParser::unitWords().contains("KIOM"));
  EXPECT_TRUE(ReceiptLineParser::packWords().contains("PZS"));
}

}  // namespace
}  // namespace receipt_line_candidates_test
}  // namespace coffer
