// The printed merchant of one receipt page: the first name-like row of the
// page's header (the top 30 % above the first amount), cleaned of its tax
// identifier, its first word corrected from the web address printed near it,
// and named after a known chain when one is recognised. A box read with a
// confidence below 1000 makes the reading uncertain.
//
// Every function is pure and never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/money/money.h"
#include "core/receipts/receipt_rows.h"
#include "core/receipts/receipt_words.h"
#include "core/receipts/recognized_text.h"

namespace coffer::ReceiptLineParser {

struct MerchantReading {
  std::optional<std::string> name;
  bool uncertain = false;

  friend bool operator==(const MerchantReading&, const MerchantReading&) = default;
};

// `before`: the position of the subtotal row.
MerchantReading merchant(const std::vector<ReceiptRows::Row>& rows,
                         std::optional<std::int64_t> before, const CurrencyCode& currency);
MerchantReading merchantFromHeader(const std::vector<ReceiptRows::Row>& header,
                                   const CurrencyCode& currency);
// No amount, no address, telephone or tax line, mostly letters.
bool isMerchantRow(const std::vector<RecognizedTextLine>& boxes, const CurrencyCode& currency);
// A Spanish NIF or CIF, labelled or not, removed; the rest trimmed.
std::string removingTaxID(std::string_view text);
// «www.shop.es» → shop.
std::optional<std::string> webAddressName(std::string_view text);
// The first word replaced by the web name when one letter apart.
std::string correctingFirstWord(std::string_view name, std::string_view webName);
// Levenshtein distance in characters.
std::size_t editDistance(std::string_view a, std::string_view b);

const ReceiptText::WordSet& merchantNoiseWords();

}  // namespace coffer::ReceiptLineParser
