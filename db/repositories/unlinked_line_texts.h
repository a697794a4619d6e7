// The product lines still without a product, read for linking them: each
// line's id, row and payee, and its printed text as a place in the list of
// distinct texts, so that lines repeating a text share one copy of it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "core/receipts/product_auto_link.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/repositories/read_product_lines.h"

namespace coffer {

struct UnlinkedLineTexts {
  // The distinct printed texts the read met, as stored.
  std::vector<std::string> texts;
  // The lines in the order of SqlProductLinking::unlinkedProductLines, each
  // with its text's place in `texts` and its transaction's payee; beside
  // each, its id and the row it was read at.
  std::vector<ProductAutoLink::TextLine> lines;
  std::vector<Uuid> ids;
  std::vector<std::int64_t> rows;
  // Beside `lines`, what the kept product line groups take of each, when
  // the compact read gave the lines.
  std::optional<detail::ReadProductLines> kept;
};

// The lines of SqlProductLinking::unlinkedProductLinesWithRows, read without
// building them. Rows the full read would refuse, or whose keys do not sort
// here as the engine sorts them, leave it to that read, with its errors.
UnlinkedLineTexts unlinkedLineTexts(const AppDatabase& database);

namespace detail {

// The compact read alone: nothing where it leaves the rows to the full read.
std::optional<UnlinkedLineTexts> compactUnlinkedLineTexts(const AppDatabase& database);
// The same lines from the full read.
UnlinkedLineTexts unlinkedLineTextsFromFullRead(const AppDatabase& database);

}  // namespace detail

}  // namespace coffer
