/*
 * Judges from the top edges of the longer text lines which quarter turn brings a page upright, and
 * maps its coordinates onto the upright page. upright() asks turn() once and applies that answer
 * to each line's quad or box and to each word box, so text and words stay aligned. Coordinates are
 * thousandths with y growing downward, worked out in 128 bits and clamped when narrowed.
 */
#include "core/receipts/receipt_orientation.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <limits>

#include "core/support/unicode_text.h"

namespace coffer::ReceiptOrientation {

namespace {

using Wide = __int128;

std::int64_t saturated(Wide value) {
  constexpr Wide low = std::numeric_limits<std::int64_t>::min();
  constexpr Wide high = std::numeric_limits<std::int64_t>::max();
  return static_cast<std::int64_t>(std::clamp(value, low, high));
}

Wide magnitude(Wide value) { return value < 0 ? -value : value; }

// A top edge running up the page, from (100, 800) to (100, 200), has dy = -600 and asks for a
// clockwise turn, which lays it from (200, 100) to (800, 100). An exact diagonal or an edge of no
// length counts as horizontal.
Turn vote(const TextQuad& quad) {
  const Wide dx = Wide(quad.topRight.x) - quad.topLeft.x;
  const Wide dy = Wide(quad.topRight.y) - quad.topLeft.y;
  if (magnitude(dx) >= magnitude(dy)) return dx >= 0 ? Turn::none : Turn::half;
  return dy <= 0 ? Turn::clockwise : Turn::counterClockwise;
}

}  // namespace

Turn turn(const std::vector<RecognizedTextLine>& lines) {
  std::array<std::size_t, 4> votes{};
  for (const RecognizedTextLine& line : lines)
    if (line.quad && text::characterCount(line.text) >= 6)
      ++votes[static_cast<std::size_t>(vote(*line.quad))];
  // Ties between two turns go to the one listed first.
  const auto most = std::max_element(votes.begin(), votes.end());
  // Votes are indexed by the enum's values, so reordering Turn would change how ties fall. With 3
  // upright votes, 6 for a turn leave the page alone and 7 turn it.
  const auto winner = static_cast<Turn>(most - votes.begin());
  const std::size_t upright = votes[static_cast<std::size_t>(Turn::none)];
  if (winner != Turn::none && 2 * upright < *most) return winner;
  return Turn::none;
}

PagePoint turned(const PagePoint& point, Turn by) {
  const Wide x = point.x, y = point.y;
  switch (by) {
    case Turn::none:
      return point;
    case Turn::clockwise:
      return {saturated(1000 - y), point.x};
    case Turn::counterClockwise:
      return {point.y, saturated(1000 - x)};
    case Turn::half:
      return {saturated(1000 - x), saturated(1000 - y)};
  }
  return point;
}

// A quarter turn swaps which corner is top left, so the box is rebuilt from the extremes of its
// mapped corners: left 100, top 200, width 300, height 50 turned clockwise gives 750, 100, 50,
// 300.
TextBox turned(const TextBox& box, Turn by) {
  const std::int64_t right = saturated(Wide(box.left) + box.width);
  const std::int64_t bottom = saturated(Wide(box.top) + box.height);
  const std::array<PagePoint, 4> corners = {
      turned(PagePoint{box.left, box.top}, by), turned(PagePoint{right, box.top}, by),
      turned(PagePoint{box.left, bottom}, by), turned(PagePoint{right, bottom}, by)};
  auto [minX, maxX] = std::minmax_element(corners.begin(), corners.end(),
                                          [](const auto& a, const auto& b) { return a.x < b.x; });
  auto [minY, maxY] = std::minmax_element(corners.begin(), corners.end(),
                                          [](const auto& a, const auto& b) { return a.y < b.y; });
  return {minX->x, minY->y, saturated(Wide(maxX->x) - minX->x), saturated(Wide(maxY->y) - minY->y)};
}

std::vector<RecognizedTextLine> upright(const std::vector<RecognizedTextLine>& lines) {
  const Turn by = turn(lines);
  if (by == Turn::none) return lines;
  std::vector<RecognizedTextLine> out;
  out.reserve(lines.size());
  for (const RecognizedTextLine& line : lines) {
    std::vector<RecognizedWord> words = line.words;
    for (RecognizedWord& word : words) word.box = turned(word.box, by);
    if (line.quad) {
      // Corners keep their names relative to the text, so the turned top edge runs left to right
      // again.
      const TextQuad quad{turned(line.quad->topLeft, by), turned(line.quad->topRight, by),
                          turned(line.quad->bottomRight, by), turned(line.quad->bottomLeft, by)};
      out.push_back(RecognizedTextLine::withQuad(line.text, quad, line.confidence, std::move(words),
                                                 line.alternatives));
    } else {
      out.push_back(RecognizedTextLine::withBox(line.text, turned(line.box, by), line.confidence,
                                                std::move(words), line.alternatives));
    }
  }
  return out;
}

}  // namespace coffer::ReceiptOrientation
