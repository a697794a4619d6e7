#include "core/receipts/receipt_page_reading.h"

#include "core/receipts/receipt_recognition.h"
#include "core/receipts/receipt_scanner.h"

namespace coffer::ReceiptPageReading {

Quality quality(const std::vector<RecognizedTextLine>& lines, const CurrencyCode& currency) {
  const ReceiptProposal proposal = ReceiptScanner::propose(lines, currency);
  Quality q;
  q.addsUp = proposal.total && !proposal.lines.empty() &&
             proposal.linesTotal(currency).minorUnits == proposal.total->minorUnits;
  q.hasTotal = proposal.total.has_value();
  q.found = static_cast<std::int64_t>(proposal.lines.size()) + (proposal.total ? 3 : 0) +
            (proposal.date ? 2 : 0);
  __int128 sum = 0;
  std::int64_t counted = 0;
  for (const RecognizedTextLine& line : lines) {
    if (!line.confidence) continue;
    sum += *line.confidence;
    ++counted;
  }
  q.confidence = counted > 0 ? static_cast<std::int64_t>(sum / counted) : 0;
  return q;
}

std::optional<int> turnToTry(const Quality& upright, const TurnGuess& guess) {
  const int quarters = ((guess.quarters % 4) + 4) % 4;
  if (quarters == 0 || upright.addsUp) return std::nullopt;
  return quarters;
}

std::optional<int> otherQuarter(int triedQuarters) {
  const int quarters = ((triedQuarters % 4) + 4) % 4;
  if (quarters != 1 && quarters != 3) return std::nullopt;
  return 4 - quarters;
}

bool prefersTurned(const Quality& upright, const Quality& turned, const TurnGuess& guess) {
  if (turned > upright) return true;
  return guess.confidence >= sureTurnConfidence && !upright.hasTotal && !(turned < upright);
}

std::vector<RecognizedTextLine> withReread(const std::vector<RecognizedTextLine>& lines,
                                           const std::vector<RecognizedTextLine>& reread,
                                           const CurrencyCode& currency) {
  std::vector<RecognizedTextLine> out = lines;
  for (const std::size_t index : ReceiptRereading::adoptedLines(lines, reread, currency))
    if (index < reread.size()) out.push_back(reread[index]);
  return out;
}

}  // namespace coffer::ReceiptPageReading
