#include "db/repositories/sql_product_linking.h"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/dates/timestamp.h"
#include "db/access/stored_time.h"
#include "db/kept/kept_line_days_internal.h"
#include "db/kept/kept_product_lines_internal.h"
#include "db/kept/line_link_aside.h"
#include "db/records/product_records.h"
#include "db/records/receipt_records.h"
#include "db/repositories/product_names.h"
#include "db/repositories/sql_receipt_repository.h"

namespace coffer {

namespace {

// Every column of the line, then its transaction's payee and the line's
// row, in the order the lines of a list of transactions are read in.
const std::string& unlinkedSQL() {
  static const std::string sql =
      "SELECT " + qualifiedColumns<ReceiptLineItemRecord>("r") +
      ", t.payeeId AS payeeId, r.rowid AS lineRow\n"
      "FROM receiptLineItem r\n"
      "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
      "WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS NULL\n"
      "ORDER BY r.transactionId, r.sortOrder, r.id";
  return sql;
}

// The same lines in the order of the index that finds them.
const std::string& unlinkedByRowSQL() {
  static const std::string sql =
      "SELECT " + qualifiedColumns<ReceiptLineItemRecord>("r") +
      ", t.payeeId AS payeeId, r.rowid AS lineRow\n"
      "FROM receiptLineItem r\n"
      "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
      "WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS NULL";
  return sql;
}

constexpr int kPayeeColumn = static_cast<int>(std::size(ReceiptLineItemRecord::columns));
constexpr int kRowColumn = kPayeeColumn + 1;

std::optional<Uuid> payeeOf(const Statement& rows) {
  if (const auto text = rows.optionalText(kPayeeColumn)) return Uuid::parse(*text);
  return std::nullopt;
}

// The unlinked lines read as the index gives them, then put in the ordered
// read's order here: the engine's sort of whole rows costs more than the
// read. The reader refuses keys that are not text, integer and text, the
// types this sort assumes. Nothing when some line does not read: the
// ordered read then gives the first error in line order.
std::optional<UnlinkedLines> unlinkedSortedHere(Connection& db) {
  struct Read {
    std::pair<ReceiptLineItem, std::optional<Uuid>> line;
    std::int64_t row = 0;
    std::string transaction;
    std::int64_t sortOrder = 0;
    std::string id;
  };
  std::vector<Read> read;
  try {
    Statement rows = db.prepare(unlinkedByRowSQL());
    while (rows.step()) {
      ReceiptLineItemRecord record = ReceiptLineItemRecord::fromRow(rows);
      ReceiptLineItem line = record.toLineItem();
      read.push_back({{std::move(line), payeeOf(rows)},
                      rows.int64(kRowColumn),
                      std::move(record.transactionId),
                      record.sortOrder,
                      std::move(record.id)});
    }
  } catch (const Error&) {
    return std::nullopt;
  }
  // Texts compare byte by byte, as the engine's BINARY order does; ids are
  // unique, so no two lines tie. The sort moves small keys: each
  // transaction id's first eight bytes, big-endian, so that comparing them
  // as numbers orders as the bytes do; equal ones compare in full.
  struct Key {
    std::uint64_t head = 0;
    std::size_t at = 0;
  };
  std::vector<Key> order(read.size());
  for (std::size_t k = 0; k < order.size(); ++k) {
    const std::string& text = read[k].transaction;
    std::uint64_t head = 0;
    for (std::size_t i = 0; i < 8; ++i)
      head = (head << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    order[k] = {head, k};
  }
  std::sort(order.begin(), order.end(), [&](const Key& a, const Key& b) {
    if (a.head != b.head) return a.head < b.head;
    const Read& x = read[a.at];
    const Read& y = read[b.at];
    if (const int c = x.transaction.compare(y.transaction); c != 0) return c < 0;
    if (x.sortOrder != y.sortOrder) return x.sortOrder < y.sortOrder;
    return x.id < y.id;
  });
  UnlinkedLines unlinked;
  unlinked.lines.reserve(read.size());
  unlinked.rows.reserve(read.size());
  for (const Key& key : order) {
    unlinked.lines.push_back(std::move(read[key.at].line));
    unlinked.rows.push_back(read[key.at].row);
  }
  return unlinked;
}

constexpr const char* kUnlinkedCount =
    "SELECT COUNT(*)\n"
    "FROM receiptLineItem r\n"
    "JOIN ledgerTransaction t ON t.id = r.transactionId\n"
    "WHERE r.productId IS NULL AND r.kind = 'product' AND t.deletedAt IS NULL";

// A line's row, found by its id alone (from the id's index); then the lines
// linked by their rows while they still have no product, in one statement
// over a bound JSON array of [row, product] pairs walked in its order: one
// statement journal for every line instead of one each. The unary plus
// keeps the planner from starting at the product index, which would walk
// the array once per unlinked line.
constexpr const char* kLineRow = "SELECT rowid FROM receiptLineItem WHERE id = ?1";
// The same over [row, line, product] triples of rows read earlier: a row is
// linked only while it still holds that line.
constexpr const char* kLinkReadRows =
    "UPDATE receiptLineItem SET productId = json_extract(link.value, '$[2]'), updatedAt = ?2\n"
    "FROM json_each(?1) AS link\n"
    "WHERE receiptLineItem.rowid = json_extract(link.value, '$[0]')\n"
    "AND receiptLineItem.id = json_extract(link.value, '$[1]')\n"
    "AND +receiptLineItem.productId IS NULL";
// Each below returns what the kept line groups take of a line it links.
const std::string& linkRowsSQL() {
  static const std::string sql =
      "UPDATE receiptLineItem SET productId = json_extract(link.value, '$[1]'), updatedAt = ?2\n"
      "FROM json_each(?1) AS link\n"
      "WHERE receiptLineItem.rowid = json_extract(link.value, '$[0]')\n"
      "AND +receiptLineItem.productId IS NULL\n" +
      detail::KeptProductLinesAside::linkReturning();
  return sql;
}
const std::string& linkReadRowsSQL() {
  static const std::string sql =
      "UPDATE receiptLineItem SET productId = json_extract(link.value, '$[2]'), updatedAt = ?2\n"
      "FROM json_each(?1) AS link\n"
      "WHERE receiptLineItem.rowid = json_extract(link.value, '$[0]')\n"
      "AND receiptLineItem.id = json_extract(link.value, '$[1]')\n"
      "AND +receiptLineItem.productId IS NULL\n" +
      detail::KeptProductLinesAside::linkReturning();
  return sql;
}

struct Link {
  std::string line;
  std::string product;
  std::int64_t row = 0;
  std::optional<std::size_t> read;
};

// The links in the order of their rows as one JSON array of [row, product]
// pairs, or of [row, line, product] triples. Ids are canonical UUID texts:
// nothing in them needs escaping.
std::string linkArray(std::vector<Link>& links, bool withLine) {
  std::sort(links.begin(), links.end(), [](const Link& a, const Link& b) { return a.row < b.row; });
  std::string array = "[";
  array.reserve(links.size() * (withLine ? 104 : 64) + 2);
  for (const Link& each : links) {
    if (array.size() > 1) array += ',';
    array += '[';
    array += std::to_string(each.row);
    if (withLine) {
      array += ",\"";
      array += each.line;
      array += '"';
    }
    array += ",\"";
    array += each.product;
    array += "\"]";
  }
  array += ']';
  return array;
}

// The links of lines read by `read` as the kept copies by day take them:
// [day, transaction, line, product] items in key order for the lines whose
// days are stored text, and the array of linkArray for the rest.
std::pair<std::string, std::string> keyedLinks(const std::vector<Link>& links,
                                               const detail::ReadProductLines& read) {
  struct Keyed {
    const std::string* day;
    const std::string* transaction;
    const Link* link;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(links.size());
  std::vector<Link> rest;
  for (const Link& link : links) {
    const auto& t = read.transactions[read.lines[*link.read].transaction];
    if (t.dayStored)
      keyed.push_back({&t.day, &t.id, &link});
    else
      rest.push_back(link);
  }
  std::sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    if (const int c = a.day->compare(*b.day); c != 0) return c < 0;
    if (const int c = a.transaction->compare(*b.transaction); c != 0) return c < 0;
    return a.link->line < b.link->line;
  });
  // Days in stored form and ids in written form need no escaping.
  std::string array = "[";
  array.reserve(keyed.size() * 100 + 2);
  for (const Keyed& each : keyed) {
    if (array.size() > 1) array += ',';
    array += "[\"";
    array += *each.day;
    array += "\",\"";
    array += *each.transaction;
    array += "\",\"";
    array += each.link->line;
    array += "\",\"";
    array += each.link->product;
    array += "\"]";
  }
  array += ']';
  return {std::move(array), linkArray(rest, true)};
}

// Runs a link statement; gives the kept line groups each line it linked
// and returns how many there were.
std::int64_t runLinks(Statement link, detail::KeptProductLinesAside& kept) {
  std::int64_t linked = 0;
  while (link.step()) {
    kept.linkedLine(link);
    ++linked;
  }
  return linked;
}

// Finds each line's row by its id and links the rows that still have no
// product; returns how many took one. The lines are found in the order of
// their ids and linked in the order of their rows, so each pass walks its
// tree forward. Both run in one write, so a row found is still the line of
// that id when written.
std::int64_t linkFoundByID(Connection& db, std::vector<Link> ordered, const std::string& updatedAt,
                           detail::KeptProductLinesAside& kept) {
  std::sort(ordered.begin(), ordered.end(),
            [](const Link& a, const Link& b) { return a.line < b.line; });
  {
    Statement find = db.prepare(kLineRow);
    std::size_t found = 0;
    for (Link& each : ordered) {
      find.reset();
      find.bind(1, each.line);
      if (!find.step()) continue;
      each.row = find.int64(0);
      if (&ordered[found] != &each) ordered[found] = std::move(each);
      ++found;
    }
    ordered.resize(found);
  }
  if (ordered.empty()) return 0;
  Statement link = db.prepare(linkRowsSQL());
  link.bindAll(linkArray(ordered, false), updatedAt);
  return runLinks(std::move(link), kept);
}

}  // namespace

std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>>
SqlProductLinking::unlinkedProductLines() {
  return unlinkedProductLinesWithRows().lines;
}

UnlinkedLines SqlProductLinking::unlinkedProductLinesWithRows() {
  return database.writer().read([](Connection& db) {
    if (std::optional<UnlinkedLines> sorted = unlinkedSortedHere(db)) return std::move(*sorted);
    UnlinkedLines unlinked;
    Statement rows = db.prepare(unlinkedSQL());
    while (rows.step()) {
      unlinked.lines.emplace_back(ReceiptLineItemRecord::fromRow(rows).toLineItem(), payeeOf(rows));
      unlinked.rows.push_back(rows.int64(kRowColumn));
    }
    return unlinked;
  });
}

std::int64_t SqlProductLinking::unlinkedProductLineCount() {
  return database.writer().read([](Connection& db) {
    if (const std::optional<std::int64_t> kept = detail::keptUnlinkedLineCount(db)) return *kept;
    return db.queryInt64(kUnlinkedCount).value_or(0);
  });
}

std::int64_t SqlProductLinking::applyLinks(const std::vector<Product>& newProducts,
                                           const std::unordered_map<Uuid, Uuid>& links) {
  std::vector<LineLink> listed;
  listed.reserve(links.size());
  for (const auto& [line, product] : links) listed.push_back({line, std::nullopt, product});
  return applyLineLinks(newProducts, std::move(listed));
}

std::int64_t SqlProductLinking::applyLineLinks(const std::vector<Product>& newProducts,
                                               std::vector<LineLink> links,
                                               const detail::ReadProductLines* read) {
  for (const Product& product : newProducts) product.validate();
  return database.writer().write([&](Connection& db) {
    // Nothing changed since the read: the lines are as it found them.
    const bool asRead = read != nullptr && detail::writerStamp(db) == read->stamp;
    const Timestamp now = timestampNow();
    const std::string updatedAt = storedTimestampText(now);
    ProductNames names(db);
    for (const Product& product : newProducts) {
      names.claim(product.id, product.name);
      ProductRecord::fromProduct(product, now).insert(db);
    }

    std::vector<Link> atRows, byID;
    for (const LineLink& link : links) {
      Link each{link.line.uuidString(), link.product.uuidString(), link.row.value_or(0), link.read};
      (link.row ? atRows : byID).push_back(std::move(each));
    }
    const bool fromRead =
        asRead && std::all_of(atRows.begin(), atRows.end(), [&](const Link& link) {
          return link.read && *link.read < read->lines.size();
        });
    std::int64_t linked = 0;
    bool rebuild = false;
    // The kept line groups take the linked lines in one pass.
    detail::KeptProductLinesAside kept(db);
    if (!atRows.empty() && fromRead) {
      const std::string array = linkArray(atRows, true);
      detail::LineDaysLinkAside days(db, atRows.size());
      {
        detail::LineLinkAside aside(db, atRows.size());
        db.prepare(kLinkReadRows).bindAll(array, updatedAt).run();
        linked = db.changes();
        aside.linked(array);
      }
      // Each row still holds its line without a product, as read, so the
      // kept copies and groups take the lines from the read; were one not
      // linked, the copies follow the rows and the groups are written again
      // from the lines.
      if (linked == static_cast<std::int64_t>(atRows.size())) {
        auto [keyed, rest] = keyedLinks(atRows, *read);
        days.linkedAt(keyed, rest);
        for (const Link& link : atRows)
          kept.linkedReadLine(*read, *link.read, link.product, link.line);
      } else {
        days.linked(array);
        rebuild = true;
        byID.insert(byID.end(), std::make_move_iterator(atRows.begin()),
                    std::make_move_iterator(atRows.end()));
      }
    } else if (!atRows.empty()) {
      Statement link = db.prepare(linkReadRowsSQL());
      link.bindAll(linkArray(atRows, true), updatedAt);
      linked = runLinks(std::move(link), kept);
      // Some row no longer holds its line, or its line has a product now:
      // every line is found again by its id, and those just linked, having
      // a product, are left alone.
      if (linked != static_cast<std::int64_t>(atRows.size()))
        byID.insert(byID.end(), std::make_move_iterator(atRows.begin()),
                    std::make_move_iterator(atRows.end()));
    }
    if (!byID.empty()) linked += linkFoundByID(db, std::move(byID), updatedAt, kept);
    if (rebuild)
      kept.rebuilt();
    else
      kept.linked();
    SqlReceiptRepository::fillPackageUnits(db, now);
    return linked;
  });
}

}  // namespace coffer
