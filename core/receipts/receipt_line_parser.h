// The line parser: the printed rows of a receipt page between the item-table
// header and the subtotal become proposed lines (article text, quantity in
// thousandths, unit price, line total, kind, package unit, other readings of
// the total), rows with an amount but no readable article become unread
// rows, a name row waits one row for its price, and quantity-detail rows
// («2 X 1,50», «0,456 KG X 2,99») complete the line they belong to.
//
// Every function is pure and never throws: a row that cannot be read gives
// no line.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"
#include "core/receipts/product.h"
#include "core/receipts/receipt_line_candidates.h"
#include "core/receipts/receipt_rows.h"
#include "core/receipts/recognized_text.h"

namespace coffer::ReceiptLineParser {

struct LineReading {
  std::vector<ReceiptLineCandidate> lines;
  // Rows after the first line with an amount but no line, and article names
  // that found their price on no later row before the next line.
  std::vector<UnreadReceiptRow> unread;
  // Keyed by the index in the given rows; every visited row has one.
  std::map<std::size_t, RowRole> roles;
  // The position of the last row that produced a line.
  std::optional<std::int64_t> lastLinePosition;

  friend bool operator==(const LineReading&, const LineReading&) = default;
};

// The rows with after < position < before (an absent bound does not limit).
LineReading lines(const std::vector<ReceiptRows::Row>& rows, std::optional<std::int64_t> before,
                  std::optional<std::int64_t> after, const CurrencyCode& currency);

// Whether the rows above `before` lead with a count («1 MILK 0,99»).
bool leadsWithQuantities(const std::vector<ReceiptRows::Row>& rows,
                         std::optional<std::int64_t> before, const CurrencyCode& currency);

// The line the boxes of one row (or of a name row and the row below) read as.
std::optional<ReceiptLineCandidate> candidate(const std::vector<RecognizedTextLine>& boxes,
                                              const CurrencyCode& currency,
                                              bool leadsWithQuantities);

struct QuantitySplit {
  std::int64_t quantityMilli = 1000;
  std::optional<Money> unitPrice;
  std::string text;
  std::optional<PackageUnit> unit;

  friend bool operator==(const QuantitySplit&, const QuantitySplit&) = default;
};

// A leading count or quantity cut off a name: «3 X 1,99 MILK», «2X MILK»,
// «0,500 KG APPLES»; «6 PACK WATER» keeps its number.
QuantitySplit splitQuantity(std::string_view text, const CurrencyCode& currency);

// «2X», «3×», «2*», «2,000X» → the count (1 to 999).
std::optional<std::int64_t> multiplierCount(std::string_view word);

struct PriceTimesCount {
  std::string text;
  std::int64_t count = 0;
  Money unitPrice;

  friend bool operator==(const PriceTimesCount&, const PriceTimesCount&) = default;
};

// «MILK 1,99 x 2» with its line total.
std::optional<PriceTimesCount> priceTimesCount(std::string_view text, const Money& total,
                                               const CurrencyCode& currency);

struct QuantityPrice {
  std::int64_t quantityMilli = 0;
  Money unitPrice;

  friend bool operator==(const QuantityPrice&, const QuantityPrice&) = default;
};

// The second-to-last amount divides the total 2 to 99 times.
std::optional<QuantityPrice> divisorCount(const std::vector<Money>& amounts, const Money& total);
// One bare count printed right of the article words and left of the total.
std::optional<QuantityPrice> countColumn(const std::vector<RecognizedTextLine>& boxes,
                                         const std::vector<RecognizedTextLine>& wordBoxes,
                                         const Money& total, const CurrencyCode& currency);
// The second-to-last amount when it times the quantity gives the total.
std::optional<Money> confirmedUnitPrice(const std::vector<Money>& amounts,
                                        std::int64_t quantityMilli, const Money& total);

bool isQuantityDetailRow(const std::vector<RecognizedTextLine>& boxes);
bool isBareAmountsRow(const std::vector<RecognizedTextLine>& boxes, const CurrencyCode& currency);

// A line of quantity one without unit price completed by a detail row.
std::optional<ReceiptLineCandidate> attachDetail(const ReceiptLineCandidate& line,
                                                 const std::vector<RecognizedTextLine>& detail,
                                                 const CurrencyCode& currency);

std::optional<UnreadReceiptRow> unreadRow(const std::vector<RecognizedTextLine>& boxes,
                                          const CurrencyCode& currency);
// An article name without any amount.
std::optional<UnreadReceiptRow> nameOnlyRow(const std::vector<RecognizedTextLine>& boxes,
                                            const CurrencyCode& currency);

// EUR, EURO, USD, GBP, CHF.
const ReceiptText::WordSet& currencyWords();

}  // namespace coffer::ReceiptLineParser
