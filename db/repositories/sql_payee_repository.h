// Payees and their aliases (the texts statements and receipts print for a
// payee) in a space's database: finding a payee by a typed name, merging
// and deleting payees with every use moved to another one, and keeping one
// alias per text regardless of letter case.
#pragma once

#include <optional>
#include <string_view>
#include <utility>
#include <vector>

#include "core/categories/payee.h"
#include "core/repositories/category_repository.h"
#include "core/repositories/usage_records.h"
#include "core/support/uuid.h"
#include "db/access/app_database.h"
#include "db/access/connection.h"

namespace coffer {

class SqlPayeeRepository final : public PayeeRepository {
 public:
  explicit SqlPayeeRepository(AppDatabase database) : database(std::move(database)) {}

  // The payees not deleted, by name byte by byte. One unreadable row
  // (CofferDBError CorruptRow) fails the whole read.
  std::vector<Payee> payees() override;
  // Replaces every stored field (reviving a soft-deleted row) and keeps the
  // first createdAt. The name is stored as given.
  void savePayee(const Payee& payee);
  // The live payee whose name equals the trimmed text, folding only the
  // letters A to Z; none for a blank text, without reading.
  std::optional<Payee> payeeNamed(std::string_view name);
  // Moves every use of the payees to `keptID` and removes their rows, in one
  // write; UnknownPayee when the kept payee is not stored. Sources that are
  // not stored match nothing; without any source but the kept payee nothing
  // is written.
  void mergePayees(const std::vector<Uuid>& payeeIDs, const Uuid& keptID);
  // Live transactions, commitments and rules (by their action) naming the
  // payee. A commitment or rule that cannot be decoded fails the read.
  PayeeUsage usage(const Uuid& payeeID) override;
  // Moves every use to the replacement (or clears it) and removes the row,
  // in one write. UnknownPayee when the replacement is not stored or is the
  // payee itself; a payee that is not stored is no error.
  void deletePayee(const Uuid& payeeID, const std::optional<Uuid>& replacement) override;
  // Every alias, by text byte by byte, then by id.
  std::vector<PayeeAlias> aliases() override;
  // Stores the alias with its text trimmed (EmptyPayeeAlias when nothing is
  // left); any alias of the same text ignoring case gives way. UnknownPayee
  // when its payee is not stored; an id already stored fails the insert.
  void addAlias(const PayeeAlias& alias);
  // Every alias whose text equals the trimmed text ignoring case.
  void removeAlias(std::string_view rawText) override;
  // An id that is not stored is no error.
  void deleteAlias(const Uuid& aliasID) override;

  // Inside the caller's write (or read), the same as the methods above, so
  // that several of them commit together.
  static std::vector<Payee> livePayees(Connection& db);
  static std::optional<Payee> payeeNamed(Connection& db, std::string_view name);
  static void savePayee(Connection& db, const Payee& payee);
  static void addAlias(Connection& db, const PayeeAlias& alias);

  // Inside the caller's write: moves the transactions, commitment templates
  // and rule actions naming each source to the target (or clears them), and
  // with a target also the source's payee, product and receipt-kind
  // aliases; a product or receipt-kind alias whose text the target already
  // has is dropped. A source equal to the target is skipped. Deletes no
  // payee. Throws the first error met (a commitment or rule that cannot be
  // decoded among them).
  static void reassignPayees(Connection& db, const std::vector<Uuid>& sources,
                             const std::optional<Uuid>& target);

  void save(const Payee& payee) override { savePayee(payee); }
  std::optional<Payee> payee(std::string_view named) override { return payeeNamed(named); }
  void mergeAll(const std::vector<Uuid>& payeeIDs, const Uuid& into) override {
    mergePayees(payeeIDs, into);
  }
  void merge(const Uuid& payeeID, const Uuid& into) override { mergePayees({payeeID}, into); }
  void saveAlias(const PayeeAlias& alias) override { addAlias(alias); }

 private:
  AppDatabase database;
};

}  // namespace coffer
