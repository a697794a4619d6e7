/*
 * Holds four independent groups of functions around the receipt scanner. The largest one recovers
 * prices the first reading missed: regions picks the areas to read again, and once they have been
 * read, adoptedLines decides whether the new lines are worth adding. Both judge a page by
 * shortfall, which runs the full proposal and compares the sum of its lines with its total.
 * accepted is the shared filter behind merged and adoptedLines, so the two agree on which re-read
 * lines qualify. The functions keep no state between calls.
 */
#include "core/receipts/receipt_recognition.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <utility>

#include "core/receipts/receipt_amounts.h"
#include "core/receipts/receipt_line_parser.h"
#include "core/receipts/receipt_orientation.h"
#include "core/support/checked_int.h"
#include "core/support/json_support.h"
#include "core/support/unicode_text.h"

namespace coffer {

namespace ReceiptQuantityStep {

bool isWholeUnits(std::int64_t quantityMilli) {
  return quantityMilli >= 1000 && quantityMilli % 1000 == 0;
}

std::optional<std::int64_t> stepped(std::int64_t quantityMilli, std::int64_t units) {
  if (!isWholeUnits(quantityMilli)) return std::nullopt;
  // The 128-bit sum holds for whatever units the caller passes, so the bounds can be tested
  // afterwards. From 2000, three units more give 5000; from 1000, one unit less gives 0 and so
  // nothing.
  const __int128 result =
      static_cast<__int128>(quantityMilli) + static_cast<__int128>(units) * 1000;
  if (result < 1000 || result > ReceiptLineArithmetic::maximumQuantityMilli) return std::nullopt;
  return static_cast<std::int64_t>(result);
}

std::optional<Money> exactUnitPrice(const Money& lineTotal, std::int64_t quantityMilli) {
  // At exactly one unit the total already is the unit price. The test also keeps zero and negative
  // quantities away from the division below.
  if (quantityMilli <= 1000) return std::nullopt;
  const __int128 scaled = static_cast<__int128>(lineTotal.minorUnits) * 1000;
  // A total of 300 for 2000 gives 300000 / 2000 = 150. A total of 100 for 3000 leaves a remainder,
  // and no rounded price is offered.
  if (scaled % quantityMilli != 0) return std::nullopt;
  // Smaller in size than the total: the quantity is above 1000.
  return Money(static_cast<std::int64_t>(scaled / quantityMilli), lineTotal.currency);
}

}  // namespace ReceiptQuantityStep

namespace ReceiptRecognition {

std::optional<std::string> encodePages(const Pages& pages) {
  json::Json document = json::Json::array();
  // Pages without lines are left out, so a page's index after decoding can be lower than it was
  // before encoding.
  for (const auto& page : pages)
    if (!page.empty()) document.push_back(page);
  if (document.empty()) return std::nullopt;
  try {
    // Objects keep their keys sorted; "/" is never escaped.
    return document.dump();
  } catch (const nlohmann::json::exception&) {
    return std::nullopt;  // a text that is not valid UTF-8
  }
}

std::optional<Pages> decodePages(const std::string& text) {
  try {
    return json::decodeValue<Pages>(json::parse(text));
  } catch (const DecodingError&) {
    return std::nullopt;
  }
}

std::optional<ReceiptProposal> repropose(const Receipt& receipt) {
  if (!receipt.recognizedText) return std::nullopt;
  const std::optional<Pages> pages = decodePages(*receipt.recognizedText);
  if (!pages) return std::nullopt;
  std::vector<ReceiptProposal> proposals;
  proposals.reserve(pages->size());
  // Each page is proposed by itself, since box coordinates belong to one page; combine then joins
  // the results.
  for (const auto& page : *pages)
    proposals.push_back(ReceiptScanner::propose(page, receipt.printedTotal.currency));
  return ReceiptScanner::combine(proposals);
}

}  // namespace ReceiptRecognition

namespace ReceiptKindMemory {

std::vector<ReceiptLineCandidate> apply(const Kinds& kinds,
                                        const std::vector<ReceiptLineCandidate>& lines) {
  if (kinds.empty()) return lines;
  std::vector<ReceiptLineCandidate> out;
  out.reserve(lines.size());
  for (const ReceiptLineCandidate& line : lines) {
    // The lookup is exact after trimming the line, so a key stored with outer spaces, or in
    // different letter case, does not match.
    const auto taught = kinds.find(std::string(text::trimmed(line.rawText)));
    if (taught != kinds.end() && taught->second != line.kind) {
      out.push_back(line.withKind(taught->second));
    } else {
      out.push_back(line);
    }
  }
  return out;
}

ReceiptProposal apply(const Kinds& kinds, const ReceiptProposal& proposal) {
  // Only the lines change. The total and the other parts of the proposal are copied as they are
  // and not worked out again from the new kinds.
  ReceiptProposal out = proposal;
  out.lines = apply(kinds, proposal.lines);
  return out;
}

}  // namespace ReceiptKindMemory

namespace ReceiptRereading {

namespace {

// Past this many rows regions gives up on the page entirely; it does not return the first twelve.
constexpr std::size_t kMostLostRows = 12;
constexpr std::int64_t kColumnMargin = 40;

__int128 area(const TextBox& box) {
  if (box.width <= 0 || box.height <= 0) return 0;
  return static_cast<__int128>(box.width) * box.height;
}

// Twice the common area exceeds the smaller box's area.
bool overlaps(const TextBox& a, const TextBox& b) {
  const __int128 smaller = std::min(area(a), area(b));
  // A box without area overlaps nothing, so such a re-read line is not held back by a line already
  // present.
  if (smaller == 0) return false;
  // Measuring against the smaller box makes a small box inside a large one count as overlapping.
  // Two 100 by 20 boxes shifted down by 8 share 1200, and 2400 exceeds 2000; shifted by 10 they
  // share 1000, which is not enough.
  const __int128 width = std::min<__int128>(static_cast<__int128>(a.left) + a.width,
                                            static_cast<__int128>(b.left) + b.width) -
                         std::max(a.left, b.left);
  const __int128 height = std::min<__int128>(static_cast<__int128>(a.top) + a.height,
                                             static_cast<__int128>(b.top) + b.height) -
                          std::max(a.top, b.top);
  if (width <= 0 || height <= 0) return false;
  // Both factors are below 2^65, so the product holds in 128 bits.
  return 2 * (width * height) > smaller;
}

// The re-read lines accepted into the page, in order.
std::vector<RecognizedTextLine> accepted(const std::vector<RecognizedTextLine>& lines,
                                         const std::vector<RecognizedTextLine>& reread,
                                         const CurrencyCode& currency) {
  std::vector<RecognizedTextLine> kept;
  const auto covers = [](const std::vector<RecognizedTextLine>& among, const TextBox& box) {
    return std::any_of(among.begin(), among.end(),
                       [&](const RecognizedTextLine& line) { return overlaps(line.box, box); });
  };
  for (const RecognizedTextLine& line : reread) {
    if (!ReceiptText::figure(line.text, currency)) continue;
    // Neighbouring regions reach into each other, so one price can be read twice. Checking the
    // kept lines too lets the first reading win and stops the price from being added again.
    if (covers(lines, line.box) || covers(kept, line.box)) continue;
    kept.push_back(line);
  }
  return kept;
}

std::int64_t receiptRecognitionMagnitude(std::int64_t value) {
  // The smallest 64-bit value has no positive counterpart, so it maps to the largest one instead
  // of overflowing.
  return value == kInt64Min ? kInt64Max : (value < 0 ? -value : value);
}

}  // namespace

std::optional<std::int64_t> shortfall(const std::vector<RecognizedTextLine>& lines,
                                      const CurrencyCode& currency) {
  const ReceiptProposal proposal = ReceiptScanner::propose(lines, currency);
  if (!proposal.total) return std::nullopt;
  __int128 sum = 0;
  for (const ReceiptLineCandidate& line : proposal.lines) sum += line.lineTotal.minorUnits;
  // Positive when the lines fall short of the total, negative when they exceed it. The difference
  // is taken in 128 bits and clamped to the 64-bit range.
  return saturatedInt64(proposal.total->minorUnits - sum);
}

std::optional<AmountColumn> amountColumn(const std::vector<ReceiptRows::Row>& rows,
                                         const CurrencyCode& currency) {
  std::vector<std::int64_t> lefts;
  std::int64_t right = kInt64Min;
  for (const ReceiptRows::Row& row : rows) {
    // Searching from the right end relies on row boxes being ordered by left edge, as
    // Row::fromDraft leaves them. Rows without a figure box contribute nothing.
    const auto last =
        std::find_if(row.boxes.rbegin(), row.boxes.rend(), [&](const RecognizedTextLine& box) {
          return ReceiptText::figure(box.text, currency).has_value();
        });
    if (last == row.boxes.rend()) continue;
    lefts.push_back(last->box.left);
    right =
        std::max(right, saturatedInt64(static_cast<__int128>(last->box.left) + last->box.width));
  }
  if (lefts.empty()) return std::nullopt;
  std::sort(lefts.begin(), lefts.end());
  // The median keeps one stray figure from dragging the left edge, while the right edge takes the
  // maximum so the widest figure fits. Lefts 780, 800 and 820 with a largest right edge of 900
  // give a column from 760 to 940.
  const __int128 medianLess = static_cast<__int128>(lefts[lefts.size() / 2]) - kColumnMargin;
  if (medianLess >= 1000) return std::nullopt;
  const std::int64_t from = static_cast<std::int64_t>(std::max<__int128>(medianLess, 0));
  const std::int64_t to = static_cast<std::int64_t>(
      std::min<__int128>(static_cast<__int128>(right) + kColumnMargin, 1000));
  if (from >= to) return std::nullopt;
  return AmountColumn{from, to};
}

TextBox region(const ReceiptRows::Row& row, std::int64_t from, std::int64_t to) {
  __int128 top = row.top();
  __int128 bottom = top;
  if (!row.boxes.empty()) {
    top = row.boxes.front().box.top;
    bottom = static_cast<__int128>(row.boxes.front().box.top) + row.boxes.front().box.height;
    for (const RecognizedTextLine& box : row.boxes) {
      top = std::min<__int128>(top, box.box.top);
      bottom = std::max<__int128>(bottom, static_cast<__int128>(box.box.top) + box.box.height);
    }
  }
  // A row from 300 to 320 has a height of 20 and yields a region from 280 to 340. The minimum of 1
  // gives a flat row some reach, and both edges are clamped to the page scale of 0 to 1000.
  const __int128 reach = std::max<__int128>(bottom - top, 1);
  const __int128 upper = std::clamp<__int128>(top - reach, 0, 1000);
  const __int128 lower = std::clamp<__int128>(bottom + reach, 0, 1000);
  return TextBox{from, static_cast<std::int64_t>(upper), to - from,
                 static_cast<std::int64_t>(std::max<__int128>(lower - upper, 0))};
}

std::vector<RecognizedTextLine> merged(const std::vector<RecognizedTextLine>& lines,
                                       const std::vector<RecognizedTextLine>& reread,
                                       const CurrencyCode& currency) {
  std::vector<RecognizedTextLine> out = lines;
  for (RecognizedTextLine& line : accepted(lines, reread, currency)) out.push_back(std::move(line));
  return out;
}

std::vector<TextBox> regions(const std::vector<RecognizedTextLine>& lines,
                             const CurrencyCode& currency) {
  if (ReceiptOrientation::turn(lines) != ReceiptOrientation::Turn::none) return {};
  const std::optional<std::int64_t> missing = shortfall(lines, currency);
  // Rows are read again only if money is missing; a sum equal to the total or above it gives no
  // sign of a lost price.
  if (!missing || *missing <= 0) return {};

  std::vector<RecognizedTextLine> sorted = lines;
  sortInReadingOrder(sorted);
  const std::vector<ReceiptRows::Row> rows = ReceiptRows::build(sorted, currency);
  const std::optional<std::int64_t> header = ReceiptRows::itemHeaderPosition(rows, currency);
  std::vector<ReceiptRows::Row> items;
  for (const ReceiptRows::Row& row : rows)
    if (!header || row.position > *header) items.push_back(row);
  // Searched among the rows below the header, so that a total printed above the header cannot end
  // the item area before it begins.
  const std::optional<std::int64_t> subtotal = ReceiptRows::subtotalPosition(items, currency);
  if (!subtotal) return {};
  std::vector<ReceiptRows::Row> body;
  for (const ReceiptRows::Row& row : items)
    if (row.position < *subtotal) body.push_back(row);

  const auto hasAmounts = [&](const ReceiptRows::Row& row) {
    return !ReceiptRows::amounts(row.boxes, currency).empty();
  };
  // Name-only rows above the first amount, such as a shop's heading, are not lost items, so the
  // scan starts at the first row that has one.
  const auto first = std::find_if(body.begin(), body.end(), hasAmounts);
  if (first == body.end()) return {};
  // Can be empty even though a row has amounts: hasAmounts also accepts an amount at the end of a
  // name's text, while the column needs a box that is a figure by itself.
  const std::optional<AmountColumn> column = amountColumn(body, currency);
  if (!column) return {};

  std::vector<TextBox> out;
  for (auto row = first; row != body.end(); ++row) {
    if (hasAmounts(*row) || !ReceiptLineParser::nameOnlyRow(row->boxes, currency)) continue;
    if (out.size() == kMostLostRows) return {};
    out.push_back(region(*row, column->from, column->to));
  }
  return out;
}

std::vector<std::size_t> adoptedLines(const std::vector<RecognizedTextLine>& lines,
                                      const std::vector<RecognizedTextLine>& reread,
                                      const CurrencyCode& currency) {
  const std::vector<RecognizedTextLine> added = accepted(lines, reread, currency);
  if (added.empty()) return {};
  std::vector<RecognizedTextLine> all = lines;
  all.insert(all.end(), added.begin(), added.end());
  // Both shortfalls come from complete proposals, so the added lines may change the total as well
  // as the sum. Going from 250 to 0 adopts them; going from 250 to -250 is no closer, and none of
  // them are adopted.
  const std::optional<std::int64_t> before = shortfall(lines, currency);
  const std::optional<std::int64_t> after = shortfall(all, currency);
  if (!before || !after ||
      receiptRecognitionMagnitude(*after) >= receiptRecognitionMagnitude(*before))
    return {};

  std::vector<std::size_t> indices;
  // Lines are traced back to their indices by equality. Marking an index as taken gives two equal
  // lines two different indices.
  std::vector<bool> taken(reread.size(), false);
  for (const RecognizedTextLine& line : added)
    for (std::size_t i = 0; i < reread.size(); ++i)
      if (!taken[i] && reread[i] == line) {
        taken[i] = true;
        indices.push_back(i);
        break;
      }
  return indices;
}

}  // namespace ReceiptRereading

}  // namespace coffer
