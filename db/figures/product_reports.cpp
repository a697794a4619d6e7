// SqlReportRepository: the price history and purchase summaries of products.
#include <algorithm>
#include <cstdint>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/money/currency_code.h"
#include "core/money/money.h"
#include "db/access/coffer_db_error.h"
#include "db/figures/sql_report_repository.h"

namespace coffer {

namespace {

constexpr const char* kPricePoints =
    "SELECT t.date AS date, t.payeeId AS payeeId,\n"
    "  r.quantityMilli AS quantityMilli, r.quantityUnit AS quantityUnit,\n"
    "  r.lineTotalMinor AS lineTotalMinor, r.currency AS currency\n"
    "FROM receiptLineItem r\n"
    "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
    "WHERE r.productId = ?1 AND r.kind = 'product' AND t.deletedAt IS NULL\n"
    "ORDER BY t.date, r.sortOrder, r.id";

// Every product line with a product outside the trash. The "+" keeps the
// planner on one pass over the lines: through the product index it reads
// them at random, several times slower. Each product's count and latest
// line are then kept in one pass over the rows, which a window query (a
// sort of every line by product, date, position and id) took four to eight
// times longer to give.
constexpr const char* kProductLines =
    "SELECT r.productId, t.date, r.sortOrder, r.id, r.lineTotalMinor, r.quantityMilli,\n"
    "  r.currency\n"
    "FROM receiptLineItem r\n"
    "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
    "WHERE +r.productId IS NOT NULL AND r.kind = 'product' AND t.deletedAt IS NULL";

// A product's latest line so far and its number of lines.
struct LatestLine {
  std::int64_t times = 0;
  std::string date;
  std::int64_t sortOrder = 0;
  std::string id;
  std::int64_t lineTotalMinor = 0;
  std::int64_t quantityMilli = 0;
  std::string currency;
};

CalendarDate transactionDate(const std::string& text) {
  auto date = CalendarDate::fromISOString(text);
  if (!date) throw CofferDBError(CofferDBError::CorruptRow{"ledgerTransaction", text, "date"});
  return *date;
}

std::optional<Uuid> optionalID(const std::optional<std::string>& text) {
  if (!text) return std::nullopt;
  return Uuid::parse(*text);
}

}  // namespace

std::vector<ProductPricePoint> SqlReportRepository::pricePoints(const Uuid& productID) {
  return database.writer().read([&](Connection& db) {
    std::vector<ProductPricePoint> points;
    Statement rows = db.prepare(kPricePoints);
    rows.bind(1, productID.uuidString());
    while (rows.step()) {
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

std::vector<ProductSummary> SqlReportRepository::productSummaries() {
  return database.writer().read([](Connection& db) {
    std::unordered_map<std::string, LatestLine> latest;
    Statement rows = db.prepare(kProductLines);
    while (rows.step()) {
      LatestLine& line = latest[rows.text(0)];
      ++line.times;
      std::string date = rows.text(1);
      const std::int64_t sortOrder = rows.int64(2);
      std::string id = rows.text(3);
      // Latest date, then highest position, then greatest id, as texts compare.
      if (line.times > 1 &&
          std::tie(date, sortOrder, id) <= std::tie(line.date, line.sortOrder, line.id))
        continue;
      line.date = std::move(date);
      line.sortOrder = sortOrder;
      line.id = std::move(id);
      line.lineTotalMinor = rows.int64(4);
      line.quantityMilli = rows.int64(5);
      line.currency = rows.text(6);
    }

    // Latest purchase first, then by product id text.
    std::vector<std::pair<const std::string*, const LatestLine*>> order;
    order.reserve(latest.size());
    for (const auto& [product, line] : latest) order.emplace_back(&product, &line);
    std::sort(order.begin(), order.end(), [](const auto& x, const auto& y) {
      if (x.second->date != y.second->date) return x.second->date > y.second->date;
      return *x.first < *y.first;
    });

    std::vector<ProductSummary> summaries;
    summaries.reserve(order.size());
    for (const auto& [productText, line] : order) {
      const auto product = Uuid::parse(*productText);
      if (!product)
        throw CofferDBError(
            CofferDBError::CorruptRow{"receiptLineItem", *productText, "productId"});
      summaries.push_back(
          ProductSummary{.productID = *product,
                         .timesBought = line->times,
                         .lastBought = transactionDate(line->date),
                         .lastLineTotal = Money(line->lineTotalMinor, CurrencyCode(line->currency)),
                         .lastQuantityMilli = line->quantityMilli});
    }
    return summaries;
  });
}

}  // namespace coffer
