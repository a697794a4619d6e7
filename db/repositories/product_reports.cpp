// SqlReportRepository: the price history and purchase summaries of products.
#include <optional>
#include <string>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/repositories/sql_report_repository.h"

namespace coffer {

namespace {

// Position and id settle ties within a day, so the order is the same on each read. The reader
// takes columns by number, so the order of this list must match the indexes in pricePoints.
constexpr const char* kPricePoints =
    "SELECT t.date AS date, t.payeeId AS payeeId,\n"
    "  r.quantityMilli AS quantityMilli, r.quantityUnit AS quantityUnit,\n"
    "  r.lineTotalMinor AS lineTotalMinor, r.currency AS currency\n"
    "FROM receiptLineItem r\n"
    "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
    "WHERE r.productId = ?1 AND r.kind = 'product' AND t.deletedAt IS NULL\n"
    "ORDER BY t.date, r.sortOrder, r.id";

// The inner query numbers each product's lines from the newest back, and the outer one keeps
// number 1. `times` is counted before that filter, so it covers all the product's lines: with
// lines on day 3, day 9 at position 0 and day 9 at position 1, the last one is kept and `times` is
// 3.
constexpr const char* kProductSummaries =
    "SELECT productId, lastDate, lineTotalMinor, quantityMilli, currency, times FROM (\n"
    "  SELECT r.productId AS productId, t.date AS lastDate,\n"
    "    r.lineTotalMinor AS lineTotalMinor, r.quantityMilli AS quantityMilli,\n"
    "    r.currency AS currency,\n"
    "    COUNT(*) OVER (PARTITION BY r.productId) AS times,\n"
    "    ROW_NUMBER() OVER (\n"
    "      PARTITION BY r.productId ORDER BY t.date DESC, r.sortOrder DESC, r.id DESC\n"
    "    ) AS recency\n"
    "  FROM receiptLineItem r\n"
    "  JOIN ledgerTransaction t ON t.id = r.transactionId\n"
    "  WHERE r.productId IS NOT NULL AND r.kind = 'product' AND t.deletedAt IS NULL\n"
    ")\n"
    "WHERE recency = 1\n"
    "ORDER BY lastDate DESC, productId";

// A text that is no ISO date stops the whole read; the error carries the date text itself, not the
// id of the row.
CalendarDate transactionDate(const std::string& text) {
  auto date = CalendarDate::fromISOString(text);
  if (!date) throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", text, "date"});
  return *date;
}

// A text that does not parse gives none, just as NULL does, so a damaged payee id does not stop
// the price history.
std::optional<Uuid> optionalID(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return Uuid::parse(*text);
}

}  // namespace

// Gives one point per receipt line, so a product listed twice on one receipt yields two points for
// that day. A product without matching lines gives an empty list.
std::vector<ProductPricePoint> SqlReportRepository::pricePoints(const Uuid& productID) {
  return database.writer().read([&](Connection& db) {
    std::vector<ProductPricePoint> points;
    Statement rows = db.prepare(kPricePoints);
    rows.bind(1, productID.uuidString());
    while (rows.step()) {
      // The unit is optional twice over: the column may be NULL, and the text goes through a
      // conversion whose result is kept as it comes.
      const std::optional<std::string> unit = rows.optionalText(3);
      points.push_back(
          ProductPricePoint{.productID = productID,
                            .payeeID = optionalID(rows.optionalText(1)),
                            .date = transactionDate(rows.text(0)),
                            .quantityMilli = rows.int64(2),
                            .lineTotal = Money(rows.int64(4), CurrencyCode(rows.text(5))),
                            .quantityUnit = unit ? packageUnitFromText(*unit) : std::nullopt});
    }
    return points;
  });
}

// Summaries start from receipt lines, so a product with no line on a live transaction is absent
// rather than shown with a count of 0. The newest purchase comes first.
std::vector<ProductSummary> SqlReportRepository::productSummaries() {
  return database.writer().read([](Connection& db) {
    std::vector<ProductSummary> summaries;
    Statement rows = db.prepare(kProductSummaries);
    while (rows.step()) {
      const std::string productText = rows.text(0);
      // Unlike a payee id, the product id is required here, so one that does not parse fails the
      // read instead of giving a summary without a product.
      const auto product = Uuid::parse(productText);
      if (!product)
        throw CofferDBError(CofferDBError::CorruptRow{"receiptLineItem", productText, "productId"});
      summaries.push_back(
          ProductSummary{.productID = *product,
                         .timesBought = rows.int64(5),
                         .lastBought = transactionDate(rows.text(1)),
                         .lastLineTotal = Money(rows.int64(2), CurrencyCode(rows.text(4))),
                         .lastQuantityMilli = rows.int64(3)});
    }
    return summaries;
  });
}

}  // namespace coffer
