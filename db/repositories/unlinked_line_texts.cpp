#include "db/repositories/unlinked_line_texts.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string_view>
#include <utility>

#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/support/error.h"
#include "db/access/stored_time.h"
#include "db/records/receipt_records.h"
#include "db/repositories/report_figures_internal.h"
#include "db/repositories/sql_product_linking.h"

namespace coffer {

namespace {

// Every column of the line, then its transaction's payee and the line's
// row, in the order of the index that finds them.
const std::string& unlinkedByRowSQL() {
  static const std::string sql =
      "SELECT " + qualifiedColumns<ReceiptLineItemRecord>("r") +
      ", t.payeeId AS payeeId, r.rowid AS lineRow\n"
      "FROM receiptLineItem r\n"
      "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
      "WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS NULL";
  return sql;
}

constexpr int columnOf(std::string_view name) {
  for (std::size_t at = 0; at < std::size(ReceiptLineItemRecord::columns); ++at)
    if (ReceiptLineItemRecord::columns[at].name == name) return static_cast<int>(at);
  return -1;
}

constexpr int kID = columnOf("id");
constexpr int kTransaction = columnOf("transactionId");
constexpr int kReceipt = columnOf("receiptId");
constexpr int kProduct = columnOf("productId");
constexpr int kCategory = columnOf("categoryId");
constexpr int kText = columnOf("rawText");
constexpr int kQuantity = columnOf("quantityMilli");
constexpr int kUnit = columnOf("quantityUnit");
constexpr int kUnitPrice = columnOf("unitPriceMinor");
constexpr int kTotal = columnOf("lineTotalMinor");
constexpr int kCurrency = columnOf("currency");
constexpr int kKind = columnOf("kind");
constexpr int kSortOrder = columnOf("sortOrder");
constexpr int kCreated = columnOf("createdAt");
constexpr int kUpdated = columnOf("updatedAt");
constexpr int kPayee = static_cast<int>(std::size(ReceiptLineItemRecord::columns));
constexpr int kRow = kPayee + 1;
static_assert(kID >= 0 && kTransaction >= 0 && kReceipt >= 0 && kProduct >= 0 && kCategory >= 0 &&
              kText >= 0 && kQuantity >= 0 && kUnit >= 0 && kUnitPrice >= 0 && kTotal >= 0 &&
              kCurrency >= 0 && kKind >= 0 && kSortOrder >= 0 && kCreated >= 0 && kUpdated >= 0);

// The checks of ReceiptLineItemRecord::fromRow and toLineItem, made on the
// row's own bytes: false where either would refuse the row.
class RowCheck {
 public:
  explicit RowCheck(sqlite3_stmt* row) : row_(row) {}

  bool is(int at, int type) const { return sqlite3_column_type(row_, at) == type; }
  bool isNull(int at) const { return is(at, SQLITE_NULL); }
  std::string_view text(int at) const {
    const auto* bytes = sqlite3_column_text(row_, at);
    if (bytes == nullptr) return {};
    return {reinterpret_cast<const char*>(bytes),
            static_cast<std::size_t>(sqlite3_column_bytes(row_, at))};
  }
  std::optional<Uuid> uuid(int at) const {
    if (!is(at, SQLITE_TEXT)) return std::nullopt;
    return Uuid::parse(text(at));
  }
  bool optionalUuid(int at) const { return isNull(at) || uuid(at).has_value(); }
  bool optionalInteger(int at) const { return isNull(at) || is(at, SQLITE_INTEGER); }
  bool timestamp(int at) const {
    return is(at, SQLITE_TEXT) && parseStoredTimestamp(text(at)).has_value();
  }
  // Every column the key and the text do not read.
  bool restReads() const {
    return optionalUuid(kReceipt) && optionalUuid(kProduct) && uuid(kCategory).has_value() &&
           is(kQuantity, SQLITE_INTEGER) &&
           (isNull(kUnit) || (is(kUnit, SQLITE_TEXT) && packageUnitFromText(text(kUnit)))) &&
           optionalInteger(kUnitPrice) && is(kTotal, SQLITE_INTEGER) &&
           is(kCurrency, SQLITE_TEXT) && is(kKind, SQLITE_TEXT) &&
           receiptLineKindFromText(text(kKind)) == ReceiptLineKind::product &&
           is(kSortOrder, SQLITE_INTEGER) && timestamp(kCreated) && timestamp(kUpdated);
  }

 private:
  sqlite3_stmt* row_;
};

// An id text whose bytes order as its parsed bytes do: upper-case digits,
// as ids are written. A lower-case one would sort apart from the engine.
bool isWrittenForm(std::string_view id) {
  return std::none_of(id.begin(), id.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

struct Read {
  Uuid transaction;
  std::int64_t sortOrder = 0;
  Uuid id;
  std::int64_t row = 0;
  std::uint32_t text = 0;
  std::optional<Uuid> payee;
};

// Nothing when some row would not read as a whole line, or its ids are not
// in the written form; the full read then decides.
std::optional<UnlinkedLineTexts> readCompact(Connection& db) {
  std::vector<Read> read;
  detail::ByText<std::uint32_t> placeOfText;
  UnlinkedLineTexts unlinked;
  try {
    Statement rows = db.prepare(unlinkedByRowSQL());
    const RowCheck check(rows.handle());
    while (rows.step()) {
      const std::optional<Uuid> id = check.uuid(kID);
      const std::optional<Uuid> transaction = check.uuid(kTransaction);
      if (!id || !transaction || !isWrittenForm(check.text(kID)) ||
          !isWrittenForm(check.text(kTransaction)) || !check.is(kText, SQLITE_TEXT) ||
          !check.restReads())
        return std::nullopt;
      const std::string_view text = check.text(kText);
      auto place = placeOfText.find(text);
      if (place == placeOfText.end()) {
        place = placeOfText
                    .emplace(std::string(text), static_cast<std::uint32_t>(unlinked.texts.size()))
                    .first;
        unlinked.texts.emplace_back(text);
      }
      std::optional<Uuid> payee;
      if (!check.isNull(kPayee)) payee = Uuid::parse(check.text(kPayee));
      read.push_back(Read{*transaction, sqlite3_column_int64(rows.handle(), kSortOrder), *id,
                          sqlite3_column_int64(rows.handle(), kRow), place->second, payee});
    }
  } catch (const Error&) {
    return std::nullopt;
  }
  // Ids in the written form order as their bytes: the order of the full
  // read's transaction id, position and id.
  std::sort(read.begin(), read.end(), [](const Read& a, const Read& b) {
    if (a.transaction != b.transaction) return a.transaction < b.transaction;
    if (a.sortOrder != b.sortOrder) return a.sortOrder < b.sortOrder;
    return a.id < b.id;
  });
  unlinked.lines.reserve(read.size());
  unlinked.ids.reserve(read.size());
  unlinked.rows.reserve(read.size());
  for (const Read& each : read) {
    unlinked.lines.push_back({each.text, each.payee});
    unlinked.ids.push_back(each.id);
    unlinked.rows.push_back(each.row);
  }
  return unlinked;
}

}  // namespace

UnlinkedLineTexts unlinkedLineTexts(const AppDatabase& database) {
  if (std::optional<UnlinkedLineTexts> compact = detail::compactUnlinkedLineTexts(database))
    return std::move(*compact);
  return detail::unlinkedLineTextsFromFullRead(database);
}

std::optional<UnlinkedLineTexts> detail::compactUnlinkedLineTexts(const AppDatabase& database) {
  return database.writer().read([](Connection& db) { return readCompact(db); });
}

UnlinkedLineTexts detail::unlinkedLineTextsFromFullRead(const AppDatabase& database) {
  UnlinkedLines full = SqlProductLinking(database).unlinkedProductLinesWithRows();
  UnlinkedLineTexts unlinked;
  detail::ByText<std::uint32_t> placeOfText;
  for (auto& [line, payee] : full.lines) {
    ProductAutoLink::TextLine& each = unlinked.lines.emplace_back();
    each.payee = payee;
    unlinked.ids.push_back(line.id);
    if (line.kind == ReceiptLineKind::adjustment || line.productID) continue;
    auto place = placeOfText.find(line.rawText);
    if (place == placeOfText.end()) {
      place = placeOfText.emplace(line.rawText, static_cast<std::uint32_t>(unlinked.texts.size()))
                  .first;
      unlinked.texts.push_back(std::move(line.rawText));
    }
    each.text = place->second;
  }
  unlinked.rows = std::move(full.rows);
  return unlinked;
}

}  // namespace coffer
