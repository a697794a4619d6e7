// Recognised text of a receipt page: lines with their text, box, corners,
// confidence, words and other readings, in integer thousandths of the page
// width (x) and height (y) from the top-left corner.
//
// The JSON forms are stored with receipts: keys are the field names, absent
// optionals and empty lists are left out when writing, a null optional reads
// as absent, unknown keys are ignored. Bad input is a DecodingError.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/support/hashing.h"
#include "core/support/json_support.h"

namespace coffer {

struct TextBox {
  std::int64_t left = 0;
  std::int64_t top = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;

  std::int64_t right() const { return left + width; }
  std::int64_t bottom() const { return top + height; }
  std::int64_t centerX() const { return left + width / 2; }
  std::int64_t centerY() const { return top + height / 2; }
  // The vertical centre of either box lies within the other's span (ends
  // included).
  bool sharesRow(const TextBox& other) const;

  json::Json toJson() const;
  static TextBox fromJson(const json::Json& j);
  friend bool operator==(const TextBox&, const TextBox&) = default;
};

struct PagePoint {
  std::int64_t x = 0;
  std::int64_t y = 0;

  json::Json toJson() const;
  static PagePoint fromJson(const json::Json& j);
  friend bool operator==(const PagePoint&, const PagePoint&) = default;
};

// Four corners as recognised; the region may be slanted or rotated.
struct TextQuad {
  PagePoint topLeft;
  PagePoint topRight;
  PagePoint bottomRight;
  PagePoint bottomLeft;

  static TextQuad ofBox(const TextBox& box);
  // The smallest box holding the four corners; a side too long for an int64
  // is cut to the largest one.
  TextBox boundingBox() const;
  // Rise of the top side per 1000 of its width, half away from zero; 0 for
  // a top side without width. Negative when the text rises to the right.
  std::int64_t topSlope() const;
  // Mean height of the left and right sides, truncated.
  std::int64_t height() const;

  json::Json toJson() const;
  static TextQuad fromJson(const json::Json& j);
  friend bool operator==(const TextQuad&, const TextQuad&) = default;
};

struct RecognizedWord {
  std::string text;
  TextBox box;

  json::Json toJson() const;
  static RecognizedWord fromJson(const json::Json& j);
  friend bool operator==(const RecognizedWord&, const RecognizedWord&) = default;
};

struct RecognizedTextLine {
  std::string text;
  TextBox box;
  std::optional<TextQuad> quad;
  // Thousandths, 0...1000; absent counts as certain.
  std::optional<std::int64_t> confidence;
  std::vector<RecognizedWord> words;
  // Other readings, in the recognizer's order of preference.
  std::vector<std::string> alternatives;

  // A line without a quad; the confidence is clamped to 0...1000.
  static RecognizedTextLine withBox(std::string text, TextBox box,
                                    std::optional<std::int64_t> confidence = std::nullopt,
                                    std::vector<RecognizedWord> words = {},
                                    std::vector<std::string> alternatives = {});
  // A line whose box is the quad's bounding box.
  static RecognizedTextLine withQuad(std::string text, TextQuad quad,
                                     std::optional<std::int64_t> confidence = std::nullopt,
                                     std::vector<RecognizedWord> words = {},
                                     std::vector<std::string> alternatives = {});

  // Box from the quad when "box" is missing; neither is a DecodingError.
  json::Json toJson() const;
  static RecognizedTextLine fromJson(const json::Json& j);
  friend bool operator==(const RecognizedTextLine&, const RecognizedTextLine&) = default;
};

}  // namespace coffer

template <>
struct std::hash<coffer::TextBox> {
  std::size_t operator()(const coffer::TextBox& b) const noexcept {
    return coffer::hashing::of(b.left, b.top, b.width, b.height);
  }
};

template <>
struct std::hash<coffer::PagePoint> {
  std::size_t operator()(const coffer::PagePoint& p) const noexcept {
    return coffer::hashing::of(p.x, p.y);
  }
};

template <>
struct std::hash<coffer::TextQuad> {
  std::size_t operator()(const coffer::TextQuad& q) const noexcept {
    return coffer::hashing::of(q.topLeft, q.topRight, q.bottomRight, q.bottomLeft);
  }
};

template <>
struct std::hash<coffer::RecognizedWord> {
  std::size_t operator()(const coffer::RecognizedWord& w) const noexcept {
    return coffer::hashing::of(w.text, w.box);
  }
};

template <>
struct std::hash<coffer::RecognizedTextLine> {
  std::size_t operator()(const coffer::RecognizedTextLine& l) const noexcept {
    std::size_t h = coffer::hashing::of(l.text, l.box, l.quad, l.confidence);
    coffer::hashing::mix(h, coffer::hashing::ofRange(l.words));
    coffer::hashing::mix(h, coffer::hashing::ofRange(l.alternatives));
    return h;
  }
};
