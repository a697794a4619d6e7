/*
 * Checks how a scanner's proposal is scored against the known truth of a receipt. Builders make
 * short proposals and truths in euro cents; the truth is first prepared by merging repeated units,
 * then lines are paired by amount, and names, details, total, date and merchant are judged
 * separately. Truths marked as unordered take another path that cuts quantities into units and
 * offsets discounts. The last tests add scores into totals and check the split of the corpus by
 * name.
 */
#include "core/receipts/receipt_score.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <vector>

namespace coffer {
namespace receipt_score_test {
namespace {

Money eur(std::int64_t cents) { return Money(cents, CurrencyCode::eur()); }

// The defaults describe the commonest line: 1000 thousandths, which is one unit, with no unit
// price printed.
ReceiptLineCandidate line(const char* text, std::int64_t total, std::int64_t quantity = 1000,
                          std::optional<std::int64_t> unitPrice = std::nullopt) {
  std::optional<Money> price;
  if (unitPrice) price = eur(*unitPrice);
  return {text, quantity, price, eur(total), ReceiptLineKind::product};
}

ReceiptProposal proposal(std::vector<ReceiptLineCandidate> lines,
                         std::optional<std::int64_t> total = std::nullopt) {
  ReceiptProposal p;
  p.lines = std::move(lines);
  // Without a total the field stays unset, which is different from a total of 0: only the latter
  // can add up with an empty list of lines.
  if (total) p.total = eur(*total);
  return p;
}

ReceiptTruth truth(std::vector<ReceiptTruth::Line> lines, bool ordered = true) {
  ReceiptTruth t;
  t.currency = "eur";
  t.lines = std::move(lines);
  // Written only for the unordered case, so that ordinary truths leave the field as a new truth
  // has it and are compared in order.
  if (!ordered) t.ordered = false;
  return t;
}

// Currency, lines and the amount of each line are required, and lacking one of them throws. Other
// fields may be absent and then stay empty, and the unknown key "extra" is ignored.
TEST(ReceiptTruth, JsonForm) {
  const auto decoded = ReceiptTruth::fromJson(
      json::parse(R"({"currency":"EUR","date":"2024-03-15","total":180,"extra":1,)"
                  R"("lines":[{"name":"Agua","amount":60,"quantity":1000,"unitPrice":60},)"
                  R"({"name":"","amount":-10}],"ordered":false})"));
  EXPECT_EQ(decoded.currency, "EUR");
  EXPECT_EQ(decoded.date, "2024-03-15");
  EXPECT_EQ(decoded.total, 180);
  EXPECT_EQ(decoded.merchant, std::nullopt);
  EXPECT_EQ(decoded.ordered, false);
  ASSERT_EQ(decoded.lines.size(), 2u);
  EXPECT_EQ(decoded.lines[0], (ReceiptTruth::Line{"Agua", 60, 1000, 60}));
  EXPECT_EQ(decoded.lines[1], (ReceiptTruth::Line{"", -10, std::nullopt, std::nullopt}));
  // Keys come out in alphabetical order. Absent fields are left out rather than written as null,
  // while an empty name is kept.
  EXPECT_EQ(decoded.toJson().dump(),
            R"({"currency":"EUR","date":"2024-03-15","lines":[{"amount":60,"name":"Agua",)"
            R"("quantity":1000,"unitPrice":60},{"amount":-10,"name":""}],"ordered":false,)"
            R"("total":180})");
  EXPECT_EQ(ReceiptTruth::fromJson(decoded.toJson()), decoded);
  EXPECT_THROW(ReceiptTruth::fromJson(json::parse(R"({"currency":"EUR"})")), DecodingError);
  EXPECT_THROW(ReceiptTruth::fromJson(json::parse(R"({"lines":[]})")), DecodingError);
  EXPECT_THROW(ReceiptTruth::fromJson(json::parse(R"({"currency":"EUR","lines":[{"name":"x"}]})")),
               DecodingError);
}

// Lines merge when both are single units with no quantity or unit price stated, the same positive
// amount, and names that differ by case, accent or one letter at most. The first line keeps its
// name and place: three times 60 becomes 180 at 3000. The third 60 still joins although the merged
// line already holds 120, so the amount of one unit is what counts.
TEST(ReceiptTruth, MergesRepeatedSingleUnits) {
  using Line = ReceiptTruth::Line;
  const struct {
    const char* name;
    std::vector<Line> lines;
    std::vector<Line> prepared;
  } cases[] = {
      {"three of one",
       {{"Agua", 60, {}, {}}, {"AGUA", 60, {}, {}}, {"Águа", 60, {}, {}}},
       {{"Agua", 180, 3000, {}}}},
      {"one letter apart",
       {{"Leche", 90, {}, {}}, {"Lecha", 90, {}, {}}},
       {{"Leche", 180, 2000, {}}}},
      {"other price",
       {{"Agua", 60, {}, {}}, {"Agua", 70, {}, {}}},
       {{"Agua", 60, {}, {}}, {"Agua", 70, {}, {}}}},
      {"with a quantity or price",
       {{"Agua", 60, {}, {}}, {"Agua", 60, 1000, {}}},
       {{"Agua", 60, {}, {}}, {"Agua", 60, 1000, {}}}},
      {"earlier line has a price",
       {{"Agua", 60, {}, 60}, {"Agua", 60, {}, {}}},
       {{"Agua", 60, {}, 60}, {"Agua", 60, {}, {}}}},
      {"discounts never merge",
       {{"Dto", -10, {}, {}}, {"Dto", -10, {}, {}}},
       {{"Dto", -10, {}, {}}, {"Dto", -10, {}, {}}}},
      {"first matching line takes it",
       {{"Pan", 100, {}, {}}, {"Agua", 60, {}, {}}, {"Pan", 100, {}, {}}},
       {{"Pan", 200, 2000, {}}, {"Agua", 60, {}, {}}}},
  };
  for (const auto& c : cases) EXPECT_EQ(truth(c.lines).mergingRepeats(), c.prepared) << c.name;
}

TEST(ReceiptScore, OrderedComparison) {
  // Five truth lines become three once the single units of Agua are merged, and 95 + 180 + 450
  // makes the total of 725.
  ReceiptTruth t = truth({{"Leche entera", 95, {}, {}},
                          {"Agua", 60, {}, {}},
                          {"Agua", 60, {}, {}},
                          {"Agua", 60, {}, {}},
                          {"Queso", 450, 2000, 225}});
  t.total = 725;
  t.date = "2024-03-15";
  ReceiptProposal p = proposal(
      {line("LECHE ENTERA", 95), line("AGUA", 180, 3000), line("QUESO", 450, 2000, 225)}, 725);
  // No date is chosen here; having the true one among the alternatives is enough for it to count
  // as right.
  p.dateAlternatives = {CalendarDate{2024, 3, 15}, CalendarDate{2024, 3, 5}};

  const ReceiptScore exact(p, t);
  EXPECT_EQ(exact.expected, 3);
  EXPECT_EQ(exact.matched, 3);
  EXPECT_EQ(exact.namesRight, 3);
  EXPECT_EQ(exact.detailsRight, 3);
  EXPECT_EQ(exact.totalRight, true);
  EXPECT_EQ(exact.dateRight, true);
  EXPECT_TRUE(exact.addsUp);
  EXPECT_TRUE(exact.isExact());

  ReceiptProposal extra = p;
  // The extra 5 brings the lines to 730 against a total of 725, so one line breaks both the count
  // and the sum.
  extra.lines.push_back(line("BOLSA", 5));
  const ReceiptScore invented(extra, t);
  EXPECT_EQ(invented.invented, 1);
  EXPECT_FALSE(invented.addsUp);
  EXPECT_FALSE(invented.isExact());

  ReceiptProposal priced = p;
  // The merged truth line has no unit price, so stating one, even the fitting 60, costs the line
  // its details.
  priced.lines[1] = line("AGUA", 180, 3000, 60);
  EXPECT_EQ(ReceiptScore(priced, t).detailsRight, 2);

  ReceiptProposal misread = p;
  misread.lines[0] = line("LECHUGA", 95);
  // The alternatives copied from p still hold the 15th, but a chosen date is judged by itself and
  // the 16th is wrong.
  misread.date = CalendarDate{2024, 3, 16};
  const ReceiptScore wrong(misread, t);
  EXPECT_EQ(wrong.namesRight, 2);
  EXPECT_EQ(wrong.dateRight, false);
}

TEST(ReceiptScore, AlignsEqualAmountsInOrder) {
  using Pairs = std::vector<std::pair<std::size_t, std::size_t>>;
  EXPECT_EQ(ReceiptScore::lineAlignment({5, 3, 7}, {5, 7}), (Pairs{{0, 0}, {2, 1}}));
  // Pairs may not cross. Matching both 5 and 7 would need that here, so a single pair is left.
  EXPECT_EQ(ReceiptScore::lineAlignment({7, 5}, {5, 7}), (Pairs{{1, 0}}));
  EXPECT_EQ(ReceiptScore::lineAlignment({}, {5}), Pairs{});
  const ReceiptScore score(proposal({line("A", 5), line("B", 3), line("C", 7)}),
                           truth({{"A", 5, {}, {}}, {"C", 7, {}, {}}}));
  EXPECT_EQ(score.matched, 2);
  EXPECT_EQ(score.invented, 1);
}

TEST(ReceiptScore, UnorderedComparisonCutsUnitsAndMergesDiscounts) {
  // The discount is set against the article, 200 - 50 = 150, and both truth lines then count as
  // matched. Names are not scored in this mode.
  const ReceiptScore discount(proposal({line("CAFE", 150)}),
                              truth({{"Cafe", 200, {}, {}}, {"Dto", -50, {}, {}}}, false));
  EXPECT_EQ(discount.expected, 2);
  EXPECT_EQ(discount.matched, 2);
  EXPECT_EQ(discount.invented, 0);
  EXPECT_EQ(discount.namesScored, 0);
  EXPECT_EQ(discount.detailsRight, 2);

  // PAN at 300 for two units is cut into two of 150, which meet the two truth lines; SAL is left
  // over as invented.
  const ReceiptScore units(proposal({line("PAN", 300, 2000, 150), line("SAL", 80)}),
                           truth({{"Pan", 150, {}, {}}, {"Pan", 150, {}, {}}}, false));
  EXPECT_EQ(units.expected, 2);
  EXPECT_EQ(units.matched, 2);
  EXPECT_EQ(units.invented, 1);

  // The amounts agree, so the line matches, but unit prices of 199 and 200 differ and the details
  // fail.
  const ReceiptScore weighed(proposal({line("TOMATE", 299, 1500, 199)}),
                             truth({{"Tomate", 299, 1500, 200}}, false));
  EXPECT_EQ(weighed.matched, 1);
  EXPECT_EQ(weighed.detailsRight, 0);

  // A quantity no receipt prints is one line, not billions of units.
  const ReceiptScore huge(proposal({}),
                          truth({{"X", 1'000'000'000, 1'000'000'000'000, {}}}, false));
  EXPECT_EQ(huge.expected, 1);
}

// In a name of this length one wrong letter is forgiven and two are not. A name made only of
// punctuation equals an empty one, though a real letter does not.
TEST(ReceiptScore, NamesMerchantsAndEmptyTruths) {
  EXPECT_TRUE(ReceiptScore::namesMatch("LECHE ENTERA", "Leche entera"));
  EXPECT_TRUE(ReceiptScore::namesMatch("LECHE ENTERX", "Leche entera"));
  EXPECT_FALSE(ReceiptScore::namesMatch("LECHE ENTXRX", "Leche entera"));
  EXPECT_TRUE(ReceiptScore::namesMatch("", " - "));
  EXPECT_FALSE(ReceiptScore::namesMatch("X", ""));

  // What the truth does not state is not judged: the result is empty rather than wrong, and the
  // empty name is not scored.
  const ReceiptScore unnamed(proposal({line("X", 10)}), truth({{"", 10, {}, {}}}));
  EXPECT_EQ(unnamed.namesScored, 0);
  EXPECT_EQ(unnamed.totalRight, std::nullopt);
  EXPECT_EQ(unnamed.dateRight, std::nullopt);
  EXPECT_EQ(unnamed.merchantRight, std::nullopt);
  EXPECT_FALSE(unnamed.addsUp);

  ReceiptTruth named = truth({});
  named.merchant = "Mercadona";
  ReceiptProposal p = proposal({}, 0);
  EXPECT_EQ(ReceiptScore(p, named).merchantRight, false);
  EXPECT_TRUE(ReceiptScore(p, named).addsUp);
  // The printed name may carry more than the truth's, here a company suffix, and letter case does
  // not matter.
  p.merchant = "MERCADONA S.A.";
  EXPECT_EQ(ReceiptScore(p, named).merchantRight, true);

  ReceiptScoreTotals totals;
  totals.add(unnamed);
  ReceiptTruth withTotal = truth({});
  withTotal.total = 5;
  // This receipt has a total and no lines, while the first has a line and no total, so the tallies
  // for lines and for totals each come from a different receipt.
  totals.add(ReceiptScore(proposal({}, 5), withTotal));
  EXPECT_EQ(totals, (ReceiptScoreTotals{2, 2, 1, 1, 0, 0, 0, 1, 1, 1}));
}

// The split depends on the name alone, so a receipt stays on its side whatever else joins the
// corpus.
TEST(ReceiptCorpusSplit, ByTheNamesHash) {
  EXPECT_EQ(receiptCorpusSplit("abc"), ReceiptCorpusSplit::holdout);
  EXPECT_EQ(receiptCorpusSplit(""), ReceiptCorpusSplit::dev);
  EXPECT_EQ(toText(ReceiptCorpusSplit::holdout), "holdout");
  EXPECT_EQ(receiptCorpusSplitFromText("dev"), ReceiptCorpusSplit::dev);
  int held = 0;
  for (int i = 0; i < 300; ++i)
    held += receiptCorpusSplit("receipt-" + std::to_string(i)) == ReceiptCorpusSplit::holdout;
  // The bounds are loose, allowing 61 to 139 of 300 names. The names are fixed, so the count is
  // the same on each run.
  EXPECT_GT(held, 60);
  EXPECT_LT(held, 140);
}

}  // namespace
}  // namespace receipt_score_test
}  // namespace coffer
