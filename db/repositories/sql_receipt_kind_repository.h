// The kinds of receipt lines remembered per shop (payee) and printed text.
// Only adjustments are stored: remembering a text as a product forgets it.
#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "core/receipts/receipt.h"
#include "core/repositories/product_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"

namespace coffer {

class SqlReceiptKindRepository final : public ReceiptKindRepository {
 public:
  explicit SqlReceiptKindRepository(AppDatabase database) : database(std::move(database)) {}

  // Texts compared exactly; a row of an unknown kind is left out.
  std::map<std::string, ReceiptLineKind> kindAliases(const Uuid& payeeID) override;
  // Each distinct trimmed text (blank ones ignored) takes the kind of its
  // last line. Without any text nothing is written. The payee is not looked
  // up: storing an adjustment for a payee without a row fails the whole
  // call with the schema's reference error.
  void rememberKinds(const Uuid& payeeID, const std::vector<ReceiptLineItem>& lines) override;

 private:
  AppDatabase database;
};

}  // namespace coffer
