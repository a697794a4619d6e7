// Linking receipt lines to products after the fact: the product lines still
// without a product, and the write that creates products and links lines to
// them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/receipts/product.h"
#include "core/receipts/receipt.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/repositories/read_product_lines.h"

namespace coffer {

// A line to link to a product, with the row it was read at when known: a
// row that no longer holds the line has it found again by its id.
struct LineLink {
  Uuid line;
  std::optional<std::int64_t> row;
  Uuid product;
  // The line's place in the read that found it, when given with the link.
  std::optional<std::size_t> read;
};

// The lines of unlinkedProductLines, with the row each was read at.
struct UnlinkedLines {
  std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>> lines;
  std::vector<std::int64_t> rows;
};

class SqlProductLinking {
 public:
  explicit SqlProductLinking(AppDatabase database) : database(std::move(database)) {}

  // The lines of kind product without a product, of transactions outside
  // the trash, in line order per transaction, each with its transaction's
  // payee (none when absent or not a UUID). A line that does not read fails
  // the read (CofferDBError CorruptRow).
  std::vector<std::pair<ReceiptLineItem, std::optional<Uuid>>> unlinkedProductLines();
  // The same lines in the same order, each with its row.
  UnlinkedLines unlinkedProductLinesWithRows();
  // How many lines unlinkedProductLines would give, counted without reading
  // them.
  std::int64_t unlinkedProductLineCount();

  // Validates every new product (ProductError) before the write; then in one
  // write inserts them with their names as given, links each line to its
  // product while the line still has none, and fills missing package units.
  // A taken id, or a name another product holds ignoring letter case, fails
  // the whole write. Returns the number of lines that took a product: a line
  // linked meanwhile, or gone, is not counted.
  std::int64_t applyLinks(const std::vector<Product>& newProducts,
                          const std::unordered_map<Uuid, Uuid>& links);
  // The same, for links of distinct lines that may carry the row each line
  // was read at.
  // With `read`, the read that found the lines with their rows: while
  // nothing has changed since it, the kept product line groups take the
  // lines linked at their rows from it.
  std::int64_t applyLineLinks(const std::vector<Product>& newProducts, std::vector<LineLink> links,
                              const detail::ReadProductLines* read = nullptr);

 private:
  AppDatabase database;
};

}  // namespace coffer
