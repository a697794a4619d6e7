/*
 * Pins down how a payee text becomes the key that matching compares. A table runs normalize() over
 * receipt and statement texts, since bank words and trailing numbers are removed for statements
 * only. The later tests call single steps directly: dropping trailing numbers, shortening a key,
 * and the sizes of the word lists.
 */
#include "core/categories/payee_normalizer.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace coffer {
namespace payee_normalizer_test {
namespace {

constexpr PayeeTextSource kReceipt = PayeeTextSource::receipt;
constexpr PayeeTextSource kStatement = PayeeTextSource::statement;

TEST(PayeeNormalizer, Keys) {
  struct Case {
    const char* text;
    PayeeTextSource source;
    const char* key;
  };
  // Removal stops before the key is empty: "INC LTD" keeps INC, "COMPRA EN" keeps EN and "12345
  // 67890" keeps 12345. Only text without letters or digits gives an empty key. Position matters
  // too, so EN inside "ACME EN VALENCIA" and the card number before ZARA stay.
  const std::vector<Case> cases = {
      // Company suffixes, also spelled in single letters and repeated.
      {"Acme S.A.", kReceipt, "ACME"},
      {"Acme S.A.", kStatement, "ACME"},
      {"ACME S L U", kReceipt, "ACME"},
      {"FOO INC LTD", kReceipt, "FOO"},
      {"INC LTD", kReceipt, "INC"},
      {"S.L.", kReceipt, "SL"},
      {"A B S A", kReceipt, "A B"},
      {"ACME SLNE", kReceipt, "ACME"},
      {"ACME S.L.N.E.", kReceipt, "ACME S L N E"},
      {"S.L.N.E.", kReceipt, "SLNE"},
      {"BAR AB", kReceipt, "BAR"},
      {"LOS TRES CO", kReceipt, "LOS TRES"},
      // Bank words at the start and numbers at the end, statements only.
      {"COMPRA TARJ. EN ACME VALENCIA", kStatement, "ACME VALENCIA"},
      {"COMPRA TARJ. EN ACME VALENCIA", kReceipt, "COMPRA TARJ EN ACME VALENCIA"},
      {"PAGO 5540XXXX1234 ZARA 00012345", kStatement, "5540XXXX1234 ZARA"},
      {"ACME EN VALENCIA", kStatement, "ACME EN VALENCIA"},
      {"BOOKSHOP 123456", kStatement, "BOOKSHOP"},
      {"BAR 12", kStatement, "BAR 12"},
      {"BOOKSHOP 123456", kReceipt, "BOOKSHOP 123456"},
      {"COMPRA EN", kStatement, "EN"},
      {"PAGO", kStatement, "PAGO"},
      {"12345 67890", kStatement, "12345"},
      // Folding: case, diacritics, look-alike Cyrillic letters.
      {"Caf\u00e9 N\u00fa\u00f1ez", kReceipt, "CAFE NUNEZ"},
      {"Stra\u00dfe 1", kReceipt, "STRASSE 1"},
      {"\u0410\u0421\u041c\u0415 s.l.", kReceipt, "ACME"},
      {"", kReceipt, ""},
      {"", kStatement, ""},
      {" -- ... !", kReceipt, ""},
      {" -- ... !", kStatement, ""},
  };
  for (const Case& c : cases)
    EXPECT_EQ(PayeeNormalizer::normalize(c.text, c.source), c.key)
        << c.text << (c.source == kStatement ? " (statement)" : " (receipt)");
}

TEST(PayeeNormalizer, TrailingNumbersNeedThreeNumericCharacters) {
  using Words = std::vector<std::string>;
  // 1A23 has three digits but also a letter, and it stays once 456 is gone.
  EXPECT_EQ(PayeeNormalizer::dropTrailingNumbers({"CAFE", "1A23", "456"}), (Words{"CAFE", "1A23"}));
  // Numeric characters of any kind count: Arabic-Indic digits.
  EXPECT_EQ(PayeeNormalizer::dropTrailingNumbers({"CAFE", "\u0661\u0662\u0663"}), (Words{"CAFE"}));
  // The first word is kept even when it is a number, so the list does not become empty.
  EXPECT_EQ(PayeeNormalizer::dropTrailingNumbers({"123", "456"}), (Words{"123"}));
}

TEST(PayeeNormalizer, ShortenedKey) {
  // The last word goes first, then a number that has become last: "ACME EU 12345 MADRID" loses
  // MADRID and then 12345. A key of one word or none has nothing to give up and yields nullopt.
  EXPECT_EQ(PayeeNormalizer::shortenedKey("ACME VALENCIA"), "ACME");
  EXPECT_EQ(PayeeNormalizer::shortenedKey("ACME EU 12345 MADRID"), "ACME EU");
  EXPECT_EQ(PayeeNormalizer::shortenedKey("CAFE 2024"), "CAFE");
  EXPECT_EQ(PayeeNormalizer::shortenedKey("123 456 MADRID"), "123");
  EXPECT_EQ(PayeeNormalizer::shortenedKey("ACME"), std::nullopt);
  EXPECT_EQ(PayeeNormalizer::shortenedKey(""), std::nullopt);
}

TEST(PayeeNormalizer, WordSets) {
  // A word added to or removed from either list must be counted here as well; swapping one word
  // for another goes unnoticed.
  EXPECT_EQ(PayeeNormalizer::bankWords().size(), 22u);
  EXPECT_EQ(PayeeNormalizer::companySuffixes().size(), 28u);
}

}  // namespace
}  // namespace payee_normalizer_test
}  // namespace coffer
