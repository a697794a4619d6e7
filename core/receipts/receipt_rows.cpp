/*
 * Rebuilds the printed rows of a receipt from separate text boxes, and finds amounts, the item
 * header and the subtotal among those rows. build locates the price column, corrects each box's
 * height on the page for tilt, groups names into drafts and then attaches figures, column prices
 * and side notes in that order. Column prices are matched to drafts as a whole by pairPrices,
 * which weighs distance against the arithmetic of weighed and counted lines. The later functions
 * work on the finished rows and rely on boxes ordered from left to right and on row positions that
 * grow down the page.
 */
#include "core/receipts/receipt_rows.h"

#include <algorithm>
#include <limits>
#include <tuple>

#include "core/receipts/receipt_line_candidates.h"
#include "core/receipts/receipt_quantities.h"
#include "core/receipts/receipt_text_internal.h"
#include "core/receipts/receipt_words.h"
#include "core/support/checked_int.h"

namespace coffer::ReceiptRows {

namespace {

using ReceiptText::detail::hasLetter;
using ReceiptText::detail::isNumberCharacter;
using ReceiptText::detail::isWhitespace;
using ReceiptText::detail::scalars;
using ReceiptText::detail::utf8;

// Applied on both sides of an edge, both when figures are counted for the column and when build
// decides which figures stand in it.
constexpr std::int64_t kColumnTolerance = 30;
constexpr std::int64_t kCoordinateLimit = std::int64_t{1} << 40;

// Far beyond any page, and small enough that sums and products of a few
// coordinates stay well inside the int64 range.
std::int64_t coord(__int128 value) {
  return static_cast<std::int64_t>(
      std::clamp<__int128>(value, -kCoordinateLimit, kCoordinateLimit));
}

// a / b rounded to the nearest integer, halves away from zero; b > 0.
__int128 roundedHalfAway(__int128 a, __int128 b) {
  // Division truncates toward zero, so the remainder has the sign of a. For -7 / 2 the quotient is
  // -3 with remainder -1, and twice 1 reaches 2, which moves the result to -4; 7 / 3 stays at 2.
  __int128 q = a / b;
  const __int128 r = a % b;
  if ((r < 0 ? -r : r) * 2 >= b) q += a < 0 ? -1 : 1;
  return q;
}

std::int64_t distance(std::int64_t a, std::int64_t b) { return a > b ? a - b : b - a; }

// By level, then left, then text.
bool readingOrder(const Placed& a, const Placed& b) {
  return std::tie(a.level, a.line.box.left, a.line.text) <
         std::tie(b.level, b.line.box.left, b.line.text);
}

// By left, then text.
bool leftOrder(const RecognizedTextLine& a, const RecognizedTextLine& b) {
  return std::tie(a.box.left, a.text) < std::tie(b.box.left, b.text);
}

bool startsWithDetailMark(std::string_view text) {
  for (char32_t c : scalars(text)) {
    // Leading blanks are skipped, and the first other character decides.
    if (isWhitespace(c)) continue;
    return c == U'\u203A' || c == U'\u00BB' || c == U'>';
  }
  return false;
}

std::optional<std::size_t> nearestIn(const std::vector<std::int64_t>& positions, std::int64_t level,
                                     std::int64_t limit) {
  // A limit of 0 still admits positions one unit away.
  const std::int64_t reach = std::max<std::int64_t>(limit, 1);
  std::optional<std::size_t> best;
  std::int64_t bestDistance = 0;
  for (std::size_t i = 0; i < positions.size(); ++i) {
    const std::int64_t d = distance(positions[i], level);
    if (d > reach) continue;
    // The strict comparison keeps the earlier index on a tie: with positions 100 and 110, level
    // 105 picks the first.
    if (!best || d < bestDistance) {
      best = i;
      bestDistance = d;
    }
  }
  return best;
}

bool matches(const Money& amount, const Money& price, const std::vector<Money>& misread) {
  // One minor unit of difference allows for rounding in a multiplied price. Beyond that, the
  // amount must equal one of the supplied alternative readings of the price exactly.
  const __int128 gap = static_cast<__int128>(amount.minorUnits) - price.minorUnits;
  if (gap >= -1 && gap <= 1) return true;
  return std::any_of(misread.begin(), misread.end(),
                     [&](const Money& m) { return m.minorUnits == amount.minorUnits; });
}

// The last amount of every row, when it has one.
std::vector<std::optional<std::int64_t>> lastAmountsOfRows(const std::vector<Row>& rows,
                                                           const CurrencyCode& currency) {
  std::vector<std::optional<std::int64_t>> last;
  last.reserve(rows.size());
  for (const Row& row : rows) {
    const std::vector<Money> found = amounts(row.boxes, currency);
    last.push_back(found.empty() ? std::nullopt : std::optional(found.back().minorUnits));
  }
  return last;
}

// The sum of the last amounts of the rows with from ≤ position < to, not
// skipped; nothing when no row counts.
std::optional<__int128> sumOfLast(const std::vector<Row>& rows,
                                  const std::vector<std::optional<std::int64_t>>& last,
                                  __int128 from, __int128 to, const std::set<std::int64_t>& skip) {
  // Stays empty until a row counts, so callers can tell rows that add up to zero from no rows at
  // all.
  std::optional<__int128> sum;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::int64_t p = rows[i].position;
    if (p < from || p >= to || skip.contains(p) || !last[i]) continue;
    sum = sum.value_or(0) + *last[i];
  }
  return sum;
}

bool isRunning(const std::vector<Row>& rows, const std::vector<std::optional<std::int64_t>>& last,
               const std::vector<std::size_t>& candidates, std::size_t index) {
  // Decides whether a total-like row merely closes a section, with more items and a larger figure
  // following. Rows of 1,00 and 2,00 under a candidate of 3,00, followed by 4,00 and 5,00 under a
  // candidate of 9,00, make the 3,00 a running one. If the next candidate read 12,00 instead, the
  // rows between would not add up to it and the 3,00 would stand as a real subtotal.
  const std::size_t row = candidates[index];
  const std::optional<std::int64_t> b = last[row];
  if (!b || *b < 1) return false;
  const bool largerLater =
      std::any_of(candidates.begin() + static_cast<std::ptrdiff_t>(index) + 1, candidates.end(),
                  [&](std::size_t later) { return last[later] && *last[later] > *b; });
  if (!largerLater || index + 1 >= candidates.size()) return false;
  const std::size_t next = candidates[index + 1];
  if (!last[next]) return false;

  // Candidate rows are kept out of both sums; otherwise an earlier subtotal would be counted again
  // as an item.
  std::set<std::int64_t> skip;
  for (std::size_t c : candidates) skip.insert(rows[c].position);
  const std::int64_t a = rows[row].position;
  const auto after = sumOfLast(rows, last, static_cast<__int128>(a) + 1, rows[next].position, skip);
  if (!after || *after != *last[next]) return false;
  // The section begins just after the previous candidate, or at the top of the page for the first
  // one.
  const __int128 from = index == 0
                            ? std::numeric_limits<std::int64_t>::min()
                            : static_cast<__int128>(rows[candidates[index - 1]].position) + 1;
  const auto before = sumOfLast(rows, last, from, a, skip);
  return before && *before == *b;
}

}  // namespace

std::int64_t Draft::position() const {
  std::vector<std::int64_t> levels;
  // Figures are ignored as long as the draft has a name box, so attaching a price does not move
  // the row. A draft made of figures alone uses their levels.
  for (const Placed& box : boxes)
    if (!box.figure) levels.push_back(box.level);
  if (levels.empty())
    for (const Placed& box : boxes) levels.push_back(box.level);
  if (levels.empty()) return 0;
  // With an even number of levels this takes the higher of the two middle ones.
  const auto middle = levels.begin() + static_cast<std::ptrdiff_t>(levels.size() / 2);
  std::nth_element(levels.begin(), middle, levels.end());
  return *middle;
}

std::int64_t Draft::top() const {
  if (boxes.empty()) return 0;
  std::int64_t top = boxes.front().line.box.top;
  for (const Placed& box : boxes) top = std::min(top, box.line.box.top);
  return top;
}

Row Row::fromDraft(const Draft& draft) {
  Row row;
  row.position = draft.position();
  for (const Placed& box : draft.boxes) row.boxes.push_back(box.line);
  for (const Placed& note : draft.annotations) row.annotations.push_back(note.line);
  // The left-to-right order set here lets text() read naturally and makes the last amount of a row
  // the rightmost one.
  std::stable_sort(row.boxes.begin(), row.boxes.end(), leftOrder);
  std::stable_sort(row.annotations.begin(), row.annotations.end(), leftOrder);
  return row;
}

std::string Row::text() const {
  std::string text;
  for (const auto& box : boxes) {
    if (&box != &boxes.front()) text += ' ';
    text += box.text;
  }
  return text;
}

std::int64_t Row::top() const {
  if (boxes.empty()) return 0;
  std::int64_t top = boxes.front().box.top;
  for (const auto& box : boxes) top = std::min(top, box.box.top);
  return top;
}

std::int64_t amountEdge(const RecognizedTextLine& line, const ReceiptText::Figure& figure) {
  const TextBox& box = line.box;
  if (!figure.taxClass) return coord(coord(box.left) + coord(box.width));
  // With a tax-class letter after the amount, the box ends too far right to line up with other
  // prices. The words are walked from the end to the last one holding a number character, and its
  // right edge is used.
  for (auto word = line.words.rbegin(); word != line.words.rend(); ++word) {
    if (word->text == *figure.taxClass) continue;
    const std::u32string s = scalars(word->text);
    if (std::any_of(s.begin(), s.end(), isNumberCharacter))
      return coord(coord(word->box.left) + coord(word->box.width));
  }
  const auto n = static_cast<std::int64_t>(scalars(line.text).size());
  const auto k = static_cast<std::int64_t>(scalars(*figure.taxClass).size());
  // Without usable words the edge is estimated from character counts, leaving out the letter and
  // one space. «6,48 B» has 6 characters, so 4 remain: a box at 800 with width 60 gives 800 + 4 ×
  // 60 / 6 = 840.
  const std::int64_t m = n - k - 1;
  if (n > 0 && m > 0)
    return coord(coord(box.left) + static_cast<__int128>(m) * coord(box.width) / n);
  return coord(coord(box.left) + coord(box.width));
}

std::optional<PriceColumn> priceColumn(const std::vector<Placed>& lines) {
  std::vector<std::pair<std::int64_t, std::int64_t>> edges;  // edge, left
  for (const Placed& p : lines)
    if (p.figure) edges.emplace_back(amountEdge(p.line, *p.figure), coord(p.line.box.left));
  if (edges.empty()) return std::nullopt;
  std::sort(edges.begin(), edges.end());

  // Pairs compare by edge first. The smallest possible left here, and the largest in upperOf,
  // bring in figures exactly on the tolerance limit whatever their left.
  const auto lowerOf = [&](std::int64_t e) {
    return std::lower_bound(
        edges.begin(), edges.end(),
        std::pair{e - kColumnTolerance, std::numeric_limits<std::int64_t>::min()});
  };
  const auto upperOf = [&](std::int64_t e) {
    return std::upper_bound(
        edges.begin(), edges.end(),
        std::pair{e + kColumnTolerance, std::numeric_limits<std::int64_t>::max()});
  };
  std::int64_t best = 0;
  std::ptrdiff_t bestCount = -1;
  // The chosen edge has the most figures within the tolerance around it. For edges 500, 880, 890
  // and 900 the last three each count 3 and the tie goes to 900, so a lone figure further left is
  // ignored.
  for (const auto& [edge, left] : edges) {
    const std::ptrdiff_t count = upperOf(edge) - lowerOf(edge);
    // Ascending edges: an equal count later is a greater edge.
    if (count >= bestCount) {
      best = edge;
      bestCount = count;
    }
  }
  // The left starts at the coordinate limit so that the loop can lower it to the leftmost start
  // among the column's figures.
  PriceColumn column{best, kCoordinateLimit, kColumnTolerance};
  for (auto it = lowerOf(best); it != upperOf(best); ++it)
    column.left = std::min(column.left, it->second);
  return column;
}

std::vector<SkewSample> skewSamples(const std::vector<Placed>& lines) {
  std::vector<SkewSample> samples;
  for (const Placed& p : lines) {
    // Tilt is measured on text without a figure, along the top edge of its corner points; a plain
    // box carries no angle.
    if (p.figure || !p.line.quad) continue;
    const TextQuad& q = *p.line.quad;
    const std::int64_t width = coord(q.topRight.x) - coord(q.topLeft.x);
    // On a short line a small error in a corner gives a large error in slope. The test also
    // guarantees a positive divisor for the rounding below.
    if (width < 120) continue;
    const std::int64_t rise = coord(q.topRight.y) - coord(q.topLeft.y);
    // The slope is in thousandths: a rise of 6 over a width of 300 is stored as 20.
    samples.push_back(
        {coord(coord(p.line.box.top) + coord(p.line.box.height) / 2),
         static_cast<std::int64_t>(roundedHalfAway(static_cast<__int128>(rise) * 1000, width))});
  }
  return samples;
}

std::int64_t slope(const std::vector<SkewSample>& samples, std::int64_t y) {
  if (samples.empty()) return 0;
  std::vector<SkewSample> nearest = samples;
  // Using the samples nearest in height lets the tilt vary down a curled receipt, and taking their
  // median resists a single bad one. Without samples the page counts as straight.
  const std::size_t count = std::min<std::size_t>(7, nearest.size());
  // Ties in distance are settled by y and then by slope, so the choice does not depend on the
  // order of the input.
  const auto key = [y](const SkewSample& s) {
    return std::tuple(static_cast<__int128>(s.y) > y ? static_cast<__int128>(s.y) - y
                                                     : static_cast<__int128>(y) - s.y,
                      s.y, s.slope);
  };
  std::partial_sort(nearest.begin(), nearest.begin() + static_cast<std::ptrdiff_t>(count),
                    nearest.end(),
                    [&](const SkewSample& a, const SkewSample& b) { return key(a) < key(b); });
  std::vector<std::int64_t> slopes;
  for (std::size_t i = 0; i < count; ++i) slopes.push_back(nearest[i].slope);
  std::sort(slopes.begin(), slopes.end());
  return slopes[count / 2];
}

Placed place(RecognizedTextLine line, std::optional<ReceiptText::Figure> figure,
             std::int64_t referenceX, const std::vector<SkewSample>& samples) {
  const TextBox& box = line.box;
  const std::int64_t centreY = coord(box.top) + coord(box.height) / 2;
  const std::int64_t centreX = coord(box.left) + coord(box.width) / 2;
  const std::int64_t s = slope(samples, centreY);
  // The centre is carried along the local slope to referenceX, so that a name on the left and its
  // price on the right of a tilted page get comparable levels. With slope 20, a centre at x 200
  // and a reference at 900, the shift is 20 × 700 / 1000 = 14.
  const __int128 shift = roundedHalfAway(
      static_cast<__int128>(s) * (static_cast<__int128>(coord(referenceX)) - centreX), 1000);
  const std::int64_t level = coord(centreY + shift);
  std::int64_t h = coord(box.height);
  // The bounding box of a tilted line is taller than its text, so the mean length of the two sides
  // is preferred when the corners are known.
  if (line.quad) {
    const TextQuad& q = *line.quad;
    h = ((coord(q.bottomLeft.y) - coord(q.topLeft.y)) +
         (coord(q.bottomRight.y) - coord(q.topRight.y))) /
        2;
  }
  // Half the text height, and at least 1 even for flat or inverted corners.
  const std::int64_t reach = h < 4 ? 1 : h / 2;
  return {std::move(line), std::move(figure), level, reach};
}

std::vector<Draft> groupNames(std::vector<Placed> names) {
  // Once sorted by level, a name needs comparing with the last draft only.
  std::stable_sort(names.begin(), names.end(), readingOrder);
  std::vector<Draft> drafts;
  for (Placed& name : names) {
    const bool joins =
        !drafts.empty() &&
        std::any_of(drafts.back().boxes.begin(), drafts.back().boxes.end(), [&](const Placed& box) {
          // The smaller reach decides, so a tall heading does not pull in a small line beside it.
          // Levels 100 and 106 with reaches 8 and 5 stay apart, because 6 exceeds 5.
          return distance(box.level, name.level) <= std::min(box.reach, name.reach);
        });
    if (!joins) drafts.emplace_back();
    drafts.back().boxes.push_back(std::move(name));
  }
  return drafts;
}

std::int64_t pitch(const std::vector<Placed>& prices, const std::vector<Placed>& names) {
  std::vector<std::int64_t> levels;
  for (const Placed& p : prices) levels.push_back(p.level);
  std::sort(levels.begin(), levels.end());
  std::vector<std::int64_t> gaps;
  // Prices on the same level would add gaps of zero, so they are skipped. Levels 100, 130, 160 and
  // 220 give gaps 30, 30 and 60, and a pitch of 30.
  for (std::size_t i = 1; i < levels.size(); ++i)
    if (levels[i] > levels[i - 1]) gaps.push_back(levels[i] - levels[i - 1]);
  // With fewer than two distinct price levels, the names' heights stand in for the row spacing,
  // and 20 serves when there are no names either.
  if (gaps.empty())
    for (const Placed& name : names) gaps.push_back(2 * name.reach);
  if (gaps.empty()) return 20;
  std::sort(gaps.begin(), gaps.end());
  return std::max<std::int64_t>(gaps[gaps.size() / 2], 2);
}

std::optional<std::size_t> nearestDraft(const std::vector<Draft>& drafts, const Placed& line,
                                        std::int64_t limit) {
  std::vector<std::int64_t> positions;
  for (const Draft& draft : drafts) positions.push_back(draft.position());
  return nearestIn(positions, line.level, limit);
}

Evidence evidence(const Draft& draft, const CurrencyCode& currency) {
  std::vector<const RecognizedTextLine*> ordered;
  for (const Placed& box : draft.boxes) ordered.push_back(&box.line);
  // Boxes sit in a draft in the order they were added, so they are sorted by left edge before
  // their texts are joined and matched.
  std::stable_sort(ordered.begin(), ordered.end(),
                   [](const auto* a, const auto* b) { return a->box.left < b->box.left; });
  std::string text;
  for (const auto* line : ordered) {
    if (line != ordered.front()) text += ' ';
    text += line->text;
  }

  const auto reading = ReceiptText::weighedLine(text, currency);
  // Whether the row is a detail is also tested in euros, so a line can count as one even if it
  // does not read in the receipt's currency. The implied total comes from the receipt's currency
  // alone.
  const bool detailInEuro = currency == CurrencyCode::eur()
                                ? reading.has_value()
                                : ReceiptText::weighedLine(text, CurrencyCode::eur()).has_value();
  Evidence result{detailInEuro || startsWithDetailMark(text), std::nullopt};
  if (reading) {
    try {
      // «2 X 1,50» implies 3,00. If the product does not fit, the row remains a detail without an
      // implied total.
      result.implied = reading->second.multiplied(reading->first, 1000);
    } catch (const MoneyError&) {
    }
  }
  return result;
}

std::vector<std::optional<std::size_t>> pairPrices(const std::vector<Placed>& prices,
                                                   const std::vector<Draft>& drafts,
                                                   const std::vector<Evidence>& evidence,
                                                   std::int64_t pitch) {
  // Finds the cheapest matching that keeps prices and drafts in the same vertical order, by
  // dynamic programming over both sequences. The caller must pass prices sorted by level and
  // evidence in the same order as drafts. The result holds, for each price, an index into drafts,
  // or nothing for a price left alone.
  const std::size_t n = prices.size();
  const std::size_t m = drafts.size();
  std::vector<std::int64_t> positions;
  positions.reserve(m);
  for (const Draft& draft : drafts) positions.push_back(draft.position());
  std::vector<std::size_t> order(m);
  for (std::size_t i = 0; i < m; ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(),
                   [&](std::size_t a, std::size_t b) { return positions[a] < positions[b]; });

  const std::int64_t P = coord(pitch);
  // Leaving a price and a draft unpaired costs two skips. With a pitch of 30 a skip costs 18, so
  // an ordinary draft can take a price up to 36 away if nothing else competes for either.
  const std::int64_t skip = 6 * P >= 20 ? 6 * P / 10 : 1;
  const std::int64_t near = P > 7 ? P / 4 : 1;
  std::vector<std::vector<Money>> misread;
  misread.reserve(n);
  for (const Placed& price : prices)
    misread.push_back(price.figure ? ReceiptLineArithmetic::misreadings(price.figure->amount)
                                   : std::vector<Money>{});
  const auto confirms = [&](const std::optional<Money>& amount, std::size_t j) {
    return amount && prices[j].figure && matches(*amount, prices[j].figure->amount, misread[j]);
  };
  const auto detailAmount = [&](std::size_t k) -> const std::optional<Money>& {
    // The function returns a reference, so the empty value must outlive the call.
    static const std::optional<Money> none;
    const Evidence& e = evidence[order[k]];
    return e.isDetail ? e.implied : none;
  };

  // k and j count from 0 here: draft k in order, price j.
  const auto cost = [&](std::size_t k, std::size_t j) -> std::int64_t {
    const Placed& price = prices[j];
    const std::int64_t R = distance(positions[order[k]], price.level);
    // The surcharge on a detail row steers the price toward a name row close by, though the detail
    // can still take it when no better match exists.
    if (evidence[order[k]].isDetail) return R + P / 2;
    const std::optional<Money>* neighbours[2] = {nullptr, nullptr};
    // An adjacent detail row whose implied total agrees with the price makes the pairing cheaper,
    // and one that disagrees makes it dearer. With pitch 30 and a distance of 12, the cost is 12
    // without such a neighbour, 22 when none confirms and 3 when one does.
    if (k > 0 && detailAmount(k - 1)) neighbours[0] = &detailAmount(k - 1);
    if (k + 1 < m && detailAmount(k + 1)) neighbours[1] = &detailAmount(k + 1);
    if (!neighbours[0] && !neighbours[1]) return R;
    const bool confirmed = std::any_of(std::begin(neighbours), std::end(neighbours),
                                       [&](auto* a) { return a && confirms(*a, j); });
    if (!confirmed) return R + P / 3;
    // A confirming detail below the name that also stands almost level with the price is the
    // strongest sign, and the distance then counts for an eighth.
    if (neighbours[1] && confirms(*neighbours[1], j))
      return distance(positions[order[k + 1]], price.level) <= near ? R / 8 : R / 4;
    return R / 4;
  };

  const std::size_t width = n + 1;
  // Cell k * width + j holds the least cost of settling the first k drafts and the first j prices.
  // The first row and column can be reached by skips alone.
  std::vector<std::int64_t> table((m + 1) * width, 0);
  std::vector<Step> steps((m + 1) * width, Step::pair);
  for (std::size_t j = 1; j <= n; ++j) {
    table[j] = table[j - 1] + skip;
    steps[j] = Step::skipPrice;
  }
  for (std::size_t k = 1; k <= m; ++k) {
    table[k * width] = table[(k - 1) * width] + skip;
    steps[k * width] = Step::skipRow;
    for (std::size_t j = 1; j <= n; ++j) {
      std::int64_t best = table[(k - 1) * width + j - 1] + cost(k - 1, j - 1);
      Step step = Step::pair;
      // The strict comparisons settle ties in favour of pairing, then of skipping the draft.
      if (const std::int64_t c = table[(k - 1) * width + j] + skip; c < best) {
        best = c;
        step = Step::skipRow;
      }
      if (const std::int64_t c = table[k * width + j - 1] + skip; c < best) {
        best = c;
        step = Step::skipPrice;
      }
      table[k * width + j] = best;
      steps[k * width + j] = step;
    }
  }

  std::vector<std::optional<std::size_t>> paired(n);
  std::size_t k = m, j = n;
  while (k > 0 || j > 0) {
    // Walks back from the last cell. Once one side is used up, the remaining steps can only be
    // skips of the other side.
    const Step step = k == 0 ? Step::skipPrice : j == 0 ? Step::skipRow : steps[k * width + j];
    switch (step) {
      case Step::pair:
        // Positions in the sorted order are translated back to the caller's draft indices.
        paired[j - 1] = order[k - 1];
        --k;
        --j;
        break;
      case Step::skipRow:
        --k;
        break;
      case Step::skipPrice:
        --j;
        break;
    }
  }
  return paired;
}

std::vector<Row> build(const std::vector<RecognizedTextLine>& lines, const CurrencyCode& currency) {
  if (lines.empty()) return {};
  std::vector<Placed> placed;
  placed.reserve(lines.size());
  for (const auto& line : lines) placed.push_back({line, ReceiptText::figure(line.text, currency)});

  // The column is found before any box is placed, because its edge is the reference to which the
  // levels are carried. With no figures on the page, 500 is used instead.
  const std::optional<PriceColumn> column = priceColumn(placed);
  const std::vector<SkewSample> samples = skewSamples(placed);
  const std::int64_t referenceX = column ? column->edge : 500;
  for (Placed& p : placed) p = place(std::move(p.line), std::move(p.figure), referenceX, samples);

  std::vector<Placed> prices, loose, names, rightHand;
  for (Placed& p : placed) {
    if (p.figure) {
      // Figures outside the column, such as a unit price in the middle of a line, are set apart
      // and do not take part in the pairing.
      const bool inColumn =
          column && distance(amountEdge(p.line, *p.figure), column->edge) <= column->tolerance;
      (inColumn ? prices : loose).push_back(std::move(p));
    } else {
      // Text starting at the column or to its right is not an item name. Without a column, text
      // boxes all count as names.
      const bool isName = !column || coord(p.line.box.left) < column->left - 10;
      (isName ? names : rightHand).push_back(std::move(p));
    }
  }

  // Passed as a copy, since pitch still reads names on the next line.
  std::vector<Draft> drafts = groupNames(names);
  const std::int64_t P = pitch(prices, names);
  const std::int64_t limit = P / 2;
  std::vector<std::int64_t> positions;
  for (const Draft& draft : drafts) positions.push_back(draft.position());
  // Adds a box to a draft, or opens a new draft without a target. It must be used for every change
  // of a draft's boxes here, because nearestIn searches positions and would otherwise see old
  // values.
  const auto addBox = [&](std::optional<std::size_t> target, Placed line) {
    if (!target) {
      drafts.push_back({{std::move(line)}, {}});
      positions.push_back(drafts.back().position());
      return;
    }
    drafts[*target].boxes.push_back(std::move(line));
    positions[*target] = drafts[*target].position();
  };

  // Loose figures go in before the evidence is gathered, so that a count and a unit price printed
  // in separate boxes can be read as one detail line. Those with no row nearby wait, as a new
  // draft at this point would become a target for the column prices.
  std::stable_sort(loose.begin(), loose.end(), readingOrder);
  std::vector<Placed> leftovers;
  for (Placed& figure : loose) {
    if (const auto target = nearestIn(positions, figure.level, limit))
      addBox(target, std::move(figure));
    else
      leftovers.push_back(std::move(figure));
  }

  std::vector<Evidence> evidences;
  evidences.reserve(drafts.size());
  // Gathered before the column prices are attached, since their text would change what the row
  // reads as, and pairPrices needs one entry per draft.
  for (const Draft& draft : drafts) evidences.push_back(evidence(draft, currency));
  std::stable_sort(prices.begin(), prices.end(), readingOrder);
  const auto paired = pairPrices(prices, drafts, evidences, P);
  // An unpaired price opens a new draft at the end, which leaves the indices in paired valid for
  // the prices still to come.
  for (std::size_t j = 0; j < prices.size(); ++j) addBox(paired[j], std::move(prices[j]));

  // Tried a second time because the rows opened by unpaired prices may now be close enough.
  for (Placed& figure : leftovers) {
    const auto target = nearestIn(positions, figure.level, limit);
    addBox(target, std::move(figure));
  }

  std::stable_sort(rightHand.begin(), rightHand.end(), readingOrder);
  for (Placed& text : rightHand) {
    // Text beside the prices becomes an annotation, so it stays out of the row's text and amounts.
    // With no row nearby it forms a row of its own.
    if (const auto target = nearestIn(positions, text.level, limit))
      drafts[*target].annotations.push_back(std::move(text));
    else
      addBox(std::nullopt, std::move(text));
  }

  std::vector<std::size_t> order(drafts.size());
  std::vector<std::int64_t> tops;
  for (std::size_t i = 0; i < drafts.size(); ++i) {
    order[i] = i;
    tops.push_back(drafts[i].top());
  }
  std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
    // Rows on the same position are ordered by their upper edge.
    return std::tie(positions[a], tops[a]) < std::tie(positions[b], tops[b]);
  });
  std::vector<Row> rows;
  rows.reserve(drafts.size());
  for (std::size_t i : order) rows.push_back(Row::fromDraft(drafts[i]));
  return rows;
}

namespace {

// «B», «A.»: one capital letter, with or without its point; not «X», the
// times of a count cut off.
bool isTaxClassLetter(std::u32string_view word) {
  // The point is removed before the test, so «X.» is refused just as «X» is.
  if (word.ends_with(U'.')) word.remove_suffix(1);
  return word.size() == 1 && word[0] >= U'A' && word[0] <= U'Z' && word[0] != U'X';
}

}  // namespace

std::optional<std::pair<std::string, Money>> trailingAmount(std::string_view text,
                                                            const CurrencyCode& currency) {
  static const ReceiptText::detail::Pattern splitDecimal(
      R"((^|[^\d.,])(\d{1,4}[,.]) (\d{2})(?![\d]|[.,]\d))");
  // Look-alike characters and currency words are dealt with before the split decimal is joined, so
  // «1, 50» becomes one word and can be read as the last one.
  std::string joined = splitDecimal.replacingAll(
      ReceiptText::strippingCurrencyWords(text::latinizeLookalikes(text)), "$1$2$3");
  std::u32string s = scalars(joined);
  std::erase_if(s, [](char32_t c) { return c == U'\u20AC' || c == U'\u00A3'; });
  const std::vector<std::u32string> words = ReceiptText::detail::whitespaceTokens(s);
  // There must be a name word and an amount word.
  if (words.size() < 2) return std::nullopt;
  std::size_t nameWords = words.size() - 1;
  std::optional<Money> amount = ReceiptText::amount(utf8(words.back()), currency);
  // «ATUN CLARO 6,48 B»: the amount followed by its tax-class letter.
  if (!amount && words.size() >= 3 && isTaxClassLetter(words.back()))
    if (const auto marked =
            ReceiptText::figure(utf8(words[words.size() - 2] + U" " + words.back()), currency)) {
      // For «ATUN CLARO 6,48 B» the last word alone is no amount, but «6,48 B» is a figure. Both
      // words leave the name, and the result is "ATUN CLARO" with 6,48.
      amount = marked->amount;
      nameWords = words.size() - 2;
    }
  if (!amount) return std::nullopt;
  std::u32string name;
  for (std::size_t i = 0; i < nameWords; ++i) {
    if (i > 0) name += U' ';
    name += words[i];
  }
  // A count before a price, as in «2 1,50», has no letter and is not taken for a name.
  if (!hasLetter(name)) return std::nullopt;
  return std::pair{utf8(name), *amount};
}

std::vector<Money> amounts(const std::vector<RecognizedTextLine>& lines,
                           const CurrencyCode& currency) {
  std::vector<Money> found;
  for (const auto& line : lines) {
    // A box yields at most one amount, with the end of its text tried only if the box as a whole
    // is not a figure. Box order is kept, so in a row's result back() is the rightmost amount.
    if (auto figure = ReceiptText::figure(line.text, currency))
      found.push_back(std::move(figure->amount));
    else if (auto trailing = trailingAmount(line.text, currency))
      found.push_back(std::move(trailing->second));
  }
  return found;
}

std::vector<std::int64_t> lastAmounts(const std::vector<Row>& rows, std::int64_t from,
                                      std::int64_t to, const std::set<std::int64_t>& skip,
                                      const CurrencyCode& currency) {
  std::vector<std::int64_t> result;
  for (const Row& row : rows) {
    // The range includes from and leaves out to.
    if (row.position < from || row.position >= to || skip.contains(row.position)) continue;
    const std::vector<Money> found = amounts(row.boxes, currency);
    if (!found.empty()) result.push_back(found.back().minorUnits);
  }
  return result;
}

std::optional<std::int64_t> itemHeaderPosition(const std::vector<Row>& rows,
                                               const CurrencyCode& currency) {
  std::vector<bool> hasAmounts;
  for (const Row& row : rows) hasAmounts.push_back(!amounts(row.boxes, currency).empty());

  std::optional<std::size_t> header;
  for (std::size_t i = 0; i < rows.size() && !header; ++i) {
    if (hasAmounts[i]) continue;
    // A set counts a repeated word once, so two different header words are required.
    ReceiptText::WordSet found;
    for (auto& word : ReceiptText::foldedWords(rows[i].text()))
      if (ReceiptText::headerWords().contains(word)) found.insert(std::move(word));
    // The search stops at the first such row. If the checks below reject it, no later row is
    // tried.
    if (found.size() >= 2) header = i;
  }
  if (!header) return std::nullopt;
  const std::int64_t position = rows[*header].position;

  bool totalAbove = false;
  for (std::size_t i = 0; i < rows.size() && !totalAbove; ++i)
    totalAbove = rows[i].position < position && hasAmounts[i] &&
                 ReceiptText::mentionsTotal(ReceiptText::keywords(rows[i].text()),
                                            ReceiptText::totalWords());
  bool amountBelow = false;
  for (std::size_t i = 0; i < rows.size() && !amountBelow; ++i)
    amountBelow = rows[i].position > position && hasAmounts[i];
  // The header is reported only when a total with an amount stands above it and some amount stands
  // below it. That is the layout in which the rows above must be kept apart from the items.
  if (!amountBelow || !totalAbove) return std::nullopt;
  return position;
}

bool isRunningSubtotal(const std::vector<Row>& rows, const std::vector<std::size_t>& candidates,
                       std::size_t index, const CurrencyCode& currency) {
  // candidates holds indices into rows, from top to bottom; an index past its end is not a running
  // subtotal.
  if (index >= candidates.size()) return false;
  return isRunning(rows, lastAmountsOfRows(rows, currency), candidates, index);
}

std::optional<std::int64_t> subtotalPosition(const std::vector<Row>& rows,
                                             const CurrencyCode& currency) {
  std::vector<std::vector<Money>> found;
  for (const Row& row : rows) found.push_back(amounts(row.boxes, currency));
  std::optional<std::int64_t> firstAmountRow;
  for (std::size_t i = 0; i < rows.size() && !firstAmountRow; ++i)
    if (!found[i].empty()) firstAmountRow = rows[i].position;

  std::vector<std::size_t> candidates;
  for (std::size_t i = 0; i < rows.size(); ++i) {
    const std::string text = rows[i].text();
    // A marked detail line may contain a total word without being a total.
    if (startsWithDetailMark(text)) continue;
    const ReceiptText::WordSet words = ReceiptText::keywords(text);
    if (!ReceiptText::mentionsTotal(words, ReceiptText::totalOrSubtotalWords())) continue;
    const auto headerCount = std::count_if(words.begin(), words.end(), [](const std::string& w) {
      return ReceiptText::headerWords().contains(w);
    });
    if (!found[i].empty()) {
      const bool allZero = std::all_of(found[i].begin(), found[i].end(),
                                       [](const Money& m) { return m.minorUnits == 0; });
      // A column heading can contain a total word too. Two or more header words with nothing but
      // zero amounts mark the row as such a heading.
      if (headerCount >= 2 && allZero) continue;
    } else if (headerCount != 0 || !firstAmountRow || *firstAmountRow >= rows[i].position) {
      continue;
    }
    candidates.push_back(i);
  }

  std::vector<std::optional<std::int64_t>> last;
  for (const auto& amountsOfRow : found)
    last.push_back(amountsOfRow.empty() ? std::nullopt
                                        : std::optional(amountsOfRow.back().minorUnits));
  // Running subtotals are passed over until the first one that holds. The last candidate has none
  // after it and so cannot be running, which means that a page with candidates gives a position.
  for (std::size_t c = 0; c < candidates.size(); ++c)
    if (!isRunning(rows, last, candidates, c)) return rows[candidates[c]].position;
  return std::nullopt;
}

}  // namespace coffer::ReceiptRows
