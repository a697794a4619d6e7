// The record types that take part in sync, and the change triggers that
// record their inserts, updates and deletions.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "db/access/connection.h"

namespace coffer {

struct SyncCatalogue {
  // A table whose rows belong to a parent record: a change to a child marks
  // the parent changed.
  struct Child {
    std::string table, parentColumn;
    bool operator==(const Child&) const = default;
  };
  // A table whose rows sync as records of their own, keyed by `key`.
  struct RecordType {
    std::string table, key;
    std::vector<Child> children;
    bool operator==(const RecordType&) const = default;
  };

  // Every record type that syncs, in the order the sync store walks them
  // (db/sync/sync_catalogue.cpp). Built once, never changed.
  static const std::vector<RecordType>& recordTypes();
  // The record type whose main table is exactly `name`, or null.
  static const RecordType* recordType(std::string_view name);
};

// The record types migration v030 installs triggers for, in order.
const std::vector<SyncCatalogue::RecordType>& v030RecordTypes();

// Creates the change triggers of one record type and its children.
// Names must be plain identifiers ([A-Za-z0-9_]); anything else throws
// std::invalid_argument before any statement runs.
void installSyncTriggers(const SyncCatalogue::RecordType& type, Connection& db);

}  // namespace coffer
