/*
 * Holds the geometry of recognized text and converts words and lines to and from JSON. A line
 * carries an upright box and may also carry a four-cornered quad, from which the box is derived
 * when none is given. The withBox and withQuad factories and fromJson all bring confidence into
 * the same range. Decoding reports malformed input by throwing DecodingError, while missing lists
 * become empty.
 */
#include "core/receipts/recognized_text.h"

#include <algorithm>
#include <utility>

#include "core/support/checked_int.h"

namespace coffer {

namespace {

// Limits a value to 0 through 1000, so 1200 becomes 1000 and -5 becomes 0. An absent confidence
// stays absent rather than turning into 0.
std::optional<std::int64_t> clampedConfidence(std::optional<std::int64_t> confidence) {
  if (!confidence) return std::nullopt;
  return std::clamp<std::int64_t>(*confidence, 0, 1000);
}

template <class T>
std::vector<T> optionalList(const json::Json& j, const char* key) {
  auto it = j.find(key);
  // A missing key and an explicit null both mean an empty list; any other value that is not an
  // array is an error.
  if (it == j.end() || it->is_null()) return {};
  if (!it->is_array()) throw DecodingError("key \"" + std::string(key) + "\": expected an array");
  std::vector<T> items;
  items.reserve(it->size());
  try {
    for (const auto& element : *it) items.push_back(json::decodeValue<T>(element));
  } catch (const DecodingError& e) {
    // Puts the key in front of the element's own error, so the message shows which list it came
    // from.
    throw e.under("key \"" + std::string(key) + "\": ");
  }
  return items;
}

}  // namespace

// One centre inside the other's span is enough, edges included, which lets a small box join a tall
// one. With spans 100 to 140 and 130 to 140 and centres 120 and 135, the first test fails but the
// second holds. Checking both ways makes the result the same whichever box is asked.
bool TextBox::sharesRow(const TextBox& other) const {
  const std::int64_t mine = centerY();
  const std::int64_t theirs = other.centerY();
  return (mine >= other.top && mine <= other.bottom()) || (theirs >= top && theirs <= bottom());
}

json::Json TextBox::toJson() const {
  return {{"left", left}, {"top", top}, {"width", width}, {"height", height}};
}

TextBox TextBox::fromJson(const json::Json& j) {
  return {json::required<std::int64_t>(j, "left"), json::required<std::int64_t>(j, "top"),
          json::required<std::int64_t>(j, "width"), json::required<std::int64_t>(j, "height")};
}

json::Json PagePoint::toJson() const { return {{"x", x}, {"y", y}}; }

PagePoint PagePoint::fromJson(const json::Json& j) {
  return {json::required<std::int64_t>(j, "x"), json::required<std::int64_t>(j, "y")};
}

// Corners go clockwise from the top left. They are filled by position and share one type, so a
// swapped pair would still compile.
TextQuad TextQuad::ofBox(const TextBox& box) {
  return {{box.left, box.top},
          {box.right(), box.top},
          {box.right(), box.bottom()},
          {box.left, box.bottom()}};
}

// Takes the extremes over all four corners, so a tilted quad is fully covered: (10,20), (110,30),
// (108,60), (8,50) give left 8, top 20, width 102, height 40.
TextBox TextQuad::boundingBox() const {
  const std::int64_t xs[] = {topLeft.x, topRight.x, bottomRight.x, bottomLeft.x};
  const std::int64_t ys[] = {topLeft.y, topRight.y, bottomRight.y, bottomLeft.y};
  const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
  const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
  // Corners from outside may lie further apart than an int64 reaches.
  return {*minX, *minY, saturatedInt64(static_cast<__int128>(*maxX) - *minX),
          saturatedInt64(static_cast<__int128>(*maxY) - *minY)};
}

// Rise of the top edge in thousandths of its width, positive when the right end has the larger y.
std::int64_t TextQuad::topSlope() const {
  const std::int64_t w = topRight.x - topLeft.x;
  // A vertical or reversed edge has no usable slope and would otherwise divide by zero or flip the
  // sign.
  if (w <= 0) return 0;
  const __int128 rise = static_cast<__int128>(topRight.y - topLeft.y) * 1000;
  __int128 quotient = rise / w;
  const __int128 remainder = rise % w;
  // Division truncates toward zero and the remainder takes the sign of the rise, so the remainder
  // is made positive before the comparison.
  const __int128 twice = remainder < 0 ? -2 * remainder : 2 * remainder;
  // Rounds halves away from zero. A rise of -1 over 400 is -1000 / 400 = -2, remainder -200; twice
  // that reaches 400, giving -3.
  if (twice >= w) quotient += rise < 0 ? -1 : 1;
  return static_cast<std::int64_t>(quotient);
}

std::int64_t TextQuad::height() const {
  // Averages the vertical extent of the left and right edges and drops any half: 40 and 41 give
  // 40.
  return ((bottomLeft.y - topLeft.y) + (bottomRight.y - topRight.y)) / 2;
}

json::Json TextQuad::toJson() const {
  return {{"topLeft", topLeft.toJson()},
          {"topRight", topRight.toJson()},
          {"bottomRight", bottomRight.toJson()},
          {"bottomLeft", bottomLeft.toJson()}};
}

TextQuad TextQuad::fromJson(const json::Json& j) {
  return {json::required<PagePoint>(j, "topLeft"), json::required<PagePoint>(j, "topRight"),
          json::required<PagePoint>(j, "bottomRight"), json::required<PagePoint>(j, "bottomLeft")};
}

json::Json RecognizedWord::toJson() const { return {{"text", text}, {"box", box.toJson()}}; }

RecognizedWord RecognizedWord::fromJson(const json::Json& j) {
  return {json::required<std::string>(j, "text"), json::required<TextBox>(j, "box")};
}

RecognizedTextLine RecognizedTextLine::withBox(std::string text, TextBox box,
                                               std::optional<std::int64_t> confidence,
                                               std::vector<RecognizedWord> words,
                                               std::vector<std::string> alternatives) {
  return {std::move(text),  box,
          std::nullopt,     clampedConfidence(confidence),
          std::move(words), std::move(alternatives)};
}

RecognizedTextLine RecognizedTextLine::withQuad(std::string text, TextQuad quad,
                                                std::optional<std::int64_t> confidence,
                                                std::vector<RecognizedWord> words,
                                                std::vector<std::string> alternatives) {
  return {std::move(text),  quad.boundingBox(),     quad, clampedConfidence(confidence),
          std::move(words), std::move(alternatives)};
}

json::Json RecognizedTextLine::toJson() const {
  json::Json j = {{"text", text}, {"box", box.toJson()}};
  if (quad) j["quad"] = quad->toJson();
  json::putOptional(j, "confidence", confidence);
  // Empty lists are left out, and fromJson reads the missing keys back as empty.
  if (!words.empty()) j["words"] = words;
  if (!alternatives.empty()) j["alternatives"] = alternatives;
  return j;
}

RecognizedTextLine RecognizedTextLine::fromJson(const json::Json& j) {
  RecognizedTextLine line;
  line.text = json::required<std::string>(j, "text");
  line.quad = json::optional<TextQuad>(j, "quad");
  auto box = json::optional<TextBox>(j, "box");
  // Either shape will do, but without both the line would have no position.
  if (!box && !line.quad) throw DecodingError("missing key \"box\": a line needs a box or a quad");
  // A given box wins over the quad and is not checked against it.
  line.box = box ? *box : line.quad->boundingBox();
  line.confidence = clampedConfidence(json::optional<std::int64_t>(j, "confidence"));
  line.words = optionalList<RecognizedWord>(j, "words");
  line.alternatives = optionalList<std::string>(j, "alternatives");
  return line;
}

}  // namespace coffer
