/*
 * Checks the rules that turn the texts typed for a receipt line into a quantity, a unit price and
 * an amount. A set of texts is checked for its first problem, can have its amount calculated, and
 * finally becomes either a correction or a refusal that names the field at fault. The reverse
 * direction is covered too: a staged part is opened as texts that can be edited. Tests that
 * compare messages or depend on the decimal mark set the locale and language first, for as long as
 * their scope object lives.
 */
#include "app/receipts/receipt_line_correcting.h"

#include <gtest/gtest.h>

#include "core/support/app_language.h"
#include "core/tests/support/interface_scope.h"

namespace coffer {
namespace receipt_line_correcting_test {
namespace {

namespace Correcting = ReceiptLineCorrecting;
using Correcting::Field;

const CurrencyCode eur = CurrencyCode::eur();

// The unit comes last here so that it can have a default, while the struct takes it second, right
// after the name.
Correcting::Fields fields(std::string name, std::string quantity, std::string price,
                          std::string total, PackageUnit unit = PackageUnit::unit) {
  return {std::move(name), unit, std::move(quantity), std::move(price), std::move(total)};
}

// Keeps the field and drops the message, so cases that use it don't depend on the wording.
std::optional<Field> entryField(const Correcting::Fields& f) {
  const auto found = Correcting::entryProblem(f, eur);
  return found ? std::optional<Field>(found->first) : std::nullopt;
}

TEST(ReceiptLineCorrecting, ReadsOnlyQuantitiesOfOneToThreeDigitsEachSide) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> milli;
  };
  // Results are in thousandths: "1.5" is 1500 and "999" is 999000. "1000" has four whole digits
  // and "0.0005" four decimals, so both are refused, and "0" is refused although its length fits.
  // Point and comma both work as the decimal mark, and spaces around the number are ignored.
  const Case cases[] = {
      {"0", std::nullopt},
      {"1000", std::nullopt},
      {".5", std::nullopt},
      {"1.", std::nullopt},
      {"0.0005", std::nullopt},
      {"1,5,2", std::nullopt},
      {"-1", std::nullopt},
      {"", std::nullopt},
      {"999", 999000},
      {"0,001", 1},
      {"1.5", 1500},
      {" 2,25 ", 2250},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Correcting::readQuantity(c.text), c.milli);
    // A quantity that does not read fails the entry check at the quantity.
    const auto problem = entryField(fields("Milk", c.text, "", "1.00"));
    // The name and the amount are good in these fields, so the quantity is the one thing that can
    // be reported.
    EXPECT_EQ(problem, c.milli ? std::nullopt : std::optional(Field::quantity));
  }
}

TEST(ReceiptLineCorrecting, WritesQuantitiesInTheSystemLocale) {
  struct Case {
    std::int64_t milli;
    const char* locale;
    const char* text;
  };
  // Zeros at the end are dropped, so 2050 is written "2.05" and 2000 is "2", but zeros after the
  // mark are kept, so 1 becomes "0,001".
  const Case cases[] = {{2000, "en_US", "2"},    {1500, "en_US", "1.5"},  {1500, "es_ES", "1,5"},
                        {628, "en_US", "0.628"}, {2050, "en_US", "2.05"}, {1, "de_DE", "0,001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Correcting::quantityEntryText(c.milli, icu::Locale(c.locale)), c.text);
  }
}

TEST(ReceiptLineCorrecting, ChecksNameThenQuantityThenAmountButNeverThePrice) {
  coffer::testing::InterfaceScope scope("en_US", AppLanguage::english);
  EXPECT_EQ(Correcting::entryProblem(Correcting::newItem(), eur),
            std::make_pair(Field::name, std::string("Give it a name.")));
  // A name of spaces and tabs counts as empty. The quantity and the amount are wrong here as well,
  // which shows that the name is reported first.
  EXPECT_EQ(entryField(fields(" \t ", "x", "", "")), Field::name);
  EXPECT_EQ(entryField(fields("\n", "1", "", "1")), Field::name);
  EXPECT_EQ(Correcting::entryProblem(fields("Milk", "0", "", ""), eur),
            std::make_pair(Field::quantity, std::string("Type how many, or how much it weighs.")));
  EXPECT_EQ(Correcting::entryProblem(fields("Milk", "1", "", ""), eur),
            std::make_pair(Field::total, std::string("Type what the line costs.")));
  // A price that can't be read does not stop the entry; it matters when the amount is to be
  // calculated from it.
  EXPECT_EQ(entryField(fields("Milk", "1", "nonsense", "1.20")), std::nullopt);
  EXPECT_EQ(Correcting::calculationProblem(fields("Milk", "1", "", "1.20"), eur),
            std::make_pair(Field::unitPrice, std::string("Type the price of one.")));
  // Calculating doesn't need a name, so the empty one is passed over. The quantity is reported
  // before the missing price.
  EXPECT_EQ(Correcting::calculationProblem(fields("", "1000", "", ""), eur)->first,
            Field::quantity);
}

TEST(ReceiptLineCorrecting, CalculatesTheAmountRoundingHalvesToEven) {
  coffer::testing::InterfaceScope scope("en_US", AppLanguage::english);
  struct Case {
    const char* quantity;
    const char* price;
    std::optional<std::string> total;
  };
  // The exact products are 2.50572, 0.025, 0.035 and 2.50. The second and third lie halfway
  // between two cents and go to the even one, 0.02 and 0.04. The last price is the largest amount
  // that 64 bits of minor units can hold, so multiplying it by 999 has no result.
  const Case cases[] = {
      {"0.628", "3.99", "2.51"},
      {"0.5", "0.05", "0.02"},
      {"0.5", "0.07", "0.04"},
      {"2", "1.25", "2.50"},
      {"3", "", std::nullopt},
      // Out of range: nothing.
      {"999", "92233720368547758.07", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.price);
    // The "9" is an amount already typed; the calculation takes no account of it.
    EXPECT_EQ(Correcting::calculatedTotal(fields("Milk", c.quantity, c.price, "9"), eur,
                                          icu::Locale("en_US")),
              c.total);
  }
  // 1.5 x 1.99 = 2.985 is another tie and goes to 2.98. The text has the comma of the locale
  // passed in, although the scope is American.
  EXPECT_EQ(Correcting::calculatedTotal(fields("", "1,5", "1,99", ""), eur, icu::Locale("es_ES")),
            "2,98");
}

TEST(ReceiptLineCorrecting, HandsBackTheUnitPriceOnlyWhenItReproducesTheAmount) {
  coffer::testing::InterfaceScope scope("en_US", AppLanguage::english);
  // std::get throws if the outcome is a refusal, so an unexpected one fails the test at once.
  const auto done = [](const Correcting::Fields& f) {
    return std::get<ReceiptLineCorrection>(Correcting::done(f, eur));
  };
  // The spaces and the line break around the name are removed. The price is kept because 2 x 1.25
  // = 2.50, exactly the amount.
  const ReceiptLineCorrection exact = done(fields("  Milk 1L \n", "2", "1.25", "2.50"));
  EXPECT_EQ(exact, (ReceiptLineCorrection{.text = "Milk 1L",
                                          .quantityMilli = 2000,
                                          .unit = PackageUnit::unit,
                                          .unitPrice = Money(125, eur),
                                          .total = Money(250, eur)}));
  // 2 x 1.25 is 2.50, not 2.60. The typed amount stands and the price is dropped.
  EXPECT_EQ(done(fields("Milk", "2", "1.25", "2.60")).unitPrice, std::nullopt);
  EXPECT_EQ(done(fields("Milk", "2", "", "2.60")).unitPrice, std::nullopt);
  // A weighed item keeps its unit; a typed negative amount stays negative.
  const ReceiptLineCorrection weighed =
      done(fields("Apples", "0.628", "3.99", "-2.51", PackageUnit::kilogram));
  EXPECT_EQ(weighed.unit, PackageUnit::kilogram);
  EXPECT_EQ(weighed.total, Money(-251, eur));
  // 0.628 x 3.99 rounds to 2.51, but the amount is minus 2.51, so the price doesn't reproduce it
  // and is dropped.
  EXPECT_EQ(weighed.unitPrice, std::nullopt);
  // More decimals than the currency has round half to even; a text read
  // as grouped thousands does not read at all.
  EXPECT_EQ(done(fields("A", "1", "", "0.125")).total, Money(12, eur));
  // 13.5 cents goes up to 14, while the 12.5 cents above goes down to 12: both to the even
  // neighbour.
  EXPECT_EQ(done(fields("A", "1", "", "0.135")).total, Money(14, eur));
  // In both texts three digits follow the mark, so each could mean thousands or decimals depending
  // on the locale. They are refused at the amount instead of being read one way or the other.
  for (const char* grouped : {"1,234", "12.500"}) {
    SCOPED_TRACE(grouped);
    const auto outcome = Correcting::done(fields("A", "1", "", grouped), eur);
    using Refusal = std::pair<Field, std::string>;
    ASSERT_TRUE(std::holds_alternative<Refusal>(outcome));
    EXPECT_EQ(std::get<Refusal>(outcome).first, Field::total);
  }
}

TEST(ReceiptLineCorrecting, OpensOnAStagedPartWithItsUnitQuantityAndPlainAmounts) {
  coffer::testing::InterfaceScope scope("de_DE", AppLanguage::english);
  StagedReceiptLine::Part part{.id = Uuid::random(),
                               .rawText = " BANANAS ",
                               .quantityMilli = 1500,
                               .unitPrice = std::nullopt,
                               .lineTotal = Money(123457, eur),
                               .quantityUnit = std::nullopt};
  // No price of one kilo gives 1234,57 for 1,5 kilos back: none is offered.
  Correcting::Fields opened = Correcting::opening(part);
  // With no unit given, a quantity that isn't whole opens in kilograms. The name keeps its spaces
  // here, since they are removed when the correction is made, and the amount has no thousands
  // mark, which would not read back.
  EXPECT_EQ(opened, fields(" BANANAS ", "1,5", "", "1234,57", PackageUnit::kilogram));
  // Without a printed price, one that gives the amount back stands for it.
  part.lineTotal = Money(300, eur);
  // 1,5 x 2,00 = 3,00, so this price is offered.
  EXPECT_EQ(Correcting::opening(part).unitPriceText, "2,00");
  part.quantityMilli = 1000;
  part.lineTotal = Money(320, eur);
  EXPECT_EQ(Correcting::opening(part), fields(" BANANAS ", "1", "3,20", "3,20"));
  part.quantityMilli = 3000;
  part.unitPrice = Money(41152, eur);
  // The printed price is shown as it is, although 3 x 411,52 is far from the part's amount of
  // 3,20. The whole quantity makes the unit a plain count again.
  opened = Correcting::opening(part);
  EXPECT_EQ(opened.unit, PackageUnit::unit);
  EXPECT_EQ(opened.quantityText, "3");
  EXPECT_EQ(opened.unitPriceText, "411,52");
  part.quantityUnit = PackageUnit::litre;
  // A unit given on the part wins over the one taken from its quantity: 3 is whole but opens in
  // litres.
  EXPECT_EQ(Correcting::opening(part).unit, PackageUnit::litre);
  EXPECT_EQ(Correcting::currencyOf(part), eur);
  EXPECT_EQ(Correcting::newItem(), fields("", "1", "", ""));
}

}  // namespace
}  // namespace receipt_line_correcting_test
}  // namespace coffer
