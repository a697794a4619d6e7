/*
 * Checks how a shop's name is found on a receipt, from cleaning single texts up to choosing a name
 * for a whole page. The small readings, such as removing a tax number, taking a name from a web
 * address and correcting a word by edit distance, are tested first. The page test then covers
 * cases that combine them, where a printed header name competes with a known chain name found
 * elsewhere. Its result pairs the name with a flag that follows the confidence of the box the name
 * was read from.
 */
#include "core/receipts/receipt_merchant.h"

#include <gtest/gtest.h>

#include <utility>

namespace coffer::ReceiptLineParser {
namespace receipt_merchant_test {
namespace {

using ReceiptRows::Row;

const CurrencyCode& euro() { return CurrencyCode::eur(); }

// A row at `top` with a name box and, when given, a price box.
Row row(std::int64_t top, std::string name, std::string price = "",
        std::optional<std::int64_t> confidence = std::nullopt) {
  // The row's position is the middle of its 20-high box, so a row at top 500 stands at 510. The
  // confidence goes to the name box alone; the price box carries none.
  Row out{{RecognizedTextLine::withBox(std::move(name), {100, top, 300, 20}, confidence)},
          {},
          top + 10};
  if (!price.empty())
    out.boxes.push_back(RecognizedTextLine::withBox(std::move(price), {800, top, 100, 20}));
  return out;
}

std::vector<RecognizedTextLine> boxes(std::string text) {
  return {RecognizedTextLine::withBox(std::move(text), {100, 0, 300, 20})};
}

TEST(ReceiptMerchant, TextReadings) {
  // The label goes together with the number, in front of the name or behind it. A text that is
  // nothing but a tax number becomes empty.
  EXPECT_EQ(removingTaxID("PANADERIA LOPEZ NIF: B12345678"), "PANADERIA LOPEZ");
  EXPECT_EQ(removingTaxID("C.I.F. B-1234567J FRUTAS"), "FRUTAS");
  EXPECT_EQ(removingTaxID("12345678Z"), "");
  // A short number such as a year is part of the name and stays.
  EXPECT_EQ(removingTaxID("FRUTAS 2024"), "FRUTAS 2024");

  const std::pair<std::string, std::optional<std::string>> webs[] = {
      {"www.Panaderia.es", "Panaderia"}, {"info@shop.com", "shop"}, {"www.es", std::nullopt},
      {"ab.cd", std::nullopt},           {"www.ab.cd", "ab"},       {"TOTAL 12.50", std::nullopt},
  };
  for (const auto& [text, name] : webs) EXPECT_EQ(webAddressName(text), name) << text;

  EXPECT_EQ(editDistance("kitten", "sitting"), 3u);
  EXPECT_EQ(editDistance("", "abc"), 3u);
  // Ñ takes two bytes in UTF-8 but counts as one letter; a comparison by bytes would give 2.
  EXPECT_EQ(editDistance("Ñu", "Nu"), 1u);
}

TEST(ReceiptMerchant, FirstWordCorrection) {
  // PANADERLA is one letter from the web name and is replaced, in the capitals of the printed
  // word. The double blank in the second case comes out as a single one.
  const std::tuple<std::string, std::string, std::string> cases[] = {
      {"PANADERLA LOPEZ", "panaderia", "PANADERIA LOPEZ"},
      {"Panaderla  Lopez", "Panaderia", "Panaderia Lopez"},
      {"PANADERIA LOPEZ", "panaderia", "PANADERIA LOPEZ"},  // already equal
      {"PANADXXIA LOPEZ", "panaderia", "PANADXXIA LOPEZ"},  // two letters apart
      {"AB LOPEZ", "abc", "AB LOPEZ"},                      // too short to judge
      {"", "abc", ""},
  };
  for (const auto& [name, web, expected] : cases)
    EXPECT_EQ(correctingFirstWord(name, web), expected) << name;
}

TEST(ReceiptMerchant, MerchantRows) {
  // Tax numbers, street and telephone rows, a postcode, codes and rows without letters are
  // refused, since they stand around the name in a header.
  const std::pair<std::string, bool> cases[] = {
      {"PANADERIA LOPEZ", true},
      {"NIF: B12345678", false},
      {"C/ MAYOR 5", false},
      {"Av. del Mar", false},
      {"TEL 912345678", false},
      {"MAYOR 28001", false},
      {"A1-B2-C3-D4", false},
      {"---", false},
      {"", false},
  };
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(isMerchantRow(boxes(text), euro()), expected) << text;
  // A price on the row makes it an item, whatever its text says.
  EXPECT_FALSE(isMerchantRow(row(0, "BREAD", "1,20").boxes, euro()));
}

TEST(ReceiptMerchant, MerchantOfAPage) {
  struct Case {
    const char* label;
    std::vector<Row> rows;
    // The flag is true when the name comes from a box whose confidence is given and below 1000:
    // 999 sets it, 1000 and no confidence do not.
    MerchantReading expected;
  };
  // A chain found by the search of all rows comes back in its own spelling, Mercadona or Lidl,
  // with the flag false even if that row had a low confidence. A chain in a usable header row
  // keeps the printed text and its flag.
  const Case cases[] = {
      {"corrected from the web address",
       {row(10, "PANADERLA LOPEZ", "", 1000), row(40, "www.panaderia.es"), row(60, "C/ MAYOR 5"),
        row(400, "BREAD", "2,50")},
       {"PANADERIA LOPEZ", false}},
      {"a box below full confidence",
       {row(10, "PANADERIA LOPEZ", "", 999), row(400, "BREAD", "2,50")},
       {"PANADERIA LOPEZ", true}},
      {"below the top of the page",
       {row(350, "FRUTERIA"), row(400, "BREAD", "2,50")},
       {std::nullopt, false}},
      {"a chain named by an item row",
       {row(10, "C/ MAYOR 5", "", 500), row(400, "MERCADONA BOLSA", "0,10"),
        row(500, "TOTAL", "5,00")},
       {"Mercadona", false}},
      {"a chain in the printed name",
       {row(10, "SUPERMERCADOS DIA S.A.", "", 900), row(400, "BREAD", "2,50")},
       {"SUPERMERCADOS DIA S.A.", true}},
      {"a chain on a later header row",
       {row(10, "FRUTAS GARCIA"), row(30, "LIDL SUPERMERCADOS B1234567J", "", 800),
        row(400, "BREAD", "2,50")},
       {"LIDL SUPERMERCADOS", true}},
      {"a chain on a tax row, found by the search of all rows",
       {row(10, "FRUTAS GARCIA"), row(30, "LIDL NIF A12345678", "", 800),
        row(400, "BREAD", "2,50")},
       {"Lidl", false}},
      {"logo letters", {row(10, "I D L"), row(400, "BREAD", "2,50")}, {"Lidl", false}},
      {"no rows", {}, {std::nullopt, false}},
  };
  for (const auto& c : cases)
    EXPECT_EQ(merchant(c.rows, std::nullopt, euro()), c.expected) << c.label;

  // Rows at or below the subtotal are not searched for a chain.
  const std::vector<Row> rows = {row(10, "C/ MAYOR 5"), row(400, "BREAD", "2,50"),
                                 row(500, "MERCADONA", "2,50")};
  // MERCADONA has top 500 and so position 510, just above a limit of 511. With the limit at 500 it
  // is out of reach, and the street row gives no name either.
  EXPECT_EQ(merchant(rows, 511, euro()).name, "Mercadona");
  EXPECT_EQ(merchant(rows, 500, euro()).name, std::nullopt);
}

}  // namespace
}  // namespace receipt_merchant_test
}  // namespace coffer::ReceiptLineParser
