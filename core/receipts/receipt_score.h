// The receipt reader measured against a labelled corpus: a truth record of
// what is printed on each receipt, the score of one proposal against its
// truth, the totals of a corpus, and the fixed split of receipts into a
// development part and a held-out part by their names. Pure.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/receipts/receipt_scanner.h"
#include "core/support/hashing.h"
#include "core/support/json_support.h"

namespace coffer {

// What is really printed on a receipt. JSON keys are the field names; absent
// optionals are left out, unknown keys ignored, a missing required key is a
// DecodingError.
struct ReceiptTruth {
  struct Line {
    // As printed; may be empty.
    std::string name;
    // Minor units; a discount is negative.
    std::int64_t amount = 0;
    // Thousandths; absent is one unit.
    std::optional<std::int64_t> quantity;
    // Minor units.
    std::optional<std::int64_t> unitPrice;

    json::Json toJson() const;
    static Line fromJson(const json::Json& j);
    friend bool operator==(const Line&, const Line&) = default;
  };

  // Compared upper-cased.
  std::string currency;
  std::optional<std::string> merchant;
  // "YYYY-MM-DD".
  std::optional<std::string> date;
  // Minor units.
  std::optional<std::int64_t> total;
  // In printed order.
  std::vector<Line> lines;
  // A free label, carried and not scored.
  std::optional<std::string> kind;
  // Whether the lines are in printed order; absent is true.
  std::optional<bool> ordered;

  // Repeated single-unit lines of one article merged into one line with a
  // quantity («Agua 0,60» three times: one line of 1,80, quantity 3000).
  std::vector<Line> mergingRepeats() const;

  json::Json toJson() const;
  static ReceiptTruth fromJson(const json::Json& j);
  friend bool operator==(const ReceiptTruth&, const ReceiptTruth&) = default;
};

struct ReceiptScore {
  // Truth lines (or units) compared.
  std::int64_t expected = 0;
  // Pairs of a proposal line and a truth line.
  std::int64_t matched = 0;
  // Proposal lines (or units) without a pair.
  std::int64_t invented = 0;
  std::int64_t namesRight = 0;
  // Pairs whose truth line has a name.
  std::int64_t namesScored = 0;
  // Pairs whose quantity and unit price agree.
  std::int64_t detailsRight = 0;
  // Absent when the truth has no total, date or merchant.
  std::optional<bool> totalRight;
  std::optional<bool> dateRight;
  std::optional<bool> merchantRight;
  // The proposal's lines add up to its total, in the truth's currency.
  bool addsUp = false;

  ReceiptScore() = default;
  ReceiptScore(const ReceiptProposal& proposal, const ReceiptTruth& truth);

  // Every line found, none invented, names and details right, and neither
  // the total nor the date wrong.
  bool isExact() const;

  // The pairs (proposal index, truth index) of a longest common subsequence
  // of equal amounts, walked from the start.
  static std::vector<std::pair<std::size_t, std::size_t>> lineAlignment(
      const std::vector<std::int64_t>& proposal, const std::vector<std::int64_t>& truth);
  // Each proposal amount takes the first remaining truth index of exactly its
  // amount; one entry per proposal amount.
  static std::vector<std::optional<std::size_t>> amountPairs(
      const std::vector<std::int64_t>& proposal, const std::vector<std::int64_t>& truth);
  // The folded words of both joined without separator, at most one edit
  // apart (a tenth of the truth's length from ten characters on).
  static bool namesMatch(std::string_view printed, std::string_view truthName);
  static bool dateMatches(const ReceiptProposal& proposal, const std::string& truthDate);

  friend bool operator==(const ReceiptScore&, const ReceiptScore&) = default;
};

struct ReceiptScoreTotals {
  std::int64_t receipts = 0;
  std::int64_t exact = 0;
  std::int64_t expected = 0;
  std::int64_t matched = 0;
  std::int64_t invented = 0;
  std::int64_t namesRight = 0;
  std::int64_t namesScored = 0;
  std::int64_t detailsRight = 0;
  std::int64_t totalsRight = 0;
  std::int64_t totalsScored = 0;

  void add(const ReceiptScore& score);

  friend bool operator==(const ReceiptScoreTotals&, const ReceiptScoreTotals&) = default;
};

enum class ReceiptCorpusSplit { dev, holdout };

inline constexpr std::array<ReceiptCorpusSplit, 2> receiptCorpusSplitAllCases = {
    ReceiptCorpusSplit::dev, ReceiptCorpusSplit::holdout};

std::string_view toText(ReceiptCorpusSplit split);
// Exact texts only.
std::optional<ReceiptCorpusSplit> receiptCorpusSplitFromText(std::string_view text);

// Held out when the 64-bit FNV-1a hash of the name's bytes is divisible by
// 3; an empty name is dev.
ReceiptCorpusSplit receiptCorpusSplit(std::string_view receiptName);

}  // namespace coffer

template <>
struct std::hash<coffer::ReceiptTruth::Line> {
  std::size_t operator()(const coffer::ReceiptTruth::Line& l) const noexcept {
    return coffer::hashing::of(l.name, l.amount, l.quantity, l.unitPrice);
  }
};

template <>
struct std::hash<coffer::ReceiptTruth> {
  std::size_t operator()(const coffer::ReceiptTruth& t) const noexcept {
    std::size_t h = coffer::hashing::of(t.currency, t.merchant, t.date, t.total, t.kind, t.ordered);
    coffer::hashing::mix(h, coffer::hashing::ofRange(t.lines));
    return h;
  }
};

template <>
struct std::hash<coffer::ReceiptScore> {
  std::size_t operator()(const coffer::ReceiptScore& s) const noexcept {
    std::size_t h = coffer::hashing::of(s.expected, s.matched, s.invented, s.namesRight,
                                        s.namesScored, s.detailsRight);
    coffer::hashing::mix(h,
                         coffer::hashing::of(s.totalRight, s.dateRight, s.merchantRight, s.addsUp));
    return h;
  }
};

template <>
struct std::hash<coffer::ReceiptScoreTotals> {
  std::size_t operator()(const coffer::ReceiptScoreTotals& t) const noexcept {
    return coffer::hashing::of(t.receipts, t.exact, t.expected, t.matched, t.invented, t.namesRight,
                               t.namesScored, t.detailsRight, t.totalsRight, t.totalsScored);
  }
};
