/*
 * Pins the JSON form of a recognised line and the integer geometry beneath it. A line made by
 * withBox() or withQuad() encodes to sorted keys and decodes back to an equal value; decoding
 * derives a missing box from the quad, clamps confidence and reports malformed input as
 * DecodingError. The later tests check box and quad arithmetic at its rounding and range limits,
 * then that equality and hash agree.
 */
#include "core/receipts/recognized_text.h"

#include <gtest/gtest.h>

#include <unordered_set>

#include "core/support/checked_int.h"

namespace coffer {
namespace recognized_text_test {
namespace {

const TextBox box{100, 200, 300, 40};

RecognizedTextLine decode(std::string_view text) {
  return RecognizedTextLine::fromJson(json::parse(text));
}

TEST(RecognizedText, MinimalLineEncodesBoxAndTextOnlyWithSortedKeys) {
  // Fields that were not given are left out of the JSON rather than written as null.
  const auto line = RecognizedTextLine::withBox("TOTAL 1/2", box);
  EXPECT_EQ(line.toJson().dump(),
            R"({"box":{"height":40,"left":100,"top":200,"width":300},"text":"TOTAL 1/2"})");
}

TEST(RecognizedText, FullLineRoundTripsInKeyOrder) {
  const TextQuad quad{{100, 200}, {400, 190}, {402, 232}, {101, 241}};
  const auto line = RecognizedTextLine::withQuad("Café 2,50", quad, 870,
                                                 {{"Café", {100, 195, 120, 40}}}, {"Cafe 2,50"});
  const std::string text = line.toJson().dump();
  EXPECT_EQ(text.find("\"alternatives\""), 1u);
  EXPECT_LT(text.find("\"box\""), text.find("\"confidence\""));
  EXPECT_LT(text.find("\"confidence\""), text.find("\"quad\""));
  EXPECT_LT(text.find("\"quad\""), text.rfind("\"text\""));
  EXPECT_EQ(decode(text), line);
  // The box spans the corners: left 100, top 190, width 402 − 100 = 302, height 241 − 190 = 51.
  EXPECT_EQ(line.box, (TextBox{100, 190, 302, 51}));
}

TEST(RecognizedText, DecodingFillsTheBoxAndClampsConfidence) {
  const char* quad = R"({"topLeft":{"x":10,"y":20},"topRight":{"x":50,"y":18},)"
                     R"("bottomRight":{"x":52,"y":40},"bottomLeft":{"x":9,"y":41}})";
  const auto fromQuad = decode(std::string(R"({"text":"a","quad":)") + quad + "}");
  EXPECT_EQ(fromQuad.box, (TextBox{9, 18, 43, 23}));
  // A box in the JSON wins over the quad, even where the two disagree.
  const auto boxKept =
      decode(std::string(R"({"text":"a","box":{"left":1,"top":2,"width":3,"height":4},"quad":)") +
             quad + "}");
  EXPECT_EQ(boxKept.box, (TextBox{1, 2, 3, 4}));

  // The fragment leaves out the outer braces so that each case can append its own keys.
  const char* boxed = R"("text":"a","box":{"left":1,"top":2,"width":3,"height":4})";
  EXPECT_EQ(decode(std::string("{") + boxed + R"(,"confidence":1500})").confidence, 1000);
  EXPECT_EQ(decode(std::string("{") + boxed + R"(,"confidence":-3})").confidence, 0);
  const auto nulls = decode(std::string("{") + boxed +
                            R"(,"confidence":null,"words":null,"quad":null,"extra":[1]})");
  // A null reads like an absent key, and the unknown key is ignored.
  EXPECT_EQ(nulls, RecognizedTextLine::withBox("a", {1, 2, 3, 4}));
}

TEST(RecognizedText, BadLinesAreDecodingErrors) {
  try {
    decode(R"({"text":"a"})");
    FAIL() << "decoded a line without box or quad";
  } catch (const DecodingError& e) {
    EXPECT_EQ(e.message(), "missing key \"box\": a line needs a box or a quad");
  }
  // Unlike an out-of-range confidence, which is clamped, a wrong type or a missing part fails the
  // whole line; a fractional coordinate is not rounded.
  for (const char* text : {
           R"({"box":{"left":1,"top":2,"width":3,"height":4}})",
           R"({"text":3,"box":{"left":1,"top":2,"width":3,"height":4}})",
           R"({"text":"a","box":{"left":1,"top":2,"width":3}})",
           R"({"text":"a","box":{"left":1.5,"top":2,"width":3,"height":4}})",
           R"({"text":"a","box":{"left":1,"top":2,"width":3,"height":4},"words":{}})",
           R"({"text":"a","box":{"left":1,"top":2,"width":3,"height":4},"words":[{"text":"a"}]})",
           R"({"text":"a","box":{"left":1,"top":2,"width":3,"height":4},"alternatives":[1]})",
           R"({"text":"a","box":{"left":1,"top":2,"width":3,"height":4},"confidence":"high"})",
           R"({"text":"a","quad":{"topLeft":{"x":1,"y":2}}})",
           R"([])",
       })
    EXPECT_THROW(decode(text), DecodingError) << text;
}

TEST(RecognizedText, ConstructorsClampConfidence) {
  EXPECT_EQ(RecognizedTextLine::withBox("a", box, 1200).confidence, 1000);
  EXPECT_EQ(RecognizedTextLine::withBox("a", box, -5).confidence, 0);
  // Absent stays absent; it does not become 0.
  EXPECT_EQ(RecognizedTextLine::withBox("a", box).confidence, std::nullopt);
  EXPECT_EQ(RecognizedTextLine::withQuad("a", TextQuad::ofBox(box), 1200).confidence, 1000);
}

TEST(RecognizedText, QuadsAndBoxes) {
  EXPECT_EQ(TextQuad::ofBox(box).boundingBox(), box);
  const TextQuad rotated{{100, 200}, {400, 180}, {403, 220}, {103, 240}};
  EXPECT_EQ(rotated.boundingBox(), (TextBox{100, 180, 303, 60}));
  // The true width would be 2^64 − 1, so it stops at the largest int64.
  const TextQuad spread{{kInt64Min, 0}, {kInt64Max, 0}, {kInt64Max, 5}, {kInt64Min, 5}};
  EXPECT_EQ(spread.boundingBox(), (TextBox{kInt64Min, 0, kInt64Max, 5}));

  // The slope is in thousandths: −20 / 800 = −0.025 gives −25.
  EXPECT_EQ((TextQuad{{100, 200}, {900, 180}, {}, {}}).topSlope(), -25);
  // A top edge with no horizontal run gives 0 instead of a division by zero.
  EXPECT_EQ((TextQuad{{100, 200}, {100, 150}, {}, {}}).topSlope(), 0);
  EXPECT_EQ((TextQuad{{0, 0}, {400, 1}, {}, {}}).topSlope(), 3);    // 2.5 → 3
  EXPECT_EQ((TextQuad{{0, 0}, {400, -1}, {}, {}}).topSlope(), -3);  // −2.5 → −3
  // The left side is 40 high and the right one 41, while the bounding box would be 50.
  EXPECT_EQ((TextQuad{{0, 100}, {10, 90}, {10, 131}, {0, 140}}).height(), 40);

  EXPECT_EQ(box.right(), 400);
  EXPECT_EQ(box.bottom(), 240);
  EXPECT_EQ((TextBox{0, 0, 5, 7}).centerX(), 2);
  EXPECT_EQ((TextBox{0, 0, 5, 7}).centerY(), 3);
  // −7 / 2 truncates to −3, and 10 − 3 = 7; rounding down would give 6.
  EXPECT_EQ((TextBox{0, 10, 5, -7}).centerY(), 7);

  const TextBox a{0, 100, 10, 20};
  // The boxes overlap by 2, from 118 to 120, but neither centre, 110 or 128, lies within the
  // other's span.
  EXPECT_FALSE(a.sharesRow({0, 118, 10, 20}));
  EXPECT_TRUE(a.sharesRow({0, 105, 10, 20}));
  EXPECT_TRUE((TextBox{0, 105, 10, 20}).sharesRow(a));
  EXPECT_TRUE(a.sharesRow({0, 110, 10, 20}));  // the centre on the top edge counts
}

TEST(RecognizedText, EqualLinesHashEqual) {
  const auto a = RecognizedTextLine::withBox("a", box, 900, {}, {"b"});
  auto b = a;
  std::unordered_set<RecognizedTextLine> lines = {a, b};
  EXPECT_EQ(lines.size(), 1u);
  // Dropping the alternatives is enough to make another line, so they count in equality.
  b.alternatives.clear();
  lines.insert(b);
  EXPECT_EQ(lines.size(), 2u);
}

}  // namespace
}  // namespace recognized_text_test
}  // namespace coffer
