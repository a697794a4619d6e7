// Tags in a space's database: the list, the tags of transactions and their
// use counts, setting a transaction's tags by name (creating the missing
// ones), and saving, renaming, joining and deleting tags. Rules add tags by
// name, so renaming, joining or deleting a tag rewrites the tag names of
// every rule action in the same write.
//
// Tag names match ignoring case and diacritics, decided in memory with the
// shared folding helper inside the write (the column's NOCASE folds only the
// letters A to Z, and orders the list).
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include "core/categories/tag.h"
#include "core/repositories/rule_repository.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlTagRepository final : public TagRepository {
 public:
  explicit SqlTagRepository(AppDatabase database) : database(std::move(database)) {}

  // The tags not deleted, by name ignoring case. A row whose id is not a
  // UUID fails the read (CofferDBError CorruptRow).
  std::vector<Tag> tags() override;
  // The same inside the caller's read or write.
  static std::vector<Tag> liveTags(Connection& db);
  // Stores the tag as given, reviving a soft-deleted row and keeping the
  // first createdAt. Rules are not touched.
  void saveTag(const Tag& tag) override;
  // Removes the tag's name from every rule action, then the tag and its
  // links. An id that is not stored is no error.
  void deleteTag(const Uuid& tagID) override;
  // The live tags of each transaction, by name; transactions without one
  // are absent. Nothing is read for an empty set.
  std::unordered_map<Uuid, std::vector<Tag>> tagsByTransaction(
      const std::unordered_set<Uuid>& transactionIDs) override;
  // In one write, the inner setTags below.
  void setTags(const std::vector<std::string>& names, const Uuid& transactionID) override;
  // The number of live transactions of each used tag.
  std::unordered_map<Uuid, std::int64_t> tagUses() override;
  // The trimmed name must not be empty (TagError EmptyName, nothing
  // written). When another live tag has that name ignoring case, this tag's
  // transactions move to it, this tag is deleted and rules take the other
  // tag's stored name; otherwise the tag is saved under the trimmed name and
  // rules take that. Returns the id of the tag that remains.
  Uuid renameTag(const Tag& tag) override;

  // Inside the caller's write: the transaction's tags become the named ones
  // (trimmed; empty names and repeats ignoring case dropped, the first kept).
  // A name without a live tag gets a new tag whose colorIndex is the number
  // of tag rows, soft-deleted ones included. No names removes every tag.
  static void setTags(Connection& db, const std::vector<std::string>& names,
                      const Uuid& transactionID);
  // Inside the caller's write: in every rule action, live or soft-deleted,
  // naming `oldName` ignoring case, that name becomes `newName` (or is
  // dropped without one) and repeats ignoring case are dropped, the first
  // kept. Only those rules are written. A rule that does not decode fails.
  static void renameTagInRules(Connection& db, std::string_view oldName,
                               const std::optional<std::string>& newName);

 private:
  AppDatabase database;
};

}  // namespace coffer
