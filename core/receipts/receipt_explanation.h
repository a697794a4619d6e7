// How the receipt reader understood one page, printed row by printed row:
// the row's text, the amounts found in it, the role the line parser gave it
// and where it stands in the layout. Built from the same steps as a reading,
// for inspecting why a receipt was read the way it was. Pure; never throws.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/money/currency_code.h"
#include "core/receipts/recognized_text.h"

namespace coffer {

struct ReceiptExplanation {
  struct Row {
    // The boxes' texts joined with one blank.
    std::string text;
    // Minor units of the amounts in the row, in box order.
    std::vector<std::int64_t> amounts;
    // "product", "adjustment", "detail" or "other"; absent when the parser
    // gave the row no role.
    std::optional<std::string> role;
    // At or below the row where the totals block starts.
    bool inTotalsBlock = false;
    // At or above the last row of the header.
    bool aboveItems = false;
    // The row where the totals block starts.
    bool opensTotals = false;

    friend bool operator==(const Row&, const Row&) = default;
  };

  // Top first; none for a page without lines.
  std::vector<Row> rows;

  static ReceiptExplanation explain(const std::vector<RecognizedTextLine>& lines,
                                    const CurrencyCode& currency);

  struct Rereading {
    // The proposed total minus the lines' sum, minor units; absent without a
    // total.
    std::optional<std::int64_t> shortfall;
    // The regions the reader would read again.
    std::vector<TextBox> suggestions;

    friend bool operator==(const Rereading&, const Rereading&) = default;
  };

  static Rereading rereading(const std::vector<RecognizedTextLine>& lines,
                             const CurrencyCode& currency);

  friend bool operator==(const ReceiptExplanation&, const ReceiptExplanation&) = default;
};

}  // namespace coffer
