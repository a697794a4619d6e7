// Staged receipts from stored recognised text (an array of pages of lines):
// each page is proposed and staged as one paper whose lines are the
// proposal's. Regrouping keeps every amount and quantity and never more
// parts; the line items and receipts match the papers; rescaling keeps every
// value it answers; every quantity has a text.
#include <cstddef>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/receipts/receipt_quantity_text.h"
#include "core/receipts/receipt_scanner.h"
#include "core/receipts/staged_receipt.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/recognized_pages.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

// The 128-bit fields leave room to add up many large amounts without overflowing, so a mismatch
// between two sums comes from regrouping and not from the adding.
struct Sums {
  __int128 total = 0;
  __int128 quantity = 0;
  std::size_t parts = 0;
};

// By kind and currency: what regrouping may not change.
std::map<std::string, Sums> sumsOf(const std::vector<StagedReceiptLine>& lines) {
  std::map<std::string, Sums> sums;
  for (const auto& line : lines) {
    for (const auto& part : line.parts) {
      // The currency is read from each part, not from the line, so a line with parts in two
      // currencies feeds two sums. A key seen for the first time starts from zero.
      Sums& sum = sums[std::string(toText(line.kind)) + "|" + part.lineTotal.currency.code()];
      sum.total += part.lineTotal.minorUnits;
      sum.quantity += part.quantityMilli;
      ++sum.parts;
    }
  }
  return sums;
}

void checkRegrouped(const std::vector<StagedReceiptLine>& lines) {
  const auto regrouped = StagedReceiptLine::regrouped(lines);
  const auto before = sumsOf(lines);
  const auto after = sumsOf(regrouped);
  // Equal sizes, together with every old key being found below, mean that both maps have the same
  // keys: regrouping can neither lose nor invent a kind and currency.
  check(before.size() == after.size());
  for (const auto& [key, sum] : before) {
    const auto it = after.find(key);
    check(it != after.end());
    check(it->second.total == sum.total && it->second.quantity == sum.quantity);
    // Two parts of 1000 joined into one of 2000 keep the quantity while the count drops from 2 to
    // 1, hence "at most" here and equality above.
    check(it->second.parts <= sum.parts);
  }
  for (const auto& line : regrouped) check(!line.categoryID && !line.parts.empty());
  // A second pass finds nothing more to join.
  check(StagedReceiptLine::regrouped(regrouped) == regrouped);
}

void checkRescaled(const StagedReceipt& staged, const CurrencyCode& target) {
  const auto rescaled = staged.rescaled(target);
  // An empty answer is accepted as a refusal; only a rescaling that was given is held to the
  // checks below.
  if (!rescaled) return;
  check(rescaled->partCount() == staged.partCount());
  for (std::size_t p = 0; p < staged.papers.size(); ++p) {
    const auto& from = staged.papers[p].lines;
    const auto& to = rescaled->papers[p].lines;
    for (std::size_t l = 0; l < from.size(); ++l) {
      for (std::size_t i = 0; i < from[l].parts.size(); ++i) {
        // With scales of 100 and 1, 1200 minor units must become 12, since 1200 * 1 == 12 * 100.
        // Multiplying avoids a division that would hide a remainder.
        const Money& was = from[l].parts[i].lineTotal;
        const Money& now = to[l].parts[i].lineTotal;
        check(now.currency == target);
        // The same decimal value: cross-multiplied by the two scales.
        check(static_cast<__int128>(was.minorUnits) * target.minorUnitFactor() ==
              static_cast<__int128>(now.minorUnits) * was.currency.minorUnitFactor());
      }
    }
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<fuzzing::RecognizedPages> read = fuzzing::recognizedPages(data, size);
  if (!read) return 0;
  // Euro, yen and Kuwaiti dinar have two, no and three decimals, so rescaling is tried towards
  // both finer and coarser units.
  static const CurrencyCode currencies[] = {CurrencyCode::eur(), CurrencyCode::jpy(),
                                            CurrencyCode::kwd(), CurrencyCode("IDR")};
  // The first byte also stays part of the text read above. A value of 6 gives 6 % 4 = 2, the
  // dinar; the size test keeps an empty input from being indexed.
  const CurrencyCode& currency = currencies[size > 0 ? data[0] % 4 : 0];

  StagedReceipt staged;
  for (const auto& page : *read) {
    const ReceiptProposal proposal = ReceiptScanner::propose(page, currency);
    StagedPaper paper;
    paper.id = Uuid::random();
    paper.printedMerchant = proposal.merchant;
    paper.statedTotal = proposal.total;
    paper.recognizedPages = {page};
    for (const auto& candidate : proposal.lines) {
      // Each candidate starts as a line of its own with a single part, leaving any joining to the
      // regrouping under test.
      paper.lines.emplace_back(candidate.kind, std::vector<ReceiptLineCandidate>{candidate});
      check(!quantityText(candidate.quantityMilli, candidate.quantityUnit).empty());
    }
    checkRegrouped(paper.lines);
    staged.papers.push_back(std::move(paper));
  }
  // The same rules must hold when lines of different papers are regrouped together.
  checkRegrouped(staged.allLines());

  const Uuid transactionID = Uuid::random();
  const Uuid category = Uuid::random();
  check(staged.lineItems(transactionID, category).size() == staged.partCount());
  const auto receipts = staged.receipts(transactionID);
  check(receipts.size() == staged.papers.size());
  for (std::size_t p = 0; p < receipts.size(); ++p) {
    check(receipts[p].id == staged.papers[p].id && receipts[p].printedTotal.minorUnits >= 0);
    // Each paper was given exactly one page above, so front() exists. A page without lines must
    // leave no stored text; a page with lines may lack it, but text that is present must decode to
    // the same pages.
    const bool hasLines = !staged.papers[p].recognizedPages.front().empty();
    check(!hasLines || !receipts[p].recognizedText ||
          ReceiptRecognition::decodePages(*receipts[p].recognizedText) ==
              staged.papers[p].recognizedPages);
    check(hasLines || !receipts[p].recognizedText);
  }
  check(staged.mainPaper().has_value() == !staged.papers.empty());
  // The targets include the currency used for the proposals. Where a part already has the target
  // currency the scales cancel out, so its amount must come back unchanged.
  for (const CurrencyCode& target : currencies) checkRescaled(staged, target);
  return 0;
}
