// Stored categories, payees and their aliases.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/categories/category.h"
#include "core/categories/payee.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"

namespace coffer {

class CategoryRepository {
 public:
  virtual ~CategoryRepository() = default;

  virtual std::vector<Category> categories(bool includingArchived) = 0;
  virtual void save(const Category& category) = 0;
  // Archives the category; with a replacement, its entries, receipt lines
  // and the payees defaulting to it move there.
  virtual void archive(const Uuid& categoryID, const std::optional<Uuid>& movingTo) = 0;
  // The active top-level category of `kind` whose name matches `name` or one
  // of `furtherNames` (trimmed, ignoring case and diacritics); created when
  // there is none.
  virtual Category findOrCreate(const std::string& name, CategoryKind kind,
                                const std::vector<std::string>& furtherNames) = 0;
};

class PayeeRepository {
 public:
  virtual ~PayeeRepository() = default;

  // Ordered by name.
  virtual std::vector<Payee> payees() = 0;
  virtual void save(const Payee& payee) = 0;
  // Trimmed name ignoring case; absent for a blank name, without reading.
  virtual std::optional<Payee> payee(std::string_view named) = 0;
  // The listed payees disappear; their transactions and aliases move to `into`.
  virtual void mergeAll(const std::vector<Uuid>& payeeIDs, const Uuid& into) = 0;
  virtual PayeeUsage usage(const Uuid& payeeID) = 0;
  virtual void merge(const Uuid& payeeID, const Uuid& into) = 0;
  // Removes the payee; its uses move to the replacement, or lose their payee.
  virtual void deletePayee(const Uuid& payeeID, const std::optional<Uuid>& replacement) = 0;
  virtual std::vector<PayeeAlias> aliases() = 0;
  // The trimmed text must not be empty; an alias of the same text ignoring
  // case, whichever payee it named, gives way.
  virtual void saveAlias(const PayeeAlias& alias) = 0;
  // Every alias whose text equals the trimmed text ignoring case.
  virtual void removeAlias(std::string_view rawText) = 0;
  virtual void deleteAlias(const Uuid& aliasID) = 0;
};

}  // namespace coffer
