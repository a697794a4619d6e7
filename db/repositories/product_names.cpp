/*
 * Reads all product names once, then checks each claim against that map and adds it, so later
 * claims through the same object also see the names claimed earlier.
 */
#include "db/repositories/product_names.h"

#include <sqlite3.h>

#include "core/support/unicode_text.h"
#include "db/access/engine_failure.h"

namespace coffer {

ProductNames::ProductNames(Connection& db) {
  Statement rows = db.prepare("SELECT id, name FROM product");
  while (rows.step()) holders_.emplace(text::caseFolded(rows.text(1)), rows.text(0));
}

void ProductNames::claim(const Uuid& id, std::string_view name) {
  std::string folded = text::caseFolded(name);
  const std::string idText = id.uuidString();
  auto [first, last] = holders_.equal_range(folded);
  bool ownName = false;
  bool takenByOther = false;
  // Several rows may share a folded name, so the whole range is scanned before deciding: the
  // product's own entry outweighs another holder whichever comes first.
  for (auto it = first; it != last; ++it) {
    if (it->second == idText)
      ownName = true;
    else
      takenByOther = true;
  }
  if (takenByOther && !ownName)
    throw typedFailure(SQLITE_CONSTRAINT_UNIQUE, "UNIQUE constraint failed: product.name");
  if (!ownName) holders_.emplace(std::move(folded), idText);
}

}  // namespace coffer
