// The reader never reads a page of the rendered corpus worse than its floor
// (bench/receipt_corpus/reading-floor.tsv: per page, the truth lines found,
// whether the total is right and whether it was proposed as sure): no fewer
// lines, no right total lost, no right total left in doubt and no wrong one
// proposed as sure where the floor had none. A page of receipts side by
// side (its truth's "sides") counts the lines of each receipt read alone,
// and its total is right and sure only when every receipt's is; its whole
// picture proposing a total as sure is a wrong one. With COFFER_WRITE_READING_FLOOR set, the floor
// is written from this reading instead; with COFFER_PRINT_READING set, each
// page's figures are printed as the floor holds them. The corpus is guarded
// in parts, each a test of its own. Pages are read as the program reads
// them, within its own bounds: a reading does not depend on the machine's
// speed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "core/receipts/receipt_score.h"
#include "core/support/json_support.h"
#include "platform/vision_text_recognizer.h"
#include "services/receipts/receipt_pages.h"
#include "services/receipts/side_by_side.h"

namespace coffer {
namespace receipt_corpus_guard_test {
namespace {

struct PageFigures {
  std::int64_t lines = 0;
  bool totalRight = false;
  bool sure = false;
};

const std::filesystem::path corpusFolder = COFFER_RECEIPT_CORPUS;
const std::filesystem::path floorFile = corpusFolder / "reading-floor.tsv";

// Pictures and documents of the corpus and its subfolders, by their path
// from the corpus without extension.
std::vector<std::filesystem::path> pages() {
  std::vector<std::filesystem::path> found;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(corpusFolder)) {
    const std::string extension = entry.path().extension().string();
    if (extension == ".png" || extension == ".jpg" || extension == ".pdf")
      found.push_back(entry.path());
  }
  std::sort(found.begin(), found.end());
  return found;
}

bool sureOf(const ReceiptProposal& proposal) {
  return proposal.total && !proposal.uncertain.contains(ReceiptField::total);
}

// The receipts side by side, each read alone from the sides the whole
// picture showed; none read when it showed other sides.
PageFigures readSides(VisionTextRecognizer& recognizer, const std::vector<std::uint8_t>& picture,
                      const json::Json& sides) {
  const ReceiptPages::Reading whole = ReceiptPages::readPicture(
      recognizer, picture, CurrencyCode(sides.at(0).at("currency").get<std::string>()));
  if (whole.sides.size() != sides.size()) return {0, false, sureOf(whole.proposal)};
  // Sure when every receipt's total is, and when any is sure but wrong.
  PageFigures figures{0, true, true};
  bool sureWrong = false;
  for (std::size_t i = 0; i < sides.size(); ++i) {
    const ReceiptTruth truth = ReceiptTruth::fromJson(sides.at(i));
    const ReceiptProposal proposal =
        ReceiptPages::readSide(recognizer, picture, whole.sides[i], CurrencyCode(truth.currency))
            .proposal;
    const ReceiptScore score(proposal, truth);
    figures.lines += score.matched;
    figures.totalRight = figures.totalRight && score.totalRight.value_or(false);
    figures.sure = figures.sure && sureOf(proposal);
    sureWrong = sureWrong || (sureOf(proposal) && !score.totalRight.value_or(false));
  }
  figures.sure = figures.sure || sureWrong;
  return figures;
}

PageFigures read(VisionTextRecognizer& recognizer, const std::filesystem::path& path) {
  std::ifstream pictureFile(path, std::ios::binary);
  std::ifstream truthFile(std::filesystem::path(path).replace_extension(".json"));
  const std::vector<std::uint8_t> picture(std::istreambuf_iterator<char>(pictureFile), {});
  const json::Json truthJson = json::Json::parse(truthFile);
  if (truthJson.contains("sides")) return readSides(recognizer, picture, truthJson["sides"]);
  const ReceiptTruth truth = ReceiptTruth::fromJson(truthJson);
  const CurrencyCode currency(truth.currency);
  ReceiptProposal proposal;
  if (path.extension() == ".pdf")
    proposal = ReceiptPages::readPdf(recognizer, picture, currency).proposal;
  else
    proposal = ReceiptPages::readPicture(recognizer, picture, currency).proposal;
  const ReceiptScore score(proposal, truth);
  return {score.matched, score.totalRight.value_or(false), sureOf(proposal)};
}

std::string nameOf(const std::filesystem::path& path) {
  return std::filesystem::relative(path, corpusFolder).replace_extension().string();
}

std::map<std::string, PageFigures> readFloor() {
  std::map<std::string, PageFigures> floor;
  std::ifstream in(floorFile);
  std::string line;
  while (std::getline(in, line)) {
    if (line.empty() || line.front() == '#') continue;
    std::istringstream fields(line);
    std::string name;
    PageFigures figures;
    int total = 0, sure = 0;
    if (fields >> name >> figures.lines >> total >> sure) {
      figures.totalRight = total != 0;
      figures.sure = sure != 0;
      floor[name] = figures;
    }
  }
  return floor;
}

void writeFloor(const std::map<std::string, PageFigures>& floor) {
  std::ofstream out(floorFile);
  out << "# page\tlines found\ttotal right\ttotal proposed as sure\n";
  for (const auto& [name, figures] : floor)
    out << name << '\t' << figures.lines << '\t' << figures.totalRight << '\t' << figures.sure
        << '\n';
}

// The pages of one part of the corpus (by the folder and the kind in their
// names) against their floor; with COFFER_WRITE_READING_FLOOR, their floor
// written from this reading, the rest kept.
void guardPart(bool (*inPart)(const std::string& name)) {
  std::vector<std::filesystem::path> part;
  for (const auto& path : pages())
    if (inPart(nameOf(path))) part.push_back(path);
  ASSERT_FALSE(part.empty());
  VisionTextRecognizer recognizer;
  std::map<std::string, PageFigures> floor = readFloor();
  if (std::getenv("COFFER_WRITE_READING_FLOOR") != nullptr) {
    for (const auto& path : part) floor[nameOf(path)] = read(recognizer, path);
    writeFloor(floor);
    GTEST_SKIP() << "floor written";
  }
  ASSERT_FALSE(floor.empty()) << floorFile;
  for (const auto& path : part) {
    const std::string name = nameOf(path);
    const auto kept = floor.find(name);
    // A page new to the corpus has no floor until one is written.
    if (kept == floor.end()) continue;
    const PageFigures figures = read(recognizer, path);
    if (std::getenv("COFFER_PRINT_READING") != nullptr)
      std::cout << name << '\t' << figures.lines << '\t' << figures.totalRight << '\t'
                << figures.sure << '\n';
    const PageFigures& was = kept->second;
    EXPECT_GE(figures.lines, was.lines) << name;
    EXPECT_TRUE(figures.totalRight || !was.totalRight) << name << ": total lost";
    EXPECT_TRUE(!(was.totalRight && was.sure) || figures.sure) << name << ": total left in doubt";
    const bool sureWrong = figures.sure && !figures.totalRight;
    EXPECT_TRUE(!sureWrong || (was.sure && !was.totalRight)) << name << ": wrong total as sure";
  }
}

bool has(const std::string& name, const char* part) { return name.find(part) != std::string::npos; }
bool inForms(const std::string& name) { return name.starts_with("forms/"); }
bool inVariants(const std::string& name) { return name.starts_with("variants/"); }
bool plain(const std::string& name) { return !inForms(name) && !inVariants(name); }
bool turnedForm(const std::string& name) {
  return inForms(name) && (has(name, "-tall") || has(name, "-square"));
}
bool wideTurnedForm(const std::string& name) { return inForms(name) && has(name, "-wide"); }
bool pairForm(const std::string& name) {
  return inForms(name) && (has(name, "-pair") || has(name, "-sidebyside") ||
                           has(name, "-stacked") || has(name, "-overlap"));
}

bool plainFirstHalf(const std::string& name) { return plain(name) && name < "r30"; }
bool plainSecondHalf(const std::string& name) { return plain(name) && name >= "r30"; }
bool variantsTurned(const std::string& name) { return inVariants(name) && has(name, "-rot"); }
bool variantsOtherwise(const std::string& name) { return inVariants(name) && !has(name, "-rot"); }
bool formsOnATable(const std::string& name) {
  return name.starts_with("forms/f") && !turnedForm(name) && !wideTurnedForm(name) &&
         !pairForm(name);
}
bool formsLongSkewed(const std::string& name) { return name.starts_with("forms/l"); }

// Each part is a test of its own, so that the shards of the test binary
// read them side by side.
TEST(ReceiptCorpusGuard, PlainPagesFirstHalf) { guardPart(plainFirstHalf); }
TEST(ReceiptCorpusGuard, PlainPagesSecondHalf) { guardPart(plainSecondHalf); }
TEST(ReceiptCorpusGuard, VariantsTurned) { guardPart(variantsTurned); }
TEST(ReceiptCorpusGuard, VariantsOtherwise) { guardPart(variantsOtherwise); }
TEST(ReceiptCorpusGuard, FormsTurnedAQuarter) { guardPart(turnedForm); }
TEST(ReceiptCorpusGuard, FormsTurnedAQuarterInAWidePicture) { guardPart(wideTurnedForm); }
TEST(ReceiptCorpusGuard, FormsOnATable) { guardPart(formsOnATable); }
TEST(ReceiptCorpusGuard, FormsSideBySide) { guardPart(pairForm); }
TEST(ReceiptCorpusGuard, FormsLongSkewed) { guardPart(formsLongSkewed); }

// Every page of the corpus, and every page of the floor, falls in exactly
// one part: none is left unguarded.
TEST(ReceiptCorpusGuard, EveryPageIsInOnePart) {
  const auto partsOf = [](const std::string& name) {
    int parts = 0;
    for (const auto inPart : {plainFirstHalf, plainSecondHalf, variantsTurned, variantsOtherwise,
                              turnedForm, wideTurnedForm, formsOnATable, pairForm, formsLongSkewed})
      parts += inPart(name);
    return parts;
  };
  for (const auto& path : pages()) EXPECT_EQ(partsOf(nameOf(path)), 1) << nameOf(path);
  for (const auto& [name, figures] : readFloor()) EXPECT_EQ(partsOf(name), 1) << name;
}

}  // namespace
}  // namespace receipt_corpus_guard_test
}  // namespace coffer
