#include "core/receipts/receipt_amounts.h"

#include <gtest/gtest.h>

#include <unordered_set>

namespace coffer::ReceiptText {
namespace receipt_amounts_test {
namespace {

const CurrencyCode idr("IDR");

Money eur(std::int64_t minor) { return {minor, CurrencyCode::eur()}; }

TEST(ReceiptAmounts, AmountReaderInEuros) {
  struct Case {
    const char* text;
    std::optional<std::int64_t> minor;
  };
  const Case cases[] = {
      {"12,50", 1250},
      {"12.50", 1250},
      {"€12.50", 1250},
      {"12, 50", 1250},
      {"1 234,56", 123456},
      {"1.234,56", 123456},
      {"12,50-", -1250},
      {"-12,50", -1250},
      {"\u221212,50", -1250},
      {"- 12,50", -1250},
      {"12,50\u2013", {}},
      {"- 12,50-", -1250},
      {"1.234", {}},
      {"12,5", {}},
      {"1250", {}},
      {"50", {}},
      {"0,00", 0},
      {"3 x 2,50", {}},
      {"", {}},
      {"   ", {}},
      {"-", {}},
      {"12,50 EUR", {}},
      {"\u0661\u0662,\u0665\u0660", {}},
      {"4,99 21", {}},
      {"1 2,50", 250},
  };
  for (const Case& c : cases) {
    const auto read = amount(c.text, CurrencyCode::eur());
    if (c.minor) {
      EXPECT_EQ(read, eur(*c.minor)) << c.text;
    } else {
      EXPECT_EQ(read, std::nullopt) << c.text;
    }
  }
}

TEST(ReceiptAmounts, WholeUnitCurrencies) {
  for (const char* text : {"Rp 15.000", "IDR 15.000", "15.000", "15 000", "15000", "15. 000"})
    EXPECT_EQ(figure(text, idr), (Figure{Money(1'500'000, idr), std::nullopt})) << text;
  EXPECT_EQ(amount("150", idr), Money(15'000, idr));
  EXPECT_EQ(amount("50", idr), std::nullopt);
  EXPECT_EQ(amount("1.000.000.000.000", idr), std::nullopt);

  const CurrencyCode& jpy = CurrencyCode::jpy();
  EXPECT_EQ(amount("1,280", jpy), Money(1280, jpy));
  EXPECT_EQ(amount("1280", jpy), Money(1280, jpy));
  EXPECT_EQ(amount("1.000.000.000.000", jpy), std::nullopt);

  const CurrencyCode& kwd = CurrencyCode::kwd();
  EXPECT_EQ(amount("0,250", kwd), Money(250, kwd));
  EXPECT_EQ(amount("1234.500", kwd), Money(1'234'500, kwd));
  EXPECT_EQ(amount("1.250", kwd), std::nullopt);
  EXPECT_EQ(amount("12,500", kwd), std::nullopt);
}

TEST(ReceiptAmounts, FiguresWithTaxClassMarks) {
  struct Case {
    const char* text;
    std::optional<Figure> figure;
  };
  const Case cases[] = {
      {"12;50", Figure{eur(1250), std::nullopt}},
      {"12,50 EUR", Figure{eur(1250), std::nullopt}},
      {"EUR 12,50", Figure{eur(1250), std::nullopt}},
      {"12.50EURO", Figure{eur(1250), std::nullopt}},
      {"12.50 B", Figure{eur(1250), "B"}},
      {"4,99 A.", Figure{eur(499), "A"}},
      {"3,20 1", Figure{eur(320), "1"}},
      {"3,20 ;", Figure{eur(320), ";"}},
      {"12.50 KG", std::nullopt},
      {"0,350 G", std::nullopt},
      {"2,50 G", Figure{eur(250), "G"}},
      {"€ 4,99 21", Figure{eur(499), "21"}},
      {"4,99 21", std::nullopt},
      {"1\u0417,50", Figure{eur(1350), std::nullopt}},
      {"3 x 2,50", std::nullopt},
      {"12,50 ABC", std::nullopt},
      {"B", std::nullopt},
      {"", std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(figure(c.text, CurrencyCode::eur()), c.figure) << c.text;
  EXPECT_EQ(amount("1\u0417,50", CurrencyCode::eur()), std::nullopt);
}

TEST(ReceiptAmounts, CurrencyWordsAreStrippedOnlyBesideNumbers) {
  EXPECT_EQ(strippingCurrencyWords("12,50 EUR"), "12,50");
  EXPECT_EQ(strippingCurrencyWords("5 KNOBS"), "5 KNOBS");
  EXPECT_EQ(strippingCurrencyWords("  eur 12,50"), "12,50");
  EXPECT_EQ(strippingCurrencyWords("TOTAL Rp. 15.000"), "TOTAL 15.000");
  EXPECT_EQ(strippingCurrencyWords("EURO"), "EURO");
}

TEST(ReceiptAmounts, PrintedCurrencyCountsMarks) {
  EXPECT_EQ(printedCurrency({"TOTAL 12,50 €", "VISA EUR 12,50"}), "€");
  EXPECT_EQ(printedCurrency({"TOTAL 12,50 USD", "$ 3", "usd 4"}), "USD");
  EXPECT_EQ(printedCurrency({"TOTAL 12,50", "EURO"}), std::nullopt);
}

TEST(ReceiptAmounts, FiguresHashByValue) {
  const std::unordered_set<Figure> figures = {Figure{eur(1250), "A"}, Figure{eur(1250), "A"},
                                              Figure{eur(1250), std::nullopt}};
  EXPECT_EQ(figures.size(), 2u);
}

TEST(ReceiptAmounts, NumberRuns) {
  EXPECT_EQ(numberRuns("a ,12,50. b 3 .."), (std::vector<std::string>{"12,50", "3"}));
  EXPECT_TRUE(isNumberText("1.2,3"));
  EXPECT_FALSE(isNumberText(""));
  EXPECT_FALSE(isNumberText("1a"));
}

}  // namespace
}  // namespace receipt_amounts_test
}  // namespace coffer::ReceiptText
