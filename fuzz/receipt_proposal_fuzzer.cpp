// Receipt proposals from stored recognised text (an array of pages of
// lines): every page is proposed and the pages combined without failing;
// a date is either one date or several alternatives, uncertain fields are
// fields that were read, the pages are stored and read back unchanged, and
// the second reading plans at most twelve regions and adopts distinct lines.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <set>
#include <vector>

#include "core/receipts/receipt_recognition.h"
#include "core/receipts/receipt_scanner.h"
#include "fuzz/fuzz_check.h"
#include "fuzz/recognized_pages.h"

namespace {

using namespace coffer;
using coffer::fuzzing::check;

void checkProposal(const ReceiptProposal& proposal) {
  check(!proposal.date || proposal.dateAlternatives.empty());
  check(proposal.dateAlternatives.size() != 1);
  check(!proposal.uncertain.contains(ReceiptField::total) || proposal.total);
  check(!proposal.uncertain.contains(ReceiptField::merchant) || proposal.merchant);
  check(!proposal.uncertain.contains(ReceiptField::date) || proposal.date ||
        !proposal.dateAlternatives.empty());
  for (const auto& line : proposal.lines) check(line.quantityMilli > 0);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::optional<fuzzing::RecognizedPages> read = fuzzing::recognizedPages(data, size);
  if (!read) return 0;
  const fuzzing::RecognizedPages& pages = *read;
  static const CurrencyCode currencies[] = {CurrencyCode::eur(), CurrencyCode::jpy(),
                                            CurrencyCode::kwd(), CurrencyCode("IDR")};
  const CurrencyCode& currency = currencies[size > 0 ? data[0] % 4 : 0];

  std::vector<ReceiptProposal> proposals;
  for (const auto& page : pages) {
    proposals.push_back(ReceiptScanner::propose(page, currency));
    checkProposal(proposals.back());
    check(!page.empty() || proposals.back() == ReceiptProposal{});
  }
  const ReceiptProposal joined = ReceiptScanner::combine(proposals);
  checkProposal(joined);
  std::size_t unread = 0;
  for (const auto& proposal : proposals) unread += proposal.unread.size();
  check(joined.unread.size() == unread);

  // Stored and read back: the pages with lines, unchanged.
  if (const auto text = ReceiptRecognition::encodePages(pages)) {
    const auto back = ReceiptRecognition::decodePages(*text);
    check(back.has_value());
    fuzzing::RecognizedPages kept;
    for (const auto& page : pages)
      if (!page.empty()) kept.push_back(page);
    check(*back == kept);
  }

  // The next page stands in for what a second reading found.
  for (std::size_t p = 0; p < pages.size(); ++p) {
    const auto regions = ReceiptRereading::regions(pages[p], currency);
    check(regions.size() <= 12);
    for (const TextBox& region : regions)
      check(region.top >= 0 && region.height >= 0 && region.top + region.height <= 1000);
    const auto& reread = pages[(p + 1) % pages.size()];
    const auto adopted = ReceiptRereading::adoptedLines(pages[p], reread, currency);
    check(std::set<std::size_t>(adopted.begin(), adopted.end()).size() == adopted.size());
    for (std::size_t index : adopted) check(index < reread.size());
  }

  if (!joined.lines.empty()) {
    const ReceiptKindMemory::Kinds kinds = {
        {joined.lines.front().rawText, ReceiptLineKind::adjustment}};
    check(ReceiptKindMemory::apply(kinds, joined).lines.size() == joined.lines.size());
  }
  return 0;
}
