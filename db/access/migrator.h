// Applies named migrations in order, each once, recording each identifier
// in the `migration` table.
//
// Every migration runs in its own transaction with foreign-key enforcement
// off and must leave no dangling reference (foreign_key_check) before it
// commits. A failure rolls back that migration only; those before it stay.
// Identifiers recorded by a newer build are left alone.
#pragma once

#include <string>
#include <vector>

#include "db/access/connection.h"
#include "db/access/migration.h"

namespace coffer {

class Migrator {
 public:
  explicit Migrator(std::vector<Migration> migrations) : migrations_(std::move(migrations)) {}

  const std::vector<Migration>& migrations() const noexcept { return migrations_; }

  // Runs on `db` outside any transaction; leaves foreign keys on.
  void apply(Connection& db) const;
  // Runs only the first `count` registered migrations (for files of an earlier version).
  void apply(Connection& db, std::size_t count) const;

  static std::vector<std::string> appliedIdentifiers(Connection& db);

 private:
  std::vector<Migration> migrations_;
};

}  // namespace coffer
