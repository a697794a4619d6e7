/*
 * Checks the receipt value types through small tables of cases: line items and their price
 * arithmetic, breakdowns by category, receipts, kind aliases and the texts of the line kinds. Two
 * helpers, line and lineIn, build a line that passes validation with fixed ids, and a test then
 * changes just the fields it is about. Three rules recur. Arithmetic that leaves the int64 range
 * is refused or gives no expectation, constructors trim text while fromJson keeps it as read, and
 * a missing required key or an unknown enum text is a DecodingError.
 */
#include "core/receipts/receipt.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/support/json_support.h"
#include "core/tests/support/failure_test_support.h"

namespace coffer {
namespace receipt_test {
namespace {

// Uuid::parse gives an optional, and it is dereferenced here without a check while the statics are
// initialised, so an id added to this list must be well-formed text. The ids differ from one
// another because the equality tests swap one for another and expect a difference.
const Uuid lineID = *Uuid::parse("00000000-0000-4000-8000-000000000001");
const Uuid transactionID = *Uuid::parse("00000000-0000-4000-8000-000000000002");
const Uuid receiptID = *Uuid::parse("00000000-0000-4000-8000-000000000003");
const Uuid productID = *Uuid::parse("00000000-0000-4000-8000-000000000004");
// Parsed from a lower-case a, yet the JSON tests expect 00A at the end: parsing accepts either
// case and toJson writes upper case.
const Uuid categoryA = *Uuid::parse("00000000-0000-4000-8000-00000000000a");
const Uuid categoryB = *Uuid::parse("00000000-0000-4000-8000-00000000000b");
const Uuid categoryC = *Uuid::parse("00000000-0000-4000-8000-00000000000c");
const Uuid accountID = *Uuid::parse("00000000-0000-4000-8000-000000000005");
const Uuid payeeID = *Uuid::parse("00000000-0000-4000-8000-000000000006");

// The argument is in minor units, so eur(498) is 4.98 euros.
Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }
Money usd(std::int64_t minor) { return {minor, CurrencyCode::usd()}; }

// Quantities are in thousandths, so the default of 1000 is one piece and 2500 is two and a half.
// The line's kind is left at its default, which JsonForm shows to be product; tests that need an
// adjustment set it afterwards.
ReceiptLineItem line(Money total, std::int64_t quantityMilli = 1000,
                     std::optional<PackageUnit> unit = std::nullopt,
                     std::optional<Money> unitPrice = std::nullopt) {
  return {.id = lineID,
          .transactionID = transactionID,
          .receiptID = std::nullopt,
          .productID = std::nullopt,
          .categoryID = categoryA,
          .rawText = "OAT MILK",
          .quantityMilli = quantityMilli,
          .quantityUnit = unit,
          .unitPrice = std::move(unitPrice),
          .lineTotal = std::move(total)};
}

// The category is replaced on a finished line, so lines made here differ only in category and
// total, the two things the totals by category depend on in these cases.
ReceiptLineItem lineIn(const Uuid& category, Money total) {
  auto l = line(std::move(total));
  l.categoryID = category;
  return l;
}

TEST(ReceiptLineItem, ValidationReportsTheFirstProblem) {
  struct Case {
    const char* text;
    std::int64_t quantityMilli;
    std::optional<ReceiptLineError> error;
  };
  // Text is looked at before quantity: the first case has both blank text and a quantity of 0, and
  // EmptyText is what is reported. The smallest valid quantity is 1, a thousandth of a piece.
  // Spaces around real text, as in " Bread ", are no error.
  const Case cases[] = {
      {"  \t", 0, ReceiptLineError(ReceiptLineError::EmptyText{})},
      {"\n", 1000, ReceiptLineError(ReceiptLineError::EmptyText{})},
      {"x", 0, ReceiptLineError(ReceiptLineError::InvalidQuantity{0})},
      {"x", -1000, ReceiptLineError(ReceiptLineError::InvalidQuantity{-1000})},
      {"x", 1, std::nullopt},
      {" Bread ", 350, std::nullopt},
  };
  for (const auto& c : cases) {
    auto l = line(eur(0), c.quantityMilli);
    l.rawText = c.text;
    // The three ways of asking must agree: validationError returns the problem, isValid is true
    // exactly when there is none, and validate throws it as a ReceiptLineError.
    EXPECT_EQ(l.validationError(), c.error) << c.text << " / " << c.quantityMilli;
    EXPECT_EQ(l.isValid(), !c.error.has_value());
    if (c.error) {
      EXPECT_THROW(l.validate(), ReceiptLineError);
    }
  }
  // Totals and unit prices are free: negative, zero, another currency.
  EXPECT_TRUE(line(eur(-50), 1000, std::nullopt, usd(-3)).isValid());
}

TEST(ReceiptLineItem, ItemPriceDividesWholePieceCountsOnly) {
  struct Case {
    std::int64_t total, quantityMilli;
    std::optional<PackageUnit> unit;
    std::int64_t itemPrice;
  };
  // The total is divided only when the quantity is a whole multiple of 1000 and the unit is absent
  // or PackageUnit::unit; otherwise the whole total comes back. Halves go to the even neighbour: 5
  // over 2 pieces is 2.5 and gives 2, -7 over 2 is -3.5 and gives -4. Other fractions go to the
  // nearest, so 1001 over 3 is 333.67 and gives 334. A negative count divides too: 900 over -3 is
  // -300.
  const Case cases[] = {
      {1000, 3000, std::nullopt, 333},
      {1001, 3000, std::nullopt, 334},
      {1000, 3000, PackageUnit::unit, 333},
      {5, 2000, std::nullopt, 2},
      {-7, 2000, std::nullopt, -4},
      {1000, 1000, std::nullopt, 1000},
      {1000, 1500, std::nullopt, 1000},
      {1000, 1500, PackageUnit::unit, 1000},
      {1000, 3000, PackageUnit::kilogram, 1000},
      {1000, 3000, PackageUnit::litre, 1000},
      {900, -3000, std::nullopt, -300},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(line(eur(c.total), c.quantityMilli, c.unit).itemPrice(), eur(c.itemPrice))
        << c.total << " / " << c.quantityMilli;
  }
  // Zero pieces has no price per piece.
  EXPECT_THROW((void)line(eur(1000), 0).itemPrice(), MoneyError);
  // A measured line of zero is still its total.
  EXPECT_EQ(line(eur(1000), 0, PackageUnit::kilogram).itemPrice(), eur(1000));
}

TEST(ReceiptLineItem, IsMeasuredOnlyByLitreOrKilogram) {
  EXPECT_TRUE(line(eur(1), 1000, PackageUnit::litre).isMeasured());
  EXPECT_TRUE(line(eur(1), 1000, PackageUnit::kilogram).isMeasured());
  EXPECT_FALSE(line(eur(1), 1000, PackageUnit::unit).isMeasured());
  // Unlike a price point, a fractional count without a unit is not measured here.
  EXPECT_FALSE(line(eur(1), 1500).isMeasured());
}

// The expected total is the unit price times the quantity over 1000, rounded half to even: 199 *
// 2500 / 1000 = 497.5, so 498. A line disagrees when an expectation exists and differs from its
// total in amount or currency. Without a unit price, or when the product does not fit, there is
// nothing to compare, so the line does not disagree and nothing is thrown.
TEST(ReceiptLineItem, ExpectedTotalAndDisagreement) {
  struct Case {
    std::optional<Money> unitPrice;
    std::int64_t quantityMilli;
    Money total;
    std::optional<Money> expected;
    bool disagrees;
  };
  const Case cases[] = {
      {eur(199), 2500, eur(498), eur(498), false},  // 497.5 goes to the even 498
      {eur(199), 2500, eur(497), eur(498), true},
      {eur(-199), 2500, eur(-498), eur(-498), false},
      {eur(201), 2500, eur(502), eur(502), false},  // 502.5 goes to the even 502
      {eur(250), 1000, usd(250), eur(250), true},   // same units, other currency
      {usd(250), 1000, eur(250), usd(250), true},
      {std::nullopt, 2500, eur(1), std::nullopt, false},
      {eur(INT64_MAX), 2000, eur(1), std::nullopt, false},  // beyond int64: no expectation
  };
  for (const auto& c : cases) {
    auto l = line(c.total, c.quantityMilli, std::nullopt, c.unitPrice);
    EXPECT_EQ(l.expectedTotal(), c.expected) << c.total.description();
    EXPECT_EQ(l.disagreesWithUnitPrice(), c.disagrees) << c.total.description();
  }
}

// A remainder is the category's amount less the sum of its lines: 1000 - 600 leaves 400, and 1000
// - 1100 leaves -100. Signs are kept, so -1000 less a line of 1000 is -2000. Only categories that
// have lines and a remainder other than zero appear in the result.
TEST(ReceiptLineItem, TotalsByCategoryReportsRemainders) {
  struct Case {
    const char* name;
    CategoryAmounts amounts;
    std::vector<ReceiptLineItem> lines;
    CategoryAmounts expected;
  };
  const Case cases[] = {
      {"adds up",
       {{categoryA, eur(1000)}},
       {lineIn(categoryA, eur(600)), lineIn(categoryA, eur(400))},
       {}},
      {"short", {{categoryA, eur(1000)}}, {lineIn(categoryA, eur(600))}, {{categoryA, eur(400)}}},
      {"over",
       {{categoryA, eur(1000)}},
       {lineIn(categoryA, eur(600)), lineIn(categoryA, eur(500))},
       {{categoryA, eur(-100)}}},
      {"category without lines is not compared",
       {{categoryA, eur(1000)}, {categoryB, eur(500)}},
       {lineIn(categoryA, eur(1000))},
       {}},
      {"each category on its own",
       {{categoryA, eur(1000)}, {categoryB, usd(-500)}},
       {lineIn(categoryB, usd(-200)), lineIn(categoryA, eur(1000)), lineIn(categoryB, usd(-200))},
       {{categoryB, usd(-100)}}},
      {"opposite sign does not balance",
       {{categoryA, eur(-1000)}},
       {lineIn(categoryA, eur(1000))},
       {{categoryA, eur(-2000)}}},
      {"an adjustment line counts like any other",
       {{categoryA, eur(1000)}},
       {lineIn(categoryA, eur(1100)),
        [] {
          // The kind is set inside a lambda called on the spot, since the helpers take no kind.
          // With it the sum is 1100 - 100 = 1000, which balances.
          auto l = lineIn(categoryA, eur(-100));
          l.kind = ReceiptLineKind::adjustment;
          return l;
        }()},
       {}},
      {"no lines", {{categoryA, eur(1000)}}, {}, {}},
      {"no lines, no amounts", {}, {}, {}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ReceiptLineItem::totalsByCategory(c.lines, c.amounts), c.expected) << c.name;
    // isBalanced is held to the same cases: it must be true exactly when the map of remainders is
    // empty. A breakdown without lines therefore counts as balanced, whatever the amounts.
    EXPECT_EQ(ReceiptBreakdown{c.lines}.isBalanced(c.amounts), c.expected.empty()) << c.name;
  }
}

TEST(ReceiptLineItem, TotalsByCategoryFailsAtTheFirstBadLine) {
  const CategoryAmounts amounts{{categoryA, eur(1000)}, {categoryB, eur(500)}};
  // Returns the thrown error itself, so the checks below compare its kind and its contents, not
  // just that something was thrown.
  auto failure = [&](const std::vector<ReceiptLineItem>& lines) {
    return testing::thrownFailure<ReceiptLineError>(
        [&] { (void)ReceiptLineItem::totalsByCategory(lines, amounts); });
  };
  // A missing category fails even when an earlier line leaves its category unbalanced.
  EXPECT_EQ(failure({lineIn(categoryA, eur(1)), lineIn(categoryC, eur(5))}),
            ReceiptLineError(ReceiptLineError::CategoryNotInTransaction{categoryC}));
  // The error names the line's currency first and the transaction amount's second; swapping them
  // would fail this check.
  EXPECT_EQ(failure({lineIn(categoryA, usd(1000))}),
            ReceiptLineError(
                ReceiptLineError::CurrencyMismatch{CurrencyCode::usd(), CurrencyCode::eur()}));
  // Line order decides between two failures.
  EXPECT_EQ(failure({lineIn(categoryB, usd(500)), lineIn(categoryC, eur(5))}),
            ReceiptLineError(
                ReceiptLineError::CurrencyMismatch{CurrencyCode::usd(), CurrencyCode::eur()}));
  EXPECT_EQ(failure({lineIn(categoryC, usd(5)), lineIn(categoryB, usd(500))}),
            ReceiptLineError(ReceiptLineError::CategoryNotInTransaction{categoryC}));
  // Empty amounts with any line.
  EXPECT_THROW((void)ReceiptBreakdown{{lineIn(categoryA, eur(1))}}.isBalanced({}),
               ReceiptLineError);
}

// In the first case the remainder would be a harmless -1, but the lines' sum of INT64_MAX + 1 is
// refused by itself. In the second, 1 - INT64_MIN is too large. In the third, the sum passes
// INT64_MAX after two lines and ends at INT64_MAX - 10, so the range must be checked on the
// finished sum and not after each addition.
TEST(ReceiptLineItem, TotalsByCategoryRefusesSumsBeyondInt64) {
  // The lines' sum leaves the range even though each line fits.
  EXPECT_THROW((void)ReceiptLineItem::totalsByCategory(
                   {lineIn(categoryA, eur(INT64_MAX)), lineIn(categoryA, eur(1))},
                   {{categoryA, eur(INT64_MAX)}}),
               MoneyError);
  // The sum fits but the remainder does not.
  EXPECT_THROW((void)ReceiptLineItem::totalsByCategory({lineIn(categoryA, eur(INT64_MIN))},
                                                       {{categoryA, eur(1)}}),
               MoneyError);
  // A running total that passes the range and comes back is exact.
  EXPECT_EQ(
      ReceiptLineItem::totalsByCategory({lineIn(categoryA, eur(INT64_MAX)),
                                         lineIn(categoryA, eur(10)), lineIn(categoryA, eur(-20))},
                                        {{categoryA, eur(INT64_MAX)}}),
      (CategoryAmounts{{categoryA, eur(10)}}));
}

TEST(ReceiptBreakdown, CategoryIDsOncePerCategory) {
  ReceiptBreakdown breakdown{
      {lineIn(categoryB, eur(1)), lineIn(categoryA, eur(2)), lineIn(categoryB, eur(3))}};
  // Category B has two lines but appears once, and the order of the lines has no influence on the
  // set.
  EXPECT_EQ(breakdown.categoryIDs(), (std::set<Uuid>{categoryA, categoryB}));
  EXPECT_TRUE(ReceiptBreakdown{}.categoryIDs().empty());
}

TEST(ReceiptLineItem, JsonForm) {
  auto minimal = line(eur(-125), 350);
  // Optional fields without a value are left out of the written object, not written as null, while
  // kind is written even at its default.
  EXPECT_EQ(minimal.toJson(), json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001",
    "transactionID": "00000000-0000-4000-8000-000000000002",
    "categoryID": "00000000-0000-4000-8000-00000000000A",
    "rawText": "OAT MILK",
    "quantityMilli": 350,
    "lineTotal": {"minorUnits": -125, "currency": {"code": "EUR"}},
    "kind": "product"})"));
  EXPECT_EQ(ReceiptLineItem::fromJson(minimal.toJson()), minimal);

  // The unit price is in dollars and the total in euros, so a mix-up of the two money fields, or a
  // currency taken from the wrong one, would show in the round trip.
  auto full = line(eur(498), 2500, PackageUnit::kilogram, usd(199));
  full.receiptID = receiptID;
  full.productID = productID;
  full.kind = ReceiptLineKind::adjustment;
  const auto written = json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001",
    "transactionID": "00000000-0000-4000-8000-000000000002",
    "receiptID": "00000000-0000-4000-8000-000000000003",
    "productID": "00000000-0000-4000-8000-000000000004",
    "categoryID": "00000000-0000-4000-8000-00000000000A",
    "rawText": "OAT MILK",
    "quantityMilli": 2500,
    "quantityUnit": "kilogram",
    "unitPrice": {"minorUnits": 199, "currency": {"code": "USD"}},
    "lineTotal": {"minorUnits": 498, "currency": {"code": "EUR"}},
    "kind": "adjustment"})");
  EXPECT_EQ(full.toJson(), written);
  EXPECT_EQ(ReceiptLineItem::fromJson(written), full);

  // Reading is wider than writing: an explicit null means the same as a missing key for the four
  // optional fields.
  auto nulls = minimal.toJson();
  for (const char* key : {"receiptID", "productID", "quantityUnit", "unitPrice"})
    nulls[key] = nullptr;
  EXPECT_EQ(ReceiptLineItem::fromJson(nulls), minimal);

  // Decoding keeps what it reads: no trimming, no validation.
  auto raw = written;
  // Blank text and a quantity of 0 are what validationError reports, so a line that was decoded
  // without error may still be invalid, and a caller that cares has to validate it.
  raw["rawText"] = "  ";
  raw["quantityMilli"] = 0;
  EXPECT_EQ(ReceiptLineItem::fromJson(raw).rawText, "  ");

  // The kind is required as well: decoding does not fall back to the default that a line built in
  // code gets.
  for (const char* key :
       {"id", "transactionID", "categoryID", "rawText", "quantityMilli", "lineTotal", "kind"}) {
    // A fresh copy for each key, so that a failure comes from that one missing key and not from
    // those erased before.
    auto j = written;
    j.erase(key);
    EXPECT_THROW((void)ReceiptLineItem::fromJson(j), DecodingError) << key;
  }
  // Enum texts are matched exactly, including case, and an unknown one is an error instead of
  // being dropped, even for the optional quantityUnit.
  for (auto [key, value] : {std::pair{"kind", "Product"}, std::pair{"kind", "discount"},
                            std::pair{"quantityUnit", "Litre"}, std::pair{"quantityUnit", "g"}}) {
    auto j = written;
    j[key] = value;
    EXPECT_THROW((void)ReceiptLineItem::fromJson(j), DecodingError) << key << " " << value;
  }
}

TEST(ReceiptLineItem, EqualityAndHashingCoverEveryField) {
  auto base = line(eur(498), 2500, PackageUnit::kilogram, eur(199));
  // One variant for each of the eleven fields, each changed in that field alone. A new field in
  // ReceiptLineItem needs another variant here, and both this count and the 12 below go up by one.
  std::vector<ReceiptLineItem> variants(11, base);
  variants[0].id = transactionID;
  variants[1].transactionID = lineID;
  variants[2].receiptID = receiptID;
  variants[3].productID = productID;
  variants[4].categoryID = categoryB;
  variants[5].rawText = "oat milk";
  variants[6].quantityMilli = 2501;
  variants[7].quantityUnit = PackageUnit::litre;
  variants[8].unitPrice = usd(199);
  variants[9].lineTotal = usd(498);
  variants[10].kind = ReceiptLineKind::adjustment;
  std::unordered_set<ReceiptLineItem> set{base};
  for (const auto& v : variants) {
    EXPECT_NE(v, base);
    set.insert(v);
  }
  // The base and its eleven variants, which must also differ among themselves.
  EXPECT_EQ(set.size(), 12u);
  // The order of lines is part of a breakdown's identity, so the swapped pair is a second value.
  // The first and third are equal and fall together, which also needs their hashes to be equal.
  EXPECT_EQ((std::unordered_set<ReceiptBreakdown>{ReceiptBreakdown{{base, variants[0]}},
                                                  ReceiptBreakdown{{variants[0], base}},
                                                  ReceiptBreakdown{{base, variants[0]}}}
                 .size()),
            2u);
}

TEST(Receipt, ConstructionTrimsOnlyTheMerchantText) {
  struct Case {
    std::optional<std::string> given;
    std::optional<std::string> kept;
  };
  // Whitespace is removed from the ends only, so the two spaces inside "Corner  Shop" stay. Text
  // with nothing left after trimming becomes no merchant at all, not an empty string.
  const Case cases[] = {
      {"\n  ", std::nullopt},
      {"", std::nullopt},
      {"  Corner Shop \t", "Corner Shop"},
      {"Corner  Shop", "Corner  Shop"},
      {std::nullopt, std::nullopt},
  };
  for (const auto& c : cases) {
    Receipt r(receiptID, transactionID, c.given, eur(1299), std::nullopt, std::nullopt,
              "\n  page one  \n");
    EXPECT_EQ(r.merchantText, c.kept) << c.given.value_or("(none)");
    EXPECT_EQ(r.recognizedText, "\n  page one  \n");
  }
  // Zero or negative totals and an empty recognised text are values like any other.
  Receipt refund(receiptID, transactionID, "Shop", eur(-5), std::nullopt, std::nullopt, "");
  EXPECT_EQ(refund.printedTotal, eur(-5));
  EXPECT_EQ(refund.recognizedText, "");
}

TEST(Receipt, JsonForm) {
  Receipt plain(receiptID, transactionID, std::nullopt, eur(1299), std::nullopt, std::nullopt,
                std::nullopt);
  EXPECT_EQ(plain.toJson(), json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000003",
    "transactionID": "00000000-0000-4000-8000-000000000002",
    "printedTotal": {"minorUnits": 1299, "currency": {"code": "EUR"}}})"));
  EXPECT_EQ(Receipt::fromJson(json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000003",
    "transactionID": "00000000-0000-4000-8000-000000000002",
    "printedTotal": {"minorUnits": 1299, "currency": {"code": "EUR"}},
    "merchantText": null, "printedDate": null, "accountID": null, "recognizedText": null})")),
            plain);

  // The recognised text happens to hold JSON, but it is written and read as a plain string and is
  // not unpacked into the receipt's own object.
  Receipt full(receiptID, transactionID, " Corner Shop ", eur(1299), CalendarDate{2025, 3, 7},
               accountID, "[{\"page\": 1}]");
  const auto written = json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000003",
    "transactionID": "00000000-0000-4000-8000-000000000002",
    "merchantText": "Corner Shop",
    "printedTotal": {"minorUnits": 1299, "currency": {"code": "EUR"}},
    "printedDate": {"year": 2025, "month": 3, "day": 7},
    "accountID": "00000000-0000-4000-8000-000000000005",
    "recognizedText": "[{\"page\": 1}]"})");
  EXPECT_EQ(full.toJson(), written);
  EXPECT_EQ(Receipt::fromJson(written), full);

  // Reading keeps the spaces; building anew removes them.
  auto spaced = written;
  spaced["merchantText"] = "  Corner Shop ";
  // fromJson bypasses the constructor's trimming, so the receipt read here is not equal to the one
  // built from the same text. Passing its fields through the constructor makes them equal again,
  // and equal receipts must hash alike.
  Receipt read = Receipt::fromJson(spaced);
  EXPECT_EQ(read.merchantText, "  Corner Shop ");
  EXPECT_NE(read, full);
  Receipt rebuilt(read.id, read.transactionID, read.merchantText, read.printedTotal,
                  read.printedDate, read.accountID, read.recognizedText);
  EXPECT_EQ(rebuilt, full);
  EXPECT_EQ(std::hash<Receipt>{}(rebuilt), std::hash<Receipt>{}(full));

  for (const char* key : {"id", "transactionID", "printedTotal"}) {
    auto j = written;
    j.erase(key);
    EXPECT_THROW((void)Receipt::fromJson(j), DecodingError) << key;
  }
  auto badDate = written;
  // A date is an object with year, month and day; a string is refused even though printedDate may
  // be absent.
  badDate["printedDate"] = "2025-03-07";
  EXPECT_THROW((void)Receipt::fromJson(badDate), DecodingError);
}

TEST(ReceiptKindAlias, ConstructionTrimsTheText) {
  // Unlike a receipt's merchant text, blank alias text stays as an empty string, since rawText
  // here is not optional.
  ReceiptKindAlias blank(lineID, payeeID, "   ", ReceiptLineKind::adjustment);
  EXPECT_EQ(blank.rawText, "");
  ReceiptKindAlias discount(lineID, payeeID, "\t Discount CARD \n", ReceiptLineKind::adjustment);
  EXPECT_EQ(discount.rawText, "Discount CARD");
  // Id, payee and kind are the same on both sides, so the letter case alone makes them differ:
  // trimming does not fold case.
  EXPECT_NE(discount,
            ReceiptKindAlias(lineID, payeeID, "discount card", ReceiptLineKind::adjustment));

  const auto written = json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001",
    "payeeID": "00000000-0000-4000-8000-000000000006",
    "rawText": "Discount CARD", "kind": "adjustment"})");
  EXPECT_EQ(discount.toJson(), written);
  EXPECT_EQ(ReceiptKindAlias::fromJson(written), discount);

  auto spaced = written;
  // As with receipts, trimming belongs to the constructor, and a decoded alias keeps its outer
  // spaces.
  spaced["rawText"] = " Discount CARD ";
  EXPECT_EQ(ReceiptKindAlias::fromJson(spaced).rawText, " Discount CARD ");

  for (const char* key : {"id", "payeeID", "rawText", "kind"}) {
    auto j = written;
    j.erase(key);
    EXPECT_THROW((void)ReceiptKindAlias::fromJson(j), DecodingError) << key;
  }
  auto badKind = written;
  badKind["kind"] = "Adjustment";
  EXPECT_THROW((void)ReceiptKindAlias::fromJson(badKind), DecodingError);
}

TEST(ReceiptLineKind, ReadsExactlyItsOwnTexts) {
  EXPECT_EQ(receiptLineKindFromText("product"), ReceiptLineKind::product);
  EXPECT_EQ(receiptLineKindFromText("adjustment"), ReceiptLineKind::adjustment);
  // An unknown text gives an empty result here and no exception, whereas the same "Product" inside
  // a line's JSON makes fromJson throw a DecodingError.
  EXPECT_EQ(receiptLineKindFromText("Product"), std::nullopt);
}

}  // namespace
}  // namespace receipt_test
}  // namespace coffer
