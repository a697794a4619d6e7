// Receipts photographed side by side, through the real engine: the picture
// is seen to hold them and nothing is proposed from it, each read alone
// gives its own total, and one receipt, however wide, is never taken for
// two.
#include "services/receipts/side_by_side.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "core/receipts/receipt_scanner.h"
#include "core/receipts/receipt_score.h"
#include "core/support/json_support.h"
#include "platform/image_decoder.h"
#include "platform/picture_columns.h"
#include "platform/vision_text_recognizer.h"

namespace coffer {
namespace side_by_side_test {
namespace {

const std::filesystem::path corpus = COFFER_RECEIPT_CORPUS;

std::vector<std::uint8_t> bytesOf(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), {}};
}

ReceiptTruth truthOf(const std::string& name) {
  std::ifstream in(corpus / (name + ".json"));
  return ReceiptTruth::fromJson(json::Json::parse(in));
}

GrayImage grayOf(const std::string& name) { return ImageDecoder::decode(bytesOf(corpus / name)); }

// Pictures laid left to right on a ground of `ground`, `gap` apart and from
// the edges, the second one lower.
GrayImage laidOut(const std::vector<GrayImage>& papers, std::int64_t gap, std::uint8_t ground) {
  GrayImage out;
  out.width = gap;
  for (const GrayImage& paper : papers) {
    out.width += paper.width + gap;
    out.height = std::max(out.height, paper.height + 2 * gap + 40);
  }
  out.pixels.assign(static_cast<std::size_t>(out.width * out.height), ground);
  std::int64_t left = gap, drop = 0;
  for (const GrayImage& paper : papers) {
    for (std::int64_t y = 0; y < paper.height; ++y)
      std::copy_n(paper.pixels.begin() + y * paper.width, paper.width,
                  out.pixels.begin() + (y + gap + drop) * out.width + left);
    left += paper.width + gap;
    drop += 40;
  }
  return out;
}

// Pictures laid top to bottom on a ground of `ground`, `gap` apart and from
// the edges, each one further right.
GrayImage laidDown(const std::vector<GrayImage>& papers, std::int64_t gap, std::uint8_t ground) {
  GrayImage out;
  out.height = gap;
  for (const GrayImage& paper : papers) {
    out.height += paper.height + gap;
    out.width = std::max(out.width, paper.width + 2 * gap + 40);
  }
  out.pixels.assign(static_cast<std::size_t>(out.width * out.height), ground);
  std::int64_t top = gap, shift = 0;
  for (const GrayImage& paper : papers) {
    for (std::int64_t y = 0; y < paper.height; ++y)
      std::copy_n(paper.pixels.begin() + y * paper.width, paper.width,
                  out.pixels.begin() + (y + top) * out.width + gap + shift);
    top += paper.height + gap;
    shift += 40;
  }
  return out;
}

// The receipt with a band of blank paper `high` across put in below row
// `at`.
GrayImage heightened(const GrayImage& paper, std::int64_t at, std::int64_t high) {
  GrayImage out{paper.width, paper.height + high, {}};
  out.pixels.assign(static_cast<std::size_t>(out.width * out.height), 255);
  std::copy_n(paper.pixels.begin(), at * paper.width, out.pixels.begin());
  std::copy(paper.pixels.begin() + at * paper.width, paper.pixels.end(),
            out.pixels.begin() + (at + high) * out.width);
  return out;
}

// The receipt with a band of blank paper `wide` across put in at `at`: its
// names and prices far apart, nothing printed between them.
GrayImage widened(const GrayImage& paper, std::int64_t at, std::int64_t wide) {
  GrayImage out{paper.width + wide, paper.height, {}};
  out.pixels.assign(static_cast<std::size_t>(out.width * out.height), 255);
  for (std::int64_t y = 0; y < paper.height; ++y) {
    const auto row = paper.pixels.begin() + y * paper.width;
    std::copy_n(row, at, out.pixels.begin() + y * out.width);
    std::copy(row + at, row + paper.width, out.pixels.begin() + y * out.width + at + wide);
  }
  return out;
}

bool sureTotal(const ReceiptProposal& proposal) {
  return proposal.total && !proposal.uncertain.contains(ReceiptField::total);
}

TEST(ReceiptSideBySide, TwoReceiptsAreSeenAndNothingIsProposed) {
  VisionTextRecognizer recognizer;
  const GrayImage made = laidOut({grayOf("r00-es-clean.png"), grayOf("r02-es-clean.png")}, 70, 170);
  for (const std::vector<std::uint8_t>& picture :
       {grayPng(made), bytesOf(corpus / "forms/f00-es-sidebyside.jpg")}) {
    const ReceiptPages::Reading reading =
        ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    EXPECT_EQ(reading.sides.size(), 2U);
    EXPECT_TRUE(reading.lines.empty());
    EXPECT_FALSE(reading.proposal.total);
    EXPECT_FALSE(sureTotal(reading.proposal));
  }
}

// Pairs on a near-white, a mid-grey and a dark table, close together and
// far apart, through the real engine: each is split, the whole picture
// proposes nothing, and no receipt read alone proposes a wrong total as
// sure.
TEST(ReceiptSideBySide, PairsOnAnyTableAreSplit) {
  VisionTextRecognizer recognizer;
  struct Case {
    std::string what;
    std::vector<std::uint8_t> picture;
    std::vector<ReceiptTruth> truths;
  };
  std::vector<Case> cases;
  for (const char* form : {"pairwhite40", "pairwhite120", "pairdark40", "pairdark120"}) {
    const std::string name = std::string("forms/f00-es-") + form;
    std::ifstream in(corpus / (name + ".json"));
    const json::Json sides = json::Json::parse(in).at("sides");
    cases.push_back({form,
                     bytesOf(corpus / (name + ".jpg")),
                     {ReceiptTruth::fromJson(sides.at(0)), ReceiptTruth::fromJson(sides.at(1))}});
  }
  const GrayImage left = grayOf("r00-es-clean.png"), right = grayOf("r02-es-clean.png");
  const std::vector<ReceiptTruth> clean = {truthOf("r00-es-clean"), truthOf("r02-es-clean")};
  cases.push_back({"grey, 40 apart", grayPng(laidOut({left, right}, 40, 170)), clean});
  cases.push_back(
      {"as light as the papers, 120 apart", grayPng(laidOut({left, right}, 120, 255)), clean});
  for (const Case& c : cases) {
    const ReceiptPages::Reading whole =
        ReceiptPages::readPicture(recognizer, c.picture, CurrencyCode::eur());
    ASSERT_EQ(whole.sides.size(), 2U) << c.what;
    EXPECT_FALSE(whole.proposal.total) << c.what;
    for (std::size_t i = 0; i < whole.sides.size(); ++i) {
      const ReceiptProposal proposal =
          ReceiptPages::readSide(recognizer, c.picture, whole.sides[i], CurrencyCode::eur())
              .proposal;
      const ReceiptScore score(proposal, c.truths[i]);
      EXPECT_TRUE(proposal.total) << c.what << " " << i;
      EXPECT_TRUE(!sureTotal(proposal) || score.totalRight == true) << c.what << " " << i;
    }
  }
}

TEST(ReceiptSideBySide, EachReceiptReadAloneGivesItsOwnTotal) {
  VisionTextRecognizer recognizer;
  const std::vector<std::string> names = {"r00-es-clean", "r02-es-clean", "r04-es-clean"};
  std::vector<GrayImage> papers;
  for (const std::string& name : names) papers.push_back(grayOf(name + ".png"));
  const std::vector<std::uint8_t> picture = grayPng(laidOut(papers, 60, 160));
  const std::vector<ReceiptSides::Side> sides = ReceiptPages::sidesOf(picture);
  ASSERT_EQ(sides.size(), names.size());
  for (std::size_t i = 0; i < names.size(); ++i) {
    const ReceiptTruth truth = truthOf(names[i]);
    const ReceiptPages::Reading reading =
        ReceiptPages::readSide(recognizer, picture, sides[i], CurrencyCode::eur());
    EXPECT_TRUE(reading.sides.empty()) << names[i];
    const ReceiptScore score(reading.proposal, truth);
    EXPECT_EQ(score.totalRight, true) << names[i];
    EXPECT_GE(score.matched * 10, score.expected * 8) << names[i];
  }
}

TEST(ReceiptSideBySide, PapersOnAMidGreyTableAreReadWithoutTheirEdges) {
  // The papers' edges on the grey table beside each side's row ends read
  // as bars, a price's among them.
  const std::string name = "forms/f03-en-pairgrey200";
  std::ifstream in(corpus / (name + ".json"));
  const json::Json sides = json::Json::parse(in).at("sides");
  const std::vector<std::uint8_t> picture = bytesOf(corpus / (name + ".jpg"));
  VisionTextRecognizer recognizer;
  const ReceiptPages::Reading whole = ReceiptPages::readPicture(
      recognizer, picture, CurrencyCode(sides.at(0).at("currency").get<std::string>()));
  ASSERT_EQ(whole.sides.size(), 2U);
  for (std::size_t i = 0; i < whole.sides.size(); ++i) {
    const ReceiptTruth truth = ReceiptTruth::fromJson(sides.at(i));
    const ReceiptProposal proposal =
        ReceiptPages::readSide(recognizer, picture, whole.sides[i], CurrencyCode(truth.currency))
            .proposal;
    const ReceiptScore score(proposal, truth);
    EXPECT_EQ(score.totalRight, true) << i;
    EXPECT_EQ(score.matched, score.expected) << i;
    EXPECT_TRUE(sureTotal(proposal)) << i;
  }
}

// Receipts one above the other on a dark, a grey and a near-white table,
// through the real engine: each is parted from the other and read alone
// gives its own total; the whole picture proposes nothing.
TEST(ReceiptSideBySide, ReceiptsOneAboveTheOtherArePartedAndEachReadAlone) {
  VisionTextRecognizer recognizer;
  const std::vector<std::string> names = {"r00-es-clean", "r02-es-clean"};
  const std::vector<GrayImage> papers = {grayOf(names[0] + ".png"), grayOf(names[1] + ".png")};
  struct Case {
    const char* what;
    std::int64_t gap;
    std::uint8_t ground;
  };
  for (const Case& c :
       {Case{"a dark table", 50, 40}, Case{"a grey table", 70, 160},
        Case{"a near-white table", 60, 232}, Case{"a paper-white table", 60, 255}}) {
    const std::vector<std::uint8_t> picture = grayPng(laidDown(papers, c.gap, c.ground));
    const ReceiptPages::Reading whole =
        ReceiptPages::readPicture(recognizer, picture, CurrencyCode::eur());
    ASSERT_EQ(whole.sides.size(), 2U) << c.what;
    EXPECT_FALSE(whole.proposal.total) << c.what;
    EXPECT_LT(whole.sides[0].top, whole.sides[1].top) << c.what;
    for (std::size_t i = 0; i < names.size(); ++i) {
      const ReceiptPages::Reading reading =
          ReceiptPages::readSide(recognizer, picture, whole.sides[i], CurrencyCode::eur());
      const ReceiptScore score(reading.proposal, truthOf(names[i]));
      EXPECT_EQ(score.totalRight, true) << c.what << " " << names[i];
      EXPECT_GE(score.matched * 10, score.expected * 8) << c.what << " " << names[i];
    }
  }
}

// Gives a fixed reading per picture width and remembers the widths read, in
// turn (a page's further readings at the same width once).
class WidthRecognizer final : public ReceiptTextRecognizer {
 public:
  std::map<std::int64_t, std::vector<RecognizedTextLine>> readings;
  std::vector<std::int64_t> widths;

  std::vector<RecognizedTextLine> recognize(std::span<const std::uint8_t> image, int,
                                            Alternatives) override {
    const std::int64_t width = ImageDecoder::readHeader(image).width;
    if (widths.empty() || widths.back() != width) widths.push_back(width);
    return readings[width];
  }
  std::vector<RecognizedTextLine> reread(std::span<const std::uint8_t>, const std::vector<TextBox>&,
                                         int) override {
    return {};
  }
  ReceiptPageReading::TurnGuess detectTurn(std::span<const std::uint8_t>) override { return {}; }
};

// Rows 40 apart, read at `confidence` (none: read surely); prices in a
// column on the right.
std::vector<RecognizedTextLine> rows(const std::vector<std::pair<std::string, std::string>>& texts,
                                     std::optional<std::int64_t> confidence = std::nullopt) {
  std::vector<RecognizedTextLine> lines;
  std::int64_t top = 50;
  for (const auto& [text, price] : texts) {
    lines.push_back(RecognizedTextLine::withBox(text, {100, top, 300, 20}));
    if (!price.empty()) lines.push_back(RecognizedTextLine::withBox(price, {830, top, 70, 20}));
    if (confidence) {
      lines.back().confidence = confidence;
      if (!price.empty()) lines[lines.size() - 2].confidence = confidence;
    }
    top += 40;
  }
  return lines;
}

// A side is read shrunk first; only one whose total is not sure so is read
// at its full size too, which stands when it makes the total sure or reads
// no worse.
TEST(ReceiptSideBySide, ASideIsReadShrunkAndAtFullSizeOnlyWhenItsTotalIsInDoubt) {
  const auto eur = CurrencyCode::eur();
  const auto sure = rows({{"SOL", ""}, {"PAN", "10,00"}, {"LECHE", "2,50"}, {"TOTAL", "12,50"}});
  // LECHE lost its price: the lines add up to less than the total.
  const auto doubted = rows({{"SOL", ""}, {"PAN", "10,00"}, {"LECHE", ""}, {"TOTAL", "12,50"}});
  const auto fewer = rows({{"SOL", ""}, {"TOTAL", "12,50"}}, 400);
  ASSERT_TRUE(sureTotal(ReceiptScanner::propose(sure, eur)));
  ASSERT_TRUE(ReceiptScanner::propose(doubted, eur).total);
  ASSERT_FALSE(sureTotal(ReceiptScanner::propose(doubted, eur)));

  GrayImage blank{500, 100, {}};
  blank.pixels.assign(500 * 100, 255);
  const std::vector<std::uint8_t> picture = grayPng(blank);
  const ReceiptSides::Side side{50, 450};
  constexpr std::int64_t full = 400;
  constexpr auto shrunk = static_cast<std::int64_t>(full * ReceiptPages::sideRereadScale);
  struct Case {
    const char* name;
    std::vector<RecognizedTextLine> atShrunk, atFull;
    std::vector<std::int64_t> widths;
    bool shrunkStands;
  };
  const std::vector<Case> cases = {
      {"sure shrunk", sure, doubted, {shrunk}, true},
      {"sure at full size", doubted, sure, {shrunk, full}, false},
      {"both in doubt, shrunk reads better", doubted, fewer, {shrunk, full}, true},
      {"both in doubt, full size no worse", doubted, doubted, {shrunk, full}, false},
  };
  for (const Case& c : cases) {
    WidthRecognizer recognizer;
    recognizer.readings[shrunk] = c.atShrunk;
    recognizer.readings[full] = c.atFull;
    const ReceiptPages::Reading reading = ReceiptPages::readSide(recognizer, picture, side, eur);
    EXPECT_EQ(recognizer.widths, c.widths) << c.name;
    // The two readings of the last case are alike: the full one is told by
    // the widths read.
    EXPECT_EQ(reading.lines, c.shrunkStands ? c.atShrunk : c.atFull) << c.name;
  }
}

TEST(ReceiptSideBySide, OneReceiptIsNeverTakenForTwo) {
  const GrayImage receipt = grayOf("r00-es-clean.png");
  const GrayImage wide = widened(receipt, receipt.width * 3 / 5, receipt.width / 2);
  const GrayImage tall = heightened(receipt, receipt.height / 2, 160);
  struct Case {
    const char* what;
    std::vector<std::uint8_t> picture;
  };
  const std::vector<Case> cases = {
      {"names and prices far apart", grayPng(wide)},
      {"far apart on a grey table", grayPng(laidOut({wide}, 80, 170))},
      {"far apart on a dark table", grayPng(laidOut({wide}, 60, 35))},
      {"a blank band across, on a grey table", grayPng(laidDown({tall}, 80, 170))},
      {"a blank band across, on a dark table", grayPng(laidDown({tall}, 60, 35))},
      {"a blank band across, on a near-white table", grayPng(laidDown({tall}, 60, 232))},
      {"a blank band across, on a paper-white table", grayPng(laidDown({tall}, 60, 255))},
      {"turned a quarter, blank bands across", bytesOf(corpus / "r52-en-quarter-left.png")},
      {"a tall picture of a long receipt", bytesOf(corpus / "forms/l01-en-skew3.png")},
      {"lying sideways on a table", bytesOf(corpus / "forms/f00-es-tall90.png")},
      {"on a dark table", bytesOf(corpus / "forms/f01-en-darktable.jpg")},
      {"a till roll", bytesOf(corpus / "r28-es-till-roll.png")},
      {"photographed", bytesOf(corpus / "r38-es-photo.jpg")},
      {"not a picture", {1, 2, 3}},
  };
  for (const Case& c : cases) EXPECT_TRUE(ReceiptPages::sidesOf(c.picture).empty()) << c.what;
  // And it reads as the receipt it is.
  VisionTextRecognizer recognizer;
  const ReceiptPages::Reading reading =
      ReceiptPages::readPicture(recognizer, grayPng(wide), CurrencyCode::eur());
  EXPECT_TRUE(reading.sides.empty());
  EXPECT_EQ(ReceiptScore(reading.proposal, truthOf("r00-es-clean")).totalRight, true);
}

}  // namespace
}  // namespace side_by_side_test
}  // namespace coffer
