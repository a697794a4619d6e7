/*
 * Pins the rules and the JSON form of trades, securities and security prices. Validation comes in
 * two steps: a value is first checked alone, then against the security it refers to, which the
 * caller supplies. The error tests compare whole errors, payload included, or pick out one
 * alternative. The JSON tests run both ways against the same literal text, so a renamed key fails
 * in encoding as well as in decoding.
 */
#include "core/investments/investment.h"

#include <gtest/gtest.h>

#include "core/support/json_support.h"

namespace coffer {
namespace investment_test {
namespace {

// Takes the parsed value without a check, so the text must be a well-formed UUID.
Uuid id(const char* text) { return *Uuid::parse(text); }

// These ids are also used outside the role in their name, such as kTrade for a price's own id and
// kAccount for a security that does not match. What matters is that they differ from one another.
const Uuid kTrade = id("00000000-0000-4000-8000-000000000001");
const Uuid kAccount = id("00000000-0000-4000-8000-000000000002");
const Uuid kSecurity = id("00000000-0000-4000-8000-000000000003");
const Uuid kCategory = id("00000000-0000-4000-8000-000000000004");

// Builds a trade without validating it, so the tests can make broken ones. The braces fill the
// fields by position, and the first three share one type: swapping them would still compile. Of
// the four optional fields at the end, only the category can be set here; tests that need the
// others assign them afterwards.
Trade trade(TradeKind kind, std::int64_t units, std::int64_t minorUnits,
            std::optional<Uuid> category = std::nullopt) {
  return Trade{kTrade,
               kAccount,
               kSecurity,
               kind,
               CalendarDate{2024, 5, 1},
               Quantity{units},
               Money(minorUnits, CurrencyCode::eur()),
               std::nullopt,
               category,
               std::nullopt,
               std::nullopt};
}

TEST(InvestmentKindTest, TextsAreExactLowerCase) {
  EXPECT_EQ(toText(SecurityKind::etf), "etf");
  EXPECT_EQ(securityKindFromText("crypto"), SecurityKind::crypto);
  EXPECT_EQ(securityKindFromText("Stock"), std::nullopt);
  EXPECT_EQ(securityKindFromText("STOCK"), std::nullopt);
  EXPECT_EQ(tradeKindFromText("dividend"), TradeKind::dividend);
  EXPECT_EQ(tradeKindFromText("Buy"), std::nullopt);
  // The raw string keeps the inner quotes, so this decodes a JSON string. Where the text lookup
  // returns nothing for an unknown kind, decoding throws.
  EXPECT_THROW(json::parse(R"("Fund")").get<SecurityKind>(), DecodingError);
}

TEST(TradeTest, ValidationReportsTheFirstRuleBroken) {
  struct Case {
    Trade trade;
    std::optional<InvestmentError> error;
  };
  // The third case breaks two rules, with units on a dividend and an amount of 0, and the amount
  // is the one reported: it is checked before the quantity. A dividend passes with 0 units and
  // fails with 100'000'000, while a buy passes with 1 and fails with 0. An amount of 1 is enough,
  // and 0 or -5 is not.
  const Case cases[] = {
      {trade(TradeKind::dividend, 0, 1, kCategory), std::nullopt},
      {trade(TradeKind::dividend, 100'000'000, 1, kCategory),
       InvestmentError::QuantityDoesNotFit{TradeKind::dividend}},
      {trade(TradeKind::dividend, 100'000'000, 0, kCategory), InvestmentError::AmountNotPositive{}},
      {trade(TradeKind::dividend, 0, 1), InvestmentError::DividendWithoutCategory{}},
      {trade(TradeKind::buy, 0, 100), InvestmentError::QuantityDoesNotFit{TradeKind::buy}},
      {trade(TradeKind::sell, -1, 100), InvestmentError::QuantityDoesNotFit{TradeKind::sell}},
      {trade(TradeKind::buy, 1, -5), InvestmentError::AmountNotPositive{}},
      {trade(TradeKind::buy, 1, 1), std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(c.trade.validationError(), c.error) << c.trade.toJson().dump();
    EXPECT_EQ(c.trade.isValid(), !c.error.has_value());
  }
  // Same rules as validationError, but the broken one is thrown instead of returned.
  EXPECT_THROW(trade(TradeKind::buy, 0, 100).validate(), InvestmentError);
}

TEST(TradeTest, CurrenciesMustAgreeWithTheSecurity) {
  Security security{kSecurity, "Fund", std::nullopt, SecurityKind::fund, CurrencyCode::eur()};
  Trade buy = trade(TradeKind::buy, 1, 100);
  EXPECT_EQ(buy.currencyError(CurrencyCode::eur(), security), std::nullopt);
  // Without a security there is nothing to compare currencies with, so the error names the id the
  // trade refers to.
  EXPECT_EQ(buy.currencyError(CurrencyCode::eur(), std::nullopt),
            InvestmentError(InvestmentError::UnknownSecurity{kSecurity}));
  // The stored code "usd" is expected to come out as USD in the error, so lower case in stored
  // data does not make a currency of its own.
  EXPECT_EQ(
      buy.currencyError(CurrencyCode::fromStored("usd"), security),
      InvestmentError(InvestmentError::CurrencyMismatch{CurrencyCode("USD"), CurrencyCode("EUR")}));
  // Now the trade's own amount is the odd one out, while the currency passed in and the security
  // agree on EUR.
  buy.amount = Money(100, CurrencyCode::usd());
  EXPECT_TRUE(
      buy.currencyError(CurrencyCode::eur(), security)->is<InvestmentError::CurrencyMismatch>());
}

TEST(SecurityPriceTest, APriceInAnotherCurrencyNamesBothCodesByRole) {
  Security security{kSecurity, "Fund", std::nullopt, SecurityKind::fund, CurrencyCode::eur()};
  SecurityPrice price{kTrade, kSecurity, CalendarDate{2024, 5, 3},
                      UnitPrice{1'250'000'000, CurrencyCode::usd()}};
  auto error = price.validationError(security);
  ASSERT_TRUE(error);
  const auto* mismatch = error->get<InvestmentError::PriceCurrencyMismatch>();
  // The getter returns a pointer, null when the error is of another kind, so the test must stop
  // here before reading the two codes.
  ASSERT_NE(mismatch, nullptr);
  EXPECT_EQ(mismatch->security, CurrencyCode::eur());
  EXPECT_EQ(mismatch->price, CurrencyCode::usd());

  price.price.currency = CurrencyCode::eur();
  EXPECT_EQ(price.validationError(security), std::nullopt);
  // The currency is right again, so only the id can fail. The error carries the id the price asks
  // for, kAccount, and not that of the security it was checked against.
  price.securityID = kAccount;
  EXPECT_EQ(price.validationError(security),
            InvestmentError(InvestmentError::UnknownSecurity{kAccount}));
}

TEST(SecurityTest, NameMustNotBeBlankAndIsStoredTrimmed) {
  // Spaces and a newline alone count as blank, so a name that is not empty can still be refused as
  // one.
  Security security{kSecurity, " \n ", std::nullopt, SecurityKind::stock, CurrencyCode::eur()};
  EXPECT_EQ(security.validationError(), InvestmentError(InvestmentError::EmptyName{}));
  EXPECT_THROW(security.validate(), InvestmentError);

  security.name = "  Alpha Fund\n";
  security.symbol = "  ";
  EXPECT_TRUE(security.isValid());
  // Trimming happens in the returned copy, not during validation: the untrimmed name above is
  // already valid. A symbol of spaces only becomes absent instead of an empty text.
  Security stored = security.normalised();
  EXPECT_EQ(stored.name, "Alpha Fund");
  EXPECT_EQ(stored.symbol, std::nullopt);
  security.symbol = " ALF ";
  EXPECT_EQ(security.normalised().symbol, "ALF");

  // An empty symbol is a different value from an absent one.
  Security withEmpty = stored;
  withEmpty.symbol = "";
  EXPECT_NE(withEmpty, stored);
}

TEST(InvestmentJsonTest, TradeWithoutOptionalsLeavesTheirKeysOut) {
  Trade buy = trade(TradeKind::buy, 250'000'000, 3125);
  const char* text = R"({
    "id": "00000000-0000-4000-8000-000000000001",
    "accountID": "00000000-0000-4000-8000-000000000002",
    "securityID": "00000000-0000-4000-8000-000000000003",
    "kind": "buy",
    "date": {"year": 2024, "month": 5, "day": 1},
    "quantity": {"units": 250000000},
    "amount": {"minorUnits": 3125, "currency": {"code": "EUR"}}
  })";
  // Both sides are parsed JSON, so key order and spacing in the literal do not matter, but an
  // extra key, even one holding null, would fail.
  EXPECT_EQ(buy.toJson(), json::parse(text));
  EXPECT_EQ(Trade::fromJson(json::parse(text)), buy);
}

TEST(InvestmentJsonTest, TradeWithEveryField) {
  Trade dividend = trade(TradeKind::dividend, 0, 250, kCategory);
  // The counter account, category and transaction get three different ids, so a mix-up between
  // their keys would show.
  dividend.counterAccountID = kAccount;
  dividend.transactionID = kSecurity;
  dividend.memo = "Q2";
  const char* text = R"({
    "id": "00000000-0000-4000-8000-000000000001",
    "accountID": "00000000-0000-4000-8000-000000000002",
    "securityID": "00000000-0000-4000-8000-000000000003",
    "kind": "dividend",
    "date": {"year": 2024, "month": 5, "day": 1},
    "quantity": {"units": 0},
    "amount": {"minorUnits": 250, "currency": {"code": "EUR"}},
    "counterAccountID": "00000000-0000-4000-8000-000000000002",
    "categoryID": "00000000-0000-4000-8000-000000000004",
    "transactionID": "00000000-0000-4000-8000-000000000003",
    "memo": "Q2"
  })";
  EXPECT_EQ(dividend.toJson(), json::parse(text));
  EXPECT_EQ(Trade::fromJson(json::parse(text)), dividend);

  // Decoding validates nothing, but needs the first seven keys.
  auto withoutAmount = json::parse(text);
  withoutAmount.erase("amount");
  EXPECT_THROW(Trade::fromJson(withoutAmount), DecodingError);
  auto badKind = json::parse(text);
  // Kinds are matched with exact case when decoding a whole trade too, so "Sell" is refused and
  // not read as a sale.
  badKind["kind"] = "Sell";
  EXPECT_THROW(Trade::fromJson(badKind), DecodingError);
}

TEST(InvestmentJsonTest, SecurityAndPrice) {
  Security security{kSecurity, "Alpha Fund", "ALF", SecurityKind::etf, CurrencyCode::eur()};
  const char* securityText = R"({
    "id": "00000000-0000-4000-8000-000000000003", "name": "Alpha Fund", "symbol": "ALF",
    "kind": "etf", "currency": {"code": "EUR"}
  })";
  EXPECT_EQ(security.toJson(), json::parse(securityText));
  EXPECT_EQ(Security::fromJson(json::parse(securityText)), security);
  // An absent symbol drops the key altogether; it is not written as null.
  security.symbol.reset();
  EXPECT_FALSE(security.toJson().contains("symbol"));

  SecurityPrice price{kTrade, kSecurity, CalendarDate{2024, 5, 3},
                      UnitPrice{1'250'000'000, CurrencyCode::eur()}};
  const char* priceText = R"({
    "id": "00000000-0000-4000-8000-000000000001",
    "securityID": "00000000-0000-4000-8000-000000000003",
    "date": {"year": 2024, "month": 5, "day": 3},
    "price": {"micros": 1250000000, "currency": {"code": "EUR"}}
  })";
  EXPECT_EQ(price.toJson(), json::parse(priceText));
  EXPECT_EQ(SecurityPrice::fromJson(json::parse(priceText)), price);
}

TEST(InvestmentError, TextCarriesNoPayload) {
  // Compares characters, because what() returns a C string and plain equality would compare
  // addresses.
  EXPECT_STREQ(InvestmentError(InvestmentError::OwnedByInvestments{}).what(),
               "owned by investments");
}

}  // namespace
}  // namespace investment_test
}  // namespace coffer
