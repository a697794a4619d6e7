/*
 * Builds one explained entry per printed row. Lines are turned upright, sorted and built into
 * rows; the header and totals positions are found next, since the line parser takes both as its
 * bounds. Text, amounts, role and layout flags are then gathered row by row, while rereading hands
 * the lines as given to ReceiptRereading.
 */
#include "core/receipts/receipt_explanation.h"

#include "core/receipts/receipt_line_parser.h"
#include "core/receipts/receipt_orientation.h"
#include "core/receipts/receipt_recognition.h"
#include "core/receipts/receipt_rows.h"
#include "core/receipts/receipt_scanner.h"

namespace coffer {

ReceiptExplanation ReceiptExplanation::explain(const std::vector<RecognizedTextLine>& lines,
                                               const CurrencyCode& currency) {
  if (lines.empty()) return {};
  std::vector<RecognizedTextLine> sorted = ReceiptOrientation::upright(lines);
  sortInReadingOrder(sorted);
  const std::vector<ReceiptRows::Row> rows = ReceiptRows::build(sorted, currency);

  const std::optional<std::int64_t> headerEnd = ReceiptRows::itemHeaderPosition(rows, currency);
  // The totals start is sought below the header, so a subtotal word above the items cannot end
  // them early; without a header, body holds every row.
  std::vector<ReceiptRows::Row> body;
  for (const ReceiptRows::Row& row : rows)
    if (!headerEnd || row.position > *headerEnd) body.push_back(row);
  const std::optional<std::int64_t> totalsStart = ReceiptRows::subtotalPosition(body, currency);
  // The parser gets all the rows, not body, so its role keys are indices into rows; rows outside
  // the two bounds have no entry.
  const auto roles = ReceiptLineParser::lines(rows, totalsStart, headerEnd, currency).roles;

  ReceiptExplanation explanation;
  explanation.rows.reserve(rows.size());
  for (std::size_t index = 0; index < rows.size(); ++index) {
    const ReceiptRows::Row& row = rows[index];
    Row explained;
    explained.text = row.text();
    for (const Money& amount : ReceiptRows::amounts(row.boxes, currency))
      explained.amounts.push_back(amount.minorUnits);
    if (const auto role = roles.find(index); role != roles.end())
      explained.role = std::string(toText(role->second));
    explained.inTotalsBlock = totalsStart && row.position >= *totalsStart;
    explained.aboveItems = headerEnd && row.position <= *headerEnd;
    explained.opensTotals = totalsStart && row.position == *totalsStart;
    explanation.rows.push_back(std::move(explained));
  }
  return explanation;
}

ReceiptExplanation::Rereading ReceiptExplanation::rereading(
    const std::vector<RecognizedTextLine>& lines, const CurrencyCode& currency) {
  return {ReceiptRereading::shortfall(lines, currency), ReceiptRereading::regions(lines, currency)};
}

}  // namespace coffer
