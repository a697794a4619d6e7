// The one-name-per-product rule, kept inside the caller's write. The
// schema's index compares names folding only the letters A to Z; this check
// folds letter case fully, so "ÄPFEL" and "äpfel" are one name too. Deleted
// products keep their names.
#pragma once

#include <map>
#include <string>
#include <string_view>

#include "core/support/uuid.h"
#include "db/access/connection.h"

namespace coffer {

class ProductNames {
 public:
  // Reads the name of every product row.
  explicit ProductNames(Connection& db);

  // Takes `name` for the product `id`. Another product holding it ignoring
  // letter case fails as the database's own uniqueness error on
  // product.name would (CofferDBError::Constraint, unique), unless the
  // product's stored name already folds to it: a save that keeps its name
  // is never refused over names stored before the rule.
  void claim(const Uuid& id, std::string_view name);

 private:
  // Folded name to the id texts of the rows that hold it.
  std::multimap<std::string, std::string, std::less<>> holders_;
};

}  // namespace coffer
