/*
 * Checks the value types around a product: validation, the package test, JSON reading and writing,
 * equality and hashing, and the price per unit of a purchase. Most tests walk a table of inputs
 * with expected results, built through small helpers that share fixed ids. Reading JSON and
 * validating are separate steps, so a decoded product can still be invalid until validate is
 * called. Monetary results are compared exactly, including halves that round to the even
 * neighbour.
 */
#include "core/receipts/product.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/support/json_support.h"

namespace coffer {
namespace product_test {
namespace {

const Uuid productID = *Uuid::parse("00000000-0000-4000-8000-000000000001");
const Uuid categoryID = *Uuid::parse("00000000-0000-4000-8000-000000000002");
const Uuid payeeID = *Uuid::parse("00000000-0000-4000-8000-000000000003");
const Uuid aliasID = *Uuid::parse("00000000-0000-4000-8000-000000000004");
const Uuid otherPayeeID = *Uuid::parse("00000000-0000-4000-8000-000000000005");

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

// Each product built here has the same id and no category, so differences between two of them come
// from the name, size or unit.
Product product(std::string name, std::optional<std::int64_t> size = std::nullopt,
                std::optional<PackageUnit> unit = std::nullopt) {
  return {productID, std::move(name), std::nullopt, size, unit};
}

TEST(Product, ValidationReportsTheFirstProblem) {
  struct Case {
    const char* name;
    std::optional<std::int64_t> size;
    // An empty value means that the product is valid.
    std::optional<ProductError> error;
  };
  // The name is judged before the size: an empty name with size 0 reports the name. The
  // ideographic space and the no-break space count as white space as well, so a name made of them
  // is empty. The smallest accepted size is 1.
  const Case cases[] = {
      {"Oat milk", std::nullopt, std::nullopt},
      {"  Oat milk \n", 500, std::nullopt},
      {"x", 1, std::nullopt},
      {" \t\n\r ", std::nullopt, ProductError(ProductError::EmptyName{})},
      {"", 0, ProductError(ProductError::EmptyName{})},
      {"\u3000\u00A0", 500, ProductError(ProductError::EmptyName{})},
      {"Oat milk", 0, ProductError(ProductError::InvalidPackageSize{0})},
      {"Oat milk", -250, ProductError(ProductError::InvalidPackageSize{-250})},
  };
  for (const auto& c : cases) {
    Product p = product(c.name, c.size, PackageUnit::litre);
    // The three ways of asking must agree: validationError returns the problem, isValid turns it
    // into a flag, and validate throws it.
    EXPECT_EQ(p.validationError(), c.error) << c.name << " / " << c.size.value_or(0);
    EXPECT_EQ(p.isValid(), !c.error.has_value());
    if (c.error) {
      EXPECT_THROW(p.validate(), ProductError);
    } else {
      EXPECT_NO_THROW(p.validate());
    }
  }
  // Validation keeps the name as it was given.
  Product spaced = product("  Oat milk  ");
  // The padding is ignored when checking for an empty name but must remain in the stored one.
  spaced.validate();
  EXPECT_EQ(spaced.name, "  Oat milk  ");
  // A size without a unit and a unit without a size are both valid.
  EXPECT_TRUE(product("Rice", 1000).isValid());
  EXPECT_TRUE(product("Rice", std::nullopt, PackageUnit::kilogram).isValid());
}

TEST(Product, HasPackageNeedsAPositiveSizeAndAUnit) {
  // This is stricter than validation. A size without a unit is a valid product, but it gives no
  // package to compute a price with.
  EXPECT_FALSE(product("Rice", 0, PackageUnit::kilogram).hasPackage());
  EXPECT_FALSE(product("Rice", -1, PackageUnit::kilogram).hasPackage());
  EXPECT_FALSE(product("Rice", 1).hasPackage());
  EXPECT_FALSE(product("Rice", std::nullopt, PackageUnit::kilogram).hasPackage());
  EXPECT_TRUE(product("Rice", 1, PackageUnit::kilogram).hasPackage());
}

TEST(Product, JsonForm) {
  Product plain = product("Oat milk");
  // Empty optionals are left out when writing, whereas reading accepts both a missing key and an
  // explicit null.
  EXPECT_EQ(plain.toJson(), json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "name": "Oat milk"})"));
  EXPECT_EQ(Product::fromJson(json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "name": "Oat milk",
    "defaultCategoryID": null, "packageSizeMilli": null, "packageUnit": null})")),
            plain);

  // The blanks around the name must survive the way to JSON and back.
  Product full{productID, " Rice ", categoryID, 500, PackageUnit::kilogram};
  const auto written = json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "name": " Rice ",
    "defaultCategoryID": "00000000-0000-4000-8000-000000000002",
    "packageSizeMilli": 500, "packageUnit": "kilogram"})");
  EXPECT_EQ(full.toJson(), written);
  EXPECT_EQ(Product::fromJson(written), full);

  // Decoding does not validate.
  EXPECT_EQ(Product::fromJson(json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000001", "name": "", "packageSizeMilli": -5})")),
            (Product{productID, "", std::nullopt, -5, std::nullopt}));

  for (const char* key : {"id", "name"}) {
    // Starts from a fresh copy each time, so exactly one required key is missing.
    auto j = written;
    j.erase(key);
    EXPECT_THROW((void)Product::fromJson(j), DecodingError) << key;
  }
  // A wrong value in an optional field is an error and is not read as absent. Unit texts are
  // matched exactly, so "Kilogram" fails for its capital, and a size of 1.5 fails because it is
  // not a whole number.
  for (const char* bad : {R"({"id": "not a uuid", "name": "Rice"})",
                          R"({"id": "00000000-0000-4000-8000-000000000001", "name": "Rice",
                              "defaultCategoryID": "nope"})",
                          R"({"id": "00000000-0000-4000-8000-000000000001", "name": "Rice",
                              "packageUnit": "Kilogram"})",
                          R"({"id": "00000000-0000-4000-8000-000000000001", "name": "Rice",
                              "packageUnit": "gram"})",
                          R"({"id": "00000000-0000-4000-8000-000000000001", "name": "Rice",
                              "packageSizeMilli": 1.5})"})
    EXPECT_THROW((void)Product::fromJson(json::parse(bad)), DecodingError) << bad;
}

TEST(Product, EqualityAndHashingCoverEveryField) {
  Product base{productID, "Rice", categoryID, 500, PackageUnit::kilogram};
  // Five copies, each changed in a single field below, so a field left out of the comparison makes
  // its own variant equal to the base.
  std::vector<Product> variants(5, base);
  variants[0].id = aliasID;
  variants[1].name = "rice";
  variants[2].defaultCategoryID.reset();
  variants[3].packageSizeMilli = 501;
  variants[4].packageUnit = PackageUnit::unit;
  std::unordered_set<Product> set{base, base};
  for (const auto& v : variants) {
    EXPECT_NE(v, base);
    set.insert(v);
  }
  // The base, inserted twice but kept once, plus the five variants.
  EXPECT_EQ(set.size(), 6u);
}

TEST(ProductAlias, JsonFormAndLetterCase) {
  ProductAlias alias{aliasID, payeeID, " OAT MILK 1L ", productID};
  const auto written = json::parse(R"({
    "id": "00000000-0000-4000-8000-000000000004",
    "payeeID": "00000000-0000-4000-8000-000000000003",
    "rawText": " OAT MILK 1L ",
    "productID": "00000000-0000-4000-8000-000000000001"})");
  EXPECT_EQ(alias.toJson(), written);
  EXPECT_EQ(ProductAlias::fromJson(written), alias);
  // Unlike a product, an alias has no optional field, so leaving out any key must fail.
  for (const char* key : {"id", "payeeID", "rawText", "productID"}) {
    auto j = written;
    j.erase(key);
    EXPECT_THROW((void)ProductAlias::fromJson(j), DecodingError) << key;
  }

  // Letter case is part of the value, which keeps two printed forms of one article apart as
  // separate aliases.
  ProductAlias lower{aliasID, payeeID, " oat milk 1l ", productID};
  EXPECT_NE(alias, lower);
  EXPECT_EQ((std::unordered_set<ProductAlias>{alias, lower, alias}.size()), 2u);
}

// Product, payee and date are fixed, so the tests below vary only the amount, quantity and unit.
ProductPricePoint point(std::int64_t total, std::int64_t quantityMilli,
                        std::optional<PackageUnit> unit = std::nullopt) {
  return {productID, payeeID, CalendarDate{2025, 3, 7}, quantityMilli, eur(total), unit};
}

TEST(ProductPricePoint, PriceUnitFollowsTheMeasure) {
  struct Case {
    std::int64_t quantityMilli;
    std::optional<PackageUnit> unit;
    std::optional<PackageUnit> priceUnit;
  };
  // A stated litre or kilogram is kept. With no unit, or with plain pieces, the quantity decides:
  // 1500 is not a multiple of 1000 and so counts as kilograms, while 2000 is two pieces and has no
  // price unit. The sign makes no difference, and zero counts as whole.
  const Case cases[] = {
      {1500, std::nullopt, PackageUnit::kilogram},
      {-1500, std::nullopt, PackageUnit::kilogram},
      {1500, PackageUnit::unit, PackageUnit::kilogram},
      {2000, std::nullopt, std::nullopt},
      {2000, PackageUnit::unit, std::nullopt},
      {0, std::nullopt, std::nullopt},
      {-3000, PackageUnit::unit, std::nullopt},
      {2000, PackageUnit::litre, PackageUnit::litre},
      {1500, PackageUnit::litre, PackageUnit::litre},
      {2000, PackageUnit::kilogram, PackageUnit::kilogram},
  };
  for (const auto& c : cases) {
    auto p = point(100, c.quantityMilli, c.unit);
    EXPECT_EQ(p.priceUnit(), c.priceUnit) << c.quantityMilli;
    EXPECT_EQ(p.isMeasured(), c.priceUnit.has_value()) << c.quantityMilli;
  }
}

TEST(ProductPricePoint, UnitPriceRoundsHalfToEven) {
  struct Case {
    std::int64_t total, quantityMilli, unitPrice;
  };
  // The price is total * 1000 / quantity. For 5 over 2000 that is 2.5, which goes to 2, and 7 over
  // 2000 is 3.5, which goes to 4. Negative totals mirror this, and a negative quantity turns the
  // sign of the result.
  const Case cases[] = {
      {5, 2000, 2},      {7, 2000, 4},       {-7, 2000, -4},  {-5, 2000, -2},
      {1299, 1500, 866}, {1299, 1000, 1299}, {250, 500, 500}, {100, -2000, -50},
  };
  for (const auto& c : cases)
    EXPECT_EQ(point(c.total, c.quantityMilli).unitPrice(), eur(c.unitPrice))
        << c.total << " / " << c.quantityMilli;

  Money inYen = ProductPricePoint{productID,
                                  std::nullopt,
                                  CalendarDate{2025, 3, 7},
                                  3000,
                                  Money(1000, CurrencyCode::jpy()),
                                  std::nullopt}
                    .unitPrice();
  // 1000 / 3 is 333.3 and rounds to 333 in the currency's own minor unit, which is the whole yen.
  EXPECT_EQ(inYen, Money(333, CurrencyCode::jpy()));

  // A quantity of zero has no price per unit, and this call reports it by throwing.
  EXPECT_THROW((void)point(1299, 0).unitPrice(), MoneyError);
  // An amount that no longer fits after scaling to one whole unit.
  EXPECT_THROW((void)point(INT64_MAX, 1).unitPrice(), MoneyError);
  // The scaled amount leaves int64 on the way, but dividing by 1000 brings it back into range.
  // Only the final result has to fit.
  EXPECT_EQ(point(INT64_MAX, 1000).unitPrice(), eur(INT64_MAX));
}

TEST(ProductPricePoint, IdentityText) {
  // The id joins product, date, amount in minor units and quantity in thousandths.
  EXPECT_EQ(point(1299, 1500).id(), "00000000-0000-4000-8000-000000000001|2025-03-07|1299|1500");
  // The lower-case UUID comes out in capitals and the year is padded to four digits. Negative
  // numbers keep their sign.
  EXPECT_EQ((ProductPricePoint{*Uuid::parse("abcdef00-0000-4000-8000-00000000000a"), std::nullopt,
                               CalendarDate{987, 12, 1}, -250, eur(-5), std::nullopt}
                 .id()),
            "ABCDEF00-0000-4000-8000-00000000000A|0987-12-01|-5|-250");

  // Payee, currency and unit are not part of the id, but of the value.
  auto base = point(1299, 1500);
  auto otherPayee = base;
  otherPayee.payeeID = otherPayeeID;
  auto noPayee = base;
  noPayee.payeeID.reset();
  auto otherCurrency = base;
  otherCurrency.lineTotal = Money(1299, CurrencyCode::usd());
  auto otherUnit = base;
  otherUnit.quantityUnit = PackageUnit::litre;
  std::unordered_set<ProductPricePoint> set{base};
  for (const auto& p : {otherPayee, noPayee, otherCurrency, otherUnit}) {
    EXPECT_EQ(p.id(), base.id());
    EXPECT_NE(p, base);
    set.insert(p);
  }
  EXPECT_EQ(set.size(), 5u);
}

TEST(ProductError, ComparesCaseAndPayload) {
  // The same kind of error with another size is a different error, and so is another kind.
  EXPECT_NE(ProductError(ProductError::InvalidPackageSize{0}),
            ProductError(ProductError::InvalidPackageSize{-250}));
  EXPECT_NE(ProductError(ProductError::InvalidPackageSize{0}),
            ProductError(ProductError::EmptyName{}));
}

TEST(PackageUnit, ReadsExactlyItsOwnTexts) {
  // The order of the list is checked too, not only its members.
  EXPECT_EQ(packageUnitAllCases,
            (std::array{PackageUnit::litre, PackageUnit::kilogram, PackageUnit::unit}));
  EXPECT_EQ(toText(PackageUnit::litre), "litre");
  EXPECT_EQ(toText(PackageUnit::kilogram), "kilogram");
  EXPECT_EQ(toText(PackageUnit::unit), "unit");
  // Writing a unit and reading it back must give the same unit.
  for (auto unit : packageUnitAllCases) EXPECT_EQ(packageUnitFromText(toText(unit)), unit);
  // Another letter case or spelling is not accepted and gives an empty optional, not an exception.
  EXPECT_EQ(packageUnitFromText("Litre"), std::nullopt);
  EXPECT_EQ(packageUnitFromText("liter"), std::nullopt);
}

}  // namespace
}  // namespace product_test
}  // namespace coffer
