#include "db/repositories/unlinked_line_texts.h"

#include <sqlite3.h>

#include <algorithm>
#include <iterator>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <utility>

#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/support/error.h"
#include "db/access/stored_time.h"
#include "db/figures/report_figures_internal.h"
#include "db/records/receipt_records.h"
#include "db/repositories/sql_product_linking.h"
#include "db/schema/schema.h"

namespace coffer {

namespace {

// Every column of each product line without a product, then its row, in
// the order of the index that finds them. Their transactions are read
// apart, once each: lines repeat them.
const std::string& unlinkedLineTextsUnlinkedByRowSQL() {
  static const std::string sql = "SELECT " + qualifiedColumns<ReceiptLineItemRecord>("r") +
                                 ", r.rowid AS lineRow\n"
                                 "FROM receiptLineItem r\n"
                                 "WHERE r.productId IS NULL AND r.kind = 'product'";
  return sql;
}

// The transactions outside the trash among ?1, a JSON array of ids, each
// with its place in the array and its payee. The ids compare with the
// lines' transaction ids as the join of the full read compares them.
// Then its day, and whether the kept product line groups take that day as
// stored.
const std::string& liveTransactionsSQL() {
  static const std::string sql = "SELECT j.key, t.payeeId, t.date, " +
                                 schema::productLineStoredDay("t.date") +
                                 " FROM json_each(?1) j\n"
                                 "JOIN ledgerTransaction t ON t.id = j.value\n"
                                 "WHERE t.deletedAt IS NULL";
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
constexpr int kCategorySubject = columnOf("categoryId");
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
constexpr int kRow = static_cast<int>(std::size(ReceiptLineItemRecord::columns));
static_assert(kID >= 0 && kTransaction >= 0 && kReceipt >= 0 && kProduct >= 0 &&
              kCategorySubject >= 0 && kText >= 0 && kQuantity >= 0 && kUnit >= 0 &&
              kUnitPrice >= 0 && kTotal >= 0 && kCurrency >= 0 && kKind >= 0 && kSortOrder >= 0 &&
              kCreated >= 0 && kUpdated >= 0);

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
    return optionalUuid(kReceipt) && optionalUuid(kProduct) && uuid(kCategorySubject).has_value() &&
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

// An id text whose bytes order as its parsed bytes do: hex letters in upper
// case, as ids are written. A lower-case one would sort apart from the
// engine's order, and would not be the text its bytes format back to.
bool isWrittenForm(std::string_view id) {
  return std::none_of(id.begin(), id.end(), [](char c) { return c >= 'a' && c <= 'z'; });
}

// An id's bytes as two numbers that order as the bytes do.
std::pair<std::uint64_t, std::uint64_t> halves(const Uuid& id) {
  std::uint64_t high = 0, low = 0;
  for (std::size_t i = 0; i < 8; ++i) high = (high << 8) | id.bytes[i];
  for (std::size_t i = 8; i < 16; ++i) low = (low << 8) | id.bytes[i];
  return {high, low};
}

// A line's place in the full read's order: transaction id, position, id.
struct Key {
  std::uint64_t transactionHigh = 0, transactionLow = 0;
  std::int64_t sortOrder = 0;
  std::uint64_t idHigh = 0, idLow = 0;
  std::uint32_t at = 0;

  friend bool operator<(const Key& a, const Key& b) {
    return std::tie(a.transactionHigh, a.transactionLow, a.sortOrder, a.idHigh, a.idLow) <
           std::tie(b.transactionHigh, b.transactionLow, b.sortOrder, b.idHigh, b.idLow);
  }
};

// Nothing when some row would not read as a whole line, or its ids are not
// in the written form; the full read then decides.
std::optional<UnlinkedLineTexts> readCompact(Connection& db) {
  std::vector<Key> order;
  std::vector<Uuid> transactions, ids;
  std::vector<std::int64_t> rows;
  std::vector<std::uint32_t> textOf;
  detail::ByText<std::uint32_t> placeOfText;
  UnlinkedLineTexts unlinked;
  // Each row's columns for the kept groups, its transaction set later.
  detail::ReadProductLines kept;
  std::vector<detail::ReadProductLines::Line> facts;
  std::size_t lastCurrency = 0;
  try {
    Statement read = db.prepare(unlinkedLineTextsUnlinkedByRowSQL());
    const RowCheck check(read.handle());
    while (read.step()) {
      const std::optional<Uuid> id = check.uuid(kID);
      const std::optional<Uuid> transaction = check.uuid(kTransaction);
      if (!id || !transaction || !isWrittenForm(check.text(kID)) ||
          !isWrittenForm(check.text(kTransaction)) || !check.is(kText, SQLITE_TEXT) ||
          !check.restReads() || ids.size() >= UINT32_MAX)
        return std::nullopt;
      const std::string_view text = check.text(kText);
      auto place = placeOfText.find(text);
      if (place == placeOfText.end()) {
        place = placeOfText
                    .emplace(std::string(text), static_cast<std::uint32_t>(unlinked.texts.size()))
                    .first;
        unlinked.texts.emplace_back(text);
      }
      const auto [transactionHigh, transactionLow] = halves(*transaction);
      const auto [idHigh, idLow] = halves(*id);
      order.push_back({transactionHigh, transactionLow,
                       sqlite3_column_int64(read.handle(), kSortOrder), idHigh, idLow,
                       static_cast<std::uint32_t>(ids.size())});
      transactions.push_back(*transaction);
      ids.push_back(*id);
      rows.push_back(sqlite3_column_int64(read.handle(), kRow));
      textOf.push_back(place->second);
      detail::ReadProductLines::Line& fact = facts.emplace_back();
      fact.amount = sqlite3_column_int64(read.handle(), kTotal);
      fact.quantity = sqlite3_column_int64(read.handle(), kQuantity);
      fact.sortOrder = sqlite3_column_int64(read.handle(), kSortOrder);
      if (!check.isNull(kUnit))
        fact.unit = static_cast<std::uint8_t>(
            1 + static_cast<int>(*packageUnitFromText(check.text(kUnit))));
      const std::string_view currency = check.text(kCurrency);
      if (lastCurrency >= kept.currencies.size() || kept.currencies[lastCurrency] != currency) {
        lastCurrency = 0;
        while (lastCurrency < kept.currencies.size() && kept.currencies[lastCurrency] != currency)
          ++lastCurrency;
        if (lastCurrency == kept.currencies.size()) {
          if (lastCurrency > UINT16_MAX) return std::nullopt;
          kept.currencies.emplace_back(currency);
        }
      }
      fact.currency = static_cast<std::uint16_t>(lastCurrency);
    }
    // Ids in the written form order as their bytes: the order of the full
    // read's transaction id, position and id.
    std::sort(order.begin(), order.end());

    // Each transaction once, in that order; then whether it is outside the
    // trash, and its payee.
    std::vector<std::size_t> groupOf(order.size());
    std::string array = "[";
    std::size_t groups = 0;
    for (std::size_t k = 0; k < order.size(); ++k) {
      if (k == 0 || transactions[order[k].at] != transactions[order[k - 1].at]) {
        if (groups++ > 0) array += ',';
        array += '"';
        array += kept.transactions.emplace_back().id = transactions[order[k].at].uuidString();
        array += '"';
      }
      groupOf[k] = groups - 1;
    }
    array += ']';
    std::vector<char> live(groups, 0);
    std::vector<std::optional<Uuid>> payees(groups);
    Statement found = db.prepare(liveTransactionsSQL());
    found.bind(1, array);
    while (found.step()) {
      const auto group = static_cast<std::size_t>(found.int64(0));
      if (group >= groups) return std::nullopt;
      live[group] = 1;
      if (!found.isNull(1)) payees[group] = Uuid::parse(found.textView(1));
      kept.transactions[group].day = found.text(2);
      kept.transactions[group].dayStored = found.int64(3) != 0;
    }

    unlinked.lines.reserve(order.size());
    unlinked.ids.reserve(order.size());
    unlinked.rows.reserve(order.size());
    kept.lines.reserve(order.size());
    for (std::size_t k = 0; k < order.size(); ++k) {
      if (!live[groupOf[k]]) continue;
      const std::uint32_t at = order[k].at;
      unlinked.lines.push_back({textOf[at], payees[groupOf[k]]});
      unlinked.ids.push_back(ids[at]);
      unlinked.rows.push_back(rows[at]);
      kept.lines.push_back(facts[at]);
      kept.lines.back().transaction = static_cast<std::uint32_t>(groupOf[k]);
    }
    unlinked.kept = std::move(kept);
  } catch (const Error&) {
    return std::nullopt;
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
  // The writer's stamp before the read: while the writer's is the same at
  // the link, nothing changed since, and the lines are still as read.
  const WriterStamp stamp = database.writer().write([](Connection& db) { return writerStamp(db); });
  std::optional<UnlinkedLineTexts> read =
      database.writer().read([](Connection& db) { return readCompact(db); });
  if (read && read->kept) read->kept->stamp = stamp;
  return read;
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
